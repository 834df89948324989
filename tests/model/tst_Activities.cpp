// The collection of diary entries in use: session numbers, saving, removing
// and the search over every activity type, against a real diary.

#include "RecordReads.h"
#include "TestDiary.h"

#include "foundation/CorvaleExceptions.h"
#include "model/ActFactory.h"
#include "model/Activities.h"
#include "model/ActivityClasses.h"
#include "model/ActivityName.h"
#include "model/ClasshieTypes.h"
#include "reference/Pulses.h"

#include <QtTest>

namespace
{
// A diary with the built-in names registered and a collection wired to it.
struct TFixture
{
    // Declared first, so it is built before the names, factory, pulses and collection that use its
    // connection, and destroyed after them, since members are constructed in declaration order and
    // destroyed in reverse.
    TTestDiary diary;
    TActivityNames names;
    TActivityFactory factory;
    TPulses pulses;
    TActivities activities;

    // Reads the activity names from the diary and registers, under each code's name, the class
    // ActivityClassOfCode gives for that code, so the collection can build the right type from a
    // name alone; the pulses and the collection are then pointed at the same connection.
    TFixture()
    {
        names.SetDatabase(&diary.Connection());
        names.Open();
        QStringList codes;
        // GetCodes fills the list it is handed, and each code is then registered once under its
        // name.
        names.GetCodes(&codes);
        for (const QString &code : codes)
            factory.Register(names.NameOfCode(code), ActivityClassOfCode(code));
        pulses.SetDatabase(&diary.Connection());
        activities.SetActivityNames(&names);
        activities.SetFactory(&factory);
        activities.SetPulses(&pulses);
        activities.SetDatabase(&diary.Connection());
    }

    // Turns a code such as "RUN" into the registered name, because NewActivity and Search take
    // names while the tests are written in codes.
    QString name(const char *code) const { return names.NameOfCode(QString::fromLatin1(code)); }

    // Every registered name, for searches that must cover all types.
    QStringList allNames() const
    {
        QStringList list;
        names.GetNames(&list);
        return list;
    }

    // A new entry of the type, filled with the session values given.
    TActivity &add(const char *code, const QString &date, const QString &place = QString(), const QString &comment = QString(),
                   const QString &weight = QString())
    {
        // NewActivity returns the session number it handed out, and Find returns the collection's
        // own entry for that number, so the reference returned below is the object that save()
        // later stores.
        const int nr = activities.NewActivity(name(code));
        TActivity &activity = *activities.Find(nr);
        activity.SetSessionData(date, place, comment, weight);
        // "-1" is how an unset weather, wind direction and sleep quality are stored, and the empty
        // texts leave the wind and the sleep duration blank.
        activity.SetWeather(QStringLiteral("-1"), QStringLiteral("-1"), QString());
        activity.SetSleep(QStringLiteral("-1"), QString());
        // Clears the per-type comment, which is kept apart from the session comment passed through
        // SetSessionData above.
        activity.SetComment(QString());
        return activity;
    }

    // Saves by the entry's session number, the key by which the collection's Save finds the entry.
    int save(TActivity &activity)
    {
        const int nr = activity.GetSessionNr();
        activities.Save(nr);
        return nr;
    }

    // Adds and saves a time-and-distance entry. The code defaults to RUN, and the cast assumes
    // that the class registered for the code given, such as BIK, is a TTimeDistanceActivity; times
    // and laps are parallel lists holding one lap time and one lap mark per lap.
    int run(const QString &date, const QString &duration, const QString &distance, const QString &place = QString(),
            const QStringList &times = {}, const QStringList &laps = {}, const char *code = "RUN")
    {
        auto &run = static_cast<TTimeDistanceActivity &>(add(code, date, place));
        run.SetDuration(duration);
        run.SetDistance(distance);
        // An empty course number stores the session without a course, so the CourseId filter
        // leaves it out.
        run.SetCourseNr(QString());
        run.SetLaps(&times, &laps);
        return save(run);
    }

    // Runs a single-value query such as select count(*) and returns the first column of its first
    // row.
    int rowCount(const QString &sql)
    {
        TDbQuery query(diary.Connection());
        query.Add(sql);
        query.Open();
        return int(query.FieldAsInteger(0));
    }
};

// Splits a comma list such as "1,2,7" into {1, 2, 7}; SkipEmptyParts turns the empty text of the
// "nothing found" row into an empty list.
QList<int> numbersOf(const QString &text)
{
    QList<int> list;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        list.append(part.toInt());
    return list;
}
}

