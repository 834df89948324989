// Lap marks, split times and the binding of time-and-distance sessions to
// course descriptions.

#include "model/ClasshieTypes.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"

#include <QDate>

#include <optional>

using namespace DbMisc;

namespace
{
using Str = TTulloUtilString;
using Num = TTulloUtilNumeric;
using TimeDate = TTulloUtilTimeDate;

// Separator handed to AddValue after each lap value except the last one in the mark insert.
const QString comma = QStringLiteral(",");

// Whitespace-only text counts as missing, so "  " is treated like "" wherever this is used.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Whether the course read under a number is the one the user chose: its
// place and distance as chosen. A binding read from the diary carries no
// such values; its course cannot be removed while the session uses it.
bool sameCourse(const QString &place, const QString &distance, const QString &boundPlace, const QString &boundDistance)
{
    if (boundPlace.isEmpty() && boundDistance.isEmpty())
        return true;
    // The place read from the course is trimmed here. The bound place was already trimmed when
    // SetBoundCourse stored it. A bound place with no bound distance still compares both values.
    if (place.trimmed() != boundPlace)
        return false;
    // Blank and "0" both mean no distance, on either side. Example: read "0" against bound ""
    // gives true, while read "" against bound "5" gives false.
    const bool noDistance = distance.trimmed().isEmpty() || distance.trimmed() == QLatin1String("0");
    const bool noBoundDistance = boundDistance.isEmpty() || boundDistance == QLatin1String("0");
    if (noDistance || noBoundDistance)
        return noDistance == noBoundDistance;
    // With both distances present they compare as numbers within 0.005. So a read "5.00" matches a
    // bound "5", but "5.01" does not, since the difference 0.01 is above the limit.
    return qAbs(Num::StrToFloat(distance) - Num::StrToFloat(boundDistance)) < 0.005;
}

// `changed`: a course stands under the number, with other values.
QString courseGoneText(int courseNr, const QString &boundPlace, const QString &boundDistance, bool changed)
{
    // The course is named by its bound place and distance when these are known. The number is used
    // only when neither is known. A binding loaded by LoadDetails carries neither, so course 7 is
    // named "nummer 7".
    QString course = QStringLiteral("Banbeskrivningen");
    if (!boundPlace.isEmpty())
        course += QStringLiteral(" \"%1\"").arg(boundPlace);
    if (!boundDistance.isEmpty())
        course += QStringLiteral(" (%1 km)").arg(boundDistance);
    if (boundPlace.isEmpty() && boundDistance.isEmpty())
        course += QStringLiteral(" nummer %1").arg(courseNr);
    // `changed` picks the wording for a number that now holds a course with other values;
    // otherwise the wording is for a number with no course. Both messages end with the same
    // instruction text.
    course += changed ? QStringLiteral(" som aktiviteten är kopplad till har ändrats eller tagits bort sedan du "
                                       "valde den.")
                      : QStringLiteral(" som aktiviteten är kopplad till finns inte längre.");
    return course
           + QStringLiteral(" Välj en banbeskrivning igen med \"Välj banbeskrivning...\" eller ta bort kopplingen "
                            "med \"Frikoppla banbeskrivning\", och spara sedan igen.");
}

// Course numbers start at 1; a new object's "-1" binds it to nothing.
bool boundTo(const QString &courseNr)
{
    // Examples: "", "0" and "-1" give false, and "3" gives true. AddInsertDetails and PrepareSave
    // touch the binding only when this holds.
    return !blank(courseNr) && Num::StrToInt(courseNr) > 0;
}

// Non-empty values must rise; the total, when given, must not be below the
// last of them. The exception classes differ between the distance and the
// time column so that the entry window can tell which one is wrong.
template <class EOrder, class ETotal> void checkOrder(const QStringList &values, const QString &total)
{
    // Blank entries are skipped, so gaps between marks are allowed. Example: distances 1, "", 2.5,
    // 2.5 throw EOrder at the second 2.5, because it does not exceed the first. Distances 1, 2.5
    // with a total of 2 throw ETotal.
    bool any = false;
    double previous = 0.0;
    for (const QString &text : values) {
        if (blank(text))
            continue;
        const double value = Num::StrToFloat(text);
        if (any && !(value > previous))
            throw EOrder(QStringLiteral("Classhie 16"));
        previous = value;
        any = true;
    }
    // The total is compared only with the last non-blank value, and only when there was one. A
    // blank total is never checked.
    if (any && !blank(total) && Num::StrToFloat(total) < previous)
        throw ETotal(QStringLiteral("Classhie 09"));
}

void checkLapCount(int count)
{
    // An empty list passes, so SetLaps can clear all marks and LapTable can do nothing. MaxLaps is
    // the inclusive upper bound.
    if (count < 0 || count > TTimeDistanceActivity::MaxLaps)
        throw EActivityLapsError(QStringLiteral("Classhie 26. At most %1 lap marks").arg(TTimeDistanceActivity::MaxLaps));
}

// The subquery of the sessions bound to the course, as the last lines of a
// condition "... in".
void addBoundSessions(TDbQuery *query, int courseNr)
{
    // The text names SessionNr, so it fits only tables keyed by that column, such as
    // TrainingSession. The caller must not bind :cnr to anything else.
    AddLine(query, QStringLiteral("SessionNr in (select SessionNr"));
    AddLine(query, QStringLiteral("       from TrainingSessionCourse"));
    AddLine(query, QStringLiteral("       where CourseNr = :cnr)"));
    query->SetInteger(QStringLiteral("cnr"), courseNr);
}

// A lap distance written into SQL text: from a number, never from the text
// as typed.
QString distanceLiteral(const QString &text)
{
    // A blank distance becomes the SQL word null, so the inserted mark has no distance.
    if (blank(text))
        return QStringLiteral("null");
    return Str::FormatFixed(2, Num::StrToFloat(text));
}

// Starts a transaction when none is active; commits or rolls back only that.
class TOwnTransaction
{
public:
    explicit TOwnTransaction(TDbConnection &connection)
    {
        if (!connection.InTransaction())
            m_guard.emplace(connection);
    }
    void Commit()
    {
        if (m_guard)
            m_guard->Commit();
    }

private:
    // Engaged only for a transaction this object started. Commit checks it, so a transaction
    // opened outside is never committed from here.
    std::optional<TDbTransactionGuard> m_guard;
};
}

