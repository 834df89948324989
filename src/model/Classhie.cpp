/*
 * Holds the base training-diary entry: setters that check and normalise a session's values,
 * storage that writes the shared session row together with the per-activity rows and pulse
 * intervals in one transaction, list searches that turn each found row into a new entry object,
 * and year summaries and dated totals. Every statement goes through one query object, made on
 * first use from the connection given to SetDatabase and cleared before each new text, so one
 * entry's statements run one after another and each reader closes it when done. Saves keep a
 * change count, read by Load and checked by Update, so an entry saved elsewhere meanwhile is not
 * overwritten. The per-activity rows come from the Add... hooks, whose buffer may be left empty
 * and is then not run.
 */
#include "model/Classhie.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"
#include "model/ActivityName.h"
#include "reference/Pulses.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using namespace DbMisc;

namespace
{
using Str = TTulloUtilString;
using Num = TTulloUtilNumeric;
using TimeDate = TTulloUtilTimeDate;

// Parses the trimmed text as an integer and checks it against low..high inclusive. Blank text
// gives -1 with no check, so a caller whose low is -1 treats blank and "-1" alike. Example: "  7 "
// with range -1..13 gives 7, while "14" raises the error named by errorId.
int rangedInteger(const QString &text, int low, int high, const char *errorId)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return -1;
    const int value = Num::StrToInt(trimmed);
    if (value < low || value > high)
        throw EActivityError(QString::fromLatin1(errorId));
    return value;
}

bool validDayOfLeapYear(int month, int day)
{
    // 1996 is a leap year, so February 29 counts as a valid day of a summary span while February
    // 30 does not.
    return TimeDate::IsValidDate(1996, month, day);
}

// How often a new entry tries the next free number when other programs
// keep taking the one it read.
constexpr int insertAttempts = 50;

// The engine's answer to a new entry whose number another program stored
// first.
bool isNumberTaken(const EDbClientError &error)
{
    // Recognised by the primary key's constraint name in the engine's message, quotes included, so
    // another unique violation is not taken for a used number.
    return error.DatabaseText().contains(QLatin1String("\"PK_TRAININGSESSION\""));
}

// The engine's answer to a write of a row that another transaction changed
// and committed after this one began.
bool isConcurrentChange(const EDbClientError &error)
{
    // Either test alone is enough: the native code or the words in the message.
    return error.NativeCode() == QLatin1String("-913") || error.DatabaseText().contains(QLatin1String("update conflicts"));
}