class tst_Activities : public QObject
{
    Q_OBJECT

private slots:
    // New numbers count both the diary and the entries in memory. On an empty diary the first two
    // new entries get 1 and 2, and after Clear the saved run takes 1 again; with 1 stored, the
    // next new entry gets 2 and the one after it gets 3, because 2 is already in memory.
    void newEntriesGetNumbersAboveDiaryAndMemory()
    {
        TFixture f;
        QCOMPARE(f.activities.NewActivity(f.name("RUN")), 1);
        QCOMPARE(f.activities.NewActivity(f.name("GOL")), 2);
        // Clear drops the two unsaved entries, so nothing in memory holds 1 or 2 when the run is
        // saved.
        f.activities.Clear();
        const int stored = f.run(QStringLiteral("2024-01-01"), QStringLiteral("30.00"), QStringLiteral("5"));
        QCOMPARE(stored, 1);
        const int first = f.activities.NewActivity(f.name("TEN"));
        const int second = f.activities.NewActivity(f.name("WOR"));
        QCOMPARE(first, 2);
        QCOMPARE(second, 3);
        // The saved run stays in the collection beside the two new entries, which makes three.
        QCOMPARE(f.activities.Count(), 3);
        QCOMPARE(f.activities.Find(second)->GetActivityCode(), QStringLiteral("WOR"));
        // GetActivity takes a zero-based position in the order the entries were added, while Find
        // takes a session number: position 1 is the entry numbered 2.
        QCOMPARE(f.activities.GetActivity(1)->GetSessionNr(), first);
        QCOMPARE(f.activities.Find(first)->GetState(), TActivity::TState::New);
    }

