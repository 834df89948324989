/*
 * Keeps the diary entries as owned objects in a vector, with a hash from session number to object
 * as a shortcut that Find checks against the vector. Search asks the factory for one searcher per
 * type, and each searcher hands its rows back through Adopt as Listed objects. Their comments and
 * lap marks are read later in batches by LoadListedComments, LoadListedLaps or LoadListedDetails,
 * through readFound, which uses either a range query or one lookup per number. SetDatabase must
 * come before anything that needs Query, and SetFactory before NewActivity or Search.
 */
#include "model/Activities.h"

#include <QScopeGuard>

#include <algorithm>
#include <optional>

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"
#include "model/ActFactory.h"
#include "model/ClasshieTypes.h"
#include "model/ClasshieWorkout.h"
#include "model/SessionGroup.h"

using namespace DbMisc;

namespace
{
using Num = TTulloUtilNumeric;
using TimeDate = TTulloUtilTimeDate;
using Str = TTulloUtilString;

// The entries `pick` gives (it gives none for the others).
template <class T, class Pick>
TSessionGroup<T> waiting(const std::vector<std::unique_ptr<TActivity>> &activities, Pick pick)
{
    TSessionGroup<T> found;
    for (const auto &object : activities) {
        // `pick` returns null for an object that does not belong in the group, for example one
        // whose details are already read.
        if (T *activity = pick(*object))
            found.Add(activity);
    }
    return found;
}

// Reads the rows of `select` for the entries found, with `take` reading the
// rows of each result. Many entries are read over the range of their
// numbers in one statement. Fewer are read by key, one lookup per number
// with the statement prepared once: a list of numbers in one statement
// costs the engine more to prepare the longer it is, and it tests every row
// it reads against the whole list.
template <class T, class Take>
void readFound(TDbQuery &query, const TSessionGroup<T> &found, const QString &select, const QString &condition,
               const QString &order, Take take)
{
    // Above 500 entries the range statement may also return sessions outside the group, so `take`
    // must look each row's number up in the group. For example, 600 entries numbered 10 to 5000
    // give one statement "between 10 and 5000".
    constexpr qsizetype byKey = 500;
    query.Clear();
    AddLine(&query, select);
    if (found.bySession.size() > byKey) {
        // `condition` is appended directly after the where clause, so it must begin with " and".
        AddLine(&query, QStringLiteral("where SessionNr between %1 and %2").arg(found.low).arg(found.high) + condition);
    } else {
        AddLine(&query, QStringLiteral("where SessionNr = :snr") + condition);
    }
    if (!order.isEmpty())
        AddLine(&query, order);
    TDbQueryCloser closer(query);
    if (found.bySession.size() > byKey) {
        query.Open();
        take();
        return;
    }
    // The lookups run in ascending order of number, and each lookup returns the rows of one
    // session only.
    QList<int> numbers = found.bySession.keys();
    std::sort(numbers.begin(), numbers.end());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        query.SetInteger(QStringLiteral("snr"), numbers.at(i));
        // Only the first lookup opens the statement; the later ones reopen it with the new number
        // and do not prepare it again.
        if (i == 0)
            query.Open();
        else
            query.Reopen();
        take();
    }
}

bool isEmpty(const QString &text)
{
    // Empty and whitespace-only fields are not converted by the checks below.
    return text.trimmed().isEmpty();
}

// Only the "from" fields accept "!" or "*" (the checks call this with `special` true), and
// surrounding blanks are ignored.
bool isSpecial(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed == QLatin1String("!") || trimmed == QLatin1String("*");
}

void checkDate(const QString &text)
{
    // The conversion runs only for its error; its result is discarded.
    if (!isEmpty(text) && text != EmptyDateMask)
        TimeDate::StrToDate(text);
}

void checkDuration(const QString &text, bool special)
{
    if (!isEmpty(text) && !(special && isSpecial(text)))
        TimeDate::Minutes(text);
}

