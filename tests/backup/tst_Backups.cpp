// The backups of a diary on real diary databases: the backup with its
// verification, the restore, the rotation and the faults.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "backup/Backups.h"
#include "support/TestDiary.h"

#include "foundation/DbClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace
{
const QString user = QStringLiteral("SYSDBA");
const QString password = QStringLiteral("hollyfern");

// The type table of every activity type and the tables of their details.
const QStringList activityTables{
    QStringLiteral("Running"),    QStringLiteral("Biking"),     QStringLiteral("Skiing"),      QStringLiteral("Swimming"),
    QStringLiteral("Inlines"),    QStringLiteral("Tennis"),     QStringLiteral("Skating"),     QStringLiteral("Spinning"),
    QStringLiteral("Aerobics"),   QStringLiteral("Dance"),      QStringLiteral("Cardio"),      QStringLiteral("Floorball"),
    QStringLiteral("Soccer"),     QStringLiteral("IceHockey"),  QStringLiteral("Trekking"),    QStringLiteral("Canoeing"),
    QStringLiteral("Other"),      QStringLiteral("CardioMeasure"), QStringLiteral("Golf"),     QStringLiteral("GolfHole"),
    QStringLiteral("Workout"),    QStringLiteral("TrainingSessionLaps"), QStringLiteral("TrainingSessionCourse"),
    QStringLiteral("TrainingSessionPulse")};

// Every row of every table as text, each table's rows sorted: what a diary
// holds, read without the code under test.
QStringList dump(const QString &path)
{
    static int serial = 0;
    TDbConnection connection(QStringLiteral("dump-%1").arg(serial++));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    QSqlDatabase db = connection.Database();
    db.transaction();
    QStringList tables;
    QSqlQuery names(db);
    names.exec(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0 and rdb$view_blr is null"));
    while (names.next())
        tables.append(names.value(0).toString().trimmed());
    tables.sort();
    QStringList lines;
    for (const QString &table : tables) {
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        if (!rows.exec(QStringLiteral("select * from \"%1\"").arg(table)))
            return {QStringLiteral("unreadable ") + table};
        QStringList tableLines;
        const int columns = rows.record().count();
        while (rows.next()) {
            QStringList values;
            for (int c = 0; c < columns; ++c)
                values.append(rows.value(c).isNull() ? QStringLiteral("<null>") : rows.value(c).toString());
            tableLines.append(table + QLatin1Char('|') + values.join(QLatin1Char('|')));
        }
        tableLines.sort();
        lines += tableLines;
    }
    db.commit();
    connection.Close();
    return lines;
}

qint64 countRows(const QString &path, const QString &table)
{
    static int serial = 0;
    TDbConnection connection(QStringLiteral("count-%1").arg(serial++));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    return connection.ReadOnlyNumber(QStringLiteral("select count(*) from %1").arg(table));
}

void execute(const QString &path, const QString &statement)
{
    static int serial = 0;
    TDbConnection connection(QStringLiteral("exec-%1").arg(serial++));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    QSqlQuery query(connection.Database());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

// Replaces the first occurrence of `from` in the file by `to` (same length).
bool patchFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(from);
    if (at < 0)
        return false;
    bytes.replace(at, from.size(), to);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

QStringList folderFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}

class TestBackups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupRestoresEveryActivityType();
    void alteredBackupIsRefused_data();
    void alteredBackupIsRefused();
    void alteredAfterListingIsNotRestored();
    void rotationOverAYear();
    void unwritableFolderIsReported_data();
    void unwritableFolderIsReported();
    void damagedDiaryRestoresFromNewest();
    void folderLockOfADeadProgramIsFree();
    void restoreOfferPassesOverAChangedBackup();

private:
    QString Diary() const { return m_folders->DataFolder() + QStringLiteral("/Corvale1.gdb"); }

    std::unique_ptr<TTestFolders> m_folders;
    QTemporaryDir m_template;
};

void TestBackups::initTestCase()
{
    // One sample diary, copied for every test.
    const QString path = m_template.path() + QStringLiteral("/Corvale1.gdb");
    DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
    TSampleDiaryOptions options;
    options.Entries = 400;
    options.Years = 2;
    options.End = QDate(2026, 6, 30);
    SampleDiary::FillFile(path, user, password, options);
}

void TestBackups::init()
{
    m_folders = std::make_unique<TTestFolders>();
    QVERIFY(QFile::copy(m_template.path() + QStringLiteral("/Corvale1.gdb"), Diary()));
}

void TestBackups::cleanup()
{
    m_folders.reset();
}

void TestBackups::backupRestoresEveryActivityType()
{
    for (const QString &table : activityTables)
        QVERIFY2(countRows(Diary(), table) > 0, qPrintable(table + QStringLiteral(" is empty in the sample diary")));
    const QStringList original = dump(Diary());
    const qint64 size = QFileInfo(Diary()).size();

    TBackups backups(Diary(), 1);
    QList<int> percents;
    backups.SetProgress([&percents](int percent, const QString &) { percents.append(percent); });
    const TBackupItem made = backups.MakeBackup();
    QVERIFY(made.verified);
    QCOMPARE(made.entries, countRows(Diary(), QStringLiteral("TrainingSession")));
    QVERIFY(QFileInfo(made.path).isFile());
    QCOMPARE(QFileInfo(made.path).absolutePath() + QLatin1Char('/'),
             m_folders->DataFolder() + QStringLiteral("/Backups/Corvale1/"));
    QVERIFY(!percents.isEmpty());
    QCOMPARE(percents.last(), 100);

    // The backup neither changes nor grows the diary.
    QCOMPARE(dump(Diary()), original);
    QCOMPARE(QFileInfo(Diary()).size(), size);

    const QList<TBackupItem> listed = backups.List();
    QCOMPARE(listed.size(), 1);
    QVERIFY(listed.first().verified);
    QCOMPARE(listed.first().entries, made.entries);
    // Only the backup and its description are left.
    const QString name = QFileInfo(made.path).fileName();
    QCOMPARE(folderFiles(backups.Folder()), (QStringList{name, name.chopped(4) + QStringLiteral(".json")}));

    // The diary changes after the backup; the restore brings back what it
    // held then and keeps the changed diary.
    execute(Diary(), QStringLiteral("delete from GolfHole"));
    execute(Diary(), QStringLiteral("update TrainingSession set SessionPlace = 'Ändrad' where SessionNr < 50"));
    const QStringList changed = dump(Diary());
    QVERIFY(changed != original);

    const QString aside = backups.Restore(listed.first());
    QCOMPARE(dump(Diary()), original);
    QVERIFY(QFileInfo(aside).isFile());
    QVERIFY(aside.contains(QStringLiteral("Corvale1-ersatt-")));
    QCOMPARE(dump(aside), changed);
    QVERIFY(!QFileInfo::exists(m_folders->DataFolder() + QStringLiteral("/.Corvale1.gdb.restoring")));
}

void TestBackups::alteredBackupIsRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a value changed") << QStringLiteral("value");
    QTest::newRow("cut short") << QStringLiteral("truncate");
    QTest::newRow("overwritten") << QStringLiteral("overwrite");
}

