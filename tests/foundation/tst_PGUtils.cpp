/*
 * Exercises the string, number and time-date helpers of TTulloUtilString, TTulloUtilNumeric and
 * TTulloUtilTimeDate through Qt Test. Most checks pair a _data slot, whose rows Qt Test feeds one
 * at a time to the slot of the same name, with a slot that compares each result. Calls that may
 * throw go through outcome, which turns a return value or an exception into one text, so a row
 * states the expected class and message together. Helpers build exact integer answers for pace and
 * speed, and loops with fixed random seeds probe termination and error classes. cleanup resets the
 * default locale after every test function because one test changes it.
 */
#include "foundation/PGUtils.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/Exceptions.h"

#include <QDate>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using S = TTulloUtilString;
using N = TTulloUtilNumeric;
using TD = TTulloUtilTimeDate;

// The toText overloads are chosen by the return type of the operation given to outcome; only
// QString, int and bool have one, so callers cast a qint64 result to int, since a qint64 argument
// would be ambiguous between the int and bool overloads.
QString toText(const QString &value)
{
    return value;
}

QString toText(int value)
{
    return QString::number(value);
}

QString toText(bool value)
{
    // Spelled out as words, unlike BoolToText, which gives "1" and "0", so a bool result cannot be
    // mistaken for a text result in a compared outcome.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// What an operation did, as one comparable text: "= result" when it returned,
// "<exception class>: <message>" when it threw. Tables of cases state the
// expected outcome in the same form, so the class and the message of every
// error are checked together.
template <typename F>
QString outcome(F &&operation)
{
    // The catch clauses are tried in the order written, so an exception matching an earlier clause
    // is reported under that name even if it would also match a later one. An exception outside
    // all of them propagates and fails the test.
    try {
        return QStringLiteral("= ") + toText(operation());
    } catch (const EActivityError &e) {
        return QStringLiteral("EActivityError: ") + e.Message();
    } catch (const ETimeError &e) {
        return QStringLiteral("ETimeError: ") + e.Message();
    } catch (const EDistError &e) {
        return QStringLiteral("EDistError: ") + e.Message();
    } catch (const ECalendarError &e) {
        return QStringLiteral("ECalendarError: ") + e.Message();
    } catch (const EConvertError &e) {
        return QStringLiteral("EConvertError: ") + e.Message();
    } catch (const EException &e) {
        return QStringLiteral("EException: ") + e.Message();
    } catch (const std::exception &e) {
        return QStringLiteral("std::exception: ") + QString::fromUtf8(e.what());
    }
}

// Writes minutes and seconds the way the helpers read durations, seconds always two digits: (4, 5)
// gives "4.05", (45, 30) gives "45.30".
QString durationText(qint64 minutes, int seconds)
{
    return QStringLiteral("%1.%2").arg(minutes).arg(seconds, 2, 10, QChar(u'0'));
}

// Kilometre time from exact integers: the seconds per km rounded to nearest,
// ties to even, then split into minutes and seconds.
QString exactKmTime(qint64 totalSeconds, qint64 hundredthsKm)
{
    // Worked case, 45.30 over 10 km: 2730 s times 100 over 1000 hundredths is 273 with remainder
    // 0, so 4.33. Over 12 km it is 227 remainder 600, exactly half of 1200 with an odd quotient,
    // so 228 and 3.48; over 4 km it is 682 remainder 200, half of 400 with an even quotient, so it
    // stays 682 and gives 11.22.
    const qint64 numerator = totalSeconds * 100;
    qint64 q = numerator / hundredthsKm;
    const qint64 r = numerator % hundredthsKm;
    if (2 * r > hundredthsKm || (2 * r == hundredthsKm && q % 2 == 1))
        ++q;
    return durationText(q / 60, int(q % 60));
}

// Speed from exact integers: 36·D/T km/h rounded to hundredths, halves up.
QString exactSpeed(qint64 totalSeconds, qint64 hundredthsKm)
{
    // Adding the total seconds before dividing by twice them rounds 3600·D/T halves up. For 2730 s
    // over 1000 hundredths: (7200000 + 2730) / 5460 is 1319, shown as "13.19".
    const qint64 q = (2 * 3600 * hundredthsKm + totalSeconds) / (2 * totalSeconds);
    return QStringLiteral("%1.%2").arg(q / 100).arg(q % 100, 2, 10, QChar(u'0'));
}

QString kmText(qint64 hundredthsKm)
{
    // Hundredths of a km as a distance text with two decimals: 1050 gives "10.50", 7 gives "0.07".
    return QStringLiteral("%1.%2").arg(hundredthsKm / 100).arg(hundredthsKm % 100, 2, 10, QChar(u'0'));
}

// A sample of every kind of operation, used to compare results under
// different default locales.
QStringList sampleResults()
{
    // Order matters: resultsIgnoreTheDefaultLocale checks index 0 (the first Speed), index 4
    // (FormatFixed of 1234567.891) and index 7 (StrToStrDec of " 1234.5 ") by position.
    QStringList r;
    r << TD::Speed(QStringLiteral("45.30"), QStringLiteral("10")) << TD::KmTime(QStringLiteral("45.30"), QStringLiteral("10"))
      << TD::Speed(QStringLiteral("1234.56"), QStringLiteral("1234.5")) << TD::KmTime(QStringLiteral("9.59"), QStringLiteral("2"))
      << S::FormatFixed(2, 1234567.891) << S::FormatFixed(3, -0.5) << S::FormatFixed(0, 1e15)
      << S::StrToStrDec(QStringLiteral(" 1234.5 "), 2) << S::CountText(1234, QStringLiteral("aktivitet#\\er#"))
      << toText(N::IsFloat(QStringLiteral("1,5"))) << toText(N::IsFloat(QStringLiteral("1.5")))
      << toText(N::IsInteger(QStringLiteral("1.000"))) << toText(TD::IsValidTime(QStringLiteral("45,30")))
      << QString::number(N::StrToFloat(QStringLiteral("1234.5")), 'f', 3)
      << QString::number(TD::TotalHours(QStringLiteral("125.30")), 'f', 6)
      << QString::number(TD::TotalSeconds(QStringLiteral("125.30")))
      << toText(TD::YearOf(QStringLiteral("2005-01-02"))) << toText(TD::WeekNumber(2005, 1, 2))
      << TD::DateToStr(QDate(2005, 1, 2))
      << outcome([] { return TD::DayOf(QStringLiteral("02.01.2005")); })
      << outcome([] { return S::StrToStrDec(QStringLiteral("1,5"), 2); });
    // GetSubTime and GetSubDistance take the current value as a modifiable string, as getSubTime
    // and getSubDistance show by checking it afterwards, so each call needs a named variable
    // rather than a literal.
    QString current = QStringLiteral("65.05");
    r << TD::GetSubTime(current, QStringLiteral("10.30"));
    current = QStringLiteral("10.5");
    r << TD::GetSubDistance(current, QStringLiteral("2.25"));
    return r;
}

} // namespace

