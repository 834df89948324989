/*
 * Builds the read-only tool window for the course a session is bound to, and refills it on each
 * ShowCourse call. The difficulty and description come from the application's ReadCourse, the
 * times from a temporary activity object made for the course's activity, and the use count from
 * CourseUseCount. ShowCourse first clears the description, the statistics and the count label, so
 * a course with fewer sessions keeps nothing from the course shown before it. The window's
 * geometry is loaded in the constructor after the default size is set, and it is saved in the
 * destructor.
 */
#include "reference/CurrentCourse.h"

#include "app/CorvaleApp.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"
#include "model/ClasshieTypes.h"
#include "reference/CourseCl.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace
{
// The settings path under which the window's geometry is loaded and saved.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\CurrentCourseWindow");
// Shown in both the difficulty and the description fields when no course number is given. It also
// sets the minimum width of the difficulty field.
const QString noCourseText = QStringLiteral("< Ingen banbeskrivning passar >");

QLineEdit *DateField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(90);
    return edit;
}

TNumericalEdit *DurationField(const QString &name, QWidget *parent)
{
    auto *edit = new TNumericalEdit(name, parent);
    edit->SetNegValues(false);
    edit->SetNumDecimals(2);
    edit->setReadOnly(true);
    edit->setMaximumWidth(70);
    return edit;
}

// The statistics are asked of a throw-away object of the course's activity
// that the window owns. It is not added to the loaded entries: an entry
// there needs a session number of its own, and finding that costs a look at
// the whole diary for a number nobody uses.
TCourseStats StatisticsOf(TCorvaleApp &app, const QString &activity, const QString &courseNr, const QString &date)
{
    // The object is freed when the function returns, whichever path it takes.
    const std::unique_ptr<TActivity> entry = app.CreateActivity(activity);
    // Only an activity of the time-and-distance family can give course statistics. Any other
    // activity gives a default-made TCourseStats, and ShowCourse writes that into the fields like
    // any result.
    if (entry->Family() != TActivityFamily::TimeDistance)
        return TCourseStats();
    return static_cast<TTimeDistanceActivity *>(entry.get())->CourseStatistics(courseNr, date);
}
}

