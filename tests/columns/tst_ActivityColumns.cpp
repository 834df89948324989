// The catalogue of list columns: the 57 entries as built, the rules that
// complete and check an entry, the look-ups and the stored column widths.

#include "TestDiary.h"

#include "columns/ActivityColumns.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DefReg.h"

#include <QtTest>

#include <functional>

namespace
{
// Builds a fresh catalogue on each call, so no test sees entries or widths that another test
// changed; BuildActivityCatalogue fills the object it is given.
TActivityColumns builtCatalogue()
{
    TActivityColumns catalogue;
    BuildActivityCatalogue(catalogue);
    return catalogue;
}

// "<class>: <message>" of the EActivityColumns the call raised, or "none".
QString columnsError(const std::function<void()> &call)
{
    // Runs the call and turns any EActivityColumns it raises into a string that can be compared.
    // Exceptions of other classes are not caught here and leave the test. The two specific
    // handlers come before the EActivityColumns one, so each is tried first, and the prefix names
    // the first class that matches.
    try {
        call();
    } catch (const EActivityColumnsMultipleId &e) {
        return QStringLiteral("MultipleId: ") + e.Message();
    } catch (const EActivityColumnsNoId &e) {
        return QStringLiteral("NoId: ") + e.Message();
    } catch (const EActivityColumns &e) {
        return QStringLiteral("ActivityColumns: ") + e.Message();
    }
    return QStringLiteral("none");
}

// Sets only the id, kind, caption, value type and name, and leaves every other field at its
// default. The name defaults to empty, which lets Add derive it from the caption, as
// validationCompletesEntry shows.
TActivityColumn entry(int id, TColumnKind kind, const QString &caption, TColumnValueType type, const QString &name = QString())
{
    TActivityColumn column;
    column.Id = id;
    column.Kind = kind;
    column.Caption = caption;
    column.ValueType = type;
    column.Name = name;
    return column;
}
} // namespace

// Qt Test cases for the column catalogue. Each data-driven slot has a _data slot that adds tagged
// rows, and a slot of the same name that fetches each row's columns by name and runs once per row.
class tst_ActivityColumns : public QObject
{
    Q_OBJECT

private slots:
    // Adds one row per catalogue entry, tagged with its Name. The value type, sort style and
    // alignment are given as integers and compared as ints against the enum fields.
    void catalogueEntries_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("sortStyle");
        QTest::addColumn<int>("alignment");

