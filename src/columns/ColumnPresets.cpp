/*
 * Shows the named column settings of the activity list as a tab of check boxes and lets the user
 * choose the exercise of each exercise column on a second tab. Each edit goes at once into the
 * application's in-memory TColumnSettings and TExerciseColumnSettings, and only btnOKClick writes
 * them to the database. Cancel, Escape or closing reloads both from the database. Widgets are
 * refreshed in code under m_filling, so the combo boxes' change handlers ignore those fills. The
 * check boxes carry their column kind's ordinal plus one as the "tag" property, which Show,
 * CheckedColumns and btnUnCheckClick read back.
 */
#include "columns/ColumnPresets.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "columns/ColumnSettings.h"
#include "columns/ExerciseColumnSettings.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/GenericName.h"
#include "foundation/MessageBox.h"
#include "foundation/SettingsFiles.h"
#include "reference/Exercises.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Key under which the window's position is loaded in the constructor and saved in the destructor.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\VisColWindow");
// Topic number passed to ShowHelp by btnHelpClick.
constexpr int helpTopic = 24;
// The check boxes stand in columns of this many, in catalogue order.
constexpr int boxesPerColumn = 15;

// The check box captions in catalogue order; the Id box is hidden.
QStringList boxCaptions()
{
    // BuildColumnsPage takes caption k for the box of ordinal k, so this list must follow
    // TColumnKind's order and hold at least ColumnKindCount entries.
    QStringList captions{QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                         QStringLiteral("Distans"), QStringLiteral("Tid"), QStringLiteral("Kilometertid"),
                         QStringLiteral("Hastighet")};
    // Three lap captions, each numbered 1 to 4, give twelve entries in that order: all Mellantid,
    // then all Kilometertid, then all Hastighet.
    for (const QString &lap : {QStringLiteral("Mellantid %1"), QStringLiteral("Kilometertid %1"),
                               QStringLiteral("Hastighet %1")}) {
        for (int n = 1; n <= 4; ++n)
            captions.append(lap.arg(n));
    }
    captions << QStringLiteral("Temperatur") << QStringLiteral("Prestation") << QStringLiteral("Match")
             << QStringLiteral("Program");
    // The exercise boxes start with these numbered captions; pgctrlColumnPresetsChange later
    // replaces them with the chosen exercise names.
    for (int n = 1; n <= ExerciseColumnCount; ++n)
        captions.append(QStringLiteral("Övning%1").arg(n));
    captions << QStringLiteral("Vikt") << QStringLiteral("Detaljerad aktivitet") << QStringLiteral("Par")
             << QStringLiteral("Slag") << QStringLiteral("Poäng") << QStringLiteral("HCP") << QStringLiteral("Nytt HCP")
             << QStringLiteral("Konditionsvärde") << QStringLiteral("Förbränning") << QStringLiteral("Vilopuls")
             << QStringLiteral("Maxpuls") << QStringLiteral("Medelpuls") << QStringLiteral("Allmän kommentar")
             << QStringLiteral("ID");
    return captions;
}

// The object name of the box of a kind: the three the window names itself,
// else "chkbx" and the kind's stored name without its "c".
QString boxName(TColumnKind kind)
{
    // mid(1) drops the first character of the stored kind name.
    switch (kind) {
    case TColumnKind::cDate:
        return QStringLiteral("chkbxDate");
    case TColumnKind::cAct:
        return QStringLiteral("chkbxActivity");
    case TColumnKind::cId:
        return QStringLiteral("chkbxID");
    default:
        return QStringLiteral("chkbx") + ColumnKindName(kind).mid(1);
    }
}

// These kinds are part of every setting: their boxes stay checked and disabled, and Check all,
// Clear all and Show leave them checked.
bool alwaysShown(TColumnKind kind)
{
    return kind == TColumnKind::cDate || kind == TColumnKind::cAct || kind == TColumnKind::cId;
}