void checkNumber(const QString &text, bool special)
{
    if (!isEmpty(text) && !(special && isSpecial(text)))
        Num::StrToFloat(text);
}
}

TActivities::TActivities() = default;

TActivities::~TActivities() = default;

void TActivities::SetDatabase(TDbConnection *database)
{
    // The test runs before anything is cleared, so a connection that fails to open raises and
    // leaves the held objects and the old query in place.
    if (database && !database->Connected()) {
        database->Open();
        database->Close();
    }
    Clear();
    // The old query is freed before the database pointer changes.
    m_query.reset();
    m_database = database;
    if (database)
        m_query = std::make_unique<TDbQuery>(*database);
}

TDbQuery &TActivities::Query()
{
    // Without a database set there is no query, so every statement path raises here.
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

void TActivities::Attach(TActivity &activity) const
{
    activity.SetActivityNames(m_activityNames);
    activity.SetDatabase(m_database);
    // Only workouts receive the exercise programs.
    if (auto *workout = dynamic_cast<TWorkout *>(&activity))
        workout->SetExercisePrograms(m_exercisePrograms);
    // Only time-and-distance sessions store pulse intervals.
    if (activity.Family() == TActivityFamily::TimeDistance)
        activity.SetPulseList(m_pulses);
}

void TActivities::Append(std::unique_ptr<TActivity> activity)
{
    // A second object with the same number replaces the first in the index, while the vector keeps
    // both.
    m_bySessionNr.insert(activity->GetSessionNr(), activity.get());
    m_activities.push_back(std::move(activity));
}

int TActivities::IndexOf(int sessionNr) const
{
    // This is a linear scan and returns the first match in list order.
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        if (m_activities[i]->GetSessionNr() == sessionNr)
            return int(i);
    }
    return -1;
}

int TActivities::NewActivity(const QString &displayName)
{
    if (!m_factory)
        throw EActivities(QStringLiteral("Activities 03"));
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select max(SessionNr) from TrainingSession"));
    int nr = 1;
    {
        TDbQueryCloser closer(query);
        query.Open();
        // With no row the numbering starts at 1.
        if (!query.Eof())
            nr = int(query.FieldAsInteger(0)) + 1;
    }
    // Numbers held in memory count too, so unsaved New entries never get the same number. For
    // example, if the table's maximum is 41 and a New entry holds 42, the result is 43.
    for (const auto &activity : m_activities) {
        if (activity->GetSessionNr() >= nr)
            nr = activity->GetSessionNr() + 1;
    }
    std::unique_ptr<TActivity> activity = m_factory->CreateActivity(displayName);
    activity->SetSessionNr(nr);
    Attach(*activity);
    activity->SetState(TActivity::TState::New);
    Append(std::move(activity));
    return nr;
}

TActivity *TActivities::Find(int sessionNr) const
{
    // A number missing from the index gives nullptr here, and the vector is then searched.
    TActivity *activity = m_bySessionNr.value(sessionNr, nullptr);
    // A caller may have renumbered an object it found; the index is a
    // shortcut, the list is the truth.
    if (!activity || activity->GetSessionNr() != sessionNr) {
        const int index = IndexOf(sessionNr);
        activity = index < 0 ? nullptr : m_activities[std::size_t(index)].get();
    }
    if (!activity)
        throw EActivities(QStringLiteral("Activities 01"));
    return activity;
}

TActivity *TActivities::GetActivity(int index) const
{
    if (index < 0)
        throw EActivities(QStringLiteral("Activities 06"));
    if (index >= Count())
        throw EActivities(QStringLiteral("Activities 07"));
    TActivity *activity = m_activities[std::size_t(index)].get();
    if (!activity)
        throw EActivities(QStringLiteral("Activities 08"));
    return activity;
}