    // The next number is the diary's highest plus 1: the engine reads it
    // from the descending index of the session numbers instead of reading
    // every session.
    void theNextNumberReadsNoWholeDiary()
    {
        TFixture f;
        {
            // All 500 rows go in under one transaction, which is committed below.
            TDbTransactionGuard transaction(f.diary.Connection());
            TDbQuery insert(f.diary.Connection());
            insert.Add(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace,"));
            insert.Add(QStringLiteral(" SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment)"));
            insert.Add(QStringLiteral("values (:nr, '2024-01-01', 'DOW', ' ', -1, -1, -1, ' ')"));
            // Even numbers 2 to 1000 give a highest number of 1000 from only 500 rows, so the 1001
            // below shows that the next number comes from the maximum and not from the row count.
            for (int nr = 1; nr <= 500; ++nr) {
                insert.SetInteger(QStringLiteral("nr"), nr * 2);
                insert.ExecSQL();
            }
            transaction.Commit();
        }
        // The first call, which is not counted, checks the value. Clear then removes the new
        // entry, because the counted call would otherwise also see it in memory and return 1002.
        QCOMPARE(f.activities.NewActivity(f.name("RUN")), 1001);
        f.activities.Clear();
        // RecordReadsOf counts the records the connection reads while the lambda runs; fewer than
        // 10 against 500 rows shows that the sessions are not read one by one.
        const qint64 reads = RecordReadsOf(f.diary.Connection(), [&] { QCOMPARE(f.activities.NewActivity(f.name("RUN")), 1001); });
        QVERIFY2(reads < 10, qPrintable(QStringLiteral("%1 records read").arg(reads)));
    }

    void lookUpErrors()
    {
        TFixture f;
        f.activities.NewActivity(f.name("RUN"));
        // Runs one call and returns the message of the EActivities it throws, or an empty text
        // when it throws nothing; any other exception passes through to the test framework.
        auto messageOf = [](auto call) {
            try {
                call();
            } catch (const EActivities &e) {
                return e.Message();
            }
            return QString();
        };
        // The only entry is numbered 1, so number 7 is unknown, position -1 is negative and
        // position 1 is one past the end, and each case has its own message id.
        QCOMPARE(messageOf([&] { f.activities.Find(7); }), QStringLiteral("Activities 01"));
        QCOMPARE(messageOf([&] { f.activities.GetActivity(-1); }), QStringLiteral("Activities 06"));
        QCOMPARE(messageOf([&] { f.activities.GetActivity(1); }), QStringLiteral("Activities 07"));
        // This collection is never given names, a factory or a database, and creating by name and
        // searching each refuse with their own id.
        TActivities bare;
        QCOMPARE(messageOf([&] { bare.NewActivity(QStringLiteral("Löpning")); }), QStringLiteral("Activities 03"));
        QList<int> numbers;
        QCOMPARE(messageOf([&] { bare.Search({}, {}, nullptr, numbers); }), QStringLiteral("Activities 04"));
    }

    // A search lists entries in the Listed state, which Save refuses. Load reads the full entry,
    // turns it Stored and hands it the collection's pulse list, after which a change can be saved
    // and is seen by a later search.
    void listedEntryMustBeLoadedBeforeSaving()
    {
        TFixture f;
        const int nr = f.run(QStringLiteral("2024-01-01"), QStringLiteral("30.00"), QStringLiteral("5"), QStringLiteral("Ån"));
        QList<int> numbers;
        f.activities.Search({f.name("RUN")}, {}, nullptr, numbers);
        QCOMPARE(numbers, QList<int>{nr});
        QCOMPARE(f.activities.Find(nr)->GetState(), TActivity::TState::Listed);
        QVERIFY_THROWS_EXCEPTION(EActivities, f.activities.Save(nr));

        f.activities.Load(nr);
        auto *run = static_cast<TTimeDistanceActivity *>(f.activities.Find(nr));
        QCOMPARE(run->GetState(), TActivity::TState::Stored);
        QCOMPARE(run->GetPulseList(), &f.pulses);
        run->SetDuration(QStringLiteral("29.00"));
        f.activities.Save(nr);
        // Clear makes the next search build a new listed entry from the diary instead of finding
        // the edited object.
        f.activities.Clear();
        f.activities.Search({f.name("RUN")}, {}, nullptr, numbers);
        QCOMPARE(static_cast<TTimeDistanceActivity *>(f.activities.Find(nr))->GetDuration(), QStringLiteral("29.00"));
    }

    // Removing a New entry only drops it from memory, and the session another writer stored under
    // the same number keeps both its rows. Once a search lists that stored session, removing it
    // deletes its rows and the entry.
    void removingNewEntryTouchesNoRow()
    {
        TFixture f;
        const int nr = f.activities.NewActivity(f.name("TEN"));
        // Another writer stores a session under the same number meanwhile.
        TRunning other;
        // Written directly, outside the collection, under number 1, the number the collection has
        // just handed to the tennis entry.
        other.SetDatabase(&f.diary.Connection());
        other.SetSessionNr(nr);
        other.SetSessionData(QStringLiteral("2024-01-01"), QString(), QString(), QString());
        other.SetWeather(QStringLiteral("-1"), QStringLiteral("-1"), QString());
        other.SetSleep(QStringLiteral("-1"), QString());
        other.SetComment(QString());
        other.SetDuration(QString());
        other.SetDistance(QString());
        other.SetCourseNr(QString());
        other.Insert();

        QCOMPARE(f.activities.Remove(nr), 0);
        QCOMPARE(f.activities.Count(), 0);
        // The other writer's session row and Running row both survive.
        QCOMPARE(f.rowCount(QStringLiteral("select count(*) from TrainingSession")), 1);
        QCOMPARE(f.rowCount(QStringLiteral("select count(*) from Running")), 1);

        // A stored entry is deleted with its rows.
        QList<int> numbers;
        // The search lists the other writer's run under the same number 1, now as a Listed entry.
        f.activities.Search({f.name("RUN")}, {}, nullptr, numbers);
        QCOMPARE(f.activities.Remove(nr), 0);
        QCOMPARE(f.rowCount(QStringLiteral("select count(*) from TrainingSession")), 0);
        // Find throws for a number the collection no longer holds.
        QVERIFY_THROWS_EXCEPTION(EActivities, f.activities.Find(nr));
    }

    void searchFilters_data()
    {
        // Each row sets one TSearchParams field to the value and gives the expected session
        // numbers, in order, as a comma list.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The diary: 1 running 2024-03-01 "Slottsskogen" 70 kg 45.30/10 km
        // course 5, 2 running 2024-03-05 "Delsjön" 72.5 kg 30.00 no distance,
        // 3 tennis 2024-03-02 no duration, 4 tennis 2024-03-03 60.00,
        // 5 trekking 2024-03-04 "Slottsskogen" 12 km, 6 other 2024-02-28
        // comment "ont i knät", 7 biking 2024-03-06 90.00/40 km.
        // Running comes first, then biking, tennis, trekking, other; by
        // date within a type.
        QTest::newRow("all") << "" << "" << "1,2,7,3,4,5,6";
        // Bounds are inclusive: 4, dated 2024-03-03, is kept, while 1, 3 and 6 come earlier and
        // drop out.
        QTest::newRow("date from") << "DateFrom" << "2024-03-03" << "2,7,4,5";
        // 3, dated 2024-03-02, is kept at the bound.
        QTest::newRow("date to") << "DateTo" << "2024-03-02" << "1,3,6";
        // Part of a place is enough, so "skogen" finds both Slottsskogen sessions.
        QTest::newRow("place") << "Place" << "skogen" << "1,5";
        // "knä" is found inside the comment of 6, "ont i knät".
        QTest::newRow("comment") << "Comment" << "knä" << "6";
        // Entries without a weight fail either bound. Only 2 (72.5 kg) reaches 71 from below the
        // bound, and only 1 (70 kg) stays under it in the next row.
        QTest::newRow("weight from") << "WeightFrom" << "71" << "2";
        QTest::newRow("weight to") << "WeightTo" << "71" << "1";
        // "!" asks for a missing value: every session without a weight, which is all but the two
        // runs.
        QTest::newRow("no weight") << "WeightFrom" << "!" << "7,3,4,5,6";
        // A plain time bound acts only on tennis: 3, with no duration, drops out and 4 (60.00)
        // passes, while sessions of other types are kept whatever their time.
        QTest::newRow("time of time types") << "TimeFrom" << "50" << "1,2,7,4,5,6";
        // "!" keeps only the tennis session without a duration and "*" keeps only the one that has
        // one; the other types are untouched.
        QTest::newRow("time missing") << "TimeFrom" << "!" << "1,2,7,3,5,6";
        QTest::newRow("time present") << "TimeFrom" << "*" << "1,2,7,4,5,6";
        // The TD bounds act on running and biking only. As an upper bound, 45.00 keeps 2 (30.00)
        // and drops 1 (45.30) and 7 (90.00).
        QTest::newRow("td time to") << "TDTimeTo" << "45.00" << "2,3,4,5,6";
        // As a lower bound, 45.30 keeps 1 itself and 7, and drops 2.
        QTest::newRow("td time from") << "TDTimeFrom" << "45.30" << "1,7,3,4,5,6";
        // Only 7 (40 km) reaches 20; 1 (10 km) drops out, and so does 2, which has no distance.
        QTest::newRow("td distance from") << "TDDistFrom" << "20" << "7,3,4,5,6";
        QTest::newRow("td distance missing") << "TDDistFrom" << "!" << "2,3,4,5,6";
        // As an upper bound, 10 keeps 1 at exactly 10 km, and 7 (40 km) and 2, which has no
        // distance, drop out.
        QTest::newRow("td distance to") << "TDDistTo" << "10" << "1,3,4,5,6";
        // DistTo acts on trekking alone, so 5 (12 km) drops out.
        QTest::newRow("distance types") << "DistTo" << "11" << "1,2,7,3,4,6";
        // Only 1 has course 5. Runs 2 and 7, which have no course, drop out, while the other types
        // are kept.
        QTest::newRow("course") << "CourseId" << "5" << "1,3,4,5,6";
        QTest::newRow("nothing found") << "Place" << "Mars" << "";
    }

    void searchFilters()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TFixture f;
        {
            TDbQuery query(f.diary.Connection());
            // Course 5 is stored first so that the course number given to run 1 refers to a stored
            // course.
            query.Add(QStringLiteral("insert into CourseDescription (CourseNr, CourseActivity, CoursePlace, CourseDistance, CourseDifficulty)"));
            query.Add(QStringLiteral("values (5, 'RUN', 'Slottsskogen', 10, 0)"));
            query.ExecSQL();
        }
        // On an empty diary these seven entries get session numbers 1 to 7 in the order they are
        // created, the numbers the data rows use.
        auto &run1 = static_cast<TTimeDistanceActivity &>(
            f.add("RUN", QStringLiteral("2024-03-01"), QStringLiteral("Slottsskogen"), QString(), QStringLiteral("70")));
        run1.SetDuration(QStringLiteral("45.30"));
        run1.SetDistance(QStringLiteral("10"));
        run1.SetCourseNr(QStringLiteral("5"));
        f.save(run1);
        auto &run2 = static_cast<TTimeDistanceActivity &>(
            f.add("RUN", QStringLiteral("2024-03-05"), QStringLiteral("Delsjön"), QString(), QStringLiteral("72.5")));
        run2.SetDuration(QStringLiteral("30.00"));
        run2.SetDistance(QString());
        run2.SetCourseNr(QString());
        f.save(run2);
        auto &tennis3 = static_cast<TTimeActivity &>(f.add("TEN", QStringLiteral("2024-03-02")));
        tennis3.SetDuration(QString());
        f.save(tennis3);
        auto &tennis4 = static_cast<TTimeActivity &>(f.add("TEN", QStringLiteral("2024-03-03")));
        tennis4.SetDuration(QStringLiteral("60.00"));
        f.save(tennis4);
        auto &trek5 = static_cast<TDistanceActivity &>(f.add("TRE", QStringLiteral("2024-03-04"), QStringLiteral("Slottsskogen")));
        trek5.SetDistance(QStringLiteral("12"));
        f.save(trek5);
        auto &other6 = static_cast<TOther &>(f.add("OTH", QStringLiteral("2024-02-28"), QString(), QStringLiteral("ont i knät")));
        other6.SetOtherActivity(QStringLiteral("Yoga"));
        f.save(other6);
        // Biking is entry 7, saved through run() with the BIK code.
        f.run(QStringLiteral("2024-03-06"), QStringLiteral("90.00"), QStringLiteral("40"), QString(), {}, {}, "BIK");

        TSearchParams filter;
        // Maps a data row's field name to the member it sets, so one table drives every filter.
        const QHash<QString, QString *> fields{
            {QStringLiteral("DateFrom"), &filter.DateFrom},     {QStringLiteral("DateTo"), &filter.DateTo},
            {QStringLiteral("Place"), &filter.Place},           {QStringLiteral("Comment"), &filter.Comment},
            {QStringLiteral("WeightFrom"), &filter.WeightFrom}, {QStringLiteral("WeightTo"), &filter.WeightTo},
            {QStringLiteral("TimeFrom"), &filter.TimeFrom},     {QStringLiteral("TDTimeFrom"), &filter.TDTimeFrom},
            {QStringLiteral("TDTimeTo"), &filter.TDTimeTo},     {QStringLiteral("TDDistFrom"), &filter.TDDistFrom},
            {QStringLiteral("TDDistTo"), &filter.TDDistTo},     {QStringLiteral("DistTo"), &filter.DistTo},
            {QStringLiteral("CourseId"), &filter.CourseId}};
        // The "all" row leaves the field empty and so searches with the default filter.
        if (!field.isEmpty())
            *fields.value(field) = value;

        const QStringList searched{f.name("RUN"), f.name("BIK"), f.name("TEN"), f.name("TRE"), f.name("OTH")};
        QStringList told;
        // Starts non-empty so the comparison below shows that Search replaces the list instead of
        // appending to it.
        QList<int> numbers{99};
        f.activities.Search(searched, filter, [&](const QString &name) { told << name; }, numbers);
        // The callback is told each searched name once, in order, even when the filter finds
        // nothing.
        QCOMPARE(told, searched);
        QCOMPARE(numbers, numbersOf(expected));
        // The collection then holds exactly the found entries, in the same order, each one Listed
        // and each reachable by its number.
        QCOMPARE(f.activities.Count(), int(numbers.size()));
        for (int i = 0; i < numbers.size(); ++i) {
            TActivity *found = f.activities.GetActivity(i);
            QCOMPARE(found->GetSessionNr(), numbers.at(i));
            QCOMPARE(found->GetState(), TActivity::TState::Listed);
            QCOMPARE(f.activities.Find(numbers.at(i)), found);
        }
    }

