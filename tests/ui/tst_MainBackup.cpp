// The backups from the main window: closing backs the diary up once a day,
// "Säkerhetskopiera nu" and "Återställ från säkerhetskopia..." in "&Arkiv",
// and a damaged diary file at start offered the newest verified backup.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "app/EndSignals.h"
#include "backup/Backups.h"
#include "backup/DiaryIdentity.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
QAtomicInt serial;

TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    result.connectionName = QStringLiteral("tst_MainBackup-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

QString diaryPath(const TTestFolders &folders)
{
    return folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
}

// A diary of 60 entries in slot 1, the user's.
void install(const TTestFolders &folders, int entries = 60)
{
    DiaryDatabase::Create(diaryPath(folders), QStringLiteral(TERNVALL_SCHEMA_FILE));
    TSampleDiaryOptions sample;
    sample.Entries = entries;
    sample.Years = 1;
    sample.End = QDate(2026, 6, 30);
    SampleDiary::FillFile(diaryPath(folders), QStringLiteral("SYSDBA"), QStringLiteral("hollyfern"), sample);
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    machine->setValue(QStringLiteral("DbSelectNames/1"), QStringLiteral("Användare 1"));
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
}

// Whether the backup's progress window is on the screen.
bool progressWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->objectName() == QLatin1String("frmBackupProgress") && window->isVisible();
    });
}

// The main window on the user's diary; message boxes are recorded and
// answered with `answer` ("btnYes", "btnNo" or "btnOK"; OK where there is
// only OK), the restore window is handed to `restore`.
class TMainWindow
{
public:
    explicit TMainWindow(const QString &answerWith = QStringLiteral("btnYes"))
        : answer(answerWith), m_watcher([this](QWidget *window) { Answer(window); }), m_app(options()), m_window(m_app)
    {
        m_window.show();
        // The start is given 800 ms, and longer while a backup is tried or
        // restored beside the window or a question is up: an ended loop
        // would end the question before it is answered.
        QTimer start;
        start.setInterval(800);
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&start, &QTimer::timeout, [&start, &waited] {
            if ((progressWindowShown() || QApplication::activeModalWidget()) && waited.elapsed() < 30000)
                start.setInterval(50);
            else
                QCoreApplication::exit(1);
        });
        start.start();
        QCoreApplication::exec();
        m_window.activateWindow();
        QTest::qWaitForWindowActive(&m_window);
    }

    bool Open() const { return m_app.State() == TCorvaleApp::TState::Open; }
    TfrmMain &Window() { return m_window; }
    TCorvaleApp &App() { return m_app; }
    QAction *Item(const char *name) { return m_window.findChild<QAction *>(QLatin1String(name)); }

    // "Byt användare" with the slot chosen in "Välj användare".
    void ChooseUser(int slot)
    {
        other = [slot](QWidget *window) {
            if (window->objectName() != QLatin1String("frmDbSelect"))
                return;
            window->findChild<QRadioButton *>(QStringLiteral("rgbDb%1").arg(slot))->click();
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        };
        Item("mnuiDb")->trigger();
    }

    QString answer;
    QStringList messages;
    std::function<void(QWidget *)> restore;
    std::function<void(QWidget *)> other; // any other modal window

private:
    void Answer(QWidget *window)
    {
        if (window->objectName() == QLatin1String("frmMessage")) {
            messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            auto *button = window->findChild<QPushButton *>(answer);
            if (!button)
                button = window->findChild<QPushButton *>(QStringLiteral("btnOK"));
            if (button)
                button->click();
        } else if (window->objectName() == QLatin1String("frmRestoreBackup") && restore) {
            restore(window);
        } else if (other) {
            other(window);
        }
    }

    TModalWatcher m_watcher;
    TCorvaleApp m_app;
    TfrmMain m_window;
};

// What is on the screen, looked at every 10 ms while the event loop runs:
// whether the backup's progress window is up, with its text, and the main
// window's title then. A watch made before the main window (to see its
// start) sees no title and no messages.
class TScreenWatch
{
public:
    explicit TScreenWatch(TMainWindow *w = nullptr) : m_window(w)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    struct TSight
    {
        bool progress = false;
        QString progressText;
        QString title;
        bool mainShown = false;
        int messages = 0;
    };
    QList<TSight> sights;

