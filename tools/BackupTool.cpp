// ternvall-backup: the backups of a diary from the command line, for
// scripts and for the restore of a diary the program cannot open.
//
//   ternvall-backup [--slot N] [--folder DIR] [--backup-folder DIR] backup
//   ternvall-backup [--slot N] [--folder DIR] [--backup-folder DIR] list
//   ternvall-backup [--slot N] [--folder DIR] [--backup-folder DIR] verify FILE|newest
//   ternvall-backup [--slot N] [--folder DIR] [--backup-folder DIR] [--other-diary] restore FILE|newest
//
// Several diaries may share a backup folder: "list" says whose diary each
// backup is of, "newest" is the most recently made backup of this diary that
// is whole, and a backup of another diary (or of an unknown one, made by an
// earlier version) is restored only when named with --other-diary.
//
// The diary is "Corvale<N>.gdb" in DIR (by default the folder recorded in
// the settings); the backups go to the backup folder of the settings unless
// --backup-folder names another. A restore keeps the current diary under a
// name with the date and puts the restored one in its place; Ternvall must
// not have the diary open meanwhile. Exit codes: 0 done, 1 failed, 2 wrong
// use.

#include "DiaryDatabase.h"
#include "backup/Backups.h"

#include "foundation/SettingsFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    std::fprintf(stderr, "ternvall-backup: %s\n", text.toLocal8Bit().constData());
}

void readLogin(QString &user, QString &password)
{
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
    user = store->value(QStringLiteral("DbLogin/UserName"), QStringLiteral("SYSDBA")).toString();
    password = store->value(QStringLiteral("DbLogin/PassWd"), QStringLiteral("hollyfern")).toString();
}

// The program that has the file open, as "name (process N)"; empty when
// none is found.
QString holderOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 number = pid.toLongLong(&isNumber);
        if (!isNumber || number == QCoreApplication::applicationPid())
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() != target)
                continue;
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
            return QStringLiteral("%1, process %2").arg(name.isEmpty() ? QStringLiteral("okänt program") : name, pid);
        }
    }
    return QString();
}

// Why the diary cannot be used now, in Swedish; empty when it can.
QString heldText(const QString &diary)
{
    if (!FileInUse(diary))
        return QString();
    const QString holder = holderOf(diary);
    return QStringLiteral("Dagboken %1 är öppen i ett annat program%2. Stäng det och försök igen; ingenting har ändrats.")
        .arg(diary, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}

QString describe(const TBackupItem &item)
{
    QString line = QStringLiteral("%1  %2  %3  %4  %5")
                       .arg(item.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            item.entries >= 0 ? EntriesText(item.entries).rightJustified(17) : QStringLiteral("      ? aktiviteter"),
                            item.verified  ? QStringLiteral("kontrollerad   ")
                            : item.damaged ? QStringLiteral("skadad         ")
                                           : QStringLiteral("ej kontrollerad"),
                            item.path, item.OwnerText());
    if (item.future)
        line += QStringLiteral("  framtida datum");
    if (!item.verified && !item.problem.isEmpty())
        line += QStringLiteral("  (%1)").arg(item.problem);
    return line;
}
}

namespace
{
int run(QCoreApplication &app);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int code = run(app);
    BackupEngine::EndEngine();
    return code;
}

