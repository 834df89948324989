// "Importera från textfil" from the main window: a table's columns get
// their guessed fields, the lines it cannot read are listed, the rows go
// into the diary once, and a second reading marks them as already there.

#include "../reference/AppDiary.h"
#include "support/MainWindowDiary.h"

#include "app/CorvaleForms.h"
#include "import/TextImportWindow.h"
#include "reference/CourseCl.h"
#include "reference/Courses.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
class TImportWindow : public TMainWindowDiary
{
public:
    TfrmTextImport *Open()
    {
        Action("mnuiTextImport")->trigger();
        return Child<TfrmTextImport>("frmTextImport");
    }
    qint64 Sessions() { return App().GetDatabase().ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")); }
};

template <class T> T *part(TfrmTextImport *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &text)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Chooses a choice list's entry as the user does.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QString fieldOf(TfrmTextImport *window, int column)
{
    auto *grid = part<QTableWidget>(window, "grdMapping");
    auto *combo = qobject_cast<QComboBox *>(grid->cellWidget(column, 1));
    return combo ? combo->currentText() : QStringLiteral("(%1 rows, no list in row %2)").arg(grid->rowCount()).arg(column);
}
} // namespace

class tst_TextImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void tableImportsOnceAndListsUnreadableLines();
    void cancelStopsAfterTheCurrentEntry();
    void mappingIsRememberedByHeader();
    void missingNamesAreOfferedInOneList_data();
    void missingNamesAreOfferedInOneList();
    void captionsAreWhole_data();
    void captionsAreWhole();
};

void tst_TextImportWindow::tableImportsOnceAndListsUnreadableLines()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    QAction *item = w.Action("mnuiTextImport");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Importera från &textfil..."));
    QVERIFY(w.Child<QMenu>("mnuArchive")->actions().contains(item));
    TfrmTextImport *window = w.Open();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Date;Activity;Distance;Time;HR\r\n"
               "2024-04-02;Running;10,5;52:30;150\r\n"
               "2024-04-03;Running;tio;50:00;\r\n"
               "2024-04-05;Cykling;30;1:10:00;\r\n");
    file.close();
    const qint64 before = w.Sessions();
    window->LoadFile(path);

    auto *mapping = part<QTableWidget>(window, "grdMapping");
    QCOMPARE(mapping->rowCount(), 5);
    const QStringList guessed = {QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Distans (km)"),
                                 QStringLiteral("Tid (min)"), QStringLiteral("Medelpuls (puls)")};
    for (int row = 0; row < 5; ++row)
        QCOMPARE(qobject_cast<QComboBox *>(mapping->cellWidget(row, 1))->currentText(), guessed.at(row));
    auto *preview = part<QTableWidget>(window, "grdPreview");
    QCOMPARE(preview->rowCount(), 3);
    QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("2024-04-02"));
    QCOMPARE(preview->item(0, 2)->text(), QStringLiteral("Löpning"));
    QCOMPARE(preview->item(0, 5)->text(), QStringLiteral("52.30"));
    auto *problems = part<QTableWidget>(window, "grdProblems");
    QCOMPARE(problems->rowCount(), 1);
    QCOMPARE(problems->item(0, 0)->text(), QStringLiteral("3"));
    QVERIFY(problems->item(0, 1)->text().contains(QStringLiteral("tio")));

    QSignalSpy imported(window, &TfrmTextImport::Imported);
    window->btnImportClick();
    QCOMPARE(w.Sessions(), before + 2);
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported.at(0).at(0).toInt(), 2);

    // Read again: both rows are in the diary, unticked, and importing
    // again adds nothing.
    window->btnReadClick();
    auto *duplicates = part<QListWidget>(window, "lstDuplicates");
    QCOMPARE(duplicates->count(), 2);
    for (int i = 0; i < duplicates->count(); ++i)
        QCOMPARE(duplicates->item(i)->checkState(), Qt::Unchecked);
    window->btnImportClick();
    QCOMPARE(w.Sessions(), before + 2);
}

