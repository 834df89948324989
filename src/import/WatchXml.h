#pragma once

#include "import/ImportedActivity.h"

#include <QByteArray>
#include <QList>

// The XML files of training services and watches: TCX (Training Center
// database) and GPX tracks. Both raise EImportError with the reason in
// Swedish for a file that is no such XML file or holds no activity.
class TWatchXml final
{
public:
    TWatchXml() = delete;

    // One activity per Activity element: the laps with their times and
    // distances, the totals as the sum of the laps, the pulse from the
    // laps and the track points.
    static QList<TImportedActivity> ReadTcx(const QByteArray &bytes);
    // One activity per track: the distance along its points by the
    // haversine formula (within each segment), the time from its first to
    // its last point, the pulse from the track-point extension. No laps.
    static QList<TImportedActivity> ReadGpx(const QByteArray &bytes);

    // Metres along the great circle between two points given in degrees,
    // on a sphere of the earth's mean radius.
    static double Haversine(double lat1, double lon1, double lat2, double lon2);
};