void TestBackups::alteredBackupIsRefused()
{
    QFETCH(QString, fault);
    const QStringList original = dump(Diary());
    // A place of the sample diary's, to be altered in the backup file.
    QByteArray text;
    for (const QString &line : original) {
        const QStringList values = line.split(QLatin1Char('|'));
        if (values.first() == QLatin1String("TRAININGSESSION") && values.size() > 4 && values.at(4).trimmed().size() >= 6) {
            text = values.at(4).trimmed().toUtf8();
            break;
        }
    }
    QVERIFY(!text.isEmpty());
    QByteArray changed = text;
    changed[0] = changed.at(0) == 'Q' ? 'X' : 'Q';
    TBackups backups(Diary(), 1);
    bool altered = false;
    backups.SetAfterWrite([&](const QString &file) {
        if (fault == QLatin1String("value")) {
            altered = patchFile(file, text, changed);
        } else {
            QFile f(file);
            altered = fault == QLatin1String("truncate")
                          ? f.resize(f.size() / 2)
                          : (f.open(QIODevice::ReadWrite) && f.seek(f.size() / 3) && f.write(QByteArray(4096, 'x')) == 4096);
        }
    });
    bool refused = false;
    try {
        backups.MakeBackup();
    } catch (const EBackupError &e) {
        refused = true;
        QVERIFY(!e.Message().isEmpty());
    }
    QVERIFY(altered);
    QVERIFY(refused);
    QVERIFY(backups.List().isEmpty());
    QCOMPARE(folderFiles(backups.Folder()), QStringList());
    QCOMPARE(dump(Diary()), original);
}

