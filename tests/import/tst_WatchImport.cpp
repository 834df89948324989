// Watch files saved as diary entries: each test file becomes an entry of
// the type of its sport with what that type holds, the duplicate check
// finds what is already there, and the choice of type per sport is kept.

#include "reference/AppDiary.h"

#include "import/ImportEntry.h"
#include "import/WatchEntry.h"
#include "model/ActFactory.h"
#include "reference/Pulses.h"

#include <QtTest>

namespace
{
QString filePath(const QString &name)
{
    // TERNVALL_IMPORT_FILES is a string literal, so it joins "/" at compile time and the name is
    // appended at run time.
    return QStringLiteral(TERNVALL_IMPORT_FILES "/") + name;
}

TImportedActivity readOne(const QString &name)
{
    const TWatchFile file = TWatchImport::Read(filePath(name));
    // qFatal stops the whole run, so every test below may assume the file read without error and
    // held exactly one activity; a file of several sessions would fail here.
    if (!file.Error.isEmpty() || file.Activities.size() != 1)
        qFatal("%s: %s", qPrintable(name), qPrintable(file.Error));
    return file.Activities.first();
}

// The entry of the activity as the import window makes it, with the type
// the sport maps to.
TImportEntry entryOf(TAppDiary &diary, const TImportedActivity &activity)
{
    // The sport is first mapped to a type code, and then the code to the type's name. So whatever
    // CodeOfSport returns at the time of the call decides the type of the entry.
    const QString name = diary.App().GetActivityNameList().NameOfCode(TWatchImport::CodeOfSport(activity.Sport));
    // A throwaway activity of that name is created only to learn its family, which MakeEntry needs
    // to decide what the entry can hold.
    const TActivityFamily family = diary.App().CreateActivity(name)->Family();
    // The diary's current pulse intervals go into the entry. This is why pulseIntervalShares
    // applies its intervals before calling this.
    return TWatchImport::MakeEntry(activity, name, family, diary.App().GetPulses());
}
} // namespace

// Qt runs the slots in declaration order against one shared diary. Session numbers, duplicate
// checks and pulse intervals therefore carry over from one slot to the next.
class tst_WatchImport : public QObject
{
    Q_OBJECT

private slots:
    // One diary for all: every entry is saved beside the others.
    void initTestCase() { m_diary = std::make_unique<TAppDiary>(); }
    void cleanupTestCase() { m_diary.reset(); }
    void entriesHoldWhatTheirTypeCan_data();
    void entriesHoldWhatTheirTypeCan();
    void lapMarks_data();
    void lapMarks();
    void pulseIntervalShares();
    void duplicates_data();
    void duplicates();
    void chosenTypeIsRemembered();

private:
    // Owned here; it exists only between initTestCase and cleanupTestCase.
    std::unique_ptr<TAppDiary> m_diary;
};

