// The print-title dialog: the titles it proposes from a grid and a list,
// the empty-columns check box, which title it gives, and the titles it
// remembers.

#include "support/ModalWatcher.h"

#include "export/PrintTtl.h"
#include "foundation/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace
{
// A grid with the given columns of data cells (one QStringList per column,
// all of one length), titled A, B, ... and a trailing key column holding the
// row number.
void fill(TStringGrid &grid, const QList<QStringList> &columns)
{
    // The row count comes from the first column, so every column must be as long as it; an empty
    // list of columns gives a grid with only its title row and the key column.
    const int rows = columns.isEmpty() ? 0 : int(columns.constFirst().size());
    grid.BeginUpdate();
    // No fixed columns: every column, the key column included, is one SuggestFromGrid may look at,
    // so each test alone decides how many columns it is given.
    grid.SetFixedCols(0);
    // One column more than given, for the key. With the five data columns of the first data row
    // the grid has six columns and the key sits at index 5.
    grid.SetColCount(int(columns.size()) + 1);
    grid.SetRowCount(rows + 1);
    // Row 0 becomes the fixed title row, so data row r of a column lands in grid row r + 1.
    grid.SetFixedRows(1);
    for (int col = 0; col < columns.size(); ++col) {
        // Titles run from A upwards by column index: column 0 is A, column 2 is C.
        grid.SetCells(col, 0, QString(QChar(u'A' + col)));
        for (int row = 0; row < rows; ++row)
            grid.SetCells(col, row + 1, columns.at(col).at(row));
    }
    grid.SetCells(int(columns.size()), 0, QStringLiteral("Id"));
    // The key column holds 1, 2, 3 and so on, so its rows never share a value unless the grid has
    // a single data row.
    for (int row = 0; row < rows; ++row)
        grid.SetCells(int(columns.size()), row + 1, QString::number(row + 1));
    grid.EndUpdate();
}

// Builds texts of an exact length for the cases around the 50-character limit, e.g. repeat('c',
// 27) has 27 characters.
QString repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

// Finds the dialog's controls by their object names. A name the dialog lacks leaves its pointer
// null, which the controls test checks before the other tests rely on them.
struct TDialogParts
{
    explicit TDialogParts(TfrmPrintTitle &dialog)
        : suggestions(dialog.findChild<QListWidget *>(QStringLiteral("lstbxSuggestions"))),
          ownText(dialog.findChild<QComboBox *>(QStringLiteral("cmbbxOwnText"))),
          printEmpty(dialog.findChild<QCheckBox *>(QStringLiteral("chkbxPrintEmpty"))),
          ok(dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))),
          cancel(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")))
    {
    }
    QListWidget *suggestions;
    QComboBox *ownText;
    QCheckBox *printEmpty;
    QPushButton *ok;
    QPushButton *cancel;
};
}

class tst_PrintTtl : public QObject
{
    Q_OBJECT

private slots:
    // Pins the Swedish captions and the 50-character limit of the own-text edit, the same limit
    // the suggestions are held under.
    void controls()
    {
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Utskriftstitel"));
        // All five must exist, since the other tests dereference these pointers without checking.
        QVERIFY(parts.suggestions && parts.ownText && parts.printEmpty && parts.ok && parts.cancel);
        QCOMPARE(parts.printEmpty->text(), QStringLiteral("&Skriv ut tomma kolumner"));
        QCOMPARE(parts.ok->text(), QStringLiteral("OK"));
        QCOMPARE(parts.cancel->text(), QStringLiteral("&Avbryt"));
        QCOMPARE(parts.ownText->lineEdit()->maxLength(), 50);
    }

