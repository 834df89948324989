/*
 * Shows one competitor's replay details in a dialog: date and total time, distance behind the
 * leader in metres, and the splits, each with a disabled box ticked when it was computed. The
 * constructor builds every widget from the item once, and the accessors read back what those
 * widgets show. Help is offered only when a callback is given, by a button and by a bare F1. Size
 * and place are loaded at the end of construction and saved by the destructor under one key.
 */
#include "analysis/CourseReplayInfo.h"

#include "analysis/Replay.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Read by the constructor and written by the destructor, so the dialog reopens as it was left.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\ReplayInfoWindow");
constexpr int splitsPerRow = 10;
// The title bar's icon and buttons beside the title.
constexpr int titleBarRoom = 140;
}

TfrmReplayInfo::TfrmReplayInfo(const TReplayItem &item, QWidget *parent, std::function<void()> showHelp)
    : QDialog(parent), m_showHelp(std::move(showHelp))
{
    setObjectName(QStringLiteral("frmReplayInfo"));
    setWindowTitle(QStringLiteral("Uppspelningsinformation"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("Datum - Tid (min)"), this));
    m_lblDateTime = new QLabel(item.Date + QStringLiteral("   -   ") + item.TotalTime, this);
    m_lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    QFont bold = font();
    bold.setBold(true);
    m_lblDateTime->setFont(bold);
    layout->addWidget(m_lblDateTime);
    layout->addWidget(new QLabel(QStringLiteral("Distans från täten (m)"), this));
    // Behind is multiplied by 1000 and shown without decimals, so a Behind of 0.25 shows as 250.
    m_lblBehind = new QLabel(TTulloUtilString::FormatFixed(0, item.Behind * 1000.0), this);
    m_lblBehind->setObjectName(QStringLiteral("lblBehind"));
    m_lblBehind->setFont(bold);
    layout->addWidget(m_lblBehind);

    auto *box = new QGroupBox(QStringLiteral("Mellantider (min)"), this);
    box->setObjectName(QStringLiteral("grbxSplits"));
    auto *boxLayout = new QVBoxLayout(box);
    // One past the last non-blank split, so blanks in between still get a field: with splits 1, 2
    // and 4 filled it is 4. A blank first split makes it 0, and only "Inga mellantider" is shown.
    int shown = 0;
    for (int i = 0; i < TReplayItem::MaxSplits; ++i)
        if (!item.Splits.at(std::size_t(i)).trimmed().isEmpty())
            shown = i + 1;
    if (item.Splits.at(0).trimmed().isEmpty())
        shown = 0;
    // The splits in rows of ten, each with its number above it and its box
    // under it, so that all twenty are seen at once on a small screen.
    auto *row = new QWidget(box);
    row->setObjectName(QStringLiteral("pnlSplits"));
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    // Room for four digits, a point and three decimals, plus 12 pixels.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) + 12;
    for (int i = 0; i < shown; ++i) {
        // Each row of ten takes four grid rows (number, field, box, then an empty gap row), so
        // split 13 lands in grid rows 4 to 6, column 2.
        const int top = i / splitsPerRow * 4;
        const int column = i % splitsPerRow;
        auto *number = new QLabel(QString::number(i + 1), row);
        number->setObjectName(QStringLiteral("lblSplit%1").arg(i + 1));
        number->setAlignment(Qt::AlignCenter);
        auto *field = new QLineEdit(item.Splits.at(std::size_t(i)), row);
        field->setObjectName(QStringLiteral("edtSplit%1").arg(i + 1));
        field->setReadOnly(true);
        field->setFixedWidth(fieldWidth);
        auto *computed = new QCheckBox(row);
        computed->setObjectName(QStringLiteral("chkbxComputed%1").arg(i + 1));
        computed->setChecked(item.Interpolated.at(std::size_t(i)));
        computed->setEnabled(false);
        computed->setToolTip(QStringLiteral("Beräknad"));
        grid->addWidget(number, top, column, Qt::AlignHCenter);
        grid->addWidget(field, top + 1, column, Qt::AlignHCenter);
        grid->addWidget(computed, top + 2, column, Qt::AlignHCenter);
        m_splits.append(field);
        m_computed.append(computed);
    }
    // A gap between two rows of splits.
    for (int top = 3; top < (shown + splitsPerRow - 1) / splitsPerRow * 4 - 1; top += 4)
        grid->setRowMinimumHeight(top, 8);
    boxLayout->addWidget(row);
    auto *legend = new QLabel(QStringLiteral("Ikryssad ruta: Beräknad"), box);
    boxLayout->addWidget(legend);
    m_lblNoSplits = new QLabel(QStringLiteral("Inga mellantider"), box);
    m_lblNoSplits->setObjectName(QStringLiteral("lblNoSplits"));
    m_lblNoSplits->setVisible(shown == 0);
    legend->setVisible(shown > 0);
    row->setVisible(shown > 0);
    boxLayout->addWidget(m_lblNoSplits);
    layout->addWidget(box);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    if (m_showHelp) {
        QPushButton *help = buttons->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
        help->setObjectName(QStringLiteral("btnHelp"));
        connect(help, &QPushButton::clicked, this, [this] { Guard(m_showHelp); });
    }
    layout->addWidget(buttons);
    // Wide enough for the whole title beside the title bar's buttons, and
    // never smaller than its contents, whatever size was kept.
    QFont titleFont = font();
    titleFont.setBold(true);
    // Measured in bold, plus titleBarRoom for what sits beside the title.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarRoom;
    setMinimumWidth(std::max(layout->totalMinimumSize().width(), titleWidth));
    resize(sizeHint().expandedTo(QSize(minimumWidth(), 0)));
    Guard([this] { LoadWindowState(windowKey, this); });
}

void TfrmReplayInfo::keyPressEvent(QKeyEvent *event)
{
    // Any other key, and F1 with a modifier, gets QDialog's own handling.
    if (m_showHelp && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Guard(m_showHelp);
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmReplayInfo::~TfrmReplayInfo()
{
    Guard([this] { SaveWindowState(windowKey, this); });
}

QString TfrmReplayInfo::DateTimeText() const
{
    return m_lblDateTime->text();
}

QString TfrmReplayInfo::BehindText() const
{
    return m_lblBehind->text();
}

// Blank splits before the last filled one come back as empty texts; no splits gives an empty list.
QStringList TfrmReplayInfo::SplitTexts() const
{
    QStringList texts;
    for (const QLineEdit *field : m_splits)
        texts.append(field->text());
    return texts;
}

// Parallel to SplitTexts: entry i is split i+1's computed mark.
QList<bool> TfrmReplayInfo::Computed() const
{
    QList<bool> computed;
    for (const QCheckBox *box : m_computed)
        computed.append(box->isChecked());
    return computed;
}

bool TfrmReplayInfo::NoSplitsShown() const
{
    // isHidden reports the constructor's setVisible call even before the dialog is shown, when
    // isVisible would still be false.
    return !m_lblNoSplits->isHidden();
}