void TActivities::Save(int sessionNr)
{
    // An unknown number raises "Activities 01" before the state is looked at.
    TActivity *activity = Find(sessionNr);
    switch (activity->GetState()) {
    case TActivity::TState::New:
        activity->Insert();
        // Stored under another number when its own was taken meanwhile.
        if (activity->GetSessionNr() != sessionNr) {
            // The old key is dropped and the number Insert assigned is indexed, so a later Find by
            // the new number hits the index.
            m_bySessionNr.remove(sessionNr);
            m_bySessionNr.insert(activity->GetSessionNr(), activity);
        }
        break;
    case TActivity::TState::Stored:
        activity->Update();
        break;
    case TActivity::TState::Listed:
        throw EActivities(QStringLiteral("Activities 05"));
    }
}

void TActivities::Load(int sessionNr)
{
    TActivity *activity = Find(sessionNr);
    // The pulse list is set again on every call, whatever the state is.
    if (activity->Family() == TActivityFamily::TimeDistance)
        activity->SetPulseList(m_pulses);
    if (activity->GetState() == TActivity::TState::Listed)
        activity->Load();
}

int TActivities::Remove(int sessionNr)
{
    // This call is only for its "Activities 01"; once it succeeds, IndexOf finds the object, so
    // `index` is not -1.
    Find(sessionNr);
    const int index = IndexOf(sessionNr);
    TActivity *activity = m_activities[std::size_t(index)].get();
    // Delete runs before anything is erased, so if it raises, the object and its index entry stay.
    if (activity->GetState() != TActivity::TState::New)
        activity->Delete();
    m_bySessionNr.remove(sessionNr);
    // The unique_ptr is erased, which frees the object.
    m_activities.erase(m_activities.begin() + index);
    // Another object may carry the same number (a caller renumbered one).
    for (const auto &other : m_activities) {
        if (other->GetSessionNr() == sessionNr) {
            m_bySessionNr.insert(sessionNr, other.get());
            break;
        }
    }
    return index;
}

void TActivities::Clear()
{
    m_bySessionNr.clear();
    m_activities.clear();
}

int TActivities::CountSessions()
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select count(*) from TrainingSession"));
    TDbQueryCloser closer(query);
    query.Open();
    return int(query.FieldAsInteger(0));
}

void TActivities::Adopt(std::unique_ptr<TActivity> &activity)
{
    // A null pointer is ignored. Otherwise the caller's pointer is left empty by the move.
    if (!activity)
        return;
    Attach(*activity);
    activity->SetState(TActivity::TState::Listed);
    Append(std::move(activity));
}

void TActivities::CheckFilter(const TSearchParams &filter)
{
    checkDate(filter.DateFrom);
    checkDate(filter.DateTo);
    checkDuration(filter.TimeFrom, true);
    checkDuration(filter.TDTimeFrom, true);
    checkDuration(filter.TimeTo, false);
    checkDuration(filter.TDTimeTo, false);
    checkNumber(filter.TDDistFrom, true);
    checkNumber(filter.StrokesFrom, true);
    checkNumber(filter.TDDistTo, false);
    checkNumber(filter.StrokesTo, false);
    if (!isEmpty(filter.CourseId))
        Num::StrToInt(filter.CourseId);
}