// ---------------------------------------------------------------------------
// Lap marks

void TTimeDistanceActivity::SetLaps(const QStringList *times, const QStringList *distances)
{
    // Every check runs before either list is assigned, so a throw at any step leaves the stored
    // marks as they were. The order is: null lists, unequal sizes, count, time text, then rising
    // order.
    if (!times)
        throw EActivityLapsError(QStringLiteral("Classhie 13"));
    if (!distances)
        throw EActivityLapsError(QStringLiteral("Classhie 15"));
    if (times->size() != distances->size())
        throw EActivityLapsError(QStringLiteral("Classhie 10"));
    checkLapCount(int(times->size()));
    // Each non-blank time goes through TimeDate::Seconds, and the result is not used. The time is
    // stored as typed.
    for (const QString &time : *times) {
        if (!blank(time))
            TimeDate::Seconds(time);
    }
    // Distances are checked against the session's distance and times against its duration. Each
    // column has its own pair of exception classes.
    checkOrder<EActivityLapsOrder, EActivityLapsDist>(*distances, GetDistance());
    checkOrder<EActivityLapsDurOrder, EActivityLapsDur>(*times, GetDuration());
    m_lapTimes = *times;
    m_lapDistances = *distances;
    // LapsTaken follows every assignment of both lists in this file: here, in LoadLaps and in
    // SetStoredLaps.
    LapsTaken();
}

int TTimeDistanceActivity::GetLaps(QStringList *times, QStringList *distances) const
{
    if (!times)
        throw EActivityLapsError(QStringLiteral("Classhie 11"));
    if (!distances)
        throw EActivityLapsError(QStringLiteral("Classhie 12"));
    // EnsureLaps runs before each read of the lists in this file. The count returned is that of
    // the times, which SetLaps keeps equal to that of the distances.
    EnsureLaps();
    *times = m_lapTimes;
    *distances = m_lapDistances;
    return int(m_lapTimes.size());
}

QString TTimeDistanceActivity::GetLapSpeed(int i) const
{
    EnsureLaps();
    // An index out of range gives an empty string rather than a throw. Both sizes are checked
    // because SetStoredLaps stores the lists without comparing them.
    if (i < 0 || i >= m_lapTimes.size() || i >= m_lapDistances.size())
        return QString();
    return TimeDate::Speed(m_lapTimes.at(i), m_lapDistances.at(i));
}

