/*
 * Turns files from sports watches (FIT, TCX and GPX) into import entries. FilesIn collects the
 * readable files with those suffixes under a folder, and Read decodes one file by its suffix into
 * activities or an error text. MakeEntry fills only the fields the activity's family holds, adds
 * lap marks and pulse-zone shares for the time-and-distance family, and puts what has no field
 * into the note. The code for a sport comes from the user's settings, with a fixed table as
 * fallback; RememberCodeOfSport writes a choice back to the same key.
 */
#include "import/WatchEntry.h"

#include "foundation/DefReg.h"
#include "foundation/SettingsFiles.h"
#include "import/FitDecoder.h"
#include "import/WatchXml.h"
#include "model/Classhie.h"
#include "model/ClasshieTypes.h"
#include "reference/Pulses.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{
// Settings key under which each sport name is stored with its chosen code; CodeOfSport and
// RememberCodeOfSport both use it.
const QString sportKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\WatchImport");

// The lap marks of the time-and-distance family: from the start, each
// strictly past the one before, the last at the finish.
void AddLapMarks(const TImportedActivity &activity, double totalSeconds, double totalMetres, TImportEntry &entry)
{
    const qsizetype count = activity.Laps.size();
    // With fewer than two laps no marks are added.
    if (count < 2)
        return;
    // At most MaxLaps marks are made. Later laps fold into the last one, because the last mark is
    // always the finish.
    const qsizetype kept = std::min<qsizetype>(count, TTimeDistanceActivity::MaxLaps);
    QString lastTime, lastDistance;
    // Running sums of the lap values; a lap value of zero or less adds nothing. `distances`
    // records whether any lap had a distance at all.
    double seconds = 0.0, metres = 0.0;
    bool distances = false;
    for (qsizetype i = 0; i < kept; ++i) {
        const bool finish = i == kept - 1;
        const TImportedLap &lap = activity.Laps.at(i);
        if (lap.Seconds > 0)
            seconds += lap.Seconds;
        if (lap.DistanceMetres > 0) {
            metres += lap.DistanceMetres;
            distances = true;
        }
        // The last mark is the finish, also when laps are joined into it.
        const double markSeconds = totalSeconds < 0 ? seconds : finish ? totalSeconds : std::min(seconds, totalSeconds);
        const double markMetres = totalMetres < 0 ? metres : finish ? totalMetres : std::min(metres, totalMetres);
        const QString time = TEntryImporter::DurationText(markSeconds);
        // The marks are compared as numbers through their duration text. A skipped lap's distance
        // stays in `metres`, so it is counted in the next mark that is kept.
        if (!lastTime.isEmpty() && time.toDouble() <= lastTime.toDouble())
            continue; // a lap without time joins the next
        QString distance;
        // A distance is given only when some lap had one and the total is known. A distance that
        // is not positive, or not past the previous one, is left empty while its time mark stays,
        // so LapTimes and LapDistances always keep the same length.
        if (distances && totalMetres > 0) {
            distance = TEntryImporter::KilometresText(markMetres);
            if (distance.toDouble() <= 0.0 || (!lastDistance.isEmpty() && distance.toDouble() <= lastDistance.toDouble()))
                distance.clear();
            else
                lastDistance = distance;
        }
        lastTime = time;
        entry.LapTimes.append(time);
        entry.LapDistances.append(distance);
    }
    // This replaces the note rather than appending to it. MakeEntry calls AddLapMarks before
    // AppendNote, so later text is added after this message. %1 is the number of laps on the watch
    // and %2 is the last lap kept.
    if (count > kept) {
        entry.Note = QStringLiteral("Klockan delade passet i %1 varv; varv %2–%1 är ihopslagna till det sista varvet.")
                         .arg(count)
                         .arg(kept);
    }
}

void AppendNote(TImportEntry &entry, const QString &text)
{
    // Separates appended texts with one space, so the lap message and the leftover values can
    // share the note.
    if (!entry.Note.isEmpty())
        entry.Note += QLatin1Char(' ');
    entry.Note += text;
}
} // namespace

const QStringList &TWatchImport::Extensions()
{
    // Lower case and without a dot; FilesIn and Read compare suffixes against these.
    static const QStringList extensions{QStringLiteral("fit"), QStringLiteral("tcx"), QStringLiteral("gpx")};
    return extensions;
}

