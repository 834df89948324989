// The watch files as read: every file of tests/import/files, made by the FIT
// SDK's encoder, by hand or by gpsbabel, gives the values its maker put in.

#include "import/FitDecoder.h"
#include "import/WatchEntry.h"
#include "import/WatchXml.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace
{
QString filePath(const QString &name)
{
    // TERNVALL_IMPORT_FILES is a string-literal macro, joined at compile time with "/" to form the
    // directory of the files.
    return QStringLiteral(TERNVALL_IMPORT_FILES "/") + name;
}

// A missing file aborts the run, so a row never runs on empty bytes by mistake.
QByteArray fileBytes(const QString &name)
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return file.readAll();
}
} // namespace

class tst_WatchFiles : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheMakerWrote_data();
    void readsWhatTheMakerWrote();
    void lapsAndPulseSamples();
    void compressedTimestampsTurnOver();
    void eachSessionOfAFileIsAnActivity_data();
    void eachSessionOfAFileIsAnActivity();
    void unreadableFilesGiveTheirReason_data();
    void unreadableFilesGiveTheirReason();
    void mutatedFilesNeverCrash();
};

// A value of -1 marks something the file does not give: no pulse, no distance, no calories or no
// timer. laps and samples are the expected numbers of laps and pulse samples.
void tst_WatchFiles::readsWhatTheMakerWrote_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sport");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("timer");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("avgPulse");
    QTest::addColumn<int>("maxPulse");
    QTest::addColumn<int>("calories");
    QTest::addColumn<int>("laps");
    QTest::addColumn<int>("samples");

    // FIT files of the SDK's encoder (see make-fit-files.mjs).
    QTest::newRow("run, five laps") << "run-5laps.fit" << "running" << QDate(2024, 5, 12) << 1800.0 << 1815.0 << 5000.0
                                    << 145 << 170 << 400 << 5 << 1800;
    // With 25 laps, the lap list has to grow well past the five of the run.
    QTest::newRow("bike, 25 laps") << "bike-25laps.fit" << "cycling" << QDate(2024, 5, 13) << 3600.0 << 3600.0
                                   << 25000.0 << 140 << 155 << 800 << 25 << 3600;
    // Without pulse, both averages are -1 and the pulse list is empty.
    QTest::newRow("ski, no pulse") << "ski-nopulse.fit" << "cross_country_skiing" << QDate(2024, 1, 20) << 3600.0
                                   << 3600.0 << 12000.0 << -1 << -1 << 900 << 3 << 0;
    QTest::newRow("pool swim, no distance") << "pool-swim.fit" << "swimming" << QDate(2024, 2, 1) << 1200.0 << 1200.0
                                            << -1.0 << 120 << -1 << 300 << 4 << 0;
    QTest::newRow("strength") << "strength.fit" << "strength_training" << QDate(2024, 3, 5) << 2700.0 << 2700.0 << -1.0
                              << 110 << 150 << -1 << 1 << 0;
    QTest::newRow("walk") << "walk.fit" << "walking" << QDate(2024, 6, 1) << 5400.0 << 5400.0 << 6430.0 << -1 << -1
                          << 350 << 1 << 0;
    QTest::newRow("paddle") << "paddle.fit" << "paddling" << QDate(2024, 7, 1) << 3000.0 << 3000.0 << 7200.0 << -1 << -1
                            << -1 << 1 << 0;
    QTest::newRow("rowing") << "rowing.fit" << "rowing" << QDate(2024, 8, 1) << 1800.0 << 1800.0 << 6000.0 << -1 << -1
                            << -1 << 1 << 0;
    // Ten hours at one sample a second gives 36,000 samples.
    QTest::newRow("ten hours") << "long-10h.fit" << "running" << QDate(2024, 9, 7) << 36000.0 << 36000.0 << 80000.0
                               << 140 << 150 << 6000 << 80 << 36000;
    // Big-endian, compressed timestamps, a developer field.
    QTest::newRow("by hand, big-endian") << "handmade-bigendian.fit" << "inline_skating" << QDate(2024, 10, 5) << 40.0
                                         << 40.0 << 500.0 << 130 << 160 << 12 << 1 << 41;
    // XML written by hand and by gpsbabel.
    QTest::newRow("tcx by hand") << "run.tcx" << "running" << QDate(2024, 4, 20) << 630.4 << 630.0 << 2000.0 << 150
                                 << 170 << 125 << 2 << 8;
    // The GPX rows have no timer and no laps; their distance (3335.85 m and 2112.71 m) comes from
    // the track. The gpsbabel file gives no sport at all.
    QTest::newRow("gpx by hand") << "hike.gpx" << "hiking" << QDate(2024, 6, 15) << -1.0 << 3600.0 << 3335.85 << 120
                                 << 140 << -1 << 0 << 5;
    QTest::newRow("gpx by gpsbabel") << "run-gpsbabel.gpx" << "" << QDate(2024, 4, 20) << -1.0 << 630.0 << 2112.71
                                     << 154 << 170 << -1 << 0 << 8;
    // This TCX row expects 0 calories, not -1, and a distance of 56772.94 m.
    QTest::newRow("tcx by gpsbabel") << "hike-gpsbabel.tcx" << "running" << QDate(2024, 6, 15) << 3600.0 << 3600.0
                                     << 56772.94 << 120 << 140 << 0 << 1 << 5;
}

