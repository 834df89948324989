// The import of text files into a real diary: the program's own export
// read back field by field, and tables of other programs by their mapping.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "TestDiary.h"

#include "app/CorvaleApp.h"
#include "export/TextExport.h"
#include "foundation/DbClient.h"
#include "foundation/DefReg.h"
#include "import/TextImport.h"
#include "model/ActivityName.h"
#include "model/Activities.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieTypes.h"
#include "model/ClasshieWorkout.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"

#include <QAtomicInt>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Each application object gets its own connection name from the shared counter, for example
// TextImport-0 and then TextImport-1, so no two instances ask for the same name.
TCorvaleApp::TOptions appOptions()
{
    static QAtomicInt serial;
    TCorvaleApp::TOptions options;
    options.connectionName = QStringLiteral("TextImport-%1").arg(serial.fetchAndAddRelaxed(1));
    return options;
}

// The application object on the user's diary file as it is when made.
class TOpenDiary
{
public:
    // The database is opened when the object is made, so whatever file replaceFile last copied to
    // the diary path is the one in use for the object's lifetime.
    TOpenDiary() : m_app(appOptions()) { m_app.OpenDatabase(); }
    TCorvaleApp &App() { return m_app; }

    // Runs one statement as given; initTestCase uses it to empty the entry tables.
    void Sql(const QString &statement)
    {
        TDbQuery query(m_app.GetDatabase());
        query.Add(statement);
        query.ExecSQL();
    }

    // Every entry of the diary from the date on, loaded.
    TActivities &LoadAll(const QString &from = QString())
    {
        // Every activity name is searched with only the start date set. The numbers the search
        // fills are not used; the entries are read back from the application's activity list. An
        // empty `from` is the whole-diary case, in which 2000 entries are expected.
        QStringList names;
        m_app.GetActivityNames(&names);
        QList<int> numbers;
        TSearchParams filter;
        filter.DateFrom = from;
        m_app.SearchActivities(names, filter, numbers);
        return m_app.GetActivities();
    }

    void Export(const QString &path, int separator, bool replace, const QString &from = QString())
    {
        // The export writes whatever LoadAll just put into the application's activity list, so the
        // two calls must stay in this order.
        LoadAll(from);
        TTextExport exporter;
        exporter.SetActivities(&m_app.GetActivities());
        exporter.SetExercises(&m_app.GetExercises());
        exporter.SetPrograms(&m_app.GetExercisePrograms());
        exporter.SetPulses(&m_app.GetPulses());
        exporter.SetTitle(QStringLiteral("Exporterat ifrån Ternvall"));
        exporter.SetSeparator(separator);
        // The flag and the underscore tell the exporter whether to write "_" in place of the
        // separator wherever it occurs inside a text.
        exporter.SetReplace(replace, QStringLiteral("_"));
        exporter.ExportToFile(path);
    }

    TTextImportResult Import(const QString &path, TTextImportMapping *used = nullptr)
    {
        // A file that cannot be opened stops the whole test run through qFatal.
        TTextImportFile file;
        if (!file.Open(path))
            qFatal("cannot open %s", qPrintable(path));
        // The mapping is guessed from the header alone and handed back through `used`, so the
        // caller can check flags such as EncodedDurations. The empty set means no line is skipped.
        const TTextImportMapping mapping = TTextImportMapping::Guess(file.Header());
        if (used)
            *used = mapping;
        return TextImport::Import(m_app, file, mapping, {});
    }

private:
    TCorvaleApp m_app;
};

QString joined(const QList<qint32> &numbers)
{
    // For example {3, 17, 40} gives "3/17/40", and an empty list gives an empty string.
    QStringList texts;
    for (const qint32 n : numbers)
        texts.append(QString::number(n));
    return texts.join(QLatin1Char('/'));
}