// Each private slot is run by Qt Test as one test function; a slot ending in _data fills the rows
// that QFETCH reads in the slot without that suffix.
class TestPGUtils : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void numberTexts_data();
    void numberTexts();
    void strToFloatErrors();

    void formatFixed_data();
    void formatFixed();
    void formatFixedRejectsNonFinite();
    void intTextAtTheEdgesOfTheSharedTexts();
    void strToStrDec_data();
    void strToStrDec();

    void replaceAll_data();
    void replaceAll();
    void removeChars_data();
    void removeChars();
    void lines_data();
    void lines();
    void padLeftAndBool();

    void expandPlural_data();
    void expandPlural();
    void expandPluralEndsOnAnyMarkup();
    void countText_data();
    void countText();

    void durationParts_data();
    void durationParts();
    void durationPartsOfEveryWrittenTime();
    void invalidDurations_data();
    void invalidDurations();

    void speedAndKmTime_data();
    void speedAndKmTime();
    void paceMatchesExactArithmetic();
    void kmTimeCarriesSecondsAtEveryMagnitude();
    void paceErrors_data();
    void paceErrors();

    void getSubTime_data();
    void getSubTime();
    void getSubDistance_data();
    void getSubDistance();

    void daysInMonth_data();
    void daysInMonth();
    void dateTexts_data();
    void dateTexts();
    void dayOfWeekMon();
    void weekNumber_data();
    void weekNumber();
    void weekNumberFollowsIsoExceptKnownCases();
    void simpleWeekNumberStartsWeeksOnSunday();

    void resultsIgnoreTheDefaultLocale();
    void malformedTextsRaiseOnlyProgramErrors();
};

void TestPGUtils::cleanup()
{
    // Runs after every test function, even one that stopped at a failed QCOMPARE, so a locale set
    // by resultsIgnoreTheDefaultLocale cannot change the results of later tests.
    QLocale::setDefault(QLocale::c());
}

// ----- numbers ---------------------------------------------------------------

void TestPGUtils::numberTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<bool>("isInteger");

    // isFloat and isInteger are expected for the same text, so each row pins the boundary between
    // the two checks as well as each one alone.
    QTest::newRow("integer") << "12" << true << true;
    QTest::newRow("blanks around") << "  12 " << true << true;
    QTest::newRow("signs") << "-3" << true << true;
    QTest::newRow("plus") << "+4" << true << true;
    QTest::newRow("decimal") << "-3.25" << true << false;
    QTest::newRow("leading point") << ".5" << true << false;
    QTest::newRow("trailing point") << "5." << true << false;
    // Empty and blank texts are expected to pass both checks, yet strToFloatErrors expects
    // StrToFloat of an empty text to throw, so a true IsFloat does not promise a successful
    // conversion.
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("blank") << "   " << true << true;
    QTest::newRow("comma") << "1,5" << false << false;
    QTest::newRow("group separator") << "1,000" << false << false;
    QTest::newRow("inner blank") << "1 000" << false << false;
    QTest::newRow("exponent") << "1e5" << false << false;
    QTest::newRow("two points") << "1.2.3" << false << false;
    QTest::newRow("point alone") << "." << false << false;
    QTest::newRow("sign alone") << "-" << false << false;
    QTest::newRow("double sign") << "--1" << false << false;
    QTest::newRow("letters") << "abc" << false << false;
    QTest::newRow("trailing letter") << "12a" << false << false;
    QTest::newRow("inf") << "inf" << false << false;
    QTest::newRow("nan") << "nan" << false << false;
    QTest::newRow("hex") << "0x1A" << false << false;
    QTest::newRow("non-ASCII digits") << QStringLiteral("\u0661\u0662") << false << false;
    // 2147483648 is one past the int maximum: still a float, but no longer an integer, while the
    // int minimum on the next row is accepted.
    QTest::newRow("above 32 bits") << "2147483648" << true << false;
    QTest::newRow("lowest 32 bits") << "-2147483648" << true << true;
    // Four hundred nines overflow a double, so the text is expected to be rejected as a float even
    // though every character is a digit.
    QTest::newRow("too large for a double") << QString(400, u'9') << false << false;
}

void TestPGUtils::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, isFloat);
    QFETCH(bool, isInteger);

    QCOMPARE(N::IsFloat(text), isFloat);
    QCOMPARE(N::IsInteger(text), isInteger);
}

void TestPGUtils::strToFloatErrors()
{
    QCOMPARE(N::StrToFloat(QStringLiteral(" -3.25 ")), -3.25);
    // The int minimum is converted without overflow, matching the IsInteger row for the same text.
    QCOMPARE(N::StrToInt(QStringLiteral("-2147483648")), std::numeric_limits<int>::min());
    QCOMPARE(outcome([] { return QString::number(N::StrToFloat(QStringLiteral("1,5"))); }),
             QStringLiteral("EConvertError: '1,5' is not a valid floating point value"));
    QCOMPARE(outcome([] { return QString::number(N::StrToFloat(QString())); }),
             QStringLiteral("EConvertError: '' is not a valid floating point value"));
    QCOMPARE(outcome([] { return N::StrToInt(QStringLiteral("2.5")); }),
             QStringLiteral("EConvertError: '2.5' is not a valid integer value"));
}

void TestPGUtils::formatFixed_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // 36000 / 2730 is 13.1868..., so two decimals give 13.19, the same figure Speed returns for
    // 45.30 over 10 km.
    QTest::newRow("speed") << 2 << 10.0 * 3600.0 / 2730.0 << "13.19";
    QTest::newRow("exact half up") << 2 << 0.125 << "0.13";
    // 2.675 and 1.005 are stored slightly below their written value, so these rows expect rounding
    // that follows the decimal text of the value rather than its binary value.
    QTest::newRow("half as written") << 2 << 2.675 << "2.68";
    QTest::newRow("half as written 2") << 2 << 1.005 << "1.01";
    // Halves round away from zero on the negative side too: -0.125 gives -0.13 and -2.5 gives -3.
    QTest::newRow("negative half") << 2 << -0.125 << "-0.13";
    QTest::newRow("carry into integer") << 2 << 9.995 << "10.00";
    QTest::newRow("carry adds digit") << 1 << 99.96 << "100.0";
    QTest::newRow("pads zeros") << 3 << 47.25 << "47.250";
    QTest::newRow("no decimals") << 0 << 2.5 << "3";
    QTest::newRow("no decimals negative") << 0 << -2.5 << "-3";
    // A negative decimal count is expected to behave like zero, giving no decimal point at all.
    QTest::newRow("negative count") << -1 << 2.4 << "2";
    // Values that round to zero are expected without a minus sign, both -0.001 and negative zero.
    QTest::newRow("tiny negative") << 2 << -0.001 << "0.00";
    QTest::newRow("negative zero") << 2 << -0.0 << "0.00";
    QTest::newRow("negative rounds away") << 2 << -0.005 << "-0.01";
    QTest::newRow("negative") << 2 << -1.5 << "-1.50";
    // Large and small magnitudes are expected in plain positional form, never with an exponent.
    QTest::newRow("large, no exponent") << 2 << 1e20 << "100000000000000000000.00";
    QTest::newRow("small, no exponent") << 2 << 1e-7 << "0.00";
    QTest::newRow("small with places") << 8 << 1e-7 << "0.00000010";
    QTest::newRow("binary noise") << 2 << 0.1 + 0.2 << "0.30";
}

