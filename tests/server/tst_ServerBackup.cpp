// The backup of a diary on a server: the server's own service makes it and
// sends it to this machine, where it restores to the same diary.

#include "TestServer.h"

#include "backup/BackupEngine.h"
#include "foundation/DbClient.h"

#include <QTemporaryDir>
#include <QtTest>

class TestServerBackup : public QObject
{
    Q_OBJECT

private slots:
    void aServerDiaryIsBackedUpHere();
};

void TestServerBackup::aServerDiaryIsBackedUpHere()
{
    TTestServer server;
    server.Start();
    server.AddLogin(QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    const QString path = server.CreateDiary(1, QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    server.Isql(path,
                QStringLiteral("insert into TrainingSession (SessionNr, SessionPlace) values (1, 'Skogen');\n"
                               "insert into TrainingSession (SessionNr, SessionPlace) values (2, 'Sjön');\ncommit;\n"),
                QStringLiteral("ANNA"), QStringLiteral("anna-1"));

    QTemporaryDir here;
    const QString backup = here.filePath(QStringLiteral("Corvale1.fbk"));
    BackupEngine::BackupThroughServer(path, backup, QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    // Written here, not in the server's folder.
    QVERIFY(QFileInfo(backup).size() > 0);
    QCOMPARE(QDir(server.LocalFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Corvale1.gdb")});

    const QString restored = here.filePath(QStringLiteral("restored.gdb"));
    BackupEngine::Restore(backup, restored, QStringLiteral("SYSDBA"), TTestServer::SysdbaPassword());
    const TDiaryDigest original = BackupEngine::Digest(path, QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    QCOMPARE(original.Entries(), 2);
    QCOMPARE(BackupEngine::Digest(restored, QStringLiteral("SYSDBA"), TTestServer::SysdbaPassword()), original);

    // A file already there is not written over, and a refused login leaves
    // no backup behind.
    QVERIFY_THROWS_EXCEPTION(EBackupError, BackupEngine::BackupThroughServer(path, backup, QStringLiteral("ANNA"),
                                                                            QStringLiteral("anna-1")));
    QCOMPARE(BackupEngine::Digest(restored, QStringLiteral("SYSDBA"), TTestServer::SysdbaPassword()), original);
    const QString refused = here.filePath(QStringLiteral("refused.fbk"));
    QVERIFY_THROWS_EXCEPTION(EBackupError, BackupEngine::BackupThroughServer(path, refused, QStringLiteral("ANNA"),
                                                                            QStringLiteral("wrong")));
    QVERIFY(!QFileInfo::exists(refused));
}

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_ServerBackup.moc"
