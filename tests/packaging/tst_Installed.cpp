// The installed tree: `cmake --install` into a temporary prefix puts the
// programs, their data and the desktop files in their standard places, and
// the installed programs find their schema file and help pages from there.

#include "TestDiary.h"

#include "app/CorvaleHelp.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace
{
// The application id names the desktop entry, the metainfo file and every icon checked below, so a
// change here must match the installed file names.
const QString appId = QStringLiteral("se.ternvall.Ternvall");

// Reads a key from the machine-wide settings store and returns absent when the key is not set; the
// tests use it to see what the installed programs wrote there.
QVariant machineValue(const QString &key, const QVariant &absent = QVariant())
{
    return SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(key, absent);
}
}

class tst_Installed : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;

    // Joins a path relative to the temporary prefix, for example "bin/ternvall" becomes
    // "<prefix>/bin/ternvall".
    QString installed(const QString &relative) const { return m_prefix.path() + QLatin1Char('/') + relative; }

    // Runs a program from the prefix's bin folder and returns its exit code, or -1 when it crashed
    // or ran past sixty seconds; errors is filled only when the program finished in time.
    int runInstalled(const QString &program, const QStringList &arguments, QString *errors = nullptr)
    {
        QProcess process;
        process.start(installed(QStringLiteral("bin/") + program), arguments);
        // A program that hangs is killed and reaped, so the QProcess is not destroyed while its
        // child still runs.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        // A crash counts as -1, so it can never compare equal to a success code of 0.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Starts the installed program on the folders' diary and waits until it
    // has opened it (the start help is then written down as shown). Ends it
    // as a logout does.
    void startsAndOpensTheDiary()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the GUI program start without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        // Runs in the child before it starts the program, so SIGTERM has its default action there
        // whatever the test process passed on, and the later SIGTERM ends it as a logout does.
        program.setChildProcessModifier([] { std::signal(SIGTERM, SIG_DFL); });
        program.start(installed(QStringLiteral("bin/ternvall")), QStringList());
        QVERIFY(program.waitForStarted(10000));
        // Waits up to thirty seconds until the program exits or has set ShowHelpAtStartup to 0 in
        // the machine settings; the default of 1 keeps the wait going while the key is still
        // unset.
        const bool opened = QTest::qWaitFor(
            [&] {
                return program.state() != QProcess::Running || machineValue(QStringLiteral("ShowHelpAtStartup"), 1).toInt() == 0;
            },
            30000);
        // The state is sampled before SIGTERM is sent, so a program that exited during the wait
        // fails the check below even though opened is then true.
        const bool running = program.state() == QProcess::Running;
        if (running) {
            QTest::qWait(300);
            ::kill(pid_t(program.processId()), SIGTERM);
            // A program that ignores SIGTERM for ten seconds is killed, and that then fails the
            // exit status check.
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(10000);
            }
        }
        QVERIFY2(opened && running, "The installed program did not open the diary.");
        // With merged channels this holds both standard output and standard error; it becomes the
        // failure message when the program did not end normally with code 0.
        const QByteArray output = program.readAll();
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, output.constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        // Installs the build tree into the temporary prefix; every later test reads that tree, and
        // a failure here skips them all.
        install.start(QStringLiteral(CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TERNVALL_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
    }

    void placesEveryFileInItsStandardPlace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // Each program gets two rows: its binary, which must be executable, and its gzipped manual
        // page, named after it with the suffix .1, which must not be.
        for (const char *program : {"ternvall", "ternvall-install", "ternvall-sample", "ternvall-backup"}) {
            QTest::newRow(program) << QStringLiteral("bin/%1").arg(QLatin1String(program)) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1.1").arg(QLatin1String(program))))
                << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(program)) << false;
        }
        QTest::newRow("schema") << QStringLiteral("share/ternvall/diary.sql") << false;
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(appId) << false;
        QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appId) << false;
        QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appId) << false;
        // One PNG row per fixed size, for example 48 gives
        // share/icons/hicolor/48x48/apps/<appId>.png.
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId) << false;
        QTest::newRow("copyright") << QStringLiteral("share/doc/ternvall/copyright") << false;
    }
    void placesEveryFileInItsStandardPlace()
    {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        // Comparing, rather than only checking for true, also fails data files that were installed
        // with the executable bit set.
        QCOMPARE(file.isExecutable(), executable);
    }

    void helpFolderHoldsEveryTopicPage()
    {
        // The page list comes from CorvaleHelp::PageFiles, so every page the program names must be
        // installed under share/ternvall/help.
        for (const QString &page : CorvaleHelp::PageFiles())
            QVERIFY2(QFileInfo(installed(QStringLiteral("share/ternvall/help/") + page)).isFile(), qPrintable(page));
    }

    // The installer reads the schema file of the installed tree: a table
    // added to that file only is in the diary it makes.
    void installerCreatesTheDiaryFromTheInstalledSchema()
    {
        TTestFolders folders;
        const QString schema = installed(QStringLiteral("share/ternvall/diary.sql"));
        QFile file(schema);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        file.close();
        // The marker table is added only to the installed copy, so finding it in the diary shows
        // the installer read this file.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(original + "\ncreate table InstalledSchemaMark (Id integer);\n");
        file.close();
        // The guard writes the original schema back when the test leaves, even after a failed
        // check, so the later test finds the installed file as it was.
        const auto restore = qScopeGuard([&] {
            QFile back(schema);
            if (back.open(QIODevice::WriteOnly | QIODevice::Truncate))
                back.write(original);
        });

        QString errors;
        QCOMPARE(runInstalled(QStringLiteral("ternvall-install"), {QStringLiteral("--slot"), QStringLiteral("1")}, &errors), 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        // Slot 1 gives the diary file Corvale1.gdb in the data folder; the tables are looked for
        // by their upper-case names.
        const QStringList tables = DiaryTables(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"));
        QVERIFY(tables.contains(QStringLiteral("INSTALLEDSCHEMAMARK")));
        // The schema's own table must still be there, showing the marker was added to the whole
        // file rather than replacing it.
        QVERIFY(tables.contains(QStringLiteral("TRAININGSESSION")));
        // The installer must have recorded the installed data folder, with its trailing slash, as
        // AppPath in the machine settings.
        QCOMPARE(machineValue(QStringLiteral("AppPath")).toString(), installed(QStringLiteral("share/ternvall/")));
    }

    // The installed program opens the diary the installed installer made.
    void programStartsFromTheInstalledTree()
    {
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        // The installer has to succeed first, so the program then starts on a diary made from the
        // installed tree.
        QCOMPARE(runInstalled(QStringLiteral("ternvall-install"), {QStringLiteral("--slot"), QStringLiteral("1")}), 0);
        startsAndOpensTheDiary();
    }
};

// The test runs without a GUI application of its own; the GUI program runs only as a child
// process.
QTEST_GUILESS_MAIN(tst_Installed)
#include "tst_Installed.moc"
