/*
 * Gives the import windows the menus and printing they share with the program's other tool
 * windows. TImportWindowMenus registers the window's window and help menus and restores its saved
 * place when it is built, then saves the place and unregisters the menus when it is destroyed.
 * AddImportPrintItems puts print and preview actions into the archive menu. PrintImportTables
 * copies the rows of one or more tables into a string grid and hands that grid to the program's
 * list print. Each handler a user can trigger runs inside Guard, so a fault is shown rather than
 * passed on.
 */
#include "import/ImportWindow.h"

#include "app/CorvaleForms.h"
#include "app/WindowsMenus.h"
#include "export/GenReport.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>

#include <algorithm>

namespace
{
// A column is printed as wide as it is shown, but a file name or a reason
// spread over a whole line would squeeze the others: such texts wrap.
constexpr int widestPrintedColumn = 240;

// A combo box placed in the cell takes precedence over the item under it. A cell with neither
// gives an empty text.
QString cellText(const QTableWidget &table, int row, int column)
{
    if (const auto *choice = qobject_cast<const QComboBox *>(table.cellWidget(row, column)))
        return choice->currentText();
    const QTableWidgetItem *item = table.item(row, column);
    return item ? item->text() : QString();
}

// A column without a header item prints an empty caption.
QString captionOf(const QTableWidget &table, int column)
{
    const QTableWidgetItem *caption = table.horizontalHeaderItem(column);
    return caption ? caption->text() : QString();
}
} // namespace

TImportWindowMenus::TImportWindowMenus(QMainWindow &window, QString stateKey, std::function<void()> help)
    : m_window(window), m_stateKey(std::move(stateKey))
{
    // m_added is set only after both menus were added, so the destructor removes menus only when
    // this whole registration succeeded.
    Guard([this, &help] {
        CorvaleForms().AddWindowMenu(&m_window, m_window.menuBar());
        QAction *item = CorvaleForms().AddHelpMenu(&m_window, m_window.menuBar());
        // The help callback is moved into the connection, whose context is the window, so the
        // connection goes away with the window.
        QObject::connect(item, &QAction::triggered, &m_window, [help = std::move(help)] { Guard(help); });
        m_added = true;
        LoadWindowState(m_stateKey, &m_window);
    });
}

TImportWindowMenus::~TImportWindowMenus()
{
    // The place is saved in a guard of its own, so a failing save does not keep the menus from
    // being removed.
    Guard([this] { SaveWindowState(m_stateKey, &m_window); });
    Guard([this] {
        if (m_added) {
            m_added = false;
            CorvaleForms().RemoveWindowMenu(&m_window, m_window.menuBar());
            CorvaleForms().RemoveHelpMenu(&m_window, m_window.menuBar());
        }
    });
}

QMenu *AddImportPrintItems(QMainWindow &window, std::function<void(bool preview)> print)
{
    const QString archiveName = QStringLiteral("mnuArchive");
    // An existing archive menu is found by its object name, not by its text.
    QMenu *archive = MenuOfMenuBar(window.menuBar(), archiveName);
    if (!archive) {
        archive = window.menuBar()->addMenu(QStringLiteral("&Arkiv"));
        archive->setObjectName(archiveName);
    }
    // Ends as the last separator of the menu, or null when there is none, and insertActions then
    // appends at the end.
    QAction *before = nullptr;
    for (QAction *item : archive->actions()) {
        if (item->isSeparator())
            before = item;
    }
    auto *printItem = new QAction(QStringLiteral("Skriv &ut"), archive);
    printItem->setObjectName(QStringLiteral("mnuiPrint"));
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    auto *previewItem = new QAction(QStringLiteral("&Förhandsgranska"), archive);
    previewItem->setObjectName(QStringLiteral("mnuiPreview"));
    archive->insertActions(before, {printItem, previewItem});
    // The new separator goes before "Skriv ut", so the two items form a group between the items
    // above and the closing part below.
    if (before)
        archive->insertSeparator(printItem);
    // Each lambda holds its own copy of print; the inner Guard turns a fault of the print into a
    // message.
    QObject::connect(printItem, &QAction::triggered, &window, [print] { Guard([&print] { print(false); }); });
    QObject::connect(previewItem, &QAction::triggered, &window, [print] { Guard([&print] { print(true); }); });
    return archive;
}

void PrintImportTables(QWidget *owner, const QString &title, const QList<const QTableWidget *> &tables, bool preview)
{
    // The grid is as wide as the widest table and as long as all the tables' rows together.
    int columns = 0, rows = 0;
    for (const QTableWidget *table : tables) {
        columns = std::max(columns, table->columnCount());
        rows += table->rowCount();
    }
    if (rows == 0) {
        ShowMessageBox(QStringLiteral("Listan är tom: det finns inget att skriva ut."), TMessageKind::Information,
                       TMessageButton::OK);
        return;
    }

    // The list print reads the grid while it prints (modal), so the grid
    // lives as long as this call.
    TStringGrid grid;
    grid.setFont(tables.first()->font());
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    grid.SetColCount(columns);
    // One caption row, every data row, and two extra rows (an empty row and a caption row) for
    // each table after the first. Two tables of 3 and 4 rows give 1 + 7 + 2 = 10 rows.
    grid.SetRowCount(1 + rows + 2 * int(tables.size() - 1));
    int row = 0;
    for (const QTableWidget *table : tables) {
        // row is above 0 for every table after the first, even when the first table had no rows,
        // because its caption row was counted.
        if (row > 0) {
            row += 1; // an empty row before the table
            for (int column = 0; column < table->columnCount(); ++column)
                grid.SetCells(column, row, captionOf(*table, column));
        }
        for (int column = 0; column < table->columnCount(); ++column) {
            if (row == 0)
                grid.SetCells(column, 0, captionOf(*table, column));
            // A column keeps the widest width any table gives it, capped at widestPrintedColumn:
            // widths of 300 and 120 print as 240.
            grid.SetColWidths(column, std::max(grid.ColWidths(column),
                                               std::min(table->columnWidth(column), widestPrintedColumn)));
        }
        ++row;
        for (int tableRow = 0; tableRow < table->rowCount(); ++tableRow, ++row) {
            for (int column = 0; column < table->columnCount(); ++column)
                grid.SetCells(column, row, cellText(*table, tableRow, column));
        }
    }

    TfrmPrint &list = CorvaleForms().ListPrint();
    list.PrepareList(&grid, title, false);
    if (preview)
        list.PreviewList(owner);
    else
        list.PrintList(owner);
}