// Buttons are not auto-default, so Enter triggers only OK, which the constructor makes the
// default.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QLatin1String(name));
    result->setAutoDefault(false);
    return result;
}
} // namespace

TfrmColumnPresets::TfrmColumnPresets(TCorvaleApp &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmColumnPresets"));
    setWindowTitle(QStringLiteral("Visa kolumner"));
    setModal(true);

    // Both pages must be built before the connections below, because these read the combo boxes,
    // check boxes and buttons the pages create.
    m_pgctrlColumnPresets = new QTabWidget(this);
    m_pgctrlColumnPresets->setObjectName(QStringLiteral("pgctrlColumnPresets"));
    BuildColumnsPage();
    BuildExercisesPage();
    m_pgctrlColumnPresets->setCurrentIndex(0);

    m_btnOK = button(this, "btnOK", QStringLiteral("&OK"));
    m_btnOK->setDefault(true);
    m_btnCancel = button(this, "btnCancel", QStringLiteral("&Avbryt"));
    m_btnHelp = button(this, "btnHelp", QStringLiteral("&Hjälp"));
    auto *pnlButtons = new QHBoxLayout;
    pnlButtons->addStretch();
    pnlButtons->addWidget(m_btnOK);
    pnlButtons->addWidget(m_btnCancel);
    pnlButtons->addWidget(m_btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pgctrlColumnPresets, 1);
    layout->addLayout(pnlButtons);

    // Wraps a member handler so that it runs inside Guard when its signal fires.
    const auto guarded = [this](void (TfrmColumnPresets::*handler)()) {
        return [this, handler] { Guard([this, handler] { (this->*handler)(); }); };
    };
    // Clearing and refilling the list in Fill also emits currentIndexChanged, so these emissions
    // are ignored while m_filling is set.
    connect(m_cmbbxColumnSetting, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            Guard([this, index] { cmbbxColumnSettingChange(index); });
    });
    // clicked fires only on user clicks, not on setChecked, so code that sets boxes does not mark
    // the window as modified through this handler.
    for (QCheckBox *box : m_chkbx)
        connect(box, &QCheckBox::clicked, this, guarded(&TfrmColumnPresets::chkbxClick));
    // Each list passes its own index, so cmbbxExChange rebuilds every other list and leaves the
    // one the user just changed alone.
    for (int n = 0; n < ExerciseColumnCount; ++n) {
        connect(m_cmbbxEx[std::size_t(n)], &QComboBox::currentIndexChanged, this, [this, n] {
            if (!m_filling)
                Guard([this, n] { cmbbxExChange(n); });
        });
    }
    connect(m_btnCheck, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnCheckClick));
    connect(m_btnUnCheck, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnUnCheckClick));
    connect(m_btnNew, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnNewClick));
    connect(m_btnDelete, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnDeleteClick));
    connect(m_btnRename, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnRenameClick));
    connect(m_pgctrlColumnPresets, &QTabWidget::currentChanged, this,
            guarded(&TfrmColumnPresets::pgctrlColumnPresetsChange));
    connect(m_btnOK, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnOKClick));
    connect(m_btnCancel, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnCancelClick));
    connect(m_btnHelp, &QPushButton::clicked, this, guarded(&TfrmColumnPresets::btnHelpClick));

    // F1 without a shift key, whichever control has the focus.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The window context makes F1 work whichever child has the focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, guarded(&TfrmColumnPresets::btnHelpClick));

    // Runs after all widgets exist, so the restored geometry applies to the finished layout.
    LoadWindowState(windowKey, this);
}

TfrmColumnPresets::~TfrmColumnPresets()
{
    // The save runs inside Guard because an exception leaving a destructor would end the program.
    Guard([this] { SaveWindowState(windowKey, this); });
}

