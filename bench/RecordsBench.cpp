// Times the personal records on sample diaries of 1,000 to 20,000 entries
// over 20 years whose strength register is widened to 40 exercises in 10
// programs, with the workouts spread over all ten programs. "records" is
// the search of the records window (the median of five runs): one
// statement per time-and-distance activity and one read of every workout,
// decided in memory. "loops" is the same search with one statement per
// exercise, program and slot and one per basic slot, for comparison; "same"
// tells whether both found the same records.
//
//   bench_records [sizes...]      (default 1000 10000 20000)
//
// The diaries are those of bench_diary, made once and kept in
// $TERNVALL_BENCH_CACHE, else ~/.cache/ternvall-bench.

#include "BenchDiary.h"
#include "DiaryDatabase.h"
#include "SampleDiary.h"

#include "analysis/PersonalRecords.h"
#include "foundation/DbClient.h"
#include "model/ActFactory.h"
#include "model/ActivityClasses.h"
#include "model/ActivityName.h"
#include "reference/Exercises.h"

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
constexpr int years = Bench::DiaryYears;
// The register is padded up to this many exercises, and the same number wraps the slot formula in
// Widen so that every slot names one of them.
constexpr int exerciseCount = 40;
constexpr int programCount = 10;

// Runs a statement that returns no rows, such as the program reassignment in Widen.
void exec(TDbConnection &db, const QString &statement)
{
    TDbQuery query(db);
    query.Add(statement);
    query.ExecSQL();
}

// Gives the first column of the first row as an integer, or 0 when the query returns no row.
qint64 number(TDbConnection &db, const QString &statement)
{
    TDbQuery query(db);
    query.Add(statement);
    query.Open();
    return query.Eof() ? 0 : query.FieldAsInteger(0);
}

// The parts the records read, on one diary.
struct TDiary
{
    TDbConnection db;
    TActivityNames names;
    TActivityFactory factory;
    TExercises exercises;
    TExercisePrograms programs;

    // Opens the copied diary under the connection name "bench_records", then loads the activity
    // names, the exercises and the programs that the records engine and loopRecords both read.
    explicit TDiary(const QString &path) : db(QStringLiteral("bench_records"))
    {
        db.SetDatabaseName(path);
        db.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        db.Open();
        names.SetDatabase(&db);
        names.Open();
        QStringList codes;
        names.GetCodes(&codes);
        // Each code is registered under its activity name, so that loopRecords can later create
        // one activity per listed name through the factory.
        for (const QString &code : codes)
            factory.Register(names.NameOfCode(code), ActivityClassOfCode(code));
        exercises.SetDatabase(&db);
        programs.SetDatabase(&db);
        // The exercises and programs registers are linked to each other before either is loaded.
        exercises.SetExercisePrograms(&programs);
        programs.SetExercises(&exercises);
        exercises.LoadExercises();
        programs.LoadPrograms();
    }

    // 40 exercises in 10 programs; the program workouts are spread over all
    // ten, keeping the loads and repetitions of their slots.
    void Widen()
    {
        QList<qint32> ids;
        QStringList exerciseNames;
        exercises.GetExercises(ids, exerciseNames);
        // Counting starts from the exercises already present, so a register that already holds 40
        // or more gets none added.
        for (int i = int(ids.size()); i < exerciseCount; ++i)
            ids.append(exercises.AddExercise(QStringLiteral("Övning %1").arg(i + 1)));
        exercises.ApplyExercises();
        QList<qint32> programIds;
        QStringList programNames;
        programs.GetPrograms(programIds, programNames);
        for (int p = int(programIds.size()); p < programCount; ++p) {
            const qint32 id = programs.AddProgram(QStringLiteral("Program %1").arg(p + 1), QString());
            TProgramExercises slotIds;
            for (int k = 0; k < ProgramSlotCount; ++k)
                slotIds[std::size_t(k)] = QString::number(ids.at((p * 7 + k * 3) % exerciseCount));
            programs.SetProgramExercises(id, slotIds);
            programIds.append(id);
        }
        programs.ApplyPrograms();
        // Each workout moves to the program picked by its number modulo 10, e.g. WoNr 23 goes to
        // programIds[3]; only the program id is rewritten.
        for (int p = 0; p < programCount; ++p)
            exec(db, QStringLiteral("update WorkoutExercisePrograms set ExProgId = %1 where mod(WoNr, %2) = %3")
                         .arg(programIds.at(p))
                         .arg(programCount)
                         .arg(p));
    }

    // Hands the engine the same connection, factory and registers that Widen changed, so it
    // searches the widened diary.
    void Attach(TPersonalRecords &records)
    {
        records.SetDatabase(&db);
        records.SetFactory(&factory);
        records.SetNames(&names);
        records.SetExercises(&exercises);
        records.SetPrograms(&programs);
    }
};

