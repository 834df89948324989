#pragma once

#include "import/TextImportReader.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TActivity;
class TCorvaleApp;
enum class TActivityFamily;
class TDefRegistry;

// What a column of a text file holds: a value of an entry. Lap and hole
// columns carry their number, pulse-interval columns the interval's text
// and exercise columns the exercise's name.
enum class TImportField : quint8 {
    None,
    Date,
    Activity,
    Place,
    Distance,
    Duration,
    // Speeds and kilometre times: read, but counted again from the
    // distances and times, so never stored.
    Derived,
    LapDistance,
    LapTime,
    Performance,
    Game,
    PulseInterval,
    Measure,
    Neck,
    Shoulder,
    Chest,
    Biceps,
    Arm,
    Waist,
    Hip,
    Thigh,
    Calf,
    GolfPar,
    GolfStroke,
    GolfCr,
    GolfSlope,
    GolfPutt,
    GolfBunker,
    GolfHcp,
    GolfNewHcp,
    GolfScore,
    HolePar,
    HoleDistance,
    HoleHcp,
    HoleStroke,
    HoleScore,
    HolePutt,
    Program,
    ExerciseReps,
    ExerciseLoad,
    Other,
    Weight,
    RestPulse,
    MaxPulse,
    AvgPulse,
    Calorie,
    Weather,
    Temperature,
    WindDir,
    Wind,
    SleepQuality,
    SleepDuration,
    SessionComment,
    ActivityComment,
    // The place of a course of the row's activity type with the row's
    // distance: the session is bound to it.
    Course,
};

struct TImportTarget
{
    TImportField Field = TImportField::None;
    int Number = 0;
    QString Name;

    bool operator==(const TImportTarget &) const = default;
};

// How the columns of one file are read: the field of every column, the
// order of day and month in its dates, whether its durations are in the
// program's own encoding (minutes, then seconds as two decimals, as the
// program's export writes them) or are minutes and "mm:ss" as spreadsheets
// hold them, and the activity type each activity text stands for.
class TTextImportMapping
{
public:
    QStringList Header;
    QList<TImportTarget> Targets;
    TDateOrder DateOrder = TDateOrder::DayMonthYear;
    bool EncodedDurations = false;
    // Activity texts of the file, by their lower-case form, to display
    // names of the diary.
    QHash<QString, QString> ActivityTypes;

    // The mapping a header suggests: the program's own export column by
    // column, any other table by the captions of the program's columns and
    // common names (Date/Datum, Distance/Distans, Time/Tid, HR/Puls ...); a
    // field guessed for two columns is kept by the first.
    static TTextImportMapping Guess(const QStringList &header);
    // True for the header of the program's own text export.
    static bool IsOwnExport(const QStringList &header);
    // The field a caption suggests in a table of another program.
    static TImportTarget GuessTarget(const QString &caption);

    // The display name the activity text stands for: the remembered or
    // chosen one, else a display name equal to the text or a common name of
    // the type ("Running", "Löpning", "Bike" ...); empty when none.
    QString ActivityTypeOf(const QString &text, const QStringList &displayNames) const;

    // The choices of a column: no field, and every field a column of any
    // table may hold; the caption of a field as the choice lists show it.
    static QList<TImportTarget> Choices();
    static QString Caption(const TImportTarget &target);

    // Kept in the settings by the header's text, and the activity types by
    // their texts for every file.
    void Remember(TDefRegistry &registry) const;
    // Takes what Remember kept for the same header; false, leaving the
    // mapping as it is, when nothing was kept for it.
    bool Recall(TDefRegistry &registry);
};

// A row that cannot be read: its line in the file and why, in Swedish.
struct TImportProblem
{
    int Line = 0;
    QString Reason;
};

// A course of an activity type: its place and its distance in km with two
// decimals.
struct TImportCourse
{
    QString Activity; // the display name
    QString Place;
    QString Distance;

    bool operator==(const TImportCourse &) const = default;
};

// What the rows of a file name that the diary lacks: courses, programs
// (with the exercises their rows fill, in column order) and exercises.
struct TImportMissing
{
    // A course must have a difficulty: the ones created get the middle one,
    // and the question says so.
    static constexpr int CourseDifficulty = 2;

    QList<TImportCourse> Courses;
    QStringList Programs;
    QHash<QString, QStringList> ProgramExercises;
    QStringList Exercises;
    // Activity texts that no activity type is chosen for.
    QStringList ActivityTexts;
    // Some date could be read day first or month first.
    bool AmbiguousDates = false;

    bool IsEmpty() const { return Courses.isEmpty() && Programs.isEmpty() && Exercises.isEmpty(); }
};