QStringList TWatchImport::FilesIn(const QString &folder)
{
    QStringList patterns;
    for (const QString &extension : Extensions())
        patterns << QStringLiteral("*.") + extension;
    QStringList files;
    // Walks subfolders too, and takes only files that can be read.
    QDirIterator it(folder, patterns, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The patterns ignore letter case only where the file system does.
    QDirIterator upper(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    // This second walk over every file catches suffixes such as "FIT" that the patterns miss on
    // case-sensitive file systems. The contains check keeps a path from being listed twice.
    while (upper.hasNext()) {
        const QString path = upper.next();
        if (Extensions().contains(QFileInfo(path).suffix().toLower()) && !files.contains(path))
            files.append(path);
    }
    // Sorting by path gives the same order whatever order the walks return.
    std::sort(files.begin(), files.end());
    return files;
}

TWatchFile TWatchImport::Read(const QString &path)
{
    TWatchFile file;
    file.Path = path;
    QFile input(path);
    // On failure the file comes back with Error set and no activities are read.
    if (!input.open(QIODevice::ReadOnly)) {
        file.Error = QStringLiteral("Filen kunde inte öppnas: %1").arg(input.errorString());
        return file;
    }
    const QByteArray bytes = input.readAll();
    // The suffix is lower-cased so that "GPX" picks the same reader as "gpx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    try {
        if (suffix == QLatin1String("fit"))
            file.Activities = TFitDecoder::Read(bytes);
        else if (suffix == QLatin1String("tcx"))
            file.Activities = TWatchXml::ReadTcx(bytes);
        else if (suffix == QLatin1String("gpx"))
            file.Activities = TWatchXml::ReadGpx(bytes);
        else
            file.Error = QStringLiteral("Filtypen kan inte läsas (bara FIT, TCX och GPX)");
    } catch (const EImportError &error) {
        // Decoder errors and running out of memory become Error text; any other exception passes
        // on to the caller.
        file.Error = error.Message();
    } catch (const std::bad_alloc &) {
        file.Error = QStringLiteral("Filen är för stor för att läsas");
    }
    return file;
}

QString TWatchImport::DefaultCodeOfSport(const QString &sport)
{
    static const QHash<QString, QString> codes{
        {QStringLiteral("running"), QStringLiteral("RUN")},
        {QStringLiteral("cycling"), QStringLiteral("BIK")},
        {QStringLiteral("swimming"), QStringLiteral("SWI")},
        {QStringLiteral("cross_country_skiing"), QStringLiteral("SKI")},
        {QStringLiteral("walking"), QStringLiteral("TRE")},
        {QStringLiteral("hiking"), QStringLiteral("TRE")},
        {QStringLiteral("paddling"), QStringLiteral("CAN")},
        {QStringLiteral("kayaking"), QStringLiteral("CAN")},
        {QStringLiteral("inline_skating"), QStringLiteral("INL")},
        {QStringLiteral("ice_skating"), QStringLiteral("SKA")},
        {QStringLiteral("alpine_skiing"), QStringLiteral("DOW")},
        {QStringLiteral("strength_training"), QStringLiteral("WOR")},
    };
    // Any sport not in the table, including the empty one, gives "OTH".
    return codes.value(sport, QStringLiteral("OTH"));
}

QString TWatchImport::CodeOfSport(const QString &sport)
{
    TDefRegistry registry(TDefRegistry::THive::User);
    QString code;
    // An empty sport, a missing key or an empty stored value all fall back to the fixed table. The
    // key is opened without being created.
    if (!sport.isEmpty() && registry.OpenKey(sportKey, false)) {
        code = registry.ReadStringDef(sport, QString());
        registry.CloseKey();
    }
    return code.isEmpty() ? DefaultCodeOfSport(sport) : code;
}

void TWatchImport::RememberCodeOfSport(const QString &sport, const QString &code)
{
    // An empty sport is never stored, which matches CodeOfSport never reading one.
    if (sport.isEmpty())
        return;
    TDefRegistry registry(TDefRegistry::THive::User);
    // The key is created if it is missing. If it cannot be opened, the choice is not remembered
    // and no error is reported.
    if (!registry.OpenKey(sportKey, true))
        return;
    registry.WriteString(sport, code);
    registry.CloseKey();
}

QString TWatchImport::SportText(const QString &sport)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("running"), QStringLiteral("löpning")},
        {QStringLiteral("cycling"), QStringLiteral("cykling")},
        {QStringLiteral("e_biking"), QStringLiteral("elcykel")},
        {QStringLiteral("swimming"), QStringLiteral("simning")},
        {QStringLiteral("cross_country_skiing"), QStringLiteral("längdskidor")},
        {QStringLiteral("walking"), QStringLiteral("promenad")},
        {QStringLiteral("hiking"), QStringLiteral("vandring")},
        {QStringLiteral("paddling"), QStringLiteral("paddling")},
        {QStringLiteral("kayaking"), QStringLiteral("kajak")},
        {QStringLiteral("rowing"), QStringLiteral("rodd")},
        {QStringLiteral("inline_skating"), QStringLiteral("inlines")},
        {QStringLiteral("ice_skating"), QStringLiteral("skridskor")},
        {QStringLiteral("alpine_skiing"), QStringLiteral("utförsåkning")},
        {QStringLiteral("strength_training"), QStringLiteral("styrketräning")},
        {QStringLiteral("training"), QStringLiteral("träning")},
        {QStringLiteral("fitness_equipment"), QStringLiteral("gym")},
        {QStringLiteral("generic"), QStringLiteral("övrigt")},
        {QStringLiteral("mountaineering"), QStringLiteral("bergsbestigning")},
        {QStringLiteral("rock_climbing"), QStringLiteral("klättring")},
        {QStringLiteral("snowshoeing"), QStringLiteral("snöskor")},
        {QStringLiteral("soccer"), QStringLiteral("fotboll")},
        {QStringLiteral("tennis"), QStringLiteral("tennis")},
        {QStringLiteral("golf"), QStringLiteral("golf")},
    };
    if (sport.isEmpty())
        return QStringLiteral("okänd sport");
    // Sports missing from the table are shown by their own name.
    return texts.value(sport, sport);
}

