/*
 * Shows the open diary's goals in a list, lets the user edit the chosen goal on an information
 * page, and draws its follow-up chart on a second page. Every edit goes through ObjectiveChange.
 * It commits and checks the dates and the amount, then hands the values to the app's TGoals
 * register. A refusal becomes a message, the page switches back and the field gets focus, and an
 * EAbort ends the guarded action. The members m_shownGoal, m_changeHandlerOn and m_closed are
 * shared by all handlers. Handlers stay silent while a goal is being loaded into the fields, and
 * only an opening after a close reads the stored goals again. Saving applies the register. Closing
 * or releasing the diary asks about unsaved changes and reloads the goals to discard them. An
 * observer attached to the app reacts when the diary closes or changes, and when activities are
 * renamed or removed.
 */
#include "analysis/Objectives.h"

#include "analysis/Goals.h"
#include "analysis/NewObjective.h"
#include "analysis/ObjectiveChart.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "export/RecPrint.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DatePicker.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/GenericName.h"
#include "foundation/MessageBox.h"
#include "foundation/Observer.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "foundation/PGUtilsWidgets.h"
#include "foundation/SettingsFiles.h"
#include "model/Classhie.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
using TimeDate = TTulloUtilTimeDate;

// Settings key under which the window's state is loaded in the constructor and saved on close and
// in the destructor.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\ObjectivesWindow");
// Name of the busy period held while the goals are applied and the list is refilled.
const QString busyId = QStringLiteral("Objectives");
// List line for a goal the register marks as deleted. The goal keeps its row, so list rows stay
// aligned with m_goalNumbers.
const QString deletedLine = QStringLiteral("< Borttagen >");
// Asked on close when the register still has changes; only Yes lets the close go on and the
// changes are then given up.
const QString discardQuestion = QStringLiteral("Vill du verkligen avbryta dina ändringar?");
// Asked when the diary is to be released with unsaved goals: Yes saves, No reloads the stored
// goals, Cancel keeps the diary.
const QString unsavedQuestion =
    QStringLiteral("Målsättningarna har ändringar som inte är sparade. Vill du spara dem?");
// The option captions are compared by text in BuildAmountTypes, AmountTypeFromWindow and
// SetAmountLabel, so the three must stay distinct.
const QString numberOption = QStringLiteral("Antal");
const QString distanceOption = QStringLiteral("Distans");
const QString timeOption = QStringLiteral("Tid");
// Longest goal name the rename dialog accepts.
constexpr int nameLength = 60;
// Longest comment. Longer text is cut in the comment's textChanged handler and again when the
// values are passed to the register.
constexpr int commentLength = 250;

// Help topics passed to ShowHelp, one for the window and one for each entry added by AddHelpMenus.
constexpr int helpTopic = 58;
constexpr int createHelpTopic = 59;
constexpr int editHelpTopic = 60;
constexpr int renameHelpTopic = 61;
constexpr int deleteHelpTopic = 62;
constexpr int monitorHelpTopic = 63;

// Captions indexed by TGoalItem::GoalType. QStringList::value gives an empty caption for an index
// outside the list.
const QStringList typeNames{QStringLiteral("Vecka"), QStringLiteral("Månad"), QStringLiteral("Vikt")};

// Creates a label with the given parent and object name.
QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

// Removes the '&' mnemonic markers so a label's caption can be used as plain text, for example
// "&Vikt (kg)" becomes "Vikt (kg)".
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}
}

// The widgets and menus are built before the guarded setup, because that setup adds menus to the
// menu bar and ResetValueLabels reads the amount label.
TfrmObjectives::TfrmObjectives(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmObjectives"));
    setWindowTitle(QStringLiteral("Målsättningar"));
    setMinimumSize(460, 420);
    resize(620, 560);
    BuildWindow();
    BuildMenus();

    // FormCreate.
    Guard([this] {
        CorvaleForms().AddWindowMenu(this, menuBar());
        // Records that the window menu was added, so the destructor removes the window and help
        // menus only in that case.
        m_menusAdded = true;
        AddHelpMenus();
        LoadWindowState(windowKey, this);
        // The observer is owned by the window. Each notification it receives goes to
        // ObserverChange.
        m_observer = new TSubjectObserver(this);
        m_observer->SetOnChange([this](const TObservation &observation) { ObserverChange(observation); });
        m_app.Attach(m_observer);
        // Gives the value labels their captions from the amount label built above.
        ResetValueLabels();
        UpdateMenus();
    });
}

// The two steps are guarded apart, so a failure while detaching or saving the window state still
// lets the menus be removed.
TfrmObjectives::~TfrmObjectives()
{
    // FormDestroy.
    Guard([this] {
        // Detaches only an observer that was created and is still attached, since the
        // constructor's guarded setup may have stopped early.
        if (m_observer && m_app.IsAttached(m_observer))
            m_app.Detach(m_observer);
        SaveWindowState(windowKey, this);
    });
    Guard([this] {
        if (m_menusAdded) {
            m_menusAdded = false;
            CorvaleForms().RemoveWindowMenu(this, menuBar());
            CorvaleForms().RemoveHelpMenu(this, menuBar());
        }
    });
}

// ---------------------------------------------------------------------------
// Building

void TfrmObjectives::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    setCentralWidget(central);
    // The list panel and the tab pages are stacked vertically. Only the tabs take a stretch; the
    // list's height is set in resizeEvent.
    auto *layout = new QVBoxLayout(central);

    // Panel holding the goal list and its label; resizeEvent fixes its height.
    m_pnlObjectives = new QWidget(central);
    m_pnlObjectives->setObjectName(QStringLiteral("pnlObjectives"));
    auto *top = new QVBoxLayout(m_pnlObjectives);
    top->setContentsMargins(0, 0, 0, 0);
    QLabel *listLabel = label("lblObjectives", QStringLiteral("&Målsättningar"), m_pnlObjectives);
    m_lstbxObjectives = new QListWidget(m_pnlObjectives);
    m_lstbxObjectives->setObjectName(QStringLiteral("lstbxObjectives"));
    listLabel->setBuddy(m_lstbxObjectives);
    top->addWidget(listLabel);
    top->addWidget(m_lstbxObjectives, 1);
    layout->addWidget(m_pnlObjectives);

    // Two pages: the goal's fields, and its follow-up. Switching pages runs pgctrlObjectiveChange.
    m_pgctrlObjective = new QTabWidget(central);
    m_pgctrlObjective->setObjectName(QStringLiteral("pgctrlObjective"));
    m_pgctrlObjective->addTab(BuildInformationPage(), QStringLiteral("Inf&ormation"));
    m_pgctrlObjective->addTab(BuildFollowUpPage(), QStringLiteral("&Uppföljning"));
    layout->addWidget(m_pgctrlObjective, 1);

    statusBar()->setObjectName(QStringLiteral("sbarObjective"));
    // The single status panel written by SetStatus and read by StatusText.
    m_status = label("sbarObjectivePanel0", QString(), this);
    statusBar()->addWidget(m_status, 1);

    // The list and both date pickers are watched for focus changes; see eventFilter.
    m_lstbxObjectives->installEventFilter(this);
    m_wwdtpFromDate->installEventFilter(this);
    m_wwdtpToDate->installEventFilter(this);
    // Every handler runs inside Guard, so a refusal or error thrown from it ends only that
    // handler.
    connect(m_lstbxObjectives, &QListWidget::currentRowChanged, this, [this] { Guard([this] { lstbxObjectivesClick(); }); });
    connect(m_pgctrlObjective, &QTabWidget::currentChanged, this, [this] { Guard([this] { pgctrlObjectiveChange(); }); });
}

