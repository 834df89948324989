// Diary entries of every family stored in, read from and removed from a real
// diary, with the conventions of the stored values.

#include "TestDiary.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieTypes.h"
#include "reference/Pulses.h"

#include <QRandomGenerator>
#include <QtTest>

namespace
{
// One row of a table as texts, or an empty map when there is none.
QMap<QString, QString> row(TDbConnection &db, const QString &table, const QString &key, int nr)
{
    // Reads the first row whose key column equals nr; the lookups below use upper-case column
    // names, the form in which FieldName returns them here.
    TDbQuery query(db);
    query.Add(QStringLiteral("select * from %1 where %2 = %3").arg(table, key).arg(nr));
    query.Open();
    QMap<QString, QString> values;
    // A missing row gives an empty map, which tells it apart from a row of nulls and makes it
    // compare unequal to any row that existed earlier.
    if (query.Eof())
        return values;
    for (int i = 0; i < query.FieldCount(); ++i)
        values.insert(query.FieldName(i), query.FieldIsNull(i) ? QStringLiteral("<null>") : query.FieldAsText(i));
    return values;
}

int count(TDbConnection &db, const QString &table)
{
    TDbQuery query(db);
    query.Add(QStringLiteral("select count(*) from ") + table);
    query.Open();
    return int(query.FieldAsInteger(0));
}

// Builds an entry of type T, owned by the returned pointer and tied to the connection and session
// number; its pulse list stays null unless a test passes one.
template <class T> std::unique_ptr<T> make(TDbConnection &db, int nr, TPulses *pulses = nullptr)
{
    auto activity = std::make_unique<T>();
    activity->SetDatabase(&db);
    activity->SetSessionNr(nr);
    activity->SetPulseList(pulses);
    return activity;
}

// Gives an entry a full set of session values: the date 2024-05-17, no weight, pulse, calorie or
// temperature, "-1" for weather, wind direction and sleep quality, and no per-type comment.
void fillSession(TActivity &a, const QString &place = QString(), const QString &comment = QString())
{
    a.SetSessionData(QStringLiteral("2024-05-17"), place, comment, QString());
    a.SetPulse(QString(), QString(), QString());
    a.SetCalorie(QString());
    a.SetWeather(QStringLiteral("-1"), QStringLiteral("-1"), QString());
    a.SetTemperature(QString());
    a.SetSleep(QStringLiteral("-1"), QString());
    a.SetComment(QString());
}
}

class tst_Classhie : public QObject
{
    Q_OBJECT

private slots:
    void normalizeDecimal_data()
    {
        // Each row gives a text and the one-decimal form NormalizeDecimal makes of it, or an empty
        // text when the text holds no number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("whole") << "80" << "80.0";
        QTest::newRow("rounded") << "72.26" << "72.3";
        // Blanks anywhere are dropped before rounding, so " 7 2.26 " reads as 72.26 and gives
        // 72.3.
        QTest::newRow("blanks inside") << " 7 2.26 " << "72.3";
        // A point or blanks alone hold no number and give an empty text.
        QTest::newRow("lone point") << "." << "";
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("leading point") << ".5" << "0.5";
        QTest::newRow("trailing point") << "12." << "12.0";
        // Halves round away from zero, so -3.25 gives -3.3, just as 0.25 gives 0.3 below.
        QTest::newRow("negative") << "-3.25" << "-3.3";
        QTest::newRow("stored with two decimals") << "12.50" << "12.5";
        QTest::newRow("half up") << "0.25" << "0.3";
        QTest::newRow("carry through nines") << "9.95" << "10.0";
        // The carry runs through every nine and adds a digit, turning 999999999999.96 into
        // 1000000000000.0.
        QTest::newRow("carry into a new digit") << "999999999999.96" << "1000000000000.0";
        // -0.04 rounds to zero and loses its sign, while -0.05 rounds to -0.1.
        QTest::newRow("small negative is zero") << "-0.04" << "0.0";
        QTest::newRow("small negative rounds away") << "-0.05" << "-0.1";
        QTest::newRow("negative zero") << "-0" << "0.0";
        QTest::newRow("leading zeros") << "007.5" << "7.5";
        // Only the second decimal decides, so 1.949 and 1.04999999 both round down.
        QTest::newRow("three decimals") << "1.949" << "1.9";
        QTest::newRow("many decimals") << "1.04999999" << "1.0";
        // A plus sign is dropped.
        QTest::newRow("plus sign") << "+4.25" << "4.3";
    }