TImportEntry TWatchImport::MakeEntry(const TImportedActivity &activity, const QString &activityName, TActivityFamily family,
                                     const TPulses &pulses)
{
    TImportEntry entry;
    entry.ActivityName = activityName;
    entry.Date = activity.LocalDate;
    const double seconds = activity.TotalSeconds();
    const QString duration = seconds > 0 ? TEntryImporter::DurationText(seconds) : QString();
    const QString distance = activity.DistanceMetres > 0 ? TEntryImporter::KilometresText(activity.DistanceMetres) : QString();
    // Pulses are kept only when positive. Calories count from zero upwards, so only a negative
    // value leaves the field empty.
    if (activity.AvgPulse > 0)
        entry.AvgPulse = QString::number(activity.AvgPulse);
    if (activity.MaxPulse > 0)
        entry.MaxPulse = QString::number(activity.MaxPulse);
    if (activity.Calories >= 0)
        entry.Calories = QString::number(activity.Calories);

    // Time, Game and TimeDistance hold a duration; TimeDistance and Distance hold a distance.
    const bool holdsTime = family == TActivityFamily::Time || family == TActivityFamily::Game ||
                           family == TActivityFamily::TimeDistance;
    const bool holdsDistance = family == TActivityFamily::TimeDistance || family == TActivityFamily::Distance;
    if (holdsTime)
        entry.Duration = duration;
    if (holdsDistance)
        entry.Distance = distance;
    if (family == TActivityFamily::TimeDistance) {
        // The total is rounded to whole seconds for the lap marks. Passing -1 tells AddLapMarks
        // the total is unknown, so its marks follow the lap sums.
        AddLapMarks(activity, seconds > 0 ? std::round(seconds) : -1.0,
                    activity.DistanceMetres > 0 ? activity.DistanceMetres : -1.0, entry);
        QList<qint32> ids;
        pulses.GetPulseIds(ids);
        // Zone shares are set only when the activity has pulse samples and the zones have ids.
        // PulseValues is parallel to PulseIds.
        if (!activity.Pulse.isEmpty() && !ids.isEmpty()) {
            entry.PulseIds = ids;
            entry.PulseValues = PulsePercentages(activity.Pulse, pulses, ids);
        }
    }
    if (family == TActivityFamily::Other)
        entry.OtherActivity = SportText(activity.Sport);
    // What the type has no place for is kept in the note instead.
    QStringList left;
    // Example: a Distance-family activity that also has a time gets "Enligt klockan: tid …"
    // appended to its note, because the type has no duration field.
    if (!holdsTime && !duration.isEmpty())
        left << QStringLiteral("tid %1").arg(duration);
    if (!holdsDistance && !distance.isEmpty())
        left << QStringLiteral("distans %1 km").arg(distance);
    if (!left.isEmpty())
        AppendNote(entry, QStringLiteral("Enligt klockan: %1.").arg(left.join(QStringLiteral(", "))));
    return entry;
}

QList<qint32> TWatchImport::PulsePercentages(const QList<TPulseSample> &samples, const TPulses &pulses,
                                             const QList<qint32> &ids)
{
    QList<double> inside(ids.size(), 0.0);
    double total = 0.0;
    // Each gap between two samples is credited to the zones holding the earlier sample's pulse. A
    // gap that is not positive, or longer than MaxSampleGap, counts neither in the total nor in
    // any zone.
    for (qsizetype i = 0; i + 1 < samples.size(); ++i) {
        const double gap = samples.at(i + 1).Seconds - samples.at(i).Seconds;
        if (!(gap > 0.0) || gap > MaxSampleGap)
            continue;
        total += gap;
        const int bpm = samples.at(i).Bpm;
        for (qsizetype k = 0; k < ids.size(); ++k) {
            // Zones may overlap or leave holes, so a gap can count in several zones or in none,
            // and the values need not add up to 100.
            if (bpm >= pulses.PulseLow(ids.at(k)) && bpm <= pulses.PulseHigh(ids.at(k)))
                inside[k] += gap;
        }
    }
    QList<qint32> values;
    values.reserve(ids.size());
    for (const double seconds : inside)
        values.append(total > 0.0 ? qint32(std::lround(100.0 * seconds / total)) : 0);
    return values;
}
