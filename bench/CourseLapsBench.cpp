// A change of a course's lap count on a diary where many sessions are bound
// to it: every bound session's marks are renumbered and the times of marks
// that keep their distance survive. Run on a copy of the 20,000-entry sample
// diary with 1,500 running sessions bound to one course of ten laps, which
// then gets nine; the result is checked (every bound session holds the nine
// new marks, the times of the kept distances, and no mark of the old
// numbering is left).
//
//   bench_courselaps [--runs 5] [--bound 1500] [--entries 20000]

#include "BenchDiary.h"
#include "BenchProcess.h"

#include "foundation/DbClient.h"
#include "model/ClasshieTypes.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Every statement of prepare and check names the bench course by this number, and check counts
// only the marks of sessions bound to it.
constexpr int courseNr = 9001;
// The old course has marks 1 to 10; each mark's number is also its distance in km, so mark 3 lies
// at 3 km.
constexpr int oldLaps = 10;

// Runs a statement that returns no rows, on a query object of its own.
void exec(TDbConnection &db, const QString &sql)
{
    TDbQuery query(db);
    query.Add(sql);
    query.ExecSQL();
}

// Gives the first column of the first row as an integer, or 0 when there is no row; the closer
// closes the query on return and on a throw alike.
int scalar(TDbConnection &db, const QString &sql)
{
    TDbQuery query(db);
    query.Add(sql);
    TDbQueryCloser closer(query);
    query.Open();
    return query.Eof() ? 0 : int(query.FieldAsInteger(0));
}

// The course of ten one-kilometre laps and `bound` running sessions bound
// to it, each with a split time at every mark.
void prepare(TDbConnection &db, int bound)
{
    // The whole preparation is one transaction, committed only once every session has been bound
    // and given its marks.
    db.StartTransaction();
    exec(db, QStringLiteral("insert into CourseDescription (CourseNr, CourseActivity, CoursePlace, CourseDistance, CourseDifficulty) "
                            "values (%1, 'RUN', 'Bänkbanan', 10, 0)")
                 .arg(courseNr));
    for (int lap = 1; lap <= oldLaps; ++lap)
        exec(db, QStringLiteral("insert into CourseDescriptionLaps (CourseNr, CourseLapNr, CourseDistance) values (%1, %2, %2)")
                     .arg(courseNr)
                     .arg(lap));
    TDbQuery sessions(db);
    // Takes the lowest-numbered running sessions, up to `bound` of them.
    sessions.Add(QStringLiteral("select first %1 SessionNr from TrainingSession where SessionActivity = 'RUN' order by SessionNr").arg(bound));
    std::vector<int> numbers;
    {
        // The closer is scoped so that the session query is closed before the loop below runs its
        // statements.
        TDbQueryCloser closer(sessions);
        sessions.Open();
        for (; !sessions.Eof(); sessions.Next())
            numbers.push_back(int(sessions.FieldAsInteger(0)));
    }
    // A diary with fewer running sessions than asked for stops the benchmark; for example, 1,200
    // running sessions with bound 1500.
    if (int(numbers.size()) < bound)
        throw EException(QStringLiteral("the diary has only %1 running sessions").arg(numbers.size()));
    for (int nr : numbers) {
        // Any earlier binding and any earlier marks are removed first, so each session ends with
        // one binding and exactly the ten new marks.
        exec(db, QStringLiteral("delete from TrainingSessionCourse where SessionNr = %1").arg(nr));
        exec(db, QStringLiteral("insert into TrainingSessionCourse (SessionNr, CourseNr) values (%1, %2)").arg(nr).arg(courseNr));
        exec(db, QStringLiteral("delete from TrainingSessionLaps where SessionNr = %1").arg(nr));
        // LapTime is lap × 5, so mark 4 gets 20 and every mark gets a time above 0, which is what
        // check later counts.
        for (int lap = 1; lap <= oldLaps; ++lap)
            exec(db, QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values (%1, %2, %2, %3)")
                         .arg(nr)
                         .arg(lap)
                         .arg(lap * 5));
    }
    db.Commit();
}

// Nine marks: 1..8 km keep their times, the last moves to 9.5 km.
QStringList newLaps()
{
    // The marks are passed as distance texts; 1 to 8 equal old distances, while 9.5 matches none,
    // so only eight marks per session can keep a time.
    QStringList laps;
    for (int lap = 1; lap <= 8; ++lap)
        laps.append(QString::number(lap));
    laps.append(QStringLiteral("9.5"));
    return laps;
}

