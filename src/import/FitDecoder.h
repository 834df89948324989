#pragma once

#include "import/ImportedActivity.h"

#include <QByteArray>
#include <QList>

// Reads the activity files sports watches write in the binary FIT format:
// the file header, the definition and data messages in either byte order,
// compressed timestamp headers, and the file_id, session, lap, record and
// activity messages; developer fields and every other message are skipped.
//
// Every read is checked against the end of the buffer: a file that is
// truncated, damaged or no FIT file at all raises EImportError with the
// reason in Swedish and is never read outside its bytes.
class TFitDecoder final
{
public:
    TFitDecoder() = delete;

    // One activity per session of the file, in the order of their starts.
    // Raises EImportError when the header or either checksum is wrong, the
    // data ends inside a message, a data message has no definition, the file
    // is of another kind than an activity, or it holds no activity.
    static QList<TImportedActivity> Read(const QByteArray &bytes);

    // The checksum of the format over `size` bytes.
    static quint16 Crc(const char *data, qsizetype size);
};