    void listedCommentsKeepTheirText_data()
    {
        // Each row pairs a stored session comment with the one-line form in which a search lists
        // it.
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("listed");
        // 999 letters followed by an ö make a 1000-character text with one non-ASCII character.
        const QString thousand = QString(999, QLatin1Char('a')) + QStringLiteral("ö");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("Lugnt, ont i knät") << QStringLiteral("Lugnt, ont i knät");
        // A CR LF pair becomes two blanks, one for each character, while the last row shows a lone
        // LF becoming one blank.
        QTest::newRow("two lines") << QStringLiteral("Rad ett\r\nRad två") << QStringLiteral("Rad ett  Rad två");
        QTest::newRow("1000 characters") << thousand << thousand;
        // One character past 1000 is still listed in full.
        QTest::newRow("1001 characters") << thousand + QStringLiteral("b") << thousand + QStringLiteral("b");
        // Trailing blanks are dropped from the listed form.
        QTest::newRow("1000 characters and blanks") << thousand + QStringLiteral("  ") << thousand;
        // 2500 + 1 + 2499 characters make 5000 in all, and the listed form keeps every one of
        // them.
        QTest::newRow("5000 characters over lines")
            << QString(2500, QChar(0x00e5)) + QStringLiteral("\n") + QString(2499, QLatin1Char('z'))
            << QString(2500, QChar(0x00e5)) + QStringLiteral(" ") + QString(2499, QLatin1Char('z'));
    }

