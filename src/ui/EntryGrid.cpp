/*
 * TEntryGrid is a table whose row 0 and column 0 are title cells and whose other cells are edited
 * through editors chosen by per-row or per-column rules. The delegate builds each editor and
 * reports its opening and closing to the grid, which keeps the open editor and its cell so that
 * CommitEdit, Paste and a loss of focus can write it back. Pasted text is first checked as the
 * whole text the cell would hold, and a refusal is shown in an error box. CellEdited is emitted
 * only when an editor's text differs from the cell's. When focus leaves the grid, the open edit is
 * committed and Left is emitted.
 */
#include "ui/EntryGrid.h"

#include "foundation/ErrorGuard.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBox.h"
#include "foundation/PGEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

// Makes the editor a cell's rule asks for and moves texts between it and
// the cell.
class TEntryGridDelegate final : public QStyledItemDelegate
{
public:
    explicit TEntryGridDelegate(TEntryGrid &grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // A None rule returns no editor, so the cell does not open. For a number, negatives are
        // allowed only when the Minimum text starts with '-': "-10" allows them, "0" does not.
        const TEntryGrid::TCellEdit rule = m_grid.CellEdit(index.column(), index.row());
        QLineEdit *editor = nullptr;
        switch (rule.Kind) {
        case TEntryGrid::TEditKind::Number: {
            auto *edit = new TNumericalEdit(parent);
            edit->SetNumDecimals(rule.Decimals);
            edit->SetNegValues(rule.Minimum.startsWith(QLatin1Char('-')));
            edit->SetMaxValue(rule.Maximum);
            edit->SetMinValue(rule.Minimum);
            editor = edit;
            break;
        }
        case TEntryGrid::TEditKind::Reps:
            editor = new TRepsEdit(parent);
            break;
        case TEntryGrid::TEditKind::Text: {
            auto *edit = new QLineEdit(parent);
            if (rule.MaxLength > 0)
                edit->setMaxLength(rule.MaxLength);
            editor = edit;
            break;
        }
        case TEntryGrid::TEditKind::None:
            return nullptr;
        }
        editor->setFrame(false);
        // The grid must know the open editor, for CommitEdit, Paste and its key and menu filter.
        m_grid.EditorOpened(editor, index);
        return editor;
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // The grid's record is cleared before the widget goes, so m_editor never points at a
        // destroyed editor.
        m_grid.EditorClosed(editor);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        // The custom edits exchange their text through SetValue and Value rather than the plain
        // line text.
        if (auto *edit = qobject_cast<TPGCustomEdit *>(editor))
            edit->SetValue(text);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text;
        if (auto *edit = qobject_cast<TPGCustomEdit *>(editor))
            text = edit->Value();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        // Unchanged text neither writes the cell nor emits CellEdited, so opening and leaving an
        // editor without typing reports nothing.
        if (model->data(index, Qt::EditRole).toString() == text)
            return;
        model->setData(index, text, Qt::EditRole);
        emit m_grid.CellEdited(index.column(), index.row());
    }

private:
    TEntryGrid &m_grid;
};

// The arguments come as columns, then rows, while QTableWidget takes rows first.
TEntryGrid::TEntryGrid(int colCount, int rowCount, QWidget *parent) : QTableWidget(rowCount, colCount, parent)
{
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setDefaultSectionSize(40);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setItemDelegate(new TEntryGridDelegate(*this));
    const QBrush titleBrush = palette().button();
    for (int row = 0; row < rowCount; ++row) {
        for (int col = 0; col < colCount; ++col) {
            // Every cell gets an item, so ItemAt never yields null for a cell that passes
            // CheckCell.
            auto *item = new QTableWidgetItem;
            if (row == 0 || col == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(titleBrush);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            }
            setItem(row, col, item);
        }
    }
    // The first data cell starts current when the grid has one.
    if (rowCount > 1 && colCount > 1)
        setCurrentCell(1, 1);
    // CellSelected gives the column first; a move to no cell (negative indices) is not reported.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row >= 0 && col >= 0)
            emit CellSelected(col, row);
    });
    // The connection is application-wide but uses the grid as context, so it ends when the grid is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) { FocusChanged(old, now); });
}