void tst_WatchFiles::readsWhatTheMakerWrote()
{
    QFETCH(QString, file);
    const TWatchFile read = TWatchImport::Read(filePath(file));
    QCOMPARE(read.Error, QString());
    QCOMPARE(read.Activities.size(), 1);
    const TImportedActivity &activity = read.Activities.first();
    QTEST(activity.Sport, "sport");
    QTEST(activity.LocalDate, "date");
    QFETCH(double, timer);
    QFETCH(double, elapsed);
    QFETCH(double, metres);
    QVERIFY2(std::abs(activity.TimerSeconds - timer) < 0.01, qPrintable(QString::number(activity.TimerSeconds)));
    QVERIFY2(std::abs(activity.ElapsedSeconds - elapsed) < 0.01, qPrintable(QString::number(activity.ElapsedSeconds)));
    QVERIFY2(std::abs(activity.DistanceMetres - metres) < 1.0, qPrintable(QString::number(activity.DistanceMetres, 'f', 2)));
    QTEST(activity.AvgPulse, "avgPulse");
    QTEST(activity.MaxPulse, "maxPulse");
    QTEST(activity.Calories, "calories");
    QTEST(int(activity.Laps.size()), "laps");
    QTEST(int(activity.Pulse.size()), "samples");
}

// The five lap times, 350 to 370 s, add up to the run's timer of 1800 s. The five laps of 1000 m
// add up to its 5000 m.
void tst_WatchFiles::lapsAndPulseSamples()
{
    const QList<TImportedActivity> run = TFitDecoder::Read(fileBytes(QStringLiteral("run-5laps.fit")));
    const QList<double> seconds{350, 355, 360, 365, 370};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(run.first().Laps.at(i).Seconds, seconds.at(i));
        QCOMPARE(run.first().Laps.at(i).DistanceMetres, 1000.0);
    }
    // One sample a second from the start: 120 for 600 s, 150 for 900 s.
    const QList<TPulseSample> &pulse = run.first().Pulse;
    // A sample's index equals its second. 599 is the last second at 120; 600 starts the 150
    // stretch, which lasts 900 s, so second 1500 already falls in the next stretch, at 170.
    QCOMPARE(pulse.at(599).Seconds, 599.0);
    QCOMPARE(pulse.at(599).Bpm, 120);
    QCOMPARE(pulse.at(600).Bpm, 150);
    QCOMPARE(pulse.at(1500).Bpm, 170);

    // Four pool laps of 300 s make the 1200 s timer. Each lap has no distance, so -1.
    const QList<TImportedActivity> pool = TFitDecoder::Read(fileBytes(QStringLiteral("pool-swim.fit")));
    for (const TImportedLap &lap : pool.first().Laps) {
        QCOMPARE(lap.Seconds, 300.0);
        QCOMPARE(lap.DistanceMetres, -1.0);
    }

    // The second TCX lap of 330.4 s, together with the timer of 630.4 s, leaves 300 s for the
    // first lap. The last sample falls at 630 s, the elapsed time.
    const QList<TImportedActivity> tcx = TWatchXml::ReadTcx(fileBytes(QStringLiteral("run.tcx")));
    QCOMPARE(tcx.first().Laps.at(1).Seconds, 330.4);
    QCOMPARE(tcx.first().Pulse.last().Seconds, 630.0);
    QCOMPARE(tcx.first().Pulse.last().Bpm, 170);
}

