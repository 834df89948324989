// bench_import: reading and importing watch files into the cached sample
// diaries of 1,000, 10,000 and 20,000 entries. Each part runs on a private
// copy of each diary; the parts are listed in `parts` below.
//
// Watch import: 100 FIT files of one hour each (3,600 records, six laps),
// then one file of ten hours (36,000 records), read and saved through the
// import's own classes with the duplicate check. Reported: the time of the
// 100 files and of the long one, and the resident memory (now and peak)
// after 10, 50 and 100 files, which must not grow with the number of files.
//
// The FIT files are written by a small encoder here, for speed only; the
// import's tests read files of independent makers.
//
// Text import: every entry of the diary written by the program's own text
// export (tab), then read back into a copy of the same diary without its
// entries, as the import window does: a reading of the whole file for the
// rows that cannot be read and those already in the diary, then the import,
// each entry in its own transaction. Reported: the time of each, and the
// resident memory after 10, 50 and 100 % of the rows imported, which must
// not grow with the number of rows.

#include "BenchDiary.h"
#include "BenchProcess.h"

#include "app/CorvaleApp.h"
#include "export/TextExport.h"
#include "foundation/DbClient.h"
#include "import/FitDecoder.h"
#include "import/ImportEntry.h"
#include "import/TextImport.h"
#include "import/WatchEntry.h"
#include "model/ActivityName.h"
#include "model/Activities.h"
#include "model/Classhie.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// A little-endian FIT activity file: file_id, one record a second with
// pulse and distance, a lap every `lapSeconds`, the session.
class TFitWriter
{
public:
    QByteArray Activity(quint32 start, int seconds, int lapSeconds)
    {
        m_data.clear();
        Define(0, 0, {{0, 1, 0x00}, {4, 4, 0x86}});
        Byte(0);
        Byte(4);
        U32(start);
        Define(1, 20, {{253, 4, 0x86}, {3, 1, 0x02}, {5, 4, 0x86}});
        for (int t = 0; t < seconds; ++t) {
            Byte(1);
            U32(start + quint32(t));
            Byte(quint8(120 + (t / 300) % 60));
            U32(quint32(t * 300)); // 3 m/s in cm
        }
        Define(2, 19, {{253, 4, 0x86}, {2, 4, 0x86}, {7, 4, 0x86}, {8, 4, 0x86}, {9, 4, 0x86}});
        for (int lap = 0; lap * lapSeconds < seconds; ++lap) {
            const int length = std::min(lapSeconds, seconds - lap * lapSeconds);
            Byte(2);
            U32(start + quint32(lap * lapSeconds + length));
            U32(start + quint32(lap * lapSeconds));
            U32(quint32(length * 1000));
            U32(quint32(length * 1000));
            U32(quint32(length * 300));
        }
        Define(3, 18, {{253, 4, 0x86}, {2, 4, 0x86}, {5, 1, 0x00}, {7, 4, 0x86}, {8, 4, 0x86}, {9, 4, 0x86},
                       {16, 1, 0x02}, {17, 1, 0x02}});
        Byte(3);
        U32(start + quint32(seconds));
        U32(start);
        Byte(1);
        U32(quint32(seconds * 1000));
        U32(quint32(seconds * 1000));
        U32(quint32(seconds * 300));
        Byte(150);
        Byte(179);

        QByteArray file(14, '\0');
        file[0] = 14;
        file[1] = 0x20;
        const quint32 size = quint32(m_data.size());
        for (int i = 0; i < 4; ++i)
            file[4 + i] = char((size >> (8 * i)) & 0xFF);
        file.replace(8, 4, QByteArrayLiteral(".FIT"));
        file += m_data;
        const quint16 crc = TFitDecoder::Crc(file.constData(), file.size());
        file.append(char(crc & 0xFF));
        file.append(char(crc >> 8));
        return file;
    }

private:
    struct TField
    {
        quint8 Number, Size, Type;
    };
    void Define(quint8 local, quint16 global, std::initializer_list<TField> fields)
    {
        Byte(0x40 | local);
        Byte(0);
        Byte(0);
        Byte(quint8(global & 0xFF));
        Byte(quint8(global >> 8));
        Byte(quint8(fields.size()));
        for (const TField &field : fields) {
            Byte(field.Number);
            Byte(field.Size);
            Byte(field.Type);
        }
    }
    void Byte(quint8 value) { m_data.append(char(value)); }
    void U32(quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            Byte(quint8((value >> (8 * i)) & 0xFF));
    }
    QByteArray m_data;
};