void TestPGUtils::formatFixed()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, expected);

    QCOMPARE(S::FormatFixed(decimals, value), expected);
}

void TestPGUtils::intTextAtTheEdgesOfTheSharedTexts()
{
    // The values straddle 0, 9/10, 99/100, 255/256 and 1000 and include both qint64 extremes, each
    // compared with QString::number.
    const qint64 values[] = {std::numeric_limits<qint64>::min(), -1000, -2, -1, 0, 1, 9, 10, 99, 100, 254, 255, 256, 1000,
                             std::numeric_limits<qint64>::max()};
    for (const qint64 value : values)
        QCOMPARE(S::IntText(value), QString::number(value));
    // A shared text handed out cannot be changed through another copy.
    QString first = S::IntText(7);
    // Appending to the returned copy detaches it under Qt's implicit sharing, so a later
    // IntText(7) must still read "7".
    first.append(QLatin1Char('x'));
    QCOMPARE(S::IntText(7), QStringLiteral("7"));
}

void TestPGUtils::formatFixedRejectsNonFinite()
{
    // Only the error class is pinned for infinity and NaN; the message is left free.
    QVERIFY(outcome([] { return S::FormatFixed(2, std::numeric_limits<double>::infinity()); })
                .startsWith(QStringLiteral("EConvertError: ")));
    QVERIFY(outcome([] { return S::FormatFixed(2, std::numeric_limits<double>::quiet_NaN()); })
                .startsWith(QStringLiteral("EConvertError: ")));
}

void TestPGUtils::strToStrDec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("two decimals") << "10" << 2 << "= 10.00";
    // With zero decimals 45.50 is rounded half up to 46.
    QTest::newRow("rounded to minutes") << "45.50" << 0 << "= 46";
    QTest::newRow("blanks") << " 3.14159 " << 3 << "= 3.142";
    // Empty and blank texts are expected to give an empty result rather than an error.
    QTest::newRow("empty") << "" << 2 << "= ";
    QTest::newRow("blank") << "  " << 2 << "= ";
    QTest::newRow("no number") << "abc" << 2 << "EConvertError: Kunde inte beräkna StrToStrDec för abc";
    // A comma is not taken as a decimal point, so it raises the same conversion error as letters.
    QTest::newRow("comma") << "1,5" << 2 << "EConvertError: Kunde inte beräkna StrToStrDec för 1,5";
}

void TestPGUtils::strToStrDec()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, expected);

    QCOMPARE(outcome([&] { return S::StrToStrDec(text, decimals); }), expected);
}

// ----- text helpers ----------------------------------------------------------

void TestPGUtils::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("html") << "a<b>c" << "<" << "&lt;" << "a&lt;b>c";
    QTest::newRow("remove") << "DefaultxDefault" << "Default" << "" << "x";
    // Matches are replaced left to right without overlap: "aaa" with "aa" becomes "b" plus the
    // remaining "a".
    QTest::newRow("left to right") << "aaa" << "aa" << "b" << "ba";
    // Text inserted by a replacement is not searched again, so a new text containing the old one
    // does not grow without end.
    QTest::newRow("new contains old") << "a;b" << ";" << ";;" << "a;;b";
    QTest::newRow("case sensitive") << "Aa" << "a" << "x" << "Ax";
    // An empty search text is expected to leave the text unchanged.
    QTest::newRow("empty old") << "abc" << "" << "x" << "abc";
}

void TestPGUtils::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, expected);

    QCOMPARE(S::ReplaceAll(text, oldText, newText), expected);
}

void TestPGUtils::removeChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<bool>("replaceWithBlank");
    QTest::addColumn<QString>("expected");

    QTest::newRow("strip blanks") << " 1 000 " << " " << false << "1000";
    // With replaceWithBlank each removed character becomes its own blank, so CR LF turns into two
    // blanks.
    QTest::newRow("line breaks to blanks") << "a\r\nb" << "\r\n" << true << "a  b";
    QTest::newRow("nothing to do") << "abc" << "xyz" << false << "abc";
}

void TestPGUtils::removeChars()
{
    QFETCH(QString, text);
    QFETCH(QString, chars);
    QFETCH(bool, replaceWithBlank);
    QFETCH(QString, expected);

    QCOMPARE(S::RemoveChars(text, chars, replaceWithBlank), expected);
}

void TestPGUtils::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // Lines are split at CR only; the blank after the CR stays at the start of the second line.
    QTest::newRow("column title") << "Distans\r (km)" << "Distans" << " (km)";
    QTest::newRow("one line") << "Datum" << "Datum" << "";
    // The second line ends at the next CR, so the third line is never part of it.
    QTest::newRow("three lines") << "a\rb\rc" << "a" << "b";
    QTest::newRow("starts with CR") << "\rx" << "" << "x";
    QTest::newRow("empty") << "" << "" << "";
}

void TestPGUtils::lines()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);

    QCOMPARE(S::FirstLine(text), first);
    QCOMPARE(S::SecondLine(text), second);
}

void TestPGUtils::padLeftAndBool()
{
    QCOMPARE(S::PadLeft(QStringLiteral("60"), 3, u' '), QStringLiteral(" 60"));
    QCOMPARE(S::PadLeft(QStringLiteral("140"), 3, u' '), QStringLiteral("140"));
    // PadLeft only pads: a text already as long as or longer than the width comes back unchanged.
    QCOMPARE(S::PadLeft(QStringLiteral("1234"), 3, u' '), QStringLiteral("1234"));
    QCOMPARE(S::PadLeft(QString(), 2, u'0'), QStringLiteral("00"));

    QCOMPARE(S::BoolToText(true), QStringLiteral("1"));
    QCOMPARE(S::BoolToText(false), QStringLiteral("0"));
    QVERIFY(S::TextToBool(QStringLiteral("1")));
    // Only the exact text "1" is true; blanks around it, other digits, words and the empty text
    // are all false.
    for (const char *text : {"0", " 1", "1 ", "true", "", "2"})
        QVERIFY2(!S::TextToBool(QString::fromLatin1(text)), text);
}

// ----- plural markup ---------------------------------------------------------

