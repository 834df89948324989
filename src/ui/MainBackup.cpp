// The main window's backups: "Säkerhetskopiera &nu" and "&Återställ från
// säkerhetskopia..." in "&Arkiv", the automatic backup when a diary closes,
// and the offer of the newest backup when the diary's file is damaged.

#include "ui/Main.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleHelp.h"
#include "backup/BackupWindows.h"
#include "backup/DiaryFile.h"
#include "backup/DiaryIdentity.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "app/Users.h"
#include "ui/MainPrivate.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

using MainWindow::BusyId;

namespace
{
// The help on backups: a section of the settings page.
constexpr int settingsTopic = 70;
}

std::unique_ptr<TBackups> TfrmMain::DiaryBackups()
{
    auto backups = std::make_unique<TBackups>(m_app.GetDbPath(), m_app.GetUserNumber(), TBackupSettings::Load());
    QString user;
    QString password;
    m_app.ReadDbLogin(user, password);
    backups->SetLogin(user, password);
    // The open diary's identity is known; a closed diary's is read from its
    // file when needed.
    if (m_app.State() == TCorvaleApp::TState::Open && !m_app.DiaryId().isEmpty())
        backups->SetDiaryId(m_app.DiaryId());
    backups->SetProgress([this](int percent, const QString &text) {
        SetStatus(text);
        SetProgress(percent);
    });
    return backups;
}

void TfrmMain::AddBackupMenuItems()
{
    m_mnuiBackupNow = AddMenuItem(m_mnuArchive, "mnuiBackupNow", QStringLiteral("Säkerhetskopiera &nu"), QKeySequence());
    connect(m_mnuiBackupNow, &QAction::triggered, this, [this] { Guard([this] { mnuiBackupNowClick(); }); });
    m_mnuiRestoreBackup = AddMenuItem(m_mnuArchive, "mnuiRestoreBackup", QStringLiteral("&Återställ från säkerhetskopia..."),
                                      QKeySequence());
    connect(m_mnuiRestoreBackup, &QAction::triggered, this, [this] { Guard([this] { mnuiRestoreBackupClick(); }); });
}

QString TfrmMain::RunWithProgress(const QString &diaryPath, const QString &text, TBackupRun::TWork work)
{
    WaitForBackup();
    m_backupRun = std::make_unique<TBackupRun>(diaryPath, std::move(work));
    if (!m_frmBackupProgress)
        m_frmBackupProgress = new TfrmBackupProgress(this);
    m_frmBackupProgress->Follow(*m_backupRun, text);
    m_backupRun->Wait();
    return m_backupRun->Failure();
}

void TfrmMain::WaitForBackup()
{
    if (!m_backupRun || !m_backupRun->Running())
        return;
    // Its window is shown again: it may have been hidden with the other
    // windows at the program's end.
    if (m_frmBackupProgress) {
        m_frmBackupProgress->show();
        m_frmBackupProgress->raise();
    }
    m_backupRun->Wait();
}

void TfrmMain::WaitForBackupAtEnd()
{
    if (!m_backupRun || !m_backupRun->Running())
        return;
    // A program ended from a terminal or by a logout may have no window the
    // user sees; the terminal is told why it has not ended yet.
    const QString text = m_frmBackupProgress ? m_frmBackupProgress->Text() : QString();
    QTextStream(stderr) << QStringLiteral("Ternvall avslutas när detta är klart: %1 (%2)\n")
                               .arg(text, QDir::toNativeSeparators(m_backupRun->DiaryPath()))
                        << Qt::flush;
    WaitForBackup();
}

namespace
{
// The backup as it runs in its thread; `made` receives what was made.
TBackupRun::TWork backupWork(TBackups &backups, TBackupItem &made)
{
    return [&backups, &made](const TBackupRun::TProgress &progress) {
        backups.SetProgress(progress);
        made = backups.MakeBackup();
        // Only a file that is there is reported as the backup.
        if (!QFileInfo(made.path).isFile())
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 finns inte längre i mappen.").arg(made.path));
    };
}

QString backupFailureText(const QString &why)
{
    return QStringLiteral("Säkerhetskopieringen misslyckades. Dagboken är oförändrad. ") + why;
}
}

