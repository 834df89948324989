// "Importera från textfil" from the main window: a table's columns get
// their guessed fields, the lines it cannot read are listed, the rows go
// into the diary once, and a second reading marks them as already there.

#include "support/MainWindowDiary.h"

#include "app/CorvaleForms.h"
#include "import/TextImportWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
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
} // namespace

class tst_TextImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void tableImportsOnceAndListsUnreadableLines();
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

QTEST_MAIN(tst_TextImportWindow)
#include "tst_TextImportWindow.moc"