void TfrmColumnPresets::BuildColumnsPage()
{
    m_tshColumns = new QWidget(m_pgctrlColumnPresets);
    m_tshColumns->setObjectName(QStringLiteral("tshColumns"));

    auto *lblColumnSetting = new QLabel(QStringLiteral("&Kolumninställning"), m_tshColumns);
    m_cmbbxColumnSetting = new QComboBox(m_tshColumns);
    m_cmbbxColumnSetting->setObjectName(QStringLiteral("cmbbxColumnSetting"));
    m_cmbbxColumnSetting->setEditable(false);
    // Sizes the combo box to the longest name a setting may have.
    m_cmbbxColumnSetting->setMinimumContentsLength(TColumnSettings::MaxNameLength);
    m_cmbbxColumnSetting->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lblColumnSetting->setBuddy(m_cmbbxColumnSetting);
    auto *top = new QHBoxLayout;
    top->addWidget(lblColumnSetting);
    top->addWidget(m_cmbbxColumnSetting);
    top->addStretch();

    m_pnlColumns = new QWidget(m_tshColumns);
    m_pnlColumns->setObjectName(QStringLiteral("pnlColumns"));
    auto *boxes = new QGridLayout(m_pnlColumns);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setVerticalSpacing(2);
    const QStringList captions = boxCaptions();
    // Every kind gets a box in m_chkbx, including the key column. The key column's box is hidden
    // and kept out of the grid, yet it stays checked, so CheckedColumns always includes it.
    for (int k = 0; k < ColumnKindCount; ++k) {
        const auto kind = TColumnKind(k);
        auto *box = new QCheckBox(captions.at(k), m_pnlColumns);
        box->setObjectName(boxName(kind));
        // Tag is ordinal plus one; readers subtract one to get the TColumnKind back.
        box->setProperty("tag", k + 1);
        if (alwaysShown(kind)) {
            box->setChecked(true);
            box->setEnabled(false);
        }
        box->setVisible(kind != TColumnKind::cId);
        m_chkbx[std::size_t(k)] = box;
        // Boxes fill columns of 15 from the top: ordinal 16 goes to row 1 of the second column.
        if (kind != TColumnKind::cId)
            boxes->addWidget(box, k % boxesPerColumn, k / boxesPerColumn);
    }
    // The stretch row below the last box row keeps the boxes packed at the top.
    boxes->setRowStretch(boxesPerColumn, 1);

    m_btnNew = button(m_tshColumns, "btnNew", QStringLiteral("&Ny"));
    m_btnDelete = button(m_tshColumns, "btnDelete", QStringLiteral("&Tag bort"));
    m_btnRename = button(m_tshColumns, "btnRename", QStringLiteral("&Byt namn"));
    m_btnCheck = button(m_tshColumns, "btnCheck", QStringLiteral("&Markera alla"));
    m_btnUnCheck = button(m_tshColumns, "btnUnCheck", QStringLiteral("&Rensa alla"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_btnNew, m_btnDelete, m_btnRename})
        buttons->addWidget(b);
    buttons->addSpacing(16);
    buttons->addWidget(m_btnCheck);
    buttons->addWidget(m_btnUnCheck);
    buttons->addStretch();

    auto *middle = new QHBoxLayout;
    middle->addWidget(m_pnlColumns, 1);
    middle->addLayout(buttons);
    auto *page = new QVBoxLayout(m_tshColumns);
    page->addLayout(top);
    page->addLayout(middle, 1);
    m_pgctrlColumnPresets->addTab(m_tshColumns, QStringLiteral("Kolumn&inställningar"));
}

