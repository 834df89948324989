// The start-up of the main window against real diary files: every way it can
// fail, the successful start, the change of user and the closing question.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "foundation/SettingsFiles.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryFile>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace
{
// Runs the main window through start-up against real diary files on disk, while a modal watcher
// answers every dialog that appears. Each test prepares a data folder and machine settings, builds
// TCorvaleApp and then TfrmMain on it, shows the window and runs the event loop until the program
// asks to end or a time limit passes. Running out of time means the program is still up and
// running. TAnswers records message-box texts and presses buttons, and hands the other dialogs to
// a per-test callback. Folder snapshots taken before and after a failed start show that nothing on
// disk changed.
QAtomicInt connectionSerial;

// Each call gets its own connection name from the shared counter. fetchAndAddRelaxed returns the
// old value, so the names run tst_Main-0, tst_Main-1 and so on, and no two apps in one run share a
// name.
TCorvaleApp::TOptions options(const QString &driver = QStringLiteral("QIBASE"))
{
    TCorvaleApp::TOptions result;
    result.driverName = driver;
    result.connectionName = QStringLiteral("tst_Main-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    return result;
}

// An invalid QVariant removes the key instead of storing it. The "noversion" row relies on this to
// delete Version after a normal install.
void setMachine(const QString &key, const QVariant &value)
{
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    if (value.isValid())
        store->setValue(key, value);
    else
        store->remove(key);
}

// Opens the machine store afresh on every read, so it sees whatever the program wrote while it
// ran.
QVariant machine(const QString &key)
{
    return SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(key);
}

// The files of a folder with their contents' hashes and modes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Each entry maps a file name to its SHA-256 hash followed by its permission bits as a decimal
    // number.
    QMap<QString, QByteArray> files;
    // QDir::Hidden includes hidden files, so side files the engine might leave are compared too.
    // Folders are not listed.
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : entries) {
        QFile file(info.filePath());
        QByteArray hash;
        // A file this user cannot open keeps an empty hash, but its permissions still go into the
        // entry. The "unreadable" row can therefore still be compared.
        if (file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        files.insert(info.fileName(), hash + QByteArray::number(int(info.permissions())));
    }
    return files;
}

// Overwrites the middle page of the database file, as a disk fault would.
void damagePage(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The page size is read from bytes 16 and 17 as a little-endian 16-bit value. For example,
    // bytes 0x00 and 0x10 give 4096.
    const QByteArray header = file.read(18);
    QCOMPARE(header.size(), 18);
    const qint64 pageSize = quint8(header.at(16)) | (quint8(header.at(17)) << 8);
    // Guards the division and the seek below against a header that does not hold a usable size.
    QVERIFY(pageSize >= 1024);
    // Integer division rounds the offset down to a page boundary. A 40-page file of 4096-byte
    // pages gives 163840 / 4096 / 2 * 4096 = 81920, the start of page 20.
    QVERIFY(file.seek(file.size() / pageSize / 2 * pageSize));
    // A failed QVERIFY or QCOMPARE returns only from this helper, but the failure is still
    // recorded for the calling test.
    QCOMPARE(file.write(QByteArray(int(pageSize), '\x5a')), pageSize);
}

// The exit code of an event loop that nothing ended in time.
constexpr int timedOut = 99;

// Runs the event loop until the program asks to end or the time is up; the
// exit code the program asked for, or timedOut. Any termination still
// queued is consumed here, so that the next test starts with a usable event
// loop.
int runLoop(int milliseconds)
{
    // A timer of its own, so that it cannot end a later loop.
    QTimer timer;
    // One shot only, so the timer ends this loop once at most.
    timer.setSingleShot(true);
    // QCoreApplication::exit makes the running exec() return the given code. Here that is
    // timedOut, where the program itself would pass its own code, such as 1.
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(timedOut); });
    timer.start(milliseconds);
    return QCoreApplication::exec();
}

// Whether the program asked to end before the time was up.
bool runUntilTermination(int milliseconds = 20000)
{
    // Uses the 20-second default unless a test gives a shorter wait. Tests that expect the program
    // to keep running pass 200 to 1500 ms and assert false.
    return runLoop(milliseconds) != timedOut;
}

// Records the text of every message box and presses a button: the dialogs
// of the start-up are answered by `answer`, which gets the window and
// returns whether it handled it.
struct TAnswers
{
    // Holds the plain text of each frmMessage, in the order the boxes were shown.
    QStringList messages;
    int scrolled = 0; // boxes whose text had to be scrolled to be read
    int underSplash = 0; // boxes and dialogs shown while the splash was
    // Called for every modal window that is not a frmMessage. Its bool result is not looked at
    // here.
    std::function<bool(QWidget *)> other;