// The column of the current row holding the change count; -1 in a diary
// made before rows had one.
int changeCountField(const TDbQuery &query)
{
    // Searches the open row's fields by name without regard to case, so it works on whatever the
    // current select returned; callers run it while the session row from OpenSessionRow is open.
    for (int i = 0; i < query.FieldCount(); ++i) {
        if (query.FieldName(i).compare(QLatin1String("SessionChange"), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int changeCountOf(const TDbQuery &query, int field)
{
    // A missing column (field -1) and a NULL value both read as 0.
    return field < 0 || query.FieldIsNull(field) ? 0 : int(query.FieldAsInteger(field));
}
}

TActivity::TActivity() = default;

TActivity::~TActivity() = default;

// ---------------------------------------------------------------------------
// Setters

namespace
{
// True for a date already written as the diary writes them, "yyyy-MM-dd"
// with a four-digit year: reading and writing it again would give the same
// text. A list reads one such date per row.
bool isWrittenDate(const QString &text)
{
    // The cheap shape test comes first: exact length 10 and dashes at positions 4 and 7. Then each
    // of the three parts must be all digits, accumulated into parts[]; a February 29 of a year
    // that is not a leap year passes this and fails in QDate.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    // A year under 1000 is not taken as already written, so such a date goes through the full
    // conversion in SetSessionData.
    return parts[0] >= 1000 && QDate(parts[0], parts[1], parts[2]).isValid();
}

// A plain decimal as the diary writes them ("12.50", "-3", "0.05"): an
// optional minus, a whole part without leading zeros of at most 12 digits
// and at most 3 decimals, rounded to one decimal on its own digits, half
// up. The way through a double gives the same: a number of at most 15
// digits reads back as those digits, and those are what it rounds. Empty
// for any other text.
std::optional<QString> plainDecimalToOnePlace(QStringView text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.front() == u'-';
    if (negative)
        ++i;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype wholeStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    const qsizetype wholeLength = i - wholeStart;
    // Refuses an empty whole part (".5", "-"), more than 12 digits, and leading zeros such as
    // "007"; such text falls back to the slower path in NormalizeDecimal.
    if (wholeLength == 0 || wholeLength > 12 || (wholeLength > 1 && text.at(wholeStart) == u'0'))
        return std::nullopt;
    qsizetype fractionStart = i, fractionLength = 0;
    // Anything after the whole part must be a dot followed by 1 to 3 digits and nothing else, so
    // "5." and "1.2345" are refused here.
    if (i < text.size()) {
        if (text.at(i) != u'.')
            return std::nullopt;
        fractionStart = ++i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        fractionLength = i - fractionStart;
        if (i != text.size() || fractionLength == 0 || fractionLength > 3)
            return std::nullopt;
    }
    // The whole part and one decimal, then the carry of rounding up.
    char digits[16];
    // digits holds the whole part, one decimal and room for a carry: at most 12 + 1 + 1 = 14 of
    // its 16 places.
    int count = 0;
    for (qsizetype k = wholeStart; k < wholeStart + wholeLength; ++k)
        digits[count++] = char(text.at(k).unicode());
    // Without a fraction the kept decimal is '0'. Only the second decimal decides the rounding and
    // the third is ignored, so "0.149" becomes "0.1".
    digits[count++] = fractionLength > 0 ? char(text.at(fractionStart).unicode()) : '0';
    if (fractionLength > 1 && text.at(fractionStart + 1) >= u'5') {
        // Carry: trailing 9s become 0 and the first lower digit goes up; when every digit is 9, a
        // 1 is put in front. Example: "9.96" gives digits "99", both become "0", then "100",
        // written "10.0"; "12.45" gives "124", then "125", written "12.5".
        int k = count - 1;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k < 0) {
            std::memmove(digits + 1, digits, std::size_t(count));
            digits[0] = '1';
            ++count;
        } else {
            ++digits[k];
        }
    }
    // A result of only zeros drops the minus, so "-0.04" gives "0.0" rather than "-0.0".
    const bool zero = std::all_of(digits, digits + count, [](char c) { return c == '0'; });
    // At most a minus, 13 digits before the point, the point and one decimal: 16 of the 20 places.
    char result[20];
    int length = 0;
    if (negative && !zero)
        result[length++] = '-';
    for (int k = 0; k < count - 1; ++k)
        result[length++] = digits[k];
    // The last digit is always the single decimal, so the output always has exactly one decimal;
    // "-3" gives "-3.0".
    result[length++] = '.';
    result[length++] = digits[count - 1];
    return QString::fromLatin1(result, length);
}
} // namespace

void TActivity::SetSessionData(const QString &date, const QString &place, const QString &sessionComment, const QString &weight)
{
    // A date already in written form is kept as it is; any other text goes through StrToDate and
    // DateToStr. Both new values are worked out before any member changes, so a conversion that
    // throws leaves the entry as it was.
    const QString normalizedDate = isWrittenDate(date) ? date : TimeDate::DateToStr(TimeDate::StrToDate(date));
    const QString normalizedWeight = NormalizeDecimal(weight);
    m_date = normalizedDate;
    m_place = place;
    m_sessionComment = sessionComment;
    // A comment set here is final, so the mark set by LeaveDetailsTo, which says the comment is
    // still to come from the source, is cleared.
    m_commentPending = false;
    m_weight = normalizedWeight;
}

void TActivity::LeaveDetailsTo(TListedDetailsSource *source)
{
    m_detailsSource = source;
    // With a source, the comment is marked as still to be fetched, and so are the laps, but only
    // for the time-distance family. Passing null clears both marks.
    m_commentPending = source != nullptr;
    m_lapsPending = source != nullptr && Family() == TActivityFamily::TimeDistance;
}

void TActivity::TakeListedComment(const QString &comment)
{
    m_sessionComment = comment;
    // The comment no longer counts as left to the details source.
    m_commentPending = false;
}

void TActivity::SetPulse(const QString &rest, const QString &avg, const QString &max)
{
    // The three pulse texts are stored as given, without a check or trimming.
    m_restPulse = rest;
    m_avgPulse = avg;
    m_maxPulse = max;
}

void TActivity::SetCalorie(const QString &text)
{
    // The converted number is not kept: the call is there for what StrToInt does with text that is
    // not a whole number, and the trimmed text is what is stored. Blank text skips the parse and
    // stores an empty string.
    if (!text.trimmed().isEmpty())
        Num::StrToInt(text);
    m_calorie = text.trimmed();
}

void TActivity::SetWeather(const QString &weather, const QString &windDir, const QString &wind)
{
    // All three values are converted before any member changes. Weather takes -1..13 and wind
    // direction -1..8; blank gives -1 from rangedInteger, which is then stored through IntText
    // like any other value.
    const int weatherValue = rangedInteger(weather, -1, 13, "Classhie 17");
    const int windDirValue = rangedInteger(windDir, -1, 8, "Classhie 18");
    const QString normalizedWind = NormalizeDecimal(wind);
    m_weather = Str::IntText(weatherValue);
    m_windDir = Str::IntText(windDirValue);
    m_wind = normalizedWind;
}

void TActivity::SetTemperature(const QString &text)
{
    // As in SetCalorie, the parse result is dropped. The stored text is NormalizeDecimal's
    // one-decimal form, so "-3" becomes "-3.0".
    if (!text.trimmed().isEmpty())
        Num::StrToFloat(text);
    m_temperature = NormalizeDecimal(text);
}

void TActivity::SetSleep(const QString &quality, const QString &duration)
{
    // Sleep quality takes -1..2, with blank read as -1; the duration is kept as given.
    m_sleepQuality = Str::IntText(rangedInteger(quality, -1, 2, "Classhie 19"));
    m_sleepDuration = duration;
}

void TActivity::SetComment(const QString &text)
{
    // A longer comment is cut to MaxCommentLength characters rather than refused.
    m_comment = text.left(MaxCommentLength);
}

void TActivity::SetPulseIntervals(const QList<qint32> *ids, const QList<qint32> *values)
{
    // Every check raises before anything is changed: both lists, the pulse list, equal lengths,
    // then each value in 0..100.
    if (!ids)
        throw EActivityError(QStringLiteral("Classhie 21"));
    if (!values)
        throw EActivityError(QStringLiteral("Classhie 22"));
    if (!m_pulses)
        throw EActivityError(QStringLiteral("Classhie 23"));
    if (ids->size() != values->size())
        throw EActivityError(QStringLiteral("Classhie 24"));
    for (qint32 value : *values) {
        if (value < 0 || value > 100)
            throw EActivityError(QStringLiteral("Classhie 25"));
    }
    // Pairs whose id the pulse list does not know are dropped, keeping their order. Example: ids
    // {3, 7} and values {50, 60}, with only 7 known, store {7} and {60}.
    QList<qint32> keptIds, keptValues;
    for (int i = 0; i < ids->size(); ++i) {
        if (m_pulses->PulseExists(ids->at(i))) {
            keptIds.append(ids->at(i));
            keptValues.append(values->at(i));
        }
    }
    m_pulseIds = keptIds;
    m_pulseValues = keptValues;
}

void TActivity::SetDatabase(TDbConnection *database)
{
    // The same connection again keeps the existing query and whatever it has open.
    if (database == m_database)
        return;
    m_database = database;
    // The statement buffer is made when first used: a search makes an object
    // per row found, and most of them never run a statement of their own.
    m_query.reset();
}

QString TActivity::GetActivityName() const
{
    // Empty without a names table; with one, NameOfCode raises when the code is not listed.
    return m_activityNames ? m_activityNames->NameOfCode(m_activityCode) : QString();
}

int TActivity::GetPulseIntervals(QList<qint32> &ids, QList<qint32> &values) const
{
    // Both out lists are replaced, not appended to; the result is the number of pairs.
    ids = m_pulseIds;
    values = m_pulseValues;
    return int(ids.size());
}

void TActivity::SetCode(const QString &code, const QString &tableName)
{
    m_activityCode = code;
    m_tableName = tableName;
}

TDbQuery &TActivity::Query()
{
    // Made once, on first use, and reused for every later statement of this entry; without a
    // connection it raises "Query är nil".
    if (!m_query) {
        if (!m_database)
            throw EDbMiscError(QStringLiteral("Query är nil"));
        m_query = std::make_unique<TDbQuery>(*m_database);
    }
    return *m_query;
}

// ---------------------------------------------------------------------------
// Helpers

QString TActivity::NormalizeDecimal(const QString &text)
{
    // A list reads thousands of stored values; most are plain decimals.
    if (std::optional<QString> plain = plainDecimalToOnePlace(QStringView(text).trimmed()))
        return *plain;
    // Fallback: spaces are taken out, and a blank or lone "." gives an empty value. A missing
    // digit beside the point is filled in, so ".5" becomes "0.5" and "5." becomes "5.0" before
    // StrToFloat and FormatFixed give one decimal.
    QString value = Str::RemoveChars(text.trimmed(), QStringLiteral(" "), false);
    if (value.isEmpty() || value == QLatin1String("."))
        return QString();
    if (value.startsWith(QLatin1Char('.')))
        value.prepend(QLatin1Char('0'));
    if (value.endsWith(QLatin1Char('.')))
        value.append(QLatin1Char('0'));
    return Str::FormatFixed(1, Num::StrToFloat(value));
}

void TActivity::CheckNonNegativeInt(const QString &text, int max)
{
    // Blank text passes. Otherwise the value must be at least 0 and, unless max is -1, at most
    // max; the error carries the wording of a conversion error.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const int value = Num::StrToInt(trimmed);
    if (value < 0 || (max != -1 && value > max))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

void TActivity::CheckDecimalRange(const QString &text, double max)
{
    // Blank text passes; otherwise the value must lie in 0..max, both ends allowed.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const double value = Num::StrToFloat(trimmed);
    if (value < 0 || value > max)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

void TActivity::CheckOneRow() const
{
    // -1 when no query was ever made, so that case also raises, with the count in the message.
    const int rows = m_query ? m_query->RowsAffected() : -1;
    if (rows != 1)
        throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: %1").arg(rows));
}

void TActivity::ExecuteBuffer(bool checkOneRow)
{
    TDbQuery &query = Query();
    // A hook that added nothing leaves the SQL empty: nothing runs and no row count is checked, so
    // a type without rows of its own needs no special case.
    if (query.SQL().isEmpty())
        return;
    query.ExecSQL();
    if (checkOneRow)
        CheckOneRow();
}

void TActivity::OpenTypeRow(const QString &keyColumn, const QString &param)
{
    // The caller must have cleared the buffer and supplies the key column and parameter name. On
    // success the query stays open on the row for the caller to read and close; with no row it is
    // closed and "Classhie 01" is raised.
    TDbQuery &query = Query();
    AddLine(&query, QStringLiteral("select * from ") + m_tableName);
    AddLine(&query, QStringLiteral("where ") + keyColumn + QStringLiteral(" = :") + param);
    query.SetInteger(param, m_sessionNr);
    query.Open();
    if (query.Eof()) {
        query.Close();
        throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: 0"));
    }
}

QString TActivity::Column(const QString &column, int kind) const
{
    return GetColumn(m_query.get(), column, kind);
}

// ---------------------------------------------------------------------------
// Storage

void TActivity::Insert()
{
    // The first attempt keeps the number already set; each later one reads a new number inside
    // InsertRows. Only the taken-number error is retried, at most insertAttempts times in all,
    // after which it is raised; any other error goes straight out.
    for (int attempt = 1;; ++attempt) {
        try {
            InsertRows(attempt > 1);
            break;
        } catch (const EDbClientError &error) {
            if (!isNumberTaken(error) || attempt == insertAttempts)
                throw;
        }
    }
    // Set only after an attempt has committed, so a failed insert leaves the state as it was.
    m_state = TState::Stored;
    // A new row's change count starts at its column's default.
    m_changeRead = 0;
}

void TActivity::InsertRows(bool renumber)
{
    // What the save takes from elsewhere in the diary is read in the save's
    // own transaction, so that it is still so when the rows are written.
    TDbTransactionGuard transaction(*m_database);
    // Every row below is written in this transaction and committed together by Commit at the end.
    TDbQuery &query = Query();
    if (renumber) {
        // Another program stored an entry under this number since it was
        // read: the next free one is read here, where every save committed
        // before this transaction began is seen. One still being saved
        // elsewhere may take it too; then this is tried again.
        query.Clear();
        AddLine(&query, QStringLiteral("select max(SessionNr) from TrainingSession"));
        TDbQueryCloser closer(query);
        query.Open();
        // Example: with the table's highest number 42 and this entry's number 42, the next try is
        // 43. Taking the max with m_sessionNr + 1 makes each retry move past the last one, even
        // when the maximum read has not changed.
        const int next = query.Eof() ? 1 : int(query.FieldAsInteger(0)) + 1;
        m_sessionNr = std::max(next, m_sessionNr + 1);
    }
    // PrepareSave runs inside the transaction and after any renumbering, so it works with the
    // number the rows are written under.
    PrepareSave();
    query.Clear();
    AddLine(&query, QStringLiteral("insert into TrainingSession"));
    AddLine(&query, QStringLiteral("(SessionNr, SessionDate, SessionActivity,"));
    AddLine(&query, QStringLiteral(" SessionPlace, SessionWeight, SessionRestPulse,"));
    AddLine(&query, QStringLiteral(" SessionAvgPulse, SessionMaxPulse, SessionCalorie,"));
    AddLine(&query, QStringLiteral(" SessionWeather, SessionTemperature, SessionWindDir,"));
    AddLine(&query, QStringLiteral(" SessionWind, SessionSleepQuality, SessionSleepDuration,"));
    AddLine(&query, QStringLiteral(" SessionComment)"));
    // The values must follow the column list above in the same order; the number is bound directly
    // and the rest through AddValue.
    AddLine(&query, QStringLiteral("values(:snr,"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);
    const QString comma = QStringLiteral(",");
    AddValue(&query, QStringLiteral("sd"), vkDate, comma, false, m_date);
    AddValue(&query, QStringLiteral("sa"), vkText, comma, false, m_activityCode);
    AddValue(&query, QStringLiteral("sp"), vkText, comma, false, m_place);
    AddValue(&query, QStringLiteral("sw"), vkDecimal, comma, true, m_weight);
    AddValue(&query, QStringLiteral("srp"), vkInteger, comma, true, m_restPulse);
    AddValue(&query, QStringLiteral("sap"), vkInteger, comma, true, m_avgPulse);
    AddValue(&query, QStringLiteral("smp"), vkInteger, comma, true, m_maxPulse);
    AddValue(&query, QStringLiteral("sca"), vkInteger, comma, true, m_calorie);
    AddValue(&query, QStringLiteral("swe"), vkInteger, comma, false, m_weather);
    AddValue(&query, QStringLiteral("ste"), vkDecimal, comma, true, m_temperature);
    AddValue(&query, QStringLiteral("swd"), vkInteger, comma, false, m_windDir);
    AddValue(&query, QStringLiteral("sww"), vkDecimal, comma, true, m_wind);
    AddValue(&query, QStringLiteral("ssq"), vkInteger, comma, false, m_sleepQuality);
    AddValue(&query, QStringLiteral("ssd"), vkDecimal, comma, true, m_sleepDuration);
    AddValue(&query, QStringLiteral("sc"), vkText, QStringLiteral(")"), false, m_sessionComment);
    query.ExecSQL();
    // The session row must report exactly one row. Then the type row, details and program rows
    // follow, each from its hook and each checked for one row when its hook added any SQL.
    CheckOneRow();

    query.Clear();
    AddInsertTypeRow();
    ExecuteBuffer(true);
    query.Clear();
    AddInsertDetails();
    ExecuteBuffer(true);
    query.Clear();
    AddInsertProgram();
    ExecuteBuffer(true);
    // Pulse intervals are written last, after every other row of this number.
    InsertPulseIntervals();
    transaction.Commit();
}

bool TActivity::OpenSessionRow()
{
    // The buffer is cleared first. True leaves the query open on the row for the caller to read
    // and close; false closes it.
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select * from TrainingSession"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);
    query.Open();
    if (!query.Eof())
        return true;
    query.Close();
    return false;
}

void TActivity::Load()
{
    TDbQuery &query = Query();
    if (!OpenSessionRow())
        throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: 0"));
    // The code read here is not used; the entry keeps the code it already has.
    const QString code = Column(QStringLiteral("SessionActivity"), vkText);
    // Stored values pass through the same setters as input, so they are normalised the same way,
    // and a stored value out of range raises here.
    SetSessionData(Column(QStringLiteral("SessionDate"), vkDate), Column(QStringLiteral("SessionPlace"), vkText),
                   Column(QStringLiteral("SessionComment"), vkText), Column(QStringLiteral("SessionWeight"), vkDecimal));
    SetPulse(Column(QStringLiteral("SessionRestPulse"), vkInteger), Column(QStringLiteral("SessionAvgPulse"), vkInteger),
             Column(QStringLiteral("SessionMaxPulse"), vkInteger));
    SetCalorie(Column(QStringLiteral("SessionCalorie"), vkInteger));
    SetWeather(Column(QStringLiteral("SessionWeather"), vkInteger), Column(QStringLiteral("SessionWindDir"), vkInteger),
               Column(QStringLiteral("SessionWind"), vkDecimal));
    SetTemperature(Column(QStringLiteral("SessionTemperature"), vkDecimal));
    SetSleep(Column(QStringLiteral("SessionSleepQuality"), vkInteger), Column(QStringLiteral("SessionSleepDuration"), vkDecimal));
    const int changeField = changeCountField(query);
    // -1 marks a diary without the change-count column, which makes Update skip the comparison.
    const int changeRead = changeField < 0 ? -1 : changeCountOf(query, changeField);
    // The session row is closed before the buffer is reused for the type row.
    query.Close();
    Q_UNUSED(code);

    query.Clear();
    LoadTypeRow();
    query.Clear();
    LoadDetails();
    LoadPulseIntervals();
    // State and change count are set only after every part has loaded, so a failure midway leaves
    // them as they were.
    m_state = TState::Stored;
    m_changeRead = changeRead;
    // Everything the list left for later has been read with the rest.
    m_detailsSource = nullptr;
}

void TActivity::Update()
{
    // The save's own transaction would wait for a row held by another
    // program's save for as long as that save takes, which is for ever when
    // that computer went to sleep in the middle of it. The wait is tried
    // first, in a transaction that gives up in time.
    if (!m_database->RowsFreeWithin(
            QStringLiteral("update TrainingSession set SessionNr = SessionNr where SessionNr = %1").arg(m_sessionNr),
            LockWaitSeconds))
        throw EActivityBusy();
    // Only a conflict error becomes EActivityChanged; every other database error passes on
    // unchanged.
    try {
        UpdateRows();
    } catch (const EDbClientError &error) {
        // Another program saved the entry after this transaction began.
        if (isConcurrentChange(error))
            throw EActivityChanged();
        throw;
    }
}

void TActivity::UpdateRows()
{
    TDbTransactionGuard transaction(*m_database);
    TDbQuery &query = Query();
    // The row as stored now, in the save's own transaction: whether it is
    // still there and still what this program read.
    if (!OpenSessionRow())
        throw EActivityRemoved();
    const int changeField = changeCountField(query);
    const int stored = changeCountOf(query, changeField);
    query.Close();
    // Compared only when the column exists and Load read a count. Example: Load read 4 and another
    // program has since saved, storing 5; stored is then 5, not 4, so EActivityChanged is raised
    // before anything is written.
    if (changeField >= 0 && m_changeRead >= 0 && stored != m_changeRead)
        throw EActivityChanged();

    PrepareSave();
    query.Clear();
    AddLine(&query, QStringLiteral("update TrainingSession set"));
    if (changeField >= 0) {
        AddLine(&query, QStringLiteral("SessionChange = :schg,"));
        // Writes stored + 1, so a later reader sees a new count: 4 becomes 5.
        query.SetInteger(QStringLiteral("schg"), stored + 1);
    }
    const QString comma = QStringLiteral(",");
    AddSetClause(&query, QStringLiteral("SessionDate"), QStringLiteral("sd"), comma, false, m_date, vkDate);
    AddSetClause(&query, QStringLiteral("SessionPlace"), QStringLiteral("sp"), comma, false, m_place, vkText);
    AddSetClause(&query, QStringLiteral("SessionWeight"), QStringLiteral("sw"), comma, true, m_weight, vkDecimal);
    AddSetClause(&query, QStringLiteral("SessionRestPulse"), QStringLiteral("srp"), comma, true, m_restPulse, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionAvgPulse"), QStringLiteral("sap"), comma, true, m_avgPulse, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionMaxPulse"), QStringLiteral("smp"), comma, true, m_maxPulse, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionCalorie"), QStringLiteral("sca"), comma, true, m_calorie, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionWeather"), QStringLiteral("swe"), comma, false, m_weather, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionTemperature"), QStringLiteral("ste"), comma, true, m_temperature, vkDecimal);
    AddSetClause(&query, QStringLiteral("SessionWindDir"), QStringLiteral("swd"), comma, false, m_windDir, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionWind"), QStringLiteral("sww"), comma, true, m_wind, vkDecimal);
    AddSetClause(&query, QStringLiteral("SessionSleepQuality"), QStringLiteral("ssq"), comma, false, m_sleepQuality, vkInteger);
    AddSetClause(&query, QStringLiteral("SessionSleepDuration"), QStringLiteral("ssd"), comma, true, m_sleepDuration, vkDecimal);
    // The last clause ends in a space instead of a comma, so the where line follows a complete
    // list of assignments.
    AddSetClause(&query, QStringLiteral("SessionComment"), QStringLiteral("sc"), QStringLiteral(" "), false, m_sessionComment, vkText);
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);

    query.ExecSQL();
    CheckOneRow();
    query.Clear();
    AddUpdateTypeRow();
    ExecuteBuffer(true);
    query.Clear();
    AddUpdateDetails();
    ExecuteBuffer(true);
    query.Clear();
    AddUpdateProgram();
    ExecuteBuffer(true);
    // Pulse intervals are replaced as a whole: every row of this number is removed, then the
    // current list is written.
    DeletePulseIntervals();
    InsertPulseIntervals();
    transaction.Commit();
    // Updated only after the commit, so a failed save keeps the count Load read and a retry
    // compares against it again; after writing 4 + 1 it holds 5.
    m_changeRead = changeField < 0 ? -1 : stored + 1;
}

void TActivity::EnsureChangeCount(TDbConnection &database)
{
    // Looks the column up in the engine's catalogue, where names are held in capitals. When the
    // column is there nothing happens, so this can be called on every open.
    if (database.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$relation_fields "
                                                "where rdb$relation_name = 'TRAININGSESSION' and rdb$field_name = 'SESSIONCHANGE'"))
        > 0)
        return;
    TDbTransactionGuard transaction(database);
    // Data definition goes straight to the driver: it touches no rows to
    // count.
    QSqlQuery query(database.Database());
    // Existing rows get the default 0, the same count changeCountOf gives a NULL.
    if (!query.exec(QStringLiteral("alter table TrainingSession add SessionChange integer default 0")))
        throw EDbClientError(query.lastError(), QString());
    query.finish();
    transaction.Commit();
}

void TActivity::Delete()
{
    TDbQuery &query = Query();
    // Dependent rows go first and the session row last, all in one transaction. The program and
    // details hooks may remove any number of rows, so only the type row and the session row must
    // report exactly one.
    TDbTransactionGuard transaction(*m_database);
    query.Clear();
    AddDeleteProgram();
    ExecuteBuffer(false);
    query.Clear();
    AddDeleteTypeRow();
    ExecuteBuffer(true);
    query.Clear();
    AddDeleteDetails();
    ExecuteBuffer(false);
    DeletePulseIntervals();
    query.Clear();
    AddLine(&query, QStringLiteral("delete from TrainingSession"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);
    query.ExecSQL();
    CheckOneRow();
    transaction.Commit();
}

void TActivity::InsertPulseIntervals()
{
    // Without a pulse list nothing is written.
    if (!m_pulses)
        return;
    TDbQuery &query = Query();
    for (int i = 0; i < m_pulseIds.size(); ++i) {
        // Ids the pulse list no longer knows are skipped. PulseNr is the position in the whole
        // list plus one, so a skipped id leaves a gap in the numbering, such as 1 and 3.
        if (!m_pulses->PulseExists(m_pulseIds.at(i)))
            continue;
        query.Clear();
        AddLine(&query, QStringLiteral("insert into TrainingSessionPulse"));
        AddLine(&query, QStringLiteral("(SessionNr, PulseNr, PulseId, PulseValue)"));
        AddLine(&query, QStringLiteral("values(:snr,"));
        query.SetInteger(QStringLiteral("snr"), m_sessionNr);
        const QString comma = QStringLiteral(",");
        AddValue(&query, QStringLiteral("pnr"), vkInteger, comma, false, QString::number(i + 1));
        AddValue(&query, QStringLiteral("pid"), vkInteger, comma, false, QString::number(m_pulseIds.at(i)));
        AddValue(&query, QStringLiteral("pva"), vkInteger, QStringLiteral(")"), false, QString::number(m_pulseValues.at(i)));
        query.ExecSQL();
        CheckOneRow();
    }
}

void TActivity::DeletePulseIntervals()
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("delete from TrainingSessionPulse"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);
    // No row count is checked: an entry may have no intervals.
    query.ExecSQL();
}

void TActivity::SetStoredPulseIntervals(const QList<qint32> &ids, const QList<qint32> &values)
{
    // Stored as given, without the checks of SetPulseIntervals.
    m_pulseIds = ids;
    m_pulseValues = values;
}

void TActivity::LoadPulseIntervals()
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select * from TrainingSessionPulse"));
    AddLine(&query, QStringLiteral("where SessionNr = :snr"));
    AddLine(&query, QStringLiteral("order by PulseNr"));
    query.SetInteger(QStringLiteral("snr"), m_sessionNr);
    QList<qint32> ids, values;
    query.Open();
    // Ordering by PulseNr rebuilds the list in the order InsertPulseIntervals wrote it. The
    // members are replaced only once the read has finished.
    for (; !query.Eof(); query.Next()) {
        ids.append(qint32(query.FieldAsInteger(QStringLiteral("PulseId"))));
        values.append(qint32(query.FieldAsInteger(QStringLiteral("PulseValue"))));
    }
    query.Close();
    m_pulseIds = ids;
    m_pulseValues = values;
}

// ---------------------------------------------------------------------------
// List queries

void TActivity::AddListColumns()
{
    TDbQuery &query = Query();
    AddLine(&query, QStringLiteral("select SessionNr, SessionDate, SessionActivity,"));
    AddLine(&query, QStringLiteral("SessionPlace, SessionWeight, SessionRestPulse,"));
    AddLine(&query, QStringLiteral("SessionAvgPulse, SessionMaxPulse, SessionCalorie,"));
    AddLine(&query, QStringLiteral("SessionWeather, SessionTemperature, SessionWindDir,"));
    // A searcher that leaves the details of what it lists to a source (see
    // LeaveDetailsTo) reads no comment: the engine opens a text object per
    // row for it, so the source reads it when it is first asked for.
    if (m_detailsSource) {
        AddLine(&query, QStringLiteral("SessionWind, SessionSleepQuality, SessionSleepDuration"));
        return;
    }
    AddLine(&query, QStringLiteral("SessionWind, SessionSleepQuality, SessionSleepDuration,"));
    // A comment of at most 1000 characters comes back as a varchar in SessionCommentText, a longer
    // one only as SessionComment, so for any row at most one of the two is set. LoadListRow reads
    // them in that order.
    AddLine(&query, QStringLiteral("case when char_length(SessionComment) <= 1000 then cast(SessionComment as varchar(1000)) end as SessionCommentText,"));
    AddLine(&query, QStringLiteral("case when char_length(SessionComment) > 1000 then SessionComment end as SessionComment"));
}

void TActivity::AddSessionFilters(const QString &dateFrom, const QString &dateTo, const QString &weightTo, const QString &weightFrom,
                                  const QString &comment, const QString &place)
{
    TDbQuery *query = &Query();
    // Filters are appended after the caller's where clause in this fixed order, each with its own
    // parameter name. The weight bounds arrive as weightTo, then weightFrom; from is used as the
    // lower bound and to as the upper.
    AddFilter(query, QStringLiteral("SessionDate"), foAtLeast, false, dateFrom, vkDate, QStringLiteral("sed1"));
    AddFilter(query, QStringLiteral("SessionDate"), foAtMost, false, dateTo, vkDate, QStringLiteral("sed2"));
    AddFilter(query, QStringLiteral("SessionPlace"), foContains, false, place, vkText, QStringLiteral("sep"));
    AddFilter(query, QStringLiteral("SessionComment"), foContains, false, comment, vkText, QStringLiteral("sec"));
    AddFilter(query, QStringLiteral("SessionWeight"), foAtLeast, true, weightFrom, vkDecimal, QStringLiteral("sew1"));
    AddFilter(query, QStringLiteral("SessionWeight"), foAtMost, true, weightTo, vkDecimal, QStringLiteral("sew2"));
}

void TActivity::RunListQuery(QList<int> &numbers)
{
    TDbQuery &query = Query();
    // Rows come in date order, and by number within a date. numbers is appended to, not cleared.
    AddLine(&query, QStringLiteral("order by sessiondate, sessionnr"));
    // The closer closes the query when this returns or throws.
    TDbQueryCloser closer(query);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        numbers.append(int(query.FieldAsInteger(QStringLiteral("SessionNr"))));
        if (m_rowFoundEvent) {
            // Each row becomes an object of this object's own class.
            m_rowObject = Class()->Create();
            LoadListRow();
            m_rowFoundEvent(m_rowObject);
            m_rowObject.reset();
        }
    }
}