void TestPGUtils::expandPlural_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A piece is written as #singular\plural#; here both singulars are empty, so a count of one
    // drops the pieces and any other count inserts "er" and "e".
    const QString both = QStringLiteral("aktivitet#\\er# är registrerad#\\e#");
    QTest::newRow("one") << 1 << both << "aktivitet är registrerad";
    QTest::newRow("two") << 2 << both << "aktiviteter är registrerade";
    // Only a count of exactly one is singular; zero and negative counts take the plural text.
    QTest::newRow("zero is plural") << 0 << both << "aktiviteter är registrerade";
    QTest::newRow("negative is plural") << -1 << both << "aktiviteter är registrerade";
    // With a non-empty singular, "dag#ar\s#" at count one keeps "ar" and gives "dagar".
    QTest::newRow("singular piece") << 1 << "dag#ar\\s#" << "dagar";
    QTest::newRow("no markup") << 2 << "banbeskrivning" << "banbeskrivning";
    QTest::newRow("empty") << 2 << "" << "";
    // A hash without a backslash, a missing closing hash, or a lone backslash is expected to stay
    // as written.
    QTest::newRow("hash without backslash") << 2 << "aktivitet#er#" << "aktivitet#er#";
    QTest::newRow("no closing hash") << 2 << "aktivitet#\\er" << "aktivitet#\\er";
    QTest::newRow("backslash only") << 2 << "a\\b" << "a\\b";
    // A piece at the very start of the text is expected to stay unexpanded.
    QTest::newRow("markup at the start") << 2 << "#\\er# kvar" << "#\\er# kvar";
    QTest::newRow("nested pieces") << 2 << "a#b#\\c#d" << "a#b#\\c#d";
    // A malformed piece after a good one leaves only that later part as written; the good piece is
    // still expanded.
    QTest::newRow("malformed second piece") << 2 << "aktivitet#\\er# och #x" << "aktiviteter och #x";
    // The second piece follows directly after the first and is expected to stay as written, as a
    // piece at the start of the remainder.
    QTest::newRow("rest starts with markup") << 2 << "a#\\b##\\d#" << "ab#\\d#";
    QTest::newRow("empty pieces") << 2 << "x#\\#y" << "xy";
    QTest::newRow("hashes only") << 2 << "###" << "###";
}

void TestPGUtils::expandPlural()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(S::ExpandPlural(count, text), expected);
}

void TestPGUtils::expandPluralEndsOnAnyMarkup()
{
    // Random texts built from the markup characters: every call must return,
    // and resolving markup only ever removes characters.
    const QString alphabet = QStringLiteral("#\\a");
    // The fixed seed makes every run test the same 20000 texts, so a failure names a text that can
    // be reproduced.
    QRandomGenerator random(1578);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // bounded(0, 14) excludes its upper end, so the lengths run from 0 to 13, the empty text
        // included.
        const int length = random.bounded(0, 14);
        for (int k = 0; k < length; ++k)
            text += alphabet.at(random.bounded(alphabet.size()));
        const QString one = S::ExpandPlural(1, text);
        const QString many = S::ExpandPlural(5, text);
        QVERIFY2(one.size() <= text.size() && many.size() <= text.size(), qPrintable(text));
        // Without a backslash no piece can form, so the plural expansion must return the text
        // itself.
        if (!text.contains(u'\\'))
            QCOMPARE(many, text);
    }
}

void TestPGUtils::countText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("three") << 3 << "aktivitet#\\er#" << "3 aktiviteter";
    QTest::newRow("one") << 1 << "aktivitet#\\er#" << "1 aktivitet";
    QTest::newRow("zero") << 0 << "banbeskrivning#\\ar#" << "0 banbeskrivningar";
    // CountText puts a blank between the count and the text, so a text that starts with its own
    // blank gives two.
    QTest::newRow("own leading blank") << 3 << " aktivitet#\\er# exporterades" << "3  aktiviteter exporterades";
}

void TestPGUtils::countText()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(S::CountText(count, text), expected);
}

// ----- durations -------------------------------------------------------------

void TestPGUtils::durationParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<qint64>("totalSeconds");

    // A duration is minutes, a point and two digits of seconds; hours are whole sixties of the
    // minutes, so 125.30 is 2 h 5 min 30 s, 7530 s in all.
    QTest::newRow("45.30") << "45.30" << 0 << 45 << 30 << qint64(2730);
    QTest::newRow("125.30") << "125.30" << 2 << 5 << 30 << qint64(7530);
    QTest::newRow("seconds only") << "0.45" << 0 << 0 << 45 << qint64(45);
    QTest::newRow("whole minutes") << "90" << 1 << 30 << 0 << qint64(5400);
    // A single decimal is read as tens of seconds: 65.5 is 65 min 50 s.
    QTest::newRow("one decimal") << "65.5" << 1 << 5 << 50 << qint64(3950);
    // Decimals beyond the second are dropped from the seconds rather than rounded: 45.305 and
    // 45.5999 keep 30 and 59.
    QTest::newRow("third decimal dropped") << "45.305" << 0 << 45 << 30 << qint64(2730);
    QTest::newRow("just below .6") << "45.5999" << 0 << 45 << 59 << qint64(2759);
    QTest::newRow("blanks") << " 65.05 " << 1 << 5 << 5 << qint64(3905);
    // Empty and blank texts are valid durations of zero.
    QTest::newRow("empty") << "" << 0 << 0 << 0 << qint64(0);
    QTest::newRow("blank") << "   " << 0 << 0 << 0 << qint64(0);
    // 999999999 minutes is 16666666 h 39 min, and with 59 s the total is 59999999999 s, beyond
    // int, which is why the column is qint64.
    QTest::newRow("largest") << "999999999.59" << 16666666 << 39 << 59 << qint64(59999999999);
}

void TestPGUtils::durationParts()
{
    QFETCH(QString, text);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(qint64, totalSeconds);

    QVERIFY(TD::IsValidTime(text));
    QCOMPARE(TD::Hours(text), hours);
    QCOMPARE(TD::Minutes(text), minutes);
    QCOMPARE(TD::Seconds(text), seconds);
    QCOMPARE(TD::TotalSeconds(text), totalSeconds);
    QCOMPARE(TD::TotalMinutes(text), totalSeconds / 60.0);
    // TotalHours must agree with the three parts it is built from, here 2 + 5/60 + 30/3600 for
    // 125.30.
    QCOMPARE(TD::TotalHours(text), hours + minutes / 60.0 + seconds / 3600.0);
}

void TestPGUtils::durationPartsOfEveryWrittenTime()
{
    // Binary fractions lose most written seconds (x.30 is stored as
    // x.2999...); every one of them must still come back exactly.
    for (qint64 m = 0; m <= 3000; ++m) {
        for (int s = 0; s < 100; ++s) {
            // Minutes 0 to 3000 with every two-digit seconds value give 30100 texts; the ones with
            // 60 to 99 seconds must be rejected.
            const QString text = durationText(m, s);
            if (s >= 60) {
                QVERIFY2(!TD::IsValidTime(text), qPrintable(text));
                continue;
            }
            QVERIFY2(TD::IsValidTime(text), qPrintable(text));
            if (TD::Seconds(text) != s || TD::TotalSeconds(text) != m * 60 + s)
                QFAIL(qPrintable(QStringLiteral("%1 gives %2 s, total %3")
                                     .arg(text)
                                     .arg(TD::Seconds(text))
                                     .arg(TD::TotalSeconds(text))));
        }
    }
}

