/*
 * Turns the rows of a delimited text file into diary entries. TTextImportMapping decides which
 * field each column feeds. It guesses exactly for the program's own export and by caption or
 * common name otherwise, and it is remembered per header in the registry together with the
 * activity types chosen for texts. TTextImportBuilder uses a mapping to read and check the cells
 * of a row, to build an unsaved activity, and to collect the courses, programs and exercises the
 * file needs that the diary lacks. TTextImportFile finds the header line and the separator.
 * TextImport::Scan runs over the rows to report problems and duplicates, and TextImport::Import
 * saves the rows that are not skipped through TEntryImporter.
 */
#include "import/TextImport.h"

#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/DefReg.h"
#include "foundation/Exceptions.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"
#include "import/ImportEntry.h"
#include "model/ActivityName.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieTypes.h"
#include "model/ClasshieWorkout.h"
#include "model/ConditionTexts.h"
#include "reference/CourseCl.h"
#include "reference/Courses.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"

#include <QRegularExpression>

#include <array>

namespace
{
using F = TImportField;
namespace Values = TextImportValues;

// A caption kept as UTF-8 bytes, because several captions have Swedish letters; fixedField
// converts it before comparing.
struct TFixedCaption
{
    const char *Caption;
    TImportField Field;
};

// The captions of the program's own export that stand for one field each.
constexpr TFixedCaption fixedCaptions[] = {
    {"Datum", F::Date},
    {"Aktivitet", F::Activity},
    {"Plats", F::Place},
    {"Distans (km)", F::Distance},
    {"Tid (min)", F::Duration},
    {"Prestation", F::Performance},
    {"Match", F::Game},
    {"Hastighet (km/tim)", F::Derived},
    {"Kilometertid (min/km)", F::Derived},
    {"Konditionsvärde", F::Measure},
    {"Hals (cm)", F::Neck},
    {"Axlar (cm)", F::Shoulder},
    {"Bröst (cm)", F::Chest},
    {"Överarm (cm)", F::Biceps},
    {"Underarm (cm)", F::Arm},
    {"Midja (cm)", F::Waist},
    {"Höfter (cm)", F::Hip},
    {"Lår (cm)", F::Thigh},
    {"Vader (cm)", F::Calf},
    {"Par (slag)", F::GolfPar},
    {"Slag (slag)", F::GolfStroke},
    {"CR", F::GolfCr},
    {"Slope", F::GolfSlope},
    {"Puttar", F::GolfPutt},
    {"Bunker", F::GolfBunker},
    {"HCP", F::GolfHcp},
    {"Nytt HCP", F::GolfNewHcp},
    {"Poäng", F::GolfScore},
    {"Program", F::Program},
    {"Detaljerad aktivitet", F::Other},
    {"Vikt (kg)", F::Weight},
    {"Vilopuls (puls)", F::RestPulse},
    {"Maxpuls (puls)", F::MaxPulse},
    {"Medelpuls (puls)", F::AvgPulse},
    {"Förbränning (kcal)", F::Calorie},
    {"Väder", F::Weather},
    {"Temperatur (º)", F::Temperature},
    {"Vindriktning", F::WindDir},
    {"Vindstyrka (m/s)", F::Wind},
    {"Vilokvalitet", F::SleepQuality},
    {"Vilotid (tim)", F::SleepDuration},
    {"Allmän kommentar", F::SessionComment},
    {"Aktivitetskommentar", F::ActivityComment},
};

// Common names of the columns in tables of other programs, in lower case
// without units.
struct TCommonName
{
    const char *Name;
    TImportField Field;
};

// Matched only against plainCaption's form, so each name is lower case with single blanks and no
// unit. "Avg HR (bpm)" matches "avg hr". Several names share a field; in a foreign file Guess
// gives only the first such column the field.
constexpr TCommonName commonNames[] = {
    {"date", F::Date},
    {"dag", F::Date},
    {"day", F::Date},
    {"activity", F::Activity},
    {"activity type", F::Activity},
    {"aktivitetstyp", F::Activity},
    {"typ", F::Activity},
    {"type", F::Activity},
    {"sport", F::Activity},
    {"träningsform", F::Activity},
    {"place", F::Place},
    {"location", F::Place},
    {"ort", F::Place},
    {"route", F::Place},
    {"distance", F::Distance},
    {"dist", F::Distance},
    {"sträcka", F::Distance},
    {"km", F::Distance},
    {"time", F::Duration},
    {"duration", F::Duration},
    {"total time", F::Duration},
    {"moving time", F::Duration},
    {"elapsed time", F::Duration},
    {"minuter", F::Duration},
    {"minutes", F::Duration},
    {"speed", F::Derived},
    {"avg speed", F::Derived},
    {"pace", F::Derived},
    {"tempo", F::Derived},
    {"puls", F::AvgPulse},
    {"hr", F::AvgPulse},
    {"heart rate", F::AvgPulse},
    {"avg hr", F::AvgPulse},
    {"average hr", F::AvgPulse},
    {"avg heart rate", F::AvgPulse},
    {"average heart rate", F::AvgPulse},
    {"snittpuls", F::AvgPulse},
    {"max hr", F::MaxPulse},
    {"max heart rate", F::MaxPulse},
    {"maximum heart rate", F::MaxPulse},
    {"resting hr", F::RestPulse},
    {"resting heart rate", F::RestPulse},
    {"calories", F::Calorie},
    {"kalorier", F::Calorie},
    {"kcal", F::Calorie},
    {"energy", F::Calorie},
    {"energi", F::Calorie},
    {"weight", F::Weight},
    {"kroppsvikt", F::Weight},
    {"body weight", F::Weight},
    {"comment", F::SessionComment},
    {"comments", F::SessionComment},
    {"kommentar", F::SessionComment},
    {"notes", F::SessionComment},
    {"note", F::SessionComment},
    {"anteckning", F::SessionComment},
    {"anteckningar", F::SessionComment},
    {"beskrivning", F::SessionComment},
    {"description", F::SessionComment},
    {"temp", F::Temperature},
    {"temperature", F::Temperature},
    {"weather", F::Weather},
    {"sleep", F::SleepDuration},
    {"bana", F::Course},
    {"course", F::Course},
    {"slinga", F::Course},
};

// Common names of the activity types, by code.
struct TTypeNames
{
    const char *Code;
    std::initializer_list<const char *> Names;
};

// Each name is lower case and is compared with the trimmed, lower-cased activity text. A code
// becomes a type of the open diary through TActivityNames::DefaultNameOfCode.
const TTypeNames typeNames[] = {
    {"RUN", {"running", "run", "jogging", "löpning", "löp", "jogg"}},
    {"BIK", {"cycling", "biking", "bike", "ride", "cykel", "cykling"}},
    {"SWI", {"swimming", "swim", "simning", "sim"}},
    {"SKI", {"skiing", "cross-country skiing", "cross country skiing", "längdskidor", "skidor", "längdåkning"}},
    {"WOR", {"strength", "strength training", "weights", "gym", "styrka", "styrketräning"}},
    {"FLO", {"floorball", "innebandy"}},
    {"GOL", {"golf"}},
    {"SPI", {"spinning", "indoor cycling"}},
    {"TRE", {"hiking", "hike", "walking", "walk", "vandring", "promenad"}},
    {"DOW", {"downhill skiing", "alpine skiing", "alpint", "utförsåkning"}},
    {"SKA", {"skating", "ice skating", "skridskor"}},
    {"TEN", {"tennis"}},
    {"AER", {"aerobics"}},
    {"DAN", {"dance", "dancing", "dans"}},
    {"BLO", {"weighing", "viktmätning"}},
    {"OTH", {"other", "övrigt", "övrig"}},
    {"SOC", {"soccer", "football", "fotboll"}},
    {"HOC", {"ice hockey", "hockey", "ishockey"}},
    {"CAR", {"cardio", "kondition"}},
    {"CAN", {"canoeing", "kayaking", "paddling", "kanot"}},
    {"CAM", {"konditionsmätning"}},
    {"INL", {"inline skating", "rollerblading", "inlines"}},
};

// The numbered captions of the export.
struct TNumbered
{
    QRegularExpression Pattern;
    TImportField Field;
};

// Built once on first use. Capture 1 is the number of the lap or hole. The optional "från start"
// lets both forms of the lap speeds map to Derived, which is never read.
const QList<TNumbered> &numberedCaptions()
{
    static const QList<TNumbered> patterns = {
        {QRegularExpression(QStringLiteral("^Mellantidsdistans (\\d+) \\(km\\)$")), F::LapDistance},
        {QRegularExpression(QStringLiteral("^Mellantid (\\d+) \\(min\\)$")), F::LapTime},
        {QRegularExpression(QStringLiteral("^Mellantidshastighet (\\d+)( från start)? \\(km/tim\\)$")), F::Derived},
        {QRegularExpression(QStringLiteral("^Mellantidskilometertid (\\d+)( från start)? \\(min/km\\)$")), F::Derived},
        {QRegularExpression(QStringLiteral("^Par - Hål nr (\\d+)$")), F::HolePar},
        {QRegularExpression(QStringLiteral("^Distans - Hål nr (\\d+)$")), F::HoleDistance},
        {QRegularExpression(QStringLiteral("^HCP - Hål nr (\\d+)$")), F::HoleHcp},
        {QRegularExpression(QStringLiteral("^Slag - Hål nr (\\d+)$")), F::HoleStroke},
        {QRegularExpression(QStringLiteral("^Poäng - Hål nr (\\d+)$")), F::HoleScore},
        {QRegularExpression(QStringLiteral("^Putt - Hål nr (\\d+)$")), F::HolePutt},
    };
    return patterns;
}

// Capture 1 is the interval's text. SetFamilyValues matches it against the diary's pulse texts
// with blanks removed.
const QRegularExpression &pulseCaption()
{
    static const QRegularExpression pattern(QStringLiteral("^Pulsintervall (.*) \\(puls\\)$"));
    return pattern;
}

// The same text as the weight caption. Guess tells an exercise's load from the entry's weight by
// the column before it.
const QString loadCaption = QStringLiteral("Vikt (kg)");
const QString restPulseCaption = QStringLiteral("Vilopuls (puls)");

// A linear, exact and case-sensitive search; the first entry with the caption wins.
bool fixedField(const QString &caption, TImportField &field)
{
    for (const TFixedCaption &fixed : fixedCaptions) {
        if (caption == QString::fromUtf8(fixed.Caption)) {
            field = fixed.Field;
            return true;
        }
    }
    return false;
}

// The caption in lower case without a unit in parentheses and with single
// blanks.
QString plainCaption(const QString &caption)
{
    // Removes every parenthesised part: "Distans (km)" becomes "distans", and "Tid  (min) "
    // becomes "tid".
    static const QRegularExpression unit(QStringLiteral("\\([^)]*\\)"));
    QString plain = caption;
    plain.remove(unit);
    return plain.simplified().toLower();
}

// The exact captions of the export: fixed, numbered and pulse intervals.
bool ownTarget(const QString &caption, TImportTarget &target)
{
    // The order of the checks: fixed captions, then the numbered ones, then pulse intervals.
    // "Mellantid 3 (min)" gives LapTime with number 3.
    TImportField field = F::None;
    if (fixedField(caption, field)) {
        target = {field, 0, QString()};
        return true;
    }
    for (const TNumbered &numbered : numberedCaptions()) {
        const QRegularExpressionMatch match = numbered.Pattern.match(caption);
        if (match.hasMatch()) {
            target = {numbered.Field, match.captured(1).toInt(), QString()};
            return true;
        }
    }
    const QRegularExpressionMatch pulse = pulseCaption().match(caption);
    if (pulse.hasMatch()) {
        target = {F::PulseInterval, 0, pulse.captured(1)};
        return true;
    }
    return false;
}

// Only ordinary blanks are removed, not tabs or other white space.
QString blanksRemoved(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

// A condition text of the export or its index; -1 (no value) for an empty
// text. False for a text that is neither.
bool conditionIndex(const QStringList &texts, const QString &text, QString &result)
{
    // An empty or blank text stands for no value. A text is tried by name first,
    // case-insensitively, and then as an index in -1..size-1. With five texts, the second text
    // gives "1", "4" gives "4" and "7" is refused.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        result = QStringLiteral("-1");
        return true;
    }
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).compare(trimmed, Qt::CaseInsensitive) == 0) {
            result = QString::number(i);
            return true;
        }
    }
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber && number >= -1 && number < texts.size()) {
        result = QString::number(number);
        return true;
    }
    return false;
}