void tst_WatchImport::entriesHoldWhatTheirTypeCan_data()
{
    // Every expected value is text as the diary stores it. "" marks a field the entry's type does
    // not hold, and "/" marks a stored pulse with neither average nor maximum.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("distance");
    QTest::addColumn<QString>("pulse");
    QTest::addColumn<QString>("calories");
    QTest::addColumn<QString>("note");

    QTest::newRow("running") << "run-5laps.fit" << "RUN" << "2024-05-12" << "30.00" << "5.00" << "145/170" << "400" << "";
    // Twenty-five laps are more than are kept. Laps 20 onwards become one last lap, and the note
    // says so.
    QTest::newRow("cycling") << "bike-25laps.fit" << "BIK" << "2024-05-13" << "60.00" << "25.00" << "140/155" << "800"
                             << "Klockan delade passet i 25 varv; varv 20–25 är ihopslagna till det sista varvet.";
    QTest::newRow("skiing") << "ski-nopulse.fit" << "SKI" << "2024-01-20" << "60.00" << "12.00" << "/" << "900" << "";
    // The pool swim has no distance and no maximum pulse, so its pulse reads "120/".
    QTest::newRow("pool swim") << "pool-swim.fit" << "SWI" << "2024-02-01" << "20.00" << "" << "120/" << "300" << "";
    // A strength entry keeps no time, so the watch's 45.00 goes into the note instead of the
    // duration column.
    QTest::newRow("strength, no time") << "strength.fit" << "WOR" << "2024-03-05" << "" << "" << "110/150" << ""
                                       << "Enligt klockan: tid 45.00.";
    QTest::newRow("walk, distance only") << "walk.fit" << "TRE" << "2024-06-01" << "" << "6.4" << "/" << "350"
                                         << "Enligt klockan: tid 90.00.";
    QTest::newRow("paddling") << "paddle.fit" << "CAN" << "2024-07-01" << "" << "7.2" << "/" << ""
                              << "Enligt klockan: tid 50.00.";
    // An OTH entry holds neither time nor distance, so both end up in the note. The sport's own
    // name is checked separately below.
    QTest::newRow("rowing, other") << "rowing.fit" << "OTH" << "2024-08-01" << "" << "" << "/" << ""
                                   << "Enligt klockan: tid 30.00, distans 6.00 km.";
    // Here 80 laps are cut the same way as the 25 above, from lap 20 onward.
    QTest::newRow("ten hours") << "long-10h.fit" << "RUN" << "2024-09-07" << "600.00" << "80.00" << "140/150" << "6000"
                               << "Klockan delade passet i 80 varv; varv 20–80 är ihopslagna till det sista varvet.";
    QTest::newRow("inline skating") << "handmade-bigendian.fit" << "INL" << "2024-10-05" << "0.40" << "0.50" << "130/160"
                                    << "12" << "";
    QTest::newRow("tcx") << "run.tcx" << "RUN" << "2024-04-20" << "10.30" << "2.00" << "150/170" << "125" << "";
    QTest::newRow("gpx hike") << "hike.gpx" << "TRE" << "2024-06-15" << "" << "3.3" << "120/140" << ""
                              << "Enligt klockan: tid 60.00.";
}

void tst_WatchImport::entriesHoldWhatTheirTypeCan()
{
    QFETCH(QString, file);
    QFETCH(QString, code);
    TAppDiary &diary = *m_diary;
    TEntryImporter importer(diary.App());
    // The returned session number identifies the new row. Every query below is restricted to it.
    const int nr = importer.Save(entryOf(diary, readOne(file)));

    const QString where = QStringLiteral(" from TrainingSession where SessionNr = %1").arg(nr);
    QCOMPARE(diary.Column(QStringLiteral("select SessionActivity") + where), QStringList{code});
    QTEST(diary.Column(QStringLiteral("select SessionDate") + where).value(0), "date");
    // Each pulse is cast to text, and a null pulse becomes ''. For example, avg 145 and max 170
    // read "145/170", and two nulls read "/".
    QTEST(diary.Column(QStringLiteral("select coalesce(cast(SessionAvgPulse as varchar(5)), '') || '/' ||"
                                      " coalesce(cast(SessionMaxPulse as varchar(5)), '')") + where)
              .value(0),
          "pulse");
    QTEST(diary.Column(QStringLiteral("select SessionCalorie") + where).value(0), "calories");
    QTEST(diary.Column(QStringLiteral("select SessionComment") + where).value(0), "note");

    // The entry is loaded back through its own type, so the check covers what the type reads, not
    // only the table columns.
    std::unique_ptr<TActivity> stored = diary.App().CreateActivity(diary.Name(qPrintable(code)));
    stored->SetSessionNr(nr);
    stored->Load();
    QCOMPARE(stored->GetComment(), QString());
    QString duration, distance;
    // The casts pick whichever fields the loaded type has. A type matching none of them leaves
    // both strings empty, and that matches the "" rows.
    if (auto *time = dynamic_cast<TTimeActivity *>(stored.get()))
        duration = time->GetDuration();
    if (auto *both = dynamic_cast<TTimeDistanceActivity *>(stored.get()))
        distance = both->GetDistance();
    if (auto *only = dynamic_cast<TDistanceActivity *>(stored.get()))
        distance = only->GetDistance();
    QTEST(duration, "duration");
    QTEST(distance, "distance");
    if (code == QLatin1String("OTH"))
        QCOMPARE(static_cast<TOther &>(*stored).GetOtherActivity(), QStringLiteral("rodd"));
}