void TestPGUtils::invalidDurations_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("60 seconds") << "45.60";
    QTest::newRow("99 seconds") << "45.99";
    // Per its row name this text rounds up to 60 seconds, so it must be rejected like 45.60 rather
    // than read as 59.
    QTest::newRow("rounds to .6000") << "45.59996";
    QTest::newRow("negative") << "-1";
    QTest::newRow("negative seconds") << "-0.30";
    QTest::newRow("no number") << "abc";
    QTest::newRow("comma") << "45,30";
    QTest::newRow("colon") << "45:30";
    QTest::newRow("exponent") << "1e3";
    // Ten digits of minutes, one more than the largest valid duration in durationParts_data.
    QTest::newRow("too long") << "1000000000";
}

void TestPGUtils::invalidDurations()
{
    QFETCH(QString, text);

    QVERIFY(!TD::IsValidTime(text));
    QCOMPARE(outcome([&] { return TD::Hours(text); }),
             QStringLiteral("ETimeError: Ogiltig tid för timmar (%1)").arg(text));
    QCOMPARE(outcome([&] { return TD::Minutes(text); }),
             QStringLiteral("ETimeError: Ogiltig tid för minuter (%1)").arg(text));
    QCOMPARE(outcome([&] { return TD::Seconds(text); }),
             QStringLiteral("ETimeError: Ogiltig tid för sekunder (%1)").arg(text));
    // TotalSeconds is expected to report the hours message, not one of its own.
    QCOMPARE(outcome([&] { return int(TD::TotalSeconds(text)); }),
             QStringLiteral("ETimeError: Ogiltig tid för timmar (%1)").arg(text));
}

// ----- speed and kilometre time ----------------------------------------------

void TestPGUtils::speedAndKmTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("kmTime");

    QTest::newRow("45.30 over 10 km") << "45.30" << "10" << "13.19" << "4.33";
    // A zero time gives an empty speed but a kilometre time of 0.00; a zero distance gives speed
    // 0.00 and an empty kilometre time.
    QTest::newRow("zero time") << "0" << "5" << "" << "0.00";
    QTest::newRow("zero distance") << "10" << "0" << "0.00" << "";
    QTest::newRow("both zero") << "0" << "0" << "" << "";
    // An empty or blank time or an empty distance makes both results empty.
    QTest::newRow("no time") << "" << "10" << "" << "";
    QTest::newRow("blank time") << "  " << "10" << "" << "";
    QTest::newRow("no distance") << "45.30" << "" << "" << "";
    QTest::newRow("one hour") << "60" << "12" << "12.00" << "5.00";
    // 9.59 is 599 s over 2 km, 299.5 s per km: a tie with odd quotient 299, so it rounds to 300 s
    // and shows 5.00, never 4.60.
    QTest::newRow("59.5 s rest shows next minute") << "9.59" << "2" << "12.02" << "5.00";
    // 899 s over 3 km is 299.67 s per km, rounded to 300 and carried into the minutes as 5.00.
    QTest::newRow("59.67 s rest shows next minute") << "14.59" << "3" << "12.01" << "5.00";
    QTest::newRow("tie rounds to even up") << "45.30" << "12" << "15.82" << "3.48";
    QTest::newRow("tie rounds to even down") << "45.30" << "4" << "5.27" << "11.22";
    // 3600 s over 13.19 km is 272.93 s per km, rounded to 273 and shown as 4.33.
    QTest::newRow("pace from speed") << "60" << "13.19" << "13.19" << "4.33";
    QTest::newRow("blanks around") << " 45.30 " << " 10 " << "13.19" << "4.33";
    // The expected 13.18, against 13.19 for 45.30, means Speed counts the extra half second that
    // TotalSeconds drops: 36000 / 2730.5 is 13.184. The kilometre time still rounds to 4.33.
    QTest::newRow("third decimal of time") << "45.305" << "10" << "13.18" << "4.33";
    QTest::newRow("slow") << "600" << "1" << "0.10" << "600.00";
    // 599999965800000000/127 s per km is 78740152992125 min 59.06 s.
    QTest::newRow("seconds of a huge kilometre time")
        << "999999943" << "0.0000127" << "0.00" << "78740152992125.59";
}

void TestPGUtils::speedAndKmTime()
{
    QFETCH(QString, time);
    QFETCH(QString, distance);
    QFETCH(QString, speed);
    QFETCH(QString, kmTime);

    QCOMPARE(TD::Speed(time, distance), speed);
    QCOMPARE(TD::KmTime(time, distance), kmTime);
}

void TestPGUtils::paceMatchesExactArithmetic()
{
    // Durations with whole seconds and distances in hundredths of a km, so
    // integer arithmetic gives the exact answer to compare against. The
    // kilometre time must never show 60 seconds.
    for (qint64 total = 1; total <= 4000; total += 7) {
        // total steps by 7 from 1 to 4000 and hundredths by 37 from 1 to 3000, about 47000 pairs
        // in all, spread over many remainders.
        const QString time = durationText(total / 60, int(total % 60));
        for (qint64 hundredths = 1; hundredths <= 3000; hundredths += 37) {
            const QString distance = kmText(hundredths);
            const QString kmTime = TD::KmTime(time, distance);
            // A text ending in ".60" would mean the rounded seconds were not carried into the
            // minutes.
            if (kmTime != exactKmTime(total, hundredths) || kmTime.endsWith(QStringLiteral(".60")))
                QFAIL(qPrintable(QStringLiteral("KmTime(%1, %2) = %3, expected %4")
                                     .arg(time, distance, kmTime, exactKmTime(total, hundredths))));
            const QString speed = TD::Speed(time, distance);
            if (speed != exactSpeed(total, hundredths))
                QFAIL(qPrintable(QStringLiteral("Speed(%1, %2) = %3, expected %4")
                                     .arg(time, distance, speed, exactSpeed(total, hundredths))));
        }
    }
}