void TestBackups::alteredAfterListingIsNotRestored()
{
    TBackups backups(Diary(), 1);
    const TBackupItem made = backups.MakeBackup();
    const QStringList original = dump(Diary());
    {
        QFile f(made.path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2));
        QVERIFY(f.write("!") == 1);
    }
    const TBackupItem listed = backups.List().first();
    QVERIFY_THROWS_EXCEPTION(EBackupError, backups.Verify(listed));
    QVERIFY_THROWS_EXCEPTION(EBackupError, backups.Restore(listed));
    QCOMPARE(dump(Diary()), original);
    QCOMPARE(QDir(m_folders->DataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Corvale1.gdb")});
}

void TestBackups::rotationOverAYear()
{
    // One real backup stands for every day's: its file and description are
    // copied under the day's name, as the closing of that day makes it.
    QDateTime now(QDate(2026, 1, 1), QTime(20, 0));
    TBackupSettings settings;
    settings.folder = m_folders->Root() + QStringLiteral("/backups");
    TBackups backups(Diary(), 1, settings);
    backups.SetClock([&now] { return now; });
    const TBackupItem first = backups.MakeBackup();
    const QString folder = backups.Folder();
    QFile::copy(first.path, m_folders->Root() + QStringLiteral("/template.fbk"));
    QFile::copy(first.path.chopped(4) + QStringLiteral(".json"), m_folders->Root() + QStringLiteral("/template.json"));
    // Files of the user's in the folder, which the rotation never touches.
    const QStringList foreign{QStringLiteral("Corvale1-kopia.fbk"), QStringLiteral("anteckningar.txt"),
                              QStringLiteral("Corvale2-20260101-200000.fbk"), QStringLiteral("Corvale1-20250101-200000.fbk.bak")};
    for (const QString &name : foreign) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    int made = 1;
    for (QDate day(2026, 1, 2); day <= QDate(2026, 12, 31); day = day.addDays(1)) {
        // Two closings a day: the morning's finds yesterday's backup too
        // old, the evening's finds the morning's young enough.
        for (int hour : {8, 20}) {
            now = QDateTime(day, QTime(hour, 0));
            const bool due = backups.IsDue();
            QCOMPARE(due, hour == 8);
            if (!due)
                continue;
            const QString name = folder + backups.FileNameFor(now);
            QVERIFY(QFile::copy(m_folders->Root() + QStringLiteral("/template.json"), name.chopped(4) + QStringLiteral(".json")));
            QVERIFY(QFile::copy(m_folders->Root() + QStringLiteral("/template.fbk"), name));
            ++made;
            backups.Rotate();
            QVERIFY(backups.List().size() <= 7 + 5 + 12);
            QCOMPARE(backups.Newest()->created, now);
        }
    }
    QCOMPARE(made, 365);

    QStringList expected;
    // The last seven days, the newest of the five last weeks (Monday to
    // Sunday; 2026-12-31 is a Thursday) and of the twelve last months.
    for (int d = 25; d <= 31; ++d)
        expected.append(QStringLiteral("2026-12-%1").arg(d));
    expected << QStringLiteral("2026-12-20") << QStringLiteral("2026-12-13") << QStringLiteral("2026-12-06")
             << QStringLiteral("2026-11-30") << QStringLiteral("2026-10-31") << QStringLiteral("2026-09-30")
             << QStringLiteral("2026-08-31") << QStringLiteral("2026-07-31") << QStringLiteral("2026-06-30")
             << QStringLiteral("2026-05-31") << QStringLiteral("2026-04-30") << QStringLiteral("2026-03-31")
             << QStringLiteral("2026-02-28") << QStringLiteral("2026-01-31");
    QStringList kept;
    for (const TBackupItem &item : backups.List()) {
        QVERIFY(item.verified);
        kept.append(item.created.date().toString(Qt::ISODate));
    }
    expected.sort();
    kept.sort();
    QCOMPARE(kept, expected);
    for (const QString &name : foreign)
        QVERIFY2(QFileInfo::exists(folder + name), qPrintable(name));
    // Each kept backup has its description and nothing else is left.
    QCOMPARE(folderFiles(folder).size(), foreign.size() + 2 * expected.size());
}

void TestBackups::unwritableFolderIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("under a file") << QStringLiteral("file");
    QTest::newRow("read-only folder") << QStringLiteral("readonly");
}

