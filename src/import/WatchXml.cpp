/*
 * Reads TCX and GPX exports in one forward pass of QXmlStreamReader each, making one
 * TImportedActivity per Activity or trk element. While a pass runs, a pointer to the list's last
 * element marks the open activity, and a few flags say whether the reader is inside a lap or a
 * point. Per-activity totals are reset when an activity opens and written into it when it closes,
 * and elements outside any activity are skipped. Times are turned into UTC, pulse samples are kept
 * as seconds from the start, and every closed activity is finished by FillPulseFromSamples and
 * SetLocalDate. Failures raise EImportError with a Swedish message.
 */
#include "import/WatchXml.h"

#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace
{
// The mean Earth radius, used by Haversine.
constexpr double EarthRadiusMetres = 6371008.8;

// Tries the form with milliseconds first, then plain ISO. A text that parses neither way gives a
// null QDateTime, which callers test with isValid; a valid result is always UTC.
QDateTime XmlTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return time.isValid() ? time.toUTC() : QDateTime();
}

// Empty or non-numeric text, as well as infinity and NaN, gives the fallback. With the default of
// -1, "abc" reads as missing.
double Number(const QString &text, double fallback = -1.0)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

// The message carries the format name, the parser's own error text and the line number it reached.
[[noreturn]] void RaiseXml(const QXmlStreamReader &xml, const QString &kind)
{
    throw EImportError(QStringLiteral("Filen är ingen läsbar %1-fil: %2 (rad %3)")
                           .arg(kind, xml.errorString())
                           .arg(xml.lineNumber()));
}

// The sports of a TCX file's Activity element and of a GPX track's type,
// in the spelling of the imported activity.
QString SportKey(const QString &text)
{
    // The text is lower-cased and its spaces and hyphens become underscores before the short forms
    // are mapped. "Biking" becomes "cycling", while "Mountain Biking" stays "mountain_biking",
    // because only exact keys are mapped.
    QString key = text.trimmed().toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    key.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (key == QLatin1String("biking") || key == QLatin1String("bike") || key == QLatin1String("ride"))
        return QStringLiteral("cycling");
    if (key == QLatin1String("run"))
        return QStringLiteral("running");
    if (key == QLatin1String("swim"))
        return QStringLiteral("swimming");
    if (key == QLatin1String("walk"))
        return QStringLiteral("walking");
    if (key == QLatin1String("hike"))
        return QStringLiteral("hiking");
    return key;
}

// Pulse figures of the samples where the file gives none of its own.
void FillPulseFromSamples(TImportedActivity &activity)
{
    // Only figures still below zero are filled. For samples of 120, 130 and 141, the maximum is
    // 141 and the average is lround(130.33), which is 130.
    if (activity.Pulse.isEmpty())
        return;
    int max = 0;
    double sum = 0.0;
    for (const TPulseSample &sample : activity.Pulse) {
        max = std::max(max, sample.Bpm);
        sum += sample.Bpm;
    }
    if (activity.MaxPulse < 0)
        activity.MaxPulse = max;
    if (activity.AvgPulse < 0)
        activity.AvgPulse = int(std::lround(sum / double(activity.Pulse.size())));
}

void SetLocalDate(TImportedActivity &activity)
{
    // The date is taken in the machine's local zone, so a start at 23:30 UTC can fall on the next
    // day.
    activity.LocalDate = activity.Start.toLocalTime().date();
}
} // namespace

// The great-circle distance in metres between two points given in degrees. The max(0, 1 - a) keeps
// rounding from pushing a above 1, which would make sqrt give NaN. Example: one degree along a
// meridian gives 6371008.8 × π/180, about 111195 m.
double TWatchXml::Haversine(double lat1, double lon1, double lat2, double lon2)
{
    const double radians = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * radians;
    const double dLon = (lon2 - lon1) * radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * EarthRadiusMetres * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1.0 - a)));
}