// Decides how ReadValue converts a cell and what Cell gives for an unmapped field.
enum class TValueKind { Text, Decimal, Integer, Duration, Date, Condition };

// Every field not listed here, such as activity, place, game, program, comments, course and an
// exercise's sets and repetitions, is passed on as its raw cell text.
TValueKind kindOf(TImportField field)
{
    switch (field) {
    case F::Date:
        return TValueKind::Date;
    case F::Duration:
    case F::LapTime:
        return TValueKind::Duration;
    case F::Distance:
    case F::LapDistance:
    case F::Measure:
    case F::Neck:
    case F::Shoulder:
    case F::Chest:
    case F::Biceps:
    case F::Arm:
    case F::Waist:
    case F::Hip:
    case F::Thigh:
    case F::Calf:
    case F::GolfCr:
    case F::GolfHcp:
    case F::GolfNewHcp:
    case F::ExerciseLoad:
    case F::Weight:
    case F::Temperature:
    case F::Wind:
    case F::SleepDuration:
        return TValueKind::Decimal;
    case F::PulseInterval:
    case F::GolfPar:
    case F::GolfStroke:
    case F::GolfSlope:
    case F::GolfPutt:
    case F::GolfBunker:
    case F::GolfScore:
    case F::HolePar:
    case F::HoleDistance:
    case F::HoleHcp:
    case F::HoleStroke:
    case F::HoleScore:
    case F::HolePutt:
    case F::RestPulse:
    case F::MaxPulse:
    case F::AvgPulse:
    case F::Calorie:
        return TValueKind::Integer;
    case F::Performance:
    case F::Weather:
    case F::WindDir:
    case F::SleepQuality:
        return TValueKind::Condition;
    default:
        return TValueKind::Text;
    }
}