void TestPGUtils::kmTimeCarriesSecondsAtEveryMagnitude()
{
    // The longest durations there are over the shortest distances that give
    // a kilometre time, up to 10^14 minutes per km, and shorter ones: the
    // seconds stay 00..59 and the text stays within a second or two (the
    // precision of a double at 10^15 s) of the exact seconds per km.
    const struct
    {
        std::initializer_list<qint64> minutes;
        double firstKm;
        double stepKm;
    } ranges[] = {
        {{999999999, 999999943, 987654321, 900000007, 876543210, 800000011, 750000001, 703687442}, 0.00001, 0.00000001},
        {{999999999, 500000001, 123456789, 99999989, 1234567}, 0.00001, 0.00000071},
    };
    for (const auto &range : ranges) {
        for (const qint64 minutes : range.minutes) {
            for (const int seconds : {0, 29, 59}) {
                const QString time = durationText(minutes, seconds);
                for (int step = 0; step <= 420; ++step) {
                    // Each range walks 421 distances from firstKm by stepKm, written with eight
                    // decimals: up to 0.0000142 km in the first range and 0.0003082 km in the
                    // second.
                    const QString distance = QString::number(range.firstKm + step * range.stepKm, 'f', 8);
                    const QString kmTime = TD::KmTime(time, distance);
                    const qsizetype point = kmTime.indexOf(u'.');
                    const qint64 shownMinutes = kmTime.left(point).toLongLong();
                    const int shownSeconds = kmTime.mid(point + 1).toInt();
                    // The exact value divides by the distance text parsed as long double, so the
                    // reference uses the same distance the helper sees, not the double sum that
                    // produced it.
                    const long double exact =
                        (long double)(minutes * 60 + seconds) / std::strtold(qPrintable(distance), nullptr);
                    const long double shown = (long double)shownMinutes * 60 + shownSeconds;
                    // The shown text must have at least one minute digit, exactly two seconds
                    // digits and at most 59 seconds, and may differ from the exact seconds per km
                    // by at most two.
                    if (point < 1 || kmTime.size() != point + 3 || shownSeconds > 59 || std::fabs(shown - exact) > 2)
                        QFAIL(qPrintable(QStringLiteral("KmTime(%1, %2) = %3").arg(time, distance, kmTime)));
                }
            }
        }
    }
}

void TestPGUtils::paceErrors_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("kmTime");

    // The same time message is expected for 60 seconds, a negative time and a non-number, from
    // both Speed and KmTime.
    const QString badTime = QStringLiteral("ETimeError: Ogiltig Tid (%1) < 0");
    QTest::newRow("60 seconds") << "45.60" << "10" << badTime.arg("45.60") << badTime.arg("45.60");
    QTest::newRow("negative time") << "-1" << "10" << badTime.arg("-1") << badTime.arg("-1");
    QTest::newRow("time no number") << "abc" << "10" << badTime.arg("abc") << badTime.arg("abc");
    // When both texts are bad, the time error is the one raised, so the time is checked before the
    // distance.
    QTest::newRow("time error first") << "abc" << "xyz" << badTime.arg("abc") << badTime.arg("abc");
    QTest::newRow("distance no number") << "45.30" << "abc"
                                        << "EDistError: Distans ej numerisk: abc"
                                        << "EDistError: Distans ej numerisk: abc";
    QTest::newRow("distance comma") << "45.30" << "1,5"
                                    << "EDistError: Distans ej numerisk: 1,5"
                                    << "EDistError: Distans ej numerisk: 1,5";
    QTest::newRow("negative distance") << "45.30" << "-5"
                                       << "EDistError: Distans (-5) < 0"
                                       << "EDistError: Distans (-5) < 0";
    // A zero time makes the speed empty before the distance is looked at; the
    // kilometre time still needs the distance.
    QTest::newRow("zero time, bad distance") << "0" << "abc" << "= "
                                             << "EDistError: Distans ej numerisk: abc";
}

void TestPGUtils::paceErrors()
{
    QFETCH(QString, time);
    QFETCH(QString, distance);
    QFETCH(QString, speed);
    QFETCH(QString, kmTime);

    QCOMPARE(outcome([&] { return TD::Speed(time, distance); }), speed);
    QCOMPARE(outcome([&] { return TD::KmTime(time, distance); }), kmTime);
}

// ----- time arithmetic -------------------------------------------------------

void TestPGUtils::getSubTime_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("currentAfter");

    // With an empty previous time the current one is returned in normal form with two-digit
    // seconds, and current itself is left as written.
    QTest::newRow("empty previous") << "45.30" << "" << "= 45.30" << "45.30";
    QTest::newRow("normal form") << "65.5" << "" << "= 65.50" << "65.5";
    QTest::newRow("difference") << "12.15" << "10.30" << "= 1.45" << "12.15";
    // 125 min 5 s minus 60 min 10 s is 64 min 55 s, borrowing a minute for the seconds.
    QTest::newRow("across the hour") << "125.05" << "60.10" << "= 64.55" << "125.05";
    QTest::newRow("last second of the day") << "1439.59" << "0.01" << "= 1439.58" << "1439.59";
    // When the difference is zero or negative, the result is empty and current is cleared as well.
    QTest::newRow("earlier clears") << "10.00" << "10.30" << "= " << "";
    QTest::newRow("equal clears") << "10.30" << "10.30" << "= " << "";
    // 45.305 loses its third decimal and equals 45.30, so the difference is zero and current is
    // cleared.
    QTest::newRow("equal after seconds truncation") << "45.305" << "45.30" << "= " << "";
    QTest::newRow("zero clears") << "0" << "" << "= " << "";
    QTest::newRow("empty current") << "" << "10" << "= " << "";
    // A current time of 1440 minutes or more and a previous one of the same size raise different
    // error classes; in both cases current is left unchanged.
    QTest::newRow("24 hours") << "1440" << ""
                              << "EActivityError: Classhie 20. Hours > 23 for GetSubTime(1440)" << "1440";
    QTest::newRow("previous 24 hours") << "10" << "1440"
                                       << "EConvertError: Invalid time of day for GetSubTime(1440): 24 hours or more"
                                       << "10";
    // Invalid durations raise the same time error that Hours gives, and current stays as it was.
    QTest::newRow("bad current") << "10.60" << "" << "ETimeError: Ogiltig tid för timmar (10.60)" << "10.60";
    QTest::newRow("bad previous") << "10" << "abc" << "ETimeError: Ogiltig tid för timmar (abc)" << "10";
}

void TestPGUtils::getSubTime()
{
    QFETCH(QString, current);
    QFETCH(QString, previous);
    QFETCH(QString, expected);
    QFETCH(QString, currentAfter);

    QCOMPARE(outcome([&] { return TD::GetSubTime(current, previous); }), expected);
    QCOMPARE(current, currentAfter);
}

void TestPGUtils::getSubDistance_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("currentAfter");

    // An empty previous distance returns current as written, without adding decimals.
    QTest::newRow("empty previous") << "10" << "" << "= 10" << "10";
    QTest::newRow("difference") << "10.5" << "3.25" << "= 7.25" << "10.5";
    // 10.3 - 10.2 is 0.1000000000000005 in doubles; the expected result shows it as 0.10.
    QTest::newRow("binary noise") << "10.3" << "10.2" << "= 0.10" << "10.3";
    // Equal or shorter distances give an empty result and clear current, like GetSubTime.
    QTest::newRow("equal clears") << "3" << "3.00" << "= " << "";
    QTest::newRow("shorter clears") << "2" << "3" << "= " << "";
    QTest::newRow("empty current") << "" << "3" << "= " << "";
    // Non-numeric distances raise the float conversion error and leave current unchanged.
    QTest::newRow("bad current") << "abc" << "1"
                                 << "EConvertError: 'abc' is not a valid floating point value" << "abc";
    QTest::newRow("bad previous") << "5" << "1,5"
                                  << "EConvertError: '1,5' is not a valid floating point value" << "5";
}

