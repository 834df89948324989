#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TActivity;
class TCorvaleApp;
class TDbConnection;
class TDbQuery;

// One diary entry to be made from a file, in the program's value texts.
// Whatever the entry's type cannot hold is left out when it is saved: a
// time-only type takes the duration, a distance-only type the distance, a
// type of neither only the session's own values.
struct TImportEntry
{
    // The display name of the activity type in the open diary.
    QString ActivityName;
    QDate Date;
    // In the duration encoding ("41.30" is 41 min 30 s); empty for none.
    QString Duration;
    // Kilometres ("10.25"); empty for none.
    QString Distance;
    // Whole numbers as texts; empty for none.
    QString AvgPulse;
    QString MaxPulse;
    QString Calories;
    // The lap marks from the start, index-aligned: time in the duration
    // encoding and distance in km, either may be empty. At most 20.
    QStringList LapTimes;
    QStringList LapDistances;
    // Percent of the time in each of the user's pulse intervals (by id).
    QList<qint32> PulseIds;
    QList<qint32> PulseValues;
    // The general comment: what the import has to tell about the entry.
    // The type's own comment is left empty for the user.
    QString Note;
    // The activity's name for the free-text type ("Övrig").
    QString OtherActivity;
};

// Checks whether an entry is already in the open diary and saves new
// entries through the activity classes, each in a transaction of its own.
// The application object must have an open diary and outlive this object.
// One importer serves a run over many entries: it keeps its checks'
// statements and the next session number between entries.
class TEntryImporter final
{
public:
    explicit TEntryImporter(TCorvaleApp &app);
    ~TEntryImporter();

    TEntryImporter(const TEntryImporter &) = delete;
    TEntryImporter &operator=(const TEntryImporter &) = delete;

    // The activity object the entry becomes, not saved: attached to the
    // diary, with every value its type can hold. Raises the activity
    // classes' errors for values they refuse (an unknown type name raises
    // EFactory, bad lap marks EActivityLapsError and its kin).
    std::unique_ptr<TActivity> Build(const TImportEntry &entry);

    // True when the diary holds an entry of the same type on the same date
    // whose duration is within a second and whose distance is within 10 m
    // of what the entry would store (values the type does not hold are not
    // compared; two missing values are equal). Raises the database
    // layer's error when the diary cannot be read, and Build's errors.
    // Inside a transaction of the diary's connection the check's statement
    // is prepared once for all the checks of that transaction.
    bool Exists(const TImportEntry &entry);

    // Saves the entry as a new diary entry in a transaction of its own and
    // returns its session number. On any error nothing of the entry stays
    // in the diary and the error is passed on. The entry is not added to
    // the loaded activities: the caller lists the diary again afterwards.
    // The first save reads the highest number of the diary; the next ones
    // count on from the last number saved, and after an error it is read
    // again.
    int Save(const TImportEntry &entry);

    // The same two for an entry built elsewhere with every value set (the
    // text import sets fields TImportEntry does not hold); the entry must
    // be attached to the open diary and is saved as a new one.
    bool Exists(const TActivity &activity) { return ExistsLike(activity); }
    int Save(TActivity &activity);

    // The duration encoding of a number of seconds, rounded to whole
    // seconds: 2490.4 gives "41.30", 36000 gives "600.00".
    static QString DurationText(double seconds);
    // Kilometres with two decimals of a distance in metres.
    static QString KilometresText(double metres);

private:
    bool ExistsLike(const TActivity &activity);
    int NextSessionNr(TDbConnection &database);

    TCorvaleApp &m_app;
    // The checks' statements by their text.
    QHash<QString, std::shared_ptr<TDbQuery>> m_checks;
    // The number the next save takes; 0 when it is to be read.
    int m_nextNr = 0;
};