void TActivity::LoadListRow()
{
    TActivity *row = m_rowObject.get();
    // Raised when called without a row object, that is, outside RunListQuery's loop.
    if (!row)
        throw EActivityError(QStringLiteral("Classhie 02"));
    row->SetActivityNames(m_activityNames);
    row->SetSessionNr(int(Query().FieldAsInteger(QStringLiteral("SessionNr"))));
    QString comment;
    // With a details source no comment column was selected, so the comment stays empty and is left
    // to the source.
    if (!m_detailsSource) {
        comment = Column(QStringLiteral("SessionCommentText"), vkText);
        if (comment.isEmpty())
            comment = Column(QStringLiteral("SessionComment"), vkText);
        // The short-text column is tried first, then the long one; the result goes to RemoveChars
        // with the carriage return and line feed characters.
        comment = Str::RemoveChars(comment, QStringLiteral("\r\n"), true);
    }
    row->SetSessionData(Column(QStringLiteral("SessionDate"), vkDate), Column(QStringLiteral("SessionPlace"), vkText), comment,
                        Column(QStringLiteral("SessionWeight"), vkDecimal));
    row->SetPulse(Column(QStringLiteral("SessionRestPulse"), vkInteger), Column(QStringLiteral("SessionAvgPulse"), vkInteger),
                  Column(QStringLiteral("SessionMaxPulse"), vkInteger));
    row->SetCalorie(Column(QStringLiteral("SessionCalorie"), vkInteger));
    row->SetWeather(Column(QStringLiteral("SessionWeather"), vkInteger), Column(QStringLiteral("SessionWindDir"), vkInteger),
                    Column(QStringLiteral("SessionWind"), vkDecimal));
    row->SetTemperature(Column(QStringLiteral("SessionTemperature"), vkDecimal));
    row->SetSleep(Column(QStringLiteral("SessionSleepQuality"), vkInteger), Column(QStringLiteral("SessionSleepDuration"), vkDecimal));
    row->SetState(TState::Listed);
    // LeaveDetailsTo comes last because SetSessionData clears the comment mark that LeaveDetailsTo
    // sets.
    row->LeaveDetailsTo(m_detailsSource);
}

