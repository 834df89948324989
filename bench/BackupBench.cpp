// Times a backup with its verification (the diary read, the engine's
// backup, its restore into a temporary database and the comparison of every
// table) on sample diaries of 1,000, 10,000 and 20,000 entries (20 years
// each, made once by the sample diary generator and kept in the cache folder
// that bench_diary uses). Each run copies the diary into a fresh folder and
// backs it up into a fresh backup folder. Prints one row per size: the
// diary's size, the backup's size, the first run and the median of the runs
// in ms (wall clock), the median processor time, and the entries the
// backup holds as a check.
//
//   bench_backup [--runs 5] [sizes...]      (default 1000 10000 20000)
//
// The cache folder is $TERNVALL_BENCH_CACHE, else ~/.cache/ternvall-bench.

#include "BenchDiary.h"
#include "BenchProcess.h"
#include "DiaryDatabase.h"
#include "SampleDiary.h"

#include "backup/Backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QList<int> sizes;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args.at(++i).toInt());
        else
            sizes.append(args.at(i).toInt());
    }
    if (sizes.isEmpty())
        sizes = {1000, 10000, 20000};

    try {
        std::printf("| entries | diary MB | backup MB | first ms | median ms | median cpu ms | entries in backup |\n");
        std::printf("|---:|---:|---:|---:|---:|---:|---:|\n");
        for (int size : sizes) {
            const QString source = Bench::CachedDiary(size);
            std::vector<double> wall;
            std::vector<double> cpu;
            double first = 0;
            qint64 backupBytes = 0;
            qint64 entries = -1;
            for (int run = 0; run < runs; ++run) {
                QTemporaryDir dir;
                const QString diary = dir.path() + QStringLiteral("/Corvale1.gdb");
                if (!QFile::copy(source, diary))
                    throw EException(QStringLiteral("Kan inte kopiera %1").arg(source));
                TBackupSettings settings;
                settings.folder = dir.path() + QStringLiteral("/backups");
                TBackups backups(diary, 1, settings);
                QElapsedTimer timer;
                const double cpuStart = Bench::CpuMs();
                timer.start();
                const TBackupItem item = backups.MakeBackup();
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                cpu.push_back(Bench::CpuMs() - cpuStart);
                wall.push_back(ms);
                if (run == 0)
                    first = ms;
                backupBytes = QFileInfo(item.path).size();
                entries = item.entries;
            }
            std::printf("| %d | %.1f | %.1f | %.0f | %.0f | %.0f | %lld |\n", size, double(QFileInfo(source).size()) / 1048576.0,
                        double(backupBytes) / 1048576.0, first, median(wall), median(cpu), static_cast<long long>(entries));
            std::fflush(stdout);
        }
    } catch (const EException &e) {
        std::fprintf(stderr, "bench_backup: %s\n", e.what());
        return 1;
    }
    return 0;
}