// Every access by column and row goes through this check, which throws rather than returning a
// default.
void TEntryGrid::CheckCell(int col, int row) const
{
    if (col < 0 || col >= columnCount())
        throw EInvalidCol(QStringLiteral("Invalid column number"));
    if (row < 0 || row >= rowCount())
        throw EInvalidRow(QStringLiteral("Invalid row number"));
}

QTableWidgetItem *TEntryGrid::ItemAt(int col, int row) const
{
    CheckCell(col, row);
    return item(row, col);
}

QString TEntryGrid::Cells(int col, int row) const
{
    return ItemAt(col, row)->text();
}

void TEntryGrid::SetCells(int col, int row, const QString &text)
{
    QTableWidgetItem *cell = ItemAt(col, row);
    // SetCells only writes the item; it never emits CellEdited, which only the delegate's
    // setModelData does.
    if (cell->text() != text)
        cell->setText(text);
}

void TEntryGrid::ClearData()
{
    // The open editor is written back first; left open, its later close would write its old text
    // over the cleared cell.
    CommitEdit();
    for (int row = 1; row < rowCount(); ++row) {
        for (int col = 1; col < columnCount(); ++col)
            SetCells(col, row, QString());
    }
}

int TEntryGrid::Row() const
{
    return currentRow();
}

int TEntryGrid::Col() const
{
    return currentColumn();
}

void TEntryGrid::SetCurrentCell(int col, int row)
{
    CheckCell(col, row);
    setCurrentCell(row, col);
}

void TEntryGrid::SetRowEdit(int row, const TCellEdit &edit)
{
    m_rowEdits.insert(row, edit);
}

void TEntryGrid::SetColEdit(int col, const TCellEdit &edit)
{
    m_colEdits.insert(col, edit);
}

TEntryGrid::TCellEdit TEntryGrid::CellEdit(int col, int row) const
{
    // Title cells get a default rule. A row's rule wins over its column's: with rules for row 3
    // and column 2, cell (2, 3) uses row 3's; with neither, the rule is default-constructed.
    if (row <= 0 || col <= 0)
        return TCellEdit();
    if (m_rowEdits.contains(row))
        return m_rowEdits.value(row);
    return m_colEdits.value(col);
}

void TEntryGrid::SetColWidths(int col, int width)
{
    CheckCell(col, 0);
    setColumnWidth(col, width);
}

void TEntryGrid::CommitEdit()
{
    if (!m_editor)
        return;
    // A local copy is needed because closeEditor ends in destroyEditor, which clears m_editor
    // through EditorClosed.
    QWidget *editor = m_editor;
    // The persistent index becomes invalid when its row is removed; the editor is then closed
    // without writing.
    if (m_editIndex.isValid())
        itemDelegate()->setModelData(editor, model(), m_editIndex);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TEntryGrid::EditCurrentCell()
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && (index.flags() & Qt::ItemIsEditable))
        edit(index);
}

// An empty return means the text is accepted, and then `value` gets what the cell should hold: the
// number as TypedNumber gives it, repetitions in lower case, other text trimmed.
QString TEntryGrid::Refusal(const TCellEdit &rule, const QString &text, QString *value)
{
    const QString typed = text.trimmed();
    QString result = typed;
    QString refusal;
    switch (rule.Kind) {
    case TEditKind::Number: {
        // The numeric field that keeps what is typed says what it refuses
        // in the words it uses for typing.
        TNumericalEdit check;
        check.SetNumDecimals(rule.Decimals);
        check.SetNegValues(rule.Minimum.startsWith(QLatin1Char('-')));
        check.SetMaxValue(rule.Maximum);
        check.SetMinValue(rule.Minimum);
        check.SetKeepsTyped(true);
        check.setText(typed);
        refusal = check.Refusal();
        if (refusal.isEmpty())
            result = check.TypedNumber();
        break;
    }
    case TEditKind::Reps: {
        // The same words as the repetitions field that keeps what is typed.
        refusal = TRepsEdit::RefusalOf(typed);
        result = typed.toLower();
        break;
    }
    case TEditKind::Text:
        // With MaxLength 20 and 25 characters typed, the message reads "25 tecken" and "Högst 20
        // tecken".
        if (rule.MaxLength > 0 && typed.size() > rule.MaxLength)
            refusal = QStringLiteral("Texten är för lång: %1 tecken. Högst %2 tecken får plats.")
                          .arg(typed.size())
                          .arg(rule.MaxLength);
        break;
    case TEditKind::None:
        refusal = QStringLiteral("Rutan går inte att ändra.");
        break;
    }
    if (refusal.isEmpty() && value)
        *value = result;
    return refusal;
}