// Called only for condition fields, so the default is reached only by SleepQuality.
const QStringList &conditionTexts(TImportField field)
{
    switch (field) {
    case F::Performance:
        return ConditionTexts::Performance();
    case F::Weather:
        return ConditionTexts::Weather();
    case F::WindDir:
        return ConditionTexts::WindDirections();
    default:
        return ConditionTexts::Sleep();
    }
}

// A value the row cannot take; the message is the reason shown.
class ERowValue final : public EException
{
public:
    using EException::EException;
};

// The mappings live under the settings root; the chosen activity types live in a subkey shared by
// all headers.
const QString mappingKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\TextImport");
const QString typesKey = mappingKey + QStringLiteral("\\ActivityTypes");

// The activity types kept for activity texts: one line per text, the text
// and the display name separated by a tab.
QHash<QString, QString> readTypes(const TDefRegistry &registry)
{
    QHash<QString, QString> types;
    // One line per text, with the text and the display name split at the first tab. A line without
    // a tab is ignored. A text that occurs twice keeps its last line.
    const QStringList lines = registry.ReadStringDef(QStringLiteral("Types"), QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            types.insert(line.left(tab), line.mid(tab + 1));
    }
    return types;
}

// Stored as the enum's integer value; Recall turns it back with the same cast.
QString fieldName(TImportField field)
{
    return QString::number(int(field));
}
} // namespace

// ---------------------------------------------------------------------------
// TTextImportMapping

bool TTextImportMapping::IsOwnExport(const QStringList &header)
{
    // Only the first three captions and the last are checked, and at least four columns are
    // needed.
    return header.size() >= 4 && header.at(0) == QLatin1String("Datum") && header.at(1) == QLatin1String("Aktivitet")
           && header.at(2) == QLatin1String("Plats") && header.constLast() == QLatin1String("Aktivitetskommentar");
}

TImportTarget TTextImportMapping::GuessTarget(const QString &caption)
{
    // Falls back step by step. First the export's exact captions. Then the fixed captions without
    // their units, so "tid" matches "Tid (min)". Then the common names. The empty target means the
    // column is not read.
    TImportTarget target;
    const QString trimmed = caption.trimmed();
    if (ownTarget(trimmed, target))
        return target;
    const QString plain = plainCaption(trimmed);
    // The program's captions without their units, as a user may have
    // typed them.
    for (const TFixedCaption &fixed : fixedCaptions) {
        if (plainCaption(QString::fromUtf8(fixed.Caption)) == plain)
            return {fixed.Field, 0, QString()};
    }
    for (const TCommonName &common : commonNames) {
        if (QString::fromUtf8(common.Name) == plain)
            return {common.Field, 0, QString()};
    }
    return {};
}

TTextImportMapping TTextImportMapping::Guess(const QStringList &header)
{
    // Own export: its durations are taken as the program's duration encoding, and exercise columns
    // are recognised by the load column that follows them.
    TTextImportMapping mapping;
    mapping.Header = header;
    const qsizetype n = header.size();
    if (IsOwnExport(header)) {
        mapping.EncodedDurations = true;
        for (qsizetype i = 0; i < n; ++i) {
            const QString &caption = header.at(i);
            TImportTarget target;
            // The load caption is also a fixed caption (weight), so it is excluded here and
            // decided by position below.
            const bool known = ownTarget(caption, target) && caption != loadCaption;
            if (caption == loadCaption) {
                // The load of the exercise before it, or the entry's weight.
                const TImportTarget previous = mapping.Targets.value(i - 1);
                if (previous.Field == F::ExerciseReps)
                    target = {F::ExerciseLoad, 0, previous.Name};
                else
                    target = {F::Weight, 0, QString()};
            } else if (!known && i + 1 < n && header.at(i + 1) == loadCaption) {
                // An exercise: its sets and repetitions, its load next.
                target = {F::ExerciseReps, 0, caption};
            } else if (!known) {
                // A column the user added to the export, such as a course.
                target = GuessTarget(caption);
            }
            mapping.Targets.append(target);
        }
        return mapping;
    }
    // Other files: each plain field is given to its first column only. "Distance" and "Dist" both
    // guess Distance, so the second column is set to the empty target. Derived, numbered and named
    // targets may repeat.
    QList<TImportField> taken;
    for (const QString &caption : header) {
        TImportTarget target = GuessTarget(caption);
        if (target.Field != F::None && target.Field != F::Derived && target.Number == 0 && target.Name.isEmpty()) {
            if (taken.contains(target.Field))
                target = {};
            else
                taken.append(target.Field);
        }
        mapping.Targets.append(target);
    }
    return mapping;
}

QString TTextImportMapping::ActivityTypeOf(const QString &text, const QStringList &displayNames) const
{
    // The search order is the type remembered for the text, then a display name of the diary that
    // equals the text, then the common names. An empty text gives empty, and Build then uses the
    // type kept under the empty text.
    const QString key = text.trimmed().toLower();
    if (key.isEmpty())
        return QString();
    const QString chosen = ActivityTypes.value(key);
    if (!chosen.isEmpty())
        return chosen;
    for (const QString &name : displayNames) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return name;
    }
    for (const TTypeNames &type : typeNames) {
        for (const char *name : type.Names) {
            // The first name that matches settles the search: when the diary has no type for that
            // code, the result is empty without trying other codes.
            if (QString::fromUtf8(name) != key)
                continue;
            // The type's display name in this diary: the names are in the
            // order of the codes.
            for (const QString &display : displayNames) {
                if (TActivityNames::DefaultNameOfCode(QString::fromLatin1(type.Code)).compare(display, Qt::CaseInsensitive) == 0)
                    return display;
            }
            return QString();
        }
    }
    return QString();
}

QList<TImportTarget> TTextImportMapping::Choices()
{
    // The empty target comes first, then one plain target per field. Numbered, pulse-interval and
    // exercise targets can only come from Guess or Recall.
    QList<TImportTarget> choices = {TImportTarget()};
    for (const TImportField field :
         {F::Date, F::Activity, F::Place, F::Distance, F::Duration, F::Derived, F::Performance, F::Game, F::Other, F::Weight,
          F::RestPulse, F::MaxPulse, F::AvgPulse, F::Calorie, F::Weather, F::Temperature, F::WindDir, F::Wind, F::SleepQuality,
          F::SleepDuration, F::SessionComment, F::ActivityComment, F::Measure, F::Neck, F::Shoulder, F::Chest, F::Biceps, F::Arm,
          F::Waist, F::Hip, F::Thigh, F::Calf, F::GolfPar, F::GolfStroke, F::GolfCr, F::GolfSlope, F::GolfPutt, F::GolfBunker,
          F::GolfHcp, F::GolfNewHcp, F::GolfScore, F::Program, F::Course})
        choices.append({field, 0, QString()});
    return choices;
}

