// What the two import windows share: "Skriv ut" in "&Arkiv" prints what the
// window lists (the activities of the watch files; the text file's first
// rows and the lines it cannot read) through the list print, and an empty
// window says there is nothing to print.

#include "support/MainWindowDiary.h"
#include "support/PdfText.h"

#include "app/CorvaleForms.h"
#include "export/GenReport.h"
#include "import/TextImportWindow.h"
#include "import/WatchImport.h"

#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Base folder of the watch test files, ending in a slash so that a bare file name appended to it
// gives a full path.
const QString watchFiles = QStringLiteral(TERNVALL_IMPORT_FILES "/");

// The window of the menu item, filled with `files`: watch files by name,
// or for the text window the text of one file.
QMainWindow *openFilled(TMainWindowDiary &w, const QString &item, const QStringList &files, const QTemporaryDir &dir)
{
    // The main window's menu action opens the import window, which is then found by object name.
    // Any item other than the watch one is handled as the text import.
    w.Action(qPrintable(item))->trigger();
    if (item == QLatin1String("mnuiWatchImport")) {
        auto *window = w.Child<TfrmWatchImport>("frmWatchImport");
        QStringList paths;
        for (const QString &file : files)
            paths.append(watchFiles + file);
        // With no files, LoadFiles is never called and the window stays empty. The empty rows of
        // the data rely on that to reach the "nothing to print" message.
        if (!paths.isEmpty())
            window->LoadFiles(paths);
        return window;
    }
    auto *window = w.Child<TfrmTextImport>("frmTextImport");
    // The rows are joined with CRLF and written as UTF-8 to pass.csv in the temporary folder. The
    // folder is passed by reference because it must outlive the window's use of the file.
    if (!files.isEmpty()) {
        const QString path = dir.filePath(QStringLiteral("pass.csv"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(files.join(QStringLiteral("\r\n")).toUtf8());
        file.close();
        window->LoadFile(path);
    }
    return window;
}
} // namespace

class tst_ImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void printListsWhatTheWindowShows_data();
    void printListsWhatTheWindowShows();
};

// Each row opens one window, presses Ctrl+P and then either expects the one message (when
// `message` is set) or looks for the title and then each word in turn in the printed page.
void tst_ImportWindow::printListsWhatTheWindowShows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("words"); // in the order the print holds them
    QTest::addColumn<QString>("message");

    // truncated.fit is expected in the list with its status "Filen är avkortad" rather than left
    // out, and the run shows its time 30:00 as "30.00".
    QTest::newRow("klocka") << "mnuiWatchImport" << QStringList{"run-5laps.fit", "truncated.fit", "hike.gpx"}
                            << "Importera från klocka"
                            << QStringList{"Fil",      "Datum",      "Typ",     "Status",          "run-5laps.fit",
                                           "2024-05-12", "Löpning", "30.00",   "5.00",            "145/170",
                                           "truncated.fit", "Filen är avkortad", "hike.gpx", "Vandring"}
                            << QString();
    QTest::newRow("textfil") << "mnuiTextImport"
                             << QStringList{"Date;Activity;Distance;Time;HR", "2024-04-02;Running;10,5;52:30;150",
                                            "2024-04-03;Running;tio;50:00;", "2024-04-05;Cykling;30;1:10:00;"}
                             << "Importera från textfil"
                             << QStringList{"Datum", "2024-04-02", "Löpning", "52.30", "2024-04-05", "Cykling",
                                            "Rad",   "Kan inte läsas", "3", "tio"}
                             << QString();
    QTest::newRow("klocka utan filer") << "mnuiWatchImport" << QStringList() << "Importera från klocka" << QStringList()
                                       << "Listan är tom: det finns inget att skriva ut.";
    QTest::newRow("textfil utan fil") << "mnuiTextImport" << QStringList() << "Importera från textfil" << QStringList()
                                      << "Listan är tom: det finns inget att skriva ut.";
}

void tst_ImportWindow::printListsWhatTheWindowShows()
{
    QFETCH(QString, item);
    QFETCH(QStringList, files);
    QFETCH(QString, title);
    QFETCH(QStringList, words);
    QFETCH(QString, message);
    TMainWindowDiary w;
    QVERIFY(w.Ready());
    QTemporaryDir dir;
    QMainWindow *window = openFilled(w, item, files, dir);
    QVERIFY(window && window->isVisible());

    // "Skriv ut" and "Förhandsgranska" stand in "&Arkiv", which comes
    // before "&Fönster" and "&Hjälp".
    QMenu *archive = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuArchive"));
    QVERIFY(archive);
    QCOMPARE(window->menuBar()->actions().first(), archive->menuAction());
    QAction *print = archive->findChild<QAction *>(QStringLiteral("mnuiPrint"));
    QVERIFY(print && archive->actions().contains(print));
    QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY(archive->actions().contains(archive->findChild<QAction *>(QStringLiteral("mnuiPreview"))));

    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    // The handlers are registered before the key press because the dialogs are modal and would
    // block the test. The print target picks the last row of the printer list, after which the
    // save dialog for the PDF is answered with the temporary path.
    w.OnModal(QStringLiteral("frmPrintTarget"), [](QWidget *dialog) {
        auto *printers = dialog->findChild<QListWidget *>(QStringLiteral("lstbxPrinters"));
        printers->setCurrentRow(printers->count() - 1);
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    w.OnModal(QStringLiteral("dlgSavePdf"), [&pdf](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(pdf);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The Ctrl+P shortcut reaches the window's action only while that window is the active one.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);

    // In the empty case exactly one message is shown and no PDF is written, so the save dialog is
    // never reached.
    if (!message.isEmpty()) {
        QCOMPARE(w.messages, QStringList{message});
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QCOMPARE(w.messages, QStringList());
    QString error;
    // Pages gives the text of each page and sets `error` on failure; the whole list must fit on a
    // single page.
    const QStringList pages = PdfText::Pages(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 1);
    // The PDF's font joins "fi" into one ligature glyph, which pdftotext
    // reads back as such.
    const QString text = QString(pages.first()).replace(QChar(0xFB01), QStringLiteral("fi"));
    // The search starts at the title, and each word must be found strictly after the previous
    // match. A word that is missing, or that only occurs before the previous one, fails with the
    // whole text in the message.
    qsizetype from = text.indexOf(title);
    QVERIFY2(from >= 0, qPrintable(text));
    for (const QString &word : words) {
        const qsizetype at = text.indexOf(word, from);
        QVERIFY2(at > from, qPrintable(word + QStringLiteral(" in\n") + text));
        from = at;
    }
    // After printing, the list print form still holds the window's title.
    QCOMPARE(CorvaleForms().ListPrint().Title(), title);
}

QTEST_MAIN(tst_ImportWindow)
#include "tst_ImportWindow.moc"