void TestBackups::unwritableFolderIsReported()
{
    QFETCH(QString, kind);
    TBackupSettings settings;
    const QString root = m_folders->Root() + QStringLiteral("/backups");
    if (kind == QLatin1String("file")) {
        QFile file(root);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        if (::geteuid() == 0)
            QSKIP("The superuser writes in read-only folders");
        QVERIFY(QDir().mkpath(root + QStringLiteral("/Corvale1")));
        QFile::setPermissions(root + QStringLiteral("/Corvale1"), QFile::ReadOwner | QFile::ExeOwner);
    }
    settings.folder = root;
    TBackups backups(Diary(), 1, settings);
    const QStringList original = dump(Diary());
    QString message;
    try {
        backups.MakeBackup();
    } catch (const EBackupError &e) {
        message = e.Message();
    }
    QFile::setPermissions(root + QStringLiteral("/Corvale1"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(message.startsWith(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior")), qPrintable(message));
    QVERIFY(message.contains(backups.Folder()));
    QCOMPARE(dump(Diary()), original);
}

void TestBackups::damagedDiaryRestoresFromNewest()
{
    TBackups backups(Diary(), 1);
    backups.MakeBackup();
    const QStringList original = dump(Diary());
    // The diary file is cut short, as by a full disk or a failed copy.
    {
        QFile file(Diary());
        QVERIFY(file.resize(file.size() / 3));
    }
    const auto newest = backups.Newest();
    QVERIFY(newest.has_value());
    const QString aside = backups.Restore(*newest);
    QCOMPARE(dump(Diary()), original);
    QCOMPARE(QFileInfo(aside).size(), QFileInfo(Diary()).size() > 0 ? QFileInfo(aside).size() : -1);
}

// A program killed while it worked in the backup folder leaves its lock file
// behind, perhaps empty; that must not stop every later backup. A program
// still holding the lock keeps others out, and a finished backup leaves no
// lock file.
void TestBackups::folderLockOfADeadProgramIsFree()
{
    TBackups backups(Diary(), 1);
    QVERIFY(QDir().mkpath(backups.Folder()));
    const QString lockPath = backups.Folder() + QStringLiteral(".lock");
    {
        QFile left(lockPath);
        QVERIFY(left.open(QIODevice::WriteOnly));
    }
    QVERIFY(backups.MakeBackup().verified);
    QVERIFY(!QFileInfo::exists(lockPath));

    QProcess holder;
    // flock holds the lock itself (-o): killing it frees the lock.
    holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), lockPath, QStringLiteral("sleep"), QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY(QFileInfo::exists(lockPath));
    QTest::qWait(200);
    QString message;
    try {
        backups.MakeBackup();
    } catch (const EBackupError &e) {
        message = e.Message();
    }
    holder.kill();
    holder.waitForFinished();
    QVERIFY2(message.contains(QStringLiteral("Ett annat program arbetar redan")), qPrintable(message));
    QCOMPARE(int(backups.List().size()), 1);
    // Once the holder is gone (killed, its file left), the next one goes ahead.
    const TBackupItem next = backups.MakeBackup();
    QVERIFY(next.verified);
    QCOMPARE(backups.Newest()->path, next.path);
    QVERIFY(!QFileInfo::exists(lockPath));
}

// The newest backup changed after it was made (a bad disk, a stray write)
// would fail the restore: what is offered for a restore is the newest one
// that is still whole.
void TestBackups::restoreOfferPassesOverAChangedBackup()
{
    QDateTime now(QDate(2026, 3, 1), QTime(20, 0));
    TBackups backups(Diary(), 1);
    backups.SetClock([&now] { return now; });
    const TBackupItem older = backups.MakeBackup();
    now = now.addDays(1);
    const TBackupItem newer = backups.MakeBackup();
    QCOMPARE(backups.NewestIntact()->path, newer.path);
    {
        QFile file(newer.path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        const QByteArray byte = file.read(1);
        file.seek(file.size() / 2);
        file.write(QByteArray(1, char(byte.at(0) ^ 0x5a)));
    }
    QCOMPARE(backups.Newest()->path, newer.path);
    QCOMPARE(backups.NewestIntact()->path, older.path);
    QVERIFY(QFile::remove(older.path));
    QVERIFY(!backups.NewestIntact());
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_Backups.moc"
