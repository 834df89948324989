// The installer that creates diary databases, and the schema script reader
// it shares with the tests.

#include "DiaryDatabase.h"
#include "TestDiary.h"

#include "foundation/SettingsFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace
{
// Stays at exitCode -1 with empty streams when the installer did not finish normally in time.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

TRun install(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TERNVALL_INSTALLER), arguments);
    TRun run;
    // Covers a failed start, a run longer than 120 s, and a crash; each returns the default TRun.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SHA-256 of the contents followed by the modification time in ms, so both a changed byte and
    // a rewrite with the same bytes change the result; an unreadable file gives an empty array.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) + QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

QVariant machineValue(const QString &key)
{
    // Opens the machine-wide store afresh on each call, in the folders TTestFolders points at, so
    // it sees what the finished installer wrote.
    return SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(key);
}

}

class tst_Installer : public QObject
{
    Q_OBJECT

private slots:
    void createsTheDiaryAndRecordsTheInstallation()
    {
        // TTestFolders must come before install: the child process inherits the environment
        // variables it sets.
        TTestFolders folders;
        const TRun run = install({QStringLiteral("--slot"), QStringLiteral("1")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(run.out.contains(path));

        // Both lists are sorted because the order of rows from the engine's catalog is not fixed.
        QStringList tables = DiaryTables(path);
        tables.sort();
        QStringList expected{
            QStringLiteral("TrainingSession"), QStringLiteral("TrainingSessionPulse"), QStringLiteral("TrainingSessionLaps"),
            QStringLiteral("TrainingSessionCourse"), QStringLiteral("Running"), QStringLiteral("Biking"),
            QStringLiteral("Skiing"), QStringLiteral("Swimming"), QStringLiteral("Inlines"), QStringLiteral("Tennis"),
            QStringLiteral("Skating"), QStringLiteral("Spinning"), QStringLiteral("Aerobics"), QStringLiteral("Dance"),
            QStringLiteral("Cardio"), QStringLiteral("Floorball"), QStringLiteral("Soccer"), QStringLiteral("IceHockey"),
            QStringLiteral("Trekking"), QStringLiteral("Canoeing"), QStringLiteral("Other"), QStringLiteral("CardioMeasure"),
            QStringLiteral("Golf"), QStringLiteral("GolfHole"), QStringLiteral("Workout"),
            QStringLiteral("WorkoutExercisePrograms"), QStringLiteral("ActivityNames"), QStringLiteral("CourseDescription"),
            QStringLiteral("CourseDescriptionText"), QStringLiteral("CourseDescriptionLaps"), QStringLiteral("Exercises"),
            QStringLiteral("ExercisePrograms"), QStringLiteral("Pulse"), QStringLiteral("Goal"),
            QStringLiteral("ColumnSettingNames"), QStringLiteral("ColumnSettings"), QStringLiteral("ExerciseColumns"),
            QStringLiteral("DiaryIdentity")};
        for (QString &table : expected)
            table = table.toUpper();
        expected.sort();
        QCOMPARE(tables, expected);

        QCOMPARE(machineValue(QStringLiteral("Version")).toString(), QStringLiteral("2.3.0"));
        QVERIFY(!machineValue(QStringLiteral("AppPath")).toString().isEmpty());
        // The recorded location ends with "/", while DataFolder has no trailing slash.
        QCOMPARE(machineValue(QStringLiteral("Database/Location")).toString(), folders.DataFolder() + QLatin1Char('/'));
        QCOMPARE(machineValue(QStringLiteral("Database/User")).toInt(), 1);
    }

    void neverTouchesAnExistingDiary()
    {
        TTestFolders folders;
        // With no arguments the installer makes slot 1, which is why Corvale1.gdb is checked next.
        QCOMPARE(install({}).exitCode, 0);
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        const QByteArray before = fingerprint(path);
        QVERIFY(!before.isEmpty());

        const TRun again = install({QStringLiteral("--slot"), QStringLiteral("1")});
        // An existing file makes the installer exit with 3; the equal fingerprint shows that
        // neither its contents nor its modification time changed.
        QCOMPARE(again.exitCode, 3);
        QVERIFY2(again.err.contains(QStringLiteral("finns redan")), qPrintable(again.err));
        QCOMPARE(fingerprint(path), before);

        // --if-missing exits with 0 on an existing file and leaves it alone.
        const TRun ifMissing = install({QStringLiteral("--if-missing")});
        QCOMPARE(ifMissing.exitCode, 0);
        QCOMPARE(fingerprint(path), before);

        // The same holds for any file in the diary's place, even one that is
        // no database at all.
        const QString other = folders.DataFolder() + QStringLiteral("/Corvale2.gdb");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a diary");
        file.close();
        // A file that is no database gets the same exit code 3, and reading it back shows its
        // bytes are untouched.
        QCOMPARE(install({QStringLiteral("--slot"), QStringLiteral("2")}).exitCode, 3);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a diary"));
    }

    // Where a slot's diary is or would be, without making or recording
    // anything: the run command asks before it makes the sample diary.
    void printsThePathOnly()
    {
        // AsInstalled writes no store up front, so the check on the store file below shows that
        // --print-path recorded nothing.
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        const TRun run = install({QStringLiteral("--slot"), QStringLiteral("3"), QStringLiteral("--print-path")});
        QCOMPARE(run.exitCode, 0);
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale3.gdb");
        QCOMPARE(run.out.trimmed(), path);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(SettingsFiles::StoreFile(SettingsFiles::THive::Machine)));

        // Once a location is recorded, --print-path builds the path from it, and it still creates
        // no folder.
        SettingsFiles::OpenStore(SettingsFiles::THive::Machine)
            ->setValue(QStringLiteral("Database/Location"), folders.Root() + QStringLiteral("/elsewhere/"));
        const TRun recorded = install({QStringLiteral("--slot"), QStringLiteral("2"), QStringLiteral("--print-path")});
        QCOMPARE(recorded.exitCode, 0);
        QCOMPARE(recorded.out.trimmed(), folders.Root() + QStringLiteral("/elsewhere/Corvale2.gdb"));
        QVERIFY(!QFileInfo::exists(folders.Root() + QStringLiteral("/elsewhere")));
    }

    void keepsTheUsersChoices()
    {
        TTestFolders folders;
        {
            // The store object lives only inside this block, so it is gone before the installer
            // starts.
            auto store = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
            store->setValue(QStringLiteral("Database/Location"), QStringLiteral("/media/usb/Dagbok/"));
            store->setValue(QStringLiteral("Database/User"), 3);
            store->setValue(QStringLiteral("Version"), QStringLiteral("2.2.0"));
        }
        const QString folder = folders.Root() + QStringLiteral("/second");
        // --folder decides where the file goes but does not replace the recorded location or user;
        // Version is raised to the installer's own, and --name is stored under DbSelectNames/2.
        const TRun run = install({QStringLiteral("--slot"), QStringLiteral("2"), QStringLiteral("--folder"), folder,
                                  QStringLiteral("--name"), QStringLiteral("Exempel")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Corvale2.gdb")));
        QCOMPARE(machineValue(QStringLiteral("Database/Location")).toString(), QStringLiteral("/media/usb/Dagbok/"));
        QCOMPARE(machineValue(QStringLiteral("Database/User")).toInt(), 3);
        QCOMPARE(machineValue(QStringLiteral("Version")).toString(), QStringLiteral("2.3.0"));
        QCOMPARE(machineValue(QStringLiteral("DbSelectNames/2")).toString(), QStringLiteral("Exempel"));
    }

    // A program folder other than the installer's own gets the help pages,
    // so that the help shown from the recorded AppPath is there; pages of an
    // older installation are replaced.
    void copiesTheHelpIntoAnotherProgramFolder()
    {
        TTestFolders folders;
        const QString program = folders.Root() + QStringLiteral("/program");
        // A page written beforehand lets the test see that an older installation's pages are
        // replaced.
        QVERIFY(QDir().mkpath(program + QStringLiteral("/help")));
        QFile old(program + QStringLiteral("/help/introduction.htm"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old page");
        old.close();

        const TRun run = install({QStringLiteral("--slot"), QStringLiteral("1"), QStringLiteral("--app-path"), program});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QDir::cleanPath(machineValue(QStringLiteral("AppPath")).toString()), QDir::cleanPath(program));
        for (const char *page : {"introduction.htm", "activities.htm", "user.htm", "pulse.htm", "about.htm",
                                 "courses.htm", "ternvall.css"}) {
            QFile copy(program + QStringLiteral("/help/") + QLatin1String(page));
            QVERIFY2(copy.open(QIODevice::ReadOnly), page);
            // More than 100 bytes separates a real page from the 8-byte "old page".
            QVERIFY2(copy.size() > 100, page);
        }
        QFile intro(program + QStringLiteral("/help/introduction.htm"));
        QVERIFY(intro.open(QIODevice::ReadOnly));
        // The old page does not contain this text, so this shows it was overwritten.
        QVERIFY(intro.readAll().contains("Ternvall"));
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // The slot values 0, 5 and a non-number each give exit code 2; a missing schema file gives
        // 1.
        QTest::newRow("slot 0") << QStringList{QStringLiteral("--slot"), QStringLiteral("0")} << 2;
        QTest::newRow("slot 5") << QStringList{QStringLiteral("--slot"), QStringLiteral("5")} << 2;
        QTest::newRow("slot text") << QStringList{QStringLiteral("--slot"), QStringLiteral("ett")} << 2;
        QTest::newRow("no schema") << QStringList{QStringLiteral("--schema"), QStringLiteral("/nonexistent/diary.sql")} << 1;
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // AsInstalled keeps the store absent, so its absence afterwards shows the failed run
        // recorded nothing.
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        const TRun run = install(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        // Counts files only, so the data folder itself may still exist.
        QVERIFY(QDir(folders.DataFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(SettingsFiles::StoreFile(SettingsFiles::THive::Machine)));
    }

    void aFailingSchemaLeavesNoFile()
    {
        TTestFolders folders;
        const QString schema = folders.Root() + QStringLiteral("/broken.sql");
        QFile file(schema);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second CREATE TABLE A fails; the error must quote that statement, and no partial
        // diary may be left behind.
        file.write("CREATE TABLE A (X INTEGER);\nCREATE TABLE A (Y INTEGER);\n");
        file.close();
        const TRun run = install({QStringLiteral("--schema"), schema});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("CREATE TABLE A (Y INTEGER)")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(folders.DataFolder() + QStringLiteral("/Corvale1.gdb")));
    }

    void splitStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        // SplitStatements cuts at semicolons outside quoted text and returns each statement
        // trimmed.
        QTest::newRow("plain") << "create table a (x integer);\ncreate index i on a (x);"
                               << QStringList{QStringLiteral("create table a (x integer)"), QStringLiteral("create index i on a (x)")};
        QTest::newRow("semicolon in text") << "insert into a values('x;y');" << QStringList{QStringLiteral("insert into a values('x;y')")};
        QTest::newRow("doubled quote") << "insert into a values('it''s; fine');"
                                       << QStringList{QStringLiteral("insert into a values('it''s; fine')")};
        // The block comment becomes one space, so "select 1 " + " " + " from a" gives three
        // spaces; line comments disappear along with their semicolons.
        QTest::newRow("comments") << "-- a; comment\nselect 1 /* and; another */ from a;\n-- trailing;"
                                  << QStringList{QStringLiteral("select 1   from a")};
        // A last statement without a semicolon is still returned.
        QTest::newRow("no final semicolon") << "select 1 from a" << QStringList{QStringLiteral("select 1 from a")};
        // Pieces that are only blanks are dropped, leaving an empty list.
        QTest::newRow("empty statements") << " ; ;\n;" << QStringList{};
    }

    void splitStatements()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        // A static call, so this test needs no database or installer.
        QCOMPARE(DiaryDatabase::SplitStatements(script), statements);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_Installer)
#include "tst_Installer.moc"