void TActivities::Search(const QStringList &displayNames, const TSearchParams &filter, const TProgress &progress,
                         QList<int> &numbers)
{
    // The old results are freed before the factory check, so "Activities 04" leaves an empty list.
    numbers.clear();
    Clear();
    if (!m_factory)
        throw EActivities(QStringLiteral("Activities 04"));
    CheckFilter(filter);
    // One transaction for the whole search: every statement outside one
    // starts and commits its own, and each commit waits for the disk.
    std::optional<TDbTransactionGuard> transaction;
    // An open transaction belongs to the caller and is neither started nor committed here.
    if (m_database && m_database->Connected() && !m_database->InTransaction())
        transaction.emplace(*m_database);
    for (const QString &name : displayNames) {
        if (progress)
            progress(name);
        std::unique_ptr<TActivity> searcher = m_factory->CreateActivity(name);
        // The factory returning the base class means the display name maps to no concrete type.
        if (searcher->Class() == ActivityClassOf<TActivity>())
            throw EActivities(QStringLiteral("Activities 02. The activity type cannot be determined for %1").arg(searcher->GetDate()));
        searcher->SetDatabase(m_database);
        searcher->SetActivityNames(m_activityNames);
        // Each row is adopted as soon as it is found, so rows found before a failing query stay
        // held.
        searcher->SetRowFoundEvent([this](std::unique_ptr<TActivity> &row) { Adopt(row); });
        // The comments and lap marks of what it finds are read here, when
        // they are first asked for.
        searcher->LeaveDetailsTo(this);
        // Cleared for each type, so `numbers` gets each type's results once, in the order of
        // `displayNames`.
        m_foundNumbers.clear();
        searcher->Search(filter, m_foundNumbers);
        numbers.append(m_foundNumbers);
    }
    if (transaction)
        transaction->Commit();
}

void TActivities::LoadListedComments()
{
    LoadListed(&TActivities::LoadFoundComments);
}

void TActivities::LoadListedLaps()
{
    LoadListed(&TActivities::LoadFoundLaps);
}

void TActivities::LoadListedDetails(const QList<int> &sessionNrs, bool comments, bool laps)
{
    // An empty list loads nothing. This differs from m_detailsOf being null, which means every
    // waiting entry is loaded.
    if (m_loadingDetails || sessionNrs.isEmpty())
        return;
    const QSet<int> only(sessionNrs.cbegin(), sessionNrs.cend());
    // The pointer refers to a local set; the guard resets it on every exit, including exceptions,
    // so it never outlives `only`.
    m_detailsOf = &only;
    const auto done = qScopeGuard([this] { m_detailsOf = nullptr; });
    if (comments)
        LoadListed(&TActivities::LoadFoundComments);
    if (laps)
        LoadListed(&TActivities::LoadFoundLaps);
}

bool TActivities::DetailsWanted(const TActivity &activity) const
{
    return !m_detailsOf || m_detailsOf->contains(activity.GetSessionNr());
}

void TActivities::LoadListed(void (TActivities::*load)())
{
    if (m_loadingDetails)
        return;
    // If loading hands over a detail that asks for details again, the nested call returns at once
    // instead of running a second pass.
    m_loadingDetails = true;
    const auto done = qScopeGuard([this] { m_loadingDetails = false; });
    std::optional<TDbTransactionGuard> transaction;
    if (m_database && m_database->Connected() && !m_database->InTransaction())
        transaction.emplace(*m_database);
    (this->*load)();
    if (transaction)
        transaction->Commit();
}