// The export writes a comment on one line: each line break a blank.
QString asExported(const QString &comment)
{
    // For example "Lätt\r\npass" becomes "Lätt  pass": each of the two characters turns into its
    // own blank.
    QString text = comment;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Every value of a loaded entry but its session number and the course it
// is bound to, which the export does not write.
QString entryFields(TActivity &activity)
{
    // The casts below are tested one after another. An entry whose class matches more than one of
    // them adds each group of fields, in the order shown.
    QStringList fields = {activity.GetDate(),         activity.GetActivityCode(),      activity.GetPlace(),
                          activity.GetWeight(),       activity.GetRestPulse(),         activity.GetAvgPulse(),
                          activity.GetMaxPulse(),     activity.GetCalorie(),           QString::number(activity.GetWeather()),
                          activity.GetTemperature(),  QString::number(activity.GetWindDir()), activity.GetWind(),
                          QString::number(activity.GetSleepQuality()), activity.GetSleepDuration(),
                          asExported(activity.GetSessionComment()), asExported(activity.GetComment())};
    QList<qint32> ids, values;
    activity.GetPulseIntervals(ids, values);
    fields << joined(ids) << joined(values);
    if (auto *timed = dynamic_cast<TTimeActivity *>(&activity))
        fields << timed->GetDuration();
    if (auto *game = dynamic_cast<TGame *>(&activity))
        fields << QString::number(game->GetPerformance()) << game->GetGame();
    if (auto *session = dynamic_cast<TTimeDistanceActivity *>(&activity)) {
        QStringList times, distances;
        session->GetLaps(&times, &distances);
        fields << session->GetDistance() << times.join(QLatin1Char('/')) << distances.join(QLatin1Char('/'));
    }
    if (auto *walk = dynamic_cast<TDistanceActivity *>(&activity))
        fields << walk->GetDistance();
    if (auto *other = dynamic_cast<TOther *>(&activity))
        fields << other->GetOtherActivity();
    if (auto *golf = dynamic_cast<TGolf *>(&activity)) {
        fields << golf->GetPar() << golf->GetStroke() << golf->GetPrevHcp() << golf->GetNewHcp() << golf->GetCr()
               << golf->GetSlope() << golf->GetPutt() << golf->GetBunker() << golf->GetScore()
               << QString::number(golf->GetCalculate());
        for (const TGolfHole &hole : golf->GetHoles())
            fields << hole.Par << hole.Distance << hole.Hcp << hole.Stroke << hole.Score << hole.Putt;
    }
    if (auto *workout = dynamic_cast<TWorkout *>(&activity)) {
        TWorkoutExercises exercises;
        workout->GetExercises(exercises);
        fields << workout->GetProgram();
        // The export keeps the free exercises by name, whatever its case,
        // in columns of their own, filled from the first slot of each name
        // with a value: neither their slots nor a second slot of the same
        // name reach the file.
        QStringList freeExercises;
        // Slots below WorkoutProgramSlots are compared by position. Past that point only the
        // lower-case name and the first filled slot count: slots "Plank/3/" and then "plank/4/"
        // give only "plank/3/". The trailing slash in the prefix check keeps "plank" from matching
        // "planks/…".
        for (int k = 0; k < int(exercises.size()); ++k) {
            const TWorkoutExercise &slot = exercises[std::size_t(k)];
            if (k < WorkoutProgramSlots) {
                fields << slot.Name << slot.Reps << slot.Load;
                continue;
            }
            const QString name = slot.Name.toLower();
            const bool filled = !slot.Reps.isEmpty() || !slot.Load.isEmpty();
            if (filled && !std::any_of(freeExercises.cbegin(), freeExercises.cend(),
                                       [&](const QString &held) { return held.startsWith(name + QLatin1Char('/')); }))
                freeExercises.append(name + QLatin1Char('/') + slot.Reps + QLatin1Char('/') + slot.Load);
        }
        // Sorting makes the comparison independent of the order in which the free exercises sit in
        // their slots.
        freeExercises.sort();
        fields << freeExercises;
    }
    if (auto *measure = dynamic_cast<TCardioMeasure *>(&activity))
        fields << measure->GetMeasure() << measure->GetNeck() << measure->GetShoulder() << measure->GetChest()
               << measure->GetBiceps() << measure->GetArm() << measure->GetWaist() << measure->GetHip() << measure->GetThigh()
               << measure->GetCalf();
    // The fields are joined with '|', which is not one of the four separators the export rows use,
    // so a replaced separator never touches a field boundary.
    return fields.join(QLatin1Char('|'));
}

// Every entry the last export wrote, which it loaded whole.
QStringList exportedEntries(TCorvaleApp &app)
{
    TActivities &activities = app.GetActivities();
    QStringList entries;
    for (int i = 0; i < activities.Count(); ++i)
        entries.append(entryFields(*activities.GetActivity(i)));
    // Sorting lets two diaries be compared entry by entry, whatever order they load their entries
    // in.
    entries.sort();
    return entries;
}

// The values a table of another program fills.
QStringList tableEntries(TOpenDiary &diary)
{
    TActivities &activities = diary.LoadAll();
    QStringList entries;
    for (int i = 0; i < activities.Count(); ++i) {
        TActivity *activity = activities.GetActivity(i);
        // The search loads only part of an entry; Load by session number fills in the rest before
        // the fields are read.
        activities.Load(activity->GetSessionNr());
        const auto *timed = dynamic_cast<TTimeActivity *>(activity);
        const auto *session = dynamic_cast<TTimeDistanceActivity *>(activity);
        // Each entry gives date|code|duration|distance|average pulse|session comment, the same
        // form as the expected strings in otherTables_data. Entries without a time or a distance
        // leave that field empty.
        entries.append(QStringList{activity->GetDate(), activity->GetActivityCode(), timed ? timed->GetDuration() : QString(),
                                   session ? session->GetDistance() : QString(), activity->GetAvgPulse(),
                                   activity->GetSessionComment()}
                           .join(QLatin1Char('|')));
    }
    entries.sort();
    return entries;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines but the second, the date of the export.
QList<QByteArray> withoutDateLine(const QByteArray &bytes)
{
    // The split is on '\n' only, so a CR before it stays part of each line on both sides of the
    // comparison. A file of a single line comes back unchanged.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 1)
        lines.removeAt(1);
    return lines;
}

void replaceFile(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s", qPrintable(from));
    // The copy is given owner read and write rights so that the database can write to it and a
    // later replaceFile can remove it.
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}
} // namespace

class tst_TextImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ownExport_data();
    void ownExport();
    void otherTables_data();
    void otherTables();

private:
    QString DiaryPath() const { return m_folders->DataFolder() + QStringLiteral("/Corvale1.gdb"); }
    QString SamplePath() const { return m_work.filePath(QStringLiteral("sample.gdb")); }
    QString EmptyPath() const { return m_work.filePath(QStringLiteral("empty.gdb")); }

    // Made in initTestCase, which is where the test folders come into being.
    std::unique_ptr<TTestFolders> m_folders;
    QTemporaryDir m_work;
};

