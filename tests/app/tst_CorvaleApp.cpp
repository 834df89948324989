// The application object: its lifecycle against a real diary, the settings
// it loads and saves, and the order of its notifications.

#include "DiaryDatabase.h"
#include "TestDiary.h"

#include "app/CorvaleApp.h"
#include "columns/ExerciseColumnSettings.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"
#include "model/ActFactory.h"
#include "model/ClasshieTypes.h"
#include "reference/Exercises.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QtTest>

namespace
{
// Shared counter behind every connection name in this file; fetchAndAddRelaxed hands out a new
// number on each call, so no two connections opened by these tests share a name.
QAtomicInt serial;

// Builds the application's options with the given driver and a connection name that is new on
// every call. The default driver is Qt's InterBase/Firebird plugin, and passing a name no plugin
// has stands for a machine without the engine.
TCorvaleApp::TOptions options(const QString &driver = QStringLiteral("QIBASE"))
{
    TCorvaleApp::TOptions result;
    result.driverName = driver;
    result.connectionName = QStringLiteral("tst_CorvaleApp-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

// The store comes back as a unique_ptr, so it is destroyed at the end of the caller's scope and
// QSettings writes its values out then. That is why the tests fill the stores inside braces before
// they construct the application.
std::unique_ptr<QSettings> store(SettingsFiles::THive hive)
{
    return SettingsFiles::OpenStore(hive);
}

// The diary goes in the data folder, named by its slot: slot 2 gives "<data folder>/Corvale2.gdb".
// It is built from the schema file. Slot 1 is the one the application uses when no user number is
// stored, as noSettingsAtAll shows.
QString createDiary(const TTestFolders &folders, int slot = 1)
{
    const QString path = folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(slot);
    DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
    return path;
}

// Records the kinds the application object sends.
struct TRecorder
{
    explicit TRecorder(TCorvaleApp &app) : m_app(app)
    {
        // Each observation adds one entry to kinds and one to texts, so the two lists stay index
        // for index. The throw comes after the append, so a kind that makes the observer fail is
        // still recorded.
        observer.SetOnChange([this](const TObservation &o) {
            kinds.append(o.kind);
            texts.append(o.text);
            if (throwOn >= 0 && o.kind == throwOn)
                throw EException(QStringLiteral("observer failed"));
        });
        m_app.Attach(&observer);
    }
    ~TRecorder() { m_app.Detach(&observer); }

    TCorvaleApp &m_app;
    TSubjectObserver observer;
    QList<quint8> kinds;
    QStringList texts;
    // -1 matches no kind, so the observer never throws; any other value makes it throw on that
    // kind.
    int throwOn = -1;
};

// A number read through a connection of its own.
qint64 numberIn(const QString &path, const QString &statement)
{
    TDbConnection connection(QStringLiteral("tst_CorvaleApp-check-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    return connection.ReadOnlyNumber(statement);
}

// Counts 1 only when the named index exists on TRAININGSESSION, is descending (rdb$index_type 1),
// and exactly one of its segments names SESSIONNR. Otherwise it counts 0.
const QString indexCount = QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IX_TRAININGSESSION_NRDESC'"
                                          " and rdb$relation_name = 'TRAININGSESSION' and rdb$index_type = 1"
                                          " and (select count(*) from rdb$index_segments s where s.rdb$index_name = 'IX_TRAININGSESSION_NRDESC'"
                                          " and s.rdb$field_name = 'SESSIONNR') = 1");

// Takes the descending session number index out of a diary, as it was
// before the index was part of the schema.
void dropSessionNrIndex(const QString &path)
{
    // Uses its own connection with the diary's login, apart from any application object.
    TDbConnection connection(QStringLiteral("tst_CorvaleApp-drop-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    // The drop runs only when the index is present, so calling this on a diary without it does
    // nothing.
    if (connection.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$indices where rdb$index_name = 'IX_TRAININGSESSION_NRDESC'")) > 0) {
        QSqlQuery query(connection.Database());
        QVERIFY(query.exec(QStringLiteral("DROP INDEX IX_TrainingSession_NrDesc")));
    }
}
}

// Each slot makes its own TTestFolders and its own diary, and builds the stored settings it needs
// before constructing the application.
class tst_CorvaleApp : public QObject
{
    Q_OBJECT

private slots:
    // With a driver that cannot be loaded, the object stays in the Shell state, and each of the
    // three calls that need the engine throws EInterbaseNotInstalled.
    void withoutTheEngineItOwnsNothing()
    {
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        {
            TCorvaleApp app(options(QStringLiteral("QNOSUCHDRIVER")));
            QCOMPARE(app.State(), TCorvaleApp::TState::Shell);
            QVERIFY_THROWS_EXCEPTION(EInterbaseNotInstalled, app.CheckInterbase());
            QVERIFY_THROWS_EXCEPTION(EInterbaseNotInstalled, app.GetUserName());
            QVERIFY_THROWS_EXCEPTION(EInterbaseNotInstalled, app.OpenDatabase());
        }
        // Nothing was read or written on its behalf.
        QVERIFY(QDir(folders.SettingsFolder()).entryList(QDir::Files).isEmpty());
    }

    // With nothing stored, the defaults are user number 1, a generated user name ending in that
    // number, and the diary path of slot 1. The login read back is the built-in one, the column
    // choice is -1, and the version check demands an upgrade.
    void noSettingsAtAll()
    {
        TTestFolders folders;
        const QString path = createDiary(folders);
        TCorvaleApp app(options());
        QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
        QCOMPARE(app.GetUserNumber(), 1);
        QCOMPARE(app.GetUserName(), QStringLiteral("Användare1"));
        QCOMPARE(app.GetDbPath(), path);
        QString user, password;
        app.ReadDbLogin(user, password);
        QCOMPARE(user, QStringLiteral("SYSDBA"));
        QCOMPARE(password, QStringLiteral("hollyfern"));
        QCOMPARE(app.GetColSettingChoice(), -1);
        QVERIFY_THROWS_EXCEPTION(EVersionNotUpgraded, app.CheckVersion());
    }

    // Slot 2 is chosen in the machine hive, so its display name comes from DbSelectNames/2 and its
    // column choice from ColSetting2. The login name from the user hive ends up in the
    // connection's parameters.
    void opensCountsAndDisconnects()
    {
        TTestFolders folders;
        createDiary(folders, 2);
        {
            auto machine = store(SettingsFiles::THive::Machine);
            machine->setValue(QStringLiteral("Database/User"), 2);
            // The location is stored without a trailing slash, but GetLocation hands it back with
            // one.
            machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder());
            machine->setValue(QStringLiteral("DbSelectNames/2"), QStringLiteral("Exempel"));
            auto user = store(SettingsFiles::THive::User);
            user->setValue(QStringLiteral("DbLogin/UserName"), QStringLiteral("ANNA"));
            user->setValue(QStringLiteral("Settings/ColSetting2"), 7);
        }
        TCorvaleApp app(options());
        QCOMPARE(app.GetUserName(), QStringLiteral("Exempel"));
        QCOMPARE(app.GetLocation(), folders.DataFolder() + QLatin1Char('/'));
        app.OpenDatabase();
        QCOMPARE(app.State(), TCorvaleApp::TState::Open);
        QVERIFY(app.GetDatabase().Connected());
        QVERIFY(app.GetDatabase().Params().contains(QStringLiteral("USER_NAME=ANNA")));
        QCOMPARE(app.GetColSettingChoice(), 7);
        // An empty diary counts 0. The insert straight through a query raises the count to 1, so
        // the count is read from the diary each time it is asked for.
        QCOMPARE(app.GetRegisteredCount(), 0);

        TDbQuery query(app.GetDatabase());
        query.Add(QStringLiteral("insert into TrainingSession (SessionNr) values(1)"));
        query.ExecSQL();
        QCOMPARE(app.GetRegisteredCount(), 1);

        // The new choice 9 is found under ColSetting2 after Disconnect, the key of the user whose
        // diary was open.
        app.SetColSettingChoice(9);
        app.Disconnect();
        QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
        QVERIFY(!app.GetDatabase().Connected());
        QCOMPARE(store(SettingsFiles::THive::User)->value(QStringLiteral("Settings/ColSetting2")).toInt(), 9);
    }

    // A file that exists at slot 1's path but holds plain text makes the open fail with
    // EDbClientError, and the state stays Closed rather than ending somewhere in between.
    void aFailedOpenLeavesItClosed()
    {
        TTestFolders folders;
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no diary in here");
        file.close();
        TCorvaleApp app(options());
        QVERIFY_THROWS_EXCEPTION(EDbClientError, app.OpenDatabase());
        QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
    }

    // Values applied before the diary is opened are written to the user hive by the time the
    // object is gone. LapCalc is stored by name ("LapTotal"), not as a number. CurrentCourse is
    // never stored, so a new object starts from -1.
    void settingsAreSavedAtTheEnd()
    {
        TTestFolders folders;
        createDiary(folders);
        {
            TCorvaleApp app(options());
            // GetSettings returns a copy, so these edits count only once they pass through
            // ApplySettings.
            TSettingsValues values = app.GetSettings();
            values.RecordNum = 5;
            values.LapCalc = TSettingsValues::TLapCalc::Total;
            values.CurrentCourse = 12;
            app.ApplySettings(values);
            app.OpenDatabase();
        }
        auto user = store(SettingsFiles::THive::User);
        QCOMPARE(user->value(QStringLiteral("Settings/RecordNum")).toInt(), 5);
        QCOMPARE(user->value(QStringLiteral("Settings/LapCalc")).toString(), QStringLiteral("LapTotal"));
        QVERIFY(!user->contains(QStringLiteral("Settings/CurrentCourse")));
        auto machine = store(SettingsFiles::THive::Machine);
        // The machine hive keeps the slot number and the location, with the trailing slash that
        // GetLocation adds.
        QCOMPARE(machine->value(QStringLiteral("Database/User")).toInt(), 1);
        QCOMPARE(machine->value(QStringLiteral("Database/Location")).toString(), folders.DataFolder() + QLatin1Char('/'));

        TCorvaleApp again(options());
        QCOMPARE(again.GetSettings().RecordNum, 5);
        QCOMPARE(again.GetSettings().CurrentCourse, -1);
    }

    // What the settings window confirmed is in the user's settings file at
    // once: a program killed after OK keeps it.
    void appliedSettingsAreWrittenAtOnce()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        TSettingsValues values = app.GetSettings();
        values.LapCalc = TSettingsValues::TLapCalc::Total;
        values.SearchSort = TSettingsValues::TSearchSort::Activity;
        values.SearchAtStart = true;
        app.ApplySettings(values);
        // The file as another process would find it now.
        QFile file(SettingsFiles::StoreFile(SettingsFiles::THive::User));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("LapCalc=LapTotal")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("SearchSort=Activity")));
        QVERIFY(text.contains(QStringLiteral("SearchAtStart=1")) || text.contains(QStringLiteral("SearchAtStart=true")));
    }

    void anUnreachableFolderIsNotForgotten()
    {
        // The diary's disk is not mounted at this start: the folder cannot be
        // used, but it must still be there for the next start.
        TTestFolders folders;
        // A folder that does not exist on this machine.
        const QString usb = QStringLiteral("/media/ternvall-test-usb/Dagbok/");
        store(SettingsFiles::THive::Machine)->setValue(QStringLiteral("Database/Location"), usb);
        {
            TCorvaleApp app(options());
            // The folder that cannot be used is reported as empty, yet after the object is
            // destroyed the stored value is unchanged.
            QCOMPARE(app.GetLocation(), QString());
        }
        QCOMPARE(store(SettingsFiles::THive::Machine)->value(QStringLiteral("Database/Location")).toString(), usb);
    }

    // Slot 3 has no diary, so opening it fails. The machine hive then still names slot 1, the last
    // slot that opened, and not the slot that was asked for.
    void aSlotThatNeverOpenedIsNotRecorded()
    {
        TTestFolders folders;
        createDiary(folders, 1);
        {
            auto machine = store(SettingsFiles::THive::Machine);
            machine->setValue(QStringLiteral("Database/User"), 1);
            machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
        }
        {
            TCorvaleApp app(options());
            app.OpenDatabase();
            app.CloseDatabase();
            app.SetUserNumber(3);
            QVERIFY_THROWS_EXCEPTION(EDbClientError, app.OpenDatabase());
        }
        QCOMPARE(store(SettingsFiles::THive::Machine)->value(QStringLiteral("Database/User")).toInt(), 1);
    }

    // A new diary registers 22 activities when it is opened. Looking up "löpning" in lower case
    // still gives a TRunning whose name is written "Löpning", and the activity is bound to the
    // application's own database.
    void openingRegistersEveryActivity()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        QCOMPARE(app.GetActivityCount(), 22);
        QCOMPARE(app.GetFactory().Count(), 22);
        std::unique_ptr<TActivity> run = app.CreateActivity(QStringLiteral("löpning"));
        QVERIFY(dynamic_cast<TRunning *>(run.get()));
        QCOMPARE(run->GetDatabase(), &app.GetDatabase());
        QCOMPARE(run->GetActivityName(), QStringLiteral("Löpning"));
        QStringList timeDistance{QStringLiteral("gammalt")};
        // The call replaces the list's contents, so the old entry disappears and exactly these
        // five names remain, in this order.
        app.GetTimeDistanceActivityNames(&timeDistance);
        QCOMPARE(timeDistance, (QStringList{QStringLiteral("Löpning"), QStringLiteral("Längdåkning"), QStringLiteral("Cykling"),
                                            QStringLiteral("Simning"), QStringLiteral("Inlines")}));
        // Disconnect empties the factory, so creating any activity afterwards throws EFactory.
        app.Disconnect();
        QCOMPARE(app.GetFactory().Count(), 0);
        QVERIFY_THROWS_EXCEPTION(EFactory, app.CreateActivity(QStringLiteral("Löpning")));
    }