    // The list shows a session's comment on one line, however long it is.
    void listedCommentsKeepTheirText()
    {
        QFETCH(QString, comment);
        QFETCH(QString, listed);
        TFixture f;
        // The comment goes in as the session comment, the fourth argument of add.
        TActivity &tennis = f.add("TEN", QStringLiteral("2024-03-02"), QString(), comment);
        static_cast<TTimeActivity &>(tennis).SetDuration(QStringLiteral("60.00"));
        const int nr = f.save(tennis);
        // Clear makes the entry checked below the one the search lists, not the object that was
        // just saved.
        f.activities.Clear();
        QList<int> numbers;
        f.activities.Search({f.name("TEN")}, {}, nullptr, numbers);
        QCOMPARE(numbers, QList<int>{nr});
        QCOMPARE(f.activities.Find(nr)->GetSessionComment(), listed);
    }

    // The comments and marks of a search are read when first asked for. An
    // entry loaded or given values of its own since then keeps them; one
    // removed from the diary meanwhile reads as empty.
    void listedDetailsNeverOverwriteAnEntrysOwn()
    {
        TFixture f;
        const QStringList times{QStringLiteral("4.00"), QStringLiteral("8.10")}, laps{QStringLiteral("1"), QStringLiteral("2")};
        QList<int> runs;
        // Four runs, dated 2024-01-01 to 2024-01-04, each with a two-line comment and two laps.
        for (int day = 1; day <= 4; ++day) {
            TActivity &run = f.add("RUN", QStringLiteral("2024-01-0%1").arg(day), QString(),
                                   QStringLiteral("Pass %1\r\nandra raden").arg(day));
            auto &session = static_cast<TTimeDistanceActivity &>(run);
            session.SetDuration(QStringLiteral("50.00"));
            session.SetDistance(QStringLiteral("10"));
            session.SetCourseNr(QString());
            session.SetLaps(&times, &laps);
            runs.append(f.save(run));
        }
        // After Clear the search lists all four anew, and their comments and laps are not read
        // yet.
        f.activities.Clear();
        QList<int> numbers;
        f.activities.Search({f.name("RUN")}, {}, nullptr, numbers);
        QCOMPARE(numbers, runs);

        // Loaded in full: the comment with its line break.
        f.activities.Load(runs.at(0));
        // Values of its own, not saved.
        auto *edited = static_cast<TTimeDistanceActivity *>(f.activities.Find(runs.at(1)));
        // Changed in memory only: a new session comment and a single lap.
        edited->SetSessionData(QStringLiteral("2024-01-02"), QString(), QStringLiteral("Ändrad"), QString());
        const QStringList oneLap{QStringLiteral("4.30")}, oneMark{QStringLiteral("1")};
        edited->SetLaps(&oneLap, &oneMark);
        // Gone from the diary behind the list's back.
        TDbQuery remove(f.diary.Connection());
        // Deletes the third run's rows, laps first and session last; Running keys its rows by Nr
        // and the other two tables key theirs by SessionNr.
        for (const char *table : {"TrainingSessionLaps", "Running", "TrainingSession"}) {
            remove.Clear();
            remove.Add(QStringLiteral("delete from %1 where %2 = %3")
                           .arg(QLatin1String(table), QLatin1String(QByteArray(table) == "Running" ? "Nr" : "SessionNr"))
                           .arg(runs.at(2)));
            remove.ExecSQL();
        }

        QStringList readTimes, readDistances;
        // The untouched fourth run is the first one asked. Its comment comes back as one line with
        // the CR LF as two blanks, and its lap marks "1" and "2" come back as "1.00" and "2.00".
        auto *listed = static_cast<TTimeDistanceActivity *>(f.activities.Find(runs.at(3)));
        QCOMPARE(listed->GetSessionComment(), QStringLiteral("Pass 4  andra raden"));
        QCOMPARE(listed->GetLaps(&readTimes, &readDistances), 2);
        QCOMPARE(readTimes, times);
        QCOMPARE(readDistances, QStringList({QStringLiteral("1.00"), QStringLiteral("2.00")}));

        // Loaded in full before the details were read, the first run keeps its line break.
        QCOMPARE(f.activities.Find(runs.at(0))->GetSessionComment(), QStringLiteral("Pass 1\r\nandra raden"));
        QCOMPARE(edited->GetSessionComment(), QStringLiteral("Ändrad"));
        QCOMPARE(edited->GetLaps(&readTimes, &readDistances), 1);
        QCOMPARE(readTimes, oneLap);
        // Nothing was left in the diary for the third run, so it reads as an empty comment and no
        // laps, with nothing still waiting to be read.
        auto *removed = static_cast<TTimeDistanceActivity *>(f.activities.Find(runs.at(2)));
        QCOMPARE(removed->GetSessionComment(), QString());
        QCOMPARE(removed->LapCount(), 0);
        QVERIFY(!removed->CommentPending() && !removed->LapsPending());
    }

