// ternvall-backup killed (SIGKILL) at random moments of a backup and of a
// restore, and a backup that runs out of room: afterwards the diary is whole
// and opens, no half-written backup is listed as verified, and the diary's
// place holds either the old or the restored diary.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "backup/Backups.h"
#include "support/TestDiary.h"

#include "foundation/DbClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
const QString user = QStringLiteral("SYSDBA");
const QString password = QStringLiteral("hollyfern");

// What the diary holds, read without the code under test; empty when it
// does not open.
QStringList dump(const QString &path)
{
    static int serial = 0;
    try {
        TDbConnection connection(QStringLiteral("killdump-%1").arg(serial++));
        connection.SetDatabaseName(path);
        connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        connection.Open();
        QSqlDatabase db = connection.Database();
        db.transaction();
        QStringList lines;
        for (const QString &table : {QStringLiteral("TrainingSession"), QStringLiteral("Running"), QStringLiteral("GolfHole"),
                                     QStringLiteral("Workout"), QStringLiteral("TrainingSessionLaps")}) {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            if (!rows.exec(QStringLiteral("select * from %1").arg(table)))
                return {};
            const int columns = rows.record().count();
            QStringList tableLines;
            while (rows.next()) {
                QStringList values;
                for (int c = 0; c < columns; ++c)
                    values.append(rows.value(c).toString());
                tableLines.append(table + QLatin1Char('|') + values.join(QLatin1Char('|')));
            }
            tableLines.sort();
            lines += tableLines;
        }
        db.commit();
        return lines;
    } catch (const EException &) {
        return {};
    }
}

void execute(const QString &path, const QString &statement)
{
    static int serial = 0;
    TDbConnection connection(QStringLiteral("killexec-%1").arg(serial++));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    QSqlQuery query(connection.Database());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}
}

class TestBackupKill : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedBackup();
    void killedRestore();
    void diskFullDuringBackup();
    void restoreRefusedWhileDiaryIsOpen();
    void restoreRefusesADiaryOfANewerEngine();
    void damagedBackupFromTheTool_data();
    void damagedBackupFromTheTool();

private:
    QString Diary() const { return m_folders->DataFolder() + QStringLiteral("/Corvale1.gdb"); }
    // Runs the tool; kills it after `killAfter` ms unless negative. The exit
    // code, or -1 when it was killed.
    // What it wrote goes to `out` and `err` when given.
    int Run(const QStringList &args, int killAfter, qint64 fileLimit = 0, QString *out = nullptr, QString *err = nullptr);
    // Every backup listed as verified is the file that was verified.
    void CheckListed();

    std::unique_ptr<TTestFolders> m_folders;
    QStringList m_original;
    QStringList m_changed;
    QString m_changedCopy;
    int m_backupMs = 0;
    int m_restoreMs = 0;
};