QList<TImportedActivity> TWatchXml::ReadTcx(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QList<TImportedActivity> activities;
    // The first start element must be the TCX root, or the file is rejected before anything else
    // is read.
    bool root = false;
    // Where the reader stands: inside an activity, a lap, a track point, and
    // which pulse element (average, maximum, of a point) holds the value.
    TImportedActivity *activity = nullptr;
    bool inLap = false, inPoint = false;
    QString pulseOf;
    QDateTime lastPoint;
    // Lap averages are weighted by lap time, lapMax keeps the highest lap maximum, and calories
    // add up over laps; all of these are reset for each activity.
    double pulseSeconds = 0.0, pulseWeighted = 0.0;
    int lapMax = -1;
    int calories = 0;
    bool hasCalories = false;
    TImportedLap lap;

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!root) {
                if (name != QLatin1String("TrainingCenterDatabase"))
                    throw EImportError(QStringLiteral("Filen är ingen TCX-fil"));
                root = true;
            } else if (name == QLatin1String("Activity")) {
                activities.append(TImportedActivity());
                // TimerSeconds starts at 0 so that lap times can be added to it, and
                // DistanceMetres starts at -1, meaning no distance until a lap gives one.
                activity = &activities.last();
                activity->Sport = SportKey(xml.attributes().value(QLatin1String("Sport")).toString());
                activity->TimerSeconds = 0.0;
                activity->DistanceMetres = -1.0;
                pulseSeconds = pulseWeighted = 0.0;
                lapMax = -1;
                calories = 0;
                hasCalories = false;
                lastPoint = QDateTime();
            } else if (!activity) {
                continue;
            } else if (name == QLatin1String("Id") && !inLap) {
                // Only an Id outside any lap is taken as the activity's start.
                const QDateTime start = XmlTime(xml.readElementText());
                if (start.isValid())
                    activity->Start = start;
            } else if (name == QLatin1String("Lap")) {
                inLap = true;
                lap = TImportedLap();
                const QDateTime start = XmlTime(xml.attributes().value(QLatin1String("StartTime")).toString());
                // A lap's StartTime is used only when no valid Id came first.
                if (!activity->Start.isValid() && start.isValid())
                    activity->Start = start;
            } else if (name == QLatin1String("Trackpoint")) {
                inPoint = true;
            } else if (inPoint && name == QLatin1String("Time")) {
                const QDateTime time = XmlTime(xml.readElementText());
                if (time.isValid())
                    lastPoint = time;
            } else if (inLap && !inPoint && name == QLatin1String("TotalTimeSeconds")) {
                // Lap totals are read only outside track points, because points carry
                // DistanceMeters elements of their own.
                lap.Seconds = Number(xml.readElementText());
            } else if (inLap && !inPoint && name == QLatin1String("DistanceMeters")) {
                lap.DistanceMetres = Number(xml.readElementText());
            } else if (inLap && !inPoint && name == QLatin1String("Calories")) {
                const double value = Number(xml.readElementText());
                if (value >= 0) {
                    // Each lap's calories are rounded before they are added.
                    calories += int(std::lround(value));
                    hasCalories = true;
                }
            } else if (name == QLatin1String("AverageHeartRateBpm") || name == QLatin1String("MaximumHeartRateBpm") ||
                       name == QLatin1String("HeartRateBpm")) {
                // Remembers which pulse element is open, so the Value that follows is credited to
                // it; it is cleared at that element's end.
                pulseOf = name.toString();
            } else if (name == QLatin1String("Value") && !pulseOf.isEmpty()) {
                const double bpm = Number(xml.readElementText());
                // Only 1 to 255 is accepted. A point sample is stored as seconds from the start: a
                // start of 10:00:00 and a point at 10:00:05.5 give 5.5.
                if (bpm > 0 && bpm < 256) {
                    if (pulseOf == QLatin1String("HeartRateBpm") && inPoint && lastPoint.isValid() &&
                        activity->Start.isValid())
                        activity->Pulse.append({double(activity->Start.msecsTo(lastPoint)) / 1000.0, int(bpm)});
                    else if (pulseOf == QLatin1String("AverageHeartRateBpm") && lap.Seconds > 0) {
                        // This counts only when the lap's TotalTimeSeconds came earlier in the
                        // lap. For laps of 600 s at 140 and 300 s at 160, the result is 132000 /
                        // 900, about 146.7, which rounds to 147.
                        pulseWeighted += bpm * lap.Seconds;
                        pulseSeconds += lap.Seconds;
                    } else if (pulseOf == QLatin1String("MaximumHeartRateBpm"))
                        lapMax = std::max(lapMax, int(bpm));
                }
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("Trackpoint")) {
                inPoint = false;
            } else if (name == QLatin1String("AverageHeartRateBpm") || name == QLatin1String("MaximumHeartRateBpm") ||
                       name == QLatin1String("HeartRateBpm")) {
                pulseOf.clear();
            } else if (name == QLatin1String("Lap") && activity) {
                inLap = false;
                activity->Laps.append(lap);
                if (lap.Seconds > 0)
                    activity->TimerSeconds += lap.Seconds;
                if (lap.DistanceMetres >= 0)
                    activity->DistanceMetres = std::max(0.0, activity->DistanceMetres) + lap.DistanceMetres;
            } else if (name == QLatin1String("Activity") && activity) {
                // One activity without a start fails the whole file.
                if (!activity->Start.isValid())
                    throw EImportError(QStringLiteral("Filen saknar starttid för en aktivitet"));
                if (activity->Laps.isEmpty())
                    activity->TimerSeconds = -1.0;
                if (lastPoint.isValid())
                    activity->ElapsedSeconds = double(activity->Start.msecsTo(lastPoint)) / 1000.0;
                if (pulseSeconds > 0)
                    activity->AvgPulse = int(std::lround(pulseWeighted / pulseSeconds));
                // MaxPulse stays -1 when no lap gave a maximum, which lets FillPulseFromSamples
                // fill it from the samples.
                activity->MaxPulse = lapMax;
                if (hasCalories)
                    activity->Calories = calories;
                FillPulseFromSamples(*activity);
                SetLocalDate(*activity);
                // Clearing the pointer makes the reader skip elements until the next Activity.
                activity = nullptr;
            }
        }
    }
    // The parser's error is checked after the loop, so a file broken partway through fails as a
    // whole, whatever it had read until then.
    if (xml.hasError())
        RaiseXml(xml, QStringLiteral("TCX"));
    if (!root)
        throw EImportError(QStringLiteral("Filen är ingen TCX-fil"));
    if (activities.isEmpty())
        throw EImportError(QStringLiteral("Filen innehåller ingen aktivitet"));
    return activities;
}

