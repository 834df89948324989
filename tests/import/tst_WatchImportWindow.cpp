// "Importera från klocka" from the main window: a folder of watch files
// becomes entries, the list shows them, a second import adds nothing and a
// damaged file is named with its reason while the others import.

#include "support/MainWindowDiary.h"

#include "app/CorvaleForms.h"
#include "app/HelpWindow.h"
#include "import/WatchImport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace
{
const QStringList goodFiles{"run-5laps.fit",   "bike-25laps.fit", "ski-nopulse.fit", "pool-swim.fit",
                            "strength.fit",    "walk.fit",        "paddle.fit",      "rowing.fit",
                            "long-10h.fit",    "handmade-bigendian.fit", "run.tcx",  "hike.gpx"};
const QStringList damagedFiles{"truncated.fit", "corrupted.fit"};

// A folder like a watch's: the files in a subfolder, beside a file of
// another kind.
void fillFolder(const QString &folder, const QStringList &names)
{
    QDir(folder).mkpath(QStringLiteral("GARMIN/Activity"));
    for (const QString &name : names)
        QFile::copy(QStringLiteral(TERNVALL_IMPORT_FILES "/") + name, folder + QStringLiteral("/GARMIN/Activity/") + name);
    QFile other(folder + QStringLiteral("/GARMIN/settings.txt"));
    other.open(QIODevice::WriteOnly);
    other.write("inställningar");
}

class TImportWindow : public TMainWindowDiary
{
public:
    using TMainWindowDiary::TMainWindowDiary;
    TfrmWatchImport *Open()
    {
        Action("mnuiWatchImport")->trigger();
        return Child<TfrmWatchImport>("frmWatchImport");
    }
    qint64 Sessions() { return App().GetDatabase().ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")); }
};

QTableWidget *grid(TfrmWatchImport *window)
{
    return window->findChild<QTableWidget *>(QStringLiteral("grdActivities"));
}

// The row of the file, -1 when it is not listed.
int rowOf(TfrmWatchImport *window, const QString &file)
{
    for (int row = 0; row < grid(window)->rowCount(); ++row) {
        if (grid(window)->item(row, TfrmWatchImport::ColFile)->text() == file)
            return row;
    }
    return -1;
}

QString stateOf(TfrmWatchImport *window, const QString &file)
{
    return grid(window)->item(rowOf(window, file), TfrmWatchImport::ColState)->text();
}

bool tickedOf(TfrmWatchImport *window, const QString &file)
{
    return grid(window)->item(rowOf(window, file), TfrmWatchImport::ColFile)->checkState() == Qt::Checked;
}

QComboBox *typeOf(TfrmWatchImport *window, const QString &file)
{
    return qobject_cast<QComboBox *>(grid(window)->cellWidget(rowOf(window, file), TfrmWatchImport::ColType));
}
} // namespace

class tst_WatchImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuItemToolButtonWindowMenuAndHelp();
    void folderImportsOnceAndNamesDamagedFiles();
    void typeChosenForASportIsRemembered();
    void oneEntryPerSessionOfAFile();
    void entryOnAndraAfterAnImport_data();
    void entryOnAndraAfterAnImport();
};

// "Importera från &klocka..." stands in "&Arkiv" after the export, its tool
// button on the standard bar opens the same window; the window is in the
// window menu while it exists and "&Hjälp" shows its page.
void tst_WatchImportWindow::menuItemToolButtonWindowMenuAndHelp()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    QAction *item = w.Action("mnuiWatchImport");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Importera från &klocka..."));
    const QList<QAction *> archive = w.Child<QMenu>("mnuArchive")->actions();
    QCOMPARE(archive.indexOf(item), archive.indexOf(w.Action("mnuiExport")) + 1);

    w.Child<QToolButton>("tbtnWatchImport")->click();
    auto *window = w.Child<TfrmWatchImport>("frmWatchImport");
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Importera från klocka"));
    QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));
    QCOMPARE(w.Open(), window); // one window, kept

    // The help pages of the build.
    SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->setValue(QStringLiteral("AppPath"),
                                                                      QStringLiteral(TERNVALL_APP_DATA_DIR));
    w.App().LoadSettings();
    window->findChild<QPushButton *>(QStringLiteral("btnHelp"))->click();
    QTRY_VERIFY(CorvaleForms().HelpWindow());
    QCOMPARE(QFileInfo(CorvaleForms().HelpWindow()->Source().toLocalFile()).fileName(), QStringLiteral("watchimport.htm"));
}