// Makes entries of the diary from the rows of a file by a mapping, through
// the setters the entry pages use, so that a row is checked as a typed
// entry would be. The entries are new and unsaved, attached to the diary
// of the application object, which must outlive the builder.
class TTextImportBuilder
{
public:
    TTextImportBuilder(TCorvaleApp &app, const TTextImportMapping &mapping);
    ~TTextImportBuilder();

    // The entry of a row, or nullptr with the reason in Swedish.
    std::unique_ptr<TActivity> Build(const QStringList &cells, QString &reason) const;

    // Looks through the rows for the names the diary lacks.
    void Scan(const QStringList &cells, TImportMissing &missing) const;
    // Adds the courses (with CourseDifficulty, no description or laps), and the
    // programs and exercises in one write of their registers: what the
    // user agreed to create.
    static void CreateMissing(TCorvaleApp &app, const TImportMissing &missing);

private:
    struct TPair;
    // The course a row names, with its number in the diary (0 when it is
    // not there); false when the row names none. A row of a type without
    // courses, or without a distance, raises the row's reason.
    bool CourseOf(const QString &activityName, const QStringList &cells, TImportCourse &course, int &number) const;
    QString Cell(const QStringList &cells, TImportField field) const;
    void SetFamilyValues(TActivity &activity, const QStringList &cells) const;
    void SetWorkout(TActivity &activity, const QStringList &cells) const;
    QString ReadValue(const QStringList &cells, int column) const;

    TCorvaleApp &m_app;
    const TTextImportMapping &m_mapping;
    QStringList m_displayNames;
    // The first column of each field without number or name.
    QHash<int, int> m_columnOf;
    QList<TPair> m_pairs;
    // The courses of the diary and their numbers, read once.
    QList<TImportCourse> m_courses;
    QList<int> m_courseNumbers;
    // The family of each display name the scan met.
    mutable QHash<QString, TActivityFamily> m_families;
};

// A text file opened for import: where its header is and what it holds.
// The program's own export starts with its title, the date and an empty
// line; any other table with its header row.
class TTextImportFile
{
public:
    // Opens the file and finds the encoding, the header and the separator
    // the header uses; false with ErrorString() when the file cannot be read
    // or holds no line.
    bool Open(const QString &fileName);
    QString ErrorString() const { return m_error; }
    TTextEncoding Encoding() const { return m_reader.Encoding(); }
    QChar Separator() const { return m_reader.Separator(); }
    // Another encoding or separator than the detected ones; the header is
    // read again.
    void SetEncoding(TTextEncoding encoding);
    void SetSeparator(QChar separator);
    const QStringList &Header() const { return m_header; }
    int HeaderLine() const { return m_headerLine; }

    // Back to the first row after the header.
    void Rewind();
    // The next row, empty lines skipped; false at the end of the file.
    bool NextRow(TTextRecord &record);
    int Permille() const { return m_reader.Permille(); }

private:
    void ReadHeader();

    TTextRecordReader m_reader;
    QString m_error;
    QStringList m_header;
    int m_headerLine = 0;
};

// Told how far the import is, 0..1000; returns false to stop it.
using TTextImportProgress = std::function<bool(int permille)>;

// A row of the file that is already in the diary.
struct TImportDuplicate
{
    int Line = 0;
    QString Text; // the date and the activity type
};

// What a first reading of the whole file found, before anything is stored.
struct TTextImportScan
{
    int Rows = 0;
    QList<TImportProblem> Problems;
    QList<TImportDuplicate> Duplicates;
    TImportMissing Missing;
};

// What an import did.
struct TTextImportResult
{
    int Stored = 0;
    int Skipped = 0;
    QList<TImportProblem> Problems;
    bool Stopped = false;
};

namespace TextImport
{
// Reads every row: the rows that cannot be read with their reasons, the
// rows already in the diary (same date, type, duration and distance) and
// the names the diary lacks. Stores nothing.
TTextImportScan Scan(TCorvaleApp &app, TTextImportFile &file, const TTextImportMapping &mapping,
                     const TTextImportProgress &progress = {});
// Stores every row that can be read as a new entry, each in a transaction
// of its own, except the rows whose lines are in `skippedLines` (the
// duplicates Scan found that the user left out: a file may well hold two
// equal entries of one day, so only what the diary held before counts). A
// row that cannot be read is listed with its reason and stored in no part.
// The progress is told after every row; stopped by it, the entries stored
// so far stay.
TTextImportResult Import(TCorvaleApp &app, TTextImportFile &file, const TTextImportMapping &mapping,
                         const QSet<int> &skippedLines, const TTextImportProgress &progress = {});
} // namespace TextImport