void tst_TextImport::initTestCase()
{
    // The diary is built once: the schema, then 2000 sample entries ending on 30 June 2026. The
    // result is kept as sample.gdb, and each test function copies a snapshot back to the diary
    // path before it opens the diary.
    m_folders = std::make_unique<TTestFolders>();
    DiaryDatabase::Create(DiaryPath(), QStringLiteral(TERNVALL_SCHEMA_FILE));
    TSampleDiaryOptions sample;
    sample.Entries = 2000;
    sample.End = QDate(2026, 6, 30);
    SampleDiary::FillFile(DiaryPath(), QStringLiteral("SYSDBA"), QStringLiteral("hollyfern"), sample);
    replaceFile(DiaryPath(), SamplePath());

    // The same reference lists without a single entry.
    {
        TOpenDiary diary;
        // Only the entry tables are emptied, and TrainingSession last of all. The reference lists
        // such as exercises and pulses stay, so the export of the sample and the import into this
        // diary use the same lists.
        for (const char *table :
             {"TrainingSessionPulse", "TrainingSessionLaps", "TrainingSessionCourse", "Running", "Biking", "Skiing", "Swimming",
              "Inlines", "Tennis", "Skating", "Spinning", "Aerobics", "Dance", "Cardio", "Floorball", "Soccer", "IceHockey",
              "Trekking", "Canoeing", "Other", "CardioMeasure", "GolfHole", "Golf", "WorkoutExercisePrograms", "Workout",
              "TrainingSession"})
            diary.Sql(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
        QCOMPARE(diary.App().GetRegisteredCount(), 0);
    }
    replaceFile(DiaryPath(), EmptyPath());
}

// The whole sample diary once; every other separator, with and without
// "Ersätt", on its last year, which holds every kind of entry too.
void tst_TextImport::ownExport_data()
{
    QTest::addColumn<int>("separator");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("from");

    // The separator index runs 0 to 3 for tab, semicolon, colon and comma, the order the row names
    // give.
    QTest::newRow("tab, every entry") << 0 << false << QString();
    QTest::newRow("semicolon, Ersätt") << 1 << true << QStringLiteral("2025-07-01");
    QTest::newRow("colon") << 2 << false << QStringLiteral("2025-07-01");
    QTest::newRow("comma, Ersätt") << 3 << true << QStringLiteral("2025-07-01");
}

void tst_TextImport::ownExport()
{
    QFETCH(int, separator);
    QFETCH(bool, replace);
    QFETCH(QString, from);

    const QString first = m_work.filePath(QStringLiteral("first.txt"));
    const QString second = m_work.filePath(QStringLiteral("second.txt"));
    QStringList sampleEntries;
    // The sample is exported and its entries captured. The empty diary then imports that file, and
    // its own export must match the first file line for line.
    replaceFile(SamplePath(), DiaryPath());
    {
        TOpenDiary diary;
        diary.Export(first, separator, replace, from);
        sampleEntries = exportedEntries(diary.App());
    }
    if (from.isEmpty())
        QCOMPARE(sampleEntries.size(), 2000);
    replaceFile(EmptyPath(), DiaryPath());
    TOpenDiary diary;
    TTextImportMapping mapping;
    const TTextImportResult result = diary.Import(first, &mapping);

    for (const TImportProblem &problem : result.Problems)
        qWarning("line %d: %s", problem.Line, qPrintable(problem.Reason));
    QVERIFY(result.Problems.isEmpty());
    QCOMPARE(result.Stored, sampleEntries.size());
    // The program's own export marks its durations as encoded, while the tables of other programs
    // in otherTables must not be.
    QVERIFY(mapping.EncodedDurations);

    diary.Export(second, separator, replace);
    const QList<QByteArray> expected = withoutDateLine(readFile(first));
    const QList<QByteArray> actual = withoutDateLine(readFile(second));
    // Comparing line by line makes a failure name the first line that differs rather than the
    // whole file.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(actual.at(i), expected.at(i));

    // With "Ersätt" the separator inside a text is gone from the file, and
    // so from the entry made of it.
    const QStringList importedEntries = exportedEntries(diary.App());
    QCOMPARE(importedEntries.size(), sampleEntries.size());
    // For example, with a semicolon and "Ersätt", a comment "Bra; lätt" in the sample is expected
    // back as "Bra_ lätt".
    const QString separatorText = QString(TextImportValues::SeparatorOfIndex(separator));
    for (qsizetype i = 0; i < sampleEntries.size(); ++i) {
        QString expectedEntry = sampleEntries.at(i);
        if (replace)
            expectedEntry.replace(separatorText, QStringLiteral("_"));
        QCOMPARE(importedEntries.at(i), expectedEntry);
    }
}

// Tables of other programs, each dialect with the entries it must give and
// the lines it cannot read.
void tst_TextImport::otherTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("dateOrder");
    QTest::addColumn<QString>("defaultType");
    QTest::addColumn<bool>("ambiguous");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QList<int>>("problemLines");

    const int dmy = int(TDateOrder::DayMonthYear);
    const int mdy = int(TDateOrder::MonthDayYear);
    // Durations come back as minutes with the seconds after the dot: 52:30 gives "52.30", and a
    // bare 30 gives "30.00". The decimal comma of 10,5 gives "10.50", and the quoted semicolon
    // stays in the comment.
    QTest::newRow("semicolon, Windows-1252, Swedish, decimal comma, dd.mm.yyyy, mm:ss")
        << QByteArray("Datum;Aktivitet;Str\xE4" "cka;Tid;Medelpuls;Anteckning\r\n"
                      "07.03.2024;L\xF6pning;10,5;52:30;150;L\xE4tt\r\n"
                      "08.03.2024;Simning;1,2;30;;\"Bass\xE4ng; 25 m\"\r\n")
        << dmy << QString() << false
        << QStringList{QStringLiteral("2024-03-07|RUN|52.30|10.50|150|Lätt"), QStringLiteral("2024-03-08|SWI|30.00|1.20||Bassäng; 25 m")}
        << QList<int>();
    QTest::newRow("comma, UTF-8 with mark, English, iso dates, h:mm:ss, quoted line break")
        << QByteArray("\xEF\xBB\xBF" "Date,Activity,Distance (km),Duration,Avg HR,Notes\r\n"
                      "2024-05-01,Running,10.00,0:48:10,152,\"Felt good,\r\nwindy\"\r\n"
                      "2024-05-02,Bike,30.5,1:10:00,,\r\n"
                      "2024-05-03,Rowing,5,0:20:00,,\r\n")
        << dmy << QString() << false
        << QStringList{QStringLiteral("2024-05-01|RUN|48.10|10.00|152|Felt good,\r\nwindy"),
                       QStringLiteral("2024-05-02|BIK|70.00|30.50||")}
        << QList<int>{5};
    QTest::newRow("tab, d/m/yyyy, minutes, no activity column")
        << QByteArray("Datum\tDistans\tTid\tPuls\n25/12/2023\t8\t45\t140\n31/2/2024\t5\t25\t\n1/1/2024\tfem\t30\t\n")
        << dmy << QStringLiteral("RUN") << false << QStringList{QStringLiteral("2023-12-25|RUN|45.00|8.00|140|")}
        << QList<int>{3, 4};
    // Saved as CSV by LibreOffice Calc from runs.fods: Windows-1252, dates
    // month first, the times as times of day.
    QTest::newRow("LibreOffice CSV")
        << readFile(QStringLiteral(TERNVALL_TEXT_FILES "/runs.csv")) << mdy << QString() << true
        << QStringList{QStringLiteral("2022-01-04|RUN|52.14|10.20|148|Lugnt"),
                       QStringLiteral("2022-06-15|RUN|24.05|5.00|161|Intervaller, 5x1000"),
                       QStringLiteral("2022-11-30|BIK|95.00|42.50|132|"),
                       QStringLiteral("2023-02-28|RUN|109.30|21.10|155|Halvmara \"test\""),
                       QStringLiteral("2023-08-01|RUN|30.00|||Ingen distans"),
                       QStringLiteral("2024-03-07|RUN|62.03|12.34|152|Långpass")}
        << QList<int>{7};
}

