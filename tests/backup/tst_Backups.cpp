// The backups of a diary on real diary databases: the backup with its
// verification, the restore, the rotation and the faults.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "backup/Backups.h"
#include "backup/DiaryIdentity.h"
#include "support/TestDiary.h"

#include "foundation/DbClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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

// A copy of a made backup under the name and description of one made at
// `time` as the `sequence`th of its diary: one real backup stands for many.
bool copyBackupAs(const QString &fbk, const QString &folder, const QString &name, const QDateTime &time, qint64 sequence)
{
    QFile info(fbk.chopped(4) + QStringLiteral(".json"));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    QJsonObject json = QJsonDocument::fromJson(info.readAll()).object();
    json.insert(QStringLiteral("created"), time.toString(Qt::ISODate));
    json.insert(QStringLiteral("createdUtc"), time.toUTC().toString(Qt::ISODate));
    json.insert(QStringLiteral("sequence"), QString::number(sequence));
    QFile copy(folder + name.chopped(4) + QStringLiteral(".json"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(QJsonDocument(json).toJson()) < 0)
        return false;
    copy.close();
    return QFile::copy(fbk, folder + name);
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
    void sharedFolderKeepsEachDiarysOwn();
    void olderDiaryGetsAnIdentity();
    void clockMovedKeepsTheBackupJustMade_data();
    void clockMovedKeepsTheBackupJustMade();
    void futureDatedBackup();
    void damagedNewestIsNamedAndPassedOver_data();
    void damagedNewestIsNamedAndPassedOver();
    void restoreTellsWhatIsLost_data();
    void restoreTellsWhatIsLost();
    void restoreKeepsOneReplacedDiary();

private:
    QString Diary() const { return m_folders->DataFolder() + QStringLiteral("/Corvale1.gdb"); }
    // The diary of another installation in slot 1: the sample diary under
    // an identity of its own, with fewer entries.
    QString OtherDiary();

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
    // It is listed as damaged before anyone chooses it.
    QVERIFY(!listed.verified);
    QVERIFY(listed.damaged);
    QCOMPARE(listed.StateText(), QStringLiteral("Skadad"));
    QCOMPARE(listed.problem, QStringLiteral("filen har ändrats sedan den gjordes"));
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
    const QString templateFile = m_folders->Root() + QStringLiteral("/template.fbk");
    QFile::copy(first.path, templateFile);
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
            ++made;
            QVERIFY(copyBackupAs(templateFile, folder, backups.FileNameFor(now), now, made));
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
    QTest::newRow("on a disk not mounted") << QStringLiteral("unmounted");
}

void TestBackups::unwritableFolderIsReported()
{
    QFETCH(QString, kind);
    TBackupSettings settings;
    const QString root = m_folders->Root() + QStringLiteral("/backups");
    if (kind == QLatin1String("unmounted")) {
        // The disk's mount point is missing: nothing is made under it.
        settings.folder = m_folders->Root() + QStringLiteral("/media/usb/Ternvall");
        TBackups backups(Diary(), 1, settings);
        QString message;
        try {
            backups.MakeBackup();
        } catch (const EBackupError &e) {
            message = e.Message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("Mappen för säkerhetskopior %1 finns inte").arg(settings.folder)), qPrintable(message));
        QVERIFY(!QFileInfo::exists(m_folders->Root() + QStringLiteral("/media")));
        return;
    }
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
    // The lock file a backup takes is open to every user sharing the folder:
    // one left by a killed backup does not lock the others out.
    {
        QFile::remove(lockPath);
        TBackups another(Diary(), 1);
        QFileDevice::Permissions held;
        another.SetAfterWrite([&](const QString &) { held = QFileInfo(lockPath).permissions(); });
        QVERIFY(another.MakeBackup().verified);
        const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        QVERIFY2((held & everyone) == everyone, qPrintable(QString::number(int(held), 16)));
    }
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

QString TestBackups::OtherDiary()
{
    const QString folder = m_folders->Root() + QStringLiteral("/other");
    const QString path = folder + QStringLiteral("/Corvale1.gdb");
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(folder);
        QFile::copy(m_template.path() + QStringLiteral("/Corvale1.gdb"), path);
        DiaryIdentity::SetFile(path, user, password, QStringLiteral("0THER-D1ARY"));
        execute(path, QStringLiteral("delete from TrainingSession where SessionNr > 120"));
    }
    return path;
}