void tst_WatchImportWindow::folderImportsOnceAndNamesDamagedFiles()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    QTemporaryDir watch;
    fillFolder(watch.path(), goodFiles + damagedFiles);
    TfrmWatchImport *window = w.Open();
    window->LoadFolder(watch.path());

    QCOMPARE(grid(window)->rowCount(), int(goodFiles.size() + damagedFiles.size()));
    for (const QString &file : goodFiles) {
        QVERIFY2(tickedOf(window, file), qPrintable(file));
        QCOMPARE(stateOf(window, file), QString());
    }
    QVERIFY(stateOf(window, QStringLiteral("truncated.fit")).startsWith(QStringLiteral("Filen är avkortad")));
    QVERIFY(stateOf(window, QStringLiteral("corrupted.fit")).startsWith(QStringLiteral("Filens kontrollsumma stämmer inte")));
    QVERIFY(!tickedOf(window, QStringLiteral("truncated.fit")));
    const int run = rowOf(window, QStringLiteral("run-5laps.fit"));
    QCOMPARE(grid(window)->item(run, TfrmWatchImport::ColDate)->text(), QStringLiteral("2024-05-12"));
    QCOMPARE(typeOf(window, QStringLiteral("run-5laps.fit"))->currentText(), QStringLiteral("Löpning"));
    QCOMPARE(typeOf(window, QStringLiteral("hike.gpx"))->currentText(), QStringLiteral("Vandring"));
    QCOMPARE(typeOf(window, QStringLiteral("rowing.fit"))->currentText(), QStringLiteral("Övrig"));
    QCOMPARE(grid(window)->item(run, TfrmWatchImport::ColTime)->text(), QStringLiteral("30.00"));
    QCOMPARE(grid(window)->item(run, TfrmWatchImport::ColDistance)->text(), QStringLiteral("5.00"));
    QCOMPARE(grid(window)->item(run, TfrmWatchImport::ColLaps)->text(), QStringLiteral("5"));
    QCOMPARE(grid(window)->item(run, TfrmWatchImport::ColPulse)->text(), QStringLiteral("145/170"));

    window->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(w.Sessions(), qint64(goodFiles.size()));
    for (const QString &file : goodFiles)
        QCOMPARE(stateOf(window, file), QStringLiteral("Importerad"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblSummary"))->text(), QStringLiteral("12 aktiviteter importerades."));
    // The main list was searched again and holds the new entries.
    QCOMPARE(w.App().GetLoadedCount(), int(goodFiles.size()));
    QCOMPARE(w.messages, QStringList());

    // The same folder again: everything is there already.
    window->LoadFolder(watch.path());
    QCOMPARE(grid(window)->rowCount(), int(goodFiles.size() + damagedFiles.size()));
    for (const QString &file : goodFiles) {
        QCOMPARE(stateOf(window, file), QStringLiteral("Finns redan"));
        QVERIFY(!tickedOf(window, file));
    }
    // Ticked again by hand, the import still adds nothing.
    grid(window)->item(rowOf(window, QStringLiteral("walk.fit")), TfrmWatchImport::ColFile)->setCheckState(Qt::Checked);
    window->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(w.Sessions(), qint64(goodFiles.size()));
    QCOMPARE(stateOf(window, QStringLiteral("walk.fit")), QStringLiteral("Finns redan"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblSummary"))->text(),
             QStringLiteral("0 aktiviteter importerades. 1 fanns redan."));
}

// The type chosen for a row goes to the rows of the same sport, the entry is
// saved as that type, and the next import of the sport starts from it.
void tst_WatchImportWindow::typeChosenForASportIsRemembered()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    TfrmWatchImport *window = w.Open();
    const QString run = QStringLiteral(TERNVALL_IMPORT_FILES "/run-5laps.fit");
    const QString tenHours = QStringLiteral(TERNVALL_IMPORT_FILES "/long-10h.fit");
    window->LoadFiles({run, tenHours});
    QComboBox *type = typeOf(window, QStringLiteral("run-5laps.fit"));
    const int skiing = type->findText(QStringLiteral("Längdåkning"));
    type->setCurrentIndex(skiing);
    emit type->activated(skiing);
    QCOMPARE(typeOf(window, QStringLiteral("long-10h.fit"))->currentText(), QStringLiteral("Längdåkning"));
    window->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(w.App().GetDatabase().ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession where SessionActivity = 'SKI'")),
             qint64(2));

    window->LoadFiles({run});
    QCOMPARE(typeOf(window, QStringLiteral("run-5laps.fit"))->currentText(), QStringLiteral("Längdåkning"));
    QCOMPARE(stateOf(window, QStringLiteral("run-5laps.fit")), QStringLiteral("Finns redan"));
}

// A file of three sessions (swim, ride, run) is three rows of their own
// types and laps, and becomes three entries.
void tst_WatchImportWindow::oneEntryPerSessionOfAFile()
{
    TImportWindow w;
    QVERIFY(w.Ready());
    TfrmWatchImport *window = w.Open();
    window->LoadFiles({QStringLiteral(TERNVALL_IMPORT_FILES "/triathlon-3sessions.fit")});
    QCOMPARE(grid(window)->rowCount(), 3);
    QStringList rows;
    for (int row = 0; row < 3; ++row) {
        rows.append(qobject_cast<QComboBox *>(grid(window)->cellWidget(row, TfrmWatchImport::ColType))->currentText() + QLatin1Char(' ')
                    + grid(window)->item(row, TfrmWatchImport::ColTime)->text() + QLatin1Char(' ')
                    + grid(window)->item(row, TfrmWatchImport::ColDistance)->text() + QLatin1Char(' ')
                    + grid(window)->item(row, TfrmWatchImport::ColLaps)->text());
    }
    QCOMPARE(rows, (QStringList{"Simning 30.00 1.50 ", "Cykling 60.00 40.00 4", "Löpning 40.00 10.00 2"}));
    window->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(w.Sessions(), qint64(3));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblSummary"))->text(), QStringLiteral("3 aktiviteter importerades."));
    QCOMPARE(w.messages, QStringList());
}

// An import while "Ändra" shows an entry: the list is searched again and
// the entry is shown again, unless something typed there is not saved yet,
// which stays as it was typed, with the list.
void tst_WatchImportWindow::entryOnAndraAfterAnImport_data()
{
    QTest::addColumn<QString>("typed"); // the place typed on "Ändra" and not saved; none when null
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("a place typed") << QStringLiteral("Slottsskogen");
}

void tst_WatchImportWindow::entryOnAndraAfterAnImport()
{
    QFETCH(QString, typed);
    TImportWindow w([](TDiaryWriter &writer) {
        writer.AddSession(QStringLiteral("RUN"), QStringLiteral("2024-01-10"), QStringLiteral("Skogen"), QStringLiteral("45.00"),
                          QStringLiteral("10"));
    });
    QVERIFY(w.Ready());
    w.Search();
    QCOMPARE(w.App().GetLoadedCount(), 1);
    auto *pages = w.Child<QTabWidget>("pgctrlMain");
    pages->setCurrentWidget(w.Child<QWidget>("tshEdit"));
    const int shown = w.Window().ShownActivity();
    QVERIFY(shown > 0);
    auto *place = w.Child<QLineEdit>("edtEditLocation");
    QCOMPARE(place->text(), QStringLiteral("Skogen"));
    if (!typed.isNull())
        place->setText(typed);

    TfrmWatchImport *window = w.Open();
    window->LoadFiles({QStringLiteral(TERNVALL_IMPORT_FILES "/run-5laps.fit")});
    window->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QCOMPARE(w.Sessions(), qint64(2));
    QCOMPARE(w.messages, QStringList());

    QCOMPARE(w.Window().ShownActivity(), shown);
    QCOMPARE(pages->currentWidget(), w.Child<QWidget>("tshEdit"));
    if (typed.isNull()) {
        QCOMPARE(w.App().GetLoadedCount(), 2);
        QCOMPARE(place->text(), QStringLiteral("Skogen"));
        QCOMPARE(w.Window().StatusText(), QString());
    } else {
        QCOMPARE(w.App().GetLoadedCount(), 1);
        QCOMPARE(place->text(), typed);
        QCOMPARE(w.Window().StatusText(), QStringLiteral("1 aktiviteter importerades; sök igen för att se dem i listan."));
    }
}

QTEST_MAIN(tst_WatchImportWindow)
#include "tst_WatchImportWindow.moc"