// The records with one statement per exercise, program and slot.
void loopRecords(TDiary &diary, QList<TTDRecordItem> &courses, QList<TWRecordItem> &strength)
{
    QStringList names;
    diary.names.GetNames(&names);
    for (const QString &name : names) {
        std::unique_ptr<TActivity> activity = diary.factory.CreateActivity(name);
        activity->SetDatabase(&diary.db);
        activity->SetActivityNames(&diary.names);
        // Activities of other families have no course records and are skipped.
        if (activity->Family() == TActivityFamily::TimeDistance)
            static_cast<TTimeDistanceActivity &>(*activity).CourseRecords(courses, 1);
    }
    TWorkout workout;
    workout.SetDatabase(&diary.db);
    QList<qint32> exerciseIds, programIds;
    QStringList exerciseNames;
    diary.exercises.GetExercises(exerciseIds, exerciseNames);
    diary.programs.GetAllProgramIds(programIds);
    // For each exercise, every slot of every program is compared with the exercise id as text, and
    // each match reads that slot's records, numbering the slot from 1.
    for (qsizetype i = 0; i < exerciseIds.size(); ++i) {
        QList<TWRecordItem> found;
        for (const qint32 program : programIds) {
            const TProgramExercises slotIds = diary.programs.GetProgramExercises(program);
            for (int k = 0; k < ProgramSlotCount; ++k) {
                if (slotIds[std::size_t(k)].trimmed() == QString::number(exerciseIds.at(i)))
                    workout.ProgramRecords(found, exerciseNames.at(i), 0, 0, program, QString::number(k + 1));
            }
        }
        QList<TStrengthCandidate> candidates;
        for (const TWRecordItem &item : found)
            candidates.append({int(candidates.size()), item.Date, item.Place, item.Program, item.Weight, item.Reps});
        const int best = TPersonalRecords::BestCandidate(candidates);
        // A negative index means no candidate, so an exercise that appears in no slot yields no
        // record.
        if (best >= 0) {
            TWRecordItem record = found.at(best);
            // Count is how many records were found for the exercise across all programs and slots.
            record.Count = QString::number(found.size());
            strength.append(record);
        }
    }
    workout.FreeRecords(strength, 0, 1, 0);
}

// Flattens both kinds of record into pipe-joined lines, so two searches compare equal only when
// they give the same records in the same order; fields left out here are not compared.
QStringList texts(const QList<TTDRecordItem> &courses, const QList<TWRecordItem> &strength)
{
    QStringList all;
    for (const TTDRecordItem &r : courses)
        all.append(QStringList{r.Date, r.Activity, r.Place, r.Duration, QString::number(r.Sessions)}.join(QLatin1Char('|')));
    for (const TWRecordItem &r : strength)
        all.append(QStringList{r.Exercise, r.Date, r.Program, r.Weight, r.Count}.join(QLatin1Char('|')));
    return all;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {1000, 10000, 20000};

    std::printf("%7s %8s %9s %8s %10s %10s %8s %5s\n", "entries", "workouts", "exercises", "programs", "records ms",
                "loops ms", "records", "same");
    for (const int entries : sizes) {
        // Each size gets a fresh temporary folder and copy, so Widen's changes never reach the
        // cached diary.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Corvale1.gdb"));
        // A missing cached diary ends the whole run with exit code 1 instead of skipping the size.
        if (!QFile::copy(Bench::CachedDiary(entries), path)) {
            std::printf("cannot copy the diary of %d entries\n", entries);
            return 1;
        }
        TDiary diary(path);
        diary.Widen();
        const qint64 workouts = number(diary.db, QStringLiteral("select count(*) from Workout"));

        TPersonalRecords engine;
        diary.Attach(engine);
        engine.SetLimits(1, 0, 0, 1);
        QList<TTDRecordItem> courses;
        QList<TWRecordItem> strength;
        // This first search is left out of the times.
        engine.Search(courses, strength); // the engine's caches warm
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            engine.Search(courses, strength);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        // With five sorted times, index 5/2 = 2 is the median that is printed.
        std::sort(times.begin(), times.end());

        QList<TTDRecordItem> loopCourses;
        QList<TWRecordItem> loopStrength;
        QElapsedTimer timer;
        timer.start();
        // The loop version runs only once, so its time is a single run, not a median.
        loopRecords(diary, loopCourses, loopStrength);
        const double loopMs = timer.nsecsElapsed() / 1e6;
        // Compares the last engine search with the loop search as ordered text lines.
        const bool same = texts(courses, strength) == texts(loopCourses, loopStrength);
        std::printf("%7d %8lld %9d %8d %10.1f %10.1f %8lld %5s\n", entries, static_cast<long long>(workouts),
                    exerciseCount, programCount, times[times.size() / 2], loopMs,
                    static_cast<long long>(courses.size() + strength.size()), same ? "yes" : "NO");
        std::fflush(stdout);
        // The connection is closed before the diary and its temporary folder are destroyed at the
        // end of the iteration.
        diary.db.Close();
    }
    return 0;
}