// Two installations, both slot 1, back up into one folder: neither's
// rotation removes the other's backups, "newest" is each one's own, and the
// restore of the newest brings back the diary's own entries.
void TestBackups::sharedFolderKeepsEachDiarysOwn()
{
    TBackupSettings settings;
    settings.folder = m_folders->Root() + QStringLiteral("/usb");
    settings.keepDaily = 1;
    settings.keepWeekly = 0;
    settings.keepMonthly = 0;
    QDateTime now(QDate(2026, 3, 1), QTime(20, 0));
    const QString other = OtherDiary();
    const QStringList mine = dump(Diary());
    QVERIFY(dump(other) != mine);

    TBackups a(Diary(), 1, settings);
    a.SetClock([&now] { return now; });
    const TBackupItem aMade = a.MakeBackup();
    TBackups b(other, 1, settings);
    b.SetClock([&now] { return now; });
    now = now.addDays(1);
    b.MakeBackup();
    now = now.addDays(1);
    const TBackupItem bMade = b.MakeBackup();
    QCOMPARE(a.Folder(), b.Folder());

    QVERIFY2(QFileInfo::exists(aMade.path), "the other diary's rotation removed this diary's only backup");
    QCOMPARE(a.Newest()->path, aMade.path);
    QCOMPARE(b.Newest()->path, bMade.path);
    // Each lists both, its own first, and says whose the other is.
    const QList<TBackupItem> listed = a.List();
    QCOMPARE(listed.size(), 2);
    QCOMPARE(listed.at(0).path, aMade.path);
    QCOMPARE(listed.at(0).owner, TBackupOwner::ThisDiary);
    QCOMPARE(listed.at(1).owner, TBackupOwner::OtherDiary);
    QCOMPARE(listed.at(1).OwnerText(), QStringLiteral("En annan dagbok (%1)").arg(other));

    // A's diary changes; its restore of the newest brings back its own.
    execute(Diary(), QStringLiteral("delete from TrainingSession where SessionNr < 10"));
    const TNewestChoice choice = a.ChooseNewest();
    QVERIFY(choice.item.has_value());
    QCOMPARE(choice.item->path, aMade.path);
    QVERIFY(choice.passedOver.isEmpty());
    a.Restore(*choice.item);
    QCOMPARE(dump(Diary()), mine);

    // The other diary's backup, chosen explicitly, restores its entries
    // but leaves this diary its identity: its backups stay its own.
    const QString ownId = DiaryIdentity::ReadFile(Diary(), user, password);
    a.Restore(listed.at(1));
    QCOMPARE(countRows(Diary(), QStringLiteral("TrainingSession")), 120);
    QCOMPARE(DiaryIdentity::ReadFile(Diary(), user, password), ownId);
    QCOMPARE(TBackups(Diary(), 1, settings).Newest()->path, aMade.path);
}

// A diary made before diaries had an identity gets one at its first backup;
// the backup records it.
void TestBackups::olderDiaryGetsAnIdentity()
{
    execute(Diary(), QStringLiteral("drop table DiaryIdentity"));
    QCOMPARE(DiaryIdentity::ReadFile(Diary(), user, password), QString());
    TBackups backups(Diary(), 1);
    const TBackupItem made = backups.MakeBackup();
    const QString id = DiaryIdentity::ReadFile(Diary(), user, password);
    QVERIFY(!id.isEmpty());
    QCOMPARE(made.diaryId, id);
    QCOMPARE(backups.List().first().diaryId, id);
    QCOMPARE(backups.List().first().owner, TBackupOwner::ThisDiary);
    // Asked again, the diary keeps the one it got.
    QCOMPARE(DiaryIdentity::EnsureFile(Diary(), user, password), id);
    QCOMPARE(DiaryIdentity::Remembered(Diary()), id);
}

