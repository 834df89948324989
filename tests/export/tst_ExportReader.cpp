// An independent reader gets back what the diary holds: the application
// object exports a diary of every activity type (å ä ö, separators, double
// quotes, "<" and "&" in its texts) as text with every separator, with and
// without replacing it, and as HTML; python3's csv module (as RFC 4180
// reads delimited text) and html.parser read the files (read_export.py) and
// compare their cells with the values of the activities, loaded on their
// own. Where LibreOffice is installed, Calc reads the text file too and must
// see the same cells.

#include "export/ExportDiary.h"

#include "reference/Pulses.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QUrl>
#include <QtTest>

namespace
{
// The title holds characters that Windows-1252 has and ISO 8859-1 has not
// (the euro sign, curly quotes): a reader that trusts the page's declared
// character set must read them right.
const QString title = QStringLiteral("Exporterat ifrån Ternvall 2.3.0 – ”Träning” för 50 €");

// The cells an activity must show, by column title, as the diary holds
// them; a repeated title is "title#k" for its k-th column.
QJsonObject expectedCells(TCorvaleApp &app, const TActivity &activity)
{
    QJsonObject cells;
    cells.insert(QStringLiteral("Datum"), activity.GetDate());
    cells.insert(QStringLiteral("Aktivitet"), activity.GetActivityName());
    cells.insert(QStringLiteral("Plats"), activity.GetPlace());
    cells.insert(QStringLiteral("Allmän kommentar"), activity.GetSessionComment());
    // A type without values of its own keeps no comment of its own.
    cells.insert(QStringLiteral("Aktivitetskommentar"),
                 activity.Family() == TActivityFamily::Simple ? QString() : activity.GetComment());
    cells.insert(QStringLiteral("Vilopuls (puls)"), activity.GetRestPulse());
    cells.insert(QStringLiteral("Temperatur (º)"), activity.GetTemperature());
    if (auto *timed = dynamic_cast<const TTimeActivity *>(&activity))
        cells.insert(QStringLiteral("Tid (min)"), timed->GetDuration());
    if (auto *td = dynamic_cast<const TTimeDistanceActivity *>(&activity)) {
        cells.insert(QStringLiteral("Distans (km)"), td->GetDistance());
        QStringList times, distances;
        td->GetLaps(&times, &distances);
        for (int i = 0; i < times.size(); ++i) {
            cells.insert(QStringLiteral("Mellantid %1 (min)").arg(i + 1), times.at(i));
            cells.insert(QStringLiteral("Mellantidsdistans %1 (km)").arg(i + 1), distances.at(i));
        }
        QList<qint32> ids, values;
        td->GetPulseIntervals(ids, values);
        for (int i = 0; i < ids.size(); ++i)
            cells.insert(QStringLiteral("Pulsintervall %1 (puls)").arg(app.GetPulses().PulseText(ids.at(i))),
                         QString::number(values.at(i)));
    }
    if (auto *distance = dynamic_cast<const TDistanceActivity *>(&activity))
        cells.insert(QStringLiteral("Distans (km)"), distance->GetDistance());
    if (auto *game = dynamic_cast<const TGame *>(&activity))
        cells.insert(QStringLiteral("Match"), game->GetGame());
    if (auto *other = dynamic_cast<const TOther *>(&activity))
        cells.insert(QStringLiteral("Detaljerad aktivitet"), other->GetOtherActivity());
    if (auto *measure = dynamic_cast<const TCardioMeasure *>(&activity)) {
        cells.insert(QStringLiteral("Konditionsvärde"), measure->GetMeasure());
        cells.insert(QStringLiteral("Midja (cm)"), measure->GetWaist());
    }
    if (auto *golf = dynamic_cast<const TGolf *>(&activity)) {
        cells.insert(QStringLiteral("Par (slag)"), golf->GetPar());
        cells.insert(QStringLiteral("Nytt HCP"), golf->GetNewHcp());
        cells.insert(QStringLiteral("Par - Hål nr 18"), golf->GetHoles()[17].Par);
        cells.insert(QStringLiteral("Distans - Hål nr 1"), golf->GetHoles()[0].Distance);
    }
    if (auto *workout = dynamic_cast<const TWorkout *>(&activity)) {
        TWorkoutExercises held;
        workout->GetExercises(held);
        if (!workout->GetProgram().isEmpty())
            cells.insert(QStringLiteral("Program"), app.GetExercisePrograms().GetProgramName(workout->GetProgram().toInt()));
        for (int j = WorkoutProgramSlots; j < WorkoutProgramSlots + WorkoutFreeSlots; ++j)
            if (!held[std::size_t(j)].Name.isEmpty())
                cells.insert(held[std::size_t(j)].Name, held[std::size_t(j)].Reps);
    }
    return cells;
}
// Texts a spreadsheet reads wrong unless the cells are quoted: a comment
// that starts with a double quote (a reader takes the rest of the file as
// one cell up to the next quote), double quotes inside a text, and every
// separator inside a place.
void addQuotedTexts(TExportDiary &d)
{
    auto &run = d.New<TTimeDistanceActivity>("RUN", QStringLiteral("2024-04-01"), QStringLiteral("Skog;park: \"Norr\", väst\tsida"),
                                             QStringLiteral("\"Tungt\" idag, sa tränaren: \"öka\""));
    run.SetDuration(QStringLiteral("50.30"));
    run.SetDistance(QStringLiteral("10"));
    run.SetCourseNr(QString());
    const QStringList none;
    run.SetLaps(&none, &none);
    run.SetComment(QStringLiteral("\"Lätt\""));
    d.Save();
    for (int day = 2; day <= 6; ++day)
        d.Run(QStringLiteral("2024-04-0%1").arg(day), QStringLiteral("Slingan"));
    auto &other = d.New<TOther>("OTH", QStringLiteral("2024-04-07"), QStringLiteral("\""), QStringLiteral("\"\""));
    other.SetOtherActivity(QStringLiteral("Stretch \"lätt\""));
    d.Save();
}

// LibreOffice Calc's own reading of the text file, saved again as UTF-8
// CSV with every cell quoted; an empty text when Calc is not installed.
QString readByCalc(const QString &folder, const QString &fileName, char separator)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return QString();
    // Every column read as text, as the export's help tells a user to.
    QStringList columns;
    for (int col = 1; col <= 400; ++col)
        columns.append(QStringLiteral("%1/2").arg(col));
    // Character set 1 is Windows-1252.
    const QString in = QStringLiteral("--infilter=Text - txt - csv (StarCalc):%1,34,1,1,%2").arg(int(separator)).arg(columns.join(QLatin1Char('/')));
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    calc.start(office, {QStringLiteral("--headless"),
                        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/calc-profile")).toString(),
                        in, QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true"),
                        QStringLiteral("--outdir"), folder + QStringLiteral("/calc"), fileName});
    if (!calc.waitForFinished(120000))
        return QString();
    const QString out = folder + QStringLiteral("/calc/") + QFileInfo(fileName).completeBaseName() + QStringLiteral(".csv");
    return QFileInfo::exists(out) ? out : QString();
}
} // namespace