void tst_WatchImport::lapMarks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("distances");

    QTest::newRow("five laps") << "run-5laps.fit" << QStringList{"5.50", "11.45", "17.45", "23.50", "30.00"}
                               << QStringList{"1.00", "2.00", "3.00", "4.00", "5.00"};
    QStringList times, distances;
    // A 60-minute ride split into 25 laps takes 144 s per lap. The first 19 marks fall at 144·i
    // seconds, for example 2736 s for i = 19, and one merged last lap ends at 60.00 and 25.00 km:
    // 20 marks in all.
    for (int i = 1; i <= 19; ++i) {
        times << TEntryImporter::DurationText(144.0 * i);
        distances << QStringLiteral("%1.00").arg(i);
    }
    QTest::newRow("25 laps joined into 20") << "bike-25laps.fit" << (times + QStringList{"60.00"})
                                            << (distances + QStringList{"25.00"});
    // The pool laps keep their times, but each distance is stored empty.
    QTest::newRow("pool laps without distance") << "pool-swim.fit" << QStringList{"5.00", "10.00", "15.00", "20.00"}
                                                << QStringList{"", "", "", ""};
    QTest::newRow("tcx laps") << "run.tcx" << QStringList{"5.00", "10.30"} << QStringList{"1.00", "2.00"};
    // A file with a single lap stores no lap rows at all.
    QTest::newRow("one lap is no mark") << "paddle.fit" << QStringList{} << QStringList{};
}

void tst_WatchImport::lapMarks()
{
    QFETCH(QString, file);
    TAppDiary &diary = *m_diary;
    TEntryImporter importer(diary.App());
    const int nr = importer.Save(entryOf(diary, readOne(file)));
    // Ordering by LapNr makes the lists compare lap by lap.
    const QString from = QStringLiteral(" from TrainingSessionLaps where SessionNr = %1 order by LapNr").arg(nr);
    QTEST(diary.Column(QStringLiteral("select LapTime") + from), "times");
    QTEST(diary.Column(QStringLiteral("select LapDistance") + from), "distances");
}

void tst_WatchImport::pulseIntervalShares()
{
    TAppDiary &diary = *m_diary;
    TPulses &pulses = diary.App().GetPulses();
    // AddPulse returns the id that appears in PulseId. These three intervals remain in the shared
    // diary for every slot that runs after this one.
    const qint32 easy = pulses.AddPulse(100, 139);
    const qint32 steady = pulses.AddPulse(140, 159);
    const qint32 hard = pulses.AddPulse(160, 200);
    // The intervals are applied before entryOf builds the entry, because MakeEntry reads them from
    // GetPulses.
    pulses.ApplyPulses();
    TEntryImporter importer(diary.App());
    // 600 s at 120, 900 s at 150, 300 s at 170; the last sample has no time
    // after it.
    const int nr = importer.Save(entryOf(diary, readOne(QStringLiteral("run-5laps.fit"))));
    const QString from = QStringLiteral(" from TrainingSessionPulse where SessionNr = %1 order by PulseNr").arg(nr);
    QCOMPARE(diary.Column(QStringLiteral("select PulseId") + from),
             (QStringList{QString::number(easy), QString::number(steady), QString::number(hard)}));
    // The samples cover 600 + 900 + 300 = 1800 s in total. The shares are 600/1800 ≈ 33.3 → 33,
    // 900/1800 = 50, and 300/1800 ≈ 16.7 → 17, so the rounded shares still sum to 100.
    QCOMPARE(diary.Column(QStringLiteral("select PulseValue") + from), (QStringList{"33", "50", "17"}));

    // Without pulse samples no shares are stored.
    const int ski = importer.Save(entryOf(diary, readOne(QStringLiteral("ski-nopulse.fit"))));
    // ski-nopulse.fit carries no samples, so no rows are written for it, not even rows of zero.
    QCOMPARE(diary.Column(QStringLiteral("select PulseValue from TrainingSessionPulse where SessionNr = %1").arg(ski)),
             QStringList());
}