    // Searching over no names empties both the number list, which starts as {1}, and the
    // collection, which held the saved run.
    void searchOverNoNamesFindsNothing()
    {
        TFixture f;
        f.run(QStringLiteral("2024-01-01"), QStringLiteral("30.00"), QStringLiteral("5"));
        QList<int> numbers{1};
        f.activities.Search({}, {}, nullptr, numbers);
        QVERIFY(numbers.isEmpty());
        QCOMPARE(f.activities.Count(), 0);
    }

    void searchRefusesBadFilterBeforeQuerying_data()
    {
        // Each row gives one filter field a value that the search must refuse.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // 30 February is no day.
        QTest::newRow("date from") << "DateFrom" << "2024-02-30";
        QTest::newRow("date to") << "DateTo" << "igår";
        // The part after the point counts seconds, which must stay below 60, so 75 is refused here
        // and 61 in 5.61 below.
        QTest::newRow("time from") << "TimeFrom" << "10.75";
        // "!" and "*" are accepted in the From fields in searchFilters but refused in the To
        // fields.
        QTest::newRow("time to special") << "TimeTo" << "!";
        QTest::newRow("td time from") << "TDTimeFrom" << "abc";
        QTest::newRow("td time to") << "TDTimeTo" << "5.61";
        QTest::newRow("td distance from") << "TDDistFrom" << "tio";
        QTest::newRow("td distance to special") << "TDDistTo" << "*";
        QTest::newRow("strokes from") << "StrokesFrom" << "x";
        // A letter where a whole number is expected.
        QTest::newRow("strokes to") << "StrokesTo" << "7o";
        // A course number must be whole.
        QTest::newRow("course") << "CourseId" << "5.5";
    }

