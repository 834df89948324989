#pragma once

// The sample diaries the benchmarks measure, made once and kept in a cache
// folder ($TERNVALL_BENCH_CACHE, else ~/.cache/ternvall-bench), so that every
// benchmark and every machine reads the same rows. The including target
// defines TERNVALL_SCHEMA_FILE.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "foundation/Exceptions.h"
#include "foundation/SettingsFiles.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace Bench
{
// Years of entries ending on a fixed day.
inline const QDate DiaryEnd(2024, 12, 31);
constexpr quint64 DiarySeed = 1;
constexpr int DiaryYears = 20;

inline QString CacheFolder()
{
    const QString given = qEnvironmentVariable("TERNVALL_BENCH_CACHE");
    if (!given.isEmpty())
        return given;
    return QDir::homePath() + QStringLiteral("/.cache/ternvall-bench");
}

// The diary of `entries` entries over `years` years, made when it is not in
// the cache yet. It is made under a temporary name and renamed when
// complete, so that an interrupted run leaves nothing that looks finished.
// Callers that write copy it first.
// `end` is the last day of the diary (DiaryEnd unless given).
inline QString CachedDiary(int entries, int years = DiaryYears, QDate end = QDate())
{
    if (!end.isValid())
        end = DiaryEnd;
    const QString folder = CacheFolder();
    QDir().mkpath(folder);
    const QString path = QStringLiteral("%1/diary-%2-%3y-seed%4-to%5-v%6.gdb")
                             .arg(folder)
                             .arg(entries)
                             .arg(years)
                             .arg(DiarySeed)
                             .arg(end.toString(QStringLiteral("yyyyMMdd")))
                             .arg(SampleDiary::ContentVersion);
    if (QFileInfo::exists(path))
        return path;
    // Diaries of earlier generator versions are of no use any more.
    const QString stem = QFileInfo(path).fileName().section(QStringLiteral("-v"), 0, -2);
    for (const QString &old : QDir(folder).entryList({stem + QStringLiteral("-v*.gdb")}, QDir::Files))
        QFile::remove(folder + QLatin1Char('/') + old);
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    std::fprintf(stderr, "Making the diary of %d entries (once, kept in %s)...\n", entries, qPrintable(folder));
    QElapsedTimer timer;
    timer.start();
    DiaryDatabase::Create(partial, QStringLiteral(TERNVALL_SCHEMA_FILE));
    TSampleDiaryOptions options;
    options.Entries = entries;
    options.Years = years;
    options.Seed = DiarySeed;
    options.End = end;
    const int step = std::max(1000, entries / 10);
    SampleDiary::FillFile(partial, QStringLiteral("SYSDBA"), QStringLiteral("hollyfern"), options, [step](int stored, int total) {
        if (stored % step == 0 || stored == total)
            std::fprintf(stderr, "  %d of %d\n", stored, total);
    });
    if (!QFile::rename(partial, path))
        throw EException(QStringLiteral("Kan inte döpa om %1").arg(partial));
    std::fprintf(stderr, "  made in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return path;
}

// A private installation under `folder`: settings and data folders of its
// own (the environment of this process points at them) and a copy of the
// diary as user 1's, recorded as a program installed and started before
// would have it. Nothing a benchmark writes reaches the cache.
inline void InstallCopy(const QString &folder, const QString &diaryPath)
{
    qputenv(SettingsFiles::ConfigDirVariable, QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv(SettingsFiles::DataDirVariable, QFile::encodeName(folder + QStringLiteral("/data")));
    const QString data = SettingsFiles::DefaultDatabaseFolder();
    QDir().mkpath(data);
    if (!QFile::copy(diaryPath, data + QStringLiteral("Corvale1.gdb")))
        throw EException(QStringLiteral("Kan inte kopiera %1").arg(diaryPath));
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    machine->setValue(QStringLiteral("ShowHelpAtStartup"), 0);
    machine->setValue(QStringLiteral("Database/Location"), data);
    machine->setValue(QStringLiteral("Database/User"), 1);
}
}