void tst_WatchImport::duplicates_data()
{
    QTest::addColumn<QString>("file");
    // These offsets are added to a copy of the saved activity, which is then tested against the
    // diary.
    QTest::addColumn<double>("extraSeconds");
    QTest::addColumn<double>("extraMetres");
    QTest::addColumn<int>("extraDays");
    QTest::addColumn<bool>("exists");

    // Together the rows bound the match. One second or 10 m more still counts as the same entry,
    // while two seconds, 20 m less, 40 m more or the next day do not.
    QTest::newRow("the same") << "run-5laps.fit" << 0.0 << 0.0 << 0 << true;
    QTest::newRow("a second longer") << "run-5laps.fit" << 1.0 << 0.0 << 0 << true;
    QTest::newRow("two seconds longer") << "run-5laps.fit" << 2.0 << 0.0 << 0 << false;
    QTest::newRow("10 m longer") << "run-5laps.fit" << 0.0 << 10.0 << 0 << true;
    QTest::newRow("20 m shorter") << "run-5laps.fit" << 0.0 << -20.0 << 0 << false;
    QTest::newRow("next day") << "run-5laps.fit" << 0.0 << 0.0 << 1 << false;
    // When neither side has a distance they still match, but adding 400 m to one of them breaks
    // the match.
    QTest::newRow("no distance, the same") << "pool-swim.fit" << 0.0 << 0.0 << 0 << true;
    QTest::newRow("no distance, a distance") << "pool-swim.fit" << 0.0 << 400.0 << 0 << false;
    QTest::newRow("distance only, 5 m more") << "walk.fit" << 0.0 << 5.0 << 0 << true;
    QTest::newRow("distance only, 40 m more") << "walk.fit" << 0.0 << 40.0 << 0 << false;
    // An entry with neither time nor distance matches on its date and type alone.
    QTest::newRow("neither, the same day") << "strength.fit" << 0.0 << 0.0 << 0 << true;
}

void tst_WatchImport::duplicates()
{
    QFETCH(QString, file);
    QFETCH(double, extraSeconds);
    QFETCH(double, extraMetres);
    QFETCH(int, extraDays);
    TAppDiary &diary = *m_diary;
    TEntryImporter importer(diary.App());
    const TImportedActivity activity = readOne(file);
    // The same file may already be saved by an earlier slot in the shared diary. Saving only when
    // it is missing keeps a single copy.
    if (!importer.Exists(entryOf(diary, activity)))
        importer.Save(entryOf(diary, activity));
    QVERIFY(importer.Exists(entryOf(diary, activity)));

    TImportedActivity other = activity;
    other.TimerSeconds += extraSeconds;
    // A negative distance is raised to zero before the extra metres are added. For pool-swim.fit,
    // that makes the 400 m row carry exactly 400 m.
    other.DistanceMetres = std::max(0.0, other.DistanceMetres) + extraMetres;
    other.LocalDate = other.LocalDate.addDays(extraDays);
    // The copy's totals no longer agree with its laps, so the laps are dropped before the check.
    other.Laps.clear();
    QTEST(importer.Exists(entryOf(diary, other)), "exists");
}

void tst_WatchImport::chosenTypeIsRemembered()
{
    TAppDiary &diary = *m_diary;
    // This slot is declared last. The earlier rows that read rowing.fit therefore ran while rowing
    // still mapped to OTH.
    QCOMPARE(TWatchImport::CodeOfSport(QStringLiteral("rowing")), QStringLiteral("OTH"));
    TWatchImport::RememberCodeOfSport(QStringLiteral("rowing"), QStringLiteral("CAN"));
    QCOMPARE(TWatchImport::CodeOfSport(QStringLiteral("rowing")), QStringLiteral("CAN"));
    // Remembering a code for one sport leaves the mapping of every other sport as it was.
    QCOMPARE(TWatchImport::CodeOfSport(QStringLiteral("running")), QStringLiteral("RUN"));
}

QTEST_MAIN(tst_WatchImport)
#include "tst_WatchImport.moc"