QList<TImportedActivity> TWatchXml::ReadGpx(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QList<TImportedActivity> activities;
    bool root = false;
    TImportedActivity *activity = nullptr;
    bool inPoint = false, hasPrevious = false;
    double lat = 0, lon = 0, previousLat = 0, previousLon = 0;
    QDateTime pointTime, first, last;
    int pointPulse = -1;
    QList<std::pair<QDateTime, int>> pulses;

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (!root) {
                if (name != QLatin1String("gpx"))
                    throw EImportError(QStringLiteral("Filen är ingen GPX-fil"));
                root = true;
            } else if (name == QLatin1String("trk")) {
                activities.append(TImportedActivity());
                activity = &activities.last();
                // A GPX track's distance is always summed from its points, so it starts at 0.
                activity->DistanceMetres = 0.0;
                first = last = QDateTime();
                // Pulse readings keep their absolute times until the track closes, because offsets
                // need the first timed point.
                pulses.clear();
            } else if (!activity) {
                continue;
            } else if (name == QLatin1String("type") && !inPoint) {
                activity->Sport = SportKey(xml.readElementText());
            } else if (name == QLatin1String("trkseg")) {
                // A new segment has no previous point, so no distance is added across the gap
                // between segments.
                hasPrevious = false;
            } else if (name == QLatin1String("trkpt")) {
                inPoint = true;
                // A missing or unparsable coordinate falls back to 1000, which is out of range and
                // throws with the line number.
                lat = Number(xml.attributes().value(QLatin1String("lat")).toString(), 1000.0);
                lon = Number(xml.attributes().value(QLatin1String("lon")).toString(), 1000.0);
                if (std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
                    throw EImportError(QStringLiteral("Filen har en punkt utan giltig position (rad %1)").arg(xml.lineNumber()));
                // These are reset for each point, so a point without time or hr never inherits the
                // previous point's values.
                pointTime = QDateTime();
                pointPulse = -1;
            } else if (inPoint && name == QLatin1String("time")) {
                pointTime = XmlTime(xml.readElementText());
            } else if (inPoint && name == QLatin1String("hr")) {
                const double bpm = Number(xml.readElementText());
                if (bpm > 0 && bpm < 256)
                    pointPulse = int(bpm);
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("trkpt") && activity) {
                inPoint = false;
                if (hasPrevious)
                    activity->DistanceMetres += Haversine(previousLat, previousLon, lat, lon);
                previousLat = lat;
                previousLon = lon;
                hasPrevious = true;
                // Untimed points add distance only, not time or pulse.
                if (pointTime.isValid()) {
                    if (!first.isValid())
                        first = pointTime;
                    last = pointTime;
                    if (pointPulse > 0)
                        pulses.append({pointTime, pointPulse});
                }
            } else if (name == QLatin1String("trk") && activity) {
                // A track with no timed point fails the whole file.
                if (!first.isValid())
                    throw EImportError(QStringLiteral("Spåret saknar tider"));
                activity->Start = first;
                // The elapsed time runs from the first to the last timed point, and the sample
                // offsets below are measured from the same first point, which is Start.
                activity->ElapsedSeconds = double(first.msecsTo(last)) / 1000.0;
                for (const auto &[time, bpm] : pulses)
                    activity->Pulse.append({double(first.msecsTo(time)) / 1000.0, bpm});
                FillPulseFromSamples(*activity);
                SetLocalDate(*activity);
                // Elements after this track are skipped until the next trk.
                activity = nullptr;
            }
        }
    }
    // Parser errors take precedence over the root check and the empty-list check below.
    if (xml.hasError())
        RaiseXml(xml, QStringLiteral("GPX"));
    if (!root)
        throw EImportError(QStringLiteral("Filen är ingen GPX-fil"));
    if (activities.isEmpty())
        throw EImportError(QStringLiteral("Filen innehåller inget spår"));
    return activities;
}
