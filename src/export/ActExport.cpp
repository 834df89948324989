/*
 * Writes all attached activities to a file as one header line plus one line per activity, encoded
 * as Windows-1252. The export runs in passes over shared state. Analyse loads each activity fully
 * and records which families, lap counts, pulse intervals and exercises occur. CountColumns
 * derives the column count from those flags, and WriteHeader and AddRow emit captions and cells in
 * the same column order, padding with empty cells where a row lacks a family's values. Lines are
 * gathered in a byte buffer flushed in blocks to a side file that replaces the target only on
 * success.
 */
#include "export/ActExport.h"

#include "export/ActExportLoad.h"
#include "export/FileBeside.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"
#include "model/Activities.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieTypes.h"
#include "model/ClasshieWorkout.h"
#include "model/ConditionTexts.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"


#include <algorithm>
#include <utility>

namespace
{
using Str = TTulloUtilString;

// Written in blocks, so that a large export makes few system calls.
constexpr qsizetype flushSize = 1 << 20;

// The characters of Windows-1252 at 0x80..0x9F; 0 where the code page has
// none.
constexpr char16_t upperControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Maps one code point to its Windows-1252 byte, or -1 when the code page cannot hold it. Below
// 0x80 and in 0xA0..0xFF the byte equals the code point (U+00E9 gives 0xE9); anything above 0xFFFF
// is never held; the rest are looked up in the table, where index i stands for byte 0x80 + i.
int windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    if (c > 0xFFFF)
        return -1;
    for (int i = 0; i < 32; ++i) {
        if (upperControls[i] != 0 && upperControls[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// A slot counts as used when it holds repetitions or a load; a named slot with both empty is left
// out of columns and cell lookups.
bool hasValue(const TWorkoutExercise &slot)
{
    return !slot.Reps.isEmpty() || !slot.Load.isEmpty();
}

// A workout follows a program when its program id is given.
QString programOf(const TWorkout &workout)
{
    // Trimmed first, so a stored " -1" also reads as no program; any other text is kept and later
    // read with toInt.
    const QString program = workout.GetProgram().trimmed();
    return program == QLatin1String("-1") ? QString() : program;
}

const QString &freeSlotName(int slot)
{
    // at() expects a position within the basic names; callers pass positions below
    // WorkoutProgramSlots.
    return TWorkout::BasicExerciseNames().at(slot);
}

} // namespace

TActExport::TActExport() = default;
TActExport::~TActExport() = default;

QString TActExport::PerformanceText(int performance)
{
    // value() gives an empty text for an index the table does not hold, so an unknown condition
    // code exports as an empty cell; the three below work alike.
    return ConditionTexts::Performance().value(performance);
}

QString TActExport::WeatherText(int weather)
{
    return ConditionTexts::Weather().value(weather);
}

QString TActExport::WindDirText(int windDir)
{
    return ConditionTexts::WindDirections().value(windDir);
}

QString TActExport::SleepText(int quality)
{
    return ConditionTexts::Sleep().value(quality);
}

QString TActExport::ActivityComment(const TActivity &activity)
{
    // The types without values of their own store no comment either; their
    // object holds the initial placeholder, never anything the user wrote.
    if (activity.Family() == TActivityFamily::Simple)
        return QString();
    return activity.GetComment();
}

QByteArray TActExport::ToWindows1252(const QString &text, int &replaced)
{
    QByteArray bytes;
    // The replacement count is added to, not reset, so the caller sees a running total.
    AppendWindows1252(bytes, text, replaced);
    return bytes;
}

void TActExport::AppendWindows1252(QByteArray &bytes, const QString &text, int &replaced)
{
    // One byte per character at most: written in place, cut at the end.
    const qsizetype start = bytes.size();
    // Each UTF-16 unit yields at most one byte (a surrogate pair yields one '?'), so growing by
    // text.size() is enough and no write passes the end.
    bytes.resize(start + text.size());
    char *target = bytes.data() + start;
    const char16_t *source = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = source + text.size();
    for (; source < end; ++source) {
        const char16_t c = *source;
        // Fast path for the ranges that map to themselves, skipping the table search.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *target++ = char(c);
            continue;
        }
        // A valid surrogate pair is one character beyond U+FFFF, which the code page never holds:
        // both units are consumed and one '?' written.
        if (QChar::isHighSurrogate(c) && source + 1 < end && QChar::isLowSurrogate(source[1])) {
            ++source; // one character outside the code page
            *target++ = '?';
            ++replaced;
            continue;
        }
        // Lone surrogates and the remaining characters go through the table; what it does not hold
        // becomes '?' and is counted.
        const int byte = windows1252Byte(c);
        if (byte < 0) {
            *target++ = '?';
            ++replaced;
        } else {
            *target++ = char(byte);
        }
    }
    // Cuts off the unused tail reserved above.
    bytes.resize(target - bytes.data());
}

// ---------------------------------------------------------------------------

void TActExport::ExportToFile(const QString &fileName, const TExportProgress &progress)
{
    // The replacement count is reset per export so it reflects only this file.
    m_progress = progress;
    m_replacedCount = 0;
    // Analyse must run before CountColumns and WriteHeader, as both read the flags and lists it
    // fills.
    Analyse();
    CountColumns();

    // Written beside the file and put in its place only when complete: a
    // failure (a full disk) leaves an older file as it was.
    TFileBeside file(fileName);
    if (!file.Open())
        throw EExport(QStringLiteral("Export 06. %1: %2").arg(fileName, file.ErrorString()));
    // WriteLine and Flush write through this pointer; it is cleared again on each exit path so no
    // later call writes to the file object after it is gone.
    m_outFile = &file;
    m_buffer.clear();
    // Room for one and a half blocks: WriteLine flushes only once a line has taken the buffer to
    // flushSize (1 MiB) or past, so it can hold more than a block before being written.
    m_buffer.reserve(flushSize + flushSize / 2);
    try {
        WriteIntro();
        WriteHeader();
        WriteRows();
        // Writes the last partial block; without it the tail of the export would be lost.
        Flush();
    } catch (...) {
        // The half-written file goes with `file`.
        m_outFile = nullptr;
        m_buffer.clear();
        throw;
    }
    m_outFile = nullptr;
    // The side file replaces the target here; a failure is reported with the same prefix as an
    // open failure.
    if (!file.Commit())
        throw EExport(QStringLiteral("Export 06. %1: %2").arg(fileName, file.ErrorString()));
}

void TActExport::Step()
{
    // The callback is optional; without one a step does nothing.
    if (m_progress)
        m_progress();
}

void TActExport::WriteLine(const QString &line)
{
    AppendWindows1252(m_buffer, line, m_replacedCount);
    // Every line ends with CR LF, appended as raw bytes after the encoded text.
    m_buffer.append("\r\n", 2);
    if (m_buffer.size() >= flushSize)
        Flush();
}

void TActExport::Flush()
{
    if (!m_outFile || m_buffer.isEmpty())
        return;
    // On failure the buffer is dropped before throwing, so a later Flush cannot write the same
    // block again.
    if (!m_outFile->Write(m_buffer)) {
        m_buffer.clear();
        throw EExport(QStringLiteral("Export 06. %1: %2").arg(m_outFile->FileName(), m_outFile->ErrorString()));
    }
    m_buffer.resize(0); // keeps the block for the next lines
}

void TActExport::CheckAttached() const
{
    // Each of the four registers must be attached; the error code tells which is missing.
    if (!m_activities)
        throw EExport(QStringLiteral("Export 01"));
    if (!m_exercises)
        throw EExport(QStringLiteral("Export 02"));
    if (!m_programs)
        throw EExport(QStringLiteral("Export 03"));
    if (!m_pulses)
        throw EExport(QStringLiteral("Export 04"));
}

// ---------------------------------------------------------------------------
// Analyse

void TActExport::Analyse()
{
    // Every flag and list is reset first, so the same object can export more than once without
    // columns left from an earlier run.
    m_hasTime = m_hasGame = m_hasDistance = m_hasGolf = m_hasGolfCard = m_hasTimeDistance = false;
    m_hasProgramWorkout = m_hasFreeWorkout = m_hasOther = m_hasWorkout = m_hasMeasure = m_hasPulse = false;
    m_maxLaps = 0;
    m_workLapTimes.clear();
    m_workLapDistances.clear();
    m_programExerciseIds.clear();
    m_programExerciseNames.clear();
    m_freeSlotUsed.fill(false);
    m_extraExerciseNames.clear();
    m_workPulseIds.clear();
    m_workPulseValues.clear();
    m_pulseColumns.clear();
    // Checked after the reset, so a failed check leaves no stale analysis behind.
    CheckAttached();

    // What a full load of each would read, in one query per table.
    ActExportLoad::CompleteListed(*m_activities);

    const int count = m_activities->Count();
    for (int i = 0; i < count; ++i) {
        // Two progress steps per activity here, plus one per row when writing.
        Step();
        TActivity *activity = m_activities->GetActivity(i);
        // An activity that is only listed is loaded in full here, so AddRow, which rejects listed
        // activities, finds every row complete.
        if (activity->GetState() == TActivity::TState::Listed)
            m_activities->Load(activity->GetSessionNr());
        switch (activity->Family()) {
        case TActivityFamily::Time:
            m_hasTime = true;
            break;
        case TActivityFamily::Game:
            m_hasTime = m_hasGame = true;
            break;
        case TActivityFamily::TimeDistance:
            m_hasTime = m_hasDistance = m_hasTimeDistance = true;
            // The activity with the most laps sets the lap column count; others are padded with
            // empty cells in each lap group.
            m_maxLaps = std::max(m_maxLaps, static_cast<TTimeDistanceActivity *>(activity)->LapCount());
            // Only time-distance activities give pulse columns, matching AddRow, which writes
            // pulse values for them only.
            AddPulseColumns(*activity);
            break;
        case TActivityFamily::Distance:
            m_hasDistance = true;
            break;
        case TActivityFamily::Other:
            m_hasOther = true;
            break;
        case TActivityFamily::Golf:
            m_hasGolf = true;
            // Hole-by-hole columns appear only if at least one golf round has GetCalculate set.
            if (static_cast<TGolf *>(activity)->GetCalculate())
                m_hasGolfCard = true;
            break;
        case TActivityFamily::Workout:
            AnalyseWorkout(*static_cast<TWorkout *>(activity));
            break;
        case TActivityFamily::CardioMeasure:
            m_hasMeasure = true;
            break;
        case TActivityFamily::Simple:
            break;
        }
        Step();
    }
}

void TActExport::AddPulseColumns(const TActivity &activity)
{
    // Once any activity had pulse intervals, the ids of each later time-distance activity are
    // merged in as well.
    if (activity.GetPulseIntervals(m_workPulseIds, m_workPulseValues) > 0)
        m_hasPulse = true;
    if (!m_hasPulse)
        return;
    // Ids are kept in order of first appearance, without duplicates; this is the pulse column
    // order in header and rows.
    for (const qint32 id : std::as_const(m_workPulseIds)) {
        if (!m_pulseColumns.contains(id))
            m_pulseColumns.append(id);
    }
}

void TActExport::AnalyseWorkout(const TWorkout &workout)
{
    m_hasWorkout = true;
    TWorkoutExercises held;
    workout.GetExercises(held);
    const QString program = programOf(workout);
    // A workout with a program contributes its program's exercises; one without contributes the
    // basic slots it has filled.
    if (!program.isEmpty()) {
        m_hasProgramWorkout = true;
        const TProgramExercises exercises = m_programs->GetProgramExercises(program.toInt());
        for (int k = 0; k < WorkoutProgramSlots; ++k) {
            const QString id = exercises[std::size_t(k)].trimmed();
            // Position k of the program and of the held loads correspond: a program exercise gets
            // a column only if this workout filled that slot, and only once over all workouts; ids
            // "7", "7" with values in both add exercise 7 once.
            if (id.isEmpty() || m_programExerciseIds.contains(id.toInt()) || !hasValue(held[std::size_t(k)]))
                continue;
            m_programExerciseIds.append(id.toInt());
            m_programExerciseNames.append(m_exercises->GetExerciseName(id.toInt()));
        }
    } else {
        m_hasFreeWorkout = true;
        for (int k = 0; k < WorkoutProgramSlots; ++k) {
            if (hasValue(held[std::size_t(k)]))
                m_freeSlotUsed[std::size_t(k)] = true;
        }
    }
    // The named slots after the program slots count for both kinds of workout; each name is
    // collected once, compared without regard to case, keeping the first spelling seen.
    for (int j = WorkoutProgramSlots; j < WorkoutProgramSlots + WorkoutFreeSlots; ++j) {
        const TWorkoutExercise &slot = held[std::size_t(j)];
        if (slot.Name.isEmpty() || !hasValue(slot) || m_extraExerciseNames.contains(slot.Name, Qt::CaseInsensitive))
            continue;
        m_extraExerciseNames.append(slot.Name);
    }
}

void TActExport::CountColumns()
{
    // Date, activity and place are always written.
    int count = 3;
    if (m_hasDistance)
        count += 1;
    if (m_hasTime)
        count += 1;
    if (m_hasGame)
        count += 2;
    // Speed and kilometre time plus four lap groups: with m_maxLaps 3 this adds 2 + 12 = 14
    // columns.
    if (m_hasTimeDistance)
        count += 2 + 4 * m_maxLaps;
    if (m_hasPulse)
        count += int(m_pulseColumns.size());
    // The condition value plus nine body measures.
    if (m_hasMeasure)
        count += 10;
    if (m_hasGolf)
        count += 9;
    if (m_hasGolfCard)
        count += 108;
    // Two columns per exercise (repetitions and load), plus one program name column when any
    // workout follows a program.
    if (m_hasWorkout) {
        if (m_hasProgramWorkout)
            count += 1 + 2 * int(m_programExerciseIds.size());
        if (m_hasFreeWorkout)
            count += 2 * int(std::count(m_freeSlotUsed.begin(), m_freeSlotUsed.end(), true));
        count += 2 * int(m_extraExerciseNames.size());
    }
    if (m_hasOther)
        count += 1;
    // The thirteen columns every row ends with, from weight to the activity comment.
    count += 13;
    // The counts mirror WriteHeader and AddRow under the same flags; a change to one must be made
    // to all three.
    m_columnCount = count;
}

// ---------------------------------------------------------------------------
// Writing

void TActExport::WriteIntro()
{
    // Only reports a progress step; nothing is written before the header.
    Step();
}

void TActExport::AddHeaderCell(const QString &text)
{
    m_line += HeaderSeparator();
    m_line += QuoteCell(text);
}

void TActExport::AddHeaderCell(const QString &text, const QString &unit)
{
    m_line += HeaderSeparator();
    // Caption and unit are quoted together as one cell, joined by UnitBreak().
    m_line += QuoteCell(text + UnitBreak() + unit);
}

void TActExport::WriteHeader()
{
    // The three fixed captions start the line; every cell added after them brings its own
    // separator first.
    m_line = HeaderLineStart() + QuoteCell(QStringLiteral("Datum")) + HeaderSeparator() + QuoteCell(QStringLiteral("Aktivitet")) +
             HeaderSeparator() + QuoteCell(QStringLiteral("Plats"));
    if (m_hasDistance)
        AddHeaderCell(QStringLiteral("Distans"), QStringLiteral(" (km)"));
    if (m_hasTime)
        AddHeaderCell(QStringLiteral("Tid"), QStringLiteral(" (min)"));
    if (m_hasGame) {
        AddHeaderCell(QStringLiteral("Prestation"));
        AddHeaderCell(QStringLiteral("Match"));
    }
    if (m_hasTimeDistance) {
        AddHeaderCell(QStringLiteral("Hastighet"), QStringLiteral(" (km/tim)"));
        AddHeaderCell(QStringLiteral("Kilometertid"), QStringLiteral(" (min/km)"));
        // Lap captions come in four groups of m_maxLaps each (distances, times, speeds, kilometre
        // times), the order AddRow writes them in.
        for (int n = 1; n <= m_maxLaps; ++n)
            AddHeaderCell(QStringLiteral("Mellantidsdistans %1").arg(n), QStringLiteral(" (km)"));
        for (int n = 1; n <= m_maxLaps; ++n)
            AddHeaderCell(QStringLiteral("Mellantid %1").arg(n), QStringLiteral(" (min)"));
        // Named as on the entry page, which counts them from the mark
        // before unless the user chose to count from the start.
        const QString from = m_lapsFromStart ? QStringLiteral(" från start") : QString();
        for (int n = 1; n <= m_maxLaps; ++n)
            AddHeaderCell(QStringLiteral("Mellantidshastighet %1").arg(n) + from, QStringLiteral(" (km/tim)"));
        for (int n = 1; n <= m_maxLaps; ++n)
            AddHeaderCell(QStringLiteral("Mellantidskilometertid %1").arg(n) + from, QStringLiteral(" (min/km)"));
    }
    if (m_hasPulse) {
        for (const qint32 id : std::as_const(m_pulseColumns))
            AddHeaderCell(TransformText(QStringLiteral("Pulsintervall ") + m_pulses->PulseText(id)), QStringLiteral(" (puls)"));
    }
    if (m_hasMeasure) {
        AddHeaderCell(QStringLiteral("Konditionsvärde"));
        for (const char *name : {"Hals", "Axlar", "Bröst", "Överarm", "Underarm", "Midja", "Höfter", "Lår", "Vader"})
            AddHeaderCell(QString::fromUtf8(name), QStringLiteral(" (cm)"));
    }
    if (m_hasGolf) {
        AddHeaderCell(QStringLiteral("Par"), QStringLiteral(" (slag)"));
        AddHeaderCell(QStringLiteral("Slag"), QStringLiteral(" (slag)"));
        for (const char *name : {"CR", "Slope", "Puttar", "Bunker", "HCP", "Nytt HCP", "Poäng"})
            AddHeaderCell(QString::fromUtf8(name));
    }
    if (m_hasGolfCard) {
        for (const char *name : {"Par", "Distans", "HCP", "Slag", "Poäng", "Putt"}) {
            // Each of the six values gets one caption per hole, value by value, the order AddRow
            // writes the hole cells in.
            for (int n = 1; n <= GolfHoleCount; ++n)
                AddHeaderCell(QString::fromUtf8(name) + QStringLiteral(" - Hål nr %1").arg(n));
        }
    }
    if (m_hasWorkout) {
        if (m_hasProgramWorkout) {
            AddHeaderCell(QStringLiteral("Program"));
            for (const QString &name : std::as_const(m_programExerciseNames)) {
                AddHeaderCell(TransformText(name));
                AddHeaderCell(QStringLiteral("Vikt"), QStringLiteral(" (kg)"));
            }
        }
        if (m_hasFreeWorkout) {
            for (int k = 0; k < WorkoutProgramSlots; ++k) {
                if (!m_freeSlotUsed[std::size_t(k)])
                    continue;
                AddHeaderCell(TransformText(freeSlotName(k)));
                AddHeaderCell(QStringLiteral("Vikt"), QStringLiteral(" (kg)"));
            }
        }
        for (const QString &name : std::as_const(m_extraExerciseNames)) {
            AddHeaderCell(TransformText(name));
            AddHeaderCell(QStringLiteral("Vikt"), QStringLiteral(" (kg)"));
        }
    }
    if (m_hasOther)
        AddHeaderCell(QStringLiteral("Detaljerad aktivitet"));
    // The closing columns every line has, counted as thirteen in CountColumns.
    AddHeaderCell(QStringLiteral("Vikt"), QStringLiteral(" (kg)"));
    AddHeaderCell(QStringLiteral("Vilopuls"), QStringLiteral(" (puls)"));
    AddHeaderCell(QStringLiteral("Maxpuls"), QStringLiteral(" (puls)"));
    AddHeaderCell(QStringLiteral("Medelpuls"), QStringLiteral(" (puls)"));
    AddHeaderCell(QStringLiteral("Förbränning"), QStringLiteral(" (kcal)"));
    AddHeaderCell(QStringLiteral("Väder"), QString());
    AddHeaderCell(QStringLiteral("Temperatur"), QStringLiteral(" (º)"));
    AddHeaderCell(QStringLiteral("Vindriktning"), QString());
    AddHeaderCell(QStringLiteral("Vindstyrka"), QStringLiteral(" (m/s)"));
    AddHeaderCell(QStringLiteral("Vilokvalitet"), QString());
    AddHeaderCell(QStringLiteral("Vilotid"), QStringLiteral(" (tim)"));
    // The session's comment and the type's own, captioned as on the entry
    // pages.
    AddHeaderCell(QStringLiteral("Allmän kommentar"), QString());
    AddHeaderCell(QStringLiteral("Aktivitetskommentar"));
    m_line += HeaderLineEnd();
    WriteLine(m_line);
    Step();
}

void TActExport::AddCell(const QString &value)
{
    m_line += RowSeparator();
    m_line += QuoteCell(value);
}

void TActExport::AddEmptyCells(int count)
{
    const QString separator = RowSeparator();
    // An empty cell is just its separator, so count separators keep the row aligned with the
    // header.
    for (int i = 0; i < count; ++i)
        m_line += separator;
}

void TActExport::WriteRows()
{
    const int count = m_activities->Count();
    for (int i = 0; i < count; ++i) {
        // Rows follow the register's order, the same order Analyse walked.
        AddRow(*m_activities->GetActivity(i));
        WriteLine(m_line);
        Step();
    }
}

void TActExport::AddRow(TActivity &activity)
{
    // Guards the rule that Analyse loaded every activity; a listed-only activity would lack its
    // values.
    if (activity.GetState() == TActivity::TState::Listed)
        throw EExport(QStringLiteral("Export 05. The activity %1 is only loaded").arg(activity.GetDate()));
    const TActivityFamily family = activity.Family();
    m_line = RowStart() + QuoteCell(activity.GetDate());
    AddCell(TransformText(activity.GetActivityName()));
    AddCell(TransformText(activity.GetPlace()));

    // Family decides the cast here; the time column below uses dynamic_cast instead, since time
    // values come from more than one family.
    const auto *timeDistance = family == TActivityFamily::TimeDistance ? static_cast<TTimeDistanceActivity *>(&activity) : nullptr;
    if (m_hasDistance) {
        if (timeDistance)
            AddCell(timeDistance->GetDistance());
        else if (family == TActivityFamily::Distance)
            AddCell(static_cast<TDistanceActivity &>(activity).GetDistance());
        else
            AddEmptyCells(1);
    }
    if (m_hasTime) {
        // Any activity deriving from TTimeActivity fills this cell; Analyse sets m_hasTime for the
        // time, game and time-distance families.
        if (auto *timed = dynamic_cast<TTimeActivity *>(&activity))
            AddCell(timed->GetDuration());
        else
            AddEmptyCells(1);
    }
    if (m_hasGame) {
        if (family == TActivityFamily::Game) {
            const auto &game = static_cast<TGame &>(activity);
            AddCell(PerformanceText(game.GetPerformance()));
            AddCell(TransformText(game.GetGame()));
        } else {
            AddEmptyCells(2);
        }
    }
    if (m_hasTimeDistance) {
        if (timeDistance) {
            AddCell(timeDistance->GetSpeed());
            AddCell(timeDistance->GetKmTime());
            // GetLaps fills the work lists and returns their count, which the maximum found in
            // Analyse covers.
            const int laps = timeDistance->GetLaps(&m_workLapTimes, &m_workLapDistances);
            for (int n = 0; n < laps; ++n)
                AddCell(m_workLapDistances.at(n));
            // Pads each lap group to m_maxLaps: with 2 laps and m_maxLaps 3, one empty cell
            // follows each group.
            AddEmptyCells(m_maxLaps - laps);
            for (int n = 0; n < laps; ++n)
                AddCell(m_workLapTimes.at(n));
            AddEmptyCells(m_maxLaps - laps);
            // The values the entry page shows for the marks.
            TLapTable table;
            for (int n = 0; n < laps; ++n) {
                table[std::size_t(TTimeDistanceActivity::LapDistances + n)] = m_workLapDistances.at(n);
                table[std::size_t(TTimeDistanceActivity::LapTimes + n)] = m_workLapTimes.at(n);
            }
            // Fills the speed and kilometre-time parts of the table from the distances and times,
            // counted from the start or from the mark before, per m_lapsFromStart.
            TTimeDistanceActivity::LapTable(laps, table, m_lapsFromStart);
            for (int n = 0; n < laps; ++n)
                AddCell(table[std::size_t(TTimeDistanceActivity::LapSpeeds + n)]);
            AddEmptyCells(m_maxLaps - laps);
            for (int n = 0; n < laps; ++n)
                AddCell(table[std::size_t(TTimeDistanceActivity::LapKmTimes + n)]);
            AddEmptyCells(m_maxLaps - laps);
        } else {
            // Speed, kilometre time and four groups of m_maxLaps cells, as counted in
            // CountColumns.
            AddEmptyCells(2 + 4 * m_maxLaps);
        }
    }
    if (m_hasPulse) {
        if (timeDistance) {
            activity.GetPulseIntervals(m_workPulseIds, m_workPulseValues);
            for (const qint32 id : std::as_const(m_pulseColumns)) {
                // A pulse column the activity has no interval for stays empty.
                const qsizetype at = m_workPulseIds.indexOf(id);
                if (at < 0)
                    AddEmptyCells(1);
                else
                    AddCell(QString::number(m_workPulseValues.at(at)));
            }
        } else {
            AddEmptyCells(int(m_pulseColumns.size()));
        }
    }
    if (m_hasMeasure) {
        if (family == TActivityFamily::CardioMeasure) {
            const auto &m = static_cast<TCardioMeasure &>(activity);
            for (const QString &value : {m.GetMeasure(), m.GetNeck(), m.GetShoulder(), m.GetChest(), m.GetBiceps(), m.GetArm(),
                                         m.GetWaist(), m.GetHip(), m.GetThigh(), m.GetCalf()})
                AddCell(value);
        } else {
            AddEmptyCells(10);
        }
    }
    const auto *golf = family == TActivityFamily::Golf ? static_cast<TGolf *>(&activity) : nullptr;
    if (m_hasGolf) {
        if (golf) {
            // Order matches the golf captions, with the score last.
            for (const QString &value : {golf->GetPar(), golf->GetStroke(), golf->GetCr(), golf->GetSlope(), golf->GetPutt(),
                                         golf->GetBunker(), golf->GetPrevHcp(), golf->GetNewHcp(), golf->GetScore()})
                AddCell(value);
        } else {
            AddEmptyCells(9);
        }
    }
    if (m_hasGolfCard) {
        if (golf) {
            const TGolfHoles holes = golf->GetHoles();
            // Member pointers walk the six hole values in caption order; for each one every hole
            // of the round is written.
            for (QString TGolfHole::*value : {&TGolfHole::Par, &TGolfHole::Distance, &TGolfHole::Hcp, &TGolfHole::Stroke,
                                              &TGolfHole::Score, &TGolfHole::Putt}) {
                for (const TGolfHole &hole : holes)
                    AddCell(hole.*value);
            }
        } else {
            AddEmptyCells(6 * GolfHoleCount);
        }
    }
    if (m_hasWorkout) {
        if (family == TActivityFamily::Workout) {
            AddWorkoutCells(static_cast<TWorkout &>(activity));
        } else {
            // A row of another family still fills every workout column with empties, counted as in
            // CountColumns.
            const int freeUsed = int(std::count(m_freeSlotUsed.begin(), m_freeSlotUsed.end(), true));
            if (m_hasProgramWorkout)
                AddEmptyCells(1 + 2 * int(m_programExerciseIds.size()));
            if (m_hasFreeWorkout)
                AddEmptyCells(2 * freeUsed);
            AddEmptyCells(2 * int(m_extraExerciseNames.size()));
        }
    }
    if (m_hasOther) {
        if (family == TActivityFamily::Other)
            AddCell(TransformText(static_cast<TOther &>(activity).GetOtherActivity()));
        else
            AddEmptyCells(1);
    }
    AddCell(activity.GetWeight());
    AddCell(activity.GetRestPulse());
    AddCell(activity.GetMaxPulse());
    AddCell(activity.GetAvgPulse());
    AddCell(activity.GetCalorie());
    AddCell(WeatherText(activity.GetWeather()));
    AddCell(activity.GetTemperature());
    AddCell(WindDirText(activity.GetWindDir()));
    AddCell(activity.GetWind());
    AddCell(SleepText(activity.GetSleepQuality()));
    AddCell(activity.GetSleepDuration());
    // Line breaks are removed from both comments so that each activity stays on one CR LF ended
    // line.
    const QString lineBreaks = QStringLiteral("\r\n");
    AddCell(TransformText(Str::RemoveChars(activity.GetSessionComment(), lineBreaks, true)));
    AddCell(TransformText(Str::RemoveChars(ActivityComment(activity), lineBreaks, true)));
    m_line = TransformLine(m_line + RowEnd());
}

void TActExport::AddWorkoutCells(const TWorkout &workout)
{
    TWorkoutExercises held;
    workout.GetExercises(held);
    const QString program = programOf(workout);
    if (m_hasProgramWorkout) {
        // A workout without a program leaves the program name and every program exercise column
        // empty.
        if (program.isEmpty()) {
            AddEmptyCells(1 + 2 * int(m_programExerciseIds.size()));
        } else {
            AddCell(TransformText(m_programs->GetProgramName(program.toInt())));
            const TProgramExercises exercises = m_programs->GetProgramExercises(program.toInt());
            // One cell pair per program exercise column, in the order Analyse found them; an
            // exercise this program lacks gives two empties.
            for (const qint32 id : std::as_const(m_programExerciseIds)) {
                // The program may hold an exercise in several held: the
                // first of them with a value gives the two cells.
                const TWorkoutExercise *found = nullptr;
                for (int k = 0; k < WorkoutProgramSlots; ++k) {
                    const QString slotId = exercises[std::size_t(k)].trimmed();
                    if (slotId.isEmpty() || slotId.toInt() != id)
                        continue;
                    // Exercise 7 at positions 2 and 5, with position 2 empty and position 5
                    // holding 10 reps: position 2 is taken first, then replaced by position 5;
                    // once a slot with a value is found it is kept.
                    if (!found || (!hasValue(*found) && hasValue(held[std::size_t(k)])))
                        found = &held[std::size_t(k)];
                }
                if (found) {
                    AddCell(found->Reps);
                    AddCell(found->Load);
                } else {
                    AddEmptyCells(2);
                }
            }
        }
    }
    if (m_hasFreeWorkout) {
        for (int k = 0; k < WorkoutProgramSlots; ++k) {
            if (!m_freeSlotUsed[std::size_t(k)])
                continue;
            // Basic slot columns carry values only for workouts without a program; a program
            // workout leaves them empty.
            if (program.isEmpty()) {
                AddCell(held[std::size_t(k)].Reps);
                AddCell(held[std::size_t(k)].Load);
            } else {
                AddEmptyCells(2);
            }
        }
    }
    for (const QString &name : std::as_const(m_extraExerciseNames)) {
        // Matched the way the columns were made, without regard to case, so
        // that the values of "chins" stand under a column "Chins".
        const TWorkoutExercise *found = nullptr;
        // The first named slot with a value and a matching name gives the pair; later slots of the
        // same name are not written.
        for (int j = WorkoutProgramSlots; j < WorkoutProgramSlots + WorkoutFreeSlots && !found; ++j) {
            const TWorkoutExercise &slot = held[std::size_t(j)];
            if (hasValue(slot) && slot.Name.compare(name, Qt::CaseInsensitive) == 0)
                found = &slot;
        }
        if (found) {
            AddCell(found->Reps);
            AddCell(found->Load);
        } else {
            AddEmptyCells(2);
        }
    }
}