// Numbered and named targets are rebuilt from their number or name. Derived and Course get texts
// of their own: Derived has two fixed captions, and Course has none.
QString TTextImportMapping::Caption(const TImportTarget &target)
{
    switch (target.Field) {
    case F::None:
        return QStringLiteral("(läses inte)");
    case F::Derived:
        return QStringLiteral("Hastighet eller kilometertid (räknas om)");
    case F::LapDistance:
        return QStringLiteral("Mellantidsdistans %1 (km)").arg(target.Number);
    case F::LapTime:
        return QStringLiteral("Mellantid %1 (min)").arg(target.Number);
    case F::PulseInterval:
        return QStringLiteral("Pulsintervall %1 (puls)").arg(target.Name);
    case F::HolePar:
        return QStringLiteral("Par - Hål nr %1").arg(target.Number);
    case F::HoleDistance:
        return QStringLiteral("Distans - Hål nr %1").arg(target.Number);
    case F::HoleHcp:
        return QStringLiteral("HCP - Hål nr %1").arg(target.Number);
    case F::HoleStroke:
        return QStringLiteral("Slag - Hål nr %1").arg(target.Number);
    case F::HoleScore:
        return QStringLiteral("Poäng - Hål nr %1").arg(target.Number);
    case F::HolePutt:
        return QStringLiteral("Putt - Hål nr %1").arg(target.Number);
    case F::ExerciseReps:
        return QStringLiteral("Övning %1 (set x repetitioner)").arg(target.Name);
    case F::ExerciseLoad:
        return QStringLiteral("Övning %1 (kg)").arg(target.Name);
    case F::Course:
        return QStringLiteral("Bana (platsen)");
    default:
        break;
    }
    // Any other field takes its first fixed caption; a field with none gives an empty text.
    for (const TFixedCaption &fixed : fixedCaptions) {
        if (fixed.Field == target.Field)
            return QString::fromUtf8(fixed.Caption);
    }
    return QString();
}

void TTextImportMapping::Remember(TDefRegistry &registry) const
{
    // One key per header: the header's text names it, hashed to a value
    // name of fixed length.
    const QString name = QString::number(qHash(Header.join(QLatin1Char('\n'))), 16);
    if (registry.OpenKey(mappingKey, true)) {
        QStringList targets;
        for (const TImportTarget &target : Targets)
            targets.append(fieldName(target.Field) + QLatin1Char('/') + QString::number(target.Number) + QLatin1Char('/')
                           + target.Name);
        registry.WriteString(name + QStringLiteral("Header"), Header.join(QLatin1Char('\n')));
        registry.WriteString(name + QStringLiteral("Targets"), targets.join(QLatin1Char('\n')));
        registry.WriteInteger(name + QStringLiteral("DateOrder"), int(DateOrder));
        registry.WriteBool(name + QStringLiteral("Encoded"), EncodedDurations);
        registry.CloseKey();
    }
    if (registry.OpenKey(typesKey, true)) {
        // Merged with what other files chose: a text keeps its latest type.
        QHash<QString, QString> types = readTypes(registry);
        for (auto it = ActivityTypes.cbegin(); it != ActivityTypes.cend(); ++it)
            types.insert(it.key(), it.value());
        QStringList lines;
        for (auto it = types.cbegin(); it != types.cend(); ++it)
            lines.append(it.key() + QLatin1Char('\t') + it.value());
        // Sorting keeps the stored order the same whatever the hash order was.
        lines.sort();
        registry.WriteString(QStringLiteral("Types"), lines.join(QLatin1Char('\n')));
        registry.CloseKey();
    }
}

bool TTextImportMapping::Recall(TDefRegistry &registry)
{
    // Remembered types are loaded whether or not the header is found. They never replace a type
    // already chosen in this mapping.
    if (registry.OpenKey(typesKey, false)) {
        const QHash<QString, QString> types = readTypes(registry);
        for (auto it = types.cbegin(); it != types.cend(); ++it) {
            if (!ActivityTypes.contains(it.key()))
                ActivityTypes.insert(it.key(), it.value());
        }
        registry.CloseKey();
    }
    const QString name = QString::number(qHash(Header.join(QLatin1Char('\n'))), 16);
    if (!registry.OpenKey(mappingKey, false))
        return false;
    // found depends only on the stored header text. The targets, date order and encoding are taken
    // only when the stored target count equals the header's column count.
    const bool found = registry.ReadStringDef(name + QStringLiteral("Header"), QString()) == Header.join(QLatin1Char('\n'));
    if (found) {
        const QStringList targets = registry.ReadStringDef(name + QStringLiteral("Targets"), QString()).split(QLatin1Char('\n'));
        if (targets.size() == Header.size()) {
            QList<TImportTarget> read;
            for (const QString &text : targets) {
                const QStringList parts = text.split(QLatin1Char('/'));
                // A missing part reads as 0, so a broken line gives the field with value 0, number
                // 0 and an empty name.
                read.append({TImportField(parts.value(0).toInt()), parts.value(1).toInt(), parts.mid(2).join(QLatin1Char('/'))});
            }
            Targets = read;
            // 0 when no order is stored; an encoding that is not stored keeps the mapping's
            // current value.
            DateOrder = TDateOrder(registry.ReadIntegerDef(name + QStringLiteral("DateOrder"), 0));
            EncodedDurations = registry.ReadBoolDef(name + QStringLiteral("Encoded"), EncodedDurations);
        }
    }
    registry.CloseKey();
    return found;
}

// ---------------------------------------------------------------------------
// TTextImportBuilder

// An exercise's two columns: sets and repetitions, and the load.
struct TTextImportBuilder::TPair
{
    // Column indexes of the exercise's sets-and-repetitions cell and load cell, -1 when it has no
    // such column.
    QString Name;
    int Reps = -1;
    int Load = -1;
};

TTextImportBuilder::TTextImportBuilder(TCorvaleApp &app, const TTextImportMapping &mapping) : m_app(app), m_mapping(mapping)
{
    app.GetActivityNames(&m_displayNames);
    // Courses are read only when some column maps to Course. m_courses and m_courseNumbers are
    // index-aligned, with place and distance trimmed for comparing.
    if (mapping.Targets.contains(TImportTarget{F::Course, 0, QString()})) {
        QList<TCourseItem> courses;
        app.GetCourses().MatchCourses({}, QString(), QString(), QString(), &courses);
        for (const TCourseItem &course : std::as_const(courses)) {
            m_courses.append({course.Activity, course.Place.trimmed(), course.Distance.trimmed()});
            m_courseNumbers.append(course.CourseNr);
        }
    }
    for (int i = 0; i < mapping.Targets.size(); ++i) {
        const TImportTarget &target = mapping.Targets.at(i);
        // A load joins the last pair when that pair has the same name and no load yet; otherwise
        // it starts a pair with no repetitions column. Reps "Knäböj" at 7 and load "Knäböj" at 8
        // give one pair {Knäböj, 7, 8}.
        if (target.Field == F::ExerciseReps) {
            m_pairs.append({target.Name, i, -1});
        } else if (target.Field == F::ExerciseLoad) {
            if (!m_pairs.isEmpty() && m_pairs.constLast().Name == target.Name && m_pairs.constLast().Load < 0)
                m_pairs.last().Load = i;
            else
                m_pairs.append({target.Name, -1, i});
        } else if (target.Number == 0 && target.Name.isEmpty() && !m_columnOf.contains(int(target.Field))) {
            m_columnOf.insert(int(target.Field), i);
        }
    }
}