void TActivity::Search(const TSearchParams &filter, QList<int> &numbers)
{
    TDbQuery &query = Query();
    query.Clear();
    AddListColumns();
    AddLine(&query, QStringLiteral("from TrainingSession"));
    // Limits the search to this entry's activity code, placed in the text; the filters and
    // RunListQuery's order clause follow.
    AddLine(&query, QStringLiteral("where SessionActivity = '") + m_activityCode + QStringLiteral("'"));
    AddSessionFilters(filter.DateFrom, filter.DateTo, filter.WeightTo, filter.WeightFrom, filter.Comment, filter.Place);
    RunListQuery(numbers);
}

// ---------------------------------------------------------------------------
// Places, summaries and totals

void TActivity::GetPlaces(QStringList *list)
{
    // A null list is ignored without an error.
    if (!list)
        return;
    TDbQuery &query = Query();
    query.Clear();
    // Each non-empty place of this activity appears once, in the order the engine returns them.
    AddLine(&query, QStringLiteral("select distinct SessionPlace from TrainingSession"));
    AddLine(&query, QStringLiteral("where SessionActivity = :sActivity and"));
    AddLine(&query, QStringLiteral("      SessionPlace <> ''"));
    query.SetText(QStringLiteral("sActivity"), m_activityCode);
    list->clear();
    query.Open();
    for (; !query.Eof(); query.Next())
        list->append(Column(QStringLiteral("SessionPlace"), vkText));
    query.Close();
}