void TestPGUtils::getSubDistance()
{
    QFETCH(QString, current);
    QFETCH(QString, previous);
    QFETCH(QString, expected);
    QFETCH(QString, currentAfter);

    QCOMPARE(outcome([&] { return TD::GetSubDistance(current, previous); }), expected);
    QCOMPARE(current, currentAfter);
}

// ----- dates -----------------------------------------------------------------

void TestPGUtils::daysInMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");

    QTest::newRow("leap 2024") << 2024 << 2 << "= 29";
    QTest::newRow("common 2023") << 2023 << 2 << "= 28";
    // 1900 is divisible by 100 and not by 400, so it is a common year; 2000 is divisible by 400
    // and is a leap year.
    QTest::newRow("century 1900") << 1900 << 2 << "= 28";
    QTest::newRow("400 years 2000") << 2000 << 2 << "= 29";
    QTest::newRow("april") << 2023 << 4 << "= 30";
    QTest::newRow("december") << 2023 << 12 << "= 31";
    QTest::newRow("month 13") << 2023 << 13 << "ECalendarError: Månad måste vara mellan 1 och 12: 13";
    QTest::newRow("month 0") << 2023 << 0 << "ECalendarError: Månad måste vara mellan 1 och 12: 0";
}

void TestPGUtils::daysInMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, expected);

    QCOMPARE(outcome([&] { return TD::DaysInMonth(year, month); }), expected);
    // For a valid month, IsValidDate must accept the last day and reject the day after it and day
    // zero; for an invalid month it must return false for day 1 rather than throw.
    if (month >= 1 && month <= 12) {
        const int days = TD::DaysInMonth(year, month);
        QVERIFY(TD::IsValidDate(year, month, days));
        QVERIFY(!TD::IsValidDate(year, month, days + 1));
        QVERIFY(!TD::IsValidDate(year, month, 0));
    } else {
        QVERIFY(!TD::IsValidDate(year, month, 1));
    }
}

void TestPGUtils::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");

    QTest::newRow("date") << "2005-01-02" << "= 2005" << "= 1" << "= 2";
    QTest::newRow("leap day") << " 2024-02-29 " << "= 2024" << "= 2" << "= 29";
    // Parts need not be zero-padded, but a three-digit month or a two-digit year is rejected.
    QTest::newRow("short parts") << "2005-1-2" << "= 2005" << "= 1" << "= 2";

    // The text doubles as the row name; each bad text must raise the same calendar error from
    // YearOf, MonthOf and DayOf.
    const auto bad = [](const char *text) {
        const QString e = QStringLiteral("ECalendarError: '%1' is not a valid date").arg(QString::fromUtf8(text));
        QTest::newRow(text) << QString::fromUtf8(text) << e << e << e;
    };
    bad("2023-02-29");
    bad("2023-13-01");
    bad("2023-00-10");
    bad("05-01-02");
    bad("2005/01/02");
    bad("02.01.2005");
    bad("2005-01-02x");
    bad("2005-001-02");
    bad("0000-01-01");
    bad("abc");
    bad("");
}

void TestPGUtils::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);

    QCOMPARE(outcome([&] { return TD::YearOf(text); }), year);
    QCOMPARE(outcome([&] { return TD::MonthOf(text); }), month);
    QCOMPARE(outcome([&] { return TD::DayOf(text); }), day);
    const QString valid = outcome([&] { return TD::IsValidDateText(text); });
    // For a bad text IsValidDateText is expected to raise the same error rather than return false.
    QCOMPARE(valid, day.startsWith(u'=') ? QStringLiteral("= true") : day);
    // mid(2) strips the "= " prefix of the expected outcomes; the round trip must give zero-padded
    // year-month-day, so "2005-1-2" comes back as "2005-01-02".
    if (day.startsWith(u'='))
        QCOMPARE(TD::DateToStr(TD::StrToDate(text)),
                 QStringLiteral("%1-%2-%3")
                     .arg(year.mid(2))
                     .arg(month.mid(2).toInt(), 2, 10, QChar(u'0'))
                     .arg(day.mid(2).toInt(), 2, 10, QChar(u'0')));
}

void TestPGUtils::dayOfWeekMon()
{
    // Monday counts as 1 and Sunday as 7: 2024-01-01 is a Monday, 2005-01-01 a Saturday and
    // 2023-01-01 a Sunday.
    QCOMPARE(TD::DayOfWeekMon(QDate(2024, 1, 1)), 1);
    QCOMPARE(TD::DayOfWeekMon(QDate(2005, 1, 1)), 6);
    QCOMPARE(TD::DayOfWeekMon(QDate(2023, 1, 1)), 7);
    // An invalid QDate is expected to raise a calendar error rather than return a day number.
    QCOMPARE(outcome([] { return TD::DayOfWeekMon(QDate()); }), QStringLiteral("ECalendarError: Ogiltigt datum"));
}

void TestPGUtils::weekNumber_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");

    // The diary's own rule, including its two departures from ISO 8601.
    QTest::newRow("2004-12-31") << 2004 << 12 << 31 << "= 53";
    QTest::newRow("2005-01-01 (ISO 53)") << 2005 << 1 << 1 << "= 52";
    QTest::newRow("2005-01-02 (ISO 53)") << 2005 << 1 << 2 << "= 52";
    QTest::newRow("2005-01-03") << 2005 << 1 << 3 << "= 1";
    QTest::newRow("2003-12-31") << 2003 << 12 << 31 << "= 1";
    QTest::newRow("2010-01-01") << 2010 << 1 << 1 << "= 53";
    QTest::newRow("2020-12-31 (ISO 53)") << 2020 << 12 << 31 << "= 1";
    QTest::newRow("2020-12-28 (ISO 53)") << 2020 << 12 << 28 << "= 1";
    QTest::newRow("2020-12-27") << 2020 << 12 << 27 << "= 52";
    QTest::newRow("2012-12-31 (ISO 1)") << 2012 << 12 << 31 << "= 53";
    // Agreeing with ISO 8601.
    QTest::newRow("2021-01-03") << 2021 << 1 << 3 << "= 53";
    QTest::newRow("2021-01-04") << 2021 << 1 << 4 << "= 1";
    QTest::newRow("2008-12-29") << 2008 << 12 << 29 << "= 1";
    QTest::newRow("2009-01-01") << 2009 << 1 << 1 << "= 1";
    QTest::newRow("2015-12-31") << 2015 << 12 << 31 << "= 53";
    QTest::newRow("2016-01-03") << 2016 << 1 << 3 << "= 53";
    QTest::newRow("2023-01-01") << 2023 << 1 << 1 << "= 52";
    QTest::newRow("2024-06-04") << 2024 << 6 << 4 << "= 23";
    QTest::newRow("2024-12-30") << 2024 << 12 << 30 << "= 1";
    QTest::newRow("2026-12-31") << 2026 << 12 << 31 << "= 53";
    // Invalid dates.
    QTest::newRow("29 February 2005") << 2005 << 2 << 29 << "ECalendarError: Månad 2 har inte 29 dagar för år 2005.";
    QTest::newRow("month 13") << 2005 << 13 << 1 << "ECalendarError: Månad 13 har inte 1 dagar för år 2005.";
    QTest::newRow("day 0") << 2005 << 1 << 0 << "ECalendarError: Månad 1 har inte 0 dagar för år 2005.";
}