// The clock is set back or forward between two backups: the backup just
// made is never removed, it is the newest, and the rotation keeps the most
// recently made of each day.
void TestBackups::clockMovedKeepsTheBackupJustMade_data()
{
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<int>("keepDaily");
    QTest::addColumn<QList<int>>("kept"); // indexes into times
    const QDate day(2026, 3, 1);
    QTest::newRow("back an hour in the day") << QList<QDateTime>{QDateTime(day, QTime(20, 0)), QDateTime(day, QTime(19, 0))} << 1
                                              << QList<int>{1};
    QTest::newRow("back a day") << QList<QDateTime>{QDateTime(day.addDays(1), QTime(20, 0)), QDateTime(day, QTime(20, 0))} << 1
                                << QList<int>{1};
    QTest::newRow("forward a day and back")
        << QList<QDateTime>{QDateTime(day, QTime(20, 0)), QDateTime(day.addDays(2), QTime(8, 0)), QDateTime(day, QTime(21, 0))} << 2
        << QList<int>{1, 2};
}

void TestBackups::clockMovedKeepsTheBackupJustMade()
{
    QFETCH(QList<QDateTime>, times);
    QFETCH(int, keepDaily);
    QFETCH(QList<int>, kept);
    TBackupSettings settings;
    settings.keepDaily = keepDaily;
    settings.keepWeekly = 0;
    settings.keepMonthly = 0;
    QDateTime now;
    TBackups backups(Diary(), 1, settings);
    backups.SetClock([&now] { return now; });
    QStringList made;
    for (const QDateTime &time : times) {
        now = time;
        const TBackupItem item = backups.MakeBackup();
        QVERIFY2(QFileInfo::exists(item.path), qPrintable(QStringLiteral("the backup just made at %1 was removed").arg(time.toString())));
        QCOMPARE(backups.Newest()->path, item.path);
        made.append(item.path);
    }
    QStringList expected;
    for (int index : kept)
        expected.append(made.at(index));
    QStringList left;
    for (const TBackupItem &item : backups.List())
        left.append(item.path);
    std::sort(expected.begin(), expected.end());
    std::sort(left.begin(), left.end());
    QCOMPARE(left, expected);
}

// A backup made while the clock was a year ahead: it is shown as such, it
// does not make the next backup wait, and it is not "the newest" once a
// later one is made.
void TestBackups::futureDatedBackup()
{
    QDateTime now(QDate(2027, 6, 1), QTime(10, 0));
    TBackups backups(Diary(), 1);
    backups.SetClock([&now] { return now; });
    const TBackupItem ahead = backups.MakeBackup();
    now = QDateTime(QDate(2026, 12, 14), QTime(18, 0));
    QVERIFY(backups.IsDue());
    QVERIFY(backups.List().first().future);
    QCOMPARE(backups.List().first().DateText(), QStringLiteral("2027-06-01 10:00 (framtida datum)"));
    const TBackupItem next = backups.MakeBackup();
    QCOMPARE(backups.Newest()->path, next.path);
    QCOMPARE(backups.ChooseNewest(false).item->path, next.path);
    QVERIFY(!backups.IsDue());
    QVERIFY(QFileInfo::exists(ahead.path));
}

// The newest backup is damaged: it is listed as damaged with why, and the
// restore of "the newest" takes the older one and names the newer one it
// passed over.
void TestBackups::damagedNewestIsNamedAndPassedOver_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("listed"); // the problem listed, empty when it shows only on trial
    QTest::newRow("cut short") << QStringLiteral("truncate") << QStringLiteral("filen är kortare än när den gjordes");
    QTest::newRow("bytes changed") << QStringLiteral("change") << QStringLiteral("filen har ändrats sedan den gjordes");
    QTest::newRow("recorded anew after a change") << QStringLiteral("rerecord") << QString();
}

