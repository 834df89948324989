/*
 * Decodes a FIT activity file held in memory into imported activities, one per session. Read first
 * checks the header and both checksums with Crc, then walks the data records with a bounds-checked
 * TCursor: definition messages fill one of sixteen local slots, and each data message is read by
 * the slot it names, its integer fields turned by IntegerSize and Interpret into a TFieldValues
 * set. Session, lap, record, file_id and activity messages are gathered into plain structs.
 * Afterwards each session becomes a TImportedActivity that takes the laps and pulse samples whose
 * times fall within it. Definitions must come before the data messages that use them, and
 * compressed timestamps build on the last full timestamp read.
 */
#include "import/FitDecoder.h"


#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace
{
// Seconds from 1970-01-01 to the format's epoch, 1989-12-31 00:00 UTC.
constexpr qint64 FitEpoch = 631065600;

// Global message numbers of the messages the reader keeps; a data message of any other global
// number has all its fields skipped.
constexpr quint16 MesgFileId = 0;
constexpr quint16 MesgSession = 18;
constexpr quint16 MesgLap = 19;
constexpr quint16 MesgRecord = 20;
constexpr quint16 MesgActivity = 34;
// The field number that carries a data message's timestamp; FileTypeActivity is the value field 0
// of a file_id message must hold, when present, for the file to be read.
constexpr quint8 FieldTimestamp = 253;
constexpr quint8 FileTypeActivity = 4;

// One field of a definition: its number in the message, its size in bytes (which may cover an
// array of several values) and its base type byte.
struct TFieldDef
{
    quint8 Number = 0;
    quint8 Size = 0;
    quint8 BaseType = 0;
};

// One local message slot: whether a definition has filled it, the byte order of its data, its
// global message number, its fields in data order, and the summed size of its developer fields,
// which are only skipped.
struct TMessageDef
{
    bool Defined = false;
    bool BigEndian = false;
    quint16 Global = 0;
    std::vector<TFieldDef> Fields;
    int DeveloperBytes = 0;
};

// The fields of one data message that the reader keeps: at most 256 field
// numbers, each with its first value when that value is valid.
class TFieldValues
{
public:
    // Resets only the numbers set since the last Clear, so clearing costs the fields of one
    // message rather than all 256 slots.
    void Clear()
    {
        for (const quint8 number : m_set)
            m_valid[number] = false;
        m_set.clear();
    }
    // A number set twice keeps the later value but is listed once in m_set.
    void Set(quint8 number, qint64 value)
    {
        if (!m_valid[number])
            m_set.push_back(number);
        m_valid[number] = true;
        m_values[number] = value;
    }
    std::optional<qint64> Get(quint8 number) const
    {
        if (!m_valid[number])
            return std::nullopt;
        return m_values[number];
    }

private:
    // Indexed by field number; a quint8 index cannot leave the 256 entries.
    std::array<bool, 256> m_valid{};
    std::array<qint64, 256> m_values{};
    std::vector<quint8> m_set;
};

// A session's values as raw integers in the file's units; any may be missing. End is the message's
// timestamp, not a field of its own.
struct TSessionMesg
{
    std::optional<qint64> Start, End, Sport, SubSport, Elapsed, Timer, Distance, Calories, AvgHr, MaxHr;
};

struct TLapMesg
{
    std::optional<qint64> Start, End, Elapsed, Timer, Distance;
};

// One record sample: its time, which it must have to be kept, and heart rate and distance when the
// record held them.
struct TRecordMesg
{
    qint64 Time = 0;
    std::optional<qint64> Hr, Distance;
};

// A cursor over the data records that refuses every read past their end.
class TCursor
{
public:
    // begin and end are byte offsets into data; every read checks against end first.
    TCursor(const unsigned char *data, qsizetype begin, qsizetype end) : m_data(data), m_pos(begin), m_end(end) {}
    bool AtEnd() const { return m_pos >= m_end; }
    void Need(qsizetype count) const
    {
        // Throws unless count bytes remain before end; a negative count is refused as well.
        if (count < 0 || m_end - m_pos < count)
            throw EImportError(QStringLiteral("Filen slutar mitt i ett meddelande"));
    }
    quint8 Byte()
    {
        Need(1);
        return m_data[m_pos++];
    }
    // An unsigned value of 1, 2, 4 or 8 bytes in the byte order given.
    quint64 Unsigned(int size, bool bigEndian)
    {
        Need(size);
        quint64 value = 0;
        // Assembles the value most significant byte first: little-endian bytes 0x34 0x12 read at
        // offsets 1 then 0, giving 0x1234.
        for (int i = 0; i < size; ++i) {
            const int at = bigEndian ? i : size - 1 - i;
            value = (value << 8) | m_data[m_pos + at];
        }
        m_pos += size;
        return value;
    }
    void Skip(qsizetype count)
    {
        Need(count);
        m_pos += count;
    }

private:
    const unsigned char *m_data;
    qsizetype m_pos;
    qsizetype m_end;
};

// The size of one value of a base type; 0 for the types the reader keeps no
// value of (strings, bytes, floats).
int IntegerSize(quint8 baseType)
{
    // The low five bits select the type and higher bits are ignored. Types not listed return 0, so
    // their fields are skipped whole.
    switch (baseType & 0x1F) {
    case 0x00: // enum
    case 0x01: // sint8
    case 0x02: // uint8
    case 0x0A: // uint8z
        return 1;
    case 0x03: // sint16
    case 0x04: // uint16
    case 0x0B: // uint16z
        return 2;
    case 0x05: // sint32
    case 0x06: // uint32
    case 0x0C: // uint32z
        return 4;
    case 0x0E: // sint64
    case 0x0F: // uint64
    case 0x10: // uint64z
        return 8;
    default:
        return 0;
    }
}

// The value of the raw bits in the base type; nullopt for the type's
// "invalid" value, which the format writes for a field without a value.
std::optional<qint64> Interpret(quint8 baseType, quint64 raw)
{
    // Each case maps the type's invalid marker to nullopt. Signed types sign-extend through the
    // narrow type, so a sint8 raw 0xFE gives -2 while 0x7F gives nullopt; the z types treat 0 as
    // invalid.
    switch (baseType & 0x1F) {
    case 0x00:
    case 0x02:
        return raw == 0xFF ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x01:
        return raw == 0x7F ? std::nullopt : std::optional<qint64>(qint64(qint8(quint8(raw))));
    case 0x0A:
    case 0x0B:
    case 0x0C:
        return raw == 0 ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x03:
        return raw == 0x7FFF ? std::nullopt : std::optional<qint64>(qint64(qint16(quint16(raw))));
    case 0x04:
        return raw == 0xFFFF ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x05:
        return raw == 0x7FFFFFFF ? std::nullopt : std::optional<qint64>(qint64(qint32(quint32(raw))));
    case 0x06:
        return raw == 0xFFFFFFFF ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x0E:
        return raw == 0x7FFFFFFFFFFFFFFFULL ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x0F:
        // Values beyond the signed range mean nothing to an activity.
        return raw > quint64(0x7FFFFFFFFFFFFFFFULL) ? std::nullopt : std::optional<qint64>(qint64(raw));
    case 0x10:
        return raw == 0 || raw > quint64(0x7FFFFFFFFFFFFFFFULL) ? std::nullopt : std::optional<qint64>(qint64(raw));
    default:
        return std::nullopt;
    }
}

// The sports of the format by number, in the spelling the imported activity
// uses; others are named by their number.
QString SportName(qint64 sport, std::optional<qint64> subSport)
{
    // Two sport and sub-sport pairs are named before the lookup by sport alone.
    if (sport == 10 && subSport == 20)
        return QStringLiteral("strength_training");
    if (sport == 4 && subSport == 20)
        return QStringLiteral("strength_training");
    static const std::array<const char *, 50> names{
        "generic", "running", "cycling", "transition", "fitness_equipment", "swimming", "basketball", "soccer",
        "tennis", "american_football", "training", "walking", "cross_country_skiing", "alpine_skiing",
        "snowboarding", "rowing", "mountaineering", "hiking", "multisport", "paddling", "flying", "e_biking",
        "motorcycling", "boating", "driving", "golf", "hang_gliding", "horseback_riding", "hunting", "fishing",
        "inline_skating", "rock_climbing", "sailing", "ice_skating", "sky_diving", "snowshoeing", "snowmobiling",
        "stand_up_paddleboarding", "surfing", "wakeboarding", "water_skiing", "kayaking", "rafting", "windsurfing",
        "kitesurfing", "tactical", "jumpmaster", "boxing", "floor_climbing", "baseball"};
    // Numbers outside 0..49 fall through to the numbered name, so 60 gives sport_60.
    if (sport >= 0 && sport < qint64(names.size()))
        return QString::fromLatin1(names[std::size_t(sport)]);
    return QStringLiteral("sport_%1").arg(sport);
}

// Adds the epoch offset to seconds on the format's clock and returns that instant in UTC.
QDateTime FitTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(FitEpoch + seconds, Qt::UTC);
}