QString check(TDbConnection &db, int bound)
{
    // The shared tail of both counts below: the marks of the sessions bound to the bench course.
    const QString boundLaps = QStringLiteral("from TrainingSessionLaps where SessionNr in (select SessionNr from TrainingSessionCourse "
                                             "where CourseNr = %1)")
                                  .arg(courseNr);
    // With bound 1500 this expects 13,500 marks, of which 12,000 must still have a time.
    if (const int marks = scalar(db, QStringLiteral("select count(*) ") + boundLaps); marks != 9 * bound)
        return QStringLiteral("%1 marks, not %2").arg(marks).arg(9 * bound);
    if (const int timed = scalar(db, QStringLiteral("select count(*) ") + boundLaps + QStringLiteral(" and LapTime > 0"));
        timed != 8 * bound)
        return QStringLiteral("%1 kept times, not %2").arg(timed).arg(8 * bound);
    // This count covers the whole table, not only the bound sessions: any row with LapNr above 100
    // fails the run.
    if (const int old = scalar(db, QStringLiteral("select count(*) from TrainingSessionLaps where LapNr > 100")); old != 0)
        return QStringLiteral("%1 marks of the old numbering left").arg(old);
    // An empty text means the check passed; main throws any other text as the run's failure.
    return QString();
}
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a change of a course's lap count with many bound sessions."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs; the median counts."), QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption boundOption(QStringLiteral("bound"), QStringLiteral("Sessions bound to the course."), QStringLiteral("N"),
                                         QStringLiteral("1500"));
    const QCommandLineOption entriesOption(QStringLiteral("entries"), QStringLiteral("Entries of the diary."), QStringLiteral("N"),
                                           QStringLiteral("20000"));
    parser.addOptions({runsOption, boundOption, entriesOption});
    parser.process(application);
    // Options that are not numbers read as 0 and are raised to the minimum: at least 1 run, 1
    // bound session and 1,000 entries.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int bound = std::max(1, parser.value(boundOption).toInt());
    const int entries = std::max(1000, parser.value(entriesOption).toInt());
    try {
        // The diary is made once; each run works on a fresh copy, so every run prepares the same
        // unchanged rows.
        const QString cached = Bench::CachedDiary(entries);
        std::vector<double> times, cpuTimes;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir folder;
            const QString path = folder.path() + QStringLiteral("/diary.gdb");
            if (!QFile::copy(cached, path))
                throw EException(QStringLiteral("Kan inte kopiera %1").arg(cached));
            TDbConnection db(QStringLiteral("bench_courselaps"));
            db.SetDatabaseName(path);
            db.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
            db.Open();
            QElapsedTimer prepared;
            prepared.start();
            // The preparation is timed only for the progress line on stderr and stays out of the
            // table.
            prepare(db, bound);
            std::fprintf(stderr, "run %d: %d sessions bound in %.1f s\n", run + 1, bound, double(prepared.elapsed()) / 1000.0);
            TRunning course;
            course.SetDatabase(&db);
            // Only the lap change itself is timed, by the clock and by processor time.
            const double cpuBefore = Bench::CpuMs();
            QElapsedTimer timer;
            timer.start();
            const int changed = course.ApplyCourseLapsChange(courseNr, QStringLiteral("Bänkbanan"), newLaps(), QStringLiteral("10"));
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            cpuTimes.push_back(Bench::CpuMs() - cpuBefore);
            // The lap change must report exactly the bound sessions as changed.
            if (changed != bound)
                throw EException(QStringLiteral("%1 sessions changed, not %2").arg(changed).arg(bound));
            // The check runs after the timing, so its queries add nothing to the measured time.
            if (const QString error = check(db, bound); !error.isEmpty())
                throw EException(error);
            db.Close();
            std::fprintf(stderr, "run %d: %.0f ms\n", run + 1, times.back());
        }
        // The first run is taken before sorting, because the sort reorders the times.
        const double first = times.front();
        std::sort(times.begin(), times.end());
        std::sort(cpuTimes.begin(), cpuTimes.end());
        std::printf("| entries | bound sessions | laps | median ms | cpu ms | first ms |\n|---:|---:|---|---:|---:|---:|\n");
        // The median is the element at size / 2 of the sorted list: with 5 runs it is index 2, and
        // with 4 runs it is the upper of the two middle values.
        std::printf("| %d | %d | 10 -> 9 | %.0f | %.0f | %.0f |\n", entries, bound, times[times.size() / 2], cpuTimes[cpuTimes.size() / 2],
                    first);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_courselaps: %s\n", e.what());
        return 1;
    }
    return 0;
}