void TfrmColumnPresets::BuildExercisesPage()
{
    m_tshExercises = new QWidget(m_pgctrlColumnPresets);
    m_tshExercises->setObjectName(QStringLiteral("tshExercises"));
    auto *lists = new QGridLayout(m_tshExercises);
    // Half of the lists go in each column group. With 20 lists, list n = 12 lands in row 2, and
    // its label goes in grid column 3 and its combo box in grid column 4.
    constexpr int perColumn = ExerciseColumnCount / 2;
    for (int n = 0; n < ExerciseColumnCount; ++n) {
        auto *label = new QLabel(QStringLiteral("Övning%1").arg(n + 1), m_tshExercises);
        auto *list = new QComboBox(m_tshExercises);
        list->setObjectName(QStringLiteral("cmbbxEx%1").arg(n + 1));
        list->setProperty("tag", n + 1);
        list->setEditable(false);
        list->setMinimumContentsLength(22);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(list);
        m_cmbbxEx[std::size_t(n)] = list;
        const int row = n % perColumn;
        const int col = (n / perColumn) * 3;
        lists->addWidget(label, row, col);
        lists->addWidget(list, row, col + 1);
    }
    // Grid column 2 is empty and serves as a gap between the two groups.
    lists->setColumnMinimumWidth(2, 24);
    lists->setRowStretch(perColumn, 1);
    m_pgctrlColumnPresets->addTab(m_tshExercises, QStringLiteral("&Styrketräningskolumner"));
}

void TfrmColumnPresets::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restore, and must not reload
    // the lists. Only a show made by the program refills them from the settings.
    if (!event->spontaneous())
        Guard([this] { FormShow(); });
}

void TfrmColumnPresets::FormShow()
{
    // Kept so that Cancel can make this setting current again after reloading.
    m_shownId = m_app.GetColumnSettings().GetCurrent();
    Fill();
    FillExercises();
    // Called directly so that the exercise boxes get their captions when the columns tab is
    // already current and no currentChanged follows.
    pgctrlColumnPresetsChange();
    // Cleared last, after every fill that could have set it.
    m_modified = false;
}

void TfrmColumnPresets::Fill()
{
    const TColumnSettings &settings = m_app.GetColumnSettings();
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        m_cmbbxColumnSetting->clear();
        m_settingIds.Clear();
        // GetIds skips deleted settings, so the list and m_settingIds hold only live ids, at
        // matching positions.
        for (const qint32 id : settings.GetIds()) {
            m_cmbbxColumnSetting->addItem(settings.Get(id).Name);
            m_settingIds.Add(id);
        }
        m_cmbbxColumnSetting->setCurrentIndex(m_settingIds.IndexOf(settings.GetCurrent()));
    }
    // Runs after the rollback has cleared m_filling; Show sets check boxes, which emit no signal
    // these handlers use.
    Show();
    UpdateButtons();
}

void TfrmColumnPresets::FillExercises()
{
    QList<qint32> ids;
    QStringList names;
    m_app.GetExercises().GetExercises(ids, names);
    const TExerciseColumnSettings &columns = m_app.GetExerciseColumnSettings();
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (int n = 0; n < ExerciseColumnCount; ++n) {
            QComboBox *list = m_cmbbxEx[std::size_t(n)];
            list->clear();
            // Item 0 is the empty choice. ChosenExercise and pgctrlColumnPresetsChange treat index
            // 0 as no exercise.
            list->addItem(QString(), TExerciseColumnSettings::NoExercise);
            for (int i = 0; i < ids.size(); ++i)
                list->addItem(names.at(i), ids.at(i));
            const int chosen = list->findData(columns.ExerciseOfColumn(n + 1));
            // An exercise that is no longer in the catalogue is not found, and the list falls back
            // to the empty item.
            list->setCurrentIndex(chosen < 0 ? 0 : chosen);
        }
    }
    // The lists offer only what no other list has chosen; filling them is
    // no change of the user's.
    const bool modified = m_modified;
    // -1 matches no list, so every list is filtered against the others' choices; the saved flag
    // undoes the true that cmbbxExChange sets.
    cmbbxExChange(-1);
    m_modified = modified;
}

void TfrmColumnPresets::Show()
{
    const TColumnSettings &settings = m_app.GetColumnSettings();
    const qint32 current = settings.GetCurrent();
    // With no current setting (id 0 or less), only the always-shown boxes end up checked.
    const TColumnKindSet columns = current > 0 ? settings.Get(current).Columns : TColumnKindSet();
    // Date, Activity and the key are part of every setting: their boxes,
    // which the user cannot change, stay checked also for a setting stored
    // without them, which thus gets them when it is stored.
    for (QCheckBox *box : m_chkbx) {
        // Tag minus one is the column kind's ordinal.
        const auto kind = TColumnKind(box->property("tag").toInt() - 1);
        box->setChecked(alwaysShown(kind) || columns.Contains(kind));
    }
}