bool TfrmMain::RunBackup(TBackups &backups, bool quietSuccess)
{
    TBusyPeriod busy(m_cursor, BusyId);
    const QString before = StatusText();
    SetStatus(QStringLiteral("Säkerhetskopierar..."));
    TBackupItem item;
    const QString failure = RunWithProgress(backups.DiaryPath(), QStringLiteral("Säkerhetskopierar dagboken…"),
                                            backupWork(backups, item));
    if (!failure.isEmpty()) {
        SetStatus(before);
        ShowError(backupFailureText(failure));
        return false;
    }
    SetStatus(QStringLiteral("Säkerhetskopian är gjord och kontrollerad (%1)").arg(EntriesText(item.entries)));
    if (!quietSuccess)
        ShowMessageBox(QStringLiteral("Säkerhetskopian är gjord och kontrollerad: %1").arg(item.path), TMessageKind::Information,
                       TMessageButton::OK);
    return true;
}

std::unique_ptr<TBackups> TfrmMain::DueBackup()
{
    // Only a diary that is open was in use; a diary on a server is the
    // server's to back up.
    if (m_app.State() != TCorvaleApp::TState::Open || TUsers::IsRemote(m_app.GetLocation()))
        return nullptr;
    std::unique_ptr<TBackups> backups = DiaryBackups();
    // What a killed restore left beside the diary is as large as the diary.
    backups->RemoveRestoreLeftover();
    if (!backups->IsDue())
        return nullptr;
    // A disk that is not there is told at the first closing of the run,
    // not at every one.
    const QString missing = backups->MissingFolder();
    if (!missing.isEmpty()) {
        if (!m_missingBackupFolderTold)
            ShowError(backupFailureText(missing));
        m_missingBackupFolderTold = true;
        return nullptr;
    }
    return backups;
}

void TfrmMain::BackupOnClose()
{
    // Whatever runs behind ends first: never two backups at once.
    WaitForBackup();
    // A failed backup has said so; the closing goes on in any case.
    if (std::unique_ptr<TBackups> backups = DueBackup())
        RunBackup(*backups, true);
}

void TfrmMain::BackupBehind(std::unique_ptr<TBackups> backups)
{
    if (!backups)
        return;
    WaitForBackup();
    // The run owns what it works with: it outlives this call.
    auto owned = std::shared_ptr<TBackups>(std::move(backups));
    auto made = std::make_shared<TBackupItem>();
    TBackupRun::TWork work = [owned, made, inner = backupWork(*owned, *made)](const TBackupRun::TProgress &progress) {
        inner(progress);
    };
    m_backupRun = std::make_unique<TBackupRun>(owned->DiaryPath(), std::move(work));
    connect(m_backupRun.get(), &TBackupRun::Finished, this, [this, run = m_backupRun.get()] {
        const QString failure = run->Failure();
        if (failure.isEmpty())
            return;
        // Told once the run's end has been handled: the message's own loop
        // may start the next run.
        QTimer::singleShot(0, this, [this, failure] { Guard([this, &failure] { ShowError(backupFailureText(failure)); }); });
    });
    if (!m_frmBackupProgress)
        m_frmBackupProgress = new TfrmBackupProgress(this);
    m_frmBackupProgress->Follow(*m_backupRun, QStringLiteral("Säkerhetskopierar dagboken…"));
}

void TfrmMain::mnuiBackupNowClick()
{
    if (m_app.State() != TCorvaleApp::TState::Open) {
        ShowError(QStringLiteral("Det finns ingen öppen dagbok att säkerhetskopiera."));
        return;
    }
    if (TUsers::IsRemote(m_app.GetLocation())) {
        ShowError(QStringLiteral("Dagboken ligger på en databasserver och säkerhetskopieras där."));
        return;
    }
    std::unique_ptr<TBackups> backups = DiaryBackups();
    RunBackup(*backups, false);
}