    void placesPerActivity()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        {
            // Nothing to load while no diary is open.
            TRecorder recorder(app);
            // Even with no diary open, LoadPlaces sends one kind 2 and then the closing kind 0.
            app.LoadPlaces();
            QCOMPARE(recorder.kinds, (QList<quint8>{2, 0}));
        }
        app.OpenDatabase();
        for (int nr = 1; nr <= 3; ++nr) {
            std::unique_ptr<TActivity> run = app.CreateActivity(QStringLiteral("Löpning"));
            run->SetSessionNr(nr);
            // nr fills the last digit of the date, so the three sessions fall on three days in a
            // row. Session 2 gets an empty place and the others share one place.
            run->SetSessionData(QStringLiteral("2024-05-0%1").arg(nr), nr == 2 ? QString() : QStringLiteral("Skatås"), {}, {});
            run->Insert();
        }
        TRecorder recorder(app);
        app.LoadPlaces();
        // QList(23, 2) holds 23 copies of kind 2, one more than the 22 registered activities,
        // followed by the closing 0.
        QList<quint8> expected(23, 2);
        expected.append(0);
        QCOMPARE(recorder.kinds, expected);

        QStringList places{QStringLiteral("kvar")};
        // The list is overwritten on each call. The two sessions that share a place give one
        // entry, and the session with no place adds none.
        app.GetPlaces(&places, QStringLiteral("Löpning"));
        QCOMPARE(places, QStringList{QStringLiteral("Skatås")});
        app.GetPlaces(&places, QStringLiteral("Curling"));
        QCOMPARE(places, QStringList{QStringLiteral("Skatås")});
        app.GetPlaces(&places, QStringLiteral("Cykling"));
        QVERIFY(places.isEmpty());
        // A null list is refused with an ECorvaleError whose message is exactly "CorvaleApp 01".
        try {
            app.GetPlaces(nullptr, QStringLiteral("Löpning"));
            QFAIL("a missing list is refused");
        } catch (const ECorvaleError &e) {
            QCOMPARE(e.Message(), QStringLiteral("CorvaleApp 01"));
        }
    }

    void renamingActivities()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        QStringList names;
        app.GetActivityNames(&names);
        const int golf = names.indexOf(QStringLiteral("Golf"));
        QVERIFY(golf >= 0);
        {
            TRecorder recorder(app);
            names[golf] = QStringLiteral("Golfrunda");
            // A single rename sends kind 5 then 0. Afterwards the factory knows the new name, has
            // forgotten the old one, and the number of activities stays 22.
            app.ChangeActivityNames(&names);
            QCOMPARE(recorder.kinds, (QList<quint8>{5, 0}));
        }
        QVERIFY(app.GetFactory().IsRegistered(QStringLiteral("Golfrunda")));
        QVERIFY(!app.GetFactory().IsRegistered(QStringLiteral("Golf")));
        QCOMPARE(app.GetFactory().Count(), 22);

        // The golf and body-measurement look-ups find their types by code,
        // so they still work under the new names.
        const int measure = names.indexOf(QStringLiteral("Konditionsmätning"));
        names[measure] = QStringLiteral("Kroppsmått");
        app.ChangeActivityNames(&names);
        // 80 / 100 comes back as "0.80", formatted to two decimals.
        QCOMPARE(app.WaistHipRatio(QStringLiteral("80"), QStringLiteral("100")), QStringLiteral("0.80"));
        // Before any golf row exists there is no handicap to report, so the result is empty.
        QCOMPARE(app.LastNewHcp(QStringLiteral("2024-06-01"), -1), QString());
        TDbQuery query(app.GetDatabase());
        // The session carries the activity code 'GOL', not a display name, so the renamed golf
        // activity still finds it.
        query.Add(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity) values(4, '2024-05-20', 'GOL')"));
        query.ExecSQL();
        query.Clear();
        query.Add(QStringLiteral("insert into Golf (GolfNr, GolfNewHCP) values(4, 17.3)"));
        query.ExecSQL();
        // A date after the session returns its new handicap, 17.3. A date before the session
        // returns empty, because only rounds up to the given date count.
        QCOMPARE(app.LastNewHcp(QStringLiteral("2024-06-01"), -1), QStringLiteral("17.3"));
        QCOMPARE(app.LastNewHcp(QStringLiteral("2024-05-19"), -1), QString());

        // A name used twice is refused; the caller's list shows what is
        // stored and every activity stays registered.
        TRecorder recorder(app);
        // The name differs from an existing one only in case, and it is still refused as a
        // duplicate.
        names[0] = QStringLiteral("golfrunda");
        QVERIFY_THROWS_EXCEPTION(EActivityName, app.ChangeActivityNames(&names));
        // After the refusal the caller's list is written back from what is stored, so slot 0 shows
        // its old name. No notification is sent.
        QCOMPARE(names[0], QStringLiteral("Löpning"));
        QCOMPARE(app.GetFactory().Count(), 22);
        QVERIFY(recorder.kinds.isEmpty());
    }

    void entriesThroughTheApplicationObject()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        // NewActivity returns the entry's number, and two calls in a row give consecutive numbers.
        const int first = app.NewActivity(QStringLiteral("Löpning"));
        const int second = app.NewActivity(QStringLiteral("Tennis"));
        QCOMPARE(second, first + 1);
        for (int nr : {first, second}) {
            app.FindActivity(nr)->SetSessionData(QStringLiteral("2024-03-0%1").arg(nr), QStringLiteral("Hallen"), {}, {});
            app.SaveActivity(nr);
        }
        QCOMPARE(app.GetRegisteredCount(), 2);

        TRecorder recorder(app);
        QList<int> numbers;
        // Each searched activity sends kind 9 carrying its name, including Golf, which has no
        // entries. The closing 0 has empty text. The numbers found are the two saved entries, in
        // order.
        app.SearchActivities({QStringLiteral("Löpning"), QStringLiteral("Tennis"), QStringLiteral("Golf")}, TSearchParams(), numbers);
        QCOMPARE(numbers, (QList<int>{first, second}));
        QCOMPARE(recorder.kinds, (QList<quint8>{9, 9, 9, 0}));
        QCOMPARE(recorder.texts.mid(0, 3), (QStringList{QStringLiteral("Löpning"), QStringLiteral("Tennis"), QStringLiteral("Golf")}));
        QCOMPARE(recorder.texts.last(), QString());
        QCOMPARE(app.GetLoadedCount(), 2);

        // A search refused for its conditions still ends with Idle.
        recorder.kinds.clear();
        recorder.texts.clear();
        TSearchParams bad;
        // Month 13 makes the conditions invalid. The search throws, but the closing kind 0 with
        // empty text is still sent.
        bad.DateFrom = QStringLiteral("2024-13-01");
        QVERIFY_THROWS_EXCEPTION(EException, app.SearchActivities({QStringLiteral("Löpning")}, bad, numbers));
        QCOMPARE(recorder.kinds.last(), quint8(0));
        QCOMPARE(recorder.texts.last(), QString());

        // Removing tells before and after, and the row is gone.
        app.SearchActivities({QStringLiteral("Löpning")}, TSearchParams(), numbers);
        recorder.kinds.clear();
        app.RemoveActivity(first);
        // Removal sends kind 4 then 0. The diary then holds one entry, and FindActivity on the
        // removed number throws EActivities.
        QCOMPARE(recorder.kinds, (QList<quint8>{4, 0}));
        QCOMPARE(app.GetRegisteredCount(), 1);
        QVERIFY_THROWS_EXCEPTION(EActivities, app.FindActivity(first));
    }

    void coursesThroughTheApplicationObject()
    {
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        TRecorder recorder(app);

        // A new course: saved, told, and no session was rewritten.
        const int nr = app.NewCourse();
        QCOMPARE(nr, 1);
        app.SetCourseValues(nr, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogen"));
        app.SetCourseLaps(nr, {QStringLiteral("2.5"), QStringLiteral("5")});
        // SaveCourse returns how many sessions it rewrote, so 0 here. Saving a new course leaves
        // the current course at -1.
        QCOMPARE(app.SaveCourse(nr), 0);
        QCOMPARE(recorder.kinds, (QList<quint8>{8, 0}));
        QCOMPARE(app.GetSettings().CurrentCourse, -1);

        QStringList texts;
        TIntegerList numbers;
        // Passing a null first argument and empty filters lists every course. Each text reads
        // "activity - place - distance (km)", with the distance given to two decimals.
        app.ListCourses(nullptr, QString(), QString(), QString(), &texts, &numbers);
        QCOMPARE(texts, QStringList{QStringLiteral("Löpning - Skogen - 5.00 (km)")});
        QCOMPARE(numbers.Values(), QList<qint32>{nr});

        // A session on the course, then the course changed: the session
        // follows and the course becomes the current one.
        const int session = app.NewActivity(QStringLiteral("Löpning"));
        auto *run = static_cast<TTimeDistanceActivity *>(app.FindActivity(session));
        run->SetSessionData(QStringLiteral("2024-03-01"), QStringLiteral("Hemma"), {}, {});
        run->SetCourseNr(QString::number(nr));
        const QStringList times{QStringLiteral("10.00"), QStringLiteral("20.00")}, blanks{QString(), QString()};
        // Two lap times with no lap notes, matching the two laps of the course.
        run->SetLaps(&times, &blanks);
        app.SaveActivity(session);
        QCOMPARE(app.CourseUseCount(nr), 1);

        QList<TCourseItem> items;
        // Loads the course so that CourseCount reports 1 before it is changed.
        app.SearchCourses({QStringLiteral("Löpning")}, QString(), QString(), QString(), {QStringLiteral("2")}, &items);
        QCOMPARE(app.CourseCount(), 1);
        recorder.kinds.clear();
        app.SetCourseValues(nr, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogsslingan"));
        // Changing a course that one session uses rewrites that session, so the return is 1. The
        // course then becomes the current one, and the loaded entries are dropped (GetLoadedCount
        // 0).
        QCOMPARE(app.SaveCourse(nr), 1);
        QCOMPARE(recorder.kinds, (QList<quint8>{8, 0}));
        QCOMPARE(app.GetSettings().CurrentCourse, nr);
        QCOMPARE(app.GetLoadedCount(), 0);
        QCOMPARE(app.ReadCourse(nr).Place, QStringLiteral("Skogsslingan"));

        // Refused: nobody is told, and the current course stays.
        recorder.kinds.clear();
        // A course that a session still uses cannot be removed.
        QVERIFY_THROWS_EXCEPTION(ECourseUsed, app.RemoveCourse(nr));
        // A 150-character place is refused by the database when saved. Neither refusal notifies
        // anyone or changes the current course.
        app.SetCourseValues(nr, QStringLiteral("Löpning"), 2, 5.0, QString(150, QLatin1Char('x')));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, app.SaveCourse(nr));
        QVERIFY(recorder.kinds.isEmpty());
        QCOMPARE(app.GetSettings().CurrentCourse, nr);

        // Removing an unsaved course clears the current one.
        app.RemoveCourse(app.NewCourse());
        QCOMPARE(recorder.kinds, (QList<quint8>{8, 0}));
        QCOMPARE(app.GetSettings().CurrentCourse, -1);

        // A closed diary holds no courses, not even the one read last.
        app.Disconnect();
        QCOMPARE(app.CourseCount(), 0);
        QStringList laps;
        QVERIFY_THROWS_EXCEPTION(ECourses, app.GetReadCourseLaps(nr, &laps));
    }

    // Saving the exercises reads the exercise columns again, so that the
    // column of a deleted exercise is unassigned and not taken over by the
    // next exercise; saving the programs is told, also when it fails.
    void strengthThroughTheApplicationObject()
    {
        TTestFolders folders;
        const QString path = createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        TRecorder recorder(app);
        TExercises &exercises = app.GetExercises();
        const qint32 press = exercises.AddExercise(QStringLiteral("Bänkpress"));
        const qint32 squat = exercises.AddExercise(QStringLiteral("Knäböj"));
        app.SaveExercises();
        // A full row of columns starts out with no exercise in any of them; only the first gets an
        // exercise before the columns are saved to the diary.
        QList<qint32> columns(ExerciseColumnCount, TExerciseColumnSettings::NoExercise);
        columns[0] = squat;
        app.GetExerciseColumnSettings().SetList(&columns);
        app.GetExerciseColumnSettings().SaveToDb();

        exercises.DeleteExercise(squat);
        app.SaveExercises();
        // Saving the exercises reads the columns back from the diary, so the deleted exercise
        // leaves its column unassigned.
        QCOMPARE(app.GetExerciseColumnSettings().ExerciseOfColumn(1), TExerciseColumnSettings::NoExercise);
        // An id once given is not given again: another computer may still
        // show the deleted exercise under it.
        QVERIFY(exercises.AddExercise(QStringLiteral("Marklyft")) != squat);
        app.SaveExercises();
        QCOMPARE(app.GetExerciseColumnSettings().ExerciseOfColumn(1), TExerciseColumnSettings::NoExercise);
        // Saving exercises sends no notification at all; only saving programs does.
        QVERIFY(recorder.kinds.isEmpty());

        TExercisePrograms &programs = app.GetExercisePrograms();
        const qint32 program = programs.AddProgram(QStringLiteral("Bas"), QString());
        TProgramExercises programSlots;
        programSlots[0] = QString::number(press);
        programs.SetProgramExercises(program, programSlots);
        app.SaveExercisePrograms();
        // Saving programs sends kind 10 then 0. The fresh diary gives the first program id 1, and
        // its first slot holds the bench press id.
        QCOMPARE(recorder.kinds, (QList<quint8>{10, 0}));
        QCOMPARE(numberIn(path, QStringLiteral("select Exercise1 from ExercisePrograms where ExProgId = 1")), qint64(press));

        // A program whose id another program took in the meantime.
        recorder.kinds.clear();
        programs.AddProgram(QStringLiteral("Drag"), QString());
        {
            QSqlQuery query(app.GetDatabase().Database());
            // A row written directly under id 2 clashes with the program added just above, so the
            // next save fails in the database. The kinds 10 and 0 are sent even so.
            QVERIFY(query.exec(QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName) values (2, 'Annat')")));
        }
        QVERIFY_THROWS_EXCEPTION(EDbClientError, app.SaveExercisePrograms());
        QCOMPARE(recorder.kinds, (QList<quint8>{10, 0}));
    }

    // An exercise taken out of its program and deleted, and a new program,
    // written as the exercise window's OK writes them. When the programs
    // cannot be written after the exercises were, as when the program ends
    // between the two, the diary holds both as before: the exercise is
    // still there for the program that names it. Written whole otherwise.
    void exercisesAndProgramsAreWrittenTogether_data()
    {
        // True puts a foreign row under the new program's id, so that writing the programs fails
        // after the exercises could have been written.
        QTest::addColumn<bool>("programIdTaken");
        QTest::newRow("the programs fail") << true;
        QTest::newRow("both written") << false;
    }
    void exercisesAndProgramsAreWrittenTogether()
    {
        QFETCH(bool, programIdTaken);
        TTestFolders folders;
        const QString path = createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        TExercises &exercises = app.GetExercises();
        TExercisePrograms &programs = app.GetExercisePrograms();
        const qint32 press = exercises.AddExercise(QStringLiteral("Bänkpress"));
        const qint32 squat = exercises.AddExercise(QStringLiteral("Knäböj"));
        const qint32 program = programs.AddProgram(QStringLiteral("Bas"), QString());
        TProgramExercises chosen;
        chosen[0] = QString::number(press);
        chosen[1] = QString::number(squat);
        programs.SetProgramExercises(program, chosen);
        app.SaveExercisesAndPrograms();
        // The first query counts the squat's row. The second reads the program's second slot, and
        // coalesce turns an empty slot into -1.
        const QString exerciseCount = QStringLiteral("select count(*) from Exercises where ExerciseId = %1").arg(squat);
        const QString secondSlot = QStringLiteral("select coalesce(Exercise2, -1) from ExercisePrograms where ExProgId = %1").arg(program);
        QCOMPARE(numberIn(path, exerciseCount), qint64(1));
        QCOMPARE(numberIn(path, secondSlot), qint64(squat));

        // Taking the squat out of its program, deleting it and adding a program are all held in
        // memory until SaveExercisesAndPrograms.
        chosen[1].clear();
        programs.SetProgramExercises(program, chosen);
        exercises.DeleteExercise(squat);
        const qint32 added = programs.AddProgram(QStringLiteral("Drag"), QString());
        if (programIdTaken) {
            QSqlQuery query(app.GetDatabase().Database());
            QVERIFY(query.exec(QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName) values (%1, 'Annat')").arg(added)));
        }
        // The recorder is attached after the direct insert, so it sees only what the combined save
        // sends.
        TRecorder recorder(app);
        if (programIdTaken) {
            QVERIFY_THROWS_EXCEPTION(EDbClientError, app.SaveExercisesAndPrograms());
            // After the failure both checks still find the old state: the squat row remains and
            // the slot still names it.
            QCOMPARE(numberIn(path, exerciseCount), qint64(1));
            QCOMPARE(numberIn(path, secondSlot), qint64(squat));
            // The registers hold what the diary holds.
            QVERIFY(!exercises.IsExerciseDeleted(squat));
            // The in-memory registers are put back as well, so they agree with the diary.
            QCOMPARE(programs.GetProgramExercises(program)[1], QString::number(squat));
        } else {
            app.SaveExercisesAndPrograms();
            // When the save succeeds, the squat row is gone and the slot is empty.
            QCOMPARE(numberIn(path, exerciseCount), qint64(0));
            QCOMPARE(numberIn(path, secondSlot), qint64(-1));
        }
        // Whether it succeeds or fails, the combined save sends exactly kind 10 and then 0.
        QCOMPARE(recorder.kinds, (QList<quint8>{10, 0}));
    }

    // The column-setting choice is written only for the diary it was read
    // from: a diary that fails to open, at start or after a change of user,
    // keeps its own.
    void colSettingChoiceStaysWithItsDiary_data()
    {
        QTest::addColumn<int>("startSlot");
        QTest::addColumn<int>("changeTo"); // 0: no change of user
        QTest::addColumn<QList<int>>("expected"); // ColSetting1..3 at the end
        // Slot 1 writes its new choice 6 to ColSetting1; slot 3, having no diary, writes nothing.
        // In the second row the damaged slot 2 keeps its 9. In the third, slot 2 reads 9 and
        // writes that same 9 back.
        QTest::newRow("change of user to a slot that fails") << 1 << 3 << QList<int>{6, 9, 4};
        QTest::newRow("start in a slot that fails") << 2 << 0 << QList<int>{5, 9, 4};
        QTest::newRow("change of user that works") << 1 << 2 << QList<int>{6, 9, 4};
    }

    void colSettingChoiceStaysWithItsDiary()
    {
        QFETCH(int, startSlot);
        QFETCH(int, changeTo);
        QFETCH(QList<int>, expected);
        TTestFolders folders;
        createDiary(folders, 1);
        createDiary(folders, 2);
        // Slot 2's diary is damaged when the start is in slot 2.
        if (startSlot == 2) {
            // The diary is replaced by 16 384 bytes of 'x', so the file exists but cannot be
            // opened. The QFile closes when the block ends.
            QFile::remove(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"));
            QFile file(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(16 * 1024, 'x'));
        }
        {
            auto machine = store(SettingsFiles::THive::Machine);
            machine->setValue(QStringLiteral("Database/User"), startSlot);
            machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder());
            auto user = store(SettingsFiles::THive::User);
            user->setValue(QStringLiteral("Settings/ColSetting1"), 5);
            user->setValue(QStringLiteral("Settings/ColSetting2"), 9);
            user->setValue(QStringLiteral("Settings/ColSetting3"), 4);
        }
        {
            TCorvaleApp app(options());
            if (startSlot == 2) {
                QVERIFY_THROWS_EXCEPTION(EDbClientError, app.OpenDatabase());
            } else {
                app.OpenDatabase();
                QCOMPARE(app.GetColSettingChoice(), 5);
                app.SetColSettingChoice(6);
                // Closing before SetUserNumber comes first in both parts of this sequence, and the
                // choice made for slot 1 is written under slot 1's key.
                app.CloseDatabase();
                app.SetUserNumber(changeTo);
                if (changeTo == 3) {
                    QVERIFY_THROWS_EXCEPTION(EDbClientError, app.OpenDatabase());
                } else {
                    app.OpenDatabase();
                    QCOMPARE(app.GetColSettingChoice(), 9);
                }
            }
        }
        auto user = store(SettingsFiles::THive::User);
        const QList<int> stored{user->value(QStringLiteral("Settings/ColSetting1")).toInt(),
                                user->value(QStringLiteral("Settings/ColSetting2")).toInt(),
                                user->value(QStringLiteral("Settings/ColSetting3")).toInt()};
        QCOMPARE(stored, expected);
    }

    // A diary whose forced writes are off (as an interrupted fill of the
    // sample diary used to leave it) is switched on when it is opened; a
    // login the engine does not let switch them on is refused with a
    // message and the diary is not used.
    void forcedWritesAreSwitchedOnWhenOpened_data()
    {
        // The first login may switch forced writes on; the second may not.
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the owner's login") << "SYSDBA" << true;
        QTest::newRow("a login that may not change them") << "ANNA" << false;
    }

    void forcedWritesAreSwitchedOnWhenOpened()
    {
        QFETCH(QString, login);
        QFETCH(bool, opens);
        TTestFolders folders;
        const QString path = createDiary(folders);
        const QString user = QString::fromLatin1(DiaryDatabase::DefaultUser);
        const QString password = QString::fromLatin1(DiaryDatabase::DefaultPassword);
        // Forced writes are switched off with the diary's default login before the application
        // sees the diary.
        DiaryDatabase::SetForcedWrites(path, user, password, false);
        QVERIFY(!DiaryDatabase::ForcedWrites(path, user, password));
        // The login stored here is the one the application connects with.
        store(SettingsFiles::THive::User)->setValue(QStringLiteral("DbLogin/UserName"), login);
        {
            TCorvaleApp app(options());
            if (opens) {
                app.OpenDatabase();
                QCOMPARE(app.State(), TCorvaleApp::TState::Open);
                QVERIFY(app.GetDatabase().ForcedWrites());
            } else {
                try {
                    app.OpenDatabase();
                    QFAIL("a diary without forced writes was used");
                } catch (const EUnsafeDiary &e) {
                    QVERIFY2(e.Message().startsWith(QStringLiteral("Dagboken %1 skrivs inte säkert till disken").arg(path)),
                             qPrintable(e.Message()));
                    QVERIFY2(e.Message().contains(QStringLiteral("Info: ")), qPrintable(e.Message()));
                } catch (const EException &e) {
                    QFAIL(qPrintable(QStringLiteral("refused with another error: ") + e.Message()));
                }
                QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
                QVERIFY(!app.GetDatabase().Connected());
            }
        }
        // The file's forced-writes flag ends up equal to whether the diary opened: it is switched
        // on only by the login that was allowed to.
        QCOMPARE(DiaryDatabase::ForcedWrites(path, user, password), opens);
    }

    // A Firebird database without the diary's tables is refused before
    // anything writes to it: its tables and rows stay as they were and no
    // diary table is added.
    void aDatabaseThatIsNoDiaryIsRefused()
    {
        TTestFolders folders;
        QTemporaryFile schema;
        QVERIFY(schema.open());
        // Schema for a database with one ordinary table, two rows in it and no diary tables.
        schema.write("CREATE TABLE Members (MemberNr INTEGER NOT NULL, MemberName VARCHAR(40));\n"
                     "INSERT INTO Members VALUES (1, 'Karin');\n"
                     "INSERT INTO Members VALUES (2, 'Olle');\n");
        schema.close();
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        DiaryDatabase::Create(path, schema.fileName());
        // The size is taken before the open, so any write by the application would show up as a
        // change.
        const qint64 size = QFileInfo(path).size();
        {
            TCorvaleApp app(options());
            try {
                app.OpenDatabase();
                QFAIL("a database without the diary's tables was opened");
            } catch (const ENoDiary &e) {
                // The refusal carries this exact Swedish message, built around the file's path.
                QCOMPARE(e.Message(), QStringLiteral("Databasfilen %1 är ingen dagbok för Ternvall: dagbokens tabeller saknas. "
                                                     "Applikationen kommer nu att avslutas.")
                                          .arg(path));
            } catch (const EException &e) {
                QFAIL(qPrintable(QStringLiteral("refused with another error: ") + e.Message()));
            }
            QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
            QVERIFY(!app.GetDatabase().Connected());
        }
        QCOMPARE(QFileInfo(path).size(), size);
        // coalesce(rdb$system_flag, 0) = 0 counts only user tables and indices, so exactly one
        // table and no index means nothing was added.
        QCOMPARE(numberIn(path, QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0")), 1);
        QCOMPARE(numberIn(path, QStringLiteral("select count(*) from rdb$indices where coalesce(rdb$system_flag, 0) = 0")), 0);
        // 1 + 2 = 3, so both rows are still present.
        QCOMPARE(numberIn(path, QStringLiteral("select sum(MemberNr) from Members")), 3);
    }

    // An older diary gets the descending index of the session numbers when
    // it is opened, once; a diary that has it opens as well.
    void anOlderDiaryGetsTheSessionNrIndex()
    {
        TTestFolders folders;
        const QString path = createDiary(folders);
        // Takes the index out, and the count confirms it is gone before the first open.
        dropSessionNrIndex(path);
        QCOMPARE(numberIn(path, indexCount), 0);
        for (int round = 0; round < 2; ++round) {
            TCorvaleApp app(options());
            app.OpenDatabase();
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            // Each open leaves no transaction running and finds the index. The second round shows
            // that a diary which already has the index opens as well.
            QVERIFY(!app.GetDatabase().InTransaction());
            QCOMPARE(app.GetDatabase().ReadOnlyNumber(indexCount), 1);
        }
        // A connection of its own still finds the index afterwards, so its creation was committed
        // to the file.
        QCOMPARE(numberIn(path, indexCount), 1);
    }

    void notifications_data()
    {
        // Each row gives the operation, the kinds the recorder must end with, and whether an
        // EException must escape the call.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<quint8>>("kinds");
        QTest::addColumn<bool>("fails");
        // Applying settings equal to the stored ones sends nothing. A refused value also sends
        // nothing.
        QTest::newRow("identical settings") << "same settings" << QList<quint8>{} << false;
        QTest::newRow("changed settings") << "new settings" << QList<quint8>{3, 0} << false;
        QTest::newRow("refused settings") << "bad settings" << QList<quint8>{} << true;
        // Closing sends kind 6 alone, with no closing 0.
        QTest::newRow("closing") << "close" << QList<quint8>{6} << false;
        QTest::newRow("another diary") << "changed" << QList<quint8>{7, 0} << false;
        // An observer that throws on the first kind still receives the closing 0 afterwards, and
        // the exception reaches the caller.
        QTest::newRow("observer fails on another diary") << "changed, observer fails" << QList<quint8>{7, 0} << true;
        QTest::newRow("observer fails on settings") << "new settings, observer fails" << QList<quint8>{3, 0} << true;
    }

    void notifications()
    {
        QFETCH(QString, operation);
        QFETCH(QList<quint8>, kinds);
        QFETCH(bool, fails);
        TTestFolders folders;
        createDiary(folders);
        TCorvaleApp app(options());
        app.OpenDatabase();
        TRecorder recorder(app);
        if (operation.contains(QLatin1String("observer fails")))
            recorder.throwOn = kinds.constFirst();
        bool failed = false;
        try {
            TSettingsValues values = app.GetSettings();
            if (operation.startsWith(QLatin1String("same settings"))) {
                app.ApplySettings(values);
            } else if (operation.startsWith(QLatin1String("new settings"))) {
                values.SearchAtStart = !values.SearchAtStart;
                app.ApplySettings(values);
            } else if (operation == QLatin1String("bad settings")) {
                // A negative RecordWNum is the value the application refuses.
                values.RecordWNum = -1;
                app.ApplySettings(values);
            } else if (operation == QLatin1String("close")) {
                app.CloseDatabase();
                QCOMPARE(app.State(), TCorvaleApp::TState::Closed);
            } else {
                app.DatabaseChanged();
            }
        } catch (const EException &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        QCOMPARE(recorder.kinds, kinds);
        // When anything was sent, the last notification carries empty text.
        if (!recorder.texts.isEmpty())
            QCOMPARE(recorder.texts.constLast(), QString());
    }
};

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication and no GUI. The class is declared in
// this .cpp with Q_OBJECT, so the generated moc file is included below.
QTEST_GUILESS_MAIN(tst_CorvaleApp)
#include "tst_CorvaleApp.moc"
