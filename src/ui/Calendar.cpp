/*
 * A window that lays out twelve month calendars in a grid of four rows and three columns, with a
 * list of dates, a day count and a progress bar beside them. FillDates takes the dates from column
 * 0 of a grid and gives the same list to every month. Clicking a month header or a day asks that
 * calendar for its matching dates, which ShowDates lists while clearing the clicks on the other
 * months. The window position is read from the registry on creation and written back on
 * destruction. The window and help menus are added on creation and removed in the destructor.
 */
#include "ui/Calendar.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "export/RecPrint.h"
#include "foundation/CompGrid.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"
#include "foundation/TulloCalendar.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScopeGuard>

namespace
{
// The registry key under which the window position is kept between runs.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\CalendarWindow");
// The list shows dates, each once however many activities it holds: the
// count under it counts days.
const QString dayPlural = QStringLiteral("dag#\\ar#");
// The help topic that the help menu passes to ShowHelp.
constexpr int helpTopic = 49;
// Object names of the month calendars, indexed by month - 1.
const std::array<const char *, 12> calendarNames = {"calJan", "calFeb", "calMar", "calApr", "calMay", "calJun",
                                                    "calJul", "calAug", "calSep", "calOct", "calNov", "calDec"};
const QColor skyBlue(166, 202, 240);
const QColor moneyGreen(192, 220, 192);
}

TfrmCalendar::TfrmCalendar(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Kalender"));
    menuBar()->setObjectName(QStringLiteral("mnuCalendar"));

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnlCalendar"));
    setCentralWidget(area);
    // Row and column come from the month: May gives row 1 and column 1, so its calendar sits at
    // 152, 132.
    for (int month = 1; month <= 12; ++month) {
        auto *calendar = new TTulloCalendar(area);
        calendar->setObjectName(QLatin1String(calendarNames[month - 1]));
        calendar->SetMonth(month);
        const int row = (month - 1) / 3;
        const int col = (month - 1) % 3;
        calendar->setGeometry(4 + col * 148, 4 + row * 128, month == 1 ? 141 : 140, 120);
        calendar->SetTextColor(Qt::black);
        calendar->SetHeaderBkgColor(palette().color(QPalette::Button));
        calendar->SetNonSelectedColor(Qt::white);
        calendar->SetSelectedColor(skyBlue);
        calendar->SetClickedColor(moneyGreen);
        // The sender is passed along, so one handler serves all twelve months; each handler runs
        // through Guard.
        connect(calendar, &TTulloCalendar::OnHeaderClicked, this,
                [this](TTulloCalendar *sender) { Guard([this, sender] { calAllHeaderClick(sender); }); });
        connect(calendar, &TTulloCalendar::OnDayClicked, this,
                [this](TTulloCalendar *sender, int day) { Guard([this, sender, day] { calAllDayClick(sender, day); }); });
        // A printed calendar shows the months as they look.
        calendar->setProperty(PrintAsPictureProperty, true);
        m_calendars[month - 1] = calendar;
    }
    m_lblDates = new QLabel(QStringLiteral("Datum"), area);
    m_lblDates->setObjectName(QStringLiteral("lblDates"));
    m_lblDates->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblDates->setGeometry(448, 6, 137, 16);
    // The read-only list of dates for the month or day last clicked, one date per line.
    m_moDates = new QPlainTextEdit(area);
    m_moDates->setObjectName(QStringLiteral("moDates"));
    m_moDates->setReadOnly(true);
    m_moDates->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_moDates->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_moDates->setGeometry(448, 24, 137, 465);
    m_lblCount = new QLabel(area);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblCount->setGeometry(448, 496, 137, 16);
    // Stays hidden except while FillDates walks the grid.
    m_pgsbrCalendar = new QProgressBar(area);
    m_pgsbrCalendar->setObjectName(QStringLiteral("pgsbrCalendar"));
    m_pgsbrCalendar->setTextVisible(false);
    m_pgsbrCalendar->hide();

    QMenu *archive = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    archive->setObjectName(QStringLiteral("mnuArchive"));
    // The months with their marks and the listed dates print as the window
    // shows them.
    QAction *print = archive->addAction(QStringLiteral("Skriv &ut"));
    print->setObjectName(QStringLiteral("mnuiPrint"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] { Guard([this] { mnuiPreviewPrintClick(false); }); });
    QAction *preview = archive->addAction(QStringLiteral("&Förhandsgranska"));
    preview->setObjectName(QStringLiteral("mnuiPreview"));
    connect(preview, &QAction::triggered, this, [this] { Guard([this] { mnuiPreviewPrintClick(true); }); });
    archive->addSeparator();
    QAction *close = archive->addAction(QStringLiteral("Stä&ng"));
    close->setObjectName(QStringLiteral("mnuiClose"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, this, [this] { Guard([this] { mnuiCloseClick(); }); });

    // Children are placed at fixed coordinates. The third column ends at 4 + 2 * 148 + 140 = 444,
    // just left of the list at 448.
    setFixedSize(595, 595);

    Guard([this] {
        // FormCreate.
        TDefRegistry registry(TDefRegistry::THive::User);
        if (registry.OpenKey(windowKey, true)) {
            registry.ReadPosition(this);
            registry.CloseKey();
        }
        CorvaleForms().AddWindowMenu(this, menuBar());
        // The flag tells the destructor that menus were added and must be removed.
        m_menusAdded = true;
        QAction *help = CorvaleForms().AddHelpMenu(this, menuBar());
        connect(help, &QAction::triggered, this, [this] { Guard([this] { m_app.ShowHelp(helpTopic); }); });
        m_lblCount->setText(TTulloUtilString::CountText(0, dayPlural));
    });
}

TfrmCalendar::~TfrmCalendar()
{
    // Writing the position and removing the menus are done in separate Guard calls.
    Guard([this] {
        TDefRegistry registry(TDefRegistry::THive::User);
        if (registry.OpenKey(windowKey, true)) {
            registry.WritePosition(this);
            registry.CloseKey();
        }
    });
    Guard([this] {
        if (m_menusAdded) {
            // The flag is cleared before removal, so the menus are removed at most once.
            m_menusAdded = false;
            CorvaleForms().RemoveWindowMenu(this, menuBar());
            CorvaleForms().RemoveHelpMenu(this, menuBar());
        }
    });
}

void TfrmCalendar::FillDates(const TComplexGrid &grid)
{
    for (TTulloCalendar *calendar : m_calendars) {
        // Every mark and click from the previous list is dropped before the new dates are set.
        calendar->ClearDays();
        calendar->ClearClicked();
    }
    // A new list: nothing of it is chosen yet, so nothing of the last one
    // is named either.
    m_dates.clear();
    m_moDates->clear();
    m_lblDates->setText(QStringLiteral("Datum"));
    m_lblCount->setText(TTulloUtilString::CountText(0, dayPlural));
    // The range is the grid's row count, and setting the value to row + 1 makes the last row fill
    // the bar.
    m_pgsbrCalendar->setRange(0, grid.RowCount());
    m_pgsbrCalendar->setValue(0);
    m_pgsbrCalendar->show();
    // Paints now, so the cleared months and the bar show before the busy loop starts.
    repaint();

    TBusyPeriod busy(CorvaleForms().CursorManagement(), QStringLiteral("Corvale"), true);
    // Hides and resets the bar on every exit from FillDates, including an exception.
    const auto reset = qScopeGuard([this] {
        m_pgsbrCalendar->hide();
        m_pgsbrCalendar->setValue(0);
    });
    QStringList dates;
    dates.reserve(grid.RowCount());
    // A grid keeps one data row even when the list is empty; a row without
    // a date is no activity.
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        if (const QString date = grid.Cells(0, row); !date.isEmpty())
            dates.append(date);
        m_pgsbrCalendar->setValue(row + 1);
    }
    for (TTulloCalendar *calendar : m_calendars)
        calendar->SetDays(&dates);
}