    void normalizeDecimal()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(TActivity::NormalizeDecimal(text), normalized);
    }

    // Stored values are rounded on their digits without a detour through a
    // binary number; the result must be what the detour gives.
    void normalizeDecimalAgreesWithRoundingTheNumber()
    {
        // A fixed seed gives the same 20000 texts on every run.
        QRandomGenerator random(20261213);
        for (int n = 0; n < 20000; ++n) {
            QString text;
            // One text in four is negative, and the whole part has 1 to 12 digits, the first of
            // them non-zero, as in "-40817".
            if (random.bounded(4) == 0)
                text += QLatin1Char('-');
            const int whole = 1 + int(random.bounded(12));
            text += QString::number(1 + random.bounded(9));
            for (int k = 1; k < whole; ++k)
                text += QString::number(random.bounded(10));
            // One text in six gets a whole part of zero instead, keeping any minus sign, so texts
            // such as "-0.05" occur.
            if (random.bounded(6) == 0)
                text = text.startsWith(QLatin1Char('-')) ? QStringLiteral("-0") : QStringLiteral("0");
            // Each text gets 0 to 3 decimals, and the point is written only when decimals follow
            // it, so no text ends in a point.
            const int places = int(random.bounded(4));
            if (places > 0)
                text += QLatin1Char('.');
            for (int k = 0; k < places; ++k)
                text += QString::number(random.bounded(10));
            // The reference takes the other path: it parses the text to a floating-point number,
            // then formats that with one decimal.
            const QString expected = TTulloUtilString::FormatFixed(1, TTulloUtilNumeric::StrToFloat(text));
            QCOMPARE(TActivity::NormalizeDecimal(text), expected);
        }
    }

    // A session date must be a real day, however it is written; a date the
    // diary wrote comes back as it is.
    void sessionDatesAreRealDays_data()
    {
        QTest::addColumn<QString>("date");
        // valid tells whether the setter must accept the date.
        QTest::addColumn<bool>("valid");
        QTest::newRow("written") << "2024-05-17" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("no leap day") << "2023-02-29" << false;
        QTest::newRow("month 13") << "2024-13-01" << false;
        QTest::newRow("day 0") << "2024-05-00" << false;
        // A letter O stands where a digit of the month belongs.
        QTest::newRow("letters") << "2024-O5-17" << false;
    }

    void sessionDatesAreRealDays()
    {
        QFETCH(QString, date);
        QFETCH(bool, valid);
        TRunning run;
        if (valid) {
            run.SetSessionData(date, {}, {}, {});
            // An accepted date is kept exactly as written.
            QCOMPARE(run.GetDate(), date);
        } else {
            QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetSessionData(date, {}, {}, {}));
            // A refused date leaves the date at 1900-01-01, since nothing was set before.
            QCOMPARE(run.GetDate(), QStringLiteral("1900-01-01"));
        }
    }

    void settersRefuseBadValues()
    {
        TRunning run;
        QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetSessionData(QStringLiteral("2024-02-30"), {}, {}, {}));
        // The weight must be a number, calories a whole number and the temperature a number.
        QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetSessionData(QStringLiteral("2024-05-17"), {}, {}, QStringLiteral("8o")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetCalorie(QStringLiteral("12.5")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetTemperature(QStringLiteral("varmt")));
        // Setters that refuse with EActivityError, each with its own message id: weather 14, wind
        // direction 9, sleep quality 3 and null pulse-interval lists.
        const QList<std::pair<std::function<void()>, QString>> ids{
            {[&] { run.SetWeather(QStringLiteral("14"), QStringLiteral("0"), {}); }, QStringLiteral("Classhie 17")},
            {[&] { run.SetWeather(QStringLiteral("0"), QStringLiteral("9"), {}); }, QStringLiteral("Classhie 18")},
            {[&] { run.SetSleep(QStringLiteral("3"), {}); }, QStringLiteral("Classhie 19")},
            {[&] { run.SetPulseIntervals(nullptr, nullptr); }, QStringLiteral("Classhie 21")},
        };
        for (const auto &[call, id] : ids) {
            try {
                call();
                // QFAIL ends the test when the setter throws nothing.
                QFAIL(qPrintable(id + QStringLiteral(" expected")));
            } catch (const EActivityError &e) {
                QCOMPARE(e.Message(), id);
            }
        }
        // 60 seconds is out of range, which gives a time error rather than a conversion error.
        QVERIFY_THROWS_EXCEPTION(ETimeError, run.SetDuration(QStringLiteral("45.60")));
        TSoccer soccer;
        // A match performance of 5 is refused, while everyFamilyRoundTrips stores 3.
        QVERIFY_THROWS_EXCEPTION(EActivityError, soccer.SetGame(QStringLiteral("5"), {}));
        // A failed setter leaves the earlier values.
        run.SetSessionData(QStringLiteral("2024-05-17"), QStringLiteral("Skogen"), {}, QStringLiteral("70"));
        // The refused call also carried a new place, which must not be taken.
        QVERIFY_THROWS_EXCEPTION(EConvertError, run.SetSessionData(QStringLiteral("17/5"), QStringLiteral("Ån"), {}, {}));
        QCOMPARE(run.GetPlace(), QStringLiteral("Skogen"));
        QCOMPARE(run.GetWeight(), QStringLiteral("70.0"));
    }

    void emptyValuesFollowTheStoredConventions()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        auto run = make<TRunning>(db, 1);
        fillSession(*run);
        // A zero duration and a zero distance are both stored as NULL, the same as no value.
        run->SetDuration(QStringLiteral("0"));
        run->SetDistance(QStringLiteral("0.00"));
        run->Insert();
        // Insert moves the entry to Stored.
        QCOMPARE(run->GetState(), TActivity::TState::Stored);

        const auto session = row(db, QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"), 1);
        // An empty place and empty comments are stored as one blank, the three choice columns as
        // -1, and the other empty numbers as NULL.
        QCOMPARE(session.value(QStringLiteral("SESSIONPLACE")), QStringLiteral(" "));
        QCOMPARE(session.value(QStringLiteral("SESSIONCOMMENT")), QStringLiteral(" "));
        QCOMPARE(session.value(QStringLiteral("SESSIONACTIVITY")), QStringLiteral("RUN"));
        for (const char *column : {"SESSIONWEATHER", "SESSIONWINDDIR", "SESSIONSLEEPQUALITY"})
            QCOMPARE(session.value(QLatin1String(column)), QStringLiteral("-1"));
        for (const char *column : {"SESSIONWEIGHT", "SESSIONRESTPULSE", "SESSIONCALORIE", "SESSIONTEMPERATURE", "SESSIONWIND",
                                   "SESSIONSLEEPDURATION"})
            QCOMPARE(session.value(QLatin1String(column)), QStringLiteral("<null>"));
        const auto running = row(db, QStringLiteral("Running"), QStringLiteral("Nr"), 1);
        QCOMPARE(running.value(QStringLiteral("DURATION")), QStringLiteral("<null>"));
        QCOMPARE(running.value(QStringLiteral("DISTANCE")), QStringLiteral("<null>"));
        QCOMPARE(running.value(QStringLiteral("COMMENT")), QStringLiteral(" "));

        // Read back, a blank becomes an empty text again and -1 stays -1.
        auto loaded = make<TRunning>(db, 1);
        loaded->Load();
        QCOMPARE(loaded->GetPlace(), QString());
        QCOMPARE(loaded->GetSessionComment(), QString());
        QCOMPARE(loaded->GetComment(), QString());
        QCOMPARE(loaded->GetWeather(), -1);
        QCOMPARE(loaded->GetDuration(), QString());
    }

    void timeAndDistanceRoundTrip()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        TPulses pulses;
        pulses.SetDatabase(&db);
        // Three pulse intervals are added and applied, so they exist in the diary before the run
        // refers to them.
        const qint32 easy = pulses.AddPulse(120, 140);
        const qint32 hard = pulses.AddPulse(160, 180);
        const qint32 gone = pulses.AddPulse(180, 200);
        pulses.ApplyPulses();

        // Session 7 is given the pulse list, so its intervals can be checked against it.
        auto run = make<TRunning>(db, 7, &pulses);
        // The weight is given with a blank inside and comes back as 72.3.
        run->SetSessionData(QStringLiteral("2024-05-17"), QStringLiteral("Slottsskogen"), QStringLiteral("Bra pass\r\nmed backar"),
                            QStringLiteral("7 2.26"));
        run->SetPulse(QStringLiteral("48"), QStringLiteral("151"), QStringLiteral("182"));
        run->SetCalorie(QStringLiteral("640"));
        run->SetWeather(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("4"));
        // -2.25 rounds away from zero to -2.3, while the wind 4 reads back as 4.0 and the sleep
        // duration 7.5 as 7.50.
        run->SetTemperature(QStringLiteral("-2.25"));
        run->SetSleep(QStringLiteral("1"), QStringLiteral("7.5"));
        // The comment column holds 1000 characters, not bytes.
        run->SetComment(QString(1200, QChar(0x00e5)));
        // 45 minutes and 30 seconds.
        run->SetDuration(QStringLiteral("45.30"));
        run->SetDistance(QStringLiteral("12.34"));
        // Parallel lists: easy with 30, gone with 10 and hard with 60, at positions 1, 2 and 3.
        const QList<qint32> ids{easy, gone, hard}, values{30, 10, 60};
        run->SetPulseIntervals(&ids, &values);
        // The interval deleted in between is not written; the others keep
        // their places in the list.
        pulses.DeletePulse(gone);
        // Insert writes the session row, the Running row and the pulse rows.
        run->Insert();

        auto loaded = make<TRunning>(db, 7, &pulses);
        loaded->Load();
        QCOMPARE(loaded->GetDate(), QStringLiteral("2024-05-17"));
        QCOMPARE(loaded->GetPlace(), QStringLiteral("Slottsskogen"));
        QCOMPARE(loaded->GetSessionComment(), QStringLiteral("Bra pass\r\nmed backar"));
        QCOMPARE(loaded->GetWeight(), QStringLiteral("72.3"));
        QCOMPARE(loaded->GetAvgPulse(), QStringLiteral("151"));
        QCOMPARE(loaded->GetCalorie(), QStringLiteral("640"));
        QCOMPARE(loaded->GetWeather(), 3);
        QCOMPARE(loaded->GetWindDir(), 5);
        QCOMPARE(loaded->GetWind(), QStringLiteral("4.0"));
        QCOMPARE(loaded->GetTemperature(), QStringLiteral("-2.3"));
        QCOMPARE(loaded->GetSleepQuality(), 1);
        QCOMPARE(loaded->GetSleepDuration(), QStringLiteral("7.50"));
        // 1200 characters went in and 1000 come back.
        QCOMPARE(loaded->GetComment(), QString(1000, QChar(0x00e5)));
        QCOMPARE(loaded->GetDuration(), QStringLiteral("45.30"));
        QCOMPARE(loaded->GetDistance(), QStringLiteral("12.34"));
        // 12.34 km in 45.5 minutes gives 12.34 / (45.5 / 60) = 16.272, shown with two decimals.
        QCOMPARE(loaded->GetSpeed(), QStringLiteral("16.27"));
        QList<qint32> loadedIds, loadedValues;
        QCOMPARE(loaded->GetPulseIntervals(loadedIds, loadedValues), 2);
        QCOMPARE(loadedIds, (QList<qint32>{easy, hard}));
        QCOMPARE(loadedValues, (QList<qint32>{30, 60}));
        TDbQuery pnr(db);
        pnr.Add(QStringLiteral("select PulseNr from TrainingSessionPulse where SessionNr = 7 order by PulseNr"));
        pnr.Open();
        // The two rows written keep their list positions 1 and 3, since position 2 held the
        // deleted interval.
        QCOMPARE(pnr.FieldAsInteger(0), 1);
        pnr.Next();
        QCOMPARE(pnr.FieldAsInteger(0), 3);
        pnr.Close();

        // Empties the place and weight, sets a new distance and clears the duration, all stored by
        // Update.
        loaded->SetSessionData(QStringLiteral("2024-05-18"), QString(), QString(), QString());
        loaded->SetDistance(QStringLiteral("10"));
        loaded->SetDuration(QString());
        loaded->Update();
        const auto session = row(db, QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"), 7);
        QCOMPARE(session.value(QStringLiteral("SESSIONDATE")), QStringLiteral("2024-05-18"));
        // The empty place is a blank again, the weight is NULL, the distance 10 is stored as 10.00
        // and the empty duration as NULL, while the two pulse rows are untouched.
        QCOMPARE(session.value(QStringLiteral("SESSIONPLACE")), QStringLiteral(" "));
        QCOMPARE(session.value(QStringLiteral("SESSIONWEIGHT")), QStringLiteral("<null>"));
        QCOMPARE(session.value(QStringLiteral("SESSIONACTIVITY")), QStringLiteral("RUN"));
        const auto running = row(db, QStringLiteral("Running"), QStringLiteral("Nr"), 7);
        QCOMPARE(running.value(QStringLiteral("DISTANCE")), QStringLiteral("10.00"));
        QCOMPARE(running.value(QStringLiteral("DURATION")), QStringLiteral("<null>"));
        QCOMPARE(count(db, QStringLiteral("TrainingSessionPulse")), 2);

        // Delete removes the session, its Running row and its pulse rows.
        loaded->Delete();
        for (const char *table : {"TrainingSession", "Running", "TrainingSessionPulse"})
            QCOMPARE(count(db, QLatin1String(table)), 0);
    }

    void everyFamilyRoundTrips_data()
    {
        // Each row names a family; the body-measurement row uses the key "cardio".
        QTest::addColumn<QString>("family");
        QTest::newRow("simple") << "simple";
        QTest::newRow("time") << "time";
        QTest::newRow("game") << "game";
        QTest::newRow("distance") << "distance";
        QTest::newRow("other") << "other";
        QTest::newRow("body measurement") << "cardio";
    }

    void everyFamilyRoundTrips()
    {
        QFETCH(QString, family);
        TTestDiary diary;
        auto &db = diary.Connection();
        std::unique_ptr<TActivity> entry;
        // table is the per-type table and key its number column; the simple family leaves table
        // empty and so skips every per-type check.
        QString table, key = QStringLiteral("Nr");
        if (family == QLatin1String("simple")) {
            entry = make<TDownhill>(db, 3);
        } else if (family == QLatin1String("time")) {
            auto tennis = make<TTennis>(db, 3);
            // 90 whole minutes, read back as 90.00.
            tennis->SetDuration(QStringLiteral("90"));
            entry = std::move(tennis);
            table = QStringLiteral("Tennis");
        } else if (family == QLatin1String("game")) {
            auto soccer = make<TSoccer>(db, 3);
            soccer->SetDuration(QStringLiteral("45.55"));
            soccer->SetGame(QStringLiteral("3"), QStringLiteral("IFK - AIK"));
            entry = std::move(soccer);
            table = QStringLiteral("Soccer");
        } else if (family == QLatin1String("distance")) {
            auto trek = make<TTrekking>(db, 3);
            trek->SetDistance(QStringLiteral("12.34"));
            entry = std::move(trek);
            table = QStringLiteral("Trekking");
        } else if (family == QLatin1String("cardio")) {
            auto measure = make<TCardioMeasure>(db, 3);
            measure->SetMeasure(QStringLiteral("41.25"));
            // Only the fifth and sixth values are given; the fifth lands in HIP and the sixth
            // reads back as the waist.
            measure->SetBodyMeasures({}, {}, {}, {}, QStringLiteral("100"), QStringLiteral("80"), {}, {}, {});
            entry = std::move(measure);
            table = QStringLiteral("CardioMeasure");
        } else {
            auto other = make<TOther>(db, 3);
            other->SetOtherActivity(QStringLiteral("Stavgång"));
            entry = std::move(other);
            table = QStringLiteral("Other");
            // Rows of the other family are keyed by OtherNr and keep their comment in
            // OTHERCOMMENT.
            key = QStringLiteral("OtherNr");
        }
        fillSession(*entry, QStringLiteral("Hemma"));
        entry->SetComment(QStringLiteral("Egen kommentar"));
        entry->Insert();
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 1);
        if (!table.isEmpty())
            QCOMPARE(count(db, table), 1);

        // Class()->Create() builds a fresh object of the entry's own class, so each family is
        // loaded by its own type.
        std::unique_ptr<TActivity> loaded = entry->Class()->Create();
        loaded->SetDatabase(&db);
        loaded->SetSessionNr(3);
        loaded->Load();
        QCOMPARE(loaded->GetPlace(), QStringLiteral("Hemma"));
        // The per-type comment is checked only where a per-type row holds it.
        if (!table.isEmpty())
            QCOMPARE(loaded->GetComment(), QStringLiteral("Egen kommentar"));
        if (family == QLatin1String("time"))
            QCOMPARE(static_cast<TTennis *>(loaded.get())->GetDuration(), QStringLiteral("90.00"));
        if (family == QLatin1String("game")) {
            // A match is read back as it was stored, seconds and all.
            QCOMPARE(static_cast<TSoccer *>(loaded.get())->GetDuration(), QStringLiteral("45.55"));
            QCOMPARE(static_cast<TSoccer *>(loaded.get())->GetGame(), QStringLiteral("IFK - AIK"));
            QCOMPARE(static_cast<TSoccer *>(loaded.get())->GetPerformance(), 3);
        }
        if (family == QLatin1String("distance"))
            QCOMPARE(static_cast<TTrekking *>(loaded.get())->GetDistance(), QStringLiteral("12.3"));
        if (family == QLatin1String("other"))
            QCOMPARE(static_cast<TOther *>(loaded.get())->GetOtherActivity(), QStringLiteral("Stavgång"));
        if (family == QLatin1String("cardio")) {
            auto *measure = static_cast<TCardioMeasure *>(loaded.get());
            // 41.25 rounds to 41.3 and 80 reads back as 80.0, while the HIP column holds 100.00;
            // the unset measures are NULL and read back as empty.
            QCOMPARE(measure->GetMeasure(), QStringLiteral("41.3"));
            QCOMPARE(measure->GetWaist(), QStringLiteral("80.0"));
            QCOMPARE(measure->GetNeck(), QString());
            const auto stored = row(db, table, key, 3);
            for (const char *column : {"NECK", "SHOULDER", "CHEST", "BICEPS", "ARM", "THIGH", "CALF"})
                QCOMPARE(stored.value(QLatin1String(column)), QStringLiteral("<null>"));
            QCOMPARE(stored.value(QStringLiteral("HIP")), QStringLiteral("100.00"));
        }

        // Only the per-type comment changes before Update.
        loaded->SetComment(QStringLiteral("Ändrad"));
        loaded->Update();
        if (!table.isEmpty()) {
            const auto stored = row(db, table, key, 3);
            QCOMPARE(stored.value(key == QLatin1String("Nr") ? QStringLiteral("COMMENT") : QStringLiteral("OTHERCOMMENT")),
                     QStringLiteral("Ändrad"));
            // Saving only a new comment keeps the match's seconds.
            if (family == QLatin1String("game"))
                QCOMPARE(stored.value(QStringLiteral("DURATION")), QStringLiteral("45.55"));
        }
        // Delete leaves neither the session row nor the per-type row.
        loaded->Delete();
        QCOMPARE(count(db, QStringLiteral("TrainingSession")), 0);
        if (!table.isEmpty())
            QCOMPARE(count(db, table), 0);
    }

    void aFailingStatementLeavesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("insert") << "insert";
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
    }

    // Each of insert, update and delete is made to fail part of the way through. Afterwards no
    // transaction is open, the entry's state is as before and the session row is unchanged.
    void aFailingStatementLeavesNothing()
    {
        QFETCH(QString, operation);
        TTestDiary diary;
        auto &db = diary.Connection();
        auto run = make<TRunning>(db, 5);
        fillSession(*run, QStringLiteral("Före"));
        run->SetDuration(QStringLiteral("30"));
        run->SetDistance(QStringLiteral("6"));
        TDbQuery sabotage(db);
        if (operation == QLatin1String("insert")) {
            // A per-type row with the same key is already there: the second
            // statement of the entry fails.
            sabotage.Add(QStringLiteral("insert into Running (Nr, Comment) values(5, 'stray')"));
            // A Running row numbered 5 exists before the entry is inserted.
            sabotage.ExecSQL();
        } else {
            run->Insert();
            // The per-type row is gone, so the entry's own row check fails.
            sabotage.Add(QStringLiteral("delete from Running where Nr = 5"));
            sabotage.ExecSQL();
        }
        // Taken after the sabotage: an empty map for insert, where no session row exists yet, and
        // the stored row for update and delete.
        const auto before = row(db, QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"), 5);
        const TActivity::TState state = run->GetState();
        // A new date and place in memory, which the failed operation must not write.
        run->SetSessionData(QStringLiteral("2024-06-01"), QStringLiteral("Efter"), {}, {});
        try {
            if (operation == QLatin1String("insert"))
                run->Insert();
            else if (operation == QLatin1String("update"))
                run->Update();
            else
                run->Delete();
            // Reached only when the operation threw nothing.
            QFAIL("the operation should have failed");
        } catch (const EException &) {
        }
        QVERIFY(!db.InTransaction());
        QCOMPARE(run->GetState(), state);
        // For insert, the session row written before the failing statement must be gone again.
        QCOMPARE(row(db, QStringLiteral("TrainingSession"), QStringLiteral("SessionNr"), 5), before);
        // The stray row is left as it was.
        if (operation == QLatin1String("insert"))
            QCOMPARE(row(db, QStringLiteral("Running"), QStringLiteral("Nr"), 5).value(QStringLiteral("COMMENT")), QStringLiteral("stray"));
    }

    void searchFindsRowsAsListedObjects()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // Three runs at Delsjön with two-line comments and durations of 30, 50 and none, numbered
        // 1 to 3; a biking session numbered 4 follows them.
        const QList<std::pair<QString, QString>> runs{{"2024-01-10", "30"}, {"2024-02-10", "50"}, {"2024-03-10", ""}};
        int nr = 0;
        for (const auto &[date, duration] : runs) {
            auto run = make<TRunning>(db, ++nr);
            fillSession(*run, QStringLiteral("Delsjön"), QStringLiteral("rad 1\r\nrad 2"));
            // Sets the run's own date over the fixed date that fillSession gave it.
            run->SetSessionData(date, QStringLiteral("Delsjön"), QStringLiteral("rad 1\r\nrad 2"), {});
            run->SetDuration(duration);
            run->SetDistance(QStringLiteral("8"));
            run->Insert();
        }
        auto other = make<TBiking>(db, ++nr);
        fillSession(*other);
        other->Insert();

        struct TCase
        {
            TSearchParams filter;
            QList<int> numbers;
        };
        TSearchParams longer;
        longer.TDTimeFrom = QStringLiteral("40");
        TSearchParams noTime;
        noTime.TDTimeFrom = QStringLiteral("!");
        TSearchParams winter;
        winter.DateTo = QStringLiteral("2024-02-28");
        winter.Place = QStringLiteral("sjön");
        // A Running search never lists the biking session. No filter finds 1 to 3, TDTimeFrom 40
        // finds only the 50-minute run, "!" finds only the run without a duration, and the date
        // bound together with "sjön" finds the first two.
        const QList<TCase> cases{{TSearchParams(), {1, 2, 3}}, {longer, {2}}, {noTime, {3}}, {winter, {1, 2}}};
        for (const TCase &c : cases) {
            TRunning searcher;
            searcher.SetDatabase(&db);
            std::vector<std::unique_ptr<TActivity>> found;
            // The event is handed each found object, and moving it into found takes ownership of
            // it.
            searcher.SetRowFoundEvent([&](std::unique_ptr<TActivity> &object) { found.push_back(std::move(object)); });
            QList<int> numbers;
            searcher.Search(c.filter, numbers);
            QCOMPARE(numbers, c.numbers);
            QCOMPARE(int(found.size()), int(c.numbers.size()));
            for (const auto &object : found) {
                QCOMPARE(object->GetState(), TActivity::TState::Listed);
                QCOMPARE(QString::fromLatin1(object->Class()->Name), QStringLiteral("TRunning"));
                // Listed comments come back as one line, with each CR LF as two blanks.
                QCOMPARE(object->GetSessionComment(), QStringLiteral("rad 1  rad 2"));
            }
        }
    }

    void searchByCommentPresence()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // The comments of sessions 1 to 3: two lines, none and one word.
        const QStringList comments{QStringLiteral("Tung dag\r\nmed knäet"), QString(), QStringLiteral("Lätt")};
        for (int nr = 1; nr <= comments.size(); ++nr) {
            auto tennis = make<TTennis>(db, nr);
            fillSession(*tennis);
            tennis->SetSessionData(QStringLiteral("2024-04-0%1").arg(nr), {}, comments.at(nr - 1), {});
            tennis->Insert();
        }
        const QList<std::pair<QString, QList<int>>> cases{
            {QStringLiteral("!"), {2}}, {QStringLiteral("*"), {1, 3}}, {QStringLiteral("knä"), {1}}, {QStringLiteral("LÄTT"), {}}};
        for (const auto &[comment, expected] : cases) {
            TTennis searcher;
            searcher.SetDatabase(&db);
            TSearchParams filter;
            filter.Comment = comment;
            QList<int> numbers;
            searcher.Search(filter, numbers);
            QCOMPARE(numbers, expected);
        }
    }

    void yearlySummaries_data()
    {
        QTest::addColumn<QList<int>>("period"); // from month, day, to month, day
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("total");
        // Sessions, each 90 minutes: 2022-10-05, 2023-03-10, 2023-03-20,
        // 2023-06-01, 2023-12-24, 2024-03-12.
        QTest::newRow("whole year") << QList<int>{1, 1, 12, 31} << QStringList{"2022", "2023", "2024"}
                                    << QStringList{"1.30", "6.00", "1.30"} << "9.00";
        // In hours, a total is shown as hours.minutes, so one 90-minute session is 1.30. From 1
        // October to 31 March, 2022 gets 2022-10-05; 2023 gets 10 and 20 March and 24 December,
        // 270 minutes or 4.30; and 2024 gets 12 March. 2023-06-01 falls outside, and the 450
        // minutes make 7.30.
        QTest::newRow("season over New Year") << QList<int>{10, 1, 3, 31} << QStringList{"2022", "2023", "2024"}
                                              << QStringList{"1.30", "4.30", "1.30"} << "7.30";
        // From 15 March round the year to 10 March: only 11..14 March are out.
        QTest::newRow("wrap inside one month") << QList<int>{3, 15, 3, 10} << QStringList{"2022", "2023"}
                                               << QStringList{"1.30", "6.00"} << "7.30";
    }

    void yearlySummaries()
    {
        QFETCH(QList<int>, period);
        QFETCH(QStringList, years);
        QFETCH(QStringList, values);
        QFETCH(QString, total);
        TTestDiary diary;
        auto &db = diary.Connection();
        int nr = 0;
        // Six tennis sessions, numbered 1 to 6, each of 90 minutes.
        for (const char *date : {"2022-10-05", "2023-03-10", "2023-03-20", "2023-06-01", "2023-12-24", "2024-03-12"}) {
            auto tennis = make<TTennis>(db, ++nr);
            fillSession(*tennis);
            tennis->SetSessionData(QLatin1String(date), {}, {}, {});
            tennis->SetDuration(QStringLiteral("90"));
            tennis->Insert();
        }
        TTennis summary;
        summary.SetDatabase(&db);
        TSettingsValues settings;
        settings.SummaryTime = TSettingsValues::TSummaryTime::Hours;
        QList<TSummary> list;
        QString sum;
        // The period goes in as the start month and day, then, after the settings, list and total,
        // the end month and day.
        summary.GetYearSummaries(period[0], period[1], settings, &list, sum, period[2], period[3]);
        QStringList gotYears, gotValues;
        for (const TSummary &item : list) {
            gotYears.append(item.Year);
            gotValues.append(item.Value);
        }
        // Years come from the session dates, and a year with no session in the period gets no row:
        // the wrap row has none for 2024, whose only session falls on 12 March.
        QCOMPARE(gotYears, years);
        QCOMPARE(gotValues, values);
        QCOMPARE(sum, total);
    }

    void yearlySummaryUnitsAndErrors()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // Two trekking sessions in 2023, of 12.34 and 0.5 km.
        const QList<std::pair<const char *, const char *>> entries{{"2023-01-05", "12.34"}, {"2023-02-05", "0.5"}};
        int nr = 0;
        for (const auto &[date, distance] : entries) {
            auto trek = make<TTrekking>(db, ++nr);
            fillSession(*trek);
            trek->SetSessionData(QLatin1String(date), {}, {}, {});
            trek->SetDistance(QLatin1String(distance));
            trek->Insert();
        }
        TTrekking summary;
        summary.SetDatabase(&db);
        TSettingsValues settings;
        QList<TSummary> list;
        QString total;
        summary.GetYearSummaries(1, 1, settings, &list, total, 12, 31);
        // With the default settings the total is the distance, 12.8 for the two sessions.
        QCOMPARE(total, QStringLiteral("12.8"));
        // Count totals the sessions instead, giving 2.
        settings.SummaryDist = TSettingsValues::TSummaryDist::Count;
        summary.GetYearSummaries(1, 1, settings, &list, total, 12, 31);
        QCOMPARE(total, QStringLiteral("2"));
        // A null list is refused.
        QVERIFY_THROWS_EXCEPTION(EActivityError, summary.GetYearSummaries(1, 1, settings, nullptr, total, 12, 31));
        try {
            summary.GetYearSummaries(2, 30, settings, &list, total, 12, 31);
            QFAIL("30 February is no day");
        } catch (const EActivityError &e) {
            // An impossible start day is refused, with the day given in the message.
            QCOMPARE(e.Message(), QStringLiteral("Classhie 04. Invalid date: 2-30"));
        }
        // 29 February is a day of the leap year the period is checked against.
        summary.GetYearSummaries(2, 29, settings, &list, total, 12, 31);
    }

    void placesAndTotals()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // Three runs: two at Skogen and one without a place or weight, with durations of 30, 45.30
        // and 10 minutes.
        const QList<std::tuple<const char *, const char *, const char *, const char *>> runs{
            {"2024-01-01", "Skogen", "30", "70"}, {"2024-01-05", "", "45.30", ""}, {"2024-01-09", "Skogen", "10", "71.5"}};
        int nr = 0;
        for (const auto &[date, place, duration, weight] : runs) {
            auto run = make<TRunning>(db, ++nr);
            fillSession(*run);
            run->SetSessionData(QLatin1String(date), QLatin1String(place), {}, QLatin1String(weight));
            run->SetDuration(QLatin1String(duration));
            run->SetDistance(QStringLiteral("5"));
            run->Insert();
        }
        TRunning run;
        run.SetDatabase(&db);
        QStringList places{QStringLiteral("gammal")};
        // The list is replaced, not added to, and holds each stored place once, leaving out the
        // empty one.
        run.GetPlaces(&places);
        QCOMPARE(places, QStringList{QStringLiteral("Skogen")});

        const TPeriod period{QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")};
        // Each bucket starts on its date. Sessions on 1 and 5 January fall in the first bucket and
        // the one on 9 January in the second.
        TSeries buckets{{QStringLiteral("2024-01-01"), 0}, {QStringLiteral("2024-01-08"), 0}};
        run.AddCountTotals(period, buckets);
        QCOMPARE(buckets[0].Value, 2.0);
        QCOMPARE(buckets[1].Value, 1.0);
        TSeries seconds{{QStringLiteral("2024-01-01"), 0}, {QStringLiteral("2024-01-08"), 0}};
        run.AddDurationTotals(period, seconds);
        // Totals are in seconds: 1800 + 2730 for the first bucket and 600 for the second.
        QCOMPARE(seconds[0].Value, 30.0 * 60 + 45 * 60 + 30);
        QCOMPARE(seconds[1].Value, 600.0);
        TSeries weights;
        // Only sessions with a weight give points, those of 1 and 9 January.
        run.GetWeightSeries(period, weights);
        QCOMPARE(weights.size(), 2);
        QCOMPARE(weights[1].Date, QStringLiteral("2024-01-09"));
        QCOMPARE(weights[1].Value, 71.5);
    }

    void waistHipRatio_data()
    {
        QTest::addColumn<QString>("waist");
        QTest::addColumn<QString>("hip");
        // ratio is the waist divided by the hip with two decimals, or an empty text when no ratio
        // is given.
        QTest::addColumn<QString>("ratio");
        QTest::newRow("plain") << "80" << "100" << "0.80";
        // 85.5 / 97 = 0.881, shown as 0.88.
        QTest::newRow("rounded") << "85.5" << "97" << "0.88";
        // A hip of 0.05 gives no ratio, just like a missing or non-numeric value.
        QTest::newRow("tiny hip") << "80" << "0.05" << "";
        QTest::newRow("no hip") << "80" << "" << "";
        QTest::newRow("no waist") << " " << "100" << "";
        QTest::newRow("text") << "åttio" << "100" << "";
    }

    void waistHipRatio()
    {
        QFETCH(QString, waist);
        QFETCH(QString, hip);
        QFETCH(QString, ratio);
        QCOMPARE(TCardioMeasure::WaistHipRatio(waist, hip), ratio);
    }

    void caloriesPerHour_data()
    {
        QTest::addColumn<QString>("calories");
        QTest::addColumn<QString>("duration");
        // perHour is a whole number of calories, or an empty text.
        QTest::addColumn<QString>("perHour");
        // 900 calories over 90 minutes make 600 an hour.
        QTest::newRow("hour and a half") << "900" << "90" << "600";
        // 45.30 is taken as 45.3 minutes, not as 45 minutes and 30 seconds: 500 * 60 / 45.3 =
        // 662.25, giving 662.
        QTest::newRow("minutes.seconds count as decimals") << "500" << "45.30" << "662";
        // A zero duration gives no value instead of a division by zero.
        QTest::newRow("zero duration") << "500" << "0" << "";
        QTest::newRow("no calories") << "" << "60" << "";
        QTest::newRow("text") << "mycket" << "60" << "";
    }

    void caloriesPerHour()
    {
        QFETCH(QString, calories);
        QFETCH(QString, duration);
        QFETCH(QString, perHour);
        QCOMPARE(TTimeActivity::CaloriesPerHour(calories, duration), perHour);
    }
};

QTEST_GUILESS_MAIN(tst_Classhie)
#include "tst_Classhie.moc"