int TestBackupKill::Run(const QStringList &args, int killAfter, qint64 fileLimit, QString *out, QString *err)
{
    QProcess process;
    process.setProgram(QStringLiteral(TERNVALL_BACKUP_TOOL));
    // Each run has the engine's lock files to itself. A run killed while it
    // holds the engine's shared lock leaves that lock taken for whoever maps
    // the same files next; the diary file itself is opened by one process
    // at a time, so its rounds share nothing else.
    static int runs = 0;
    const QString locks = m_folders->Root() + QStringLiteral("/engine-locks-%1").arg(++runs);
    QDir().mkpath(locks);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), locks);
    process.setProcessEnvironment(environment);
    process.setArguments(QStringList{QStringLiteral("--quiet"), QStringLiteral("--slot"), QStringLiteral("1"),
                                     QStringLiteral("--folder"), m_folders->DataFolder()}
                         + args);
    if (fileLimit > 0) {
        // No more room than `fileLimit` bytes per file, as on a full disk:
        // writes beyond it fail instead of ending the program.
        process.setChildProcessModifier([fileLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start();
    if (!process.waitForStarted(10000))
        return -2;
    if (killAfter >= 0 && !process.waitForFinished(killAfter)) {
        process.kill();
        process.waitForFinished(10000);
        return -1;
    }
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000)) {
        // A tool that hangs fails the round; it is not left running.
        process.kill();
        process.waitForFinished(10000);
        qWarning() << "ternvall-backup" << args << "did not end within a minute";
        return -3;
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (err)
        *err = errors;
    if (process.exitCode() != 0)
        qInfo().noquote() << errors;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestBackupKill::CheckListed()
{
    TBackups backups(Diary(), 1);
    for (const TBackupItem &item : backups.List()) {
        QVERIFY2(item.verified, qPrintable(item.path + QStringLiteral(" is listed but not verified")));
        QCOMPARE(BackupEngine::FileHash(item.path), item.fileHash);
    }
}

void TestBackupKill::initTestCase()
{
    m_folders = std::make_unique<TTestFolders>();
    DiaryDatabase::Create(Diary(), QStringLiteral(TERNVALL_SCHEMA_FILE));
    TSampleDiaryOptions options;
    options.Entries = 300;
    options.Years = 2;
    options.End = QDate(2026, 6, 30);
    SampleDiary::FillFile(Diary(), user, password, options);
    m_original = dump(Diary());
    QVERIFY(!m_original.isEmpty());

    // How long an undisturbed backup and restore take, to kill within them.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Run({QStringLiteral("backup")}, -1), 0);
    m_backupMs = int(timer.elapsed());
    execute(Diary(), QStringLiteral("delete from GolfHole"));
    execute(Diary(), QStringLiteral("update TrainingSession set SessionPlace = 'Ändrad'"));
    m_changed = dump(Diary());
    QVERIFY(m_changed != m_original);
    m_changedCopy = m_folders->Root() + QStringLiteral("/changed.gdb");
    QVERIFY(QFile::copy(Diary(), m_changedCopy));
    timer.restart();
    QCOMPARE(Run({QStringLiteral("restore"), QStringLiteral("newest")}, -1), 0);
    m_restoreMs = int(timer.elapsed());
    QCOMPARE(dump(Diary()), m_original);
    qInfo() << "backup" << m_backupMs << "ms, restore" << m_restoreMs << "ms";
}

void TestBackupKill::cleanupTestCase()
{
    m_folders.reset();
}

void TestBackupKill::killedBackup()
{
    QRandomGenerator random(20261211);
    int killed = 0;
    for (int round = 0; round < 24; ++round) {
        const int after = int(random.bounded(m_backupMs + m_backupMs / 4 + 1));
        QElapsedTimer took;
        took.start();
        const int code = Run({QStringLiteral("backup")}, after);
        killed += code == -1;
        QVERIFY2(code == -1 || code == 0, qPrintable(QStringLiteral("round %1: exit %2").arg(round).arg(code)));
        // A run that ended before its kill shows how long one takes now,
        // on a machine that may be busier or idler than at the start.
        if (code == 0)
            m_backupMs = int(took.elapsed());
        QCOMPARE(dump(Diary()), m_original);
        CheckListed();
    }
    QVERIFY2(killed >= 12, qPrintable(QStringLiteral("only %1 of 24 rounds were killed").arg(killed)));
    // The next backup clears what the killed ones left, and the newest
    // listed backup restores.
    QCOMPARE(Run({QStringLiteral("backup")}, -1), 0);
    TBackups backups(Diary(), 1);
    const QStringList left = QDir(backups.Folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
    QCOMPARE(Run({QStringLiteral("verify"), QStringLiteral("newest")}, -1), 0);
}

void TestBackupKill::killedRestore()
{
    QRandomGenerator random(1211);
    int killed = 0;
    int restored = 0;
    for (int round = 0; round < 24; ++round) {
        // The diary holds the changed rows; the backup the original ones.
        QFile::remove(Diary());
        QVERIFY(QFile::copy(m_changedCopy, Diary()));
        const int after = int(random.bounded(m_restoreMs + m_restoreMs / 4 + 1));
        QElapsedTimer took;
        took.start();
        const int code = Run({QStringLiteral("restore"), QStringLiteral("newest")}, after);
        killed += code == -1;
        QVERIFY2(code == -1 || code == 0, qPrintable(QStringLiteral("round %1: exit %2").arg(round).arg(code)));
        if (code == 0)
            m_restoreMs = int(took.elapsed());
        const QStringList now = dump(Diary());
        QVERIFY2(now == m_original || now == m_changed, qPrintable(QStringLiteral("round %1: the diary is neither").arg(round)));
        restored += now == m_original;
        CheckListed();
    }
    QVERIFY2(killed >= 12, qPrintable(QStringLiteral("only %1 of 24 rounds were killed").arg(killed)));
    qInfo() << killed << "killed," << restored << "restored";
    // Every diary set aside is a whole diary, old or restored.
    for (const QString &name : QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files)) {
        const QStringList aside = dump(m_folders->DataFolder() + QLatin1Char('/') + name);
        QVERIFY2(aside == m_original || aside == m_changed, qPrintable(name));
    }
}

// The backup folder lies on a small file system that fills up while the
// backup is checked (the rest of its room taken just after the backup file
// is written): the backup fails with a Swedish message that says the disk
// is full, the diary is unchanged, and the older backup is intact.
void TestBackupKill::diskFullDuringBackup()
{
    if (::geteuid() != 0)
        QSKIP("Mounting a small file system needs the superuser");
    QFile::remove(Diary());
    QVERIFY(QFile::copy(m_changedCopy, Diary()));
    const QString mount = m_folders->Root() + QStringLiteral("/small-disk");
    QVERIFY(QDir().mkpath(mount));
    // Room for the check of free space before a backup, no more.
    const qint64 size = 2 * QFileInfo(Diary()).size() + 20 * 1024 * 1024;
    QProcess mounting;
    mounting.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                             QStringLiteral("size=%1").arg(size), QStringLiteral("tmpfs"), mount});
    if (!mounting.waitForFinished(10000) || mounting.exitCode() != 0)
        QSKIP("A small file system cannot be mounted here");
    struct TUnmount
    {
        QString path;
        ~TUnmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
    } unmount{mount};

    TBackupSettings settings;
    settings.folder = mount;
    QDateTime now(QDate(2026, 7, 1), QTime(20, 0));
    TBackups backups(Diary(), 1, settings);
    backups.SetClock([&now] { return now; });
    const TBackupItem older = backups.MakeBackup();
    now = now.addDays(1);
    const QStringList before = dump(Diary());
    QString filler = mount + QStringLiteral("/filler");
    backups.SetAfterWrite([&filler](const QString &) {
        QFile file(filler);
        if (!file.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(64 * 1024, 'f');
        while (file.write(block) == block.size()) {
        }
    });
    QString message;
    try {
        backups.MakeBackup();
    } catch (const EBackupError &e) {
        message = e.Message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("Disken med mappen för säkerhetskopior %1 är full").arg(backups.Folder())),
             qPrintable(message));
    QFile::remove(filler);
    QCOMPARE(dump(Diary()), before);
    const QList<TBackupItem> listed = backups.List();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().path, older.path);
    QVERIFY(listed.first().verified);
    for (const QString &name : QDir(backups.Folder()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.startsWith(QLatin1Char('.')) || name == QLatin1String(".lock"), qPrintable(name));
    // With room again, the next backup is made.
    backups.SetAfterWrite({});
    QVERIFY(backups.MakeBackup().verified);
}

