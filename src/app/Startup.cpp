/*
 * Runs the startup checks and builds the startup error text. The checks confirm that the SQL
 * driver named at construction is available and that a client library version is reported. They
 * then compare the version stored under the machine settings key with InstalledVersion. Each
 * failed check throws its own exception with its own id. OpenFailureText builds a Swedish message
 * for a diary that could not be opened, chosen by the kind of failure and ending with the client
 * error's message.
 */
#include "app/Startup.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/DefReg.h"

#include <QSqlDatabase>

TStartup::TStartup(const QString &driverName) : m_driverName(driverName)
{
}

void TStartup::CheckInterbase() const
{
    if (!QSqlDatabase::isDriverAvailable(m_driverName))
        throw EInterbaseNotInstalled(QStringLiteral("CorvaleApp 02"));
    if (ClientLibraryVersion().isEmpty())
        throw EInterbaseInvalidVersion(QStringLiteral("CorvaleApp 03"));
}

void TStartup::CheckVersion() const
{
    TDefRegistry registry(TDefRegistry::THive::Machine);
    registry.OpenKey(QString::fromLatin1(SettingsFiles::KeyRoot), true);
    const QByteArray version = registry.ReadStringDef(QStringLiteral("Version"), QString()).toUtf8();
    // The key is closed before either comparison can throw, so no failure path leaves it open.
    registry.CloseKey();
    const QByteArray installed(InstalledVersion);
    // The comparison is byte by byte, not numeric: a stored "2.9" against an installed "2.10"
    // compares '9' with '1', so it is not less and falls through to the not-valid check below.
    if (version < installed)
        throw EVersionNotUpgraded(QStringLiteral("CorvaleApp 04"));
    if (version != installed)
        throw EVersionNotValid(QStringLiteral("CorvaleApp 05"));
}

QString TStartup::OpenFailureText(const EDbClientError &error, const QString &path)
{
    // This starts with a space so that it follows each sentence below.
    const QString info = QStringLiteral(" Applikationen kommer nu att avslutas. Info: ") + error.Message();
    const QString server = TDbConnection::ServerOf(path);
    switch (error.OpenFailure()) {
    case TDbOpenFailure::Unreachable:
        // When the path names no server, the case breaks out of the switch and ends in the generic
        // text at the end of the method.
        if (server.isEmpty())
            break;
        return QStringLiteral("Databasservern %1 svarar inte, så dagboken %2 kan inte öppnas. Kontrollera att "
                              "Firebird-servern är startad på den datorn och tar emot anslutningar, att datorns namn "
                              "och porten i dagbokens mapp stämmer och att nätverket når fram. Avsnittet \"Dagboken "
                              "på en server\" i README beskriver hur servern ställs in och prövas.")
                   .arg(server, path)
               + info;
    case TDbOpenFailure::Damaged:
        return QStringLiteral("Databasfilen %1 är skadad eller ingen dagbok.").arg(path) + info;
    case TDbOpenFailure::AccessDenied:
        return QStringLiteral("Du har inte behörighet att läsa och skriva databasfilen %1.").arg(path) + info;
    case TDbOpenFailure::InUse:
        return QStringLiteral("Dagboken används redan av ett annat program, till exempel en annan Ternvall: %1.").arg(path)
               + info;
    case TDbOpenFailure::LoginRefused:
        return QStringLiteral("Databasen %1 godtog inte inloggningen (användarnamn och lösenord).").arg(path) + info;
    case TDbOpenFailure::Other:
        return QStringLiteral("Dagboken %1 kunde inte öppnas.").arg(path) + info;
    }
    // This is reached for Unreachable without a server and for any failure kind the switch does
    // not list. It carries its own copy of the closing words instead of `info`.
    return QStringLiteral("Interbase databas är inte startad. Starta Interbase innan du kör Ternvall. I Interbase Manager "
                          "som finns i kontrollpanelen, kan du ställa in så att Interbase startas automatiskt. "
                          "Applikationen kommer nu att avslutas. Info: ")
           + error.Message();
}
