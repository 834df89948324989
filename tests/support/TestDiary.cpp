/*
 * Builds throwaway diary fixtures for tests, each tied to the lifetime of its object. TTestDiary
 * creates a database from the schema file in a temporary folder and opens a connection to it.
 * TTestFolders redirects the settings and data folders through environment variables and puts the
 * old values back when it ends. THeldDiary runs a helper program that holds a diary open until the
 * object is destroyed. DiaryTables reads the user tables over a connection of its own.
 */
#include "TestDiary.h"

#include "DiaryDatabase.h"
#include "foundation/SettingsFiles.h"

#include <QAtomicInt>
#include <QDir>
#include <QSettings>

namespace
{
QString uniqueConnectionName()
{
    // Shared by every TTestDiary in the process; fetchAndAddRelaxed returns the value before
    // adding, so the names run TestDiary-0, TestDiary-1, and two live diaries never share a
    // connection name.
    static QAtomicInt serial;
    return QStringLiteral("TestDiary-%1").arg(serial.fetchAndAddRelaxed(1));
}
}

TTestDiary::TTestDiary()
{
    // QTemporaryDir can fail to create its folder, so the path is only used after this check.
    if (!m_dir.isValid())
        throw EException(QStringLiteral("Kan inte skapa en tillfällig mapp"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    // The file must exist before the connection opens it.
    DiaryDatabase::Create(DatabasePath(), QStringLiteral(TERNVALL_SCHEMA_FILE));
    m_connection = std::make_unique<TDbConnection>(uniqueConnectionName());
    m_connection->SetDatabaseName(DatabasePath());
    m_connection->Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    m_connection->Open();
}

// Members are destroyed in reverse order of declaration, so the connection closes before the
// temporary folder is removed.
TTestDiary::~TTestDiary() = default;

QString TTestDiary::Folder() const
{
    // The trailing slash lets DatabasePath append a bare file name.
    return m_dir.path() + QStringLiteral("/data/");
}

QString TTestDiary::DatabasePath() const
{
    return Folder() + QStringLiteral("Corvale1.gdb");
}

TTestFolders::TTestFolders(TStartHelp startHelp)
    : m_oldConfig(qgetenv(SettingsFiles::ConfigDirVariable)), m_oldData(qgetenv(SettingsFiles::DataDirVariable))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    qputenv(SettingsFiles::ConfigDirVariable, QFile::encodeName(SettingsFolder()));
    qputenv(SettingsFiles::DataDirVariable, QFile::encodeName(DataFolder()));
    // A test's diary is no first start of an installation: the start help
    // stays away unless a test asks for it.
    if (startHelp == TStartHelp::Quiet)
        SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->setValue(QStringLiteral("ShowHelpAtStartup"), 0);
}

TTestFolders::~TTestFolders()
{
    auto restore = [](const char *name, const QByteArray &value) {
        // qgetenv gives an empty array both for an unset variable and for one set to empty, so
        // either case ends up unset.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore(SettingsFiles::ConfigDirVariable, m_oldConfig);
    restore(SettingsFiles::DataDirVariable, m_oldData);
}

QString TTestFolders::SettingsFolder() const
{
    return m_dir.path() + QStringLiteral("/config");
}

QString TTestFolders::DataFolder() const
{
    return m_dir.path() + QStringLiteral("/data");
}

THeldDiary::THeldDiary(const QString &path)
{
    m_process.start(QStringLiteral(TERNVALL_HOLD_DIARY), {path});
    if (!m_process.waitForStarted(10000))
        throw EException(QStringLiteral("Kan inte starta %1").arg(QStringLiteral(TERNVALL_HOLD_DIARY)));
    QByteArray said;
    // Output may arrive in pieces, so it is collected until the marker appears, the helper exits,
    // or 10 s pass with nothing to read.
    while (!said.contains("open\n") && m_process.state() == QProcess::Running && m_process.waitForReadyRead(10000))
        said += m_process.readAllStandardOutput();
    if (!said.contains("open\n"))
        throw EException(QStringLiteral("%1 kunde inte öppna %2: %3")
                             .arg(QStringLiteral(TERNVALL_HOLD_DIARY), path, QString::fromLocal8Bit(m_process.readAllStandardError())));
}

THeldDiary::~THeldDiary()
{
    // Closing the helper's input is the signal to let the diary go; a helper still running after
    // 10 s is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QStringList DiaryTables(const QString &path)
{
    static QAtomicInt serial;
    // This counter is separate from TTestDiary's, and its prefix differs, so these names never
    // clash with those.
    TDbConnection connection(QStringLiteral("diary-tables-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    TDbQuery query(connection);
    // A system flag of 0 selects user relations, so engine tables are left out.
    query.Add(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0"));
    query.Open();
    QStringList tables;
    for (; !query.Eof(); query.Next())
        tables.append(query.FieldAsText(0).trimmed());
    return tables;
}