TTextImportBuilder::~TTextImportBuilder() = default;

QString TTextImportBuilder::ReadValue(const QStringList &cells, int column) const
{
    // A short row reads a missing cell as empty.
    const QString cell = cells.value(column);
    const TImportTarget &target = m_mapping.Targets.at(column);
    const QString caption = m_mapping.Header.value(column);
    QString value;
    bool read = true;
    switch (kindOf(target.Field)) {
    case TValueKind::Text:
        return cell;
    case TValueKind::Decimal:
        read = Values::ReadDecimal(cell, value);
        break;
    case TValueKind::Integer:
        read = Values::ReadInteger(cell, value);
        break;
    case TValueKind::Date:
        read = Values::ReadDate(cell, m_mapping.DateOrder, value);
        break;
    case TValueKind::Condition:
        read = conditionIndex(conditionTexts(target.Field), cell, value);
        break;
    case TValueKind::Duration:
        // An encoded duration without a colon is read as a decimal, must not be negative, and must
        // be a valid time in the encoding ("41.30"). A text with a colon, or any text when the
        // durations are not encoded, goes through ReadDuration.
        if (m_mapping.EncodedDurations && !cell.contains(QLatin1Char(':'))) {
            read = Values::ReadDecimal(cell, value) && !value.startsWith(QLatin1Char('-'))
                   && TTulloUtilTimeDate::IsValidTime(value);
        } else {
            read = Values::ReadDuration(cell, value);
        }
        if (!read)
            throw ERowValue(QStringLiteral("\"%1\" i kolumnen \"%2\" är ingen tid").arg(cell, caption));
        return value;
    }
    // Every refused value raises ERowValue with the cell and its column's caption, which Build
    // turns into the row's reason.
    if (!read)
        throw ERowValue(QStringLiteral("\"%1\" i kolumnen \"%2\" kan inte läsas").arg(cell, caption));
    return value;
}

QString TTextImportBuilder::Cell(const QStringList &cells, TImportField field) const
{
    const int column = m_columnOf.value(int(field), -1);
    // A field without a column means no value: "-1" for condition fields, as conditionIndex gives
    // for an empty text, and an empty text for the others.
    if (column < 0)
        return kindOf(field) == TValueKind::Condition ? QStringLiteral("-1") : QString();
    return ReadValue(cells, column);
}

// Gives either an activity or null with a reason. Only ERowValue ends in a reason; the inner try
// turns the activity classes' errors into one.
std::unique_ptr<TActivity> TTextImportBuilder::Build(const QStringList &cells, QString &reason) const
{
    try {
        const QString date = Cell(cells, F::Date);
        if (date.isEmpty())
            throw ERowValue(QStringLiteral("Datum saknas"));
        const int activityColumn = m_columnOf.value(int(F::Activity), -1);
        // The raw activity text is used, not Cell's, because the activity kind passes the text
        // through unchanged.
        const QString activityText = activityColumn < 0 ? QString() : cells.value(activityColumn);
        QString displayName = m_mapping.ActivityTypeOf(activityText, m_displayNames);
        if (displayName.isEmpty())
            displayName = m_mapping.ActivityTypes.value(QString());
        if (displayName.isEmpty()) {
            if (activityText.trimmed().isEmpty())
                throw ERowValue(QStringLiteral("Aktivitet saknas"));
            throw ERowValue(QStringLiteral("Aktiviteten \"%1\" har ingen aktivitetstyp vald").arg(activityText));
        }
        std::unique_ptr<TActivity> activity = m_app.CreateActivity(displayName);
        // Given before any value is set; SetFamilyValues sets the pulse intervals and SetWorkout
        // the program later.
        if (activity->Family() == TActivityFamily::TimeDistance)
            activity->SetPulseList(&m_app.GetPulses());
        if (auto *workout = dynamic_cast<TWorkout *>(activity.get()))
            workout->SetExercisePrograms(&m_app.GetExercisePrograms());

        const QString comment = Cell(cells, F::SessionComment);
        try {
            activity->SetSessionData(date, Cell(cells, F::Place), comment, Cell(cells, F::Weight));
            activity->SetPulse(Cell(cells, F::RestPulse), Cell(cells, F::AvgPulse), Cell(cells, F::MaxPulse));
            activity->SetCalorie(Cell(cells, F::Calorie));
            activity->SetWeather(Cell(cells, F::Weather), Cell(cells, F::WindDir), Cell(cells, F::Wind));
            activity->SetTemperature(Cell(cells, F::Temperature));
            activity->SetSleep(Cell(cells, F::SleepQuality), Cell(cells, F::SleepDuration));
            activity->SetComment(Cell(cells, F::ActivityComment));
            SetFamilyValues(*activity, cells);
        } catch (const ERowValue &) {
            throw;
        } catch (const EException &e) {
            throw ERowValue(QStringLiteral("Värdena godtas inte (%1)").arg(e.Message()));
        }
        return activity;
    } catch (const ERowValue &e) {
        reason = e.Message();
        return nullptr;
    }
}