bool TfrmMain::RestoreDiary(TBackups &backups, const TBackupItem &item)
{
    TBusyPeriod busy(m_cursor, BusyId);
    SetStatus(QStringLiteral("Återställer dagboken..."));
    SetProgress(0);
    QString aside;
    const QString failure = RunWithProgress(backups.DiaryPath(), QStringLiteral("Återställer dagboken…"),
                                            [&backups, &item, &aside](const TBackupRun::TProgress &progress) {
                                                backups.SetProgress(progress);
                                                aside = backups.Restore(item);
                                            });
    SetProgress(0);
    if (failure.isEmpty()) {
        ShowMessageBox(QStringLiteral("Dagboken är återställd från säkerhetskopian från %1 (%2).%3")
                           .arg(item.DateText())
                           .arg(EntriesText(item.entries))
                           .arg(aside.isEmpty() ? QString() : QStringLiteral(" Den tidigare dagboken finns kvar som %1.").arg(aside)),
                       TMessageKind::Information, TMessageButton::OK);
        return true;
    }
    ShowError(QStringLiteral("Återställningen misslyckades. Dagboken är oförändrad. ") + failure);
    return false;
}

void TfrmMain::mnuiRestoreBackupClick()
{
    if (TUsers::IsRemote(m_app.GetLocation())) {
        ShowError(QStringLiteral("Dagboken ligger på en databasserver och återställs där."));
        return;
    }
    // A backup running behind is part of what is listed, and its diary is
    // never replaced while it is read.
    WaitForBackup();
    std::unique_ptr<TBackups> backups = DiaryBackups();
    TfrmRestoreBackup dialog(backups->List(), backups->Folder(), [this] { ShowBackupHelp(); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TBackupItem item = dialog.Chosen();
    // What the diary holds that the backup lacks is said before the user
    // confirms; a diary that cannot be read is replaced without that count.
    std::optional<TDiaryLoss> loss;
    if (QFileInfo(m_app.GetDbPath()).isFile()) {
        try {
            loss = backups->Loss(item);
        } catch (const EException &) {
            loss.reset();
        }
    }
    if (ShowMessageBox(RestoreQuestion(item, loss), TMessageKind::Question,
                       TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
        != TMessageResult::Yes)
        return;
    // The diary is closed for the restore and opened again afterwards,
    // restored or not, as after a change of user.
    const bool wasOpen = m_app.State() == TCorvaleApp::TState::Open;
    // Windows with unsaved work are asked first, as at a change of user.
    if (wasOpen && !ReleaseDiary())
        return;
    if (wasOpen) {
        m_app.CloseDatabase();
        DropLeftAttachments();
    }
    const bool restored = RestoreDiary(*backups, item);
    setWindowTitle(QStringLiteral("Ternvall"));
    SetStatus(QString());
    OpenUserDatabase();
    if (m_terminating)
        return;
    if (restored && !ServesRestoredDiary(item)) {
        // The engine in this process still holds the replaced file open
        // under the diary's name; what it shows would be the old diary and
        // what is saved would go there. The restored diary is in place on
        // the disk and opens at the next start.
        m_app.CloseDatabase();
        ShowMessageBox(QStringLiteral("Dagboken är återställd, men Ternvall måste startas om för att öppna den. "
                                      "Applikationen kommer nu att avslutas."),
                       TMessageKind::Information, TMessageButton::OK);
        RequestTermination(0);
        return;
    }
    if (wasOpen)
        m_app.DatabaseChanged();
}

void TfrmMain::DropLeftAttachments()
{
    // The database driver lets a connection go without telling whether the
    // engine let it go too; an attachment with a read still open stays
    // behind, and the engine keeps serving the file it had under the
    // diary's name, also once a restored diary is in its place. The diary is
    // closed here, so whatever is still attached is left over and ended:
    // its open reads are rolled back, which loses nothing written.
    QString user;
    QString password;
    m_app.ReadDbLogin(user, password);
    try {
        TDbConnection probe(QStringLiteral("DropLeftAttachments"));
        probe.SetDatabaseName(m_app.GetDbPath());
        probe.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + password};
        probe.Open();
        QSqlDatabase db = probe.Database();
        if (db.transaction()) {
            QSqlQuery query(db);
            const bool done = query.exec(QStringLiteral("delete from mon$attachments "
                                                        "where mon$attachment_id <> current_connection and mon$system_flag = 0"));
            query.finish();
            if (done)
                db.commit();
            else
                db.rollback();
        }
        probe.Close();
    } catch (const EException &) {
        // Nothing could be ended; the check after the restore tells.
    }
}

bool TfrmMain::ServesRestoredDiary(const TBackupItem &item)
{
    QString user;
    QString password;
    m_app.ReadDbLogin(user, password);
    try {
        // The restored diary keeps this diary's identity, whichever diary
        // the backup was of.
        return BackupEngine::Digest(m_app.GetDbPath(), user, password).Content() == item.digest.Content();
    } catch (const EException &) {
        return false;
    }
}

bool TfrmMain::OfferRestoreOfDamaged(const EDbClientError &error)
{
    if (TUsers::IsRemote(m_app.GetLocation()) || !QFileInfo(m_app.GetDbPath()).isFile())
        return false;
    // A diary written by a newer database engine is whole; it only needs
    // that engine. Nothing may replace it.
    if (error.Message().contains(QStringLiteral("unsupported on-disk structure"), Qt::CaseInsensitive)) {
        ShowError(DiaryFile::NewerEngineText(m_app.GetDbPath())
                  + QStringLiteral(" Applikationen kommer nu att avslutas. Info: ") + error.Message());
        RequestTermination();
        return true;
    }
    // A file cut short may still attach; the engine then fails on the
    // first page it cannot read.
    const bool damaged = error.OpenFailure() == TDbOpenFailure::Damaged
                         || error.Message().contains(QStringLiteral("I/O error during \"read\""))
                         || error.Message().contains(QStringLiteral("database file appears corrupt"))
                         || error.Message().contains(QStringLiteral("is not a valid database"));
    if (!damaged)
        return false;
    std::unique_ptr<TBackups> backups = DiaryBackups();
    // The damaged file is not read for its identity: the one remembered
    // from its last opening says which backups are its own.
    backups->SetDiaryId(DiaryIdentity::Remembered(m_app.GetDbPath()));
    // The newest backup that is whole and restores on trial is offered; why
    // a newer one is not is said. The trial restores take as long as a
    // restore and run beside the windows as one does.
    TNewestChoice choice;
    {
        TBusyPeriod busy(m_cursor, BusyId);
        SetStatus(QStringLiteral("Kontrollerar säkerhetskopian..."));
        const QString failure = RunWithProgress(backups->DiaryPath(), QStringLiteral("Kontrollerar säkerhetskopian…"),
                                                [&backups, &choice](const TBackupRun::TProgress &progress) {
                                                    backups->SetProgress(progress);
                                                    choice = backups->ChooseNewest(true);
                                                });
        SetStatus(QString());
        SetProgress(0);
        if (!failure.isEmpty())
            throw EBackupError(failure);
    }
    if (!choice.item)
        return false;
    const TBackupItem newest = *choice.item;
    if (ShowMessageBox(DamagedDiaryQuestion(m_app.GetDbPath(), error.Message(), newest, choice.passedOver), TMessageKind::Question,
                       TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
        != TMessageResult::Yes)
        return false;
    if (!RestoreDiary(*backups, newest))
        return false;
    // The restored diary opens as at start.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_OPENDATABASE)));
    return true;
}

bool TfrmMain::CheckDiaryFile()
{
    const DiaryFile::TCheck check = DiaryFile::Check(m_app.GetDbPath());
    switch (check.state) {
    case DiaryFile::TState::Whole:
        return true;
    case DiaryFile::TState::NewerEngine:
        ShowError(DiaryFile::NewerEngineText(m_app.GetDbPath()) + QStringLiteral(" Applikationen kommer nu att avslutas. Info: ")
                  + check.reason);
        RequestTermination();
        return false;
    case DiaryFile::TState::NoDiary:
        throw ENoDiary(QStringLiteral("Databasfilen %1 är ingen dagbok för Ternvall: dagbokens tabeller saknas. "
                                      "Applikationen kommer nu att avslutas.")
                           .arg(m_app.GetDbPath()));
    case DiaryFile::TState::Damaged:
        break;
    }
    // Told as the engine's refusal of a damaged file is, with what was found.
    EDbClientError error(QSqlError(QStringLiteral("Error opening database"), check.reason, QSqlError::ConnectionError), QString());
    error.SetOpenFailure(TDbOpenFailure::Damaged);
    throw error;
}

void TfrmMain::ShowBackupHelp()
{
    THelp &help = m_app.GetHelp();
    if (help.Viewer())
        help.Viewer()->ShowPage(help.PagePath(settingsTopic), QStringLiteral("Backup"));
    else
        m_app.ShowHelp(settingsTopic);
}