namespace
{
int run(QCoreApplication &app)
{
    QCoreApplication::setApplicationName(QStringLiteral("ternvall-backup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Säkerhetskopior av dagböckerna i Ternvall."));
    parser.addHelpOption();
    const QCommandLineOption slotOption(QStringLiteral("slot"), QStringLiteral("Användarnummer 1..4 (standard: det senast använda)."),
                                        QStringLiteral("N"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Mappen för databasfilerna."), QStringLiteral("DIR"));
    const QCommandLineOption backupOption(QStringLiteral("backup-folder"), QStringLiteral("Mappen för säkerhetskopiorna."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Skriv inte ut hur arbetet går."));
    const QCommandLineOption otherOption(QStringLiteral("other-diary"),
                                         QStringLiteral("Återställ en säkerhetskopia av en annan eller okänd dagbok."));
    parser.addOptions({slotOption, folderOption, backupOption, quietOption, otherOption});
    parser.addPositionalArgument(QStringLiteral("kommando"), QStringLiteral("backup, list, verify eller restore"));
    parser.addPositionalArgument(QStringLiteral("fil"), QStringLiteral("Säkerhetskopian (eller newest) för verify och restore."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    const bool needsFile = command == QLatin1String("verify") || command == QLatin1String("restore");
    if (!(command == QLatin1String("backup") || command == QLatin1String("list") || needsFile)
        || args.size() != (needsFile ? 2 : 1)) {
        complain(QStringLiteral("Ange backup, list, verify FIL eller restore FIL (FIL kan vara newest)."));
        return 2;
    }

    int slot = SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(QStringLiteral("Database/User"), 1).toInt();
    if (parser.isSet(slotOption)) {
        bool ok = false;
        slot = parser.value(slotOption).toInt(&ok);
        if (!ok)
            slot = 0;
    }
    if (slot < 1 || slot > 4) {
        complain(QStringLiteral("Användarnumret måste vara 1, 2, 3 eller 4."));
        return 2;
    }

    try {
        const QString diary = DiaryDatabase::DatabaseFolder(parser.value(folderOption)) + QStringLiteral("Corvale%1.gdb").arg(slot);
        TBackupSettings settings = TBackupSettings::Load();
        if (parser.isSet(backupOption))
            settings.folder = QFileInfo(parser.value(backupOption)).absoluteFilePath();
        TBackups backups(diary, slot, settings);
        QString user;
        QString password;
        readLogin(user, password);
        backups.SetLogin(user, password);
        if (!parser.isSet(quietOption)) {
            backups.SetProgress([last = -1](int percent, const QString &text) mutable {
                if (percent / 10 != last / 10) {
                    std::fprintf(stderr, "%3d %% %s\n", percent, text.toLocal8Bit().constData());
                    last = percent;
                }
            });
        }

        // What a killed restore left beside the diary goes first.
        backups.RemoveRestoreLeftover();
        if (command == QLatin1String("list")) {
            const QList<TBackupItem> items = backups.List();
            if (items.isEmpty())
                say(QStringLiteral("Inga säkerhetskopior i %1").arg(backups.Folder()));
            for (const TBackupItem &item : items)
                say(describe(item));
            return 0;
        }
        if (command == QLatin1String("backup")) {
            // The engine of the program that has the diary open keeps this
            // one out, with a message in its own words.
            if (const QString held = heldText(diary); !held.isEmpty()) {
                complain(held);
                return 1;
            }
            const TBackupItem item = backups.MakeBackup();
            say(QStringLiteral("Säkerhetskopian är gjord och kontrollerad: %1 (%2)").arg(item.path, EntriesText(item.entries)));
            return 0;
        }

        const QString wanted = args.at(1);
        std::optional<TBackupItem> chosen;
        if (wanted == QLatin1String("newest")) {
            if (command == QLatin1String("restore")) {
                // The newest that restores on trial; each newer one passed
                // over is named with why.
                const TNewestChoice choice = backups.ChooseNewest(true);
                for (const QString &line : choice.passedOver)
                    say(line);
                chosen = choice.item;
            } else {
                // A check is of the newest, so that a damaged one is
                // reported.
                for (const TBackupItem &item : backups.List()) {
                    if (item.owner == TBackupOwner::ThisDiary) {
                        chosen = item;
                        break;
                    }
                }
            }
            if (!chosen) {
                complain(QStringLiteral("Det finns ingen hel säkerhetskopia av dagboken %1 i %2.").arg(diary, backups.Folder()));
                return 1;
            }
            if (command == QLatin1String("restore"))
                say(QStringLiteral("Säkerhetskopian från %1 (%2) används.").arg(chosen->DateText(), EntriesText(chosen->entries)));
        } else {
            const QString path = QFileInfo(wanted).absoluteFilePath();
            for (const TBackupItem &item : backups.List()) {
                if (QFileInfo(item.path).absoluteFilePath() == path || QFileInfo(item.path).fileName() == wanted)
                    chosen = item;
            }
            if (!chosen) {
                complain(QStringLiteral("%1 är ingen säkerhetskopia i %2.").arg(wanted, backups.Folder()));
                return 1;
            }
        }
        if (command == QLatin1String("restore") && chosen->owner != TBackupOwner::ThisDiary && !parser.isSet(otherOption)) {
            complain(QStringLiteral("Säkerhetskopian %1 är inte av dagboken %2 utan av: %3. Ange --other-diary för att ändå "
                                    "återställa den; ingenting har ändrats.")
                         .arg(chosen->path, diary, chosen->OwnerText()));
            return 1;
        }
        if (command == QLatin1String("verify")) {
            backups.Verify(*chosen);
            say(QStringLiteral("Säkerhetskopian %1 är hel och stämmer (%2).").arg(chosen->path, EntriesText(chosen->entries)));
            return 0;
        }
        if (const QString held = heldText(diary); !held.isEmpty()) {
            complain(held);
            return 1;
        }
        const QString aside = backups.Restore(*chosen);
        say(QStringLiteral("Dagboken %1 är återställd från %2.").arg(diary, chosen->path));
        if (!aside.isEmpty())
            say(QStringLiteral("Den tidigare dagboken finns kvar som %1.").arg(aside));
        return 0;
    } catch (const EException &e) {
        complain(e.Message());
        return 1;
    }
}
}
