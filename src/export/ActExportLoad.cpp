/*
 * Completes every activity of the collection that is still only listed, reading its missing data
 * with one range query per table rather than one per activity: first the session table, then each
 * type table, then laps and courses, golf holes, workout programs and pulse intervals. ForEachRow
 * runs each query over a group's session range and hands on only the rows whose key belongs to an
 * activity of that group. All reads share one transaction, opened here only when none is running.
 * A missing session or type row raises EActivityError. Activities become Stored only after every
 * read has succeeded.
 */
#include "export/ActExportLoad.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"
#include "model/Activities.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieTypes.h"
#include "model/ClasshieWorkout.h"
#include "model/SessionGroup.h"

#include <QHash>

#include <map>
#include <memory>

using namespace DbMisc;

namespace
{
using Str = TTulloUtilString;

// The activities one query serves, by session number, and their range.
using TGroup = TSessionGroup<TActivity>;

// Runs "select <columns> from <table> where <key> between lo and hi" in key
// order and hands every row of an activity of the group to `read`.
template <class Read>
void ForEachRow(TDbConnection &db, const TGroup &group, const QString &columns, const QString &table, const QString &key,
                const QString &order, Read read)
{
    // An empty group issues no query; its range would mean nothing.
    if (group.bySession.isEmpty())
        return;
    TDbQuery query(db);
    // The range query can also return sessions that lie between the group's members but belong to
    // no listed activity; those rows are skipped below.
    AddLine(&query, QStringLiteral("select ") + columns + QStringLiteral(" from ") + table);
    AddLine(&query, QStringLiteral("where ") + key + QStringLiteral(" between :lo and :hi"));
    AddLine(&query, QStringLiteral("order by ") + order);
    query.SetInteger(QStringLiteral("lo"), group.low);
    query.SetInteger(QStringLiteral("hi"), group.high);
    TDbQueryCloser closer(query);
    query.Open();
    // The key's field index is looked up once, not per row.
    const int keyIndex = query.FieldIndex(key);
    for (; !query.Eof(); query.Next()) {
        // With a group of sessions 5 and 9, rows for 6, 7 and 8 also arrive; bySession yields
        // nullptr for them, so `read` never sees them.
        if (TActivity *activity = group.bySession.value(int(query.FieldAsInteger(keyIndex)), nullptr))
            read(query, *activity);
    }
}

// A column's name as one text for the program's life. A query finds a name
// it was asked for before by the text itself, without converting and
// hashing it again, and every row of every activity asks for its columns.
const QString &columnName(const char *name)
{
    // Keyed by the literal's address, not its text, so the same literal finds its name at once on
    // every later row.
    static QHash<const char *, QString> names;
    auto it = names.constFind(name);
    if (it == names.cend())
        it = names.insert(name, QString::fromLatin1(name));
    return *it;
}

// The numbered columns of a workout row ("WoRep1"...), named once.
const QString &numberedName(const char *stem, int number)
{
    // Keyed by stem address and number, so ("WoRep", 3) builds "WoRep3" once and returns that same
    // text on every later row.
    static QHash<QPair<const char *, int>, QString> names;
    const QPair<const char *, int> key(stem, number);
    auto it = names.constFind(key);
    if (it == names.cend())
        it = names.insert(key, QLatin1String(stem) + QString::number(number));
    return *it;
}

QString column(TDbQuery &query, const char *name, int kind)
{
    // The value comes back as text shaped by `kind`, and the setters take it in that form.
    return GetColumn(&query, columnName(name), kind);
}

void readSession(TDbQuery &q, TActivity &a)
{
    // Fills the session part that every family shares, from the activity's TrainingSession row.
    a.SetSessionData(column(q, "SessionDate", vkDate), column(q, "SessionPlace", vkText), column(q, "SessionComment", vkText),
                     column(q, "SessionWeight", vkDecimal));
    a.SetPulse(column(q, "SessionRestPulse", vkInteger), column(q, "SessionAvgPulse", vkInteger),
               column(q, "SessionMaxPulse", vkInteger));
    a.SetCalorie(column(q, "SessionCalorie", vkInteger));
    a.SetWeather(column(q, "SessionWeather", vkInteger), column(q, "SessionWindDir", vkInteger), column(q, "SessionWind", vkDecimal));
    a.SetTemperature(column(q, "SessionTemperature", vkDecimal));
    a.SetSleep(column(q, "SessionSleepQuality", vkInteger), column(q, "SessionSleepDuration", vkDecimal));
}

// The key column of a family's type table; empty for the family that has
// none.
QString typeKey(TActivityFamily family)
{
    // Simple activities are never put into a type table (see CompleteListed), so the empty key
    // never reaches a query.
    switch (family) {
    case TActivityFamily::Simple:
        return QString();
    case TActivityFamily::Other:
        return QStringLiteral("OtherNr");
    case TActivityFamily::Golf:
        return QStringLiteral("GolfNr");
    case TActivityFamily::Workout:
        return QStringLiteral("WoNr");
    default:
        // Time, Game, TimeDistance, Distance and CardioMeasure tables are all keyed by "Nr".
        return QStringLiteral("Nr");
    }
}

// The type row, read as the class's LoadTypeRow reads it.
void readTypeRow(TDbQuery &q, TActivity &a)
{
    // Each static_cast relies on Family() matching the activity's real class.
    switch (a.Family()) {
    case TActivityFamily::Simple:
        break;
    case TActivityFamily::Time: {
        auto &t = static_cast<TTimeActivity &>(a);
        t.SetDuration(column(q, "Duration", vkDecimal));
        t.SetComment(column(q, "Comment", vkText));
        break;
    }
    case TActivityFamily::Game: {
        auto &g = static_cast<TGame &>(a);
        // The duration as stored, as the entry page shows it.
        g.SetDuration(column(q, "Duration", vkDecimal));
        g.SetGame(column(q, "Performance", vkInteger), column(q, "Game", vkText));
        g.SetComment(column(q, "Comment", vkText));
        break;
    }
    case TActivityFamily::TimeDistance: {
        auto &t = static_cast<TTimeDistanceActivity &>(a);
        t.SetDuration(column(q, "Duration", vkDecimal));
        t.SetDistance(column(q, "Distance", vkDecimal));
        t.SetComment(column(q, "Comment", vkText));
        break;
    }
    case TActivityFamily::Distance: {
        auto &d = static_cast<TDistanceActivity &>(a);
        d.SetDistance(column(q, "Distance", vkDecimal));
        d.SetComment(column(q, "Comment", vkText));
        break;
    }
    case TActivityFamily::Other: {
        auto &o = static_cast<TOther &>(a);
        o.SetOtherActivity(column(q, "OtherActivity", vkText));
        o.SetComment(column(q, "OtherComment", vkText));
        break;
    }
    case TActivityFamily::CardioMeasure: {
        auto &m = static_cast<TCardioMeasure &>(a);
        m.SetMeasure(column(q, "Measure", vkDecimal));
        m.SetBodyMeasures(column(q, "Neck", vkDecimal), column(q, "Shoulder", vkDecimal), column(q, "Calf", vkDecimal),
                          column(q, "Thigh", vkDecimal), column(q, "Hip", vkDecimal), column(q, "Waist", vkDecimal),
                          column(q, "Arm", vkDecimal), column(q, "Biceps", vkDecimal), column(q, "Chest", vkDecimal));
        m.SetComment(column(q, "Comment", vkText));
        break;
    }
    case TActivityFamily::Golf: {
        auto &g = static_cast<TGolf &>(a);
        // The score is read as a decimal. An empty score stays empty instead of being converted to
        // a number.
        const QString score = column(q, "GolfScore", vkDecimal);
        // The holes are left empty here; they are filled later from GolfHole through
        // SetStoredHoles.
        g.SetRound(column(q, "GolfPar", vkInteger), column(q, "GolfStroke", vkInteger),
                   Str::TextToBool(column(q, "GolfCalculate", vkFlag)), TGolfHoles(),
                   score.isEmpty() ? QString() : Str::FormatFixed(0, TTulloUtilNumeric::StrToFloat(score)),
                   column(q, "GolfBunker", vkInteger), column(q, "GolfPutt", vkInteger), column(q, "GolfSlope", vkInteger),
                   column(q, "GolfCR", vkDecimal), column(q, "GolfNewHCP", vkDecimal), column(q, "GolfPrevHCP", vkDecimal));
        g.SetComment(column(q, "GolfComment", vkText));
        break;
    }
    case TActivityFamily::Workout: {
        auto &w = static_cast<TWorkout &>(a);
        // The first WorkoutProgramSlots entries are program slots with no text of their own. Free
        // slot j then goes to index WorkoutProgramSlots + j - 1, with its own text from WoXText j.
        TWorkoutExercises read;
        for (int k = 1; k <= WorkoutProgramSlots; ++k)
            read[std::size_t(k - 1)] = TWorkoutExercise{QString(), GetColumn(&q, numberedName("WoRep", k), vkText),
                                                        GetColumn(&q, numberedName("WoEx", k), vkDecimal)};
        for (int j = 1; j <= WorkoutFreeSlots; ++j)
            read[std::size_t(WorkoutProgramSlots + j - 1)] =
                TWorkoutExercise{GetColumn(&q, numberedName("WoXText", j), vkText),
                                 GetColumn(&q, numberedName("WoXRep", j), vkText),
                                 GetColumn(&q, numberedName("WoXEx", j), vkDecimal)};
        w.SetExercises(read);
        w.SetComment(column(q, "WoComment", vkText));
        break;
    }
    }
}
} // namespace