void TTextImportBuilder::SetFamilyValues(TActivity &activity, const QStringList &cells) const
{
    // The duration is set for any timed activity, whatever its family.
    if (auto *timed = dynamic_cast<TTimeActivity *>(&activity))
        timed->SetDuration(Cell(cells, F::Duration));
    switch (activity.Family()) {
    case TActivityFamily::Game:
        static_cast<TGame &>(activity).SetGame(Cell(cells, F::Performance), Cell(cells, F::Game));
        break;
    case TActivityFamily::TimeDistance: {
        auto &session = static_cast<TTimeDistanceActivity &>(activity);
        session.SetDistance(Cell(cells, F::Distance));
        // The course number is cleared first, so a row without a course stores none.
        session.SetCourseNr(QString());
        TImportCourse course;
        int courseNr = 0;
        if (CourseOf(activity.GetActivityName(), cells, course, courseNr)) {
            // The row names a course that the diary lacks; Scan lists such courses so that
            // CreateMissing can add them before the import.
            if (courseNr == 0)
                throw ERowValue(QStringLiteral("Banan %1 (%2, %3 km) finns inte i dagboken").arg(course.Place, course.Activity, course.Distance));
            session.SetCourseNr(QString::number(courseNr));
            session.SetBoundCourse(course.Place, course.Distance);
        }
        QStringList times, distances;
        QList<qint32> pulseIds, pulseValues;
        QList<qint32> knownPulses;
        m_app.GetPulses().GetPulseIds(knownPulses);
        for (int i = 0; i < m_mapping.Targets.size(); ++i) {
            const TImportTarget &target = m_mapping.Targets.at(i);
            if (target.Field == F::LapDistance || target.Field == F::LapTime) {
                const QString value = ReadValue(cells, i);
                // An empty value or a lap number outside 1..MaxLaps is skipped. Both lists are
                // padded to the highest lap number: only "Mellantid 3" gives times ["", "", value]
                // and distances ["", "", ""].
                if (value.isEmpty() || target.Number < 1 || target.Number > TTimeDistanceActivity::MaxLaps)
                    continue;
                while (times.size() < target.Number) {
                    times.append(QString());
                    distances.append(QString());
                }
                (target.Field == F::LapTime ? times : distances)[target.Number - 1] = value;
            } else if (target.Field == F::PulseInterval) {
                const QString value = ReadValue(cells, i);
                if (value.isEmpty())
                    continue;
                qint32 id = -1;
                for (const qint32 known : std::as_const(knownPulses)) {
                    // Compared with blanks removed, so "120 - 140" matches "120-140". When several
                    // texts match, the last id wins.
                    if (blanksRemoved(m_app.GetPulses().PulseText(known)) == blanksRemoved(target.Name))
                        id = known;
                }
                if (id < 0)
                    throw ERowValue(QStringLiteral("Pulsintervallet %1 finns inte i dagboken").arg(target.Name.trimmed()));
                pulseIds.append(id);
                pulseValues.append(value.toInt());
            }
        }
        session.SetLaps(&times, &distances);
        session.SetPulseIntervals(&pulseIds, &pulseValues);
        break;
    }
    case TActivityFamily::Distance:
        static_cast<TDistanceActivity &>(activity).SetDistance(Cell(cells, F::Distance));
        break;
    case TActivityFamily::Other:
        static_cast<TOther &>(activity).SetOtherActivity(Cell(cells, F::Other));
        break;
    case TActivityFamily::CardioMeasure: {
        auto &measure = static_cast<TCardioMeasure &>(activity);
        measure.SetMeasure(Cell(cells, F::Measure));
        measure.SetBodyMeasures(Cell(cells, F::Neck), Cell(cells, F::Shoulder), Cell(cells, F::Calf), Cell(cells, F::Thigh),
                                Cell(cells, F::Hip), Cell(cells, F::Waist), Cell(cells, F::Arm), Cell(cells, F::Biceps),
                                Cell(cells, F::Chest));
        break;
    }
    case TActivityFamily::Golf: {
        TGolfHoles holes;
        bool card = false;
        for (int i = 0; i < m_mapping.Targets.size(); ++i) {
            const TImportTarget &target = m_mapping.Targets.at(i);
            // Relies on the six hole fields being consecutive in the enum, from HolePar to
            // HolePutt, in the order of members below. Hole numbers outside 1..GolfHoleCount are
            // skipped.
            if (target.Field < F::HolePar || target.Field > F::HolePutt || target.Number < 1 || target.Number > GolfHoleCount)
                continue;
            const QString value = ReadValue(cells, i);
            TGolfHole &hole = holes[std::size_t(target.Number - 1)];
            static constexpr std::array<QString TGolfHole::*, 6> members = {&TGolfHole::Par,   &TGolfHole::Distance,
                                                                             &TGolfHole::Hcp,   &TGolfHole::Stroke,
                                                                             &TGolfHole::Score, &TGolfHole::Putt};
            // The member is chosen by the field's offset from HolePar: HoleStroke is offset 3 and
            // sets Stroke.
            hole.*members[std::size_t(int(target.Field) - int(F::HolePar))] = value;
            // A round counts as having a card when any hole value is not empty.
            card = card || !value.isEmpty();
        }
        static_cast<TGolf &>(activity).SetRound(Cell(cells, F::GolfPar), Cell(cells, F::GolfStroke), card, holes,
                                                Cell(cells, F::GolfScore), Cell(cells, F::GolfBunker), Cell(cells, F::GolfPutt),
                                                Cell(cells, F::GolfSlope), Cell(cells, F::GolfCr), Cell(cells, F::GolfNewHcp),
                                                Cell(cells, F::GolfHcp));
        break;
    }
    case TActivityFamily::Workout:
        SetWorkout(activity, cells);
        break;
    default:
        break;
    }
}

void TTextImportBuilder::SetWorkout(TActivity &activity, const QStringList &cells) const
{
    // The program's exercises fill the first WorkoutProgramSlots slots and the user's own
    // exercises fill the slots after them. Every slot starts empty.
    auto &workout = static_cast<TWorkout &>(activity);
    TWorkoutExercises exercises;
    for (auto &slot : exercises)
        slot = TWorkoutExercise{QString(), QString(), QString()};
    QList<bool> claimed(m_pairs.size(), false);
    auto valueOf = [&](int column) { return column < 0 ? QString() : ReadValue(cells, column); };
    // Looks at the raw cells. A column of -1 reads as empty through value, so a pair with only a
    // load column counts by its load.
    auto hasValue = [&](int pair) {
        return !cells.value(m_pairs.at(pair).Reps).trimmed().isEmpty() || !cells.value(m_pairs.at(pair).Load).trimmed().isEmpty();
    };
    // Marks the pair as used and reads both cells through ReadValue, which can raise ERowValue.
    auto take = [&](int pair, TWorkoutExercise &slot) {
        claimed[pair] = true;
        slot.Reps = valueOf(m_pairs.at(pair).Reps);
        slot.Load = valueOf(m_pairs.at(pair).Load);
    };

    QString programId;
    const QString programName = Cell(cells, F::Program).trimmed();
    if (!programName.isEmpty()) {
        QList<qint32> ids;
        QStringList names;
        TExercisePrograms &programs = m_app.GetExercisePrograms();
        programs.GetPrograms(ids, names);
        // The program name must match exactly, case included.
        const qsizetype at = names.indexOf(programName);
        if (at < 0)
            throw ERowValue(QStringLiteral("Programmet \"%1\" finns inte i dagboken").arg(programName));
        programId = QString::number(ids.at(at));
        // The program's exercises take the first columns of their names:
        // the export writes them before the free exercises.
        const TProgramExercises programSlots = programs.GetProgramExercises(ids.at(at));
        // Each filled program slot claims the first unclaimed pair with its exercise's name, even
        // when that pair's cells are empty, so the slot keeps its place.
        for (int k = 0; k < WorkoutProgramSlots; ++k) {
            const QString id = programSlots[std::size_t(k)].trimmed();
            if (id.isEmpty())
                continue;
            const QString name = m_app.GetExercises().GetExerciseName(id.toInt());
            for (int p = 0; p < m_pairs.size(); ++p) {
                if (!claimed.at(p) && m_pairs.at(p).Name == name) {
                    take(p, exercises[std::size_t(k)]);
                    break;
                }
            }
        }
    } else {
        // Without a program, the basic exercises fill the fixed slots in their order, and only
        // from pairs that have a value.
        const QStringList &basic = TWorkout::BasicExerciseNames();
        for (int k = 0; k < WorkoutProgramSlots; ++k) {
            for (int p = 0; p < m_pairs.size(); ++p) {
                if (!claimed.at(p) && m_pairs.at(p).Name == basic.at(k) && hasValue(p)) {
                    take(p, exercises[std::size_t(k)]);
                    break;
                }
            }
        }
    }
    // The pairs left over that have a value become the user's own exercises in column order, each
    // with its name. One more than WorkoutFreeSlots fails the row.
    int free = WorkoutProgramSlots;
    for (int p = 0; p < m_pairs.size(); ++p) {
        if (claimed.at(p) || !hasValue(p))
            continue;
        if (free >= WorkoutProgramSlots + WorkoutFreeSlots)
            throw ERowValue(QStringLiteral("Fler än %1 egna övningar").arg(WorkoutFreeSlots));
        TWorkoutExercise &slot = exercises[std::size_t(free++)];
        take(p, slot);
        slot.Name = m_pairs.at(p).Name;
    }
    workout.SetExercises(exercises);
    workout.SetProgram(programId);
}