QWidget *TfrmObjectives::BuildInformationPage()
{
    // Created without a parent; addTab takes it into the tab widget.
    m_tsObjective = new QWidget;
    m_tsObjective->setObjectName(QStringLiteral("tsObjective"));
    auto *grid = new QGridLayout(m_tsObjective);

    grid->addWidget(label("lblObjectiveType", QStringLiteral("Målsättningstyp"), m_tsObjective), 0, 0);
    m_edtObjectiveType = new QLineEdit(m_tsObjective);
    m_edtObjectiveType->setObjectName(QStringLiteral("edtObjectiveType"));
    // The goal type is chosen when a goal is created and is only shown here.
    m_edtObjectiveType->setReadOnly(true);
    grid->addWidget(m_edtObjectiveType, 0, 1);

    m_lblObjectiveActivity = label("lblObjectiveActivity", QStringLiteral("A&ktivitet"), m_tsObjective);
    m_cmbbxObjectiveActivity = new QComboBox(m_tsObjective);
    m_cmbbxObjectiveActivity->setObjectName(QStringLiteral("cmbbxObjectiveActivity"));
    m_lblObjectiveActivity->setBuddy(m_cmbbxObjectiveActivity);
    grid->addWidget(m_lblObjectiveActivity, 1, 0);
    grid->addWidget(m_cmbbxObjectiveActivity, 1, 1);

    QLabel *from = label("lblFromDate", QStringLiteral("F&rån"), m_tsObjective);
    // Date fields read and checked through CommitEdit and Refusal in CheckDate.
    m_wwdtpFromDate = new TDatePicker(QStringLiteral("wwdtpFromDate"), m_tsObjective);
    from->setBuddy(m_wwdtpFromDate);
    QLabel *to = label("lblToDate", QStringLiteral("&Till"), m_tsObjective);
    m_wwdtpToDate = new TDatePicker(QStringLiteral("wwdtpToDate"), m_tsObjective);
    to->setBuddy(m_wwdtpToDate);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_wwdtpFromDate);
    dates->addSpacing(12);
    dates->addWidget(to);
    dates->addWidget(m_wwdtpToDate);
    dates->addStretch(1);
    grid->addWidget(from, 2, 0);
    grid->addLayout(dates, 2, 1);

    QLabel *comment = label("lblObjectiveComment", QStringLiteral("Ko&mmentar"), m_tsObjective);
    m_moObjectiveComment = new QPlainTextEdit(m_tsObjective);
    m_moObjectiveComment->setObjectName(QStringLiteral("moObjectiveComment"));
    m_moObjectiveComment->setTabChangesFocus(true);
    // Five lines of comment; the rest of the page is for the amount.
    m_moObjectiveComment->setMaximumHeight(m_moObjectiveComment->fontMetrics().lineSpacing() * 5 + 12);
    comment->setBuddy(m_moObjectiveComment);
    grid->addWidget(comment, 3, 0, Qt::AlignTop);
    grid->addWidget(m_moObjectiveComment, 3, 1);

    m_rgObjectiveAmountType = new QGroupBox(QStringLiteral("Värdetyp"), m_tsObjective);
    m_rgObjectiveAmountType->setObjectName(QStringLiteral("rgObjectiveAmountType"));
    // The layout starts empty. BuildAmountTypes fills it with one radio button per option each
    // time a goal or an activity is shown.
    new QVBoxLayout(m_rgObjectiveAmountType);
    // Gives each radio button its option index as id, which AmountTypeFromWindow and
    // SetAmountLabel read back.
    m_amountGroup = new QButtonGroup(m_rgObjectiveAmountType);
    grid->addWidget(m_rgObjectiveAmountType, 4, 1);

    m_lblObjectiveAmount = label("lblObjectiveAmount", QStringLiteral("&Värde"), m_tsObjective);
    m_numedtObjectiveAmount = new TNumericalEdit(QStringLiteral("numedtObjectiveAmount"), m_tsObjective);
    // The field shows what the user typed, as typed: a value the goal
    // cannot take is refused with the reason when the value is used, never
    // corrected behind the user's back.
    m_numedtObjectiveAmount->SetKeepsTyped(true);
    // Whole numbers from 1 to 9999 to begin with; SetAmountLabel changes the decimals to suit the
    // goal.
    m_numedtObjectiveAmount->SetMinValue(QStringLiteral("1"));
    m_numedtObjectiveAmount->SetMaxValue(QStringLiteral("9999"));
    m_numedtObjectiveAmount->SetNumDecimals(0);
    m_numedtObjectiveAmount->setMaximumWidth(100);
    m_lblObjectiveAmount->setBuddy(m_numedtObjectiveAmount);
    auto *amount = new QHBoxLayout;
    amount->addWidget(m_lblObjectiveAmount);
    // The field stands 10 pixels right of its label.
    amount->addSpacing(10);
    amount->addWidget(m_numedtObjectiveAmount);
    amount->addStretch(1);
    grid->addLayout(amount, 5, 1);
    // The field column and an empty last row take the spare space, so the fields stay at the top
    // of the page.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);

    // Each picker stores the goal's values when its editing finishes, unless its own check refused
    // the text.
    for (TDatePicker *picker : {m_wwdtpFromDate, m_wwdtpToDate})
        connect(picker, &QLineEdit::editingFinished, this, [this, picker] {
            Guard([this, picker] {
                // A text that is no date was refused by the field itself.
                if (picker->Refusal().isEmpty())
                    ObjectiveChange();
            });
        });
    connect(m_moObjectiveComment, &QPlainTextEdit::textChanged, this, [this] {
        Guard([this] {
            // Off while ShowGoal or ClearGoal fill the fields, so loading a comment is not stored
            // back as an edit.
            if (!m_changeHandlerOn)
                return;
            const QString text = m_moObjectiveComment->toPlainText();
            if (text.size() > commentLength) {
                // The comment holds 250 characters; what is typed beyond
                // them is not taken.
                QTextCursor cursor = m_moObjectiveComment->textCursor();
                // The cursor is clamped to the kept text: typed at position 251 of a 251-character
                // text, it ends at 250 after the cut.
                const int position = std::min(cursor.position(), commentLength);
                // Stops setPlainText from running this handler again while the text is cut.
                const QSignalBlocker blocker(m_moObjectiveComment);
                m_moObjectiveComment->setPlainText(text.left(commentLength));
                cursor = m_moObjectiveComment->textCursor();
                cursor.setPosition(position);
                m_moObjectiveComment->setTextCursor(cursor);
            }
            ObjectiveChange();
        });
    });
    // Leaving the amount for another control of the window takes it.
    connect(m_numedtObjectiveAmount, &TPGCustomEdit::Exit, this, [this] { Guard([this] { ObjectiveChange(); }); });
    // activated is emitted only for a choice the user makes, not for the setCurrentIndex calls in
    // ShowGoal or FillActivityList.
    connect(m_cmbbxObjectiveActivity, &QComboBox::activated, this, [this] { Guard([this] { cmbbxObjectiveActivityChange(); }); });
    // idClicked comes from a click on an option, not from setChecked in BuildAmountTypes.
    connect(m_amountGroup, &QButtonGroup::idClicked, this, [this] { Guard([this] { rgObjectiveAmountTypeClick(); }); });
    return m_tsObjective;
}