void TfrmCalendar::ShowDates(TTulloCalendar *sender, const QString &title)
{
    // Only the sender's clicked marks stay visible.
    for (TTulloCalendar *calendar : m_calendars) {
        if (calendar != sender)
            calendar->ClearClicked();
    }
    m_lblDates->setText(title);
    // The count is taken from m_dates, which the click handler has just filled.
    m_lblCount->setText(TTulloUtilString::CountText(int(m_dates.size()), dayPlural));
    m_moDates->setPlainText(m_dates.join(QLatin1Char('\n')));
}

void TfrmCalendar::calAllHeaderClick(TTulloCalendar *sender)
{
    sender->GetCurrentDates(&m_dates);
    ShowDates(sender, QStringLiteral("Datum i ") + sender->MonthLabel());
}

void TfrmCalendar::calAllDayClick(TTulloCalendar *sender, int day)
{
    sender->GetCurrentDates2(day, &m_dates);
    // Day 5 gives "Datum för 5 " followed by the month label.
    ShowDates(sender, QStringLiteral("Datum för %1 ").arg(day) + sender->MonthLabel());
}

void TfrmCalendar::mnuiCloseClick()
{
    close();
}

void TfrmCalendar::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The window list is told of the change only when the close was accepted.
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}

void TfrmCalendar::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The progress bar runs along the bottom, under the menu bar's height.
    const QWidget *area = centralWidget();
    m_pgsbrCalendar->setGeometry(0, area->height() - 16, area->width(), 16);
}

void TfrmCalendar::mnuiPreviewPrintClick(bool preview)
{
    // No printer is needed: a print without one goes to a PDF file.
    TfrmRecordPrint record;
    // Passing the central widget prints the months, the list and the labels, but not the menu bar.
    record.PrepareRecord(centralWidget(), QStringLiteral("Kalender"));
    if (preview)
        record.Preview(this);
    else
        record.Print(this);
}