bool TTextImportBuilder::CourseOf(const QString &activityName, const QStringList &cells, TImportCourse &course, int &number) const
{
    const int column = m_columnOf.value(int(F::Course), -1);
    // The course column is read raw. No column or an empty place means the row has no course.
    const QString place = column < 0 ? QString() : cells.value(column).trimmed();
    if (place.isEmpty())
        return false;
    const QString distance = Cell(cells, F::Distance);
    if (distance.isEmpty())
        throw ERowValue(QStringLiteral("Banan %1 behöver en distans").arg(place));
    // The distance is made a two-decimal text with FormatFixed, for the course and for the
    // comparison in Scan.
    course = {activityName, place, TTulloUtilString::FormatFixed(2, distance.toDouble())};
    number = 0;
    for (int i = 0; i < m_courses.size(); ++i) {
        const TImportCourse &known = m_courses.at(i);
        // A match needs the same activity name, the same place ignoring case, and the same
        // distance as a number. The place is then spelled as the diary holds it, and number stays
        // 0 when nothing matches.
        if (known.Activity == course.Activity && known.Place.compare(place, Qt::CaseInsensitive) == 0
            && known.Distance.toDouble() == course.Distance.toDouble()) {
            // As the diary holds it.
            course.Place = known.Place;
            number = m_courseNumbers.at(i);
            break;
        }
    }
    return true;
}

// Adds to missing what this row needs and the diary lacks. Course errors are swallowed here, so
// Scan never fails a row on them.
void TTextImportBuilder::Scan(const QStringList &cells, TImportMissing &missing) const
{
    if (m_columnOf.contains(int(F::Course))) {
        const int column = m_columnOf.value(int(F::Activity), -1);
        QString type = m_mapping.ActivityTypeOf(column < 0 ? QString() : cells.value(column), m_displayNames);
        if (type.isEmpty())
            type = m_mapping.ActivityTypes.value(QString());
        // The family of each type is learned once by creating an activity and kept in m_families,
        // so later rows do not create one again.
        if (!type.isEmpty() && !m_families.contains(type))
            m_families.insert(type, m_app.CreateActivity(type)->Family());
        TImportCourse course;
        int number = 0;
        try {
            // An empty or unknown type reads as Other, so only time-and-distance rows with a
            // course the diary lacks are listed.
            if (m_families.value(type, TActivityFamily::Other) == TActivityFamily::TimeDistance
                && CourseOf(type, cells, course, number) && number == 0) {
                // Places are told apart as the rows find them: by letters,
                // not by their case.
                const bool listed = std::any_of(missing.Courses.cbegin(), missing.Courses.cend(), [&course](const TImportCourse &known) {
                    return known.Activity == course.Activity && known.Distance == course.Distance
                           && known.Place.compare(course.Place, Qt::CaseInsensitive) == 0;
                });
                if (!listed)
                    missing.Courses.append(course);
            }
        } catch (const EException &) {
            // A row without a distance: Build tells why it cannot be read.
        }
    }
    const int dateColumn = m_columnOf.value(int(F::Date), -1);
    // Flags dates such as those that could be read day-first or month-first, so the caller can ask
    // for the date order.
    if (dateColumn >= 0 && Values::IsAmbiguousDate(cells.value(dateColumn)))
        missing.AmbiguousDates = true;
    const int activityColumn = m_columnOf.value(int(F::Activity), -1);
    if (activityColumn >= 0) {
        const QString text = cells.value(activityColumn).trimmed();
        // Uses ActivityTypeOf without the empty-text fallback, so unplaced texts are listed even
        // when a default type exists. Texts are listed once, ignoring case.
        if (!text.isEmpty() && m_mapping.ActivityTypeOf(text, m_displayNames).isEmpty()
            && !missing.ActivityTexts.contains(text, Qt::CaseInsensitive))
            missing.ActivityTexts.append(text);
    }
    const int programColumn = m_columnOf.value(int(F::Program), -1);
    const QString program = programColumn < 0 ? QString() : cells.value(programColumn).trimmed();
    // A program already in the diary needs nothing created.
    if (program.isEmpty())
        return;
    QList<qint32> ids;
    QStringList names;
    m_app.GetExercisePrograms().GetPrograms(ids, names);
    if (names.contains(program))
        return;
    if (!missing.Programs.contains(program))
        missing.Programs.append(program);
    // operator[] creates the program's list on its first row. Later rows add the exercises not yet
    // listed.
    QStringList &exercises = missing.ProgramExercises[program];
    QList<qint32> exerciseIds;
    QStringList exerciseNames;
    m_app.GetExercises().GetExercises(exerciseIds, exerciseNames);
    for (int p = 0; p < m_pairs.size(); ++p) {
        const TPair &pair = m_pairs.at(p);
        // Only exercises with a value in this row count. They are kept in column order, which
        // CreateMissing uses as the program's slot order.
        const bool filled = !cells.value(pair.Reps).trimmed().isEmpty() || !cells.value(pair.Load).trimmed().isEmpty();
        if (!filled || exercises.contains(pair.Name))
            continue;
        // Kept in column order, as the program's slots.
        exercises.append(pair.Name);
        if (!exerciseNames.contains(pair.Name) && !missing.Exercises.contains(pair.Name))
            missing.Exercises.append(pair.Name);
    }
}

void TTextImportBuilder::CreateMissing(TCorvaleApp &app, const TImportMissing &missing)
{
    // Each course is created and saved on its own. When setting or saving fails, the new course is
    // removed and the error passed on, and the courses saved before it stay.
    TCourses &courses = app.GetCourses();
    for (const TImportCourse &course : missing.Courses) {
        const int nr = courses.NewCourse();
        try {
            courses.SetCourseValues(nr, course.Activity, TImportMissing::CourseDifficulty, course.Distance.toDouble(), course.Place);
            courses.SaveCourse(nr);
        } catch (...) {
            courses.RemoveCourse(nr);
            throw;
        }
    }
    TExercises &exercises = app.GetExercises();
    TExercisePrograms &programs = app.GetExercisePrograms();
    QHash<QString, qint32> added;
    // New exercises are added first, so the programs below can take their ids.
    for (const QString &name : missing.Exercises)
        added.insert(name, exercises.AddExercise(name));
    for (const QString &name : missing.Programs) {
        TProgramExercises programSlots;
        const QStringList names = missing.ProgramExercises.value(name);
        for (int k = 0; k < names.size() && k < WorkoutProgramSlots; ++k) {
            // A new exercise's id comes from the add, any other by its name. Only the first
            // WorkoutProgramSlots names get a slot.
            const qint32 id = added.contains(names.at(k)) ? added.value(names.at(k)) : exercises.ExerciseIdOfName(names.at(k));
            programSlots[std::size_t(k)] = QString::number(id);
        }
        const qint32 program = programs.AddProgram(name, QString());
        programs.SetProgramExercises(program, programSlots);
    }
    // Exercises and programs are saved together, once, after all of them were added.
    app.SaveExercisesAndPrograms();
}