        // Second-line suffixes shared by the timed, pace and speed captions. Each caption's
        // heading is the text before its '\r'.
        const QString minutes = QStringLiteral("\r (min)");
        const QString pace = QStringLiteral("\r (min/km)");
        const QString speed = QStringLiteral("\r (km/tim)");
        auto row = [](int ordinal, const QString &name, const QString &caption, int type, const QString &format, const QString &unit,
                      int sort, int align) {
            QTest::newRow(qPrintable(name)) << ordinal << name << caption << type << format << unit << sort << align;
        };
        row(0, "Date", "Datum", 3, "yyyy-mm-dd", "Datum", 2, 1);
        row(1, "Activity", "Aktivitet", 9, "", "", 0, 1);
        row(2, "Place", "Plats", 9, "", "", 0, 1);
        row(3, "Distance", "Distans\r (km)", 5, "#####0.00", "km", 1, 0);
        row(4, "Duration", "Tid" + minutes, 0, "h:nn:ss", "min", 1, 0);
        row(5, "KmTime", "Kilometertid" + pace, 1, "nn:ss", "min/km", 1, 0);
        row(6, "Speed", "Hastighet" + speed, 2, "#####0.00", "km/tim", 1, 0);
        // With n = 2 this adds LapTime2 at 8, KmLapTime2 at 12 and LapAverage2 at 16, whose
        // caption is "Hastighet 2\r (km/tim)". The loop fills ordinals 7 to 18.
        for (int n = 1; n <= 4; ++n) {
            row(6 + n, QStringLiteral("LapTime%1").arg(n), QStringLiteral("Mellantid %1").arg(n) + minutes, 0, "h:nn:ss", "min", 1, 0);
            row(10 + n, QStringLiteral("KmLapTime%1").arg(n), QStringLiteral("Kilometertid %1").arg(n) + pace, 1, "nn:ss", "min/km", 1, 0);
            row(14 + n, QStringLiteral("LapAverage%1").arg(n), QStringLiteral("Hastighet %1").arg(n) + speed, 2, "#####0.00", "km/tim", 1,
                0);
        }
        row(19, "Temp", "Temperatur\r (º)", 4, "#0.0", "º", 1, 0);
        row(20, "Performance", "Prestation", 9, "", "", 0, 1);
        row(21, "Game", "Match", 9, "", "", 0, 1);
        row(22, "ExerciseProgram", "Program", 9, "", "", 0, 1);
        // Exercise n sits at ordinal 22 + n, so Exercise1 is at 23 and Exercise20 at 42, just
        // before Weight at 43.
        for (int n = 1; n <= 20; ++n)
            row(22 + n, QStringLiteral("Exercise%1").arg(n), QStringLiteral("Övning%1\r (kg)").arg(n), 6, "##0.0", "kg", 1, 0);
        row(43, "Weight", "Vikt\r (kg)", 6, "##0.00", "kg", 1, 0);
        row(44, "Other", "Detaljerad aktivitet", 9, "", "", 0, 1);
        row(45, "Par", "Par\r (slag)", 7, "###0", "slag", 1, 0);
        row(46, "Stroke", "Slag\r (slag)", 7, "###0", "slag", 1, 0);
        row(47, "Score", "Poäng", 7, "###0", "", 1, 0);
        row(48, "HCP", "HCP\r (HCP)", 8, "#0.0", "HCP", 1, 0);
        row(49, "NewHCP", "Nytt HCP\r (HCP)", 8, "#0.0", "HCP", 1, 0);
        row(50, "CardioMeasure", "Konditionsvärde", 7, "#0.0", "", 1, 0);
        row(51, "Calorie", "Förbränning\r (kcal)", 7, "###0", "kcal", 1, 0);
        row(52, "RestPulse", "Vilopuls\r (puls)", 7, "###0", "puls", 1, 0);
        row(53, "MaxPulse", "Maxpuls\r (puls)", 7, "###0", "puls", 1, 0);
        row(54, "AveragePulse", "Medelpuls\r (puls)", 7, "###0", "puls", 1, 0);
        row(55, "Comment", "Allmän kommentar", 9, "", "", 0, 1);
        // Id is the last entry, at ordinal 56, and the only one with an empty caption.
        row(56, "Id", "", 9, "", "", 1, 0);
    }

    void catalogueEntries()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, valueType);
        QFETCH(QString, format);
        QFETCH(QString, unit);
        QFETCH(int, sortStyle);
        QFETCH(int, alignment);

        // Each row builds its own catalogue. Its count must equal ColumnKindCount, so every kind
        // has exactly one entry.
        const TActivityColumns catalogue = builtCatalogue();
        QCOMPARE(catalogue.Count(), ColumnKindCount);
        const TActivityColumn column = catalogue.At(ordinal);
        QCOMPARE(column.Name, name);
        QCOMPARE(column.Caption, caption);
        // The heading is the caption text before the first '\r': "Distans\r (km)" gives "Distans",
        // and a one-line caption such as "Plats" is its own heading.
        QCOMPARE(column.Heading, caption.section(QLatin1Char('\r'), 0, 0));
        QCOMPARE(int(column.ValueType), valueType);
        QCOMPARE(column.Format, format);
        QCOMPARE(column.Unit, unit);
        QCOMPARE(int(column.SortStyle), sortStyle);
        QCOMPARE(int(column.ColAlignment), alignment);
        // For every built entry, the Id, the ordinal of its Kind and its position in the list all
        // agree.
        QCOMPARE(column.Id, ordinal);
        QCOMPARE(Ordinal(column.Kind), ordinal);
        // Every entry starts at width 25; only ReadWidths changes that.
        QCOMPARE(column.Width, 25);
        // Only the Id column starts hidden.
        QCOMPARE(column.Visible, name != QLatin1String("Id"));
        // Looking up by id and by kind returns the same entry as At at that position.
        QCOMPARE(catalogue.GetById(ordinal).Name, name);
        QCOMPARE(catalogue.FindByKind(column.Kind).Name, name);
    }

    // Each kind's name must parse back to the same ordinal. The spot-checked names and the
    // position of cMaxpulse tie the names to the enum order.
    void kindNamesRoundTrip()
    {
        const QStringList expectedSome{QStringLiteral("cDate"), QStringLiteral("cDistTime"), QStringLiteral("cLapDistTime4"),
                                       QStringLiteral("cExercise20"), QStringLiteral("cMaxpulse"), QStringLiteral("cId")};
        QStringList all;
        for (int i = 0; i < ColumnKindCount; ++i) {
            const QString name = ColumnKindName(ColumnKindOf(i));
            // Preset to a kind other than most expected results, so a successful parse has to
            // overwrite it.
            TColumnKind back = TColumnKind::cAct;
            QVERIFY2(ColumnKindOfName(name, back), qPrintable(name));
            QCOMPARE(Ordinal(back), i);
            all << name;
        }
        for (const QString &name : expectedSome)
            QVERIFY2(all.contains(name), qPrintable(name));
        QCOMPARE(all.indexOf(QStringLiteral("cMaxpulse")), Ordinal(TColumnKind::cMaxpulse));
        TColumnKind kind = TColumnKind::cDate;
        // Name matching is case-sensitive, so "cMaxPulse" is refused even though "cMaxpulse"
        // exists. A refused name, the empty one included, leaves the out-argument unchanged; the
        // check after both failures confirms cDate is still there.
        QVERIFY(!ColumnKindOfName(QStringLiteral("cMaxPulse"), kind));
        QVERIFY(!ColumnKindOfName(QString(), kind));
        QCOMPARE(kind, TColumnKind::cDate);
    }

    void kindSetKeepsOnlyTheKinds()
    {
        // Bits beyond the kinds are dropped. Starting from all 64 bits set, only the low
        // ColumnKindCount bits remain, which gives the same set as All.
        const TColumnKindSet all = TColumnKindSet::FromBits(~quint64(0));
        QCOMPARE(all, TColumnKindSet::All());
        QCOMPARE(all.Count(), ColumnKindCount);
        QCOMPARE(all.Bits() >> ColumnKindCount, quint64(0));

        TColumnKindSet set{TColumnKind::cId, TColumnKind::cDate, TColumnKind::cAct};
        // Kinds come back in ordinal order, not in the order they were inserted.
        QCOMPARE(set.Kinds(), (QList<TColumnKind>{TColumnKind::cDate, TColumnKind::cAct, TColumnKind::cId}));
        set.Exclude(TColumnKind::cAct);
        QVERIFY(!set.Contains(TColumnKind::cAct));
        QVERIFY(set.Contains(TColumnKind::cId));
        // After cAct is excluded, only cDate's bit 0 and cId's bit 56 remain.
        QCOMPARE(set.Bits(), (quint64(1) << 56) | 1U);
    }

    // Add takes its argument by reference and completes it in place, so these checks read the
    // local variables after each Add.
    void validationCompletesEntry()
    {
        TActivityColumns catalogue;
        TActivityColumn first = entry(0, TColumnKind::cDistance, QStringLiteral("Längd\r (km)"), TColumnValueType::vtDistance);
        first.Format = QStringLiteral("#0.000");
        catalogue.Add(first);
        // Completed in place: name from the caption, heading and unit from
        // its two lines.
        QCOMPARE(first.Name, QStringLiteral("Längd (km)"));
        QCOMPARE(first.Heading, QStringLiteral("Längd"));
        QCOMPARE(first.Unit, QStringLiteral("km"));

        // A second column of the type takes the first one's format.
        TActivityColumn second = entry(1, TColumnKind::cLapTime1, QStringLiteral("Sträcka\r (km)"), TColumnValueType::vtDistance);
        catalogue.Add(second);
        QCOMPARE(second.Format, QStringLiteral("#0.000"));

        // Text columns never keep a format; counts get whole numbers.
        TActivityColumn text = entry(2, TColumnKind::cPlace, QStringLiteral("Plats"), TColumnValueType::vtText);
        text.Format = QStringLiteral("###0");
        catalogue.Add(text);
        QCOMPARE(text.Format, QString());
        QCOMPARE(text.Unit, QString());
        // A count column added without a format gets "###0".
        TActivityColumn count = entry(3, TColumnKind::cPar, QStringLiteral("Par\r (slag)"), TColumnValueType::vtCount);
        catalogue.Add(count);
        QCOMPARE(count.Format, QStringLiteral("###0"));
        QCOMPARE(catalogue.Count(), 4);
        // Every added entry is visible by default, so VisibleCount equals Count.
        QCOMPARE(catalogue.VisibleCount(), 4);
    }

    // Each row tries one Add or Update against a catalogue that already holds Distance and Place.
    // It expects either an exception class and message, or "none". The kind column holds an
    // ordinal, which ColumnKindOf turns back into a kind.
    void validationErrors_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("error");
        // The catalogue holds Distance (id 0, "km") and Place (id 1).
        QTest::newRow("same id") << 1 << Ordinal(TColumnKind::cComment) << "Kommentar" << 9 << false
                                 << "MultipleId: ActivityColumns 03";
        QTest::newRow("negative id") << -1 << Ordinal(TColumnKind::cComment) << "Kommentar" << 9 << false
                                     << "ActivityColumns: ActivityColumns 04";
        QTest::newRow("no name") << 2 << Ordinal(TColumnKind::cComment) << "\r" << 9 << false << "ActivityColumns: ActivityColumns 11";
        // A distance column in "mil" clashes with Distance's "km", and the message names both
        // units.
        QTest::newRow("other unit") << 2 << Ordinal(TColumnKind::cLapTime1) << "Sträcka\r (mil)" << 5 << false
                                    << "ActivityColumns: ActivityColumns 10. km != mil";
        // A new id cannot take a kind that an existing entry already holds.
        QTest::newRow("same kind") << 2 << Ordinal(TColumnKind::cPlace) << "Ort" << 9 << false << "ActivityColumns: ActivityColumns 12";
        QTest::newRow("update unknown id") << 7 << Ordinal(TColumnKind::cComment) << "Kommentar" << 9 << true
                                           << "NoId: ActivityColumns 02";
        // Id 1 cannot take cDistance, which id 0 holds. When id 1 keeps its own kind, it may
        // change its caption.
        QTest::newRow("update to another's kind") << 1 << Ordinal(TColumnKind::cDistance) << "Plats" << 9 << true
                                                  << "ActivityColumns: ActivityColumns 12";
        QTest::newRow("update keeps own kind") << 1 << Ordinal(TColumnKind::cPlace) << "Ort" << 9 << true << "none";
    }

    void validationErrors()
    {
        QFETCH(int, id);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(int, type);
        QFETCH(bool, update);
        QFETCH(QString, error);
        TActivityColumns catalogue;
        TActivityColumn distance = entry(0, TColumnKind::cDistance, QStringLiteral("Distans\r (km)"), TColumnValueType::vtDistance);
        TActivityColumn place = entry(1, TColumnKind::cPlace, QStringLiteral("Plats"), TColumnValueType::vtText);
        catalogue.Add(distance);
        catalogue.Add(place);

        // The integer type from the row is cast straight back to TColumnValueType.
        TActivityColumn column = entry(id, ColumnKindOf(kind), caption, TColumnValueType(type));
        // The row's update flag chooses between Update and Add.
        QCOMPARE(columnsError([&] { update ? catalogue.Update(column) : catalogue.Add(column); }), error);
        // A refused entry leaves the catalogue as it was.
        const int expectedCount = error == QLatin1String("none") && !update ? 3 : 2;
        QCOMPARE(catalogue.Count(), expectedCount);
        // After a refusal, id 1 still has the caption "Plats", so a refused Update did not
        // overwrite it.
        if (error != QLatin1String("none"))
            QCOMPARE(catalogue.GetById(1).Caption, QStringLiteral("Plats"));
    }

    void lookUps()
    {
        TActivityColumns catalogue = builtCatalogue();
        // FindByName matches either the Name or the full caption with its '\r'. FindByCaption
        // matches the caption with the '\r' removed.
        QCOMPARE(catalogue.FindByName(QStringLiteral("Speed")).Id, Ordinal(TColumnKind::cSpeed));
        QCOMPARE(catalogue.FindByName(QStringLiteral("Hastighet\r (km/tim)")).Id, Ordinal(TColumnKind::cSpeed));
        QCOMPARE(catalogue.FindByCaption(QStringLiteral("Hastighet (km/tim)")).Id, Ordinal(TColumnKind::cSpeed));
        // The Id column's caption is empty, and only its caption is.
        QCOMPARE(catalogue.FindByName(QString()).Kind, TColumnKind::cId);
        // Look-ups are case-sensitive, so "speed" raises NoId. The heading "Hastighet" alone
        // matches no caption and raises the base class with a different message.
        QCOMPARE(columnsError([&] { catalogue.FindByName(QStringLiteral("speed")); }), QStringLiteral("NoId: ActivityColumns 05"));
        QCOMPARE(columnsError([&] { catalogue.FindByCaption(QStringLiteral("Hastighet")); }),
                 QStringLiteral("ActivityColumns: ActivityColumns 15"));
        // Ids run from 0 to 56, so 57 raises NoId.
        QCOMPARE(columnsError([&] { catalogue.GetById(57); }), QStringLiteral("NoId: ActivityColumns 01"));

        // An exercise named like another column's default caption makes two
        // captions equal: the text look-ups see both.
        TActivityColumn fifth = catalogue.FindByKind(ExerciseColumnKind(5));
        fifth.Caption = QStringLiteral("Övning3\r (kg)");
        // Update replaces the entry by id, so Exercise5 keeps its Name and Kind but now shares
        // Exercise3's caption.
        catalogue.Update(fifth);
        QCOMPARE(columnsError([&] { catalogue.FindByName(QStringLiteral("Övning3\r (kg)")); }),
                 QStringLiteral("MultipleId: ActivityColumns 06"));
        QCOMPARE(columnsError([&] { catalogue.FindByCaption(QStringLiteral("Övning3 (kg)")); }),
                 QStringLiteral("ActivityColumns: ActivityColumns 14"));
        // By identity each is still found.
        QCOMPARE(catalogue.IndexOfKind(ExerciseColumnKind(3)), Ordinal(ExerciseColumnKind(3)));
        QCOMPARE(catalogue.GetById(Ordinal(ExerciseColumnKind(5))).Name, QStringLiteral("Exercise5"));

        // In an empty catalogue, FindByKind raises NoId while IndexOfKind returns -1.
        TActivityColumns empty;
        QCOMPARE(columnsError([&] { empty.FindByKind(TColumnKind::cDate); }), QStringLiteral("NoId: ActivityColumns 05"));
        QCOMPARE(empty.IndexOfKind(TColumnKind::cDate), -1);
    }

    // Each row gives a unit and the names expected in catalogue order, or the error expected when
    // the unit has no columns.
    void namesOfUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("error");
        QStringList kilograms;
        for (int n = 1; n <= 20; ++n)
            kilograms << QStringLiteral("Exercise%1").arg(n);
        kilograms << QStringLiteral("Weight");
        QTest::newRow("pulse") << "puls" << QStringList{"RestPulse", "MaxPulse", "AveragePulse"} << "none";
        QTest::newRow("kilograms") << "kg" << kilograms << "none";
        QTest::newRow("date") << "Datum" << QStringList{"Date"} << "none";
        // The empty unit selects every column whose Unit is empty. This includes Score and
        // CardioMeasure, even though their formats are numeric.
        QTest::newRow("no unit") << "" << QStringList{"Activity", "Place", "Performance", "Game", "ExerciseProgram", "Other", "Score",
                                                      "CardioMeasure", "Comment", "Id"}
                                 << "none";
        // An unknown unit raises NoId, and the list is left empty.
        QTest::newRow("unknown unit") << "mil" << QStringList{} << "NoId: ActivityColumns 08";
    }

    void namesOfUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, names);
        QFETCH(QString, error);
        const TActivityColumns catalogue = builtCatalogue();
        // The list is pre-filled, so the check shows that NamesOfUnit replaces its contents rather
        // than appending, even when it then raises.
        QStringList list{QStringLiteral("old")};
        QCOMPARE(columnsError([&] { catalogue.NamesOfUnit(unit, &list); }), error);
        QCOMPARE(list, names);
        // A null list is refused with the base class error.
        QCOMPARE(columnsError([&] { catalogue.NamesOfUnit(unit, nullptr); }), QStringLiteral("ActivityColumns: ActivityColumns 07"));
    }

    void resetKeepsHasData()
    {
        TActivityColumn column = builtCatalogue().At(3);
        column.HasData = true;
        // Reset is static and works on a single column. It keeps HasData and restores every other
        // checked field to its default: Id -1, Kind cAct, vtText, width 25, visible.
        TActivityColumns::Reset(column);
        QVERIFY(column.HasData);
        QCOMPARE(column.Name, QString());
        QCOMPARE(column.Caption, QString());
        QCOMPARE(column.Unit, QString());
        QCOMPARE(column.ValueType, TColumnValueType::vtText);
        QCOMPARE(int(column.SortStyle), 1);
        QCOMPARE(int(column.ColAlignment), 0);
        QVERIFY(column.Visible);
        QCOMPARE(column.Kind, TColumnKind::cAct);
        QCOMPARE(column.Width, 25);
        QCOMPARE(column.Id, -1);
    }

    // These are the widths ReadWidths computes when the registry holds nothing for a column; the
    // tags say which caption line is longer. The Id column's empty caption gives 0.
    void widthsWithoutStoredValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::newRow("date") << "Date" << 75;
        QTest::newRow("activity") << "Activity" << 100;
        QTest::newRow("place") << "Place" << 120;
        QTest::newRow("second line longer") << "Distance" << 49;
        QTest::newRow("first line longer") << "KmTime" << 84;
        QTest::newRow("one line") << "Comment" << 112;
        QTest::newRow("empty caption") << "Id" << 0;
    }

    void widthsWithoutStoredValues()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        TTestFolders folders;
        TActivityColumns catalogue = builtCatalogue();
        TDefRegistry registry;
        // The registry holds no stored width for any column, so ReadWidths replaces the default 25
        // with a computed width, for example 75 for Date.
        catalogue.ReadWidths(registry);
        QCOMPARE(catalogue.FindByName(name).Width, width);
    }

    void widthsSurviveAndNarrowOnesAreStoredAs20()
    {
        TTestFolders folders;
        TActivityColumns catalogue = builtCatalogue();
        const QList<QPair<QString, int>> widths{{QStringLiteral("Distance"), 10}, {QStringLiteral("Place"), 300},
                                                {QStringLiteral("Id"), 1},        {QStringLiteral("Speed"), 20}};
        // Each column is fetched by name, given a new width, and written back by id.
        for (const auto &[name, width] : widths) {
            TActivityColumn column = catalogue.FindByName(name);
            column.Width = width;
            catalogue.Update(column);
        }
        {
            TDefRegistry registry;
            catalogue.WriteWidths(registry);
        }
        // A freshly built catalogue starts at width 25 everywhere, so every width checked below
        // comes from the registry.
        TActivityColumns again = builtCatalogue();
        TDefRegistry registry;
        again.ReadWidths(registry);
        // Widths below 20 come back as 20, so Distance's 10 and Id's 1 both read 20. Speed's 20
        // and Place's 300 are kept.
        QCOMPARE(again.FindByName(QStringLiteral("Distance")).Width, 20);
        QCOMPARE(again.FindByName(QStringLiteral("Place")).Width, 300);
        QCOMPARE(again.FindByName(QStringLiteral("Id")).Width, 20);
        QCOMPARE(again.FindByName(QStringLiteral("Speed")).Width, 20);
        // Date was never changed, so its 25 was written and read back. That stored value replaces
        // the 75 computed when nothing is stored.
        QCOMPARE(again.FindByName(QStringLiteral("Date")).Width, 25);

        // Each width is stored under the column's Name.
        registry.OpenKey(TActivityColumns::WidthsKey, false);
        // ReadIntegerDef returns -7 when a value is missing, so reading 300 and 25 proves both
        // were written. Exercise20 was never changed and holds 25.
        QCOMPARE(registry.ReadIntegerDef(QStringLiteral("Place"), -7), 300);
        QCOMPARE(registry.ReadIntegerDef(QStringLiteral("Exercise20"), -7), 25);
        registry.CloseKey();
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_ActivityColumns)
#include "tst_ActivityColumns.moc"