// "Avbryt" pressed while the rows are saved: the entries saved so far stay,
// each whole, the rest of the file is not read in, and the window says how
// many were imported. Nothing else in the windows answers meanwhile.
void tst_TextImportWindow::cancelStopsAfterTheCurrentEntry()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    TfrmTextImport *window = w.Open();
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runs.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    constexpr int rows = 300;
    const QDate first(2023, 1, 1);
    file.write("Date;Activity;Distance;Time\n");
    for (int i = 0; i < rows; ++i)
        file.write(QStringLiteral("%1;Running;10;50:00\n").arg(first.addDays(i).toString(Qt::ISODate)).toUtf8());
    file.close();
    const qint64 before = w.Sessions();
    window->LoadFile(path);

    auto *cancel = part<QPushButton>(window, "btnCancel");
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("&Avbryt"));
    QVERIFY(!cancel->isEnabled());
    // Pressed at the first painting of the progress after an entry is saved.
    bool pressed = false;
    bool closeRefused = false;
    connect(part<QProgressBar>(window, "pgsbrImport"), &QProgressBar::valueChanged, window, [&](int) {
        if (pressed || w.Sessions() == before)
            return;
        pressed = true;
        QTest::mouseClick(part<QPushButton>(window, "btnClose"), Qt::LeftButton);
        closeRefused = window->isVisible();
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QSignalSpy imported(window, &TfrmTextImport::Imported);
    window->btnImportClick();
    QVERIFY(pressed);
    QVERIFY(closeRefused);
    QVERIFY(window->isVisible());
    QVERIFY(!cancel->isEnabled());

    const qint64 stored = w.Sessions() - before;
    QVERIFY(stored > 0);
    QVERIFY(stored < rows);
    // Every entry saved has its type's row, and they are the first rows.
    QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(
                 QStringLiteral("select count(*) from TrainingSession s join Running r on r.Nr = s.SessionNr "
                                "where s.SessionDate >= '2023-01-01'")),
             stored);
    QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(
                 QStringLiteral("select count(*) from TrainingSession where SessionDate >= '2023-01-01' and SessionDate < '%1'")
                     .arg(first.addDays(int(stored)).toString(Qt::ISODate))),
             stored);
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported.at(0).at(0).toLongLong(), stored);
    QVERIFY2(part<QLabel>(window, "lblSummary")
                 ->text()
                 .startsWith(QStringLiteral("Importen avbröts: %1 aktiviteter importerades").arg(stored)),
             qPrintable(part<QLabel>(window, "lblSummary")->text()));
}

// The fields the user chose for the columns of a file, and its date order,
// come back for the next file with the same header, in a window made anew;
// a file with another header gets the guessed fields.
void tst_TextImportWindow::mappingIsRememberedByHeader()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    QTemporaryDir dir;
    const QByteArray header = "Date;Activity;Distance;Time;HR\n";
    const QString first = writeFile(dir, "first.csv", header + "2024-04-02;Running;10,5;52:30;150\n");
    const QString second = writeFile(dir, "second.csv", header + "2024-04-09;Running;5;25:00;171\n");
    const QString other = writeFile(dir, "other.csv", "Date;Activity;Distance;Time;HR;Place\n2024-04-10;Running;5;25:00;171;Hem\n");

    TfrmTextImport *window = w.Open();
    window->LoadFile(first);
    QCOMPARE(fieldOf(window, 4), QStringLiteral("Medelpuls (puls)"));
    choose(qobject_cast<QComboBox *>(part<QTableWidget>(window, "grdMapping")->cellWidget(4, 1)), QStringLiteral("Maxpuls (puls)"));
    choose(part<QComboBox>(window, "cmbDateOrder"), QStringLiteral("månad/dag/år"));
    window->btnImportClick();
    QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(
                 QStringLiteral("select count(*) from TrainingSession where SessionMaxPulse = 150 and SessionAvgPulse is null")),
             1);

    TfrmTextImport again(w.App());
    again.LoadFile(second);
    QCOMPARE(fieldOf(&again, 4), QStringLiteral("Maxpuls (puls)"));
    QCOMPARE(part<QComboBox>(&again, "cmbDateOrder")->currentText(), QStringLiteral("månad/dag/år"));
    again.LoadFile(other);
    QCOMPARE(fieldOf(&again, 4), QStringLiteral("Medelpuls (puls)"));
    QCOMPARE(part<QComboBox>(&again, "cmbDateOrder")->currentText(), QStringLiteral("dag/månad/år"));
}

// A file of the program's own export, with a column of courses added,
// names a course, a program and an exercise the diary lacks: one question
// lists the three, and not the course the diary has. Ja creates them and
// the rows are bound to the course and follow the program; Nej creates
// nothing and lists the rows that name them as unreadable, the others are
// imported; Avbryt imports nothing (the reading lists the rows).
void tst_TextImportWindow::missingNamesAreOfferedInOneList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("created");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("problems");

    QTest::newRow("Ja") << QStringLiteral("btnYes") << 1 << 4 << 3 << 0;
    QTest::newRow("Nej") << QStringLiteral("btnNo") << 0 << 1 << 1 << 3;
    QTest::newRow("Avbryt") << QStringLiteral("btnCancel") << 0 << 0 << 0 << 3;
}