    // True when some look found the progress window while the main window
    // showed `title` and before the `messages`-th message box.
    bool ProgressSeen(const QString &title = QString(), int messages = 1) const
    {
        return std::any_of(sights.cbegin(), sights.cend(), [&](const TSight &s) {
            return s.progress && (title.isNull() || s.title == title) && s.messages < messages;
        });
    }
    QStringList ProgressTexts() const
    {
        QStringList texts;
        for (const TSight &s : sights) {
            if (s.progress && !texts.contains(s.progressText))
                texts.append(s.progressText);
        }
        return texts;
    }

private:
    void Look()
    {
        TSight sight;
        if (m_window) {
            sight.title = m_window->Window().windowTitle();
            sight.mainShown = m_window->Window().isVisible();
            sight.messages = int(m_window->messages.size());
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("frmBackupProgress") && top->isVisible()) {
                sight.progress = true;
                if (auto *label = top->findChild<QLabel *>(QStringLiteral("lblBackupProgress")))
                    sight.progressText = label->text();
            }
        }
        sights.append(sight);
    }

    TMainWindow *m_window;
    QTimer m_timer;
};

// What the process writes to its standard error while the object exists.
class TStandardErrorCapture
{
public:
    TStandardErrorCapture()
    {
        QVERIFY(m_file.open());
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~TStandardErrorCapture()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QString Text()
    {
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};
}

class tst_MainBackup : public QObject
{
    Q_OBJECT

private slots:
    // Closing asks first, then backs the diary up: a verified backup of all
    // its entries is in the diary's backup folder. A second closing the same
    // day finds it young enough.
    void closingBacksUpOnceADay()
    {
        TTestFolders folders;
        install(folders);
        TBackups backups(diaryPath(folders), 1);
        {
            TMainWindow w;
            QVERIFY(w.Open());
            QVERIFY(backups.List().isEmpty());
            QVERIFY(w.Window().close());
            QCOMPARE(w.messages, QStringList{QStringLiteral("Avsluta Ternvall?")});
            QVERIFY2(w.Window().StatusText().startsWith(QStringLiteral("Säkerhetskopian är gjord")), qPrintable(w.Window().StatusText()));
        }
        const QList<TBackupItem> made = backups.List();
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first().verified);
        QCOMPARE(made.first().entries, 60);
        QCOMPARE(QFileInfo(made.first().path).absolutePath(), folders.DataFolder() + QStringLiteral("/Backups/Corvale1"));
        {
            TMainWindow w;
            QVERIFY(w.Open());
            QVERIFY(w.Window().close());
        }
        QCOMPARE(backups.List().size(), 1);
    }