// ---------------------------------------------------------------------------
// TTextImportFile

bool TTextImportFile::Open(const QString &fileName)
{
    if (!m_reader.Open(fileName)) {
        // The reader's error text is kept for the caller.
        m_error = m_reader.ErrorString();
        return false;
    }
    ReadHeader();
    if (m_header.isEmpty()) {
        m_error = QStringLiteral("Filen har ingen rubrikrad");
        return false;
    }
    // The header as it stands in the file: cut by the separator of a file
    // read before, it would lose its own.
    m_reader.SetSeparator(Values::DetectSeparator(m_header.join(m_reader.Separator())));
    // Cut again by the separator found in it.
    ReadHeader();
    return true;
}

void TTextImportFile::SetEncoding(TTextEncoding encoding)
{
    m_reader.SetEncoding(encoding);
    ReadHeader();
}

void TTextImportFile::SetSeparator(QChar separator)
{
    m_reader.SetSeparator(separator);
    ReadHeader();
}

void TTextImportFile::ReadHeader()
{
    // The header is searched from the file's start, with its line number reset to 0 when none is
    // found.
    m_reader.Rewind();
    m_header.clear();
    m_headerLine = 0;
    // The export's intro: a title, the date of the export and an empty
    // line before the header.
    QStringList first;
    QString line;
    for (int i = 0; i < 3 && m_reader.ReadLine(line); ++i)
        first.append(line);
    static const QRegularExpression exportDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A first line such as a title, "2024-01-31" as the second line and an empty third line mark
    // the export's intro. Raw lines are used because the intro is not split into cells.
    const bool intro = first.size() == 3 && exportDate.match(first.at(1)).hasMatch() && first.at(2).isEmpty();
    m_reader.Rewind();
    // Without an intro the reader stays at the file's start.
    if (intro) {
        for (int i = 0; i < 3; ++i)
            m_reader.ReadLine(line);
    }
    TTextRecord record;
    while (m_reader.ReadRecord(record)) {
        // Records with no cells, or with a single blank cell, are skipped.
        if (record.Cells.isEmpty() || (record.Cells.size() == 1 && record.Cells.constFirst().trimmed().isEmpty()))
            continue;
        m_header = record.Cells;
        m_headerLine = record.Line;
        break;
    }
}

void TTextImportFile::Rewind()
{
    // Reading the header again leaves the reader just past it, so NextRow starts at the first data
    // row.
    ReadHeader();
}

bool TTextImportFile::NextRow(TTextRecord &record)
{
    while (m_reader.ReadRecord(record)) {
        // A record whose cells are all blank is skipped and not counted as a row.
        const bool empty = std::all_of(record.Cells.cbegin(), record.Cells.cend(), [](const QString &cell) { return cell.trimmed().isEmpty(); });
        if (!empty)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The runs over the file

namespace
{
QString rowProblem(const TTextRecord &record, const QString &reason)
{
    // An unterminated quote is reported instead of the row's own reason, even when the row was
    // built.
    return record.Unterminated ? QStringLiteral("Filen slutar inom citattecken") : reason;
}

QString duplicateText(const TActivity &activity)
{
    return activity.GetDate() + QLatin1Char(' ') + activity.GetActivityName();
}

// Every so many rows the progress is told; its painting is the caller's.
constexpr int progressRows = 50;
} // namespace

// Reads every row as Import would, without saving. It counts the rows, lists rows that cannot be
// built, and lists duplicates that TEntryImporter finds in the diary. Missing courses, programs
// and exercises are collected on the way. A progress that returns false ends the scan with what
// was found so far.
TTextImportScan TextImport::Scan(TCorvaleApp &app, TTextImportFile &file, const TTextImportMapping &mapping,
                                 const TTextImportProgress &progress)
{
    TTextImportScan scan;
    TTextImportBuilder builder(app, mapping);
    // One importer for the whole run keeps its prepared check statements.
    TEntryImporter importer(app);
    file.Rewind();
    TTextRecord record;
    bool more = true;
    while (more) {
        // The checks of a stretch of rows share one transaction, so that
        // their statements are prepared once a stretch instead of once a
        // row; the progress is told between the stretches, outside it.
        {
            TDbTransactionGuard reading(app.GetDatabase());
            // more takes each NextRow result, so a stretch that ends at 50 rows leaves more true.
            // 120 rows give stretches of 50, 50 and 20, and progress is told after the first two
            // only.
            for (int n = 0; n < progressRows && (more = file.NextRow(record)); ++n) {
                ++scan.Rows;
                builder.Scan(record.Cells, scan.Missing);
                QString reason;
                const std::unique_ptr<TActivity> activity = builder.Build(record.Cells, reason);
                // A built row is checked for duplicates only when its last quote was closed.
                if (!activity || record.Unterminated)
                    scan.Problems.append({record.Line, rowProblem(record, reason)});
                else if (importer.Exists(*activity))
                    scan.Duplicates.append({record.Line, duplicateText(*activity)});
            }
        }
        // Told only when more rows follow; the transaction has already ended when the guard left
        // the block.
        if (more && progress && !progress(file.Permille()))
            break;
    }
    return scan;
}

// Saves each row not in skippedLines, which are matched by the file's line numbers as Scan
// reported them. Each save is its own transaction in TEntryImporter, so a failing or stopped run
// keeps the rows saved before it.
TTextImportResult TextImport::Import(TCorvaleApp &app, TTextImportFile &file, const TTextImportMapping &mapping,
                                     const QSet<int> &skippedLines, const TTextImportProgress &progress)
{
    TTextImportResult result;
    TTextImportBuilder builder(app, mapping);
    TEntryImporter importer(app);
    file.Rewind();
    TTextRecord record;
    while (file.NextRow(record)) {
        // Skipped rows are counted but neither built nor reported.
        if (skippedLines.contains(record.Line)) {
            ++result.Skipped;
            continue;
        }
        QString reason;
        const std::unique_ptr<TActivity> activity = builder.Build(record.Cells, reason);
        if (!activity || record.Unterminated) {
            result.Problems.append({record.Line, rowProblem(record, reason)});
        } else {
            try {
                importer.Save(*activity);
                ++result.Stored;
            } catch (const EException &e) {
                // A row the storage refuses (a value past a column's
                // limit) is listed like any other unreadable row.
                result.Problems.append({record.Line, QStringLiteral("Kan inte sparas (%1)").arg(e.Message())});
            }
        }
        // Told after every row, so that a stop comes after the entry saved.
        if (progress && !progress(file.Permille())) {
            result.Stopped = true;
            break;
        }
    }
    // A run that went to its end reports 1000 permille; a stopped run does not.
    if (progress && !result.Stopped)
        progress(1000);
    return result;
}