QString TTimeDistanceActivity::GetLapKmTime(int i) const
{
    EnsureLaps();
    // Same bounds rule as GetLapSpeed. Only the helper that turns split and distance into a value
    // differs.
    if (i < 0 || i >= m_lapTimes.size() || i >= m_lapDistances.size())
        return QString();
    return TimeDate::KmTime(m_lapTimes.at(i), m_lapDistances.at(i));
}

void TTimeDistanceActivity::LoadLaps()
{
    TDbQuery &query = Query();
    query.Clear();
    // Ordered by LapNr, so list index i holds mark number i + 1, the number AddInsertDetails gives
    // it.
    AddLine(&query, QStringLiteral("select * from TrainingSessionLaps"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    AddLine(&query, QStringLiteral("order by LapNr"));
    query.SetInteger(QStringLiteral("snr"), GetSessionNr());
    // Rows are read into locals and assigned only after the loop. A read that throws therefore
    // leaves the members unchanged.
    QStringList times, distances;
    TDbQueryCloser closer(query);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        times.append(Column(QStringLiteral("LapTime"), vkDecimal));
        distances.append(Column(QStringLiteral("LapDistance"), vkDecimal));
    }
    m_lapTimes = times;
    m_lapDistances = distances;
    LapsTaken();
}

// Unlike SetLaps, nothing is checked here. The lists are taken as given, even if their sizes
// differ.
void TTimeDistanceActivity::SetStoredLaps(const QStringList &times, const QStringList &distances)
{
    m_lapTimes = times;
    m_lapDistances = distances;
    LapsTaken();
}

void TTimeDistanceActivity::LapTable(int count, TLapTable &values, bool fromStart)
{
    // For each of the count rows: the typed distance and time are checked, a value not above the
    // previous complete mark is cleared, then split, speed and km time are filled. Splits are
    // measured from the previous mark, or from zero with fromStart. All edits are made in place in
    // the table.
    checkLapCount(count);
    for (int i = 0; i < count; ++i) {
        // Each column occupies a block of slots starting at its offset, so row i of a column sits
        // at offset + i.
        QString &distance = values[std::size_t(LapDistances + i)];
        QString &time = values[std::size_t(LapTimes + i)];
        // StrToFloat on a non-blank distance, and Minutes and Seconds on the time, are called
        // before anything is written. Their results are not used.
        if (!blank(distance))
            Num::StrToFloat(distance);
        TimeDate::Minutes(time);
        TimeDate::Seconds(time);

        // The previous complete mark: the latest earlier one with both values.
        QString previousDistance, previousTime;
        bool complete = false;
        for (int j = i - 1; j >= 0 && !complete; --j) {
            const QString &d = values[std::size_t(LapDistances + j)];
            const QString &t = values[std::size_t(LapTimes + j)];
            if (!blank(d) && !blank(t)) {
                previousDistance = d;
                previousTime = t;
                complete = true;
            }
        }
        // With no complete earlier mark, an earlier time becomes the start only when no earlier
        // row has any distance; earlierDistance is settled before the second loop runs. Example:
        // rows (blank, 10) then (2, 21): row 2 finds no complete mark and no earlier distance, so
        // previousTime is 10. Had row 1 been (1, blank), previousTime would stay empty.
        if (!complete) {
            bool earlierDistance = false;
            for (int j = 0; j < i; ++j)
                earlierDistance = earlierDistance || !blank(values[std::size_t(LapDistances + j)]);
            for (int j = i - 1; j >= 0 && !earlierDistance; --j) {
                if (!blank(values[std::size_t(LapTimes + j)])) {
                    previousTime = values[std::size_t(LapTimes + j)];
                    break;
                }
            }
        }

        // A value that does not rise above the previous mark is cleared.
        TimeDate::GetSubDistance(distance, previousDistance);
        TimeDate::GetSubTime(time, previousTime);

        // Example with rows (2 km, 10 min) and (4 km, 21 min). Row 2's split covers 10 to 21
        // minutes and 2 to 4 km. With fromStart it covers 0 to 21 minutes and 0 to 4 km.
        const QString fromDistance = fromStart ? QStringLiteral("0") : previousDistance;
        const QString fromTime = fromStart ? QStringLiteral("0") : previousTime;
        // Copies are used because the same helpers were given the table's own cells above to clear
        // them. Here only their return values are wanted, and the cells must stay as the step
        // above left them.
        QString timeCopy = time;
        QString distanceCopy = distance;
        const QString split = TimeDate::GetSubTime(timeCopy, fromTime);
        const QString lapDistance = TimeDate::GetSubDistance(distanceCopy, fromDistance);
        // Speed and km time both come from the split and lap distance just computed for this row.
        values[std::size_t(LapSplits + i)] = split;
        values[std::size_t(LapSpeeds + i)] = TimeDate::Speed(split, lapDistance);
        values[std::size_t(LapKmTimes + i)] = TimeDate::KmTime(split, lapDistance);
    }
}

// ---------------------------------------------------------------------------
// Storage of the marks and the binding

void TTimeDistanceActivity::AddInsertDetails()
{
    TDbQuery *query = &Query();
    // Each mark is inserted and run at once, numbered from 1 in list order, with CheckOneRow after
    // each. The binding insert below is only built and left in the query.
    EnsureLaps();
    // With no distances, no marks are written at all. With some, the times must be exactly as
    // many.
    if (!m_lapDistances.isEmpty()) {
        if (m_lapDistances.size() != m_lapTimes.size())
            throw EActivityLapsError(QStringLiteral("Classhie 14"));
        for (int i = 0; i < m_lapDistances.size(); ++i) {
            query->Clear();
            AddLine(query, QStringLiteral("insert into TrainingSessionLaps"));
            AddLine(query, QStringLiteral("(SessionNr, LapNr, LapDistance, LapTime)"));
            AddLine(query, QStringLiteral("values(:snr, "));
            query->SetInteger(QStringLiteral("snr"), GetSessionNr());
            AddValue(query, QStringLiteral("lnr"), vkInteger, comma, false, QString::number(i + 1));
            AddValue(query, QStringLiteral("dist"), vkDecimal, comma, true, m_lapDistances.at(i));
            AddValue(query, QStringLiteral("time"), vkDecimal, QStringLiteral(")"), true, m_lapTimes.at(i));
            query->ExecSQL();
            CheckOneRow();
        }
        // The query is cleared so the binding insert starts on an empty query.
        query->Clear();
    }
    // A course number that is blank, 0 or -1 writes no binding row.
    if (boundTo(m_courseNr)) {
        AddLine(query, QStringLiteral("insert into TrainingSessionCourse"));
        AddLine(query, QStringLiteral("(SessionNr, CourseNr)"));
        AddLine(query, QStringLiteral("values(:snr, :cnr)"));
        query->SetInteger(QStringLiteral("snr"), GetSessionNr());
        query->SetInteger(QStringLiteral("cnr"), Num::StrToInt(m_courseNr));
    }
}

void TTimeDistanceActivity::AddDeleteDetails()
{
    // The binding delete runs here. The marks delete is only built; AddUpdateDetails calls
    // ExecuteBuffer right after this.
    TDbQuery *query = &Query();
    query->Clear();
    AddLine(query, QStringLiteral("delete from TrainingsessionCourse"));
    AddLine(query, QStringLiteral("where SessionNr = :snr"));
    query->SetInteger(QStringLiteral("snr"), GetSessionNr());
    query->ExecSQL();
    query->Clear();
    AddLine(query, QStringLiteral("delete from TrainingSessionLaps"));
    AddLine(query, QStringLiteral("where SessionNr = :snr"));
    query->SetInteger(QStringLiteral("snr"), GetSessionNr());
}

// Marks and binding are rewritten as a delete followed by an insert. The deletes must run first,
// or the old marks and binding would remain beside the new ones.
void TTimeDistanceActivity::AddUpdateDetails()
{
    AddDeleteDetails();
    ExecuteBuffer(false);
    // The query is cleared so AddInsertDetails starts on an empty query.
    Query().Clear();
    AddInsertDetails();
}

void TTimeDistanceActivity::LoadDetails()
{
    // Only the first binding row is read. With none, the course number becomes empty, which
    // boundTo treats as unbound.
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select * from TrainingsessionCourse"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    query.SetInteger(QStringLiteral("snr"), GetSessionNr());
    QString courseNr;
    {
        TDbQueryCloser closer(query);
        query.Open();
        if (!query.Eof())
            courseNr = Column(QStringLiteral("CourseNr"), vkInteger);
    }
    // Bound place and distance are not set here. Leaving them empty is what makes sameCourse
    // accept a binding loaded from the diary.
    SetCourseNr(courseNr);
    LoadLaps();
}

// Only a bound session is changed. The course is read again, and ECourseGone is thrown when the
// number holds no course or a different one. Otherwise the session takes the course's place and
// distance, plus its lap distances when it has any.
void TTimeDistanceActivity::PrepareSave()
{
    if (!boundTo(m_courseNr))
        return;
    const int courseNr = Num::StrToInt(m_courseNr);
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select CoursePlace, CourseDistance from CourseDescription"));
    AddLine(&query, QStringLiteral("where CourseNr = :cnr"));
    query.SetInteger(QStringLiteral("cnr"), courseNr);
    QString place, distance;
    {
        TDbQueryCloser closer(query);
        query.Open();
        // `changed` is false here, because no course stands under the number at all.
        if (query.Eof())
            throw ECourseGone(courseGoneText(courseNr, m_boundPlace, m_boundDistance, false));
        place = Column(QStringLiteral("CoursePlace"), vkText);
        distance = Column(QStringLiteral("CourseDistance"), vkDecimal);
    }
    // The number may have been given to another course since the user chose
    // it; its values must never be taken for the chosen course's.
    if (!sameCourse(place, distance, m_boundPlace, m_boundDistance))
        throw ECourseGone(courseGoneText(courseNr, m_boundPlace, m_boundDistance, true));
    query.Clear();
    AddLine(&query, QStringLiteral("select CourseDistance from CourseDescriptionLaps"));
    AddLine(&query, QStringLiteral("where CourseNr = :cnr"));
    AddLine(&query, QStringLiteral("order by CourseLapNr"));
    query.SetInteger(QStringLiteral("cnr"), courseNr);
    QStringList lapDistances;
    {
        TDbQueryCloser closer(query);
        query.Open();
        for (; !query.Eof(); query.Next())
            lapDistances.append(Column(QStringLiteral("CourseDistance"), vkDecimal));
    }
    query.Clear();
    // Only the place comes from the course. Date, session comment and weight are passed back
    // unchanged.
    SetSessionData(GetDate(), place, GetSessionComment(), GetWeight());
    SetDistance(distance);
    // A course without lap marks has no distances to give. Its sessions keep
    // their own marks: when the course's laps were all removed, the change
    // left the sessions' marks as they were, and every later save must too -
    // taking the empty list would delete the marks with their split times.
    EnsureLaps();
    if (!lapDistances.isEmpty())
        m_lapDistances = lapDistances;
}

// ---------------------------------------------------------------------------
// Course changes

void TTimeDistanceActivity::UpdateBoundPlaceAndDistance(int courseNr, const QString &place, const QString &distance)
{
    // Two updates run over the sessions bound to courseNr: places in TrainingSession first, then
    // distances in this type's table. The where clauses skip rows that already hold the new value.
    TDbQuery *query = &Query();
    query->Clear();
    AddLine(query, QStringLiteral("update TrainingSession set"));
    // Only sessions whose stored place differs from the course place are written.
    AddSetClause(query, QStringLiteral("SessionPlace"), QStringLiteral("sp"), QStringLiteral(" "), false, place, vkText);
    AddLine(query, QStringLiteral("where SessionPlace <> :pl and"));
    BindParam(query, QStringLiteral("pl"), vkText, false, place);
    addBoundSessions(query, courseNr);
    query->ExecSQL();

    // A session without a distance differs from every course distance, and
    // a course without one must clear the sessions' distances: "<>" misses
    // both, since it is never true against null.
    query->Clear();
    // This type's table keys its rows by Nr, so the bound-session subquery is written out here.
    // addBoundSessions cannot be used because it names SessionNr.
    AddLine(query, QStringLiteral("update ") + GetTableName() + QStringLiteral(" set"));
    AddSetClause(query, QStringLiteral("Distance"), QStringLiteral("tdtd"), QStringLiteral(" "), true, distance, vkDecimal);
    // A blank course distance selects every bound row that still has a distance. With a course
    // distance of 5, rows holding 4 or null are selected, and rows holding 5 are left out.
    if (blank(distance)) {
        AddLine(query, QStringLiteral("where Distance is not null and"));
    } else {
        AddLine(query, QStringLiteral("where Distance is distinct from :tdtw and"));
        BindParam(query, QStringLiteral("tdtw"), vkDecimal, false, distance);
    }
    AddLine(query, QStringLiteral("Nr in (select SessionNr"));
    AddLine(query, QStringLiteral("       from TrainingsessionCourse"));
    AddLine(query, QStringLiteral("       where CourseNr = :cnr)"));
    query->SetInteger(QStringLiteral("cnr"), courseNr);
    query->ExecSQL();
}

// Mark i + 1 of each bound session takes lapDistances[i], and times are kept. Marks numbered past
// the list stay as they were. A session lacking that mark number gets no new row, since the merge
// only updates matches.
void TTimeDistanceActivity::MoveBoundLapDistances(int courseNr, const QStringList &lapDistances)
{
    TDbQuery *query = &Query();
    // Driven by the bound sessions, each mark reached by its key: the index
    // of the mark numbers alone would visit every session's mark.
    for (int i = 0; i < lapDistances.size(); ++i) {
        query->Clear();
        AddLine(query, QStringLiteral("merge into TrainingSessionLaps l"));
        AddLine(query, QStringLiteral("using (select distinct SessionNr from TrainingSessionCourse where CourseNr = :cnr) c"));
        AddLine(query, QStringLiteral("on l.SessionNr = c.SessionNr and l.LapNr = :lapnr"));
        AddLine(query, QStringLiteral("when matched then update set"));
        AddSetClause(query, QStringLiteral("LapDistance"), QStringLiteral("dist"), QStringLiteral(" "), true, lapDistances.at(i),
                     vkDecimal);
        query->SetInteger(QStringLiteral("lapnr"), i + 1);
        query->SetInteger(QStringLiteral("cnr"), courseNr);
        query->ExecSQL();
    }
}

// Four steps: the old marks of the bound sessions move up by 100, and a fresh mark with no time is
// inserted for each course lap. Old times then go to fresh marks of equal distance, and the moved
// marks are deleted.
void TTimeDistanceActivity::RenumberBoundLaps(int courseNr, const QStringList &lapDistances)
{
    TDbQuery *query = &Query();
    // The old marks move out of the way, above 100. Every statement below
    // starts from the bound sessions and reaches their marks by key; with a
    // condition on the mark number alone the engine would take that index
    // and read the marks of the whole diary for each statement.
    query->Clear();
    AddLine(query, QStringLiteral("merge into TrainingSessionLaps l"));
    AddLine(query, QStringLiteral("using (select distinct SessionNr from TrainingSessionCourse where CourseNr = :cnr) c"));
    AddLine(query, QStringLiteral("on l.SessionNr = c.SessionNr"));
    AddLine(query, QStringLiteral("when matched then update set LapNr = l.LapNr + 100"));
    query->SetInteger(QStringLiteral("cnr"), courseNr);
    query->ExecSQL();

    // The new marks are numbered 1 to n in course order. The old marks now sit above 100, so the
    // new numbers do not meet them.
    for (int i = 0; i < lapDistances.size(); ++i) {
        query->Clear();
        AddLine(query, QStringLiteral("insert into TrainingSessionLaps"));
        AddLine(query, QStringLiteral("(SessionNr, LapNr, LapDistance, LapTime)"));
        // The mark number comes from the loop index and the distance from distanceLiteral. Both
        // are written into the text because they are selected as constants.
        AddLine(query, QStringLiteral("select SessionNr, ") + QString::number(i + 1) + QStringLiteral(", "));
        AddLine(query, distanceLiteral(lapDistances.at(i)) + QStringLiteral(", null as LapTime"));
        AddLine(query, QStringLiteral("from TrainingSessionCourse"));
        AddLine(query, QStringLiteral("     where CourseNr = :cnr"));
        query->SetInteger(QStringLiteral("cnr"), courseNr);
        query->ExecSQL();
    }

    // An old time survives where a new mark has the old mark's distance (of
    // two old marks at one distance, the longer time).
    query->Clear();
    AddLine(query, QStringLiteral("merge into TrainingSessionLaps b"));
    AddLine(query, QStringLiteral("using (select a.SessionNr, a.LapDistance, max(a.LapTime) as LapTime"));
    AddLine(query, QStringLiteral("       from TrainingSessionCourse c join TrainingSessionLaps a on a.SessionNr = c.SessionNr"));
    // `a.LapTime > 0` leaves out null and zero times. Example: old marks at 2.00 km/10 min and
    // 4.00 km/21 min, with the course now at 3.00 and 4.00. The new 4.00 mark gets 21 min, and the
    // new 3.00 mark stays without a time.
    AddLine(query, QStringLiteral("       where c.CourseNr = :cnr and a.LapNr > 100 and a.LapTime > 0"));
    AddLine(query, QStringLiteral("       group by a.SessionNr, a.LapDistance) k"));
    // The `+ 0` keeps the mark number out of the engine's index choice, as the note above
    // requires. `< 100` picks only the new marks.
    AddLine(query, QStringLiteral("on b.SessionNr = k.SessionNr and b.LapNr + 0 < 100 and b.LapDistance = k.LapDistance"));
    AddLine(query, QStringLiteral("when matched then update set LapTime = k.LapTime"));
    query->SetInteger(QStringLiteral("cnr"), courseNr);
    query->ExecSQL();

    query->Clear();
    AddLine(query, QStringLiteral("delete from TrainingSessionLaps"));
    // Removes the marks moved above 100 by the first step.
    AddLine(query, QStringLiteral("where LapNr > 100"));
    query->ExecSQL();
}

// Counts the binding rows of the course by stepping through them one by one.
int TTimeDistanceActivity::CountBoundSessions(int courseNr)
{
    TDbQuery *query = &Query();
    query->Clear();
    AddLine(query, QStringLiteral("select SessionNr"));
    AddLine(query, QStringLiteral("from TrainingSessionCourse"));
    AddLine(query, QStringLiteral("     where CourseNr = :cnr"));
    query->SetInteger(QStringLiteral("cnr"), courseNr);
    TDbQueryCloser closer(*query);
    query->Open();
    int count = 0;
    for (; !query->Eof(); query->Next())
        ++count;
    return count;
}

// Mark numbers are kept: mark i + 1 of each bound session takes the course's i-th distance and
// keeps its time. The count is read inside the same transaction, after the updates.
int TTimeDistanceActivity::ApplyCourseChange(int courseNr, const QString &place, const QStringList &lapDistances,
                                             const QString &distance)
{
    // A transaction is opened only when none is active. A throw before Commit leaves a transaction
    // opened here uncommitted.
    TOwnTransaction transaction(*GetDatabase());
    UpdateBoundPlaceAndDistance(courseNr, place, distance);
    MoveBoundLapDistances(courseNr, lapDistances);
    const int count = CountBoundSessions(courseNr);
    transaction.Commit();
    return count;
}

// For a change in the course's marks, the sessions' marks are rebuilt from the course list, and
// times are kept by distance. An empty list leaves the marks untouched, as PrepareSave does.
int TTimeDistanceActivity::ApplyCourseLapsChange(int courseNr, const QString &place, const QStringList &lapDistances,
                                                 const QString &distance)
{
    TOwnTransaction transaction(*GetDatabase());
    UpdateBoundPlaceAndDistance(courseNr, place, distance);
    if (!lapDistances.isEmpty())
        RenumberBoundLaps(courseNr, lapDistances);
    const int count = CountBoundSessions(courseNr);
    transaction.Commit();
    return count;
}

// ---------------------------------------------------------------------------
// Course questions

int TTimeDistanceActivity::DaysSinceLastOnCourse(const QString &courseNr, const QString &date)
{
    // The newest session on the course up to date comes first; with none the result is -1. A blank
    // number binds 0, which no course has, since numbers start at 1. Example: a session three days
    // before date gives 3, and one on date itself gives 0.
    TDbQuery *query = &Query();
    query->Clear();
    AddLine(query, QStringLiteral("select SessionDate from TrainingSession ts, TrainingSessionCourse tsc"));
    AddLine(query, QStringLiteral("where ts.SessionNr = tsc.SessionNr"));
    AddLine(query, QStringLiteral("and CourseNr = :cnr"));
    query->SetInteger(QStringLiteral("cnr"), blank(courseNr) ? 0 : Num::StrToInt(courseNr));
    AddFilter(query, QStringLiteral("SessionDate"), foAtMost, false, date, vkDate, QStringLiteral("sd"));
    AddLine(query, QStringLiteral("order by SessionDate desc"));
    TDbQueryCloser closer(*query);
    query->Open();
    if (query->Eof())
        return -1;
    const QDate last = TimeDate::StrToDate(GetColumn(query, QStringLiteral("SessionDate"), vkDate));
    return int(last.daysTo(TimeDate::StrToDate(date)));
}

TCourseStats TTimeDistanceActivity::CourseStatistics(const QString &courseNr, const QString &date)
{
    TDbQuery *query = &Query();
    query->Clear();
    AddLine(query, QStringLiteral("select ts.SessionDate, ta.Duration"));
    AddLine(query, QStringLiteral("from TrainingSession ts, TrainingSessionCourse tsc, ") + GetTableName() + QStringLiteral(" ta"));
    AddLine(query, QStringLiteral("where ts.SessionNr = tsc.SessionNr"));
    AddLine(query, QStringLiteral("and ts.SessionNr = ta.nr"));
    AddLine(query, QStringLiteral("and CourseNr = :cnr"));
    query->SetInteger(QStringLiteral("cnr"), blank(courseNr) ? 0 : Num::StrToInt(courseNr));
    AddFilter(query, QStringLiteral("SessionDate"), foAtMost, false, date, vkDate, QStringLiteral("sd"));
    AddLine(query, QStringLiteral("order by SessionDate desc"));

    // Rows with a blank duration are skipped. Best is the smallest duration and worst the largest,
    // each with its date. Fields stay empty when no row has a duration.
    TCourseStats stats;
    qint64 totalSeconds = 0;
    qint64 counted = 0;
    double best = 0.0, worst = 0.0;
    TDbQueryCloser closer(*query);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString duration = GetColumn(query, QStringLiteral("Duration"), vkDecimal);
        if (blank(duration))
            continue;
        const QString sessionDate = GetColumn(query, QStringLiteral("SessionDate"), vkDate);
        const double value = Num::StrToFloat(duration);
        // Newest first: a strict comparison keeps the newest of equal values.
        if (counted == 0 || value < best) {
            best = value;
            stats.Best = duration;
            stats.BestDate = sessionDate;
        }
        if (counted == 0 || value > worst) {
            worst = value;
            stats.Worst = duration;
            stats.WorstDate = sessionDate;
        }
        // Rows come newest first, so Recent holds the five newest timed sessions.
        if (stats.Recent.size() < 5)
            stats.Recent.append(TCourseRun{sessionDate, duration});
        totalSeconds += TimeDate::TotalSeconds(duration);
        ++counted;
    }
    if (counted > 0) {
        // The average is taken over whole seconds from TotalSeconds, and integer division drops
        // the remainder.
        const qint64 average = totalSeconds / counted;
        // The average is shown as minutes.seconds with two-digit seconds. Example: 754 s gives 754
        // / 60 = 12 and 754 % 60 = 34, so "12.34". An average of 605 s gives "10.05".
        stats.Average = QStringLiteral("%1.%2").arg(average / 60).arg(average % 60, 2, 10, QChar(u'0'));
    }
    return stats;
}