void TestPGUtils::weekNumber()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);

    QCOMPARE(outcome([&] { return TD::WeekNumber(year, month, day); }), expected);
    // For invalid dates SimpleWeekNumber must raise the same error as WeekNumber.
    if (!expected.startsWith(u'='))
        QCOMPARE(outcome([&] { return TD::SimpleWeekNumber(year, month, day); }), expected);
}

void TestPGUtils::weekNumberFollowsIsoExceptKnownCases()
{
    const auto isLeap = [](int y) { return QDate::isLeapYear(y); };
    // Every day from 1900 through 2100 is compared with QDate::weekNumber, which gives the ISO
    // week and, through isoYear, the year that week belongs to.
    for (QDate date(1900, 1, 1); date <= QDate(2100, 12, 31); date = date.addDays(1)) {
        int isoYear = 0;
        const int iso = date.weekNumber(&isoYear);
        const int y = date.year();
        int expected = iso;
        // Last days of a leap year starting on a Wednesday.
        if (iso == 53 && isoYear == y && isLeap(y) && QDate(y, 1, 1).dayOfWeek() == 3)
            expected = 1;
        // First days of a year after a leap year starting on a Thursday.
        if (iso == 53 && isoYear == y - 1 && isLeap(y - 1) && QDate(y - 1, 1, 1).dayOfWeek() == 4)
            expected = 52;
        // The rule also keeps 31 December of a leap year starting on a Sunday
        // (a Monday) in week 53 instead of the next year's week 1.
        if (iso == 1 && isoYear == y + 1 && isLeap(y) && QDate(y, 1, 1).dayOfWeek() == 7)
            expected = 53;
        const int actual = TD::WeekNumber(y, date.month(), date.day());
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3 (ISO %4)")
                                 .arg(date.toString(Qt::ISODate))
                                 .arg(actual)
                                 .arg(expected)
                                 .arg(iso)));
    }
}

void TestPGUtils::simpleWeekNumberStartsWeeksOnSunday()
{
    for (int y = 1990; y <= 2030; ++y) {
        // The loop checks that 1 January is always week 1 and that the week grows by one exactly
        // on each Sunday after it.
        QCOMPARE(TD::SimpleWeekNumber(y, 1, 1), 1);
        int previous = 1;
        for (QDate date = QDate(y, 1, 2); date.year() == y; date = date.addDays(1)) {
            const int week = TD::SimpleWeekNumber(y, date.month(), date.day());
            QCOMPARE(week, previous + (date.dayOfWeek() == 7 ? 1 : 0));
            previous = week;
        }
    }
    // 2023 began on a Sunday, so 31 December is the 53rd Sunday of the year and lands in week 53;
    // 2 January 2005 is the first Sunday of that year and starts week 2.
    QCOMPARE(TD::SimpleWeekNumber(2023, 12, 31), 53);
    QCOMPARE(TD::SimpleWeekNumber(2005, 1, 2), 2);
}

// ----- locale ----------------------------------------------------------------

void TestPGUtils::resultsIgnoreTheDefaultLocale()
{
    QLocale::setDefault(QLocale::c());
    const QStringList inC = sampleResults();
    QCOMPARE(inC.at(0), QStringLiteral("13.19"));
    QCOMPARE(inC.at(4), QStringLiteral("1234567.89"));
    QCOMPARE(inC.at(7), QStringLiteral("1234.50"));

    for (const char *name : {"de_DE", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // de_DE and sv_SE both use a comma as decimal point; this check makes sure the locale
        // really took effect, or the comparison after it would prove nothing.
        QCOMPARE(QLocale().decimalPoint() == QStringLiteral("."), false);
        // Every sample result under a comma locale must equal the result under the C locale, so no
        // helper may format or parse through the default locale.
        QCOMPARE(sampleResults(), inC);
    }
}

// ----- robustness ------------------------------------------------------------

void TestPGUtils::malformedTextsRaiseOnlyProgramErrors()
{
    // Random texts from the characters of numbers, dates and markup: every
    // operation either returns or raises one of the program's own errors.
    const QString alphabet = QStringLiteral("0123456789.-+e ,#\\:x");
    // A different fixed seed from expandPluralEndsOnAnyMarkup, again giving 20000 reproducible
    // pairs of texts, each 0 to 11 characters long.
    QRandomGenerator random(1579);
    for (int i = 0; i < 20000; ++i) {
        QString a, b;
        for (int k = random.bounded(0, 12); k > 0; --k)
            a += alphabet.at(random.bounded(alphabet.size()));
        for (int k = random.bounded(0, 12); k > 0; --k)
            b += alphabet.at(random.bounded(alphabet.size()));
        QString current = a;
        // The elements of a braced list are evaluated left to right, so GetSubTime runs before
        // GetSubDistance and may clear current first; the GetSubDistance lambda therefore resets
        // current to a.
        const QStringList results{
            outcome([&] { return TD::Speed(a, b); }),
            outcome([&] { return TD::KmTime(a, b); }),
            outcome([&] { return TD::Seconds(a); }),
            outcome([&] { return int(TD::TotalSeconds(a)); }),
            outcome([&] { return S::StrToStrDec(a, 2); }),
            outcome([&] { return TD::GetSubTime(current, b); }),
            outcome([&] { current = a; return TD::GetSubDistance(current, b); }),
            outcome([&] { return TD::IsValidDateText(a); }),
            outcome([&] { return S::ExpandPlural(2, a); }),
        };
        // Program errors are caught by earlier clauses in outcome, so a result with the
        // std::exception prefix means some other standard exception escaped a helper.
        for (const QString &result : results)
            QVERIFY2(!result.startsWith(QStringLiteral("std::exception")), qPrintable(a + u'|' + b + u' ' + result));
        // A valid duration's parts are always in range.
        if (TD::IsValidTime(a)) {
            // Only seconds and minutes are bounded; hours grow with the minutes written and have
            // no upper limit here.
            QVERIFY2(TD::Seconds(a) >= 0 && TD::Seconds(a) <= 59, qPrintable(a));
            QVERIFY2(TD::Minutes(a) >= 0 && TD::Minutes(a) <= 59, qPrintable(a));
        }
    }
}

// Builds a main function with a QCoreApplication and no GUI; the .moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPGUtils)
#include "tst_PGUtils.moc"
