// ternvall-install: creates the diary database of one user slot and records
// the installation in the machine-wide settings.
//
//   ternvall-install [--slot N] [--folder DIR] [--name NAME] [--if-missing]
//                    [--user USER] [--password PASSWORD]
//                    [--schema FILE] [--app-path DIR] [--print-path]
//
// The database is "Corvale<N>.gdb" in DIR (by default the folder already
// recorded in the settings, else the default database folder). DIR may be a
// folder on a database server, "host:/folder/": the diary is then made
// through the server, owned by the login USER (by default the login of the
// user's settings), and only that login may use it. An existing
// database is never overwritten, truncated or altered: the installer says so
// and exits with 3, or with 0 under --if-missing (the run command's "create
// it when there is none"). --print-path only prints where the slot's
// database is or would be, and changes nothing.

#include "DiaryDatabase.h"

#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <cstdio>

namespace
{
void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

void complain(const QString &text)
{
    std::fprintf(stderr, "ternvall-install: %s\n", text.toLocal8Bit().constData());
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ternvall-install"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Skapar en dagboksdatabas för en användare i Ternvall."));
    parser.addHelpOption();
    const QCommandLineOption slotOption(QStringLiteral("slot"), QStringLiteral("Användarnummer 1..4 (standard 1)."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Mappen för databasfilerna."), QStringLiteral("DIR"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Användarens namn i användarlistan."), QStringLiteral("NAME"));
    const QCommandLineOption missingOption(QStringLiteral("if-missing"), QStringLiteral("Gör ingenting (och lyckas) om databasen redan finns."));
    const QCommandLineOption schemaOption(QStringLiteral("schema"), QStringLiteral("Schemafilen."), QStringLiteral("FILE"), SettingsFiles::SchemaFile());
    const QCommandLineOption appPathOption(QStringLiteral("app-path"), QStringLiteral("Programmets datamapp (hjälp, bilder)."), QStringLiteral("DIR"), SettingsFiles::ProgramDataFolder());
    const QCommandLineOption printPathOption(QStringLiteral("print-path"), QStringLiteral("Skriv bara ut sökvägen till användarens databas."));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Inloggningen som dagboken skapas av och tillhör (standard inloggningen i inställningarna)."), QStringLiteral("USER"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Inloggningens lösenord."), QStringLiteral("PASSWORD"));
    parser.addOptions({slotOption, folderOption, nameOption, missingOption, userOption, passwordOption, schemaOption,
                       appPathOption, printPathOption});
    parser.process(app);

    bool ok = false;
    const int slot = parser.value(slotOption).toInt(&ok);
    if (!ok || slot < 1 || slot > 4) {
        complain(QStringLiteral("Användarnumret måste vara 1, 2, 3 eller 4 (inte \"%1\").").arg(parser.value(slotOption)));
        return 2;
    }

    try {
        const QString folder = DiaryDatabase::DatabaseFolder(parser.value(folderOption));
        const QString path = folder + QStringLiteral("Corvale%1.gdb").arg(slot);
        if (parser.isSet(printPathOption)) {
            say(path);
            return 0;
        }

        // The login the program itself uses, unless another is given.
        auto login = SettingsFiles::OpenStore(SettingsFiles::THive::User);
        const QString user = parser.isSet(userOption)
                                 ? parser.value(userOption)
                                 : login->value(QStringLiteral("DbLogin/UserName"), QString::fromLatin1(DiaryDatabase::DefaultUser)).toString();
        const QString password = parser.isSet(passwordOption)
                                     ? parser.value(passwordOption)
                                     : login->value(QStringLiteral("DbLogin/PassWd"), QString::fromLatin1(DiaryDatabase::DefaultPassword)).toString();

        QStringList warnings;
        const auto tellWarnings = qScopeGuard([&warnings] {
            for (const QString &warning : std::as_const(warnings))
                complain(warning);
        });
        if (DiaryDatabase::Exists(path, user, password)) {
            if (parser.isSet(missingOption)) {
                DiaryDatabase::RecordInstallation(slot, folder, QString(), parser.value(appPathOption), warnings);
                say(QStringLiteral("Dagboken för användare %1 finns redan: %2").arg(slot).arg(path));
                return 0;
            }
            complain(QStringLiteral("Databasen %1 finns redan. Den har inte ändrats.").arg(path));
            return 3;
        }
        DiaryDatabase::Install(slot, folder, parser.value(nameOption).trimmed(), parser.value(schemaOption),
                               parser.value(appPathOption), warnings, user, password);
        say(QStringLiteral("Dagboken för användare %1 är skapad: %2").arg(slot).arg(path));
        return 0;
    } catch (const EException &e) {
        complain(e.Message());
        return 1;
    }
}