void TActivity::AddCountSelect(const QString &code)
{
    TDbQuery &query = Query();
    // Each session gives the value 1 as TValue, so summing TValue counts sessions.
    AddLine(&query, QStringLiteral("select SessionDate as TDate, 1 as TValue"));
    AddLine(&query, QStringLiteral("from TrainingSession"));
    AddLine(&query, QStringLiteral("where SessionActivity = '") + code + QStringLiteral("'"));
}

void TActivity::AddSeriesSelect(const TSettingsValues &)
{
    // The base series counts this activity's sessions and shows whole numbers.
    AddCountSelect(m_activityCode);
    m_seriesDecimals = 0;
}

double TActivity::SeriesValue(const QString &text, const TSettingsValues &) const
{
    // TValue arrives as text and is converted here.
    return Num::StrToFloat(text);
}

QString TActivity::FormatSeriesValue(double value, const TSettingsValues &) const
{
    // Uses the number of decimals that AddSeriesSelect set for the series.
    return Str::FormatFixed(m_seriesDecimals, value);
}

void TActivity::GetYearSummaries(int fromMonth, int fromDay, const TSettingsValues &settings, QList<TSummary> *list, QString &total,
                                 int toMonth, int toDay)
{
    if (!list)
        throw EActivityError(QStringLiteral("Classhie 03"));
    // Both ends are checked as days of a leap year, so February 29 is accepted as an end.
    if (!validDayOfLeapYear(fromMonth, fromDay))
        throw EActivityError(QStringLiteral("Classhie 04. Invalid date: %1-%2").arg(fromMonth).arg(fromDay));
    if (!validDayOfLeapYear(toMonth, toDay))
        throw EActivityError(QStringLiteral("Classhie 05. Invalid date: %1-%2").arg(toMonth).arg(toDay));

    list->clear();
    TDbQuery &query = Query();
    query.Clear();
    AddSeriesSelect(settings);
    AddLine(&query, QStringLiteral("order by SessionDate"));

    // Each day is encoded as month * 100 + day, so month 3 day 15 becomes 315 and days compare in
    // calendar order within a year. A start after the end means the span runs across the end of
    // the year.
    const int start = fromMonth * 100 + fromDay;
    const int end = toMonth * 100 + toDay;
    const bool wraps = start > end;
    QList<double> values;
    double grandTotal = 0.0;
    int previousYear = 0;

    query.Open();
    TDbQueryCloser closer(query);
    for (; !query.Eof(); query.Next()) {
        const QDate date = TimeDate::StrToDate(Column(QStringLiteral("TDate"), vkDate));
        const int m = date.month();
        const int d = date.day();
        const int day = m * 100 + d;
        bool skip;
        // Example without a wrap: from month 3 day 1 to month 5 day 31, start 301 and end 531 keep
        // 315 and skip 601. With a wrap, from month 11 day 1 to month 2 day 28, months 3 to 10 are
        // skipped, and in February only the 29th.
        if (!wraps) {
            skip = day < start || day > end;
        } else if (fromMonth == toMonth) {
            // The part runs from the start day round the year to the end day
            // of the same month: only the days between them are outside.
            skip = d > toDay && d < fromDay && m == fromMonth;
        } else {
            const bool monthBetween = toMonth < fromMonth ? (m > toMonth && m < fromMonth) : (m > toMonth || m < fromMonth);
            skip = monthBetween || (m == fromMonth && d < fromDay) || (m == toMonth && d > toDay);
        }
        if (skip)
            continue;
        // Rows come in date order, so each year forms one run, and a new summary starts when the
        // year changes. A span across the year's end is split by calendar year: sessions in
        // November and in the following January land in two entries.
        if (list->isEmpty() || date.year() != previousYear) {
            // Each year's value starts as "0" and is set after the loop from values, which stays
            // index-aligned with list.
            list->append(TSummary{QString::number(date.year()), QStringLiteral("0")});
            values.append(0.0);
            previousYear = date.year();
        }
        // SeriesValue converts TValue. grandTotal sums every kept row and is formatted the same
        // way as each year.
        const double value = SeriesValue(Column(QStringLiteral("TValue"), vkText), settings);
        values.last() += value;
        grandTotal += value;
    }
    for (int i = 0; i < list->size(); ++i)
        (*list)[i].Value = FormatSeriesValue(values.at(i), settings);
    total = FormatSeriesValue(grandTotal, settings);
}