// Divides a raw value by its scale, so 123456 with scale 1000 gives 123.456; a missing value gives
// -1.0.
double Scaled(std::optional<qint64> value, double scale)
{
    return value ? double(*value) / scale : -1.0;
}

// A missing value or one outside 0..100000 gives -1.
int Whole(std::optional<qint64> value)
{
    return value && *value >= 0 && *value <= 100000 ? int(*value) : -1;
}
} // namespace

// Each byte is folded in as two four-bit steps, low nibble then high; each step shifts the running
// sum four bits right and mixes in two table entries. Zero bytes give 0.
quint16 TFitDecoder::Crc(const char *data, qsizetype size)
{
    static constexpr std::array<quint16, 16> table{0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
                                                   0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    quint16 crc = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 byte = quint8(data[i]);
        quint16 tmp = table[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ tmp ^ table[byte & 0xF];
        tmp = table[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ tmp ^ table[(byte >> 4) & 0xF];
    }
    return crc;
}

QList<TImportedActivity> TFitDecoder::Read(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    // Twelve bytes is the smallest header; below that neither the header size nor the signature
    // can be read.
    if (size < 12)
        throw EImportError(QStringLiteral("Filen är för kort för att vara en FIT-fil"));
    const int headerSize = data[0];
    // The first byte is the header size and bytes 8..11 must hold the signature.
    if (headerSize < 12 || bytes.mid(8, 4) != QByteArrayLiteral(".FIT"))
        throw EImportError(QStringLiteral("Filen är ingen FIT-fil"));
    if (headerSize > size)
        throw EImportError(QStringLiteral("Filen är avkortad: filhuvudet är ofullständigt"));
    // A damaged header says nothing true about the size.
    if (headerSize >= 14) {
        const quint16 headerCrc = quint16(data[12] | data[13] << 8);
        // A header of 14 bytes or more ends with a checksum over its first twelve bytes; a zero
        // there is accepted without comparison.
        if (headerCrc != 0 && headerCrc != Crc(bytes.constData(), 12))
            throw EImportError(QStringLiteral("Filhuvudets kontrollsumma stämmer inte: filen är skadad"));
    }
    // The data size is the little-endian 32-bit value in bytes 4..7, widened to qint64 so header
    // plus data plus two cannot overflow.
    const qint64 dataSize = qint64(data[4]) | qint64(data[5]) << 8 | qint64(data[6]) << 16 | qint64(data[7]) << 24;
    const qint64 needed = headerSize + dataSize + 2;
    if (needed > size)
        throw EImportError(QStringLiteral("Filen är avkortad: %1 byte saknas").arg(needed - size));
    // With a 14-byte header and 100 data bytes, needed is 116 and end is 114: the checksum is read
    // from bytes 114 and 115 and compared with the CRC over bytes 0..113, header included.
    const qsizetype end = qsizetype(headerSize + dataSize);
    const quint16 fileCrc = quint16(data[end] | data[end + 1] << 8);
    if (fileCrc != Crc(bytes.constData(), end))
        throw EImportError(QStringLiteral("Filens kontrollsumma stämmer inte: filen är skadad"));

    // Sixteen slots, as many as a normal header's four bits can name; a redefinition replaces a
    // slot's layout for the messages after it.
    std::array<TMessageDef, 16> definitions;
    TFieldValues fields;
    std::vector<TSessionMesg> sessions;
    std::vector<TLapMesg> laps;
    std::vector<TRecordMesg> records;
    std::optional<qint64> fileType, activityTime, activityLocalTime;
    // The last full timestamp seen, the base a compressed header's offset builds on.
    std::optional<qint64> lastTimestamp;

    // The cursor spans only the data records, so the trailing checksum is never read as a message.
    TCursor cursor(data, headerSize, end);
    while (!cursor.AtEnd()) {
        const quint8 header = cursor.Byte();
        int local = 0;
        std::optional<qint64> compressedTime;
        // Compressed timestamp header: two bits pick a slot from 0..3 and five bits give seconds
        // within a 32-second window.
        if (header & 0x80) {
            local = (header >> 5) & 0x03;
            const int offset = header & 0x1F;
            // Without an earlier full timestamp the offset is dropped and the message has no time
            // of its own.
            if (lastTimestamp) {
                // The offset replaces the low five bits, and a smaller offset means the window
                // rolled over: last 1000 (low bits 8) with offset 3 gives 992 + 3 + 32 = 1027,
                // with offset 20 gives 1012.
                qint64 time = (*lastTimestamp & ~qint64(0x1F)) + offset;
                if (offset < (*lastTimestamp & 0x1F))
                    time += 0x20;
                compressedTime = time;
                lastTimestamp = time;
            }
        } else if (header & 0x40) {
            // Definition message: four bits name the slot it fills, and it yields no data.
            local = header & 0x0F;
            TMessageDef &definition = definitions[std::size_t(local)];
            cursor.Byte(); // reserved
            const quint8 architecture = cursor.Byte();
            // Architecture 0 is little-endian and 1 big-endian; any other value ends the read.
            if (architecture > 1)
                throw EImportError(QStringLiteral("Filen är skadad: okänd byteordning i en definition"));
            definition.BigEndian = architecture == 1;
            // The global number is already in the byte order just read.
            definition.Global = quint16(cursor.Unsigned(2, definition.BigEndian));
            const int count = cursor.Byte();
            definition.Fields.clear();
            definition.Fields.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i) {
                TFieldDef field;
                field.Number = cursor.Byte();
                field.Size = cursor.Byte();
                field.BaseType = cursor.Byte();
                definition.Fields.push_back(field);
            }
            definition.DeveloperBytes = 0;
            // The 0x20 bit announces developer field definitions; only their sizes are kept,
            // summed, so data messages can skip those bytes.
            if (header & 0x20) {
                const int developerCount = cursor.Byte();
                for (int i = 0; i < developerCount; ++i) {
                    cursor.Byte(); // field number
                    definition.DeveloperBytes += cursor.Byte();
                    cursor.Byte(); // developer data index
                }
            }
            definition.Defined = true;
            continue;
        } else {
            // Normal data header: four bits name the slot.
            local = header & 0x0F;
        }

        const TMessageDef &definition = definitions[std::size_t(local)];
        // A data message from an undefined slot cannot be sized, so reading stops.
        if (!definition.Defined)
            throw EImportError(QStringLiteral("Filen är skadad: ett meddelande saknar definition"));
        const bool wanted = definition.Global == MesgFileId || definition.Global == MesgSession ||
                            definition.Global == MesgLap || definition.Global == MesgRecord ||
                            definition.Global == MesgActivity;
        // Cleared per message so values of the message before never carry over.
        fields.Clear();
        for (const TFieldDef &field : definition.Fields) {
            const int valueSize = IntegerSize(field.BaseType);
            // Fields of unwanted messages, types without an integer size and fields shorter than
            // one value are skipped by their declared size.
            if (!wanted || valueSize == 0 || field.Size < valueSize) {
                cursor.Skip(field.Size);
                continue;
            }
            // An array keeps its first value.
            const quint64 raw = cursor.Unsigned(valueSize, definition.BigEndian);
            // The rest of an array field is skipped, so the cursor stays aligned with the next
            // field.
            cursor.Skip(field.Size - valueSize);
            if (const std::optional<qint64> value = Interpret(field.BaseType, raw))
                fields.Set(field.Number, *value);
        }
        // Developer field bytes follow the regular fields and are skipped as one block.
        cursor.Skip(definition.DeveloperBytes);

        // A full timestamp also becomes the base for later compressed headers; a compressed time
        // applies only when the message holds none.
        std::optional<qint64> timestamp = fields.Get(FieldTimestamp);
        if (timestamp)
            lastTimestamp = timestamp;
        else if (compressedTime)
            timestamp = compressedTime;

        switch (definition.Global) {
        case MesgFileId:
            // Only the first file_id message that names a type counts.
            if (!fileType)
                fileType = fields.Get(0);
            break;
        case MesgSession:
            // Field 2 becomes Start and the timestamp End; fields 5 to 9, 11, 16 and 17 fill the
            // remaining members in declaration order.
            sessions.push_back({fields.Get(2), timestamp, fields.Get(5), fields.Get(6), fields.Get(7), fields.Get(8),
                                fields.Get(9), fields.Get(11), fields.Get(16), fields.Get(17)});
            break;
        case MesgLap:
            laps.push_back({fields.Get(2), timestamp, fields.Get(7), fields.Get(8), fields.Get(9)});
            break;
        case MesgRecord:
            // Records without any time are dropped, since no session could claim them.
            if (timestamp)
                records.push_back({*timestamp, fields.Get(3), fields.Get(5)});
            break;
        case MesgActivity:
            // A later activity message replaces the times of an earlier one.
            activityTime = timestamp;
            activityLocalTime = fields.Get(5);
            break;
        default:
            break;
        }
    }

    // A file_id without a type does not stop the read; only a differing type does.
    if (fileType && *fileType != FileTypeActivity)
        throw EImportError(QStringLiteral("Filen innehåller ingen aktivitet utan är en FIT-fil av typ %1").arg(*fileType));
    if (sessions.empty()) {
        // A file cut short by the watch may lack its summary; its records
        // still tell when and how far.
        if (records.empty())
            throw EImportError(QStringLiteral("Filen innehåller ingen aktivitet"));
        // The substitute session spans the first to the last record time. Elapsed is in
        // milliseconds like a session's, so Scaled below turns it back into seconds; Distance is
        // the last distance any record held, while sport, timer, heart rate and calories stay
        // missing.
        TSessionMesg session;
        session.Start = records.front().Time;
        session.End = records.back().Time;
        session.Elapsed = (records.back().Time - records.front().Time) * 1000;
        for (const TRecordMesg &record : records) {
            if (record.Distance)
                session.Distance = record.Distance;
        }
        sessions.push_back(session);
    }

    std::optional<qint64> localOffset;
    // The offset is used only when within 14 hours either way; otherwise the local date comes from
    // the system's time zone.
    if (activityTime && activityLocalTime && std::abs(*activityLocalTime - *activityTime) <= 14 * 3600)
        localOffset = *activityLocalTime - *activityTime;

    std::vector<qint64> starts;
    // A session without a start falls back to the first record time, then to its own end; with
    // none of these the read fails.
    for (const TSessionMesg &session : sessions) {
        std::optional<qint64> start = session.Start;
        if (!start && !records.empty())
            start = records.front().Time;
        if (!start)
            start = session.End;
        if (!start)
            throw EImportError(QStringLiteral("Filen saknar starttid"));
        starts.push_back(*start);
    }

    QList<TImportedActivity> activities;
    for (std::size_t index = 0; index < sessions.size(); ++index) {
        const TSessionMesg &session = sessions[index];
        TImportedActivity activity;
        const std::optional<qint64> start = starts[index];
        // Sessions of a file follow each other (a triathlon's swim, ride
        // and run), the next often starting the second the one before
        // ended: what lies at or after a later session's start is that
        // session's.
        std::optional<qint64> nextStart;
        // nextStart is the earliest start strictly after this one; sessions with equal starts do
        // not bound each other.
        for (const qint64 other : starts) {
            if (other > *start && (!nextStart || other < *nextStart))
                nextStart = other;
        }
        activity.Start = FitTime(*start);
        activity.LocalDate = localOffset ? FitTime(*start + *localOffset).date() : activity.Start.toLocalTime().date();
        activity.Sport = session.Sport ? SportName(*session.Sport, session.SubSport) : QString();
        activity.TimerSeconds = Scaled(session.Timer, 1000.0);
        activity.ElapsedSeconds = Scaled(session.Elapsed, 1000.0);
        activity.DistanceMetres = Scaled(session.Distance, 100.0);
        activity.AvgPulse = Whole(session.AvgHr);
        activity.MaxPulse = Whole(session.MaxHr);
        activity.Calories = Whole(session.Calories);
        // The later of End and start plus elapsed rounded up to whole seconds: start 1000 with
        // Elapsed 90500 ms gives 1000 + 91 = 1091.
        qint64 last = session.End.value_or(*start);
        if (session.Elapsed)
            last = std::max(last, *start + (*session.Elapsed + 999) / 1000);
        // With a single session every lap and record belongs to it whatever its time.
        const bool alone = sessions.size() == 1;
        const auto inside = [&](qint64 time) { return time >= *start && time <= last && (!nextStart || time < *nextStart); };
        for (const TLapMesg &lap : laps) {
            // A lap without start or end time is dropped when the file holds several sessions.
            const std::optional<qint64> lapStart = lap.Start ? lap.Start : lap.End;
            if (!alone && (!lapStart || !inside(*lapStart)))
                continue;
            TImportedLap item;
            item.DistanceMetres = Scaled(lap.Distance, 100.0);
            // The timer time is preferred; the elapsed time stands in when a lap has none.
            item.Seconds = lap.Timer ? Scaled(lap.Timer, 1000.0) : Scaled(lap.Elapsed, 1000.0);
            activity.Laps.append(item);
        }
        for (const TRecordMesg &record : records) {
            // Heart rates outside 1..255 are left out of the pulse samples.
            if (!record.Hr || *record.Hr <= 0 || *record.Hr > 255)
                continue;
            if (!alone && !inside(record.Time))
                continue;
            // Each sample is timed in seconds from the session's start.
            activity.Pulse.append({double(record.Time - *start), int(*record.Hr)});
        }
        activities.append(activity);
    }
    // Stable, so activities with equal starts keep the order of their sessions in the file.
    std::stable_sort(activities.begin(), activities.end(),
                     [](const TImportedActivity &a, const TImportedActivity &b) { return a.Start < b.Start; });
    return activities;
}
