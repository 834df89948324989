#pragma once

#include "foundation/Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// One recorded activity as a watch file describes it, whatever the file's
// format. Values a file does not give are negative (or empty).

// A lap of the session: its own distance and its own time, not counted
// from the start.
struct TImportedLap
{
    double DistanceMetres = -1.0;
    double Seconds = -1.0;
};

// A pulse reading and when it was taken, in seconds from the start.
struct TPulseSample
{
    double Seconds = 0.0;
    int Bpm = 0;
};

struct TImportedActivity
{
    // The start in UTC and the date of the start where it was recorded.
    QDateTime Start;
    QDate LocalDate;
    // The sport as the file names it, in lower case with words joined by
    // "_" ("running", "cross_country_skiing", "strength_training"); empty
    // when the file names none.
    QString Sport;
    double TimerSeconds = -1.0;
    double ElapsedSeconds = -1.0;
    double DistanceMetres = -1.0;
    int AvgPulse = -1;
    int MaxPulse = -1;
    int Calories = -1;
    QList<TImportedLap> Laps;
    QList<TPulseSample> Pulse;

    // The timer time when the file has it, else the elapsed time; -1 when
    // it has neither.
    double TotalSeconds() const { return TimerSeconds >= 0.0 ? TimerSeconds : ElapsedSeconds; }
};

// The reason a file could not be read, in Swedish, for the user.
class EImportError : public EException { public: using EException::EException; };