    void searchRefusesBadFilterBeforeQuerying()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        TFixture f;
        // One new entry is in memory beforehand, and the test expects none to be left after the
        // refusal.
        f.activities.NewActivity(f.name("RUN"));
        TSearchParams filter;
        const QHash<QString, QString *> fields{
            {QStringLiteral("DateFrom"), &filter.DateFrom},       {QStringLiteral("DateTo"), &filter.DateTo},
            {QStringLiteral("TimeFrom"), &filter.TimeFrom},       {QStringLiteral("TimeTo"), &filter.TimeTo},
            {QStringLiteral("TDTimeFrom"), &filter.TDTimeFrom},   {QStringLiteral("TDTimeTo"), &filter.TDTimeTo},
            {QStringLiteral("TDDistFrom"), &filter.TDDistFrom},   {QStringLiteral("TDDistTo"), &filter.TDDistTo},
            {QStringLiteral("StrokesFrom"), &filter.StrokesFrom}, {QStringLiteral("StrokesTo"), &filter.StrokesTo},
            {QStringLiteral("CourseId"), &filter.CourseId}};
        *fields.value(field) = value;
        int told = 0;
        QList<int> numbers;
        bool refused = false;
        try {
            // Either a conversion error or a time error counts as a refusal; told staying at 0
            // shows that the refusal came before the first type was searched.
            f.activities.Search(f.allNames(), filter, [&](const QString &) { ++told; }, numbers);
        } catch (const EConvertError &) {
            refused = true;
        } catch (const ETimeError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(told, 0);
        QCOMPARE(f.activities.Count(), 0);
    }

