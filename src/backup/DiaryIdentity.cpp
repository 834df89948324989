/*
 * Keeps a per-diary id in a one-row table, DiaryIdentity, inside the diary's own database, and
 * mirrors it in the per-user settings store. Read, Ensure and Set work on an open connection. Each
 * first asks the system table rdb$relations whether the table exists, and Ensure and Set create it
 * when it is missing. Each runs its queries inside a TDbTransactionGuard that is committed only
 * after they succeed. The File variants open a fresh, separately named connection to the path and
 * run the same function on it. Remembered and Remember key the store by an MD5 of the absolute
 * path, so the id stays known when the file cannot be opened.
 */
#include "backup/DiaryIdentity.h"

#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QUuid>

namespace
{
// Unquoted identifiers are stored upper-case, so the table created below as DiaryIdentity is found
// under DIARYIDENTITY.
bool hasTable(TDbConnection &connection)
{
    return connection.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'DIARYIDENTITY'")) > 0;
}

QString selectId(TDbConnection &connection)
{
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select DiaryId from DiaryIdentity where IdentityNr = 1")))
        throw EDbClientError(query.lastError(), QStringLiteral("Dagbokens identitet kunde inte läsas"));
    // A table with no row gives an empty id, the same as a diary with no table.
    const QString id = query.next() ? query.value(0).toString().trimmed() : QString();
    query.finish();
    return id;
}

void createTable(TDbConnection &connection)
{
    // Data definition commits on its own; a program that made the table
    // meanwhile leaves this one refused, which is as good.
    QSqlQuery query(connection.Database());
    // The primary key plus the CHECK on IdentityNr = 1 allow at most one row, which is what makes
    // a second program's insert in Ensure fail.
    const bool made = query.exec(QStringLiteral("CREATE TABLE DiaryIdentity (IdentityNr INTEGER NOT NULL, "
                                                "DiaryId VARCHAR(36) NOT NULL, "
                                                "CONSTRAINT PK_DiaryIdentity PRIMARY KEY (IdentityNr), "
                                                "CONSTRAINT CK_DiaryIdentity_OneRow CHECK (IdentityNr = 1))"));
    const QSqlError error = query.lastError();
    query.finish();
    // The create's failure is reported, with its own error, only when the table still does not
    // exist afterwards.
    if (!made && !hasTable(connection))
        throw EDbClientError(error, QStringLiteral("Dagbokens identitet kunde inte skapas"));
    QSqlQuery grant(connection.Database());
    // The grant's result is not checked.
    grant.exec(QStringLiteral("GRANT ALL ON DiaryIdentity TO PUBLIC"));
}

QString storeKey(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Using the absolute path gives relative and absolute spellings of one path the same key:
    // "BackupDiaries/" followed by 32 hex digits.
    return QStringLiteral("BackupDiaries/") + QString::fromLatin1(QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Md5).toHex());
}

template <typename F>
auto withFile(const QString &path, const QString &user, const QString &password, F work)
{
    static QAtomicInt serial;
    // The counter gives each call's connection its own name, such as DiaryIdentity-0 and then
    // DiaryIdentity-1, also across threads.
    TDbConnection connection(QStringLiteral("DiaryIdentity-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + password};
    connection.Open();
    return work(connection);
}
}

namespace DiaryIdentity
{
QString Read(TDbConnection &connection)
{
    // With no table nothing is created, so Read never writes to the diary.
    if (!hasTable(connection))
        return QString();
    TDbTransactionGuard transaction(connection);
    const QString id = selectId(connection);
    transaction.Commit();
    return id;
}

QString Ensure(TDbConnection &connection)
{
    if (!hasTable(connection))
        createTable(connection);
    // At most two passes are made. A failed insert in the first pass leaves that transaction
    // uncommitted, and the second pass reads the row the other program wrote. A failed insert in
    // the second pass throws.
    for (int attempt = 0;; ++attempt) {
        TDbTransactionGuard transaction(connection);
        QString id = selectId(connection);
        if (!id.isEmpty()) {
            transaction.Commit();
            return id;
        }
        // Upper-case without braces is 36 characters, the width of the VARCHAR(36) column.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QSqlQuery insert(connection.Database());
        insert.prepare(QStringLiteral("insert into DiaryIdentity (IdentityNr, DiaryId) values (1, ?)"));
        insert.addBindValue(id);
        if (insert.exec()) {
            insert.finish();
            transaction.Commit();
            return id;
        }
        // Another program inserted the row first: its id is the diary's.
        const QSqlError error = insert.lastError();
        insert.finish();
        if (attempt > 0)
            throw EDbClientError(error, QStringLiteral("Dagbokens identitet kunde inte skrivas"));
    }
}

void Set(TDbConnection &connection, const QString &id)
{
    if (!hasTable(connection))
        createTable(connection);
    TDbTransactionGuard transaction(connection);
    QSqlQuery query(connection.Database());
    // The delete and the insert share one transaction, so the old row is never removed without the
    // new one being committed.
    if (!query.exec(QStringLiteral("delete from DiaryIdentity")))
        throw EDbClientError(query.lastError(), QStringLiteral("Dagbokens identitet kunde inte skrivas"));
    query.prepare(QStringLiteral("insert into DiaryIdentity (IdentityNr, DiaryId) values (1, ?)"));
    query.addBindValue(id);
    if (!query.exec())
        throw EDbClientError(query.lastError(), QStringLiteral("Dagbokens identitet kunde inte skrivas"));
    query.finish();
    transaction.Commit();
}

QString ReadFile(const QString &path, const QString &user, const QString &password)
{
    return withFile(path, user, password, [](TDbConnection &c) { return Read(c); });
}

QString EnsureFile(const QString &path, const QString &user, const QString &password)
{
    return withFile(path, user, password, [](TDbConnection &c) { return Ensure(c); });
}

void SetFile(const QString &path, const QString &user, const QString &password, const QString &id)
{
    // withFile returns whatever the work returns; the 0 is discarded.
    withFile(path, user, password, [&id](TDbConnection &c) {
        Set(c, id);
        return 0;
    });
}

QString Remembered(const QString &path)
{
    return SettingsFiles::OpenStore(SettingsFiles::THive::User)->value(storeKey(path)).toString();
}

void Remember(const QString &path, const QString &id)
{
    // Empty and unchanged ids are skipped, so the store is written only on a change, and an empty
    // id never overwrites a remembered one.
    if (id.isEmpty() || Remembered(path) == id)
        return;
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
    store->setValue(storeKey(path), id);
    store->sync();
}
}
