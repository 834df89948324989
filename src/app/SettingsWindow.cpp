/*
 * A modal settings window with six tabs: four pages of list and record settings built here, a
 * backup page, and a diary page with the database folder and login. Each non-spontaneous show
 * reloads every field from the application. It fills each activity-name edit by matching the
 * activity's class to the class of the edit's code, and enables pages according to m_pages. The
 * summary list follows the name edits through the tags held in m_nameEdits and m_summaryItems. OK
 * checks the counts, the names and, on the full window, the backup and diary pages. A failure is
 * refused with a message and the focus on its field; otherwise everything is written back and the
 * window accepts. Cancel asks first.
 */
#include "app/SettingsWindow.h"

#include "backup/BackupWindows.h"

#include "app/CorvaleApp.h"
#include "app/Users.h"
#include "foundation/DbClient.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/PGEdit.h"
#include "foundation/SettingsFiles.h"
#include "model/ActivityClasses.h"
#include "model/ActivityName.h"
#include "model/Classhie.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{
// The window state is loaded under this key in the constructor and saved in the destructor.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\SettingWindow");
const QString distanceText = QStringLiteral("Distans  (km)");
// maxNameLength is the longest trimmed activity name Refused accepts. minCount and maxCount bound
// the record counts both in the edits and in Refused.
constexpr int maxNameLength = 19;
constexpr int minCount = 1;
constexpr int maxCount = 1000;

QComboBox *Combo(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

TNumericalEdit *CountEdit(QWidget *parent, const char *name)
{
    auto *edit = new TNumericalEdit(QLatin1String(name), parent);
    edit->SetNumDecimals(0);
    edit->SetNegValues(false);
    edit->SetMaxValue(QString::number(maxCount));
    edit->SetMinValue(QString::number(minCount));
    // A count beyond the limits stays as typed and is refused with the
    // limits named when the window is confirmed.
    edit->SetKeepsTyped(true);
    return edit;
}

// The count a field holds; 0 while it holds no count it may take.
int CountOf(const TNumericalEdit *edit)
{
    // btnOKClick calls this only after Refused has passed every field in use, so there the field
    // holds a count from 1 to 1000.
    return edit->Refusal().isEmpty() ? edit->TypedNumber().toInt() : 0;
}

// The position of a combo box as the byte of its setting, and back; a
// stored byte beyond the entries chooses the last one.
int Index(QComboBox *combo, quint8 value)
{
    // Example: a stored byte of 5 on a two-entry combo gives index 1.
    return qMin(int(value), combo->count() - 1);
}

template <class E> E Entry(QComboBox *combo)
{
    // An empty selection (-1) is stored as entry 0.
    return E(quint8(qMax(0, combo->currentIndex())));
}
}