void TActivities::LoadFoundComments()
{
    // Only entries whose comment is still pending, and which DetailsWanted allows, are included.
    const TSessionGroup<TActivity> found = waiting<TActivity>(m_activities, [this](TActivity &activity) {
        return activity.CommentPending() && DetailsWanted(activity) ? &activity : nullptr;
    });
    if (found.bySession.isEmpty())
        return;
    // The first 1001 characters as a plain column: the engine hands them
    // over far faster than the text object, which it opens once per row.
    // A comment that fills them is longer and read whole afterwards.
    TDbQuery &query = Query();
    // 1001 characters are fetched, so a value longer than 1000 proves the comment did not fit. For
    // example, a comment of exactly 1000 characters is taken in the first pass, while 1001 read
    // back sends it to the second pass.
    constexpr int shortLength = 1000;
    TSessionGroup<TActivity> longOnes;
    const auto take = [&query, &found, &longOnes](bool whole) {
        const int nrField = query.FieldIndex(QStringLiteral("SessionNr"));
        const int commentField = query.FieldIndex(QStringLiteral("SessionComment"));
        for (; !query.Eof(); query.Next()) {
            // The range query can return sessions outside the group, and rows of entries already
            // served are skipped.
            TActivity *activity = found.bySession.value(int(query.FieldAsInteger(nrField)), nullptr);
            if (!activity || !activity->CommentPending())
                continue;
            const QString comment = query.FieldAsText(commentField);
            if (!whole && comment.size() > shortLength) {
                longOnes.Add(activity);
                continue;
            }
            // A list shows the comment on one line, as the diary's other
            // texts are read: without the blanks at its ends.
            activity->TakeListedComment(Str::RemoveChars(comment.trimmed(), QStringLiteral("\r\n"), true));
        }
    };
    readFound(query, found,
              QStringLiteral("select SessionNr, cast(substring(SessionComment from 1 for %1) as varchar(%1)) as SessionComment\n"
                             "from TrainingSession")
                  .arg(shortLength + 1),
              QString(), QString(), [&take] { take(false); });
    if (!longOnes.bySession.isEmpty()) {
        // The second pass reads whole texts, but only for comments longer than 1000 characters.
        readFound(query, longOnes, QStringLiteral("select SessionNr, SessionComment\nfrom TrainingSession"),
                  QStringLiteral(" and char_length(SessionComment) > %1").arg(shortLength), QString(), [&take] { take(true); });
    }
    // An entry removed from the diary meanwhile has no comment to read.
    for (TActivity *activity : found.bySession) {
        // Still pending after both passes means no row was found, so the entry gets an empty
        // comment and is no longer pending.
        if (activity->CommentPending())
            activity->TakeListedComment(QString());
    }
}

void TActivities::LoadFoundLaps()
{
    const TSessionGroup<TTimeDistanceActivity> found =
        waiting<TTimeDistanceActivity>(m_activities, [this](TActivity &activity) {
            // Entries that are not time-and-distance activities fail the cast and are left out.
            return activity.LapsPending() && DetailsWanted(activity) ? dynamic_cast<TTimeDistanceActivity *>(&activity) : nullptr;
        });
    if (found.bySession.isEmpty())
        return;

    // One query instead of one per session (one lookup per key for the
    // rows a list shows); the marks come in key order, so the engine needs
    // no sort.
    TDbQuery &query = Query();
    // -1 stands for "no session yet", so the first flush looks it up, finds nothing in the group
    // and only clears.
    int current = -1;
    QStringList times, distances;
    auto flush = [&] {
        // Marks are handed over only to an entry that is still waiting, and the lists are cleared
        // either way.
        TTimeDistanceActivity *activity = found.bySession.value(current, nullptr);
        if (activity && activity->LapsPending())
            activity->SetStoredLaps(times, distances);
        times.clear();
        distances.clear();
    };
    readFound(query, found, QStringLiteral("select SessionNr, LapNr, LapDistance, LapTime\nfrom TrainingSessionLaps"), QString(),
              QStringLiteral("order by SessionNr, LapNr"), [&] {
                  const int nrField = query.FieldIndex(QStringLiteral("SessionNr"));
                  for (; !query.Eof(); query.Next()) {
                      const int nr = int(query.FieldAsInteger(nrField));
                      // Rows come ordered by session and then lap, so a change of number ends the
                      // previous session's marks. `current` survives between lookups, so this also
                      // works across per-key calls.
                      if (nr != current) {
                          flush();
                          current = nr;
                      }
                      times.append(GetColumn(&query, QStringLiteral("LapTime"), vkDecimal));
                      distances.append(GetColumn(&query, QStringLiteral("LapDistance"), vkDecimal));
                  }
              });
    // The last session read is never followed by a change of number, so it is flushed here.
    flush();
    // Sessions without marks.
    for (TTimeDistanceActivity *activity : found.bySession) {
        // An entry still waiting had no rows, and it gets empty lists so that it stops waiting.
        if (activity->LapsPending())
            activity->SetStoredLaps(QStringList(), QStringList());
    }
}