void TActivity::AddPeriodFilters(const TPeriod &period)
{
    TDbQuery *query = &Query();
    // Only the dates bound the period; any activity condition is left to the caller's where
    // clause.
    AddFilter(query, QStringLiteral("SessionDate"), foAtLeast, false, period.From, vkDate, QStringLiteral("sed1"));
    AddFilter(query, QStringLiteral("SessionDate"), foAtMost, false, period.To, vkDate, QStringLiteral("sed2"));
}

void TActivity::GetWeightSeries(const TPeriod &period, TSeries &series)
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select SessionDate, SessionWeight"));
    AddLine(&query, QStringLiteral("from TrainingSession"));
    // An always-true condition, so the period filters have a where clause to follow. No activity
    // condition is added, so weights of every activity are read; series is cleared before the rows
    // are added.
    AddLine(&query, QStringLiteral("where 1 = 1"));
    AddPeriodFilters(period);
    AddLine(&query, QStringLiteral("and SessionWeight is not null"));
    AddLine(&query, QStringLiteral("order by SessionDate"));
    series.clear();
    query.Open();
    for (; !query.Eof(); query.Next())
        series.append(TSeriesPoint{Column(QStringLiteral("SessionDate"), vkDate), query.FieldAsFloat(QStringLiteral("SessionWeight"))});
    query.Close();
}