    void operator()(QWidget *window)
    {
        // The splash stays on top of every window: nothing the user is to
        // read or answer may come while it is there.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Counted once per visible splash for each window handled, so one box shown under the
            // splash adds at least one.
            if (top->objectName() == QLatin1String("frmSplash") && top->isVisible())
                ++underSplash;
        }
        if (window->objectName() == QLatin1String("frmMessage")) {
            if (auto *text = window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))) {
                messages.append(text->toPlainText());
                // A vertical scroll bar maximum above zero means the text did not fit in the
                // visible area.
                if (text->verticalScrollBar()->maximum() > 0)
                    ++scrolled;
            }
            // btnOK is tried before btnNo. A yes/no question is therefore answered No, and a box
            // with neither button is left to the watcher.
            for (const char *name : {"btnOK", "btnNo"}) {
                if (auto *button = window->findChild<QPushButton *>(QLatin1String(name))) {
                    button->click();
                    return;
                }
            }
            return;
        }
        if (other)
            other(window);
    }
};

QString engineMissing()
{
    // The message expected when the database driver cannot be used. It has no %1, so
    // startupFailures compares it whole.
    return QStringLiteral("Interbase databas version 6 är inte installerad. Applikationen kommer nu att avslutas.");
}
}

// Each slot builds its own TTestFolders, TCorvaleApp and TfrmMain, and checks start-up, the change
// of user and closing through the real window and its dialogs. Machine and user settings written
// in one test are read back through SettingsFiles stores by the program under test.
class tst_Main : public QObject
{
    Q_OBJECT

private:
    // A folder with the diary of slot 1 made from the schema and the
    // settings an installation writes.
    static void installDiary(const TTestFolders &folders, int slot = 1)
    {
        // Builds a real diary from the schema file named by the TERNVALL_SCHEMA_FILE macro, in
        // slot 1 by default.
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(slot), QStringLiteral(TERNVALL_SCHEMA_FILE));
        // 2.3.0 is the one version the program accepts. The data rows show that both 2.10.0 and
        // 2.3.1 are refused.
        setMachine(QStringLiteral("Version"), QStringLiteral("2.3.0"));
        // The location is stored with a trailing slash, the same form GetLocation returns and the
        // browse test expects to be saved.
        setMachine(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    }

private slots:
    // Every way the start can fail ends the program with one message that
    // says what is wrong with which file, seen whole without scrolling,
    // and leaves the diary's folder as it was. %1 stands for the diary's
    // path; a message ending in "Info: " goes on with the engine's text.
    void startupFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        // Shared by six rows. Like every message ending in "Info: ", it is matched only as a
        // prefix, because the engine's own error text follows it.
        const QString damaged = QStringLiteral("Databasfilen %1 är skadad eller ingen dagbok. Applikationen kommer nu att avslutas. Info: ");
        // This row swaps the driver name for one that does not exist. The diary and settings are
        // installed normally.
        QTest::newRow("no database driver") << "driver" << engineMissing();
        QTest::newRow("file missing, browse cancelled") << "missing"
                                                        << "Databasen %1 finns inte. Den måste finnas för att applikationen skall kunna användas.";
        QTest::newRow("a folder in place of the file, browse cancelled")
            << "folder" << "Databasen %1 är en mapp och ingen databasfil. Den måste finnas för att applikationen skall kunna användas.";
        QTest::newRow("read-only file") << "readonly" << "Databasfilen %1 är skrivskyddad. Applikationen kommer nu att avslutas.";
        // Gets the same text as the "no version" row, so this case has no message of its own.
        QTest::newRow("version 2.10.0") << "2.10.0" << "Du måste uppgradera till version 2.3.0. Applikationen kommer nu att avslutas.";
        QTest::newRow("version 2.3.1") << "2.3.1" << "Endast version 2.3.0 kan köras. Applikationen kommer nu att avslutas.";
        QTest::newRow("no version") << "noversion" << "Du måste uppgradera till version 2.3.0. Applikationen kommer nu att avslutas.";
        QTest::newRow("damaged file") << "damaged" << damaged;
        QTest::newRow("zero-byte file") << "zero" << damaged;
        QTest::newRow("diary cut short") << "truncated" << damaged;
        QTest::newRow("half a diary") << "half" << damaged;
        QTest::newRow("a damaged page") << "page" << damaged;
        QTest::newRow("random bytes") << "random" << damaged;
        QTest::newRow("diary open in another program")
            << "held" << "Dagboken används redan av ett annat program, till exempel en annan Ternvall: %1. Applikationen kommer nu att avslutas. Info: ";
        QTest::newRow("file this user may not read")
            << "unreadable" << "Du har inte behörighet att läsa och skriva databasfilen %1. Applikationen kommer nu att avslutas. Info: ";
        QTest::newRow("a database that is no diary")
            << "nodiary" << "Databasfilen %1 är ingen dagbok för Ternvall: dagbokens tabeller saknas. Applikationen kommer nu att avslutas.";
        QTest::newRow("no database server answers")
            << "server" << "Databasservern 127.0.0.1/1 svarar inte, så dagboken %1 kan inte öppnas. Kontrollera att "
                           "Firebird-servern är startad på den datorn och tar emot anslutningar, att datorns namn "
                           "och porten i dagbokens mapp stämmer och att nätverket når fram. Avsnittet \"Dagboken på "
                           "en server\" i README beskriver hur servern ställs in och prövas. Applikationen kommer "
                           "nu att avslutas. Info: ";
    }

    void startupFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // geteuid() returns 0 for root, and root ignores the write-only mode set below, so the row
        // would not fail to open.
        if (situation == QLatin1String("unreadable") && ::geteuid() == 0)
            QSKIP("Run as root: file permissions do not keep root out, so the diary opens anyway.");
        TTestFolders folders;
        // Not const, because the "server" case rewrites it to the remote form that the message is
        // expected to show.
        QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        auto write = [&path](const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        // Writes only the settings an install writes, for cases that put their own bytes at the
        // path instead of a real diary.
        auto installed = [&folders] {
            setMachine(QStringLiteral("Version"), QStringLiteral("2.3.0"));
            setMachine(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
        };
        std::unique_ptr<THeldDiary> held;
        if (situation == QLatin1String("damaged")) {
            // 32 KiB of one repeated byte, with no valid header anywhere.
            write(QByteArray(32 * 1024, '\x5a'));
            installed();
        } else if (situation == QLatin1String("zero")) {
            write(QByteArray());
            installed();
        } else if (situation == QLatin1String("random")) {
            QByteArray bytes(128 * 1024, Qt::Uninitialized);
            // A fixed seed of 10 makes the "random" file the same on every run, so a failure can
            // be repeated.
            QRandomGenerator generator(10);
            for (char &c : bytes)
                c = char(generator.bounded(256));
            write(bytes);
            installed();
        } else if (situation == QLatin1String("folder")) {
            // Creates a directory named Corvale1.gdb where the diary file is expected.
            QVERIFY(QDir().mkpath(path));
            installed();
        } else if (situation == QLatin1String("nodiary")) {
            QTemporaryFile schema;
            QVERIFY(schema.open());
            // A valid database holding one unrelated table, so it opens as a database but has none
            // of the diary's tables.
            schema.write("CREATE TABLE Members (MemberNr INTEGER NOT NULL, MemberName VARCHAR(40));\n");
            schema.close();
            DiaryDatabase::Create(path, schema.fileName());
            installed();
        } else if (situation == QLatin1String("server")) {
            installDiary(folders);
            // Nothing listens on this port of the loopback interface.
            setMachine(QStringLiteral("Database/Location"), QStringLiteral("127.0.0.1/1:") + folders.DataFolder() + QLatin1Char('/'));
            // The path used in the expected message must match the location written just above,
            // with host and port in front.
            path = QStringLiteral("127.0.0.1/1:") + path;
        } else if (situation != QLatin1String("missing")) {
            installDiary(folders);
        }
        // Read-only for owner, group and others, so the file can still be read but not written.
        if (situation == QLatin1String("readonly"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else if (situation == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        else if (situation == QLatin1String("truncated"))
            QVERIFY(QFile::resize(path, 64 * 1024));
        else if (situation == QLatin1String("half"))
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        else if (situation == QLatin1String("page"))
            damagePage(path);
        else if (situation == QLatin1String("held"))
            held = std::make_unique<THeldDiary>(path);
        // Runs after installDiary so it can overwrite or remove the Version that installDiary
        // wrote.
        if (situation == QLatin1String("noversion"))
            setMachine(QStringLiteral("Version"), QVariant());
        else if (situation.front().isDigit())
            setMachine(QStringLiteral("Version"), situation);
        // Taken after all changes and before the program starts, so any write the start makes
        // shows up as a difference.
        const auto before = snapshot(folders.DataFolder());

        TAnswers answers;
        QStringList browsed;
        QStringList browsedIn;
        int offered = 0;
        // Accepts the new-diary offer only by choosing to browse, then cancels the file dialog
        // while noting its title and folder. Cancelling is what leads to the "finns inte" message
        // for the missing and folder rows.
        answers.other = [&](QWidget *window) {
            if (window->objectName() == QLatin1String("frmNewDiary")) {
                ++offered;
                window->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
                return true;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                browsed.append(dialog->windowTitle());
                browsedIn.append(QDir::cleanPath(dialog->directory().absolutePath()));
                dialog->reject();
                return true;
            }
            return false;
        };
        {
            // Everything in this block, window and app included, is destroyed before the
            // after-snapshot is taken.
            TModalWatcher watcher([&](QWidget *w) { answers(w); });
            // Only the "driver" row passes a driver name that does not exist.
            TCorvaleApp app(options(situation == QLatin1String("driver") ? QStringLiteral("QNOSUCHDRIVER") : QStringLiteral("QIBASE")));
            TfrmMain frmMain(app);
            // Some failures are found while the window is being built. In that case it is never
            // shown, and the loop below only collects the queued exit.
            if (!frmMain.TerminationRequested())
                frmMain.show();
            // Gets the exit code the program asked for, or timedOut if it never asked within 20 s.
            const int exitCode = runLoop(20000);
            QCOMPARE(answers.underSplash, 0);
            // A program that could not start ends with a status that says so.
            QCOMPARE(exitCode, 1);
            QVERIFY(frmMain.TerminationRequested());
            QCOMPARE(answers.messages.size(), 1);
            QCOMPARE(answers.scrolled, 0);
            // Only messages with a %1 placeholder get the path. The driver and version messages
            // are compared as they stand.
            const QString expected = message.contains(QLatin1String("%1")) ? message.arg(path) : message;
            if (message.endsWith(QLatin1String("Info: "))) {
                QVERIFY2(answers.messages.constFirst().startsWith(expected), qPrintable(answers.messages.constFirst()));
                // More than five characters past the fixed prefix, so there must be some engine
                // text after "Info: ".
                QVERIFY(answers.messages.constFirst().size() > expected.size() + 5);
            } else {
                QCOMPARE(answers.messages.constFirst(), expected);
            }
            // A new diary is offered only where none is (a folder of its name
            // cannot become one).
            QCOMPARE(offered, situation == QLatin1String("missing") ? 1 : 0);
            if (situation == QLatin1String("missing") || situation == QLatin1String("folder")) {
                QCOMPARE(browsed, QStringList{QStringLiteral("Leta efter Corvale1.gdb")});
                // The browser opens where the diary was looked for.
                QCOMPARE(browsedIn, QStringList{QDir::cleanPath(folders.DataFolder())});
            } else {
                QVERIFY(browsed.isEmpty());
            }
            QVERIFY(app.State() != TCorvaleApp::TState::Open);
            // A nonzero count means a dialog was still open when the loop ended.
            QCOMPARE(watcher.LeftOpen(), 0);
        }
        // Nothing is written to a diary that does not open, down to the
        // count of attachments in its header. (The other program's own
        // closing of the diary is no concern here.)
        QCOMPARE(snapshot(folders.DataFolder()), before);
        // Released only after the comparison, so the holder's own closing of the file does not
        // affect the snapshot.
        held.reset();
    }

    void startsWithNoSettingsAtAll()
    {
        // Only the diary in the default folder: no settings file exists.
        TTestFolders folders;
        // Creates the diary at the default path without writing any machine settings.
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
        TAnswers answers;
        TModalWatcher watcher([&](QWidget *w) { answers(w); });
        TCorvaleApp app(options());
        // With no Database/Location recorded, the path falls back to the test's data folder.
        QCOMPARE(app.GetDbPath(), folders.DataFolder() + QStringLiteral("/Corvale1.gdb"));
        QString user, password;
        app.ReadDbLogin(user, password);
        // Checks the default login user. The password is read but not checked.
        QCOMPARE(user, QStringLiteral("SYSDBA"));
        TfrmMain frmMain(app);
        frmMain.show();
        QVERIFY(runUntilTermination());
        // A missing Version is refused with the same text as the "no version" failure row, so this
        // start ends as well.
        QCOMPARE(answers.messages, QStringList{QStringLiteral("Du måste uppgradera till version 2.3.0. Applikationen kommer nu att avslutas.")});
    }

    void opensTheDiary()
    {
        TTestFolders folders;
        installDiary(folders);
        // The slot-1 name is the one expected after "Ternvall - " in the window title.
        setMachine(QStringLiteral("DbSelectNames/1"), QStringLiteral("Karin"));
        TAnswers answers;
        TModalWatcher watcher([&](QWidget *w) { answers(w); });
        TCorvaleApp app(options());
        {
            TfrmMain frmMain(app);
            frmMain.show();
            // False means the program was still running after 500 ms, the sign of a successful
            // start.
            QVERIFY(!runUntilTermination(500));
            QVERIFY(answers.messages.isEmpty());
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            QCOMPARE(frmMain.windowTitle(), QStringLiteral("Ternvall - Karin"));
            // A freshly created diary holds no entries, which gives the plural zero form.
            QCOMPARE(frmMain.StatusText(), QStringLiteral("0 aktiviteter är registrerade"));
            QVERIFY(frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"))->isEnabled());
        }
        // The window has been destroyed by the end of the inner block, and the app is closed as a
        // result.
        QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
    }

    void countsTheEntries_data()
    {
        // The data rows check singular and plural ("1 aktivitet" against "3 aktiviteter"), and the
        // suffix added when SearchAtStart is set.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("searchAtStart");
        QTest::addColumn<QString>("status");
        QTest::newRow("one") << 1 << false << "1 aktivitet är registrerad";
        QTest::newRow("three") << 3 << false << "3 aktiviteter är registrerade";
        QTest::newRow("one, searched") << 1 << true << "1 aktivitet är registrerad, sökt årets aktiviteter";
    }

    void countsTheEntries()
    {
        QFETCH(int, entries);
        QFETCH(bool, searchAtStart);
        QFETCH(QString, status);
        TTestFolders folders;
        installDiary(folders);
        {
            // The store goes out of scope at the end of this block, before the program reads the
            // user settings.
            auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
            store->setValue(QStringLiteral("Settings/SearchAtStart"), searchAtStart ? 1 : 0);
        }
        {
            // Fills the diary through a separately named connection, which is closed at the end of
            // the block before the app opens the file.
            TDbConnection connection(QStringLiteral("tst_Main-fill"));
            connection.SetDatabaseName(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"));
            connection.Open();
            TDbQuery query(connection);
            for (int nr = 1; nr <= entries; ++nr) {
                query.Clear();
                // Each row gets a distinct SessionNr from 1 to entries. Only SessionNr and
                // SessionActivity are set.
                query.Add(QStringLiteral("insert into TrainingSession (SessionNr, SessionActivity) values(:snr, 'RUN')"));
                query.SetInteger(QStringLiteral("snr"), nr);
                query.ExecSQL();
            }
        }
        // No callback: this watcher only counts windows, and Shown() must stay zero.
        TModalWatcher watcher;
        TCorvaleApp app(options());
        TfrmMain frmMain(app);
        frmMain.show();
        QVERIFY(!runUntilTermination(500));
        QCOMPARE(frmMain.StatusText(), status);
        QCOMPARE(watcher.Shown(), 0);
    }

    void browsingToTheFolderOpensIt()
    {
        TTestFolders folders;
        installDiary(folders);
        const QString moved = folders.Root() + QStringLiteral("/moved");
        QVERIFY(QDir().mkpath(moved));
        // Moves the diary out of the recorded folder, so the start finds none there and falls back
        // to offering and browsing.
        QVERIFY(QFile::rename(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"), moved + QStringLiteral("/Corvale1.gdb")));
        const QString empty = folders.Root() + QStringLiteral("/empty");
        QVERIFY(QDir().mkpath(empty));
        // A folder holding a folder of the diary's name is no diary folder either.
        const QString withFolder = folders.Root() + QStringLiteral("/withfolder");
        QVERIFY(QDir().mkpath(withFolder + QStringLiteral("/Corvale1.gdb")));

        TAnswers answers;
        int browsed = 0;
        // Offer gets Browse, the file dialog gets a typed folder, and everything else is passed
        // back to the watcher.
        answers.other = [&](QWidget *window) {
            // A diary that exists elsewhere: not a new one.
            if (window->objectName() == QLatin1String("frmNewDiary")) {
                window->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
                return true;
            }
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog)
                return false;
            // First a folder without the diary, then one with a folder in its
            // place, then the right one.
            ++browsed;
            // The first dialog gets the empty folder, the second withFolder, and the third and any
            // later one get moved.
            const QString folder = browsed == 1 ? empty : browsed == 2 ? withFolder : moved;
            // Typed as the user would: the whole path in the name field.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return false;
            name->setText(folder);
            // DirectConnection runs accept at once, inside this callback, while the dialog's modal
            // loop is still running.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            return true;
        };
        {
            TModalWatcher watcher([&](QWidget *w) { answers(w); });
            TCorvaleApp app(options());
            TfrmMain frmMain(app);
            frmMain.show();
            QVERIFY(!runUntilTermination(500));
            QCOMPARE(browsed, 3);
            // One error each for the two wrong folders. The third choice opens without a message.
            QCOMPARE(answers.messages.size(), 2);
            QVERIFY(answers.messages.at(0).contains(QStringLiteral("innehåller inte Corvale1.gdb")));
            QVERIFY2(answers.messages.at(1).contains(withFolder + QStringLiteral("/Corvale1.gdb är en mapp och ingen databasfil")),
                     qPrintable(answers.messages.at(1)));
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            // The chosen folder is kept with a trailing slash, the same form the settings use.
            QCOMPARE(app.GetLocation(), moved + QLatin1Char('/'));
        }
        // The folder that worked is remembered for the next start.
        QCOMPARE(machine(QStringLiteral("Database/Location")).toString(), moved + QLatin1Char('/'));
    }

    // The first start of a fresh installation (no settings, no diary)
    // offers to make the diary in the default folder or in another, makes it
    // as the installer does and opens it; the next start opens it without a
    // question. `steps` are the buttons pressed in the offer, in order;
    // "other" chooses the folder `other` there.
    void firstStartCreatesTheDiary_data()
    {
        // steps holds object names of buttons on frmNewDiary, clicked in order until the dialog
        // closes.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("recordedFolderUnusable");
        QTest::addColumn<QString>("createdIn");
        QTest::addColumn<int>("errors");
        QTest::newRow("Ja: in the folder shown") << QStringList{"btnYes"} << false << "data" << 0;
        QTest::newRow("in another folder") << QStringList{"btnOther", "btnYes"} << false << "other" << 0;
        // Yes fails because the shown folder sits below a plain file. Then another folder is
        // chosen and confirmed, with one error message on the way.
        QTest::newRow("the folder shown cannot be made, then another")
            << QStringList{"btnYes", "btnOther", "btnYes"} << true << "other" << 1;
        // Declining leaves nothing created, and the program ends with one message.
        QTest::newRow("Nej") << QStringList{"btnNo"} << false << QString() << 1;
    }
    void firstStartCreatesTheDiary()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, recordedFolderUnusable);
        QFETCH(QString, createdIn);
        QFETCH(int, errors);
        // TStartHelp::AsInstalled prepares the folders as a fresh install would.
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        // The start help needs no answer here.
        setMachine(QStringLiteral("ShowHelpAtStartup"), 0);
        // Two levels deep and not yet present. The file-dialog answer creates it before typing it.
        const QString other = folders.Root() + QStringLiteral("/andra/dagbok");
        QString shown = folders.DataFolder() + QLatin1Char('/');
        // With no unusable folder, the offer shows the data folder with a trailing slash.
        if (recordedFolderUnusable) {
            // A folder below a file cannot be made.
            QFile file(folders.Root() + QStringLiteral("/fil"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // mkpath cannot make "dagbok" under "fil", because "fil" is a file.
            shown = folders.Root() + QStringLiteral("/fil/dagbok/");
            setMachine(QStringLiteral("Database/Location"), shown);
        }
        QStringList questions;
        QStringList folderShownAfter;
        TAnswers answers;
        answers.other = [&](QWidget *window) {
            // Answers any file dialog by creating `other` and accepting it as the typed path.
            if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
                QDir().mkpath(other);
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(other);
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                return true;
            }
            if (window->objectName() != QLatin1String("frmNewDiary"))
                return false;
            auto *question = window->findChild<QLabel *>(QStringLiteral("lblQuestion"));
            questions.append(question->text());
            // A click that closes the dialog, such as Yes after a working folder, ends the loop.
            // Later steps are then left unclicked.
            for (const QString &step : std::as_const(steps)) {
                if (!window->isVisible())
                    break;
                window->findChild<QPushButton *>(step)->click();
                // The question is recorded after every click, so a failed Yes shows whether the
                // dialog kept the folder it offered.
                folderShownAfter.append(question->text());
            }
            return true;
        };
        const QString data = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        const QString created = createdIn == QLatin1String("data") ? data : other + QStringLiteral("/Corvale1.gdb");
        {
            TModalWatcher watcher([&](QWidget *w) { answers(w); });
            TCorvaleApp app(options());
            TfrmMain frmMain(app);
            if (!frmMain.TerminationRequested())
                frmMain.show();
            // Nej must end the program, so it gets the full 20 s. The other rows must still be
            // running after 1.5 s.
            const bool ended = runUntilTermination(createdIn.isEmpty() ? 20000 : 1500);
            // The question is recorded once per test, with the shown folder, trailing slash
            // included, in place of %1.
            QCOMPARE(questions, QStringList{QStringLiteral("Det finns ingen dagbok för Användare 1 ännu. Skapa en ny dagbok här: %1?").arg(shown)});
            QVERIFY2(answers.messages.size() == errors, qPrintable(answers.messages.join(QStringLiteral(" / "))));
            if (createdIn.isEmpty()) {
                QVERIFY(ended);
                QCOMPARE(answers.messages.constFirst(),
                         QStringLiteral("Databasen %1 finns inte. Den måste finnas för att applikationen skall kunna användas.").arg(data));
                // After Nej, neither the default diary nor the other folder exists.
                QVERIFY(!QFileInfo::exists(data));
                QVERIFY(!QFileInfo::exists(folders.Root() + QStringLiteral("/andra")));
                return;
            }
            // The program stayed up, which is how a successful creation and open shows here.
            QVERIFY(!ended);
            if (recordedFolderUnusable) {
                QVERIFY2(answers.messages.constFirst().startsWith(QStringLiteral("Dagboken kunde inte skapas i %1: ").arg(shown)),
                         qPrintable(answers.messages.constFirst()));
                // The dialog stayed with the folder kept until another was chosen.
                QCOMPARE(folderShownAfter.constFirst(), questions.constFirst());
            }
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            QCOMPARE(app.GetDbPath(), created);
            QCOMPARE(frmMain.StatusText(), QStringLiteral("0 aktiviteter är registrerade"));
            QCOMPARE(watcher.LeftOpen(), 0);
        }
        QVERIFY(QFileInfo(created).isFile());
        // The default path exists exactly when it was the one chosen. A diary made elsewhere
        // leaves the data folder without one.
        QCOMPARE(created == data, QFileInfo::exists(data));
        // Recorded as the installer records it.
        QCOMPARE(machine(QStringLiteral("Version")).toString(), QStringLiteral("2.3.0"));
        // AppPath is the program-data folder plus a trailing slash.
        QCOMPARE(machine(QStringLiteral("AppPath")).toString(), SettingsFiles::ProgramDataFolder() + QLatin1Char('/'));

        // The next start opens the new diary without a question.
        TModalWatcher watcher;
        TCorvaleApp app(options());
        TfrmMain frmMain(app);
        frmMain.show();
        QVERIFY(!runUntilTermination(500));
        QCOMPARE(watcher.Shown(), 0);
        QCOMPARE(app.State(), TCorvaleApp::TState::Open);
        QCOMPARE(app.GetDbPath(), created);
    }

    void changeOfUser()
    {
        TTestFolders folders;
        installDiary(folders);
        // A second real diary, so slot 2 can be opened.
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
        setMachine(QStringLiteral("DbSelectNames/1"), QStringLiteral("Karin"));
        setMachine(QStringLiteral("DbSelectNames/2"), QStringLiteral("Exempel"));

        // Read by the callback each time frmDbSelect opens, so changing it before a trigger picks
        // the next slot.
        int choose = 2;
        QStringList disabled;
        TAnswers answers;
        answers.other = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmDbSelect"))
                return false;
            disabled.clear();
            // Looks at all four slot buttons. The expected result has slots 3 and 4 disabled, the
            // ones with neither a diary nor a name here.
            for (int slot = 1; slot <= 4; ++slot) {
                auto *radio = window->findChild<QRadioButton *>(QStringLiteral("rgbDb%1").arg(slot));
                if (!radio->isEnabled())
                    disabled.append(QString::number(slot));
            }
            window->findChild<QRadioButton *>(QStringLiteral("rgbDb%1").arg(choose))->click();
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return true;
        };
        TModalWatcher watcher([&](QWidget *w) { answers(w); });
        TCorvaleApp app(options());
        QList<quint8> kinds;
        // Records the kind of every observation the app sends while attached.
        TSubjectObserver observer;
        observer.SetOnChange([&](const TObservation &o) { kinds.append(o.kind); });
        app.Attach(&observer);
        {
            TfrmMain frmMain(app);
            frmMain.show();
            QVERIFY(!runUntilTermination(300));
            QCOMPARE(frmMain.windowTitle(), QStringLiteral("Ternvall - Karin"));
            auto *mnuiDb = frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"));
            // Clears what the start sent, so only the change of user is inspected.
            kinds.clear();
            // trigger runs the selection dialog modally; the watcher answers it before trigger
            // returns. The checks below run right after, with no event loop in between.
            mnuiDb->trigger();
            QCOMPARE(disabled, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
            QCOMPARE(app.GetDbPath(), folders.DataFolder() + QStringLiteral("/Corvale2.gdb"));
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            QCOMPARE(frmMain.windowTitle(), QStringLiteral("Ternvall - Exempel"));
            // Closing, then the places of the new diary being read, then the
            // change told and done.
            QVERIFY(kinds.size() > 4);
            // Checks only the first kind, that kind 2 occurs, and the last two kinds. Anything
            // else in between may vary.
            QCOMPARE(kinds.first(), quint8(6));
            QVERIFY(kinds.contains(2));
            QCOMPARE(kinds.mid(kinds.size() - 2), (QList<quint8>{7, 0}));
            QVERIFY(mnuiDb->isEnabled());

            // Switches back to slot 1, which must also reset the title and the user number.
            choose = 1;
            mnuiDb->trigger();
            QCOMPARE(frmMain.windowTitle(), QStringLiteral("Ternvall - Karin"));
            QCOMPARE(app.GetUserNumber(), 1);
            QVERIFY(!runUntilTermination(200));
            QVERIFY(answers.messages.isEmpty());
        }
        // Detached before the app is destroyed. The observer was declared after the app, so it
        // would be destroyed first.
        app.Detach(&observer);
    }

    void aFailedChangeOfUserDoesNotFallBack()
    {
        TTestFolders folders;
        installDiary(folders);
        QFile damaged(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // 16 KiB of one character in slot 2, so changing to that slot fails to open.
        damaged.write(QByteArray(16 * 1024, 'x'));
        damaged.close();
        // Only this file's entry is compared later; the good diary in slot 1 may change while
        // open.
        const QByteArray before = snapshot(folders.DataFolder()).value(QStringLiteral("Corvale2.gdb"));

        TAnswers answers;
        answers.other = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmDbSelect"))
                return false;
            window->findChild<QRadioButton *>(QStringLiteral("rgbDb2"))->click();
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return true;
        };
        {
            TModalWatcher watcher([&](QWidget *w) { answers(w); });
            TCorvaleApp app(options());
            TfrmMain frmMain(app);
            frmMain.show();
            QVERIFY(!runUntilTermination(300));
            frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"))->trigger();
            // This time the loop must end: a failed change of user ends the program.
            QVERIFY(runUntilTermination());
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY2(answers.messages.constFirst().startsWith(
                         QStringLiteral("Databasfilen %1/Corvale2.gdb är skadad eller ingen dagbok.").arg(folders.DataFolder())),
                     qPrintable(answers.messages.constFirst()));
            // The failed slot stays selected; the program does not reopen slot 1.
            QCOMPARE(app.GetUserNumber(), 2);
            QVERIFY(app.State() != TCorvaleApp::TState::Open);
            QVERIFY(!app.GetDatabase().Connected());
        }
        // The broken diary is left exactly as it was.
        QCOMPARE(snapshot(folders.DataFolder()).value(QStringLiteral("Corvale2.gdb")), before);
        // The next start opens the diary that worked, not the broken one.
        QCOMPARE(machine(QStringLiteral("Database/User")).toInt(), 1);
    }

    void theSplashClosesByItself()
    {
        TTestFolders folders;
        installDiary(folders);
        TModalWatcher watcher;
        TCorvaleApp app(options());
        TfrmMain frmMain(app);
        frmMain.show();
        auto *splash = frmMain.findChild<QWidget *>(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        // Still visible after two seconds of running events.
        QTest::qWait(2000);
        QVERIFY(splash->isVisible());
        // It must be gone within a further 2.5 s, so it closes somewhere between about 2 and 4.5 s
        // after being shown.
        QTRY_VERIFY_WITH_TIMEOUT(!splash->isVisible(), 2500);
    }

    void closingAsksFirst()
    {
        TTestFolders folders;
        installDiary(folders);
        bool answerYes = false;
        QStringList questions;
        // Answers only frmMessage boxes, with Yes or No depending on answerYes at the time. A
        // failed QCOMPARE inside returns only from this callback.
        TModalWatcher watcher([&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmMessage"))
                return;
            questions.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            QCOMPARE(window->windowTitle(), QStringLiteral("Fråga"));
            window->findChild<QPushButton *>(answerYes ? QStringLiteral("btnYes") : QStringLiteral("btnNo"))->click();
        });
        TCorvaleApp app(options());
        TfrmMain frmMain(app);
        frmMain.show();
        QVERIFY(!runUntilTermination(300));
        // A fixed, unusual position, so the saved X and Y cannot match a default by chance.
        frmMain.move(123, 77);
        // Answering No keeps the window: close() returns false and the window stays visible.
        QVERIFY(!frmMain.close());
        QVERIFY(frmMain.isVisible());
        answerYes = true;
        // The second close asks the same question again and, answered Yes, succeeds.
        QVERIFY(frmMain.close());
        QCOMPARE(questions, (QStringList{QStringLiteral("Avsluta Ternvall?"), QStringLiteral("Avsluta Ternvall?")}));
        // Closing saved the window's place.
        auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
        // Compared with the window's actual geometry rather than the values passed to move, since
        // the frame can shift where the window ends up.
        QCOMPARE(store->value(QStringLiteral("MainWindow/XPosition")).toInt(), frmMain.geometry().x());
        QCOMPARE(store->value(QStringLiteral("MainWindow/YPosition")).toInt(), frmMain.geometry().y());
        QVERIFY(store->contains(QStringLiteral("MainWindow/Width")));
    }
};

// Provides main(): it builds the application object, runs every private slot in order and returns
// the count of failures.
QTEST_MAIN(tst_Main)
#include "tst_Main.moc"