void ActExportLoad::CompleteListed(TActivities &activities)
{
    // `all` serves the session and pulse queries. The three family groups serve the detail tables
    // that only those families have.
    TGroup all;
    TGroup timeDistance, golf, workout;
    // By type table; each table is read once.
    std::map<QString, std::pair<TActivityFamily, TGroup>> tables;
    TDbConnection *db = nullptr;
    for (int i = 0; i < activities.Count(); ++i) {
        TActivity *activity = activities.GetActivity(i);
        if (activity->GetState() != TActivity::TState::Listed)
            continue;
        // The connection is taken from the first listed activity and used for all of them.
        if (!db)
            db = activity->GetDatabase();
        all.Add(activity);
        const TActivityFamily family = activity->Family();
        if (family != TActivityFamily::Simple) {
            auto &entry = tables[activity->GetTableName()];
            entry.first = family;
            entry.second.Add(activity);
        }
        if (family == TActivityFamily::TimeDistance)
            timeDistance.Add(activity);
        else if (family == TActivityFamily::Golf)
            golf.Add(activity);
        else if (family == TActivityFamily::Workout)
            workout.Add(activity);
    }
    // When nothing is listed, the database is not touched at all.
    if (all.bySession.isEmpty())
        return;
    if (!db)
        throw EDbMiscError(QStringLiteral("Query är nil"));

    // One transaction for all the reads, as a search has.
    std::unique_ptr<TDbTransactionGuard> transaction;
    // A transaction the caller already holds is reused and left to the caller. This function
    // commits only a transaction it opened itself.
    if (db->Connected() && !db->InTransaction())
        transaction = std::make_unique<TDbTransactionGuard>(*db);

    // Records which sessions returned a row, so that an activity with no TrainingSession row fails
    // the whole completion instead of being left half read.
    QHash<int, bool> sessionFound;
    ForEachRow(*db, all, QStringLiteral("*"), QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"),
               QStringLiteral("SessionNr"), [&](TDbQuery &q, TActivity &a) {
                   readSession(q, a);
                   sessionFound.insert(a.GetSessionNr(), true);
               });
    for (auto it = all.bySession.cbegin(); it != all.bySession.cend(); ++it) {
        if (!sessionFound.contains(it.key()))
            throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: 0"));
    }

    for (auto &[table, entry] : tables) {
        const QString key = typeKey(entry.first);
        QHash<int, bool> found;
        // The type table is keyed by the family's own key, and that key also orders the rows.
        ForEachRow(*db, entry.second, QStringLiteral("*"), table, key, key, [&](TDbQuery &q, TActivity &a) {
            readTypeRow(q, a);
            found.insert(a.GetSessionNr(), true);
        });
        for (auto it = entry.second.bySession.cbegin(); it != entry.second.bySession.cend(); ++it) {
            if (!found.contains(it.key()))
                throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: 0"));
        }
    }

    // Details: the rows of one session come together, in their own order.
    {
        // Ordering by SessionNr, LapNr appends each session's marks in lap order. Lap times and
        // lap distances stay parallel lists.
        QHash<int, QPair<QStringList, QStringList>> laps;
        ForEachRow(*db, timeDistance, QStringLiteral("SessionNr, LapNr, LapDistance, LapTime"),
                   QStringLiteral("TrainingSessionLaps"), QStringLiteral("SessionNr"), QStringLiteral("SessionNr, LapNr"),
                   [&](TDbQuery &q, TActivity &a) {
                       auto &marks = laps[a.GetSessionNr()];
                       marks.first.append(column(q, "LapTime", vkDecimal));
                       marks.second.append(column(q, "LapDistance", vkDecimal));
                   });
        QHash<int, QString> courses;
        ForEachRow(*db, timeDistance, QStringLiteral("SessionNr, CourseNr"), QStringLiteral("TrainingSessionCourse"),
                   QStringLiteral("SessionNr"), QStringLiteral("SessionNr"), [&](TDbQuery &q, TActivity &a) {
                       // Only the first course row of a session is kept.
                       if (!courses.contains(a.GetSessionNr()))
                           courses.insert(a.GetSessionNr(), column(q, "CourseNr", vkInteger));
                   });
        // Every time-distance activity is given a course and laps. value() yields empty ones for a
        // session with no rows.
        for (auto it = timeDistance.bySession.cbegin(); it != timeDistance.bySession.cend(); ++it) {
            auto *activity = static_cast<TTimeDistanceActivity *>(it.value());
            activity->SetCourseNr(courses.value(it.key()));
            const auto marks = laps.value(it.key());
            activity->SetStoredLaps(marks.first, marks.second);
        }
    }
    {
        QHash<int, TGolfHoles> cards;
        ForEachRow(*db, golf, QStringLiteral("*"), QStringLiteral("GolfHole"), QStringLiteral("GolfNr"),
                   QStringLiteral("GolfNr, GolfHoleNr"), [&](TDbQuery &q, TActivity &a) {
                       // Hole numbers outside 1..GolfHoleCount are ignored. Hole n goes to index n
                       // - 1 of the card.
                       const int nr = int(q.FieldAsInteger(columnName("GolfHoleNr")));
                       if (nr < 1 || nr > GolfHoleCount)
                           return;
                       cards[a.GetSessionNr()][std::size_t(nr - 1)] =
                           TGolfHole{column(q, "GolfHolePar", vkInteger),    column(q, "GolfHoleDistance", vkInteger),
                                     column(q, "GolfHoleHCP", vkInteger),    column(q, "GolfHoleStroke", vkInteger),
                                     column(q, "GolfHoleScore", vkInteger), column(q, "GolfHolePutt", vkInteger)};
                   });
        // A golf round with no hole rows receives a default, empty card.
        for (auto it = golf.bySession.cbegin(); it != golf.bySession.cend(); ++it)
            static_cast<TGolf *>(it.value())->SetStoredHoles(cards.value(it.key()));
    }
    {
        QHash<int, QString> programs;
        ForEachRow(*db, workout, QStringLiteral("WoNr, ExProgId"), QStringLiteral("WorkoutExercisePrograms"),
                   QStringLiteral("WoNr"), QStringLiteral("WoNr"), [&](TDbQuery &q, TActivity &a) {
                       // Only the first program row of a workout is kept.
                       if (!programs.contains(a.GetSessionNr()))
                           programs.insert(a.GetSessionNr(), column(q, "ExProgId", vkInteger));
                   });
        for (auto it = workout.bySession.cbegin(); it != workout.bySession.cend(); ++it)
            static_cast<TWorkout *>(it.value())->SetStoredProgram(programs.value(it.key()));
    }
    {
        QHash<int, QPair<QList<qint32>, QList<qint32>>> pulses;
        // Pulse intervals are read for every listed activity, ordered by PulseNr. The ids and the
        // values stay parallel lists.
        ForEachRow(*db, all, QStringLiteral("SessionNr, PulseNr, PulseId, PulseValue"), QStringLiteral("TrainingSessionPulse"),
                   QStringLiteral("SessionNr"), QStringLiteral("SessionNr, PulseNr"), [&](TDbQuery &q, TActivity &a) {
                       auto &intervals = pulses[a.GetSessionNr()];
                       intervals.first.append(qint32(q.FieldAsInteger(columnName("PulseId"))));
                       intervals.second.append(qint32(q.FieldAsInteger(columnName("PulseValue"))));
                   });
        for (auto it = all.bySession.cbegin(); it != all.bySession.cend(); ++it) {
            const auto intervals = pulses.value(it.key());
            it.value()->SetStoredPulseIntervals(intervals.first, intervals.second);
        }
    }
    // Commits only the transaction opened above.
    if (transaction)
        transaction->Commit();

    // Marking comes last: if any read throws, no activity is marked Stored, so a later call reads
    // all of them again.
    for (auto it = all.bySession.cbegin(); it != all.bySession.cend(); ++it)
        it.value()->SetState(TActivity::TState::Stored);
}