// Qt::Tool makes the window a tool window of its parent rather than a separate top-level window.
TfrmCurrentCourse::TfrmCurrentCourse(TCorvaleApp &app, QWidget *parent) : QWidget(parent, Qt::Tool), m_app(app)
{
    setObjectName(QStringLiteral("frmCurrentCourse"));
    setWindowTitle(QStringLiteral("Aktuell banbeskrivning"));

    m_edtDifficulty = new QLineEdit(this);
    m_edtDifficulty->setObjectName(QStringLiteral("edtDifficulty"));
    m_edtDifficulty->setReadOnly(true);
    // The extra 16 pixels leave room for the frame around the widest text the field is given.
    m_edtDifficulty->setMinimumWidth(m_edtDifficulty->fontMetrics().horizontalAdvance(noCourseText) + 16);
    m_moDescription = new QPlainTextEdit(this);
    m_moDescription->setObjectName(QStringLiteral("moDescription"));
    m_moDescription->setReadOnly(true);

    auto *pnlStatistics = new QFrame(this);
    pnlStatistics->setObjectName(QStringLiteral("pnlStatistics"));
    pnlStatistics->setFrameShape(QFrame::StyledPanel);
    // Rows 1 to 3 hold the fastest, slowest and average results, and row 4 holds the heading of
    // the recent list. Rows 5 to 9 hold the RecentCount recent sessions, with the date in column 1
    // and the duration in column 2. The average has no date column.
    auto *grid = new QGridLayout(pnlStatistics);
    m_edtFastestDate = DateField(QStringLiteral("edtFastestDate"), pnlStatistics);
    m_numedtFastestDur = DurationField(QStringLiteral("numedtFastestDur"), pnlStatistics);
    m_edtSlowestDate = DateField(QStringLiteral("edtSlowestDate"), pnlStatistics);
    m_numedtSlowestDur = DurationField(QStringLiteral("numedtSlowestDur"), pnlStatistics);
    m_numedtAverageDur = DurationField(QStringLiteral("numedtAverageDur"), pnlStatistics);
    grid->addWidget(new QLabel(QStringLiteral("Tid (min)"), pnlStatistics), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Snabbast"), pnlStatistics), 1, 0);
    grid->addWidget(m_edtFastestDate, 1, 1);
    grid->addWidget(m_numedtFastestDur, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Långsammast"), pnlStatistics), 2, 0);
    grid->addWidget(m_edtSlowestDate, 2, 1);
    grid->addWidget(m_numedtSlowestDur, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Medel"), pnlStatistics), 3, 0);
    grid->addWidget(m_numedtAverageDur, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Senaste 5 ggr"), pnlStatistics), 4, 0);
    for (int i = 0; i < RecentCount; ++i) {
        m_edtStatDur[i] = DateField(QStringLiteral("edtStatDur%1").arg(i + 1), pnlStatistics);
        m_numedtStatDate[i] = DurationField(QStringLiteral("numedtStatDate%1").arg(i + 1), pnlStatistics);
        auto *number = new QLabel(QString::number(i + 1), pnlStatistics);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(number, 5 + i, 0);
        grid->addWidget(m_edtStatDur[i], 5 + i, 1);
        grid->addWidget(m_numedtStatDate[i], 5 + i, 2);
    }

    m_lblNrUsedByActivities = new QLabel(this);
    m_lblNrUsedByActivities->setObjectName(QStringLiteral("lblNrUsedByActivities"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Svårighet"), m_edtDifficulty);
    fields->addRow(QStringLiteral("Beskrivning"), m_moDescription);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(pnlStatistics);
    layout->addWidget(m_lblNrUsedByActivities);

    // Both fields stay disabled until ShowCourse finds a course, which turns them on again.
    m_edtDifficulty->setEnabled(false);
    m_moDescription->setEnabled(false);
    // The default size comes first so that LoadWindowState can replace it with the stored geometry
    // when one exists.
    resize(300, 420);
    LoadWindowState(windowKey, this);
}

TfrmCurrentCourse::~TfrmCurrentCourse()
{
    // The destructor's only work is run through Guard, as every handler in this file is.
    Guard([this] { SaveWindowState(windowKey, this); });
}

bool TfrmCurrentCourse::event(QEvent *event)
{
    // A tool window shares its owner's shortcuts: without this the main
    // window's F1 would open the main window's help over this window's.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain F1 is taken. F1 with any modifier still reaches the owner's shortcuts.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TfrmCurrentCourse::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Topic 8 is the help about binding a session to a course.
        Guard([this] { m_app.ShowHelp(8); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmCurrentCourse::closeEvent(QCloseEvent *event)
{
    // The base class decides acceptance, and Closed is sent only when the close went through, so
    // the main window's check mark follows the real state.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit Closed();
}

void TfrmCurrentCourse::ClearStatistics()
{
    m_edtFastestDate->clear();
    m_numedtFastestDur->clear();
    m_edtSlowestDate->clear();
    m_numedtSlowestDur->clear();
    m_numedtAverageDur->clear();
    for (int i = 0; i < RecentCount; ++i) {
        m_edtStatDur[i]->clear();
        m_numedtStatDate[i]->clear();
    }
}

void TfrmCurrentCourse::ShowCourse(const QString &courseNr, const QString &date)
{
    if (!isVisible())
        return;
    m_moDescription->clear();
    ClearStatistics();
    m_lblNrUsedByActivities->clear();
    const QString number = courseNr.trimmed();
    // The number is trimmed first, so " -1 " and "   " also count as no course. For example, " 12
    // " becomes "12" and is read as course 12.
    const bool hasCourse = !number.isEmpty() && number != QLatin1String("-1");

    TCourseValues values;
    if (hasCourse) {
        // The fields were cleared above, so if this read throws, the description and statistics
        // stay empty.
        values = m_app.ReadCourse(TTulloUtilNumeric::StrToInt(number));
        m_edtDifficulty->setText(DifficultyNames[values.Difficulty]);
        m_moDescription->setPlainText(values.Description);
    } else {
        m_edtDifficulty->setText(noCourseText);
        m_moDescription->setPlainText(noCourseText);
    }
    m_edtDifficulty->setEnabled(hasCourse);
    m_moDescription->setEnabled(hasCourse);

    TCourseStats stats;
    int useCount = 0;
    // A course with no activity gets no statistics and a use count of 0, which shows the "not
    // used" text.
    if (hasCourse && !values.Activity.isEmpty()) {
        stats = StatisticsOf(m_app, values.Activity, number, date);
        useCount = m_app.CourseUseCount(TTulloUtilNumeric::StrToInt(number));
    }

    m_edtFastestDate->setText(stats.BestDate);
    m_numedtFastestDur->SetValue(stats.Best);
    m_edtSlowestDate->setText(stats.WorstDate);
    m_numedtSlowestDur->SetValue(stats.Worst);
    m_numedtAverageDur->SetValue(stats.Average);
    // The loop is bounded both by RecentCount and by the number of recent sessions. With two
    // sessions, only rows 1 and 2 are written, and rows 3 to 5 stay as ClearStatistics left them.
    for (int i = 0; i < RecentCount && i < stats.Recent.size(); ++i) {
        m_edtStatDur[i]->setText(stats.Recent[i].Date);
        m_numedtStatDate[i]->SetValue(stats.Recent[i].Duration);
    }

    // A count of 0 picks the fixed "not used" sentence. Any positive count is passed to CountText
    // with the noun pattern.
    m_lblNrUsedByActivities->setText(
        useCount > 0 ? QStringLiteral("Används av ") + TTulloUtilString::CountText(useCount, QStringLiteral("aktivitet#\\er#"))
                     : QStringLiteral("Används inte av någon aktivitet"));
}