void tst_WatchFiles::compressedTimestampsTurnOver()
{
    // The file's records after the first carry only the low five bits of
    // their time; they run on past each 32-second turn.
    const QList<TImportedActivity> read = TFitDecoder::Read(fileBytes(QStringLiteral("handmade-bigendian.fit")));
    const QList<TPulseSample> &pulse = read.first().Pulse;
    // Seconds 0 to 40 must follow each other without a jump, so the turn at second 32 is crossed
    // once; that makes the 41 samples of the data row.
    for (int t = 0; t <= 40; ++t)
        QCOMPARE(pulse.at(t).Seconds, double(t));
    // The pulse changes from 100 to 160 between seconds 19 and 20.
    QCOMPARE(pulse.at(19).Bpm, 100);
    QCOMPARE(pulse.at(20).Bpm, 160);
}

// A file of several sessions (a triathlon: swim, ride and run, each
// starting the second the one before ended) gives an activity for each, in
// order, with its own totals, laps and pulse samples and none of its
// neighbours'.
void tst_WatchFiles::eachSessionOfAFileIsAnActivity_data()
{
    // index is the session's position in read.Activities, which follows the order of the file.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sport");
    QTest::addColumn<double>("timer");
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("avgPulse");
    QTest::addColumn<QList<double>>("lapSeconds");
    QTest::addColumn<QList<double>>("lapMetres");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("firstBpm");
    QTest::addColumn<int>("lastBpm");
    // The swim is one lap of 1800 s and 1500 m, with 1800 samples at 140.
    QTest::newRow("swim") << 0 << "swimming" << 1800.0 << 1500.0 << 140 << QList<double>{1800} << QList<double>{1500} << 1800
                          << 140 << 140;
    // Four laps of 900 s and 10,000 m make the ride's 3600 s and 40,000 m.
    QTest::newRow("ride") << 1 << "cycling" << 3600.0 << 40000.0 << 150 << QList<double>{900, 900, 900, 900}
                          << QList<double>{10000, 10000, 10000, 10000} << 3600 << 150 << 150;
    // Two laps of 1200 s make the run's 2400 s. Its pulse goes from 160 to 170 and averages 165.
    QTest::newRow("run") << 2 << "running" << 2400.0 << 10000.0 << 165 << QList<double>{1200, 1200}
                         << QList<double>{5000, 5000} << 2400 << 160 << 170;
}

void tst_WatchFiles::eachSessionOfAFileIsAnActivity()
{
    QFETCH(int, index);
    QFETCH(QList<double>, lapSeconds);
    QFETCH(QList<double>, lapMetres);
    const TWatchFile read = TWatchImport::Read(filePath(QStringLiteral("triathlon-3sessions.fit")));
    QCOMPARE(read.Error, QString());
    QCOMPARE(read.Activities.size(), 3);
    const TImportedActivity &activity = read.Activities.at(index);
    QTEST(activity.Sport, "sport");
    QCOMPARE(activity.LocalDate, QDate(2024, 8, 18));
    QTEST(activity.TimerSeconds, "timer");
    QTEST(activity.DistanceMetres, "metres");
    QTEST(activity.AvgPulse, "avgPulse");
    QList<double> seconds, metres;
    for (const TImportedLap &lap : activity.Laps) {
        seconds.append(lap.Seconds);
        metres.append(lap.DistanceMetres);
    }
    QCOMPARE(seconds, lapSeconds);
    QCOMPARE(metres, lapMetres);
    QTEST(int(activity.Pulse.size()), "samples");
    // Every session's first sample is at 0 s, so sample times count from the session's own start
    // and not from the file's start.
    QCOMPARE(activity.Pulse.first().Seconds, 0.0);
    QTEST(activity.Pulse.first().Bpm, "firstBpm");
    QTEST(activity.Pulse.last().Bpm, "lastBpm");
}

// reason is a part of the expected message. The name's extension decides which reader is used, so
// GPX content under a .tcx name and text under a .fit name are refused by the reader that the
// extension picks.
void tst_WatchFiles::unreadableFilesGiveTheirReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    QTest::newRow("truncated by the script") << "truncated.fit" << fileBytes(QStringLiteral("truncated.fit"))
                                             << "Filen är avkortad";
    QTest::newRow("corrupted by the script") << "corrupted.fit" << fileBytes(QStringLiteral("corrupted.fit"))
                                             << "Filens kontrollsumma stämmer inte";
    QTest::newRow("empty") << "empty.fit" << QByteArray() << "för kort";
    QTest::newRow("text named .fit") << "notes.fit" << QByteArray("Detta är ingen klockfil alls.\n") << "ingen FIT-fil";
    QByteArray badHeader = fileBytes(QStringLiteral("run-5laps.fit"));
    // Flipping the low bit of byte 4 changes a byte that the header checksum covers, while the
    // checksum itself stays as it was.
    badHeader[4] = char(badHeader[4] ^ 0x01);
    QTest::newRow("header checksum") << "header.fit" << badHeader << "Filhuvudets kontrollsumma";
    // The first 900 bytes of the TCX file end in the middle of the document.
    QTest::newRow("tcx cut short") << "cut.tcx" << fileBytes(QStringLiteral("run.tcx")).left(900) << "TCX-fil";
    QTest::newRow("gpx given as tcx") << "hike.tcx" << fileBytes(QStringLiteral("hike.gpx")) << "ingen TCX-fil";
    QTest::newRow("gpx without tracks") << "none.gpx" << QByteArray("<gpx version=\"1.1\"><metadata/></gpx>")
                                        << "inget spår";
    QTest::newRow("other extension") << "run.csv" << QByteArray("a;b\n") << "Filtypen kan inte läsas";
}