void TActivity::AddToBuckets(TDbQuery &query, TSeries &series, const std::function<double(TDbQuery &)> &valueOf)
{
    // series must be sorted by Date and the rows come in date order, so the bucket index only
    // moves forward. Each row goes to the last bucket starting on or before its date, and a row
    // before the first bucket's date goes to bucket 0. Example: with buckets starting on the 1st
    // of two months, a row on the 15th of the first goes to bucket 0 and a row on the 3rd of the
    // second to bucket 1. An empty series ends the loop at once.
    int bucket = 0;
    for (; !query.Eof(); query.Next()) {
        if (series.isEmpty())
            break;
        const QString date = GetColumn(&query, QStringLiteral("SessionDate"), vkDate);
        // Dates in "yyyy-MM-dd" compare as texts in calendar order.
        while (bucket + 1 < series.size() && series.at(bucket + 1).Date <= date)
            ++bucket;
        series[bucket].Value += valueOf(query);
    }
}

void TActivity::AddCountTotals(const TPeriod &period, TSeries &series)
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select SessionDate"));
    AddLine(&query, QStringLiteral("from TrainingSession"));
    AddLine(&query, QStringLiteral("where SessionActivity = '") + m_activityCode + QStringLiteral("'"));
    AddPeriodFilters(period);
    AddLine(&query, QStringLiteral("order by SessionDate"));
    query.Open();
    TDbQueryCloser closer(query);
    // Each session of this activity in the period adds 1 to its bucket.
    AddToBuckets(query, series, [](TDbQuery &) { return 1.0; });
}