    void suggestionsFromGrid_data()
    {
        // Each row gives the data columns (fill adds the key column), the proposed title and the
        // full suggestion list in the expected order.
        QTest::addColumn<QList<QStringList>>("columns");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QStringList>("expected");

        // Over three rows the dates and the comments all differ, the activity and the place are
        // the same in every row, and one column is all empty; only the two shared values take part
        // in suggestions.
        const QStringList dates{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-03"), QStringLiteral("2024-05-07")};
        const QStringList runs(3, QStringLiteral("Löpning"));
        const QStringList place(3, QStringLiteral("Slottskogen"));
        const QStringList empty(3, QString());
        const QStringList comments{QStringLiteral("lätt"), QStringLiteral("tung"), QStringLiteral("backar")};
        // The expected order is the proposal, each shared value, each pair (proposal first, then
        // values in column order), and last the proposal with both values, all joined by " - ".
        QTest::newRow("one activity at one place")
            << QList<QStringList>{dates, runs, place, empty, comments} << QStringLiteral("Aktiviteter")
            << QStringList{QStringLiteral("Aktiviteter"),
                           QStringLiteral("Löpning"),
                           QStringLiteral("Slottskogen"),
                           QStringLiteral("Aktiviteter - Löpning"),
                           QStringLiteral("Aktiviteter - Slottskogen"),
                           QStringLiteral("Löpning - Slottskogen"),
                           QStringLiteral("Aktiviteter - Löpning - Slottskogen")};
        // Without a proposal, no empty title and no combination with it appear: only the two
        // values and their pair.
        QTest::newRow("no proposal") << QList<QStringList>{dates, runs, place} << QString()
                                     << QStringList{QStringLiteral("Löpning"), QStringLiteral("Slottskogen"),
                                                    QStringLiteral("Löpning - Slottskogen")};

        // 20 + 3 + 20 fits, 20 + 3 + 27 does not, nor do three of them but
        // with the short proposal; 49 characters fit alone, 50 do not.
        const QStringList a(2, repeat('a', 20)), b(2, repeat('b', 20)), c(2, repeat('c', 27));
        // With proposal X: X - a (24 characters), X - c (31), a - b (43) and X - a - b (47) fit; a
        // - c and b - c reach 50, and X with a and c, or all three values, go further, so they are
        // left out.
        QTest::newRow("pairs and triples under 50")
            << QList<QStringList>{a, b, c} << QStringLiteral("X")
            << QStringList{QStringLiteral("X"),          repeat('a', 20), repeat('b', 20), repeat('c', 27),
                           QStringLiteral("X - ") + repeat('a', 20), QStringLiteral("X - ") + repeat('b', 20),
                           QStringLiteral("X - ") + repeat('c', 27), repeat('a', 20) + QStringLiteral(" - ") + repeat('b', 20),
                           QStringLiteral("X - ") + repeat('a', 20) + QStringLiteral(" - ") + repeat('b', 20)};
        // d49 alone is kept, while e50 alone and the d - e pair are over the limit, so only one
        // suggestion is left.
        QTest::newRow("49 characters fit, 50 do not")
            << QList<QStringList>{QStringList(2, repeat('d', 49)), QStringList(2, repeat('e', 50))} << QString()
            << QStringList{repeat('d', 49)};

        // A column with exactly two distinct non-empty values gives their pair in the order first
        // seen. The empty cell is ignored, the repeat is counted once and " Delsjön " appears
        // trimmed.
        QTest::newRow("a column of two places")
            << QList<QStringList>{QStringList{QStringLiteral("Slottskogen"), QString(), QStringLiteral(" Delsjön "),
                                              QStringLiteral("Slottskogen")}}
            << QStringLiteral("Aktiviteter")
            << QStringList{QStringLiteral("Aktiviteter"), QStringLiteral("Slottskogen - Delsjön")};
        // Three distinct values give neither a single value nor a pair, so only the proposal is
        // left.
        QTest::newRow("three places are no pair")
            << QList<QStringList>{QStringList{QStringLiteral("Slottskogen"), QStringLiteral("Delsjön"), QStringLiteral("Skatås")}}
            << QStringLiteral("Aktiviteter") << QStringList{QStringLiteral("Aktiviteter")};
        // "Golf" and "Golf " are not equal, yet no pair of them is offered either; with no
        // proposal the list ends up empty.
        QTest::newRow("a common value differing only in blanks is no common value")
            << QList<QStringList>{QStringList{QStringLiteral("Golf"), QStringLiteral("Golf ")}} << QString()
            << QStringList{};
    }
    void suggestionsFromGrid()
    {
        QFETCH(QList<QStringList>, columns);
        QFETCH(QString, proposal);
        QFETCH(QStringList, expected);
        TStringGrid grid;
        fill(grid, columns);
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        // The key column (the last) is left out by the caller.
        dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, proposal);
        // DefaultTitle gives back the proposal as passed, whatever the suggestions are.
        QCOMPARE(dialog.Suggestions(), expected);
        QCOMPARE(dialog.DefaultTitle(), proposal);
        // With nothing to suggest, nothing is selected and GetTitle falls back to the proposal,
        // which is an empty text in the last two data rows.
        if (expected.isEmpty()) {
            QVERIFY(parts.suggestions->selectedItems().isEmpty());
            QCOMPARE(dialog.GetTitle(), proposal);
        } else {
            // The first is selected and copied into the own text.
            QCOMPARE(parts.suggestions->currentRow(), 0);
            QCOMPARE(parts.ownText->currentText(), expected.constFirst());
            QCOMPARE(dialog.GetTitle(), expected.constFirst());
        }
    }