// The select is ordered by course, then duration, so each course's first row is its record. Later
// rows of the same course only add to Sessions. Items are appended to list, which is not cleared
// first.
void TTimeDistanceActivity::CourseRecords(QList<TTDRecordItem> &list, int minimum)
{
    TDbQuery *query = &Query();
    query->Clear();
    AddCourseRecordSelect();
    // An empty select means this type gives no course records, and list is left as it was.
    if (query->SQL().isEmpty())
        return;
    QList<TTDRecordItem> found;
    TDbQueryCloser closer(*query);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString course = GetColumn(query, QStringLiteral("coursenr"), vkInteger);
        if (!found.isEmpty() && found.last().CourseNr == course) {
            ++found.last().Sessions;
            continue;
        }
        TTDRecordItem item;
        item.CourseNr = course;
        item.Date = GetColumn(query, QStringLiteral("sessiondate"), vkDate);
        item.Activity = GetActivityName();
        item.Place = GetColumn(query, QStringLiteral("sessionplace"), vkText);
        item.Distance = GetColumn(query, QStringLiteral("distance"), vkDecimal);
        item.Duration = GetColumn(query, QStringLiteral("duration"), vkDecimal);
        item.Speed = TimeDate::Speed(item.Duration, item.Distance);
        item.KmTime = TimeDate::KmTime(item.Duration, item.Distance);
        item.Sessions = 1;
        found.append(item);
    }
    for (const TTDRecordItem &item : found) {
        // Courses run fewer than `minimum` times are dropped from the result.
        if (item.Sessions >= minimum)
            list.append(item);
    }
}

// CourseRecords takes the first row per course as the record, which relies on this ordering by
// coursenr, then duration. Sessions without a duration are left out here.
void TSimpleTimeDistActivity::AddCourseRecordSelect()
{
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("select sessiondate, sessionplace, distance, duration, coursenr"));
    AddLine(query, QStringLiteral("from trainingsession a, trainingsessioncourse b, "));
    AddLine(query, GetTableName() + QStringLiteral(" c"));
    AddLine(query, QStringLiteral("where a.sessionnr = b.sessionnr and"));
    AddLine(query, QStringLiteral("a.sessionnr = c.nr and duration is not null"));
    AddLine(query, QStringLiteral("order by coursenr, duration"));
}