void TActivity::AddColumnTotals(const QString &column, const TPeriod &period, TSeries &series, bool durations)
{
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select SessionDate, ") + column);
    // The join on the type table's Nr column keeps only sessions that have a row there, and rows
    // whose column is null are left out.
    AddLine(&query, QStringLiteral("from TrainingSession, ") + m_tableName);
    AddLine(&query, QStringLiteral("where SessionNr = Nr"));
    AddPeriodFilters(period);
    AddLine(&query, QStringLiteral("and ") + column + QStringLiteral(" is not null"));
    AddLine(&query, QStringLiteral("order by SessionDate"));
    query.Open();
    TDbQueryCloser closer(query);
    AddToBuckets(query, series, [column, durations](TDbQuery &row) {
        const QString text = GetColumn(&row, column, vkDecimal);
        // With durations set, the text is read as a duration and summed in seconds; otherwise it
        // is read as a number.
        return durations ? double(TimeDate::TotalSeconds(text)) : Num::StrToFloat(text);
    });
}

// Adds nothing here; the series keeps the values it was given.
void TActivity::AddDurationTotals(const TPeriod &, TSeries &)
{
}

// Likewise adds nothing; the series keeps the values it was given.
void TActivity::AddDistanceTotals(const TPeriod &, TSeries &)
{
}