// The bytes are written under the row's name so that the extension picks the reader. Every refusal
// must come with an empty list of activities.
void tst_WatchFiles::unreadableFilesGiveTheirReason()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const TWatchFile read = TWatchImport::Read(file.fileName());
    QVERIFY2(read.Error.contains(reason), qPrintable(read.Error));
    QVERIFY(read.Activities.isEmpty());
}

// Seeded mutations of the real files: bytes flipped, cut, inserted and
// removed, with the checksums made right again so that the decoder reads
// on into the damage. Every input either reads or gives a reason; a read
// outside the buffer shows under the sanitizers. Bounded to a few seconds.
void tst_WatchFiles::mutatedFilesNeverCrash()
{
    // The run file is cut to 2000 bytes, so this seed is shorter than the whole file.
    const QList<QByteArray> seeds{fileBytes(QStringLiteral("handmade-bigendian.fit")),
                                  fileBytes(QStringLiteral("pool-swim.fit")), fileBytes(QStringLiteral("strength.fit")),
                                  fileBytes(QStringLiteral("run-5laps.fit")).left(2000)};
    // A fixed seed makes every run produce the same inputs.
    QRandomGenerator random(20241005);
    QElapsedTimer clock;
    clock.start();
    int reads = 0, refusals = 0;
    // The loop stops after 20,000 rounds or 3000 ms, whichever comes first.
    for (int round = 0; round < 20000 && clock.elapsed() < 3000; ++round) {
        QByteArray bytes = seeds.at(int(random.bounded(qint64(seeds.size()))));
        const int edits = 1 + int(random.bounded(8));
        // Editing stops once the bytes are empty, since no position can then be drawn.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(random.bounded(qint64(bytes.size())));
            switch (random.bounded(4)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                bytes.insert(at, char(random.bounded(256)));
                break;
            default:
                // Removing up to four bytes near the end only removes what is there.
                bytes.remove(at, 1 + int(random.bounded(4)));
                break;
            }
        }
        // Half of the inputs get a header and checksums that match again.
        if (bytes.size() >= 14 && random.bounded(2) == 0) {
            const int header = 14;
            bytes[0] = char(header);
            // The data size leaves out the 14-byte header and the 2 checksum bytes; 100 bytes give
            // 84. Inputs of 14 or 15 bytes give a negative size and stay as they are.
            const qint64 dataSize = bytes.size() - header - 2;
            if (dataSize >= 0) {
                for (int i = 0; i < 4; ++i)
                    bytes[4 + i] = char((dataSize >> (8 * i)) & 0xFF);
                bytes.replace(8, 4, QByteArrayLiteral(".FIT"));
                // The header checksum is taken after the size and ".FIT" are in place. The file
                // checksum comes last because it covers the header checksum bytes.
                const quint16 headerCrc = TFitDecoder::Crc(bytes.constData(), 12);
                bytes[12] = char(headerCrc & 0xFF);
                bytes[13] = char(headerCrc >> 8);
                const quint16 crc = TFitDecoder::Crc(bytes.constData(), bytes.size() - 2);
                bytes[bytes.size() - 2] = char(crc & 0xFF);
                bytes[bytes.size() - 1] = char(crc >> 8);
            }
        }
        // Only EImportError is caught, and each refusal must carry a message; any other exception
        // fails the test.
        try {
            TFitDecoder::Read(bytes);
            ++reads;
        } catch (const EImportError &error) {
            QVERIFY(!error.Message().isEmpty());
            ++refusals;
        }
    }
    // Both outcomes occur, so the loop reaches past the checksums.
    QVERIFY(reads > 0);
    QVERIFY(refusals > 0);
}

QTEST_GUILESS_MAIN(tst_WatchFiles)
#include "tst_WatchFiles.moc"
