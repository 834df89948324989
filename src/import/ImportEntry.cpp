/*
 * Builds activities from import entries and stores them through the application's activity types,
 * checking first whether a matching session is already stored. Build turns an entry into a
 * TActivity of the type its name gives; Exists and ExistsLike compare it with stored sessions of
 * the same date and activity, and Save numbers it with NextSessionNr and inserts it. The next
 * session number and one query per select text stay in the importer between calls, so one importer
 * serves a whole run of entries.
 */
#include "import/ImportEntry.h"

#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/PGUtils.h"
#include "model/Activities.h"
#include "model/ClasshieTypes.h"
#include "reference/Pulses.h"

#include <cmath>

namespace
{
// Stored distances have two decimals of a kilometre, so "within 10 m" is
// one step of the stored value; the margin covers the binary rounding.
constexpr double SameDistanceKm = 0.010 + 1e-9;

// Families whose activities are read as TTimeActivity; DurationOf casts on this test alone.
bool HoldsDuration(TActivityFamily family)
{
    return family == TActivityFamily::Time || family == TActivityFamily::Game || family == TActivityFamily::TimeDistance;
}

bool HoldsDistance(TActivityFamily family)
{
    return family == TActivityFamily::TimeDistance || family == TActivityFamily::Distance;
}

QString DurationOf(const TActivity &activity)
{
    return HoldsDuration(activity.Family()) ? static_cast<const TTimeActivity &>(activity).GetDuration() : QString();
}

QString DistanceOf(const TActivity &activity)
{
    if (activity.Family() == TActivityFamily::TimeDistance)
        return static_cast<const TTimeDistanceActivity &>(activity).GetDistance();
    if (activity.Family() == TActivityFamily::Distance)
        return static_cast<const TDistanceActivity &>(activity).GetDistance();
    return QString();
}

// Two empty texts match and a single empty one does not; otherwise the durations may differ by at
// most one second as TotalSeconds counts them.
bool SameDuration(const QString &stored, const QString &entry)
{
    if (stored.trimmed().isEmpty() || entry.trimmed().isEmpty())
        return stored.trimmed().isEmpty() == entry.trimmed().isEmpty();
    return std::abs(TTulloUtilTimeDate::TotalSeconds(stored) - TTulloUtilTimeDate::TotalSeconds(entry)) <= 1;
}

bool SameDistance(const QString &stored, const QString &entry)
{
    if (stored.trimmed().isEmpty() || entry.trimmed().isEmpty())
        return stored.trimmed().isEmpty() == entry.trimmed().isEmpty();
    // "5.00" and "5.01" differ by 0.01, within the margin, so they match; "5.00" and "5.02" do
    // not.
    return std::abs(stored.trimmed().toDouble() - entry.trimmed().toDouble()) <= SameDistanceKm;
}
} // namespace

TEntryImporter::TEntryImporter(TCorvaleApp &app) : m_app(app) {}

TEntryImporter::~TEntryImporter() = default;