TColumnKindSet TfrmColumnPresets::CheckedColumns() const
{
    TColumnKindSet columns;
    for (const QCheckBox *box : m_chkbx) {
        // The hidden, always-checked key box makes every returned set contain the key column.
        if (box->isChecked())
            columns.Include(TColumnKind(box->property("tag").toInt() - 1));
    }
    return columns;
}

void TfrmColumnPresets::Store()
{
    TColumnSettings &settings = m_app.GetColumnSettings();
    const qint32 current = settings.GetCurrent();
    // Nothing is current, for example after every setting was deleted, so the boxes have no
    // setting to go to.
    if (current <= 0)
        return;
    // Keeps the name and replaces only the columns.
    settings.Update(current, settings.Get(current).Name, CheckedColumns());
}

void TfrmColumnPresets::UpdateButtons()
{
    // Index 0, the first setting in the list, cannot be deleted or renamed, and neither can
    // anything when the list is empty (-1).
    m_btnDelete->setEnabled(m_cmbbxColumnSetting->currentIndex() > 0);
    m_btnRename->setEnabled(m_btnDelete->isEnabled());
}

qint32 TfrmColumnPresets::ChosenExercise(int n) const
{
    const QComboBox *list = m_cmbbxEx[std::size_t(n)];
    // Index 0 (the empty item) and -1 (an empty list) both count as no exercise.
    return list->currentIndex() <= 0 ? TExerciseColumnSettings::NoExercise : qint32(list->currentData().toInt());
}

bool TfrmColumnPresets::AskName(QString &text, qint32 renamed)
{
    // The shared name dialog is set up once, then shown again on every pass of the loop until the
    // user cancels or gives a usable name.
    TfrmGenericName &dialog = CorvaleForms().GenericNameDialog(this);
    dialog.setWindowTitle(QStringLiteral("Kolumninställningsnamn"));
    dialog.SetLabel(QStringLiteral("&Kolumninställning"));
    dialog.SetMaxLength(TColumnSettings::MaxNameLength);
    QString typed = text;
    for (;;) {
        dialog.SetText(typed);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        typed = dialog.Text();
        // Blank or whitespace-only text is refused, and the dialog reopens with what was typed.
        if (typed.trimmed().isEmpty()) {
            ShowMessageBox(QStringLiteral("Skriv ett namn på kolumninställningen."), TMessageKind::Error,
                           TMessageButton::OK);
            continue;
        }
        // Two settings of one name could not be told apart in the lists: a
        // name another setting has is refused, and the dialog comes back
        // with what was typed.
        const QString cleaned = TColumnSettings::CleanSettingName(typed);
        const TColumnSettings &settings = m_app.GetColumnSettings();
        bool taken = false;
        // Skipping the id being renamed lets a setting keep its own name or change only its case.
        for (const qint32 id : settings.GetIds()) {
            if (id != renamed && settings.Get(id).Name.compare(cleaned, Qt::CaseInsensitive) == 0)
                taken = true;
        }
        if (!taken) {
            // The raw text is returned; Add and Update clean it when they store it.
            text = typed;
            return true;
        }
        ShowMessageBox(QStringLiteral("Det finns redan en kolumninställning som heter \"%1\". Välj ett annat namn.")
                           .arg(cleaned),
                       TMessageKind::Error, TMessageButton::OK);
    }
}

void TfrmColumnPresets::cmbbxColumnSettingChange(int index)
{
    // An index outside the list comes from a cleared list and is ignored.
    if (index < 0 || index >= m_settingIds.Count())
        return;
    // Store must run before SetCurrent: the boxes still show the previous setting, and storing
    // afterwards would write them into the newly chosen one.
    Store();
    m_app.GetColumnSettings().SetCurrent(m_settingIds[index]);
    Show();
    UpdateButtons();
}