    // The second argument of SuggestFromGrid bounds the columns looked at: ColCount() - 1 keeps
    // the key column out, ColCount() lets it in.
    void theKeyColumnIsLeftOut()
    {
        TStringGrid grid;
        fill(grid, {QStringList(3, QStringLiteral("Golf"))});
        // Every row has a different key, but a one-row list has one key.
        grid.SetRowCount(2);
        TfrmPrintTitle dialog;
        dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QString());
        QCOMPARE(dialog.Suggestions(), QStringList{QStringLiteral("Golf")});
        // With the key column included, the single row's key 1 is a shared value just like Golf,
        // giving Golf, 1 and their pair.
        dialog.SuggestFromGrid(&grid, grid.ColCount(), QString());
        QCOMPARE(dialog.Suggestions(), QStringList({QStringLiteral("Golf"), QStringLiteral("1"), QStringLiteral("Golf - 1")}));
    }

    void printEmptyColumnsOnlyWithAnEmptyColumn()
    {
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        TStringGrid full;
        // The second column holds c and an empty cell, so no column is wholly empty.
        fill(full, {QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringList{QStringLiteral("c"), QString()}});
        dialog.SuggestFromGrid(&full, full.ColCount() - 1, QStringLiteral("Aktiviteter"));
        QVERIFY(!dialog.HasEmptyColumn());
        // With no empty column the check box stays visible but is disabled.
        QVERIFY(!parts.printEmpty->isEnabled());
        QVERIFY(!parts.printEmpty->isHidden());

        TStringGrid withEmpty;
        // A blank-only cell counts as empty here: the second column of " " and an empty text makes
        // HasEmptyColumn true.
        fill(withEmpty, {QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringList{QStringLiteral(" "), QString()}});
        dialog.SuggestFromGrid(&withEmpty, withEmpty.ColCount() - 1, QStringLiteral("Aktiviteter"));
        QVERIFY(dialog.HasEmptyColumn());
        QVERIFY(parts.printEmpty->isEnabled());
        // PrintEmptyColumns is false until the box is checked and true after it, so it follows the
        // box's check state.
        QVERIFY(!dialog.PrintEmptyColumns());
        parts.printEmpty->setChecked(true);
        QVERIFY(dialog.PrintEmptyColumns());
    }

    void theTitleGiven()
    {
        TStringGrid grid;
        fill(grid, {QStringList{QStringLiteral("Löpning"), QStringLiteral("Löpning")}});
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
        // The dialog must be shown and active before the focus can be checked.
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // With suggestions present, the list has the focus.
        QCOMPARE(QApplication::focusWidget(), parts.suggestions);

        // Going down the list copies each suggestion into the own text.
        QTest::keyClick(parts.suggestions, Qt::Key_Down);
        // The list is Aktiviteter, Löpning, Aktiviteter - Löpning; Down moves from the selected
        // first row to Löpning.
        QCOMPARE(parts.ownText->currentText(), QStringLiteral("Löpning"));
        QCOMPARE(dialog.GetTitle(), QStringLiteral("Löpning"));
        // A text of one's own wins over the selected suggestion.
        parts.ownText->lineEdit()->clear();
        QTest::keyClicks(parts.ownText, QStringLiteral("Egna rundor"));
        QCOMPARE(dialog.GetTitle(), QStringLiteral("Egna rundor"));
        // An empty own text with no suggestion selected gives the proposal.
        parts.ownText->lineEdit()->clear();
        parts.suggestions->clearSelection();
        QCOMPARE(dialog.GetTitle(), QStringLiteral("Aktiviteter"));
        dialog.hide();

        // Without suggestions the own text has the focus.
        TStringGrid mixed;
        // Three different values and no proposal leave the suggestion list empty.
        fill(mixed, {QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}});
        dialog.SuggestFromGrid(&mixed, mixed.ColCount() - 1, QString());
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.focusWidget(), parts.ownText);
    }

    void titlesAreRememberedAlsoWhenCancelled()
    {
        TStringGrid grid;
        fill(grid, {QStringList{QStringLiteral("Golf"), QStringLiteral("Golf")}});
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        // Reads every entry of the own-text combo box, which holds the remembered titles, in their
        // order.
        const auto items = [&parts] {
            QStringList texts;
            for (int i = 0; i < parts.ownText->count(); ++i)
                texts.append(parts.ownText->itemText(i));
            return texts;
        };

        // press and typed are captured by reference, so changing them between exec calls changes
        // what the next shown dialog gets. An empty press means Escape.
        QString press = QStringLiteral("btnCancel");
        QString typed = QStringLiteral("Golfrundor");
        // The callback works on the window it is given: it replaces the own text with typed and
        // then closes the dialog by the named button or by Escape.
        TModalWatcher watcher([&](QWidget *window) {
            auto *own = window->findChild<QComboBox *>(QStringLiteral("cmbbxOwnText"));
            own->lineEdit()->clear();
            QTest::keyClicks(own, typed);
            if (press.isEmpty())
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->findChild<QPushButton *>(press)->click();
        });
        dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
        // Cancel still stores the typed title, so the list holds it after a rejected dialog.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(items(), QStringList{QStringLiteral("Golfrundor")});

        // The same title is kept once; another case is another title.
        press = QStringLiteral("btnOK");
        // Accepting the same text again does not add a second entry.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        typed = QStringLiteral("golfrundor");
        // golfrundor differs from Golfrundor only in case and is added after it.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(items(), QStringList({QStringLiteral("Golfrundor"), QStringLiteral("golfrundor")}));
        // The remembered titles do not change the text shown.
        QCOMPARE(parts.ownText->currentText(), QStringLiteral("golfrundor"));

        // Escape cancels and remembers as well.
        typed = QStringLiteral("Slag");
        // An empty press makes the callback send Escape instead of clicking a button.
        press = QString();
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // Only membership is checked; the position of the new entry is left open.
        QVERIFY(items().contains(QStringLiteral("Slag")));
    }

    void suggestionsFromList()
    {
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        TStringGrid grid;
        fill(grid, {QStringList{QStringLiteral("a"), QString()}});
        // The grid call leaves state behind for the list call to deal with: an empty second column
        // enables the check box, which is then checked, and an own text is typed.
        dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Aktiviteter"));
        parts.printEmpty->setChecked(true);
        parts.ownText->lineEdit()->clear();
        QTest::keyClicks(parts.ownText, QStringLiteral("Mitt diagram"));

        const QStringList list{QStringLiteral("Löpning"), QStringLiteral("Cykling")};
        // The list call rebuilds the suggestions as the proposal followed by the list items in
        // their order.
        dialog.SuggestFromList(&list, QStringLiteral("Frekvens"));
        QCOMPARE(dialog.Suggestions(), QStringList({QStringLiteral("Frekvens"), QStringLiteral("Löpning"), QStringLiteral("Cykling")}));
        // Unlike the grid call, nothing gets selected and the typed own text is kept.
        QVERIFY(parts.suggestions->selectedItems().isEmpty());
        QCOMPARE(parts.ownText->currentText(), QStringLiteral("Mitt diagram"));
        // The check box is hidden for a list, and PrintEmptyColumns is false even though the box
        // was left checked.
        QVERIFY(parts.printEmpty->isHidden());
        QVERIFY(!dialog.PrintEmptyColumns());
        QCOMPARE(dialog.DefaultTitle(), QStringLiteral("Frekvens"));

        // Shown, nothing becomes selected behind the user's back.
        parts.ownText->setEditText(QString());
        // The own text was emptied first, so after showing, the title can only come from the
        // proposal.
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(parts.suggestions->selectedItems().isEmpty());
        QCOMPARE(parts.ownText->currentText(), QString());
        QCOMPARE(dialog.GetTitle(), QStringLiteral("Frekvens"));

        // A null list with a blank-only proposal gives no suggestions at all and an empty title,
        // not the two blanks.
        dialog.SuggestFromList(nullptr, QStringLiteral("  "));
        QVERIFY(dialog.Suggestions().isEmpty());
        QCOMPARE(dialog.GetTitle(), QString());
    }

    // Each window proposes its own title: a suggestion copied into the own
    // text by one window's print never titles another window's print, and
    // a text the user wrote is kept for the window it was written in.
    void titlesPerWindow_data()
    {
        // steps drives the dialog; titles holds one expected GetTitle result per grid or chart
        // step.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("titles");
        // A step: "grid:WINDOW" (a list print proposing "Banbeskrivningar"),
        // "chart:WINDOW:PROPOSAL" (a chart print), "type:TEXT" (written in
        // the own text), "pick" (the first suggestion clicked); the title
        // given after each print step.
        QTest::newRow("a chart after a course list")
            << QStringList{"grid:frmCourse", "chart:frmFrequency:Frekvens - Vecka"}
            << QStringList{"Banbeskrivningar", "Frekvens - Vecka"};
        // pick copies Frekvens - Vecka into the own text, yet the next chart print still gets its
        // own proposal.
        QTest::newRow("the chart's proposal picked, then another period")
            << QStringList{"chart:frmFrequency:Frekvens - Vecka", "pick", "chart:frmFrequency:Frekvens - Månad"}
            << QStringList{"Frekvens - Vecka", "Frekvens - Månad"};
        // Traced: the first print gets Vecka's proposal; the typed Mina pass belongs to
        // frmFrequency; frmCourse gets Banbeskrivningar; frmFrequency again gets Mina pass instead
        // of Månad; frmReport gets Rapport.
        QTest::newRow("a text written for a chart stays with the chart")
            << QStringList{"chart:frmFrequency:Frekvens - Vecka", "type:Mina pass", "grid:frmCourse",
                           "chart:frmFrequency:Frekvens - Månad", "chart:frmReport:Rapport"}
            << QStringList{"Frekvens - Vecka", "Banbeskrivningar", "Mina pass", "Rapport"};
        // Mina banor, written while frmCourse owned the dialog, comes back on frmCourse's next
        // print, after the chart in between got its own proposal.
        QTest::newRow("a text written for a list stays with the list")
            << QStringList{"grid:frmCourse", "type:Mina banor", "chart:frmFrequency:Frekvens - Vecka", "grid:frmCourse"}
            << QStringList{"Banbeskrivningar", "Frekvens - Vecka", "Mina banor"};
    }
    void titlesPerWindow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, titles);
        TStringGrid grid;
        fill(grid, {QStringList{QStringLiteral("1"), QStringLiteral("2")}});
        TfrmPrintTitle dialog;
        TDialogParts parts(dialog);
        // One QWidget per window name, made on first use and named after it so the owners can be
        // told apart. All of them are deleted before the comparison.
        QHash<QString, QWidget *> windows;
        const auto window = [&windows](const QString &name) {
            if (!windows.contains(name)) {
                windows.insert(name, new QWidget);
                windows.value(name)->setObjectName(name);
            }
            return windows.value(name);
        };
        QStringList given;
        const QStringList none;
        for (const QString &step : std::as_const(steps)) {
            // Split on colons: part 0 is the kind, part 1 the window or the typed text, and part 2
            // a chart proposal, which therefore must hold no colon.
            const QStringList part = step.split(QLatin1Char(':'));
            if (part.at(0) == QLatin1String("type")) {
                parts.ownText->lineEdit()->clear();
                QTest::keyClicks(parts.ownText, part.at(1));
                // type and pick only change the dialog and add no title.
                continue;
            }
            if (part.at(0) == QLatin1String("pick")) {
                parts.suggestions->setCurrentRow(0);
                continue;
            }
            dialog.SetOwner(window(part.at(1)));
            // A grid print proposes Banbeskrivningar. A chart print passes an empty list, so its
            // suggestions are just its proposal.
            if (part.at(0) == QLatin1String("grid"))
                dialog.SuggestFromGrid(&grid, grid.ColCount() - 1, QStringLiteral("Banbeskrivningar"));
            else
                dialog.SuggestFromList(&none, part.at(2));
            // Only print steps reach here, and each adds one given title.
            given.append(dialog.GetTitle());
        }
        qDeleteAll(windows);
        QCOMPARE(given, titles);
    }
};

QTEST_MAIN(tst_PrintTtl)
#include "tst_PrintTtl.moc"