QWidget *TfrmObjectives::BuildFollowUpPage()
{
    m_tsFollowUp = new QWidget;
    m_tsFollowUp->setObjectName(QStringLiteral("tsFollowUp"));
    auto *layout = new QVBoxLayout(m_tsFollowUp);
    // Captions without figures; DrawFollowUp appends the count and the share, and ClearFollowUp
    // restores these texts.
    m_lblFollowupLength = label("lblFollowupLength", QStringLiteral("Antal uppföljningspunkter:"), m_tsFollowUp);
    m_lblFollowupSuccessAvg = label("lblFollowupSuccessAvg", QStringLiteral("% av dessa som uppfyller målet:"), m_tsFollowUp);
    // What the goal is, above its figures: on screen and on the printed page.
    m_lblFollowupGoal = label("lblFollowupGoal", QString(), m_tsFollowUp);
    QFont bold = m_lblFollowupGoal->font();
    bold.setBold(true);
    m_lblFollowupGoal->setFont(bold);
    m_lblFollowupGoal->setWordWrap(true);
    layout->addWidget(m_lblFollowupGoal);
    layout->addWidget(m_lblFollowupLength);
    layout->addWidget(m_lblFollowupSuccessAvg);
    // Chart filled by DrawFollowUp. Its mouse moves update the date and value labels below it.
    m_chrtFollowUp = new TObjectiveChart(m_tsFollowUp);
    // A printed follow-up shows the chart as it looks.
    m_chrtFollowUp->setProperty(PrintAsPictureProperty, true);
    layout->addWidget(m_chrtFollowUp, 1);
    auto *values = new QHBoxLayout;
    m_lblXValue = label("lblXValue", QStringLiteral("Datum:"), m_tsFollowUp);
    m_lblYValue = label("lblYValue", QStringLiteral("Värde:"), m_tsFollowUp);
    values->addWidget(m_lblXValue);
    values->addSpacing(30);
    values->addWidget(m_lblYValue);
    values->addStretch(1);
    layout->addLayout(values);
    connect(m_chrtFollowUp, &TObjectiveChart::MouseMoved, this,
            [this](const QPoint &position) { Guard([this, position] { chrtFollowUpMouseMove(position); }); });
    return m_tsFollowUp;
}