void TfrmColumnPresets::chkbxClick()
{
    m_modified = true;
}

void TfrmColumnPresets::btnCheckClick()
{
    for (QCheckBox *box : m_chkbx) {
        // Disabled boxes, the always-shown ones and the hidden key box, are already checked.
        if (box->isEnabled())
            box->setChecked(true);
    }
    m_modified = true;
}

void TfrmColumnPresets::btnUnCheckClick()
{
    for (QCheckBox *box : m_chkbx)
        box->setChecked(alwaysShown(TColumnKind(box->property("tag").toInt() - 1)));
    m_modified = true;
}

void TfrmColumnPresets::btnNewClick()
{
    QString name = QStringLiteral("Ny kolumninställning");
    if (AskName(name)) {
        // Add makes the new setting current, so the shown setting's boxes are stored before that.
        Store();
        TColumnSettings &settings = m_app.GetColumnSettings();
        // A new setting starts with only the columns every setting has.
        settings.Add(settings.NewId(), name, {TColumnKind::cDate, TColumnKind::cAct, TColumnKind::cId});
        Fill();
        m_modified = true;
    }
    // Runs even on cancel, where the buttons are unchanged.
    UpdateButtons();
}

void TfrmColumnPresets::btnDeleteClick()
{
    // The first setting cannot be deleted; the button is disabled for it, and this check covers it
    // too.
    if (m_cmbbxColumnSetting->currentIndex() <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Vill du verkligen ta bort kolumninställningen?"), TMessageKind::Question,
                       TMessageButton::Yes | TMessageButton::No)
        != TMessageResult::Yes)
        return;
    TColumnSettings &settings = m_app.GetColumnSettings();
    // Delete only marks the entry and makes a neighbour current; the database row goes when OK
    // saves.
    settings.Delete(settings.GetCurrent());
    // The rebuilt list shows the neighbour that Delete chose.
    Fill();
    m_modified = true;
}

void TfrmColumnPresets::btnRenameClick()
{
    // The first setting cannot be renamed; the button is disabled for it, and this check covers it
    // too.
    if (m_cmbbxColumnSetting->currentIndex() <= 0)
        return;
    TColumnSettings &settings = m_app.GetColumnSettings();
    const qint32 current = settings.GetCurrent();
    QString name = settings.Get(current).Name;
    // Passing the current id lets the setting keep its own name.
    if (!AskName(name, current))
        return;
    // The columns are passed too, so the boxes' edits to this setting are stored along with its
    // new name.
    settings.Update(current, name, CheckedColumns());
    Fill();
    m_modified = true;
}

void TfrmColumnPresets::cmbbxExChange(int changed)
{
    QList<qint32> ids;
    QStringList names;
    m_app.GetExercises().GetExercises(ids, names);
    // The choices are copied before any list is cleared, because clearing a list changes its
    // current item.
    std::array<qint32, ExerciseColumnCount> chosen{};
    for (int n = 0; n < ExerciseColumnCount; ++n)
        chosen[std::size_t(n)] = ChosenExercise(n);
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (int n = 0; n < ExerciseColumnCount; ++n) {
            if (n == changed)
                continue;
            QComboBox *list = m_cmbbxEx[std::size_t(n)];
            list->clear();
            list->addItem(QString(), TExerciseColumnSettings::NoExercise);
            for (int i = 0; i < ids.size(); ++i) {
                bool elsewhere = false;
                for (int other = 0; other < ExerciseColumnCount && !elsewhere; ++other)
                    elsewhere = other != n && chosen[std::size_t(other)] == ids.at(i);
                if (!elsewhere)
                    list->addItem(names.at(i), ids.at(i));
            }
            const int keep = list->findData(chosen[std::size_t(n)]);
            // A list whose own choice was filtered out falls back to the empty item.
            list->setCurrentIndex(keep < 0 ? 0 : keep);
        }
    }
    m_modified = true;
}