    // The two items stand in "&Arkiv"; "Säkerhetskopiera nu" backs up at
    // once and says where the backup is.
    void backupNowFromTheMenu()
    {
        TTestFolders folders;
        install(folders);
        TMainWindow w;
        QVERIFY(w.Open());
        QAction *now = w.Item("mnuiBackupNow");
        QAction *restore = w.Item("mnuiRestoreBackup");
        QVERIFY(now && restore);
        QCOMPARE(now->text(), QStringLiteral("Säkerhetskopiera &nu"));
        QCOMPARE(restore->text(), QStringLiteral("&Återställ från säkerhetskopia..."));
        const QList<QAction *> archive = w.Window().findChild<QMenu *>(QStringLiteral("mnuArchive"))->actions();
        QVERIFY(archive.contains(now) && archive.contains(restore));
        // The two items take letters no other item of the menu has.
        for (QAction *item : {now, restore}) {
            const QChar letter = item->text().at(item->text().indexOf(u'&') + 1).toLower();
            for (QAction *other : archive) {
                const qsizetype at = other->text().indexOf(u'&');
                if (other != item && at >= 0)
                    QVERIFY2(other->text().at(at + 1).toLower() != letter, qPrintable(other->text()));
            }
        }
        now->trigger();
        TBackups backups(diaryPath(folders), 1);
        QCOMPARE(backups.List().size(), 1);
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages.first().startsWith(QStringLiteral("Säkerhetskopian är gjord och kontrollerad: ")), qPrintable(w.messages.first()));
        // The diary stays open and unchanged.
        QVERIFY(w.Open());
        QCOMPARE(w.App().GetRegisteredCount(), 60);
    }

    // The restore window lists the backups; the chosen one replaces the
    // diary after a question, the old diary is kept, and the restored diary
    // is open.
    void restoreFromTheMenu()
    {
        TTestFolders folders;
        install(folders);
        TBackups backups(diaryPath(folders), 1);
        backups.MakeBackup();
        TMainWindow w;
        QVERIFY(w.Open());
        // Places changed after the backup are as they were after the restore.
        {
            QSqlQuery query(w.App().GetDatabase().Database());
            QVERIFY(query.exec(QStringLiteral("update TrainingSession set SessionPlace = 'Ändrad' where SessionNr <= 10")));
        }
        const QString changed = QStringLiteral("select count(*) from TrainingSession where SessionPlace = 'Ändrad'");
        QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(changed), 10);
        // Two entries made after the backup are what the restore loses.
        {
            QSqlQuery query(w.App().GetDatabase().Database());
            for (const char *row : {"(9001, '2026-07-05', 'LO', 'Ny')", "(9002, '2026-07-03', 'LO', 'Ny')"})
                QVERIFY(query.exec(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace) "
                                                  "values %1").arg(QLatin1String(row))));
        }
        QStringList rows;
        w.restore = [&rows](QWidget *window) {
            auto *grid = window->findChild<QTableWidget *>(QStringLiteral("strgrdBackups"));
            for (int r = 0; r < grid->rowCount(); ++r)
                rows.append(grid->item(r, 1)->text() + QLatin1Char(' ') + grid->item(r, 2)->text());
            window->findChild<QPushButton *>(QStringLiteral("btnRestore"))->click();
        };
        w.Item("mnuiRestoreBackup")->trigger();
        QCOMPARE(rows, QStringList{QStringLiteral("60 Ja")});
        QVERIFY(w.messages.size() >= 2);
        QVERIFY2(w.messages.at(0).startsWith(QStringLiteral("Dagboken ersätts av säkerhetskopian")), qPrintable(w.messages.at(0)));
        QVERIFY2(w.messages.at(0).contains(QStringLiteral("Dagboken har nu 62 aktiviteter; 2 av dem finns inte i säkerhetskopian och "
                                                          "försvinner ur dagboken, den senaste från 2026-07-05.")),
                 qPrintable(w.messages.at(0)));
        QVERIFY2(w.messages.at(1).startsWith(QStringLiteral("Dagboken är återställd")), qPrintable(w.messages.at(1)));
        QCOMPARE(QDir(folders.DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}).size(), 1);
        // The restored diary is the one open, without a new start: nothing
        // the program left attached to the replaced file keeps it served.
        QCOMPARE(w.messages.size(), 2);
        QVERIFY(!w.Window().TerminationRequested());
        QVERIFY(w.Open());
        QCOMPARE(w.App().GetRegisteredCount(), 60);
        QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(changed), 0);
    }

    // A backup of another diary in the same folder (another installation of
    // slot 1) is listed as that diary's; it replaces this diary only after a
    // question that names it, and the diary keeps its own identity.
    void otherDiarysBackupOnlyByExplicitChoice_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("entries");
        QTest::newRow("declined") << QStringLiteral("btnNo") << 60;
        QTest::newRow("chosen") << QStringLiteral("btnYes") << 30;
    }

    void otherDiarysBackupOnlyByExplicitChoice()
    {
        QFETCH(QString, answer);
        QFETCH(int, entries);
        TTestFolders folders;
        install(folders);
        const QString other = folders.Root() + QStringLiteral("/other/Corvale1.gdb");
        QVERIFY(QDir().mkpath(folders.Root() + QStringLiteral("/other")));
        QVERIFY(QFile::copy(diaryPath(folders), other));
        DiaryIdentity::SetFile(other, QStringLiteral("SYSDBA"), QStringLiteral("hollyfern"), QStringLiteral("ANOTHER-DIARY"));
        {
            TDbConnection connection(QStringLiteral("tst_MainBackup-other"));
            connection.SetDatabaseName(other);
            connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
            connection.Open();
            QSqlQuery query(connection.Database());
            QVERIFY(query.exec(QStringLiteral("delete from TrainingSession where SessionNr > 30")));
        }
        QDateTime now(QDate(2026, 7, 1), QTime(20, 0));
        TBackups mine(diaryPath(folders), 1);
        mine.SetClock([&now] { return now; });
        mine.MakeBackup();
        now = now.addDays(1);
        TBackups theirs(other, 1);
        theirs.SetClock([&now] { return now; });
        theirs.MakeBackup();
        QCOMPARE(mine.Folder(), theirs.Folder());

        TMainWindow w(answer);
        QVERIFY(w.Open());
        const QString id = w.App().DiaryId();
        QVERIFY(!id.isEmpty());
        QStringList rows;
        w.restore = [&rows](QWidget *window) {
            auto *grid = window->findChild<QTableWidget *>(QStringLiteral("strgrdBackups"));
            for (int r = 0; r < grid->rowCount(); ++r)
                rows.append(grid->item(r, 1)->text() + QLatin1Char(' ') + grid->item(r, 3)->text());
            grid->selectRow(1);
            window->findChild<QPushButton *>(QStringLiteral("btnRestore"))->click();
            if (window->isVisible())
                window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        };
        w.Item("mnuiRestoreBackup")->trigger();
        QCOMPARE(rows, (QStringList{QStringLiteral("60 Denna dagbok"), QStringLiteral("30 En annan dagbok (%1)").arg(other)}));
        QVERIFY(!w.messages.isEmpty());
        QVERIFY2(w.messages.first().startsWith(QStringLiteral("Säkerhetskopian från 2026-07-02 20:00 är inte gjord av den här dagboken. "
                                                              "Den är av: En annan dagbok (%1).")
                                                   .arg(other)),
                 qPrintable(w.messages.first()));
        QTRY_VERIFY2(w.Open(), qPrintable(w.messages.join(QStringLiteral("\n"))));
        QCOMPARE(w.App().GetRegisteredCount(), entries);
        QCOMPARE(w.App().DiaryId(), id);
    }

    // "Säkerhetskopiera nu" runs the backup beside the window: the window's
    // events go on (a timer fires) and the progress window is up until the
    // backup, complete and verified, is reported.
    void backupNowKeepsTheWindowAnswering()
    {
        TTestFolders folders;
        install(folders);
        TMainWindow w;
        QVERIFY(w.Open());
        TScreenWatch watch(&w);
        w.Item("mnuiBackupNow")->trigger();
        QVERIFY2(watch.ProgressSeen(), qPrintable(QString::number(watch.sights.size())));
        QCOMPARE(watch.ProgressTexts(), QStringList{QStringLiteral("Säkerhetskopierar dagboken…")});
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages.first().startsWith(QStringLiteral("Säkerhetskopian är gjord och kontrollerad: ")), qPrintable(w.messages.first()));
        const QList<TBackupItem> made = TBackups(diaryPath(folders), 1).List();
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first().verified && !made.first().damaged);
        QCOMPARE(made.first().entries, 60);
        QCOMPARE(BackupEngine::FileHash(made.first().path), made.first().fileHash);
        // Nothing of the progress stays on the screen.
        QTRY_VERIFY(!watch.sights.constLast().progress);
    }

    // "Byt användare" shows the chosen diary while the closed one is backed
    // up behind it; closing the program then waits for that backup, shows
    // its progress after the main window has gone, and ends with both
    // diaries backed up and verified.
    void changeOfUserBacksUpBehindAndClosingWaits()
    {
        TTestFolders folders;
        install(folders);
        const QString second = folders.DataFolder() + QStringLiteral("/Corvale2.gdb");
        QVERIFY(QFile::copy(diaryPath(folders), second));
        DiaryIdentity::SetFile(second, QStringLiteral("SYSDBA"), QStringLiteral("hollyfern"), QStringLiteral("DIARY-2"));
        {
            auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
            machine->setValue(QStringLiteral("DbSelectNames/2"), QStringLiteral("Användare 2"));
        }
        TMainWindow w;
        QVERIFY(w.Open());
        TScreenWatch watch(&w);
        w.ChooseUser(2);
        QCOMPARE(w.App().GetUserNumber(), 2);
        QVERIFY(w.Open());
        const QString title = w.Window().windowTitle();
        QCOMPARE(title, QStringLiteral("Ternvall - Användare 2"));
        QVERIFY(TBackups(diaryPath(folders), 1).List().isEmpty());
        QVERIFY2(QTest::qWaitFor([&] { return watch.ProgressSeen(title); }, 5000), "no backup behind the new diary");
        QVERIFY(w.Window().close());
        QCOMPARE(w.messages, QStringList{QStringLiteral("Avsluta Ternvall?")});
        QVERIFY(!w.Window().isVisible());
        for (const int slot : {1, 2}) {
            const QList<TBackupItem> made = TBackups(slot == 1 ? diaryPath(folders) : second, slot).List();
            QCOMPARE(made.size(), 1);
            QVERIFY2(made.first().verified && !made.first().damaged, qPrintable(made.first().path));
            QCOMPARE(made.first().entries, 60);
        }
    }

    // A signal that ends the program while the closed diary is backed up
    // behind the new one: the program finishes the backup with its
    // progress window up, says on the standard error what it waits for, and
    // the backup is complete and verified.
    void endSignalWaitsForTheBackupInView()
    {
        TTestFolders folders;
        // Large enough for its backup to run when the signal comes.
        install(folders, 3000);
        const QString second = folders.DataFolder() + QStringLiteral("/Corvale2.gdb");
        DiaryDatabase::Create(second, QStringLiteral(TERNVALL_SCHEMA_FILE));
        TEndSignals endSignals;
        TMainWindow w;
        QVERIFY(w.Open());
        QObject::connect(&endSignals, &TEndSignals::EndRequested, &w.Window(), [&w] { w.Window().EndProgram(); });
        w.ChooseUser(2);
        QCOMPARE(w.App().GetUserNumber(), 2);
        QVERIFY(TEndSignals::Caught());
        TScreenWatch watch(&w);
        QString said;
        {
            TStandardErrorCapture capture;
            QVERIFY(progressWindowShown());
            watch.sights.clear();
            QCOMPARE(::raise(SIGTERM), 0);
            QVERIFY(QTest::qWaitFor([&] { return w.Window().TerminationRequested(); }, 5000));
            // The signal's handler has returned; the backup has ended.
            QVERIFY(!w.Window().isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(TBackups(diaryPath(folders), 1).List().size() == 1, 30000);
            said = capture.Text();
        }
        QVERIFY2(std::any_of(watch.sights.cbegin(), watch.sights.cend(),
                             [](const TScreenWatch::TSight &s) { return s.progress && !s.mainShown; }),
                 "no progress while the ending program waited");
        QVERIFY2(said.contains(QStringLiteral("Ternvall avslutas när detta är klart: Säkerhetskopierar dagboken… (%1)\n")
                                   .arg(diaryPath(folders))),
                 qPrintable(said));
        const QList<TBackupItem> made = TBackups(diaryPath(folders), 1).List();
        QVERIFY(made.first().verified && !made.first().damaged);
        QCOMPARE(made.first().entries, 3000);
    }

    // A backup folder on a disk that is not there is told at the first
    // closing of the run; the changes of user and the end after it make no
    // backup and say nothing more.
    void missingBackupDiskToldOnce()
    {
        TTestFolders folders;
        install(folders);
        QVERIFY(QFile::copy(diaryPath(folders), folders.DataFolder() + QStringLiteral("/Corvale2.gdb")));
        TBackupSettings settings;
        settings.folder = folders.Root() + QStringLiteral("/media/usb/Ternvall");
        settings.Save();
        TMainWindow w;
        QVERIFY(w.Open());
        w.ChooseUser(2);
        QTRY_COMPARE(w.App().GetUserNumber(), 2);
        w.ChooseUser(1);
        QTRY_COMPARE(w.App().GetUserNumber(), 1);
        QVERIFY(w.Window().close());
        const QStringList told = w.messages.filter(QStringLiteral("Är disken ansluten?"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("Säkerhetskopieringen misslyckades. Dagboken är oförändrad. "
                                                        "Mappen för säkerhetskopior %1/media/usb/Ternvall finns inte")
                                             .arg(folders.Root())),
                 qPrintable(told.first()));
        QVERIFY(!QFileInfo::exists(folders.Root() + QStringLiteral("/media")));
    }

    // "Byt användare" lets the closed diary go whole: after each change
    // another process attaches every diary but the open one, as a second
    // program or the backup tool would.
    void changeOfUserReleasesTheClosedDiary()
    {
        TTestFolders folders;
        install(folders);
        for (int slot = 2; slot <= 3; ++slot) {
            QVERIFY(QFile::copy(diaryPath(folders), folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(slot)));
            // Each copy is a diary of its own.
            DiaryIdentity::SetFile(folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(slot), QStringLiteral("SYSDBA"),
                                   QStringLiteral("hollyfern"), QStringLiteral("DIARY-%1").arg(slot));
        }
        TMainWindow w;
        QVERIFY(w.Open());
        for (const int slot : {2, 1, 3}) {
            w.ChooseUser(slot);
            QTRY_COMPARE(w.App().GetUserNumber(), slot);
            QVERIFY(w.Open());
            for (int closed = 1; closed <= 3; ++closed) {
                if (closed == slot)
                    continue;
                const QString path = folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(closed);
                // Its backup may still be running; it lets the diary go when
                // it ends.
                QString failure;
                const bool attached = QTest::qWaitFor(
                    [&] {
                        try {
                            THeldDiary held(path);
                            return true;
                        } catch (const EException &e) {
                            failure = e.Message();
                            return false;
                        }
                    },
                    20000);
                QVERIFY2(attached, qPrintable(QStringLiteral("after the change to %1: %2").arg(slot).arg(failure)));
            }
        }
    }

    // A diary made before diaries had an identity gets one when it is
    // opened; it is remembered for when the diary's file is damaged.
    void olderDiaryGetsItsIdentityAtOpening()
    {
        TTestFolders folders;
        install(folders);
        {
            TDbConnection connection(QStringLiteral("tst_MainBackup-drop"));
            connection.SetDatabaseName(diaryPath(folders));
            connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
            connection.Open();
            QSqlQuery query(connection.Database());
            QVERIFY(query.exec(QStringLiteral("drop table DiaryIdentity")));
        }
        QCOMPARE(DiaryIdentity::ReadFile(diaryPath(folders), QStringLiteral("SYSDBA"), QStringLiteral("hollyfern")), QString());
        QString id;
        {
            TMainWindow w;
            QVERIFY(w.Open());
            id = w.App().DiaryId();
            QVERIFY(!id.isEmpty());
        }
        QCOMPARE(DiaryIdentity::ReadFile(diaryPath(folders), QStringLiteral("SYSDBA"), QStringLiteral("hollyfern")), id);
        QCOMPARE(DiaryIdentity::Remembered(diaryPath(folders)), id);
    }

    // A diary written by a newer engine (a newer on-disk structure in its
    // header) is said to need that engine; no backup is offered and the
    // file stays as it was.
    void newerEngineDiaryIsNotReplaced()
    {
        TTestFolders folders;
        install(folders);
        TBackups(diaryPath(folders), 1).MakeBackup();
        {
            QFile file(diaryPath(folders));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(18));
            const QByteArray ods = file.read(2);
            QCOMPARE(quint8(ods.at(0)), quint8(12));
            QVERIFY(file.seek(18));
            QVERIFY(file.write(QByteArray(1, char(13))) == 1);
        }
        QFile file(diaryPath(folders));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        TMainWindow w;
        QTest::qWait(300);
        QVERIFY(!w.Open());
        QCOMPARE(w.messages.size(), 1);
        QVERIFY2(w.messages.first().startsWith(QStringLiteral("Dagboken %1 är skriven av en nyare version av databasmotorn")
                                                   .arg(diaryPath(folders))),
                 qPrintable(w.messages.first()));
        QVERIFY(w.Window().TerminationRequested());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        QCOMPARE(QDir(folders.DataFolder()).entryList({QStringLiteral("Corvale1*")}), QStringList{QStringLiteral("Corvale1.gdb")});
    }

    // A diary file overwritten or cut short: the start says the file is
    // damaged and offers the newest verified backup; "Ja" restores it and
    // the diary opens with every entry; "Nej" ends the program.
    void damagedDiaryAtStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("accept");
        QTest::newRow("overwritten, restored") << QStringLiteral("overwrite") << true;
        QTest::newRow("cut short, restored") << QStringLiteral("truncate") << true;
        QTest::newRow("overwritten, declined") << QStringLiteral("overwrite") << false;
        QTest::newRow("overwritten, newest backup cut short") << QStringLiteral("overwrite, newest cut") << true;
    }

    void damagedDiaryAtStart()
    {
        QFETCH(QString, damage);
        QFETCH(bool, accept);
        TTestFolders folders;
        install(folders);
        TBackups backups(diaryPath(folders), 1);
        QDateTime now(QDate(2026, 7, 1), QTime(20, 0));
        backups.SetClock([&now] { return now; });
        backups.MakeBackup();
        if (damage.endsWith(QLatin1String("newest cut"))) {
            now = now.addDays(1);
            QFile newest(backups.MakeBackup().path);
            QVERIFY(newest.resize(newest.size() / 2));
        }
        {
            QFile file(diaryPath(folders));
            if (damage == QLatin1String("truncate")) {
                QVERIFY(file.resize(file.size() / 3));
            } else {
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.write(QByteArray(16384, '\x5a')) == 16384);
            }
        }
        // The backups are tried beside the windows, with their progress
        // window up, before the question.
        TScreenWatch watch;
        TMainWindow w(accept ? QStringLiteral("btnYes") : QStringLiteral("btnNo"));
        // The restored diary opens from the posted message.
        QTest::qWait(300);
        QVERIFY2(watch.ProgressTexts().contains(QStringLiteral("Kontrollerar säkerhetskopian…")),
                 qPrintable(watch.ProgressTexts().join(u',')));
        QVERIFY(!w.messages.isEmpty());
        QVERIFY2(w.messages.first().startsWith(QStringLiteral("Databasfilen ") + diaryPath(folders)
                                               + QStringLiteral(" är skadad eller ingen dagbok.")),
                 qPrintable(w.messages.first()));
        QVERIFY(w.messages.first().contains(QStringLiteral("Vill du återställa dagboken från den?")));
        QVERIFY2(w.messages.first().contains(QStringLiteral("Den senaste hela säkerhetskopian är från 2026-07-01 20:00")),
                 qPrintable(w.messages.first()));
        // A newer backup that is damaged is named with why it is not used.
        QCOMPARE(w.messages.first().contains(QStringLiteral("Säkerhetskopian från 2026-07-02 20:00 används inte: den är skadad "
                                                            "(filen är kortare än när den gjordes")),
                 damage.endsWith(QLatin1String("newest cut")));
        if (accept) {
            QTRY_VERIFY_WITH_TIMEOUT(w.Open(), 10000);
            QCOMPARE(w.App().GetRegisteredCount(), 60);
            QVERIFY(!w.Window().TerminationRequested());
            QCOMPARE(QDir(folders.DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}).size(), 1);
        } else {
            QVERIFY(!w.Open());
            QVERIFY(w.Window().TerminationRequested());
            // The damaged file stays where it was, as it was.
            QCOMPARE(QDir(folders.DataFolder()).entryList({QStringLiteral("Corvale1*")}), QStringList{QStringLiteral("Corvale1.gdb")});
        }
    }
};

QTEST_MAIN(tst_MainBackup)
#include "tst_MainBackup.moc"