TfrmSettings::TfrmSettings(TCorvaleApp &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Inställningar"));
    setModal(true);

    m_pgctrlSettings = new QTabWidget(this);
    m_pgctrlSettings->setObjectName(QStringLiteral("pgctrlSettings"));
    // The first four tabs are added in the order FormShow addresses by bit: bit 0 Aktiviteter, bit
    // 1 Summering, bit 2 Personbästa, bit 3 Aktivitetsnamn.
    m_tshMain = BuildMainPage();
    m_tshSummary = BuildSummaryPage();
    m_tshRecords = BuildRecordsPage();
    m_tshActivities = BuildActivitiesPage();
    m_pgctrlSettings->addTab(m_tshMain, QStringLiteral("Aktiviteter"));
    m_pgctrlSettings->addTab(m_tshSummary, QStringLiteral("Summering"));
    m_pgctrlSettings->addTab(m_tshRecords, QStringLiteral("Personbästa"));
    m_pgctrlSettings->addTab(m_tshActivities, QStringLiteral("Aktivitetsnamn"));
    // The backup and diary pages, tabs 4 and 5, are governed by m_pages == pgAll, not by a bit.
    m_tshBackup = new TBackupSettingsPage(this);
    m_pgctrlSettings->addTab(m_tshBackup, QStringLiteral("Säkerhetskopior"));
    m_tshDiary = BuildDiaryPage();
    m_pgctrlSettings->addTab(m_tshDiary, QStringLiteral("Dagbok"));
    // Changing tabs renames the summary list's items from the name edits when Summering comes in
    // front.
    connect(m_pgctrlSettings, &QTabWidget::currentChanged, this,
            [this](int index) { Guard([this, index] { pgctrlSettingsChange(index); }); });

    m_btnOK = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(m_btnOK, &QPushButton::clicked, this, [this] { Guard([this] { btnOKClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { Guard([this] { btnCancelClick(); }); });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { Guard([this] { btnHelpClick(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pgctrlSettings, 1);
    layout->addLayout(buttons);

    resize(560, 430);
    // resize gives a starting size, which LoadWindowState may replace.
    LoadWindowState(windowKey, this);
}

TfrmSettings::~TfrmSettings()
{
    // The window state is written once, when the window is destroyed, not at each close.
    Guard([this] { SaveWindowState(windowKey, this); });
}

QWidget *TfrmSettings::BuildMainPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshMain"));
    m_cmbbxLapCalc = Combo(page, "cmbbxLapCalc",
                           {QStringLiteral("Beräkning sker totalt till mellantiden"),
                            QStringLiteral("Beräkning sker från föregående mellantid")});
    m_cmbbxSearchSort = Combo(page, "cmbbxSearchSort", {QStringLiteral("Datum"), QStringLiteral("Aktiviteter")});
    m_chkbxSearchAtStart = new QCheckBox(QStringLiteral("Sök årets alla aktiviteter vid &uppstart"), page);
    m_chkbxSearchAtStart->setObjectName(QStringLiteral("chkbxSearchAtStart"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label(page, "lblLapCalc", QStringLiteral("&Mellantidberäkning"), m_cmbbxLapCalc));
    layout->addWidget(m_cmbbxLapCalc);
    layout->addSpacing(8);
    layout->addWidget(Label(page, "lblSearchSort", QStringLiteral("&Sortering vid sökning"), m_cmbbxSearchSort));
    layout->addWidget(m_cmbbxSearchSort);
    layout->addSpacing(8);
    layout->addWidget(m_chkbxSearchAtStart);
    layout->addStretch();
    return page;
}

QWidget *TfrmSettings::BuildDiaryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshDiary"));
    const auto edit = [page](const char *name) {
        auto *field = new QLineEdit(page);
        field->setObjectName(QLatin1String(name));
        return field;
    };
    m_edtDbFolder = edit("edtDbFolder");
    m_edtDbUser = edit("edtDbUser");
    m_edtDbPassword = edit("edtDbPassword");
    m_edtDbPassword->setEchoMode(QLineEdit::Password);
    m_btnTestConnection = new QPushButton(QStringLiteral("&Testa anslutning"), page);
    m_btnTestConnection->setObjectName(QStringLiteral("btnTestConnection"));
    connect(m_btnTestConnection, &QPushButton::clicked, this, [this] { Guard([this] { btnTestConnectionClick(); }); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label(page, "lblDbFolder", QStringLiteral("&Mapp med dagböckerna"), m_edtDbFolder));
    layout->addWidget(m_edtDbFolder);
    auto *hint = new QLabel(QStringLiteral("En mapp på den här datorn, eller dator:/mapp/ för dagböcker på en "
                                           "databasserver (dator/port:/mapp/ med en egen port)."),
                            page);
    hint->setObjectName(QStringLiteral("lblDbFolderHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addWidget(Label(page, "lblDbUser", QStringLiteral("&Användarnamn"), m_edtDbUser));
    layout->addWidget(m_edtDbUser);
    layout->addWidget(Label(page, "lblDbPassword", QStringLiteral("&Lösenord"), m_edtDbPassword));
    layout->addWidget(m_edtDbPassword);
    layout->addSpacing(8);
    auto *test = new QHBoxLayout;
    test->addWidget(m_btnTestConnection);
    test->addStretch();
    layout->addLayout(test);
    layout->addStretch();
    return page;
}

QString TfrmSettings::TypedDbPath() const
{
    // The typed folder is joined with the file name of the current diary path, so this page can
    // move the diary's folder but not its name. Example: folder "/data" with current diary
    // "/old/u1.fdb" gives "/data" with its separator, followed by "u1.fdb".
    return TUsers::WithSeparator(m_edtDbFolder->text().trimmed()) + QFileInfo(m_app.GetDbPath()).fileName();
}

// Checks the folder, then the diary file, then the user, in that order. The first failure fills
// text and returns the field to focus; nullptr means nothing is refused. The file test is skipped
// for a server folder, and an empty password is allowed.
QWidget *TfrmSettings::DiaryRefusal(QString &text) const
{
    const QString folder = m_edtDbFolder->text().trimmed();
    if (folder.isEmpty()) {
        text = QStringLiteral("Skriv mappen med dagböckerna: en mapp på den här datorn eller dator:/mapp/ på en server.");
        return m_edtDbFolder;
    }
    if (!TUsers::IsRemote(TUsers::WithSeparator(folder)) && !QFileInfo(TypedDbPath()).isFile()) {
        text = QStringLiteral("Mappen %1 innehåller ingen dagbok %2.").arg(folder, QFileInfo(TypedDbPath()).fileName());
        return m_edtDbFolder;
    }
    if (m_edtDbUser->text().trimmed().isEmpty()) {
        text = QStringLiteral("Skriv användarnamnet som databasen ska öppnas med.");
        return m_edtDbUser;
    }
    return nullptr;
}

void TfrmSettings::btnTestConnectionClick()
{
    QString refusal;
    if (QWidget *field = DiaryRefusal(refusal)) {
        Refuse(refusal, field);
        return;
    }
    const QString path = TypedDbPath();
    const QString user = m_edtDbUser->text().trimmed();
    // The probe gets its own named connection. The count over TrainingSession shows that the login
    // can read data, not only open the file.
    TDbConnection probe(QStringLiteral("SettingsConnectionTest"));
    probe.SetDatabaseName(path);
    probe.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + m_edtDbPassword->text()};
    try {
        probe.Open();
        probe.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession"));
    } catch (const EDbClientError &e) {
        // The probe is closed before any message box, so no connection stays open while the box
        // waits.
        probe.Close();
        const QString info = QStringLiteral(" Info: ") + e.Message();
        const QString server = TDbConnection::ServerOf(path);
        switch (e.OpenFailure()) {
        case TDbOpenFailure::LoginRefused:
            Refuse(QStringLiteral("Inloggningen som %1 godtogs inte: kontrollera användarnamn och lösenord.").arg(user) + info,
                   m_edtDbPassword);
            return;
        // An unreachable database gets its own text only when the path names a server; a local
        // path falls through to the general message.
        case TDbOpenFailure::Unreachable:
            if (!server.isEmpty()) {
                Refuse(QStringLiteral("Databasservern %1 svarar inte.").arg(server) + info, m_edtDbFolder);
                return;
            }
            break;
        case TDbOpenFailure::AccessDenied:
            Refuse(QStringLiteral("%1 får inte läsa och skriva dagboken %2.").arg(user, path) + info, m_edtDbUser);
            return;
        default:
            break;
        }
        Refuse(QStringLiteral("Dagboken %1 kunde inte öppnas.").arg(path) + info, m_edtDbFolder);
        return;
    }
    probe.Close();
    ShowMessageBox(QStringLiteral("Anslutningen fungerar: dagboken %1 öppnades som %2.").arg(path, user),
                   TMessageKind::Information, TMessageButton::OK);
}

QWidget *TfrmSettings::BuildSummaryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshSummary"));
    m_chklstbxSummaryActivity = new QListWidget(page);
    m_chklstbxSummaryActivity->setObjectName(QStringLiteral("chklstbxSummaryActivity"));

    const QStringList timeUnits{QStringLiteral("Timmar"), QStringLiteral("Minuter"), QStringLiteral("Antal")};
    // The TDT combo puts distance first, so its index for Timmar, Minuter and Antal is one higher
    // than in the time combos: index 1 here is Timmar, index 0 there.
    m_cmbbxTDTSummary = Combo(page, "cmbbxTDTSummary", QStringList{distanceText} + timeUnits);
    m_cmbbxTSummary = Combo(page, "cmbbxTSummary", timeUnits);
    m_cmbbxGameSummary = Combo(page, "cmbbxGameSummary", timeUnits);
    m_cmbbxDistSummary = Combo(page, "cmbbxDistSummary", {distanceText, QStringLiteral("Antal")});

    auto *units = new QVBoxLayout;
    const auto group = [page, units](const char *name, const QString &title, QComboBox *combo) {
        auto *box = new QGroupBox(title, page);
        box->setObjectName(QLatin1String(name));
        auto *inner = new QVBoxLayout(box);
        inner->addWidget(combo);
        // The combo was created on the page; from here on it belongs to the group box it is laid
        // out in.
        combo->setParent(box);
        units->addWidget(box);
    };
    group("grbxTDTSummary", QStringLiteral("Tid- och distansaktiviteter"), m_cmbbxTDTSummary);
    group("grbxTSummary", QStringLiteral("Tidsaktiviteter"), m_cmbbxTSummary);
    group("grbxGameSummary", QStringLiteral("Matchaktiviteter"), m_cmbbxGameSummary);
    group("grbxDistSummary", QStringLiteral("Distansaktiviteter"), m_cmbbxDistSummary);
    units->addStretch();

    auto *list = new QVBoxLayout;
    list->addWidget(Label(page, "lblSummaryActivity", QStringLiteral("A&ktiviteter"), m_chklstbxSummaryActivity));
    list->addWidget(m_chklstbxSummaryActivity, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(list, 1);
    layout->addLayout(units, 1);
    return page;
}

QWidget *TfrmSettings::BuildRecordsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshRecords"));
    m_numedtRecordTDTNum = CountEdit(page, "numedtRecordTDTNum");
    m_numedtRecordWorkNum = CountEdit(page, "numedtRecordWorkNum");
    m_numedtRecordWorkSet = CountEdit(page, "numedtRecordWorkSet");
    m_numedtRecordWorkReps = CountEdit(page, "numedtRecordWorkReps");
    m_chkbxWorkSet = new QCheckBox(page);
    m_chkbxWorkSet->setObjectName(QStringLiteral("chkbxWorkSet"));
    m_chkbxWorkReps = new QCheckBox(page);
    m_chkbxWorkReps->setObjectName(QStringLiteral("chkbxWorkReps"));
    // These labels are kept as members because the check boxes enable and disable them together
    // with their fields.
    m_lblRecordWorkSet = Label(page, "lblRecordWorkSet", QStringLiteral("Antal &set för styrketräning"),
                               m_numedtRecordWorkSet);
    m_lblRecordWorkReps = Label(page, "lblRecordWorkReps", QStringLiteral("Antal &repetitioner för styrketräning"),
                                m_numedtRecordWorkReps);
    connect(m_chkbxWorkSet, &QCheckBox::clicked, this, [this] { Guard([this] { chkbxWorkSetClick(); }); });
    connect(m_chkbxWorkReps, &QCheckBox::clicked, this, [this] { Guard([this] { chkbxWorkRepsClick(); }); });

    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(Label(page, "lblRecordTDTNum", QStringLiteral("A&ntal tid- och distansaktiviteter"),
                          m_numedtRecordTDTNum),
                    0, 1);
    grid->addWidget(m_numedtRecordTDTNum, 0, 2);
    grid->addWidget(Label(page, "lblRecordWorkNum", QStringLiteral("An&tal styrketräningar"), m_numedtRecordWorkNum),
                    1, 1);
    grid->addWidget(m_numedtRecordWorkNum, 1, 2);
    grid->addWidget(m_chkbxWorkSet, 2, 0);
    grid->addWidget(m_lblRecordWorkSet, 2, 1);
    grid->addWidget(m_numedtRecordWorkSet, 2, 2);
    grid->addWidget(m_chkbxWorkReps, 3, 0);
    grid->addWidget(m_lblRecordWorkReps, 3, 1);
    grid->addWidget(m_numedtRecordWorkReps, 3, 2);
    for (TNumericalEdit *edit : {m_numedtRecordTDTNum, m_numedtRecordWorkNum, m_numedtRecordWorkSet, m_numedtRecordWorkReps})
        edit->setMaximumWidth(80);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QLineEdit *TfrmSettings::NameEdit(QWidget *page, const char *name, bool spare)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    // A spare edit, one without a code, starts disabled and is not entered in m_nameEdits, so
    // FormShow never fills it and OK never reads it.
    edit->setEnabled(!spare);
    return edit;
}

QWidget *TfrmSettings::BuildActivitiesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshActivities"));
    struct TEditOf
    {
        const char *name;
        const char *code; // nullptr: a spare edit
    };
    struct TGroupOf
    {
        const char *name;
        const char *title;
        QList<TEditOf> edits;
    };
    const QList<TGroupOf> groups{
        {"grbxTDTNames", "Namn på &tid- och distansaktiviteter",
         {{"edtTDTName1", "RUN"}, {"edtTDTName2", "SKI"}, {"edtTDTName3", "BIK"}, {"edtTDTName4", "SWI"},
          {"edtTDTName5", "INL"}, {"edtTDTName6", nullptr}}},
        {"grbxGameNames", "Namn på &matchaktiviteter", {{"edtGameName1", "FLO"}, {"edtGameName2", "SOC"}, {"edtGameName3", "HOC"}}},
        {"grbxTimeNames", "Namn på t&idssaktiviteter",
         {{"edtTimeName1", "SPI"}, {"edtTimeName2", "SKA"}, {"edtTimeName3", "TEN"}, {"edtTimeName4", "AER"},
          {"edtTimeName5", "DAN"}, {"edtTimeName6", "CAR"}}},
        {"grbxDistNames", "Namn på &distansaktiviteter", {{"edtDistName1", "TRE"}, {"edtDistName2", "CAN"}, {"edtDistName3", nullptr}}},
        {"grbxSimpleNames", "Namn på &enkla aktiviteter",
         {{"edtSimpleName1", "DOW"}, {"edtSimpleName2", "BLO"}, {"edtSimpleName3", nullptr}}},
        {"grbxFixedNames", "Namn på &fasta aktiviteter",
         {{"edtFixedName1", "WOR"}, {"edtFixedName2", "GOL"}, {"edtFixedName3", "OTH"}, {"edtFixedName4", "CAM"}}},
    };
    // Edits go two to a row inside each group, and the six groups go two to a row in rows 0 to 2;
    // row 3 takes the spare height.
    auto *layout = new QGridLayout(page);
    for (int g = 0; g < groups.size(); ++g) {
        const TGroupOf &group = groups.at(g);
        auto *box = new QGroupBox(QString::fromUtf8(group.title), page);
        box->setObjectName(QLatin1String(group.name));
        auto *inner = new QGridLayout(box);
        for (int e = 0; e < group.edits.size(); ++e) {
            const TEditOf &of = group.edits.at(e);
            QLineEdit *edit = NameEdit(box, of.name, of.code == nullptr);
            inner->addWidget(edit, e / 2, e % 2);
            // Edits with a code keep tag 0 until FormShow gives them a name.
            if (of.code)
                m_nameEdits.append({of.code, edit, 0});
        }
        layout->addWidget(box, g / 2, g % 2);
    }
    layout->setRowStretch(3, 1);
    return page;
}

void TfrmSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system, as when a minimised window is restored, do not reload the
    // fields, so typed changes survive.
    if (!event->spontaneous())
        Guard([this] { FormShow(); });
}

void TfrmSettings::keyPressEvent(QKeyEvent *event)
{
    // Unlike the user-choice dialog, F1 here opens help with any modifier except Shift.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        Guard([this] { btnHelpClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSettings::FormShow()
{
    // The backup page is loaded at every showing, even when it stays disabled.
    m_tshBackup->Load();
    // The diary's folder and login belong with the full window too.
    const bool diaryPage = m_pages == pgAll;
    m_pgctrlSettings->setTabEnabled(m_pgctrlSettings->indexOf(m_tshDiary), diaryPage);
    m_tshDiary->setEnabled(diaryPage);
    if (diaryPage)
        m_tshDiary->unsetCursor();
    else
        m_tshDiary->setCursor(Qt::ForbiddenCursor);
    // The diary fields are filled even when the page is disabled; SaveDiaryPage runs only on the
    // full window.
    m_edtDbFolder->setText(m_app.GetExpectedLocation());
    QString user;
    QString password;
    m_app.ReadDbLogin(user, password);
    m_edtDbUser->setText(user);
    m_edtDbPassword->setText(password);
    // The backup page belongs with the full window of the main window.
    const bool backupPage = m_pages == pgAll;
    m_pgctrlSettings->setTabEnabled(m_pgctrlSettings->indexOf(m_tshBackup), backupPage);
    m_tshBackup->setEnabled(backupPage);
    if (backupPage)
        m_tshBackup->unsetCursor();
    else
        m_tshBackup->setCursor(Qt::ForbiddenCursor);
    const TSettingsValues values = m_app.GetSettings();
    m_cmbbxLapCalc->setCurrentIndex(Index(m_cmbbxLapCalc, quint8(values.LapCalc)));
    m_cmbbxSearchSort->setCurrentIndex(Index(m_cmbbxSearchSort, quint8(values.SearchSort)));
    m_chkbxSearchAtStart->setChecked(values.SearchAtStart);
    m_cmbbxTDTSummary->setCurrentIndex(Index(m_cmbbxTDTSummary, quint8(values.SummaryTDT)));
    m_cmbbxTSummary->setCurrentIndex(Index(m_cmbbxTSummary, quint8(values.SummaryTime)));
    m_cmbbxGameSummary->setCurrentIndex(Index(m_cmbbxGameSummary, quint8(values.SummaryGame)));
    m_cmbbxDistSummary->setCurrentIndex(Index(m_cmbbxDistSummary, quint8(values.SummaryDist)));

    // A count of 0 or less means the count is not in use: the field is emptied and its box
    // unchecked. The click handlers called next then clear and disable the fields not in use.
    m_numedtRecordWorkSet->SetValue(values.RecordSets > 0 ? QString::number(values.RecordSets) : QString());
    m_chkbxWorkSet->setChecked(values.RecordSets > 0);
    m_numedtRecordWorkReps->SetValue(values.RecordReps > 0 ? QString::number(values.RecordReps) : QString());
    m_chkbxWorkReps->setChecked(values.RecordReps > 0);
    chkbxWorkSetClick();
    chkbxWorkRepsClick();
    m_numedtRecordTDTNum->SetValue(QString::number(values.RecordNum));
    m_numedtRecordWorkNum->SetValue(QString::number(values.RecordWNum));

    // Every name goes into the edit of its class.
    for (TNameEdit &nameEdit : m_nameEdits) {
        // Tags go back to 0 so that none carries over from an earlier showing.
        nameEdit.tag = 0;
        nameEdit.edit->clear();
    }
    QStringList names;
    m_app.GetActivityNames(&names);
    for (int i = 0; i < names.size(); ++i) {
        // Name i gets tag i+1 in the first edit whose code has the activity's class. A class with
        // no edit throws Settings 01.
        const std::unique_ptr<TActivity> activity = m_app.CreateActivity(names.at(i));
        const auto found = std::find_if(m_nameEdits.begin(), m_nameEdits.end(), [&activity](const TNameEdit &nameEdit) {
            return ActivityClassOfCode(QString::fromLatin1(nameEdit.code)) == activity->Class();
        });
        if (found == m_nameEdits.end())
            throw EUIError(QStringLiteral("Settings 01"));
        found->edit->setText(names.at(i));
        found->tag = i + 1;
    }

    // One summary item per code, in name-list order, shown by its name.
    QStringList codes;
    QStringList summaryCodes;
    TActivityNames &activityNames = m_app.GetActivityNameList();
    activityNames.GetCodes(&codes);
    activityNames.GetSummaryCodes(&summaryCodes);
    m_summaryItems.clear();
    m_chklstbxSummaryActivity->clear();
    // Code i of the name list is shown under the text of the edit tagged i+1, so codes and names
    // are read in the same order. A code with no tagged edit throws Settings 05.
    for (int i = 0; i < codes.size(); ++i) {
        QLineEdit *edit = EditOfTag(i + 1);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 05"));
        m_summaryItems.append({codes.at(i), i + 1});
        auto *item = new QListWidgetItem(edit->text(), m_chklstbxSummaryActivity);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Whether a code is among the summary codes is decided without regard to case.
        item->setCheckState(summaryCodes.contains(codes.at(i), Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }

    // The enabled pages; the first of "Aktiviteter", "Summering" and
    // "Personbästa" that is enabled comes in front.
    const QList<QWidget *> pages{m_tshMain, m_tshSummary, m_tshRecords, m_tshActivities};
    for (int i = 0; i < pages.size(); ++i) {
        // Bit i of m_pages enables tab i. Example: pages 0b0110 enables Summering and Personbästa,
        // and the second loop brings Summering to the front.
        const bool enabled = m_pages & (1 << i);
        m_pgctrlSettings->setTabEnabled(i, enabled);
        pages.at(i)->setEnabled(enabled);
        if (enabled)
            pages.at(i)->unsetCursor();
        else
            pages.at(i)->setCursor(Qt::ForbiddenCursor);
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (m_pages & (1 << i)) {
            m_pgctrlSettings->setCurrentIndex(i);
            break;
        }
    }
    m_pgctrlSettings->currentWidget()->setFocus();
}

QLineEdit *TfrmSettings::EditOfTag(int tag) const
{
    // Callers ask for tags from 1 up, so edits still at tag 0 are never returned.
    for (const TNameEdit &nameEdit : m_nameEdits) {
        if (nameEdit.tag == tag)
            return nameEdit.edit;
    }
    return nullptr;
}

void TfrmSettings::RenameSummaryItems(const char *id)
{
    // The loop is bounded by both lists, so it never indexes past the list widget. id names the
    // error raised when a tag has no edit.
    for (int i = 0; i < m_summaryItems.size() && i < m_chklstbxSummaryActivity->count(); ++i) {
        QLineEdit *edit = EditOfTag(m_summaryItems.at(i).second);
        if (!edit)
            throw EUIError(QString::fromLatin1(id));
        m_chklstbxSummaryActivity->item(i)->setText(edit->text());
    }
}

void TfrmSettings::pgctrlSettingsChange(int index)
{
    // Only Summering needs the refresh, because it is the only page that shows the names from the
    // Aktivitetsnamn page.
    if (m_pgctrlSettings->widget(index) == m_tshSummary)
        RenameSummaryItems("Settings 04");
}

void TfrmSettings::chkbxWorkSetClick()
{
    const bool used = m_chkbxWorkSet->isChecked();
    // Unchecking empties the field, so a count typed before is gone when the box is checked again.
    if (!used)
        m_numedtRecordWorkSet->clear();
    m_numedtRecordWorkSet->setEnabled(used);
    m_lblRecordWorkSet->setEnabled(used);
}

void TfrmSettings::chkbxWorkRepsClick()
{
    const bool used = m_chkbxWorkReps->isChecked();
    if (!used)
        m_numedtRecordWorkReps->clear();
    m_numedtRecordWorkReps->setEnabled(used);
    m_lblRecordWorkReps->setEnabled(used);
}

void TfrmSettings::Refuse(const QString &text, QWidget *field)
{
    ShowMessageBox(text, TMessageKind::Error, TMessageButton::OK);
    // The tab that holds the field comes to the front before the focus is set, so a refusal on a
    // hidden page is visible.
    for (int i = 0; i < m_pgctrlSettings->count(); ++i) {
        if (m_pgctrlSettings->widget(i)->isAncestorOf(field))
            m_pgctrlSettings->setCurrentIndex(i);
    }
    field->setFocus();
}

// Returns true after refusing the first failing field. The counts are checked first, in order,
// then the names by tag; unchecked set and repetition counts are skipped.
bool TfrmSettings::Refused()
{
    struct TCount
    {
        TNumericalEdit *edit;
        QString what;
        bool used;
    };
    const QList<TCount> counts{
        {m_numedtRecordTDTNum, QStringLiteral("Antal tid- och distansaktiviteter"), true},
        {m_numedtRecordWorkNum, QStringLiteral("Antal styrketräningar"), true},
        {m_numedtRecordWorkSet, QStringLiteral("Antal set för styrketräning"), m_chkbxWorkSet->isChecked()},
        {m_numedtRecordWorkReps, QStringLiteral("Antal repetitioner för styrketräning"), m_chkbxWorkReps->isChecked()},
    };
    for (const TCount &count : counts) {
        if (!count.used)
            continue;
        bool ok = false;
        // A field with a refusal, or text that toInt cannot read, leaves ok false and is refused
        // with the limits. Example: 1500 reads but exceeds 1000, so it is refused too.
        const int value = count.edit->Refusal().isEmpty() ? count.edit->TypedNumber().toInt(&ok) : 0;
        if (!ok || value < minCount || value > maxCount) {
            Refuse(QStringLiteral("%1 måste vara ett heltal mellan %2 och %3.").arg(count.what).arg(minCount).arg(maxCount),
                   count.edit);
            return true;
        }
    }
    // Names in list order, so that a repeated name is shown where it is
    // repeated.
    QStringList seen;
    // Tags 1..n follow the name list. Names are compared after trimming and without regard to
    // case, so "Löpning" and "löpning " clash at the second one.
    for (int tag = 1; tag <= m_summaryItems.size(); ++tag) {
        QLineEdit *edit = EditOfTag(tag);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 06"));
        const QString name = edit->text().trimmed();
        if (name.isEmpty()) {
            Refuse(QStringLiteral("Varje aktivitet måste ha ett namn."), edit);
            return true;
        }
        if (name.size() > maxNameLength) {
            Refuse(QStringLiteral("Namnet \"%1\" är för långt. Ett aktivitetsnamn får vara högst %2 tecken.")
                       .arg(name)
                       .arg(maxNameLength),
                   edit);
            return true;
        }
        if (seen.contains(name, Qt::CaseInsensitive)) {
            Refuse(QStringLiteral("Två aktiviteter med samma namn är ej tillåtet. %1").arg(name), edit);
            return true;
        }
        seen.append(name);
    }
    return false;
}

void TfrmSettings::btnOKClick()
{
    // The summary items are renamed first, so the list matches the name edits even when Summering
    // was never opened.
    RenameSummaryItems("Settings 04");
    if (Refused())
        return;
    // The backup page can be changed only in the full window.
    if (m_pages == pgAll) {
        QString backupRefusal;
        if (QWidget *field = m_tshBackup->RefusedField(backupRefusal)) {
            Refuse(backupRefusal, field);
            return;
        }
        m_tshBackup->Save();
        QString diaryRefusal;
        if (QWidget *field = DiaryRefusal(diaryRefusal)) {
            Refuse(diaryRefusal, field);
            return;
        }
        SaveDiaryPage();
    }

    TSettingsValues values = m_app.GetSettings();
    // Unchecked set and repetition counts are stored as 0, which FormShow reads back as unchecked.
    values.RecordNum = CountOf(m_numedtRecordTDTNum);
    values.RecordSets = m_chkbxWorkSet->isChecked() ? CountOf(m_numedtRecordWorkSet) : 0;
    values.RecordReps = m_chkbxWorkReps->isChecked() ? CountOf(m_numedtRecordWorkReps) : 0;
    values.RecordWNum = CountOf(m_numedtRecordWorkNum);
    values.SummaryTDT = Entry<TSettingsValues::TSummaryTDT>(m_cmbbxTDTSummary);
    values.SummaryTime = Entry<TSettingsValues::TSummaryTime>(m_cmbbxTSummary);
    // The game combo has the same entries as the time combo and is read as a TSummaryTime.
    values.SummaryGame = Entry<TSettingsValues::TSummaryTime>(m_cmbbxGameSummary);
    values.SummaryDist = Entry<TSettingsValues::TSummaryDist>(m_cmbbxDistSummary);
    values.LapCalc = Entry<TSettingsValues::TLapCalc>(m_cmbbxLapCalc);
    values.SearchSort = Entry<TSettingsValues::TSearchSort>(m_cmbbxSearchSort);
    values.SearchAtStart = m_chkbxSearchAtStart->isChecked();

    QStringList names;
    // Gathering the names by tag gives them in the application's name-list order for
    // ChangeActivityNames.
    for (int tag = 1; tag <= m_summaryItems.size(); ++tag) {
        QLineEdit *edit = EditOfTag(tag);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 06"));
        names.append(edit->text().trimmed());
    }
    m_app.ChangeActivityNames(&names);

    QStringList summaryCodes;
    // Each checked item contributes the code it was built for in FormShow. SetSummaryCodes reports
    // whether the set changed, and that result is passed on in the settings.
    for (int i = 0; i < m_summaryItems.size() && i < m_chklstbxSummaryActivity->count(); ++i) {
        if (m_chklstbxSummaryActivity->item(i)->checkState() == Qt::Checked)
            summaryCodes.append(m_summaryItems.at(i).first);
    }
    values.SummaryActivitiesChanged = m_app.GetActivityNameList().SetSummaryCodes(&summaryCodes);

    m_app.ApplySettings(values);
    accept();
}

void TfrmSettings::SaveDiaryPage()
{
    QString user;
    QString password;
    m_app.ReadDbLogin(user, password);
    // The login is written only when it changed: a store without one keeps
    // following the built-in login.
    if (m_edtDbUser->text().trimmed() != user || m_edtDbPassword->text() != password)
        m_app.WriteDbLogin(m_edtDbUser->text().trimmed(), m_edtDbPassword->text());
    // A folder equal to the expected location changes nothing and shows no message. A new folder
    // takes effect only at the next start, as the message says.
    const QString folder = TUsers::WithSeparator(m_edtDbFolder->text().trimmed());
    if (folder == m_app.GetExpectedLocation())
        return;
    m_app.SetStartLocation(folder);
    ShowMessageBox(QStringLiteral("Dagböckerna i %1 öppnas nästa gång Ternvall startar.").arg(folder),
                   TMessageKind::Information, TMessageButton::OK);
}

void TfrmSettings::btnCancelClick()
{
    // Any answer but Yes keeps the window open with its edits.
    if (ShowMessageBox(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), TMessageKind::Question,
                       TMessageButton::Yes | TMessageButton::No)
        != TMessageResult::Yes)
        return;
    QDialog::reject();
}

void TfrmSettings::btnHelpClick()
{
    m_app.ShowHelp(70);
}

// reject is overridden so that Escape and closing the window also pass through the confirmation.
void TfrmSettings::reject()
{
    Guard([this] { btnCancelClick(); });
}