void TfrmObjectives::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuObjectives"));
    QMenu *archive = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    archive->setObjectName(QStringLiteral("mnuArchive"));
    // Adds an entry to the Archive menu with an object name and a shortcut, which may be empty.
    const auto item = [this, archive](const char *name, const QString &text, const QKeySequence &shortcut) {
        QAction *action = archive->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        return action;
    };
    m_mnuiNew = item("mnuiNew", QStringLiteral("&Ny målsättning"), QKeySequence(Qt::CTRL | Qt::Key_N));
    m_mnuiDelete = item("mnuiDelete", QStringLiteral("&Tag bort"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    m_mnuiRename = item("mnuiRename", QStringLiteral("&Byt namn"), QKeySequence());
    m_mnuiSave = item("mnuiSave", QStringLiteral("&Spara"), QKeySequence(Qt::CTRL | Qt::Key_S));
    archive->addSeparator();
    m_mnuiPrint = item("mnuiPrint", QStringLiteral("Skriv &ut..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_mnuiPreview = item("mnuiPreview", QStringLiteral("&Förhandsgranska..."), QKeySequence());
    archive->addSeparator();
    // Close runs closeEvent, with the same checks as closing the window any other way.
    QAction *close = item("mnuiClose", QStringLiteral("&Stäng"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(m_mnuiNew, &QAction::triggered, this, [this] { Guard([this] { mnuiNewClick(); }); });
    connect(m_mnuiDelete, &QAction::triggered, this, [this] { Guard([this] { mnuiDeleteClick(); }); });
    connect(m_mnuiRename, &QAction::triggered, this, [this] { Guard([this] { mnuiRenameClick(); }); });
    connect(m_mnuiSave, &QAction::triggered, this, [this] { Guard([this] { mnuiSaveClick(); }); });
    connect(m_mnuiPrint, &QAction::triggered, this, [this] { Guard([this] { mnuiPreviewPrintClick(false); }); });
    connect(m_mnuiPreview, &QAction::triggered, this, [this] { Guard([this] { mnuiPreviewPrintClick(true); }); });
    connect(close, &QAction::triggered, this, [this] { this->close(); });
}

void TfrmObjectives::AddHelpMenus()
{
    // The main help entry opens the window's own topic. The further entries go into the menu that
    // owns that action.
    QAction *help = CorvaleForms().AddHelpMenu(this, menuBar());
    connect(help, &QAction::triggered, this, [this] { Guard([this] { m_app.ShowHelp(helpTopic); }); });
    auto *helpMenu = qobject_cast<QMenu *>(help->parent());
    // Without a menu as the action's parent, only the main help entry exists.
    if (!helpMenu)
        return;
    const struct
    {
        const char *name;
        const char *text;
        int topic;
    } entries[] = {
        {"mnuiCreateHelp", "&Skapa en målsättning...", createHelpTopic},
        {"mnuiEditHelp", "&Ändra en målsättning...", editHelpTopic},
        {"mnuiRenameHelp", "&Byta namn...", renameHelpTopic},
        {"mnuiDeleteHelp", "&Ta bort en målsättning...", deleteHelpTopic},
        {"mnuiMonitorHelp", "&Följa upp...", monitorHelpTopic},
    };
    for (const auto &entry : entries) {
        QAction *action = helpMenu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QLatin1String(entry.name));
        // Each lambda captures its own topic by value.
        const int topic = entry.topic;
        connect(action, &QAction::triggered, this, [this, topic] { Guard([this, topic] { m_app.ShowHelp(topic); }); });
    }
}

// ---------------------------------------------------------------------------
// Opening and closing

void TfrmObjectives::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The platform also shows a window that comes back from being
    // minimised or covered; only an opening reads the goals again.
    if (!m_closed)
        return;
    // Cleared before FormShow, so the window counts as open while the goals are read.
    m_closed = false;
    Guard([this] { FormShow(); });
}

void TfrmObjectives::closeEvent(QCloseEvent *event)
{
    // Starts true, so a guard that returns at once (already closed, or no diary open) lets the
    // close go on.
    bool discard = true;
    Guard([&] {
        if (m_closed || m_app.State() != TCorvaleApp::TState::Open)
            return;
        // What is typed in the fields counts, even in a field not yet left.
        // A value the goal refuses keeps the window open with that field in
        // focus (the refusal ends this guard).
        discard = false;
        ObjectiveChange();
        discard = true;
        // Only pending changes lead to the question. Any answer but Yes keeps the window open.
        if (m_app.GetGoals().HasChanges())
            discard = ShowMessageBox(discardQuestion, TMessageKind::Question,
                                     TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
                      == TMessageResult::Yes;
    });
    if (!discard) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Only an accepted close marks the window closed and gives up the changes.
    if (!event->isAccepted())
        return;
    // Makes the next showEvent read the goals again and makes ObjectiveChange ignore late focus
    // changes.
    m_closed = true;
    Guard([this] {
        SaveWindowState(windowKey, this);
        // The unsaved goals are given up now, as the user said.
        if (m_app.State() == TCorvaleApp::TState::Open && m_app.GetGoals().HasChanges())
            m_app.GetGoals().LoadGoals();
        CorvaleForms().WindowListChanged();
    });
}

// Returns whether the diary may be released. It is true at once without an open diary, and false
// after Cancel, after a refused value, or when saving left changes.
bool TfrmObjectives::ReleaseDiary()
{
    if (m_app.State() != TCorvaleApp::TState::Open)
        return true;
    bool release = false;
    Guard([this, &release] {
        // What is typed in a window that is open, even hidden or minimised,
        // counts as changed; a refused value keeps the diary open with the
        // field in focus.
        if (!m_closed)
            ObjectiveChange();
        TGoals &goals = m_app.GetGoals();
        if (!goals.HasChanges()) {
            release = true;
            return;
        }
        if (m_closed) {
            // Shown to ask, not opened: the goals in question are the ones
            // to show, not the stored ones read again.
            m_closed = false;
            FillActivityList();
            FillGoalList();
        }
        // The window is brought forward so the question is asked over the goals it concerns.
        showNormal();
        raise();
        activateWindow();
        const quint16 answer =
            ShowMessageBox(unsavedQuestion, TMessageKind::Question,
                           TMessageButtons(TMessageButton::Yes) | TMessageButton::No | TMessageButton::Cancel);
        if (answer == TMessageResult::Yes) {
            // Saving stores the fields first and may refuse a value. release is true only when no
            // changes remain afterwards.
            mnuiSaveClick();
            release = !goals.HasChanges();
        } else if (answer == TMessageResult::No) {
            goals.LoadGoals();
            // Forgets the shown goal before the list is refilled from the reloaded register.
            m_shownGoal = -1;
            FillGoalList();
            release = true;
        }
    });
    return release;
}

// Runs on each opening. It reads the stored goals, refills both lists, starts on the information
// page and clears the chart.
void TfrmObjectives::FormShow()
{
    m_shownGoal = -1;
    if (m_app.State() == TCorvaleApp::TState::Open)
        m_app.GetGoals().LoadGoals();
    FillActivityList();
    {
        // Blocked, so choosing the page does not draw a follow-up before the goals are listed.
        const QSignalBlocker blocker(m_pgctrlObjective);
        m_pgctrlObjective->setCurrentWidget(m_tsObjective);
    }
    m_chrtFollowUp->Clear();
    m_chrtFollowUp->ResetZoom();
    ResetValueLabels();
    FillGoalList();
}

void TfrmObjectives::FillActivityList()
{
    // Keeps the activity chosen before the refill when its name is still listed; otherwise the
    // first name is chosen.
    const QString current = m_cmbbxObjectiveActivity->currentText();
    QStringList names;
    if (m_app.State() == TCorvaleApp::TState::Open)
        m_app.GetActivityNames(&names);
    // Sorted without regard to case, so the combo's order does not depend on how the names are
    // stored.
    names.sort(Qt::CaseInsensitive);
    const QSignalBlocker blocker(m_cmbbxObjectiveActivity);
    m_cmbbxObjectiveActivity->clear();
    m_cmbbxObjectiveActivity->addItems(names);
    m_cmbbxObjectiveActivity->setCurrentIndex(std::max(0, int(names.indexOf(current))));
}

void TfrmObjectives::FillGoalList(int row)
{
    // An explicit row wins; otherwise the current row is kept. A row beyond the list falls back to
    // the last one: with 3 goals and row 5, row 2 is shown, and an empty list gives -1, so
    // ShowGoal clears the page.
    const int previous = row >= 0 ? row : m_lstbxObjectives->currentRow();
    QStringList names;
    if (m_app.State() == TCorvaleApp::TState::Open)
        m_app.GetGoals().GetGoals(&m_goalNumbers, &names);
    else
        m_goalNumbers.Clear();
    {
        // Blocked, so refilling does not run lstbxObjectivesClick. ShowGoal is called once, after
        // the row is set.
        const QSignalBlocker blocker(m_lstbxObjectives);
        m_lstbxObjectives->clear();
        for (int i = 0; i < m_goalNumbers.Count(); ++i)
            m_lstbxObjectives->addItem(m_app.GetGoals().IsGoalDeleted(m_goalNumbers[i]) ? deletedLine : names.at(i));
        const int count = m_lstbxObjectives->count();
        m_lstbxObjectives->setCurrentRow(previous >= 0 && previous < count ? previous : count - 1);
    }
    ShowGoal();
}

void TfrmObjectives::ClearGoal()
{
    // Handlers go off and stay off until ShowGoal loads a goal; ObjectiveChange also returns while
    // m_shownGoal is negative.
    m_changeHandlerOn = false;
    m_shownGoal = -1;
    m_edtObjectiveType->clear();
    m_wwdtpFromDate->Clear();
    m_wwdtpToDate->Clear();
    {
        const QSignalBlocker blocker(m_moObjectiveComment);
        m_moObjectiveComment->clear();
    }
    m_numedtObjectiveAmount->SetValue(QString());
    // An empty activity leaves only the Number option, so the option group is hidden.
    BuildAmountTypes(QString(), 0);
    m_lblObjectiveAmount->setText(QStringLiteral("&Värde"));
    ResetValueLabels();
    ClearFollowUp();
}

void TfrmObjectives::ShowGoal()
{
    const int row = m_lstbxObjectives->currentRow();
    if (row < 0 || row >= m_goalNumbers.Count()) {
        ClearGoal();
        UpdateMenus();
        return;
    }
    const qint32 number = m_goalNumbers[row];
    // Handlers are off while the fields are filled, so a half-loaded goal is not stored back.
    m_changeHandlerOn = false;
    const TGoalItem item = m_app.GetGoals().GetGoalItem(number);
    m_shownGoal = number;
    m_shownType = TGoalType(item.GoalType);
    m_edtObjectiveType->setText(typeNames.value(item.GoalType));
    const int activity = m_cmbbxObjectiveActivity->findText(item.ActivityName, Qt::MatchExactly);
    // An activity name the combo does not hold stops the display with a UI error. m_shownGoal
    // already names the goal and the handlers stay off.
    if (activity < 0)
        throw EUIError(QStringLiteral("Objectives 01"));
    {
        const QSignalBlocker blocker(m_cmbbxObjectiveActivity);
        m_cmbbxObjectiveActivity->setCurrentIndex(activity);
    }
    m_wwdtpFromDate->SetText(item.FromDate);
    m_wwdtpToDate->SetText(item.ToDate);
    {
        const QSignalBlocker blocker(m_moObjectiveComment);
        m_moObjectiveComment->setPlainText(item.Comment);
    }
    // The options are built before SetAmountLabel and AmountText, since both read the checked
    // option.
    BuildAmountTypes(item.ActivityName, item.AmountType);
    SetAmountLabel();
    m_numedtObjectiveAmount->SetValue(AmountText(item.Amount));
    ResetValueLabels();
    m_changeHandlerOn = true;
    UpdateMenus();
    // Runs with the handlers on. It passes the loaded values through the register's checks, so a
    // to date the checks move is shown at once; a refusal throws out of ShowGoal.
    ObjectiveChange();
    // The follow-up page, when it is the current page, is drawn for the newly shown goal.
    if (m_pgctrlObjective->currentWidget() == m_tsFollowUp)
        tsFollowUpShow();
}

// Returns whether the wanted amount type is offered. Number is always first: a Distance activity
// gives Antal and Distans, so asking it for Time checks Antal and returns false.
bool TfrmObjectives::BuildAmountTypes(const QString &activityName, quint8 amountType)
{
    m_amountOptions = QStringList{numberOption};
    if (!activityName.isEmpty() && m_app.State() == TCorvaleApp::TState::Open) {
        const TActivityFamily family = m_app.CreateActivity(activityName)->Family();
        if (family == TActivityFamily::Distance || family == TActivityFamily::TimeDistance)
            m_amountOptions.append(distanceOption);
        if (family == TActivityFamily::Time || family == TActivityFamily::Game || family == TActivityFamily::TimeDistance)
            m_amountOptions.append(timeOption);
    }
    // The previous goal's options are removed and deleted before the new ones are added.
    for (QAbstractButton *button : m_amountGroup->buttons()) {
        m_amountGroup->removeButton(button);
        delete button;
    }
    for (int i = 0; i < m_amountOptions.size(); ++i) {
        auto *radio = new QRadioButton(m_amountOptions.at(i), m_rgObjectiveAmountType);
        radio->setObjectName(QStringLiteral("rgObjectiveAmountType%1").arg(i));
        m_amountGroup->addButton(radio, i);
        m_rgObjectiveAmountType->layout()->addWidget(radio);
    }
    // The option of the amount type, where the activity offers it.
    const QString wanted = amountType == quint8(TGoalAmountType::Distance) ? distanceOption
                           : amountType == quint8(TGoalAmountType::Time)   ? timeOption
                                                                           : numberOption;
    // A wanted option that is not offered (index -1) falls back to index 0, Number.
    const int chosen = std::max(0, int(m_amountOptions.indexOf(wanted)));
    m_amountGroup->button(chosen)->setChecked(true);
    // Shown only when there is a choice: 20 pixels per option and 15.
    m_rgObjectiveAmountType->setVisible(m_amountOptions.size() >= 2);
    // A larger font than the options were drawn for still shows them whole.
    m_rgObjectiveAmountType->setMinimumHeight(
        std::max(20 * int(m_amountOptions.size()) + 15, m_rgObjectiveAmountType->sizeHint().height()));
    return m_amountOptions.at(chosen) == wanted;
}

quint8 TfrmObjectives::AmountTypeFromWindow() const
{
    // No checked option (id -1) counts as index 0, Number. With all three options the id itself is
    // returned as the amount type; with two, the second is told apart by its caption.
    const int index = std::max(0, m_amountGroup->checkedId());
    if (index == 0)
        return quint8(TGoalAmountType::Number);
    if (m_amountOptions.size() >= 3)
        return quint8(index);
    return m_amountOptions.value(index) == distanceOption ? quint8(TGoalAmountType::Distance) : quint8(TGoalAmountType::Time);
}

void TfrmObjectives::SetAmountLabel()
{
    // A weight goal is kilograms with one decimal, whatever option is checked.
    if (m_shownType == TGoalType::Weight) {
        m_lblObjectiveAmount->setText(QStringLiteral("&Vikt (kg)"));
        m_numedtObjectiveAmount->SetNumDecimals(1);
        m_numedtObjectiveAmount->SetDuration(false);
        return;
    }
    // Kilometres with two decimals; minutes with the seconds as two
    // decimals; sessions whole.
    const QString option = m_amountOptions.value(std::max(0, m_amountGroup->checkedId()));
    // The mnemonic goes after the first letter, so "Distans" becomes "D&istans (km)" and the
    // shortcut is the second letter.
    QString caption = option.left(1) + QLatin1Char('&') + option.mid(1);
    if (option == distanceOption)
        caption += QStringLiteral(" (km)");
    else if (option == timeOption)
        caption += QStringLiteral(" (min)");
    else if (option != numberOption)
        throw EUIError(QStringLiteral("Objectives 02"));
    m_lblObjectiveAmount->setText(caption);
    m_numedtObjectiveAmount->SetNumDecimals(option == numberOption ? 0 : 2);
    // A time is typed as everywhere else: 90.30, 90:30 or 1:30:30.
    m_numedtObjectiveAmount->SetDuration(option == timeOption);
}

QString TfrmObjectives::AmountText(const QString &stored) const
{
    // The table gives amounts with two decimals; the field shows them as a
    // user writes them: 3 sessions, 23.5 km, 90.30 minutes, 75.5 kg.
    const QString trimmed = stored.trimmed();
    // A text without a point, or one that is not a number, is shown trimmed and otherwise as
    // stored.
    const qsizetype point = trimmed.indexOf(u'.');
    if (point < 0 || !TTulloUtilNumeric::IsFloat(trimmed))
        return trimmed;
    QString text = trimmed;
    // Reads the checked option, so BuildAmountTypes must have run for the goal first.
    const bool seconds = m_shownType != TGoalType::Weight && AmountTypeFromWindow() == quint8(TGoalAmountType::Time);
    if (seconds) {
        // Time keeps its two seconds digits unless they are zero: "90.30" stays, "90.00" becomes
        // "90".
        if (QStringView(text).mid(point + 1).toString().toInt() == 0)
            text.truncate(point);
        return text;
    }
    // Other amounts lose trailing zeros and then a bare point: "23.50" gives "23.5", "3.00" gives
    // "3".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString TfrmObjectives::AmountFromWindow()
{
    TNumericalEdit *field = m_numedtObjectiveAmount;
    QString refusal = field->Refusal();
    // An empty field is refused here too, even when the field itself raised no refusal.
    if (refusal.isEmpty() && field->text().trimmed().isEmpty())
        refusal = QStringLiteral("Skriv målets värde, ett tal från 1 till 9999.");
    // A time is read, and its seconds checked, by the field itself.
    const QString number = field->TypedNumber();
    // RefuseField throws, so a number is returned only when the field was accepted.
    if (!refusal.isEmpty())
        RefuseField(refusal, field);
    return number;
}

void TfrmObjectives::RefuseField(const QString &message, QWidget *field)
{
    // The information page is shown first, so the refused field can take focus.
    m_pgctrlObjective->setCurrentWidget(m_tsObjective);
    // One action of the user may reach several checks (a field left by a
    // click on another goal, then the goal chosen): the same refusal is
    // told once.
    if (message != m_toldRefusal) {
        ShowMessageBox(message, TMessageKind::Error, TMessageButton::OK);
        NoteRefusal(message);
    }
    // A hidden field, such as the activity combo of a weight goal, is not given focus.
    if (field->isVisible()) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
    }
    // Always throws, ending the action that reached the check.
    throw EAbort();
}

QString TfrmObjectives::AmountCaption() const
{
    return withoutMnemonic(m_lblObjectiveAmount->text());
}

void TfrmObjectives::ObjectiveChange()
{
    // A closed window's fields are no longer the user's input: a focus
    // leaving one late, as the window goes, changes nothing.
    if (m_closed || m_shownGoal < 0 || !m_changeHandlerOn || m_app.State() != TCorvaleApp::TState::Open)
        return;
    // Order of checks: from date, to date, amount. The first refusal throws before the register
    // sees any value.
    CheckDate(m_wwdtpFromDate);
    CheckDate(m_wwdtpToDate);
    const QString amount = AmountFromWindow();
    TGoals &goals = m_app.GetGoals();
    try {
        // The to date is passed before the from date. The comment is cut to its limit once more.
        goals.SetGoalValues(m_shownGoal, m_cmbbxObjectiveActivity->currentText(),
                            m_moObjectiveComment->toPlainText().left(commentLength), AmountTypeFromWindow(), amount,
                            m_wwdtpToDate->Text(), m_wwdtpFromDate->Text());
    } catch (const EGoals &e) {
        // A known register error becomes a field refusal and throws from RefuseValue. For an
        // unknown id RefuseValue returns and the register's exception goes on.
        RefuseValue(e.Message());
        throw;
    }
    // The checks may have moved the to date.
    const QString to = goals.GetGoalItem(m_shownGoal).ToDate;
    // Written back with signals blocked, so setting the text does not run the picker's handlers.
    if (m_wwdtpToDate->Text() != to) {
        const QSignalBlocker blocker(m_wwdtpToDate);
        m_wwdtpToDate->SetText(to);
    }
}

void TfrmObjectives::RefuseValue(const QString &error)
{
    struct TRefusal
    {
        const char *id;
        const char *text;
        QWidget *field;
    };
    // Each register error id maps to a message and to the field that gets focus. The first match
    // throws through RefuseField, so the loop ends there.
    const TRefusal refusals[] = {
        {"Goal 01", "Från-datum saknas eller är inget giltigt datum.", m_wwdtpFromDate},
        {"Goal 02", "Till-datum saknas eller är inget giltigt datum.", m_wwdtpToDate},
        {"Goal 14", "Värdet är inget tal.", m_numedtObjectiveAmount},
        {"Goal 25", "Värdet måste vara minst 1.", m_numedtObjectiveAmount},
        {"Goal 26", "Värdet får vara högst 9999.", m_numedtObjectiveAmount},
        {"Goal 15", "Aktiviteten har ingen tid att följa upp. Välj Antal eller Distans.", m_rgObjectiveAmountType},
        {"Goal 16", "Aktiviteten har ingen distans att följa upp. Välj Antal eller Tid.", m_rgObjectiveAmountType},
        {"Goal 17", "Aktiviteten har ingen distans att följa upp. Välj Antal eller Tid.", m_rgObjectiveAmountType},
        {"Goal 04", "Ett viktmål följer upp viktmätningar.", m_cmbbxObjectiveActivity},
        {"Goal 08", "Ett viktmål räknar vikten i kg.", m_numedtObjectiveAmount},
    };
    for (const TRefusal &refusal : refusals) {
        if (error != QLatin1String(refusal.id))
            continue;
        RefuseField(QString::fromUtf8(refusal.text), refusal.field);
    }
}

void TfrmObjectives::NoteRefusal(const QString &message)
{
    // The message is kept so RefuseField does not show it again during the same action.
    m_toldRefusal = message;
    ForgetRefusalLater();
}

void TfrmObjectives::ForgetRefusalLater()
{
    // Forgotten once the action is over: when the event loop runs again
    // outside any message box (one may still be open when this is noted).
    QTimer::singleShot(QApplication::activeModalWidget() ? 50 : 0, this, [this] {
        if (QApplication::activeModalWidget())
            ForgetRefusalLater();
        else
            m_toldRefusal.clear();
    });
}

void TfrmObjectives::CheckDate(TDatePicker *picker)
{
    // Commits the typed text first, so Refusal speaks of what is in the field now.
    picker->CommitEdit();
    const QString refusal = picker->Refusal();
    if (!refusal.isEmpty())
        RefuseField(refusal, picker);
}

bool TfrmObjectives::HasLiveGoal() const
{
    // True only for a shown goal of an open diary that is not marked deleted.
    return m_shownGoal >= 0 && m_app.State() == TCorvaleApp::TState::Open && !m_app.GetGoals().IsGoalDeleted(m_shownGoal);
}

void TfrmObjectives::UpdateMenus()
{
    const bool live = HasLiveGoal();
    m_mnuiRename->setEnabled(live);
    m_mnuiDelete->setEnabled(live);
    m_mnuiPrint->setEnabled(live);
    m_mnuiPreview->setEnabled(live);
    // Without a live goal, both pages are disabled, along with renaming, deleting and printing.
    m_pgctrlObjective->setEnabled(live);
    // What the list shows: after the diary closed it is empty, whatever the
    // register still holds until the next diary opens.
    m_mnuiSave->setEnabled(m_app.State() == TCorvaleApp::TState::Open && m_goalNumbers.Count() > 0);
    // Weight goals have no activity, so its label and combo are hidden.
    const bool weight = m_shownGoal >= 0 && m_shownType == TGoalType::Weight;
    m_lblObjectiveActivity->setVisible(!weight);
    m_cmbbxObjectiveActivity->setVisible(!weight);
}

// ---------------------------------------------------------------------------
// Handlers

void TfrmObjectives::lstbxObjectivesClick()
{
    const int row = m_lstbxObjectives->currentRow();
    // Values are stored only when a goal was shown and the new row names another goal or none.
    // Choosing the same row only shows it again.
    if (m_shownGoal >= 0 && (row < 0 || row >= m_goalNumbers.Count() || m_goalNumbers[row] != m_shownGoal)) {
        // The goal shown keeps what was typed for it; a value it refuses
        // keeps it shown.
        try {
            ObjectiveChange();
        } catch (...) {
            // After a refusal, the list goes back to the shown goal's row without signals, and the
            // error goes on to end the action.
            const QSignalBlocker blocker(m_lstbxObjectives);
            m_lstbxObjectives->setCurrentRow(m_goalNumbers.IndexOf(m_shownGoal));
            throw;
        }
    }
    ShowGoal();
}

void TfrmObjectives::cmbbxObjectiveActivityChange()
{
    if (!m_changeHandlerOn)
        return;
    // The goal keeps counting what it counted where the new activity has
    // it; otherwise it counts sessions, and the user is told so.
    const quint8 before = AmountTypeFromWindow();
    const QString activity = m_cmbbxObjectiveActivity->currentText();
    const bool kept = BuildAmountTypes(activity, before);
    SetAmountLabel();
    ResetValueLabels();
    if (!kept) {
        // Any type not kept other than Distance is told as lacking time. For example, a distance
        // goal moved to an activity with time only reads "ingen distans".
        const QString lacking = before == quint8(TGoalAmountType::Distance) ? QStringLiteral("ingen distans")
                                                                            : QStringLiteral("ingen tid");
        ShowMessageBox(QStringLiteral("%1 har %2 att följa upp. Målet räknar nu antal pass: "
                                      "kontrollera värdet.")
                           .arg(activity, lacking),
                       TMessageKind::Information, TMessageButton::OK);
        m_numedtObjectiveAmount->setFocus(Qt::OtherFocusReason);
        m_numedtObjectiveAmount->selectAll();
    }
    // Stores the new activity together with the amount type now checked.
    ObjectiveChange();
}

void TfrmObjectives::rgObjectiveAmountTypeClick()
{
    SetAmountLabel();
    ObjectiveChange();
}

void TfrmObjectives::mnuiNewClick()
{
    if (m_app.State() != TCorvaleApp::TState::Open)
        return;
    // The shown goal's values are stored first; a refusal stops the action before the dialog
    // opens.
    ObjectiveChange();
    // The dialog is created once and reused on later calls.
    if (!m_frmNewObjective)
        m_frmNewObjective = new TfrmNewObjective(m_app, this);
    if (m_frmNewObjective->exec() != QDialog::Accepted)
        return;
    m_app.GetGoals().AddGoal(m_frmNewObjective->Name(), m_frmNewObjective->GoalType());
    m_shownGoal = -1;
    // Selects the last row, GoalCount() - 1, after the list is refilled.
    FillGoalList(m_app.GetGoals().GoalCount() - 1);
}

void TfrmObjectives::mnuiDeleteClick()
{
    if (!HasLiveGoal())
        return;
    if (ShowMessageBox(QStringLiteral("Vill du verkligen ta bort målsättningen?"), TMessageKind::Question,
                       TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
        != TMessageResult::Yes)
        return;
    // The goal stays in the list, shown as the deleted line. With no live goal shown, the menus
    // and pages are disabled.
    m_app.GetGoals().DeleteGoal(m_shownGoal);
    FillGoalList();
}

void TfrmObjectives::mnuiRenameClick()
{
    if (!HasLiveGoal())
        return;
    ObjectiveChange();
    const QString old = m_app.GetGoals().GetGoalItem(m_shownGoal).Name;
    TfrmGenericName &dialog = CorvaleForms().GenericNameDialog(this);
    dialog.setWindowTitle(QStringLiteral("Målsättning"));
    dialog.SetLabel(QStringLiteral("Målsättning"));
    dialog.SetMaxLength(nameLength);
    dialog.SetText(old);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A blank name keeps the old one.
    const QString name = dialog.Text().trimmed().isEmpty() ? old : dialog.Text();
    m_app.GetGoals().RenameGoal(m_shownGoal, name);
    FillGoalList();
}

void TfrmObjectives::mnuiSaveClick()
{
    // Without an open diary or any goal, there is nothing to save.
    if (m_app.State() != TCorvaleApp::TState::Open || m_app.GetGoals().GoalCount() == 0)
        return;
    ObjectiveChange();
    SetStatus(QStringLiteral("Sparar..."));
    {
        // Clears "Sparar..." when applying fails, but leaves "Sparad" standing after a save that
        // succeeds.
        const auto clearStatus = qScopeGuard([this] {
            if (m_status->text() == QLatin1String("Sparar..."))
                SetStatus(QString());
        });
        TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
        m_app.GetGoals().ApplyGoals();
        // The shown goal is forgotten, so the refilled list shows the applied goal again.
        m_shownGoal = -1;
        FillGoalList();
        SetStatus(QStringLiteral("Sparad"));
    }
    // "Sparad" is cleared after a second, unless another status has replaced it by then.
    QTimer::singleShot(1000, this, [this] {
        if (m_status->text() == QLatin1String("Sparad"))
            SetStatus(QString());
    });
}

void TfrmObjectives::mnuiPreviewPrintClick(bool preview)
{
    if (!HasLiveGoal())
        return;
    // No printer is needed: a preview never prints, and a print without a
    // printer goes to a PDF file.
    if (!preview)
        SetStatus(QStringLiteral("Skriver ut..."));
    // The status is cleared when printing ends, also on an exception.
    const auto clearStatus = qScopeGuard([this] { SetStatus(QString()); });
    ObjectiveChange();
    TfrmRecordPrint record;
    // The page that is current is printed: the fields, or the follow-up with its chart.
    record.PrepareRecord(m_pgctrlObjective->currentWidget(),
                         QStringLiteral("Målsättning - ") + m_app.GetGoals().GetGoalItem(m_shownGoal).Name);
    if (preview)
        record.Preview(this);
    else
        record.Print(this);
}

// Prints the current page to the named file, with the same checks as printing from the menu.
void TfrmObjectives::PrintToFile(const QString &fileName)
{
    if (!HasLiveGoal())
        return;
    ObjectiveChange();
    TfrmRecordPrint record;
    record.PrepareRecord(m_pgctrlObjective->currentWidget(),
                         QStringLiteral("Målsättning - ") + m_app.GetGoals().GetGoalItem(m_shownGoal).Name);
    record.PrintToFile(fileName, this);
}

// ---------------------------------------------------------------------------
// Follow-up

void TfrmObjectives::pgctrlObjectiveChange()
{
    // The value labels lose the figures of the pointer's last position on every page change.
    ResetValueLabels();
    if (m_pgctrlObjective->currentWidget() == m_tsFollowUp)
        tsFollowUpShow();
}

void TfrmObjectives::ResetValueLabels()
{
    m_lblXValue->setText(QStringLiteral("Datum: "));
    m_lblYValue->setText(AmountCaption() + QStringLiteral(": "));
}

void TfrmObjectives::tsFollowUpShow()
{
    m_chrtFollowUp->Clear();
    m_chrtFollowUp->ResetZoom();
    // The fields are stored before drawing, so the follow-up reflects what was typed.
    ObjectiveChange();
    DrawFollowUp();
}

void TfrmObjectives::ClearFollowUp()
{
    m_chrtFollowUp->Clear();
    // Empties the follow-up labels and chart for a page that has no goal to follow.
    m_lblFollowupGoal->clear();
    m_lblFollowupLength->setText(QStringLiteral("Antal uppföljningspunkter:"));
    m_lblFollowupSuccessAvg->setText(QStringLiteral("% av dessa som uppfyller målet:"));
}

QString TfrmObjectives::GoalDescription(const TGoalItem &item) const
{
    const QString period = QStringLiteral("från %1 till %2").arg(item.FromDate, item.ToDate);
    const QString amount = AmountText(item.Amount);
    // For a weight goal, for example: "Vikt: 75.5 kg, från <from date> till <to date>".
    if (TGoalType(item.GoalType) == TGoalType::Weight)
        return QStringLiteral("Vikt: %1 kg, %2").arg(amount, period);
    QString counted;
    switch (TGoalAmountType(item.AmountType)) {
    case TGoalAmountType::Distance:
        counted = amount + QStringLiteral(" km");
        break;
    case TGoalAmountType::Time:
        counted = amount + QStringLiteral(" min");
        break;
    default:
        counted = amount + QStringLiteral(" pass");
        break;
    }
    const QString per = TGoalType(item.GoalType) == TGoalType::Month ? QStringLiteral("per månad") : QStringLiteral("per vecka");
    // For example: "<activity>: 23.5 km per vecka, från <from date> till <to date>". Every type
    // other than Month reads per week.
    return QStringLiteral("%1: %2 %3, %4").arg(item.ActivityName, counted, per, period);
}

void TfrmObjectives::DrawFollowUp()
{
    // The follow-up is cleared instead of drawn when there is no live goal, when another page is
    // current, or when the window is hidden.
    if (!HasLiveGoal() || m_pgctrlObjective->currentWidget() != m_tsFollowUp || !isVisible()) {
        ClearFollowUp();
        return;
    }
    TGoals &goals = m_app.GetGoals();
    const TGoalFollowUpItem followUp = goals.GetFollowUp(m_shownGoal);
    const TGoalItem item = goals.GetGoalItem(m_shownGoal);
    // An empty amount is drawn as 1.
    const double amount = TTulloUtilNumeric::StrToFloat(item.Amount.trimmed().isEmpty() ? QStringLiteral("1") : item.Amount);
    m_lblFollowupGoal->setText(GoalDescription(item));
    m_lblFollowupLength->setText(QStringLiteral("Antal uppföljningspunkter: ") + QString::number(followUp.Count));
    m_lblFollowupSuccessAvg->setText(QStringLiteral("% av dessa som uppfyller målet: ") + QString::number(followUp.Success));
    const QDate from = TimeDate::StrToDate(item.FromDate);
    const QDate to = TimeDate::StrToDate(item.ToDate);
    QList<QDate> dates;
    dates.reserve(followUp.Count);
    for (const QString &date : followUp.Dates)
        dates.append(TimeDate::StrToDate(date));
    // The axes first, then every point in one step: a chart that is shown
    // lays itself out again for each change it is given.
    m_chrtFollowUp->SetDateRange(from, to);
    // The value axis reaches 2% beyond the goal and the extremes. For a goal of 10 with values
    // from 8 to 12, it runs from 7.84 to 12.24.
    m_chrtFollowUp->SetValueRange(0.98 * std::min(amount, followUp.LowestValue), 1.02 * std::max(amount, followUp.HighestValue));
    m_chrtFollowUp->SetFollowUp(dates, followUp.Values, amount, from, to);
}

void TfrmObjectives::RefreshFollowUpQuietly()
{
    // Checks the same conditions as DrawFollowUp, but leaves the chart as it is instead of
    // clearing it.
    if (!HasLiveGoal() || m_pgctrlObjective->currentWidget() != m_tsFollowUp || !isVisible())
        return;
    try {
        DrawFollowUp();
    } catch (const EException &e) {
        // An error empties the chart and goes to the status bar instead of a message box.
        m_chrtFollowUp->Clear();
        SetStatus(e.Message());
    }
}

void TfrmObjectives::chrtFollowUpMouseMove(const QPoint &position)
{
    // The date and the value under the pointer, the value with two decimals.
    const QDate date = m_chrtFollowUp->DateAt(position);
    m_lblXValue->setText(QStringLiteral("Datum: ") + TimeDate::DateToStr(date));
    m_lblYValue->setText(AmountCaption() + QStringLiteral(": ")
                         + TTulloUtilString::FormatFixed(2, m_chrtFollowUp->ValueAt(position)));
}

// ---------------------------------------------------------------------------
// Window

void TfrmObjectives::ObserverChange(const TObservation &observation)
{
    switch (TNotifyKind(observation.kind)) {
    case TNotifyKind::Closing:
        // The register gives up the goals of the diary that closes.
        m_goalNumbers.Clear();
        {
            const QSignalBlocker blocker(m_lstbxObjectives);
            m_lstbxObjectives->clear();
        }
        ClearGoal();
        UpdateMenus();
        break;
    case TNotifyKind::DatabaseChanged:
        // A hidden window is marked closed, so its next showing reads the changed diary.
        if (isVisible())
            FormShow();
        else
            m_closed = true;
        break;
    case TNotifyKind::ActivityNamesChanged:
        if (isVisible()) {
            // Refills the names and shows the goal again, so a renamed activity is found in the
            // combo.
            FillActivityList();
            ShowGoal();
        }
        break;
    case TNotifyKind::RemovingActivity:
        // The follow-up is redrawn once the app reports idle after the removal.
        m_removing = true;
        break;
    case TNotifyKind::Idle:
        if (m_removing) {
            m_removing = false;
            RefreshFollowUpQuietly();
        }
        break;
    default:
        break;
    }
}

void TfrmObjectives::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back in this window after an entry was saved elsewhere: the chart
    // shows the diary as it is now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guard([this] { RefreshFollowUpQuietly(); });
}

bool TfrmObjectives::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the list stores the values. A click does so when it chooses
    // another goal (lstbxObjectivesClick); storing on its focus-in as well
    // would refuse a bad value twice.
    if (watched == m_lstbxObjectives && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
        Guard([this] { ObjectiveChange(); });
    // A date field left for another control tells its own refusal; the
    // checks that follow in the same action do not tell it again.
    if ((watched == m_wwdtpFromDate || watched == m_wwdtpToDate) && event->type() == QEvent::FocusOut) {
        auto *picker = static_cast<TDatePicker *>(watched);
        if (TDatePicker::LeavesForAnotherControl(static_cast<QFocusEvent *>(event)->reason()) && picker->isVisible()
            && !picker->Refusal().isEmpty())
            NoteRefusal(picker->Refusal());
    }
    // Returns what the base class returns, so the watched widgets still get their events.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmObjectives::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // FormResize: the list takes a fifth of the window's height.
    m_pnlObjectives->setFixedHeight(std::max(60, height() / 5));
}

void TfrmObjectives::SetStatus(const QString &text)
{
    m_status->setText(text);
    // Painted at once, so the text shows during a save or print that runs before the event loop
    // turns.
    m_status->repaint();
}

int TfrmObjectives::SelectedGoal() const
{
    // The shown goal's number, or -1 when none is shown.
    return m_shownGoal;
}

QStringList TfrmObjectives::GoalLines() const
{
    QStringList lines;
    // The lines as listed, the deleted line included.
    for (int i = 0; i < m_lstbxObjectives->count(); ++i)
        lines.append(m_lstbxObjectives->item(i)->text());
    return lines;
}

QString TfrmObjectives::StatusText() const
{
    return m_status->text();
}