// Rounds to whole seconds, clamps negatives to zero and writes minutes.seconds without hours:
// 125.6 gives "2.06", 3725 gives "62.05".
QString TEntryImporter::DurationText(double seconds)
{
    const qint64 whole = std::llround(std::max(0.0, seconds));
    return QStringLiteral("%1.%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString TEntryImporter::KilometresText(double metres)
{
    // Negative metres clamp to zero; 5234 m is passed on as 5.234 km for two decimals.
    return TTulloUtilString::FormatFixed(2, std::max(0.0, metres) / 1000.0);
}

std::unique_ptr<TActivity> TEntryImporter::Build(const TImportEntry &entry)
{
    // The activity name selects the class the application creates; the caller owns the returned
    // activity.
    std::unique_ptr<TActivity> activity = m_app.CreateActivity(entry.ActivityName);
    activity->SetSessionData(TTulloUtilTimeDate::DateToStr(entry.Date), QString(), entry.Note, QString());
    activity->SetPulse(QString(), entry.AvgPulse, entry.MaxPulse);
    activity->SetCalorie(entry.Calories);
    activity->SetComment(QString());
    switch (activity->Family()) {
    case TActivityFamily::Time:
    case TActivityFamily::Game:
        static_cast<TTimeActivity &>(*activity).SetDuration(entry.Duration);
        break;
    case TActivityFamily::TimeDistance: {
        auto &session = static_cast<TTimeDistanceActivity &>(*activity);
        session.SetDuration(entry.Duration);
        session.SetDistance(entry.Distance);
        session.SetCourseNr(QString());
        // Laps are set only when at least one of the two lists has entries.
        if (!entry.LapTimes.isEmpty() || !entry.LapDistances.isEmpty())
            session.SetLaps(&entry.LapTimes, &entry.LapDistances);
        // Only these types show pulse intervals, as the entry page does.
        if (!entry.PulseIds.isEmpty()) {
            session.SetPulseList(&m_app.GetPulses());
            session.SetPulseIntervals(&entry.PulseIds, &entry.PulseValues);
        }
        break;
    }
    case TActivityFamily::Distance:
        static_cast<TDistanceActivity &>(*activity).SetDistance(entry.Distance);
        break;
    case TActivityFamily::Other:
        static_cast<TOther &>(*activity).SetOtherActivity(entry.OtherActivity);
        break;
    default:
        break;
    }
    return activity;
}

bool TEntryImporter::Exists(const TImportEntry &entry)
{
    // Built only for the comparison; nothing is stored.
    const std::unique_ptr<TActivity> activity = Build(entry);
    return ExistsLike(*activity);
}

bool TEntryImporter::ExistsLike(const TActivity &activity)
{
    const TActivityFamily family = activity.Family();
    const bool duration = HoldsDuration(family);
    const bool distance = HoldsDistance(family);
    // Families with neither duration nor distance select two nulls, so every query yields two
    // columns and the loop below keeps one shape.
    const QString select = duration || distance
                               ? QStringLiteral("select %1, %2 from TrainingSession s join %3 t on t.Nr = s.SessionNr")
                                     .arg(duration ? QStringLiteral("t.Duration") : QStringLiteral("null"),
                                          distance ? QStringLiteral("t.Distance") : QStringLiteral("null"),
                                          activity.GetTableName())
                               : QStringLiteral("select null, null from TrainingSession s");
    // Within one transaction the kept statement runs again unprepared.
    std::shared_ptr<TDbQuery> &kept = m_checks[select];
    // The map entry is created empty on first use of a select text and filled here once; later
    // calls reuse it with new parameters.
    if (!kept) {
        kept = std::make_shared<TDbQuery>(*activity.GetDatabase());
        kept->Add(select);
        kept->Add(QStringLiteral("where s.SessionDate = :sd and s.SessionActivity = :sa"));
    }
    TDbQuery &query = *kept;
    query.SetDate(QStringLiteral("sd"), TTulloUtilTimeDate::StrToDate(activity.GetDate()));
    query.SetText(QStringLiteral("sa"), activity.GetActivityCode());
    // Closes the query on every way out, the early return and exceptions included.
    TDbQueryCloser closer(query);
    query.Reopen();
    const QString ownDuration = DurationOf(activity);
    const QString ownDistance = DistanceOf(activity);
    // Any stored session of the same date and activity code whose duration and distance both match
    // counts as existing.
    for (; !query.Eof(); query.Next()) {
        if (SameDuration(query.FieldAsText(0), ownDuration) && SameDistance(query.FieldAsText(1), ownDistance))
            return true;
    }
    return false;
}

int TEntryImporter::NextSessionNr(TDbConnection &database)
{
    // Read once a run, not once an entry: the read and its transaction cost
    // as much as a good part of the save, and the loop below grows with the
    // list shown.
    if (m_nextNr > 0)
        return m_nextNr;
    TDbQuery query(database);
    query.Add(QStringLiteral("select max(SessionNr) from TrainingSession"));
    // Stays 1 when the query yields no row.
    int nr = 1;
    {
        TDbQueryCloser closer(query);
        query.Open();
        if (!query.Eof())
            nr = int(query.FieldAsInteger(0)) + 1;
    }
    // An entry made on the entry page is numbered past the loaded ones too.
    const TActivities &loaded = m_app.GetActivities();
    // Loaded sessions raise the number too: a stored maximum of 40 with a loaded session 42 gives
    // 43.
    for (int i = 0; i < loaded.Count(); ++i)
        nr = std::max(nr, loaded.GetActivity(i)->GetSessionNr() + 1);
    m_nextNr = nr;
    return nr;
}

int TEntryImporter::Save(const TImportEntry &entry)
{
    const std::unique_ptr<TActivity> activity = Build(entry);
    return Save(*activity);
}

int TEntryImporter::Save(TActivity &activity)
{
    // Comes from the cached number when one is set, otherwise from the database.
    activity.SetSessionNr(NextSessionNr(*activity.GetDatabase()));
    activity.SetState(TActivity::TState::New);
    try {
        activity.Insert();
    } catch (...) {
        // Another program may have taken the number: read it anew.
        m_nextNr = 0;
        throw;
    }
    // The following entry takes the next number without reading the database again.
    m_nextNr = activity.GetSessionNr() + 1;
    return activity.GetSessionNr();
}