// Seconds from the format's epoch to noon of the day.
quint32 FitNoon(const QDate &day)
{
    return quint32(QDateTime(day, QTime(12, 0), Qt::UTC).toSecsSinceEpoch() - 631065600);
}

// Reads and saves the files as the import window does; returns the count
// saved.
int ImportFiles(TCorvaleApp &app, const QStringList &files, const std::function<void(int done)> &after)
{
    TEntryImporter importer(app);
    QHash<QString, TActivityFamily> families;
    int saved = 0;
    for (int i = 0; i < files.size(); ++i) {
        const TWatchFile file = TWatchImport::Read(files.at(i));
        for (const TImportedActivity &activity : file.Activities) {
            const QString name = app.GetActivityNameList().NameOfCode(TWatchImport::CodeOfSport(activity.Sport));
            if (!families.contains(name))
                families.insert(name, app.CreateActivity(name)->Family());
            const TImportEntry entry = TWatchImport::MakeEntry(activity, name, families.value(name), app.GetPulses());
            if (!importer.Exists(entry)) {
                importer.Save(entry);
                ++saved;
            }
        }
        after(i + 1);
    }
    return saved;
}

void WatchImportPart(int entries, const QString &diary)
{
    QTemporaryDir folder;
    Bench::InstallCopy(folder.path(), diary);
    TCorvaleApp app;
    app.OpenDatabase();

    // Days after the sample diary's last, so that nothing is a duplicate.
    TFitWriter writer;
    QStringList hours;
    for (int i = 0; i < 100; ++i) {
        const QString path = folder.filePath(QStringLiteral("hour-%1.fit").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(writer.Activity(FitNoon(Bench::DiaryEnd.addDays(1 + i)), 3600, 600));
        hours << path;
    }
    const QString longPath = folder.filePath(QStringLiteral("ten-hours.fit"));
    {
        QFile file(longPath);
        file.open(QIODevice::WriteOnly);
        file.write(writer.Activity(FitNoon(Bench::DiaryEnd.addDays(200)), 36000, 1000));
    }

    QElapsedTimer clock;
    clock.start();
    const int saved = ImportFiles(app, hours, [entries](int done) {
        if (done == 10 || done == 50 || done == 100)
            std::printf("  %6d entries, after %3d files: resident %.1f MB, peak %.1f MB\n", entries, done,
                        Bench::ResidentMb(), Bench::StatusMb("VmHWM:"));
    });
    const qint64 hundred = clock.elapsed();
    clock.restart();
    const int savedLong = ImportFiles(app, {longPath}, [](int) {});
    const qint64 tenHours = clock.elapsed();
    std::printf("  %6d entries: 100 one-hour files %lld ms (%d saved), one ten-hour file %lld ms (%d saved)\n", entries,
                static_cast<long long>(hundred), saved, static_cast<long long>(tenHours), savedLong);
    std::fflush(stdout);
}
// Every entry of the open diary written by the text export.
void ExportAll(TCorvaleApp &app, const QString &path)
{
    QStringList names;
    app.GetActivityNames(&names);
    QList<int> numbers;
    app.SearchActivities(names, TSearchParams(), numbers);
    TTextExport exporter;
    exporter.SetActivities(&app.GetActivities());
    exporter.SetExercises(&app.GetExercises());
    exporter.SetPrograms(&app.GetExercisePrograms());
    exporter.SetPulses(&app.GetPulses());
    exporter.SetTitle(QStringLiteral("Exporterat ifrån Ternvall"));
    exporter.SetSeparator(0);
    exporter.ExportToFile(path);
}

// Deletes every entry, keeping the reference lists.
void DeleteEntries(TCorvaleApp &app)
{
    TDbTransactionGuard transaction(app.GetDatabase());
    for (const char *table :
         {"TrainingSessionPulse", "TrainingSessionLaps", "TrainingSessionCourse", "Running", "Biking", "Skiing", "Swimming",
          "Inlines", "Tennis", "Skating", "Spinning", "Aerobics", "Dance", "Cardio", "Floorball", "Soccer", "IceHockey",
          "Trekking", "Canoeing", "Other", "CardioMeasure", "GolfHole", "Golf", "WorkoutExercisePrograms", "Workout",
          "TrainingSession"}) {
        TDbQuery query(app.GetDatabase());
        query.Add(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
        query.ExecSQL();
    }
    transaction.Commit();
}

void TextImportPart(int entries, const QString &diary)
{
    QTemporaryDir folder;
    Bench::InstallCopy(folder.path(), diary);
    const QString path = folder.filePath(QStringLiteral("export.txt"));
    {
        TCorvaleApp app;
        app.OpenDatabase();
        ExportAll(app, path);
        DeleteEntries(app);
    }
    TCorvaleApp app;
    app.OpenDatabase();
    TTextImportFile file;
    if (!file.Open(path))
        throw EException(file.ErrorString());
    const TTextImportMapping mapping = TTextImportMapping::Guess(file.Header());

    QElapsedTimer clock;
    clock.start();
    double cpu = Bench::CpuMs();
    const TTextImportScan scan = TextImport::Scan(app, file, mapping, [](int) { return true; });
    const qint64 scanMs = clock.elapsed();
    const double scanCpu = Bench::CpuMs() - cpu;
    const double startMb = Bench::ResidentMb();
    int nextMark = 100;
    QStringList marks;
    clock.restart();
    cpu = Bench::CpuMs();
    const TTextImportResult result = TextImport::Import(app, file, mapping, {}, [&](int permille) {
        if (permille >= nextMark) {
            marks << QString::number(Bench::ResidentMb(), 'f', 1);
            nextMark = nextMark == 100 ? 500 : nextMark == 500 ? 1000 : 1001;
        }
        return true;
    });
    const qint64 importMs = clock.elapsed();
    const double importCpu = Bench::CpuMs() - cpu;
    std::printf("  %6d rows: reading %lld ms (cpu %.0f ms), import %lld ms (cpu %.0f ms; %d stored, %lld not read, "
                "%lld already there); resident %.1f MB before, after 10 / 50 / 100 %%: %s MB, peak %.1f MB\n",
                scan.Rows, static_cast<long long>(scanMs), scanCpu, static_cast<long long>(importMs), importCpu, result.Stored,
                static_cast<long long>(result.Problems.size()), static_cast<long long>(scan.Duplicates.size()), startMb,
                qPrintable(marks.join(QStringLiteral(" / "))), Bench::StatusMb("VmHWM:"));
    std::fflush(stdout);
    Q_UNUSED(entries);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // The parts of the benchmark, each run on every diary size.
    const std::vector<std::pair<const char *, std::function<void(int, const QString &)>>> parts{
        {"Watch import (FIT)", WatchImportPart},
        {"Text import (the program's own export)", TextImportPart},
    };
    // "bench_import text 1000" runs only the parts whose title starts with
    // the word, only on the diary sizes given.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString only = arguments.value(0);
    QList<int> sizes;
    for (const QString &size : arguments.mid(1))
        sizes.append(size.toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000, 20000};
    try {
        for (const auto &[title, run] : parts) {
            if (!QString::fromUtf8(title).startsWith(only, Qt::CaseInsensitive))
                continue;
            std::printf("%s\n", title);
            for (const int entries : std::as_const(sizes))
                run(entries, Bench::CachedDiary(entries));
        }
    } catch (const EException &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