    // Lap marks read for a whole search must equal those read one session at a time. The sessions
    // are: 1, a run with three laps and one blank time; 2, a run with no laps; 3, biking; 4,
    // tennis, which has no laps; 5, a run with a blank mark and 2.5; 6, a run with one lap.
    void marksAfterSearchEqualMarksLoadedOneByOne()
    {
        TFixture f;
        f.run(QStringLiteral("2024-01-01"), QStringLiteral("50.00"), QStringLiteral("10"), QString(),
              {QStringLiteral("4.00"), QString(), QStringLiteral("14.10")}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        f.run(QStringLiteral("2024-01-02"), QStringLiteral("50.00"), QStringLiteral("10"));
        f.run(QStringLiteral("2024-01-03"), QStringLiteral("60.00"), QStringLiteral("30"), QString(),
              {QStringLiteral("10.00"), QStringLiteral("20.00")}, {QStringLiteral("5"), QStringLiteral("10")}, "BIK");
        auto &tennis = static_cast<TTimeActivity &>(f.add("TEN", QStringLiteral("2024-01-04")));
        tennis.SetDuration(QStringLiteral("60.00"));
        f.save(tennis);
        f.run(QStringLiteral("2024-01-05"), QStringLiteral("50.00"), QStringLiteral("10"), QString(),
              {QStringLiteral("5.00"), QStringLiteral("9.59")}, {QString(), QStringLiteral("2.5")});
        f.run(QStringLiteral("2024-01-06"), QStringLiteral("50.00"), QStringLiteral("10"), QString(),
              {QStringLiteral("6.00")}, {QStringLiteral("1")});

        // The comparison runs once over all sessions and once from 2024-01-03, when only 3, 5 and
        // 6 remain among the lap-keeping types.
        for (const QString &dateFrom : {QString(), QStringLiteral("2024-01-03")}) {
            TSearchParams filter;
            filter.DateFrom = dateFrom;
            QList<int> numbers;
            f.activities.Search(f.allNames(), filter, nullptr, numbers);
            int compared = 0;
            for (int nr : numbers) {
                auto *found = dynamic_cast<TTimeDistanceActivity *>(f.activities.Find(nr));
                // Tennis is no TTimeDistanceActivity and is skipped, so five sessions are compared
                // in all.
                if (!found)
                    continue;
                // A separate TRunning reads the same session's laps on its own, as the reference.
                TRunning single;
                single.SetDatabase(&f.diary.Connection());
                single.SetSessionNr(nr);
                single.LoadLaps();
                QStringList times, distances, singleTimes, singleDistances;
                found->GetLaps(&times, &distances);
                single.GetLaps(&singleTimes, &singleDistances);
                QCOMPARE(times, singleTimes);
                QCOMPARE(distances, singleDistances);
                ++compared;
            }
            QCOMPARE(compared, dateFrom.isEmpty() ? 5 : 3);
        }
        QStringList times, distances;
        // Session 5 keeps its blank mark blank, writes 2.5 with two decimals and keeps 9.59 as
        // given.
        static_cast<TTimeDistanceActivity *>(f.activities.Find(5))->GetLaps(&times, &distances);
        QCOMPARE(distances, QStringList({QString(), QStringLiteral("2.50")}));
        QCOMPARE(times, QStringList({QStringLiteral("5.00"), QStringLiteral("9.59")}));
    }
};

QTEST_GUILESS_MAIN(tst_Activities)
#include "tst_Activities.moc"