class tst_ExportReader : public QObject
{
    Q_OBJECT

private slots:
    void readBackByPython_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("replace");
        const char *names[] = {"tab", "semicolon", "colon", "comma"};
        for (int separator = 0; separator < 4; ++separator) {
            QTest::addRow("%s, texts as they are", names[separator]) << separator << false;
            QTest::addRow("%s replaced by _", names[separator]) << separator << true;
        }
    }
    void readBackByPython()
    {
        QFETCH(int, separator);
        QFETCH(bool, replace);
        static const char *names[] = {"tab", "semicolon", "colon", "comma"};
        static const char characters[] = {'\t', ';', ':', ','};
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        QVERIFY2(!python.isEmpty(), "python3 is needed to read the exported files back");
        QTemporaryDir folder;
        TExportDiary d;
        d.AddEveryType();
        addQuotedTexts(d);

        // The values as the diary holds them: every activity loaded on its
        // own.
        QJsonArray activities;
        for (const int nr : d.SearchAll()) {
            d.App().LoadActivityDetails(nr);
            activities.append(expectedCells(d.App(), *d.App().FindActivity(nr)));
        }

        const QString textFile = folder.filePath(QStringLiteral("export.txt"));
        d.SearchAll();
        QCOMPARE(d.App().Export(textFile, title, {}, false, replace, QStringLiteral("_"), separator), int(activities.size()));
        d.SearchAll();
        QCOMPARE(d.App().Export(folder.filePath(QStringLiteral("export.html")), title, {}, true, false, QString(), 0),
                 int(activities.size()));
        // The column count, from the header cells of the page.
        static const QRegularExpression headerCell(QStringLiteral("<th[\\s>]"));
        const int columns = int(QString::fromLatin1(TExportDiary::ReadFile(folder.filePath(QStringLiteral("export.html"))))
                                    .count(headerCell));

        QJsonObject expected;
        expected.insert(QStringLiteral("title"), title);
        expected.insert(QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        expected.insert(QStringLiteral("columns"), columns);
        expected.insert(QStringLiteral("activities"), activities);
        QFile json(folder.filePath(QStringLiteral("expected.json")));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(expected).toJson());
        json.close();

        QStringList arguments{QStringLiteral(TERNVALL_READ_EXPORT), folder.path(), QLatin1String(names[separator]),
                              replace ? QStringLiteral("_") : QStringLiteral("-")};
        const QString calc = readByCalc(folder.path(), textFile, characters[separator]);
        if (calc.isEmpty())
            qInfo("LibreOffice is not installed: the csv module reads alone");
        else
            arguments.append(calc);
        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        reader.start(python, arguments);
        QVERIFY(reader.waitForFinished(60000));
        const QString output = QString::fromUtf8(reader.readAll());
        qInfo().noquote() << output.trimmed();
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QVERIFY2(reader.exitCode() == 0, qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("19 activities")));
    }
};

QTEST_MAIN(tst_ExportReader)
#include "tst_ExportReader.moc"
