#pragma once

#include "import/ImportEntry.h"
#include "import/ImportedActivity.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TActivityFamily;
class TActivityNames;
class TPulses;

// One file a watch wrote, as read: its activities, or the reason in
// Swedish why it could not be read.
struct TWatchFile
{
    QString Path;
    QList<TImportedActivity> Activities;
    QString Error;
};

// From watch files to diary entries: reading a file of any of the three
// formats, the activity type of a sport and the entry an activity becomes.
class TWatchImport final
{
public:
    TWatchImport() = delete;

    // The file extensions read, lower case without the dot.
    static const QStringList &Extensions();
    // The files with those extensions in the folder and its subfolders,
    // sorted by path.
    static QStringList FilesIn(const QString &folder);
    // Reads one file by its extension (FIT, TCX or GPX, any letter case).
    // Never throws: whatever stops the reading becomes the file's Error.
    static TWatchFile Read(const QString &path);

    // The code of the built-in activity type a sport becomes: running RUN,
    // cycling BIK, swimming SWI, cross-country skiing SKI, walking and
    // hiking TRE, paddling and kayaking CAN, inline skating INL, ice
    // skating SKA, downhill skiing DOW, strength training WOR, any other
    // sport OTH.
    static QString DefaultCodeOfSport(const QString &sport);
    // The code the user last chose for the sport, else the default. The
    // choices are kept in the user's settings under the sport's name.
    static QString CodeOfSport(const QString &sport);
    static void RememberCodeOfSport(const QString &sport, const QString &code);
    // The sport in Swedish for the free-text type and the list ("löpning");
    // a sport without a Swedish name is shown as the file names it.
    static QString SportText(const QString &sport);

    // The entry the activity becomes as a diary entry of the named type of
    // the family given: the start date, the timer time (else the elapsed
    // time) in the duration encoding, the distance in km, the pulse and
    // calories; for the time-and-distance family the lap marks (a file
    // with more than MaxLaps laps has its last laps joined so that the last
    // mark is the finish, and the note says so) and the percentages of the
    // time in each of the user's pulse intervals. What the type cannot
    // hold is told in the note.
    static TImportEntry MakeEntry(const TImportedActivity &activity, const QString &activityName, TActivityFamily family,
                                  const TPulses &pulses);

    // The share of the time, in whole percent, that the samples spend in
    // each interval (limits included), in the order of `ids`. Each sample
    // counts until the next one; a gap of more than MaxSampleGap seconds is
    // a pause and counts nothing. All zero without samples.
    static QList<qint32> PulsePercentages(const QList<TPulseSample> &samples, const TPulses &pulses,
                                          const QList<qint32> &ids);
    static constexpr double MaxSampleGap = 60.0;
};