bool TEntryGrid::Paste(const QString &text)
{
    // The cell of the open editor, otherwise the current cell.
    const QModelIndex index = m_editor && m_editIndex.isValid() ? QModelIndex(m_editIndex) : currentIndex();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return false;
    const TCellEdit rule = CellEdit(index.column(), index.row());
    if (rule.Kind == TEditKind::None)
        return false;
    // Into an open editor the text goes where its cursor is, over what is
    // selected; the whole result must be what the cell takes.
    QString whole = text;
    auto *line = qobject_cast<QLineEdit *>(m_editor.data());
    if (line) {
        QString current = line->text();
        int position = line->cursorPosition();
        if (line->hasSelectedText()) {
            position = line->selectionStart();
            current.remove(position, line->selectedText().size());
        }
        // With "12" in the editor and the cursor after "1", pasting "5" gives "152"; with "2"
        // selected, it gives "15".
        whole = current.insert(position, text);
    }
    QString value;
    const QString refusal = Refusal(rule, whole, &value);
    if (!refusal.isEmpty()) {
        // Showing the box can move focus out of the grid, which commits and closes the editor
        // through FocusChanged; the QPointer is then null and no focus is set.
        QPointer<QWidget> focus = line ? static_cast<QWidget *>(line) : static_cast<QWidget *>(this);
        ShowMessageBox(refusal, TMessageKind::Error, TMessageButton::OK);
        if (focus)
            focus->setFocus();
        return false;
    }
    // Without an open editor one is opened on the cell, filled and committed at once, so the value
    // reaches the cell through setModelData and CellEdited just as typing would.
    const bool opened = !line;
    if (opened) {
        setCurrentIndex(index);
        edit(index);
        line = qobject_cast<QLineEdit *>(m_editor.data());
        if (!line)
            return false;
    }
    if (auto *custom = qobject_cast<TPGCustomEdit *>(line))
        custom->SetValue(value);
    else
        line->setText(value);
    if (opened)
        CommitEdit();
    return true;
}

void TEntryGrid::EditorOpened(QWidget *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_editIndex = index;
    // Ctrl+V and Shift+Insert in the editor paste as the menu does.
    editor->installEventFilter(this);
}

bool TEntryGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only events of the open editor are handled here.
    if (watched != m_editor)
        return QTableWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        Guard([this] { Paste(QGuiApplication::clipboard()->text()); });
        // The key press is consumed so that the editor's own paste does not also run.
        return true;
    }
    // The editor's own menu, with its paste going the grid's way too.
    auto *custom = qobject_cast<TPGCustomEdit *>(m_editor.data());
    if (custom && event->type() == QEvent::ContextMenu) {
        Guard([this, custom, event] {
            QMenu *menu = custom->CreateContextMenu();
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const QList<QAction *> actions = menu->actions();
            for (QAction *action : actions) {
                if (action->objectName() != QLatin1String("edit-paste"))
                    continue;
                // The editor's own paste handler is cut off, so the menu's paste passes the grid's
                // check like the keys do.
                disconnect(action, &QAction::triggered, custom, nullptr);
                connect(action, &QAction::triggered, this,
                        [this] { Guard([this] { Paste(QGuiApplication::clipboard()->text()); }); });
            }
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        });
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void TEntryGrid::EditorClosed(QWidget *editor)
{
    if (m_editor == editor) {
        m_editor = nullptr;
        m_editIndex = QPersistentModelIndex();
    }
}

bool TEntryGrid::Contains(const QWidget *widget) const
{
    // Editors are children of the table's viewport, so isAncestorOf also covers an open editor.
    return widget && (widget == this || isAncestorOf(widget));
}

void TEntryGrid::FocusChanged(QWidget *old, QWidget *now)
{
    // This acts only when focus moves from the grid or its editor to a widget outside it; a move
    // to no widget is ignored.
    if (!Contains(old) || Contains(now) || !now)
        return;
    Guard([this] {
        CommitEdit();
        emit Left();
    });
}