void tst_TextImportWindow::missingNamesAreOfferedInOneList()
{
    QFETCH(QString, answer);
    QFETCH(int, created);
    QFETCH(int, stored);
    QFETCH(int, bound);
    QFETCH(int, problems);

    TImportWindow w;
    QVERIFY(w.Ready());
    TCourses &courses = w.App().GetCourses();
    try {
        const int forest = courses.NewCourse();
        courses.SetCourseValues(forest, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogen"));
        courses.SaveCourse(forest);
    } catch (const EException &e) {
        QFAIL(qPrintable(e.Message()));
    }

    QTemporaryDir dir;
    const QString path = writeFile(
        dir, "own.txt",
        "Datum\tAktivitet\tPlats\tDistans (km)\tTid (min)\tBana\tProgram\tUtfall med hopp\tVikt (kg)\tAktivitetskommentar\n"
        "2024-06-01\tLöpning\t\t10.00\t50.00\tSjörundan\t\t\t\t\n"
        "2024-06-02\tLöpning\t\t10.00\t49.00\tsjörundan\t\t\t\t\n"
        "2024-06-03\tLöpning\t\t5.00\t25.00\tSkogen\t\t\t\t\n"
        "2024-06-04\tStyrketräning\t\t\t\t\tBenpass\t3x10\t20\t\n");
    TfrmTextImport *window = w.Open();
    window->LoadFile(path);
    QCOMPARE(fieldOf(window, 5), QStringLiteral("Bana (platsen)"));
    auto number = [&w](const char *statement) { return w.App().GetDatabase().ReadOnlyNumber(QString::fromUtf8(statement)); };
    const qint64 before = w.Sessions();

    TDialogs dialogs;
    dialogs.answers = {answer};
    try {
        window->btnImportClick();
    } catch (const EException &e) {
        QFAIL(qPrintable(e.Message()));
    }
    QCOMPARE(dialogs.messages.size(), 1);
    const QString message = dialogs.messages.at(0);
    QVERIFY2(message.contains(QStringLiteral("Banan Sjörundan (Löpning, 10.00 km, svårighetsgrad %1)\nProgrammet Benpass (Utfall med hopp)\n"
                                             "Övningen Utfall med hopp")
                                                 .arg(DifficultyNames[TImportMissing::CourseDifficulty]))
                 && !message.contains(QStringLiteral("Skogen")) && !message.contains(QStringLiteral("sjörundan")),
             qPrintable(message));

    QCOMPARE(number("select count(*) from CourseDescription where CoursePlace = 'Sjörundan' and CourseDistance = 10"), created);
    QCOMPARE(number("select count(*) from Exercises where ExerciseName = 'Utfall med hopp'"), created);
    QCOMPARE(number("select count(*) from ExercisePrograms p join Exercises e on e.ExerciseId = p.Exercise1 "
                    "where p.ExProgName = 'Benpass' and e.ExerciseName = 'Utfall med hopp'"),
             created);
    QCOMPARE(w.Sessions() - before, stored);
    QCOMPARE(number("select count(*) from TrainingSessionCourse"), bound);
    QCOMPARE(number("select count(*) from WorkoutExercisePrograms w join ExercisePrograms p on p.ExProgId = w.ExProgId "
                    "where p.ExProgName = 'Benpass'"),
             created);
    auto *grid = part<QTableWidget>(window, "grdProblems");
    QCOMPARE(grid->rowCount(), problems);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString reason = grid->item(row, 1)->text();
        QVERIFY2(reason.contains(QStringLiteral("Benpass")) || reason.contains(QStringLiteral("Sjörundan"), Qt::CaseInsensitive),
                 qPrintable(reason));
    }
}

// Every caption of the window's tables is shown whole at the window's first
// size, before a file is read and after, with short texts in the rows (the
// last column of a table takes the rest of its width).
void tst_TextImportWindow::captionsAreWhole_data()
{
    QTest::addColumn<QString>("grid");
    for (const char *grid : {"grdMapping", "grdActivityTypes", "grdPreview", "grdProblems"})
        QTest::newRow(grid) << QString::fromLatin1(grid);
}

void tst_TextImportWindow::captionsAreWhole()
{
    QFETCH(QString, grid);
    TImportWindow w;
    QVERIFY(w.Ready());
    TfrmTextImport *window = w.Open();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "short.csv", "Date;Activity\n2024-04-02;Xy\n");
    for (const bool loaded : {false, true}) {
        if (loaded)
            window->LoadFile(path);
        const QHeaderView *header = window->findChild<QTableWidget *>(grid)->horizontalHeader();
        for (int column = 0; column + 1 < header->count(); ++column) {
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(QStringLiteral("%1 column %2 (%3), file read: %4: %5 < %6")
                                    .arg(grid)
                                    .arg(column)
                                    .arg(header->model()->headerData(column, Qt::Horizontal).toString())
                                    .arg(loaded)
                                    .arg(header->sectionSize(column))
                                    .arg(header->sectionSizeHint(column))));
        }
    }
}

QTEST_MAIN(tst_TextImportWindow)
#include "tst_TextImportWindow.moc"