void TestBackups::damagedNewestIsNamedAndPassedOver()
{
    QFETCH(QString, damage);
    QFETCH(QString, listed);
    QDateTime now(QDate(2026, 3, 1), QTime(20, 0));
    TBackups backups(Diary(), 1);
    backups.SetClock([&now] { return now; });
    const TBackupItem older = backups.MakeBackup();
    now = now.addDays(1);
    const TBackupItem newer = backups.MakeBackup();
    if (damage == QLatin1String("truncate")) {
        QFile file(newer.path);
        QVERIFY(file.resize(file.size() / 2));
    } else {
        QByteArray place;
        for (const QString &line : dump(Diary())) {
            const QStringList values = line.split(QLatin1Char('|'));
            if (values.first() == QLatin1String("TRAININGSESSION") && values.size() > 4 && values.at(4).trimmed().size() >= 6) {
                place = values.at(4).trimmed().toUtf8();
                break;
            }
        }
        QByteArray changed = place;
        changed[0] = changed.at(0) == 'Q' ? 'X' : 'Q';
        QVERIFY(patchFile(newer.path, place, changed));
        if (damage == QLatin1String("rerecord"))
            QVERIFY(patchFile(newer.path.chopped(4) + QStringLiteral(".json"), newer.fileHash.toLatin1(),
                              BackupEngine::FileHash(newer.path).toLatin1()));
    }
    const TBackupItem first = backups.List().first();
    QCOMPARE(first.path, newer.path);
    QCOMPARE(first.verified, listed.isEmpty());
    if (!listed.isEmpty()) {
        QVERIFY(first.damaged);
        QVERIFY2(first.problem.startsWith(listed), qPrintable(first.problem));
    }
    const TNewestChoice choice = backups.ChooseNewest();
    QVERIFY(choice.item.has_value());
    QCOMPARE(choice.item->path, older.path);
    QCOMPARE(choice.passedOver.size(), 1);
    QVERIFY2(choice.passedOver.first().startsWith(QStringLiteral("Säkerhetskopian från 2026-03-02 20:00 används inte: den är skadad (")),
             qPrintable(choice.passedOver.first()));
}

// Before an older backup replaces the diary, the entries the diary has that
// the backup lacks are counted, with the newest date among them.
void TestBackups::restoreTellsWhatIsLost_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<qint64>("lost");
    QTest::addColumn<QDate>("newest");
    QTest::newRow("two added") << QStringList{QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, "
                                                             "SessionPlace) values (90001, '2026-07-05', 'LO', 'Ny')"),
                                              QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, "
                                                             "SessionPlace) values (90002, '2026-07-03', 'LO', 'Ny')")}
                               << qint64(2) << QDate(2026, 7, 5);
    QTest::newRow("one removed") << QStringList{QStringLiteral("delete from TrainingSession where SessionNr = 5")} << qint64(0)
                                 << QDate();
    QTest::newRow("nothing changed") << QStringList() << qint64(0) << QDate();
}

void TestBackups::restoreTellsWhatIsLost()
{
    QFETCH(QStringList, changes);
    QFETCH(qint64, lost);
    QFETCH(QDate, newest);
    TBackups backups(Diary(), 1);
    const TBackupItem made = backups.MakeBackup();
    for (const QString &statement : changes)
        execute(Diary(), statement);
    const TDiaryLoss loss = backups.Loss(backups.List().first());
    QCOMPARE(loss.entries, lost);
    QCOMPARE(loss.newest, newest);
    QCOMPARE(loss.diaryEntries, countRows(Diary(), QStringLiteral("TrainingSession")));
    QVERIFY(made.entries > 0);
}

// Every restore keeps the replaced diary; only the last one stays, and what
// a killed restore left beside the diary is removed unless a program still
// works on it.
void TestBackups::restoreKeepsOneReplacedDiary()
{
    QDateTime now(QDate(2026, 3, 1), QTime(20, 0));
    TBackups backups(Diary(), 1);
    backups.SetClock([&now] { return now; });
    const TBackupItem made = backups.MakeBackup();
    QString aside;
    for (int round = 0; round < 3; ++round) {
        now = now.addSecs(60);
        aside = backups.Restore(made);
    }
    QCOMPARE(QDir(m_folders->DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")}, QDir::Files),
             QStringList{QFileInfo(aside).fileName()});

    const QString leftover = m_folders->DataFolder() + QStringLiteral("/.Corvale1.gdb.restoring");
    QVERIFY(QFile::copy(Diary(), leftover));
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), backups.Folder() + QStringLiteral(".lock"), QStringLiteral("sleep"),
                                           QStringLiteral("30")});
    QVERIFY(holder.waitForStarted());
    QTest::qWait(200);
    QVERIFY(!backups.RemoveRestoreLeftover());
    QVERIFY(QFileInfo::exists(leftover));
    holder.kill();
    holder.waitForFinished();
    QVERIFY(backups.RemoveRestoreLeftover());
    QVERIFY(!QFileInfo::exists(leftover));
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_Backups.moc"