void tst_TextImport::otherTables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, dateOrder);
    QFETCH(QString, defaultType);
    QFETCH(bool, ambiguous);
    QFETCH(QStringList, entries);
    QFETCH(QList<int>, problemLines);

    const QString path = m_work.filePath(QStringLiteral("table.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();

    replaceFile(EmptyPath(), DiaryPath());
    TOpenDiary diary;
    TTextImportFile file;
    QVERIFY(file.Open(path));
    // The guessed mapping is then overridden: the date order is set from the row, and an empty
    // activity text is mapped to the name of the default code.
    TTextImportMapping mapping = TTextImportMapping::Guess(file.Header());
    QVERIFY(!mapping.EncodedDurations);
    mapping.DateOrder = TDateOrder(dateOrder);
    if (!defaultType.isEmpty())
        mapping.ActivityTypes.insert(QString(), diary.App().GetActivityNameList().NameOfCode(defaultType));

    // The scan runs on an empty diary, so it must find no duplicates.
    const TTextImportScan scan = TextImport::Scan(diary.App(), file, mapping);
    QCOMPARE(scan.Missing.AmbiguousDates, ambiguous);
    QVERIFY(scan.Duplicates.isEmpty());
    const TTextImportResult result = TextImport::Import(diary.App(), file, mapping, {});
    QList<int> lines;
    for (const TImportProblem &problem : result.Problems) {
        lines.append(problem.Line);
        QVERIFY2(!problem.Reason.isEmpty(), qPrintable(QString::number(problem.Line)));
    }
    // The lines must match in the order the problems are reported, not just as a set.
    QCOMPARE(lines, problemLines);
    QCOMPARE(result.Stored, int(entries.size()));
    QCOMPARE(tableEntries(diary), entries);

    // The same file again: every row it stored is in the diary now, and
    // left out unless the user ticks it.
    const TTextImportScan again = TextImport::Scan(diary.App(), file, mapping);
    QCOMPARE(again.Duplicates.size(), entries.size());
    QSet<int> skipped;
    for (const TImportDuplicate &duplicate : again.Duplicates)
        skipped.insert(duplicate.Line);
    // Passing every duplicate line as the skipped set stores nothing, and each of those rows is
    // counted as skipped.
    const TTextImportResult second = TextImport::Import(diary.App(), file, mapping, skipped);
    QCOMPARE(second.Stored, 0);
    QCOMPARE(second.Skipped, int(entries.size()));
}

QTEST_GUILESS_MAIN(tst_TextImport)
#include "tst_TextImport.moc"