// A restore from the command line while another program has the diary open
// would put the restored file in place under it, and what that program
// saves afterwards would go to the file set aside.
void TestBackupKill::restoreRefusedWhileDiaryIsOpen()
{
    const QStringList before = dump(Diary());
    QVERIFY(!before.isEmpty());
    const int setAside = int(QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files).size());
    {
        TDbConnection holder(QStringLiteral("killholder"));
        holder.SetDatabaseName(Diary());
        holder.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        holder.Open();
        QString err;
        QCOMPARE(Run({QStringLiteral("restore"), QStringLiteral("newest")}, -1, 0, nullptr, &err), 1);
        // The refusal names the program that holds the diary, in Swedish,
        // and so does that of a backup, which the holder's engine refuses.
        const QString held = QStringLiteral("Dagboken %1 är öppen i ett annat program (tst_BackupKill, process %2).")
                                 .arg(Diary())
                                 .arg(QCoreApplication::applicationPid());
        QVERIFY2(err.contains(held), qPrintable(err));
        QCOMPARE(Run({QStringLiteral("backup")}, -1, 0, nullptr, &err), 1);
        QVERIFY2(err.contains(held), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("engine instance")), qPrintable(err));
    }
    QCOMPARE(dump(Diary()), before);
    QCOMPARE(int(QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files).size()), setAside);
    // Once it is closed, the restore goes ahead.
    QCOMPARE(Run({QStringLiteral("restore"), QStringLiteral("newest")}, -1), 0);
}