void TfrmColumnPresets::pgctrlColumnPresetsChange()
{
    // Only the columns tab shows the exercise boxes, so the renaming waits until that tab is
    // current.
    if (m_pgctrlColumnPresets->currentWidget() != m_tshColumns)
        return;
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        // ExerciseColumnKind(n) is the kind of the nth exercise column, and m_chkbx is indexed by
        // kind ordinal.
        QCheckBox *box = m_chkbx[std::size_t(int(ExerciseColumnKind(n)))];
        const QComboBox *list = m_cmbbxEx[std::size_t(n - 1)];
        if (list->currentIndex() > 0) {
            // The tooltip repeats the name because a long exercise name may be cut off in the
            // box's text.
            box->setText(list->currentText());
            box->setToolTip(list->currentText());
        } else {
            box->setText(QStringLiteral("Övning%1").arg(n));
            box->setToolTip(QString());
        }
    }
}

void TfrmColumnPresets::btnOKClick()
{
    {
        // The busy period ends when this block closes, before accept() or an early return.
        TBusyPeriod busy(CorvaleForms().CursorManagement(), QStringLiteral("Corvale"));
        // Puts the boxes into the current setting before the settings are written.
        Store();
        try {
            m_app.GetColumnSettings().SaveToDb();
        } catch (const EException &e) {
            // The save is one transaction: the diary holds the settings it
            // held, and the window keeps what the user made of them.
            ShowMessageBox(QStringLiteral("Kolumninställningarna kunde inte sparas. De sparade kolumninställningarna "
                                          "är oförändrade. Info: ")
                               + e.Message(),
                           TMessageKind::Error, TMessageButton::OK);
            // The window stays open with the user's edits, and the exercise columns are not
            // written.
            return;
        }
        QList<qint32> exerciseSlots;
        for (int n = 0; n < ExerciseColumnCount; ++n)
            exerciseSlots.append(ChosenExercise(n));
        TExerciseColumnSettings &columns = m_app.GetExerciseColumnSettings();
        try {
            // The exercise columns are written only after the column settings are saved. If this
            // step fails, the column settings stay saved and the window stays open.
            columns.SetList(&exerciseSlots);
            columns.SaveToDb();
        } catch (const EException &e) {
            ShowMessageBox(QStringLiteral("Styrketräningskolumnerna kunde inte sparas. Kolumninställningarna är "
                                          "sparade. Info: ")
                               + e.Message(),
                           TMessageKind::Error, TMessageButton::OK);
            return;
        }
    }
    // The window closes only after both saves have succeeded.
    accept();
}

void TfrmColumnPresets::btnCancelClick()
{
    // Without changes, the window closes without asking.
    if (m_modified
        && ShowMessageBox(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), TMessageKind::Question,
                          TMessageButton::Yes | TMessageButton::No)
               != TMessageResult::Yes)
        return;
    {
        TBusyPeriod busy(CorvaleForms().CursorManagement(), QStringLiteral("Corvale"));
        TColumnSettings &settings = m_app.GetColumnSettings();
        // Reloading throws away every in-memory edit, including deletes and new settings.
        settings.LoadFromDb();
        // Gives at least one setting, the default one, if the database holds none.
        settings.EnsureDefaultSetting();
        // A setting shown when the window opened may have been deleted in the database; then the
        // current setting stays the one LoadFromDb picked.
        if (settings.Exists(m_shownId))
            settings.SetCurrent(m_shownId);
        // The exercise columns too are as the diary holds them, also after
        // an OK whose writing of them failed.
        m_app.GetExerciseColumnSettings().LoadFromDb();
    }
    // The base class is called directly because this class's own reject would call btnCancelClick
    // again.
    QDialog::reject();
}

void TfrmColumnPresets::btnHelpClick()
{
    m_app.ShowHelp(helpTopic);
}

void TfrmColumnPresets::reject()
{
    // Escape and the close button take the same path as Cancel, which may ask first and then keep
    // the window open.
    Guard([this] { btnCancelClick(); });
}