// A backup damaged after it was made, given to the tool by name: the list
// calls it damaged, a check and a restore refuse it in Swedish with that
// word, the tool ends without a crash, and the diary is unchanged.
// A diary of a newer on-disk structure is whole; it needs the newer engine,
// and no backup takes its place.
void TestBackupKill::restoreRefusesADiaryOfANewerEngine()
{
    QFile file(Diary());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(18));
    const QByteArray ods = file.read(1);
    QCOMPARE(quint8(ods.at(0)), quint8(12));
    QVERIFY(file.seek(18));
    QCOMPARE(file.write(QByteArray(1, char(13))), 1);
    QVERIFY(file.seek(0));
    const QByteArray before = file.readAll();
    file.close();
    const int setAside = int(QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files).size());
    QString err;
    QCOMPARE(Run({QStringLiteral("restore"), QStringLiteral("newest")}, -1, 0, nullptr, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("Dagboken %1 är skriven av en nyare version av databasmotorn").arg(Diary())), qPrintable(err));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.readAll() == before);
    QCOMPARE(int(QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files).size()), setAside);
    // The diary as it was, for the cases after this one.
    QVERIFY(file.seek(18));
    QCOMPARE(file.write(QByteArray(1, char(12))), 1);
}

void TestBackupKill::damagedBackupFromTheTool_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("listedDamaged");
    QTest::newRow("emptied") << QStringLiteral("empty") << true;
    QTest::newRow("cut short") << QStringLiteral("truncate") << true;
    QTest::newRow("changed and recorded anew") << QStringLiteral("rerecord") << false;
}

void TestBackupKill::damagedBackupFromTheTool()
{
    QFETCH(QString, damage);
    QFETCH(bool, listedDamaged);
    QCOMPARE(Run({QStringLiteral("backup")}, -1), 0);
    const TBackupItem made = TBackups(Diary(), 1).List().first();
    QVERIFY(made.verified);
    {
        QFile file(made.path);
        if (damage == QLatin1String("empty")) {
            QVERIFY(file.resize(0));
        } else if (damage == QLatin1String("truncate")) {
            QVERIFY(file.resize(file.size() * 2 / 3));
        } else {
            // Bytes of the data changed, and the description made to match
            // the changed file: only the trial restore finds it.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() * 2 / 3));
            QVERIFY(file.write(QByteArray(512, '\xff')) == 512);
            file.close();
            QFile info(made.path.chopped(4) + QStringLiteral(".json"));
            QVERIFY(info.open(QIODevice::ReadOnly));
            QByteArray json = info.readAll();
            info.close();
            json.replace(made.fileHash.toLatin1(), BackupEngine::FileHash(made.path).toLatin1());
            QVERIFY(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
            info.write(json);
        }
    }
    const QStringList before = dump(Diary());
    QString out;
    QString err;
    QCOMPARE(Run({QStringLiteral("list")}, -1, 0, &out), 0);
    QString line;
    for (const QString &l : out.split(QLatin1Char('\n'))) {
        if (l.contains(made.path))
            line = l;
    }
    QVERIFY2(line.contains(QStringLiteral("skadad")) == listedDamaged, qPrintable(line));
    QCOMPARE(Run({QStringLiteral("verify"), made.path}, -1, 0, nullptr, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("skadad")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("Press")) && !err.contains(QStringLiteral("return")), qPrintable(err));
    // The engine is ended before the tool is: a refusal never ends in a crash.
    for (int round = 0; round < 10; ++round) {
        QCOMPARE(Run({QStringLiteral("restore"), made.path}, -1, 0, nullptr, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("skadad")), qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Press")), qPrintable(err));
    }
    QCOMPARE(dump(Diary()), before);
    QFile::remove(made.path);
    QFile::remove(made.path.chopped(4) + QStringLiteral(".json"));
}

QTEST_GUILESS_MAIN(TestBackupKill)
#include "tst_BackupKill.moc"
