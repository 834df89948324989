/*
 * A table widget for texts, in which every cell lives in m_cells, the fixed header rows and
 * columns included, while a table model shows the view only the part that is not fixed. The fixed
 * rows become the horizontal header text and the fixed columns the vertical one, and model indices
 * are grid coordinates shifted by the fixed counts. Changes to the shape are bracketed by
 * BeginUpdate/EndUpdate, which nest through m_updateLevel: the model is reset once, at the
 * outermost EndUpdate, and widths, header visibility and the current row are then applied again.
 * While that level is above zero, SetCells and the width setters signal nothing. Cells holding the
 * pending mark are worked out through m_pendingFill when the view or Cells reads them, and
 * m_row/m_col hold the current cell in grid coordinates, kept in step with the view's current
 * index.
 */
#include "foundation/StringGrid.h"

#include "foundation/Exceptions.h"
#include "foundation/PendingText.h"

#include <QHeaderView>
#include <QScopedValueRollback>

TStringGridModel::TStringGridModel(TStringGrid &grid) : QAbstractTableModel(&grid), m_grid(grid)
{
}

int TStringGridModel::rowCount(const QModelIndex &parent) const
{
    // Fixed rows are shown as the header, so a grid of 10 rows with 1 fixed row gives the view 9
    // rows.
    return parent.isValid() ? 0 : qMax(0, m_grid.m_rowCount - m_grid.m_fixedRows);
}

int TStringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_grid.m_colCount - m_grid.m_fixedCols);
}

QVariant TStringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const int row = index.row() + m_grid.m_fixedRows;
    const int col = index.column() + m_grid.m_fixedCols;
    if (m_grid.CellPending(col, row)) {
        // The view paints from the top row down: the rows just above and a
        // few screens below are filled with this one.
        try {
            // A read of row 300 fills every pending row from 250 to 450 in one call to the filler;
            // FillPending clamps the window to the rows that are not fixed.
            m_grid.FillPending(row - 50, row + 150);
        } catch (...) {
            // An exception must not leave a paint event; the cell stays
            // waiting and shows empty until it can be read.
            return QString();
        }
        // FillPending clears whatever the filler leaves waiting, so the cell can still be waiting
        // only when this read happens inside a running fill, which returns at once.
        if (m_grid.CellPending(col, row))
            return QString();
    }
    return m_grid.m_cells[row][col];
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    QStringList lines;
    // A column's header joins the cells of all its fixed rows with line breaks, so two fixed rows
    // give a two-line header; a row's header joins its fixed-column cells with blanks.
    if (orientation == Qt::Horizontal) {
        const int col = section + m_grid.m_fixedCols;
        if (col >= m_grid.m_colCount)
            return QVariant();
        for (int row = 0; row < m_grid.m_fixedRows; ++row)
            lines.append(m_grid.m_cells[row][col]);
        return lines.join(QLatin1Char('\n'));
    }
    const int row = section + m_grid.m_fixedRows;
    if (row >= m_grid.m_rowCount)
        return QVariant();
    for (int col = 0; col < m_grid.m_fixedCols; ++col)
        lines.append(m_grid.m_cells[row][col]);
    return lines.join(QLatin1Char(' '));
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Cells are editable only while SetEditing(true) is in force; the edit triggers set there
    // decide how an editor opens.
    if (index.isValid() && m_grid.m_editing)
        result |= Qt::ItemIsEditable;
    return result;
}

bool TStringGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_grid.m_editing)
        return false;
    const int row = index.row() + m_grid.m_fixedRows;
    const int col = index.column() + m_grid.m_fixedCols;
    m_grid.SetCells(col, row, value.toString());
    // CellEdited reports grid coordinates, fixed rows and columns included, not model ones.
    emit m_grid.CellEdited(col, row);
    return true;
}

TStringGrid::TStringGrid(QWidget *parent) : QTableView(parent), m_model(new TStringGridModel(*this))
{
    // Storage and widths are sized before the model is attached, so the model's first queries read
    // valid cells.
    m_cells.resize(m_rowCount);
    for (auto &row : m_cells)
        row.resize(m_colCount);
    m_colWidths.fill(m_defaultColWidth, m_colCount);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(18);
    // One empty update cycle applies the widths, header visibility and current row from the start.
    Reset();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckCol(int col) const
{
    if (col < 0 || col >= m_colCount)
        throw EInvalidCol(QStringLiteral("Invalid column number"));
}

void TStringGrid::CheckRow(int row) const
{
    if (row < 0 || row >= m_rowCount)
        throw EInvalidRow(QStringLiteral("Invalid row number"));
}

void TStringGrid::BeginUpdate()
{
    // Only the outermost BeginUpdate starts a model reset; nested calls only count, so two
    // Begin/End pairs inside each other reset once.
    if (m_updateLevel++ == 0)
        m_model->beginResetModel();
}

void TStringGrid::EndUpdate()
{
    // An unmatched EndUpdate is ignored, so the level never goes below zero.
    if (m_updateLevel == 0)
        return;
    if (--m_updateLevel == 0) {
        m_model->endResetModel();
        ApplyWidths();
        verticalHeader()->setVisible(m_fixedCols > 0);
        horizontalHeader()->setVisible(m_fixedRows > 0);
        ShowCurrent();
    }
}

void TStringGrid::Reset()
{
    BeginUpdate();
    EndUpdate();
}

void TStringGrid::SetColCount(int count)
{
    if (count < 0)
        throw EInvalidCol(QStringLiteral("Invalid column count"));
    if (count == m_colCount)
        return;
    BeginUpdate();
    m_colCount = count;
    for (auto &row : m_cells)
        row.resize(count);
    m_colWidths.resize(count);
    // Columns that resize just added hold width 0 and get the default width; columns that were
    // there keep their widths.
    for (int col = 0; col < count; ++col) {
        if (m_colWidths[col] <= 0)
            m_colWidths[col] = m_defaultColWidth;
    }
    // Fixed columns stay below the count: shrinking to 3 columns with 3 fixed leaves 2 fixed, and
    // 0 columns leaves 0 fixed.
    if (m_fixedCols >= count)
        m_fixedCols = qMax(0, count - 1);
    KeepCurrentInside();
    EndUpdate();
}

void TStringGrid::SetRowCount(int count)
{
    if (count < 0)
        throw EInvalidRow(QStringLiteral("Invalid row count"));
    if (count == m_rowCount)
        return;
    BeginUpdate();
    const int old = m_rowCount;
    m_rowCount = count;
    m_cells.resize(count);
    // Only the new rows need sizing; removed rows are dropped with their texts.
    for (int row = old; row < count; ++row)
        m_cells[row].resize(m_colCount);
    if (m_fixedRows >= count)
        m_fixedRows = qMax(0, count - 1);
    KeepCurrentInside();
    EndUpdate();
}

void TStringGrid::SetFixedCols(int count)
{
    // Zero fixed columns are always allowed; otherwise at least one column that is not fixed must
    // remain.
    if (count < 0 || (count > 0 && count >= m_colCount))
        throw EInvalidCol(QStringLiteral("Fixed column count must be less than column count"));
    BeginUpdate();
    m_fixedCols = count;
    KeepCurrentInside();
    EndUpdate();
}

void TStringGrid::SetFixedRows(int count)
{
    if (count < 0 || (count > 0 && count >= m_rowCount))
        throw EInvalidRow(QStringLiteral("Fixed row count must be less than row count"));
    BeginUpdate();
    m_fixedRows = count;
    KeepCurrentInside();
    EndUpdate();
}

QString TStringGrid::Cells(int col, int row) const
{
    CheckCol(col);
    CheckRow(row);
    if (CellPending(col, row)) {
        // A read that does not come from the view fills every pending row of the grid, not a
        // window.
        FillPending(m_fixedRows, m_rowCount - 1);
        // Read during the filler's own work: the text is not there yet.
        if (CellPending(col, row))
            return QString();
    }
    return m_cells[row][col];
}

// Returns the raw text, which may be the pending mark; it never starts a fill.
const QString &TStringGrid::StoredCell(int col, int row) const
{
    CheckCol(col);
    CheckRow(row);
    return m_cells[row][col];
}

bool TStringGrid::CellPending(int col, int row) const
{
    return TPendingText::Is(m_cells[row][col]);
}

void TStringGrid::FillPending(int first, int last) const
{
    // Guards against re-entry: a filler that reads cells would otherwise call itself again.
    if (m_fillingPending)
        return;
    first = qMax(first, m_fixedRows);
    last = qMin(last, m_rowCount - 1);
    QList<int> rows;
    // Each row with at least one pending cell goes to the filler once, in ascending order.
    for (int row = first; row <= last; ++row) {
        for (int col = 0; col < m_colCount; ++col) {
            if (CellPending(col, row)) {
                rows.append(row);
                break;
            }
        }
    }
    if (rows.isEmpty())
        return;
    // The grid is not changed for its reader: the texts were there all
    // along, only not worked out yet, and the view is told nothing.
    auto *self = const_cast<TStringGrid *>(this);
    if (m_pendingFill) {
        const QScopedValueRollback<bool> filling(self->m_fillingPending, true);
        // The raised update level keeps the filler's SetCells calls from sending change signals,
        // even when the fill runs inside a paint; both values are restored when the scope ends,
        // also on an exception.
        const QScopedValueRollback<int> quiet(self->m_updateLevel, m_updateLevel + 1);
        m_pendingFill(rows);
    }
    // Whatever is still pending, or everything when no filler is set, becomes empty, so each
    // pending cell is waited on at most once.
    for (const int row : std::as_const(rows)) {
        for (int col = 0; col < m_colCount; ++col) {
            if (CellPending(col, row))
                self->m_cells[row][col] = QString();
        }
    }
}

void TStringGrid::SetCells(int col, int row, const QString &text)
{
    CheckCol(col);
    CheckRow(row);
    m_cells[row][col] = text;
    // During an update, the outermost EndUpdate's model reset covers the change.
    if (m_updateLevel > 0)
        return;
    // A cell in a fixed row is header text of its column, and one in a fixed column is header text
    // of its row; a corner cell that is both shows nowhere, so nothing is signalled for it.
    if (row < m_fixedRows) {
        if (col >= m_fixedCols)
            emit m_model->headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    } else if (col < m_fixedCols) {
        emit m_model->headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    } else {
        const QModelIndex index = m_model->index(row - m_fixedRows, col - m_fixedCols);
        emit m_model->dataChanged(index, index, {Qt::DisplayRole});
    }
}

void TStringGrid::KeepCurrentInside()
{
    // The upper bound is never below the lower one: with 0 rows and 0 fixed rows, m_row becomes 0.
    m_row = qBound(m_fixedRows, m_row, qMax(m_fixedRows, m_rowCount - 1));
    m_col = qBound(m_fixedCols, m_col, qMax(m_fixedCols, m_colCount - 1));
}

void TStringGrid::ShowCurrent()
{
    const QModelIndex index = m_model->index(m_row - m_fixedRows, m_col - m_fixedCols);
    // Invalid when no cell outside the fixed area exists; the grid's current position is then kept
    // unchanged.
    if (!index.isValid())
        return;
    // m_row and m_col are put back after setCurrentIndex, so code run by the selection change
    // cannot move the grid's current cell away from the one being shown.
    const int row = m_row;
    const int col = m_col;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_row = row;
    m_col = col;
}

void TStringGrid::SetRow(int row)
{
    if (row < m_fixedRows || row >= m_rowCount)
        throw EInvalidRow(QStringLiteral("Invalid row number"));
    m_row = row;
    // Inside an update, EndUpdate shows the current cell later; the signal is still sent at once.
    if (m_updateLevel == 0)
        ShowCurrent();
    emit CurrentCellChanged(m_col, m_row);
}

void TStringGrid::SetCol(int col)
{
    if (col < m_fixedCols || col >= m_colCount)
        throw EInvalidCol(QStringLiteral("Invalid column number"));
    m_col = col;
    if (m_updateLevel == 0)
        ShowCurrent();
    emit CurrentCellChanged(m_col, m_row);
}

void TStringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid())
        return;
    const int row = current.row() + m_fixedRows;
    const int col = current.column() + m_fixedCols;
    // A change started by SetRow, SetCol or ShowCurrent already matches m_row/m_col, so
    // CurrentCellChanged is not sent a second time.
    if (row == m_row && col == m_col)
        return;
    m_row = row;
    m_col = col;
    emit CurrentCellChanged(m_col, m_row);
}

int TStringGrid::ColWidths(int col) const
{
    CheckCol(col);
    return m_colWidths[col];
}

void TStringGrid::SetColWidths(int col, int width)
{
    CheckCol(col);
    m_colWidths[col] = width;
    if (m_updateLevel == 0)
        ApplyWidths();
}

void TStringGrid::SetStretchCol(int col)
{
    // An out-of-range column is stored as it is and only switches stretching off in ApplyWidths.
    m_stretchCol = col;
    if (m_updateLevel == 0)
        ApplyWidths();
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Only a grid that stretches a column needs new widths when its size changes.
    if (m_stretchCol >= m_fixedCols && m_stretchCol < m_colCount && m_updateLevel == 0)
        ApplyWidths();
}

void TStringGrid::ApplyWidths()
{
    const QScopedValueRollback<bool> applying(m_applyingWidths, true);
    const bool stretching = m_stretchCol >= m_fixedCols && m_stretchCol < m_colCount;
    int others = 0;
    if (stretching) {
        for (int col = m_fixedCols; col < m_colCount; ++col) {
            if (col != m_stretchCol)
                others += m_colWidths[col];
        }
    }
    for (int col = m_fixedCols; col < m_colCount; ++col) {
        // Viewport 600, other columns 100+150 and stretch column 200: it gets max(200, 350) = 350,
        // never less than its stored width.
        const int width = stretching && col == m_stretchCol ? qMax(m_colWidths[col], viewport()->width() - others)
                                                            : m_colWidths[col];
        setColumnWidth(col - m_fixedCols, width);
    }
    int fixedWidth = 0;
    for (int col = 0; col < m_fixedCols; ++col)
        fixedWidth += m_colWidths[col];
    // Fixed columns are not view columns: their summed widths size the vertical header that shows
    // them.
    if (m_fixedCols > 0)
        verticalHeader()->setFixedWidth(fixedWidth);
}

void TStringGrid::MoveRows(int first, const QVector<int> &order)
{
    const int n = int(order.size());
    if (first < 0 || n > m_rowCount - first)
        throw EInvalidRow(QStringLiteral("Invalid row order"));
    QVector<bool> taken(n, false);
    for (const int source : order) {
        // order must name each of 0..n-1 exactly once; entries are relative to first.
        if (source < 0 || source >= n || taken[source])
            throw EInvalidRow(QStringLiteral("Invalid row order"));
        taken[source] = true;
    }
    BeginUpdate();
    QVector<QVector<QString>> rows(n);
    // With first = 2 and order {1,0}, new row 2 is old row 3 and new row 3 is old row 2. The rows
    // are gathered first because moving them in place would overwrite rows still needed.
    for (int i = 0; i < n; ++i)
        rows[i] = std::move(m_cells[first + order[i]]);
    for (int i = 0; i < n; ++i)
        m_cells[first + i] = std::move(rows[i]);
    EndUpdate();
}

void TStringGrid::SetEditing(bool on)
{
    if (on == m_editing)
        return;
    // An open editor's text is committed while m_editing is still true, so the model's setData
    // accepts it before the cells stop being editable.
    if (!on)
        CommitEditor();
    m_editing = on;
    // AnyKeyPressed lets typing alone start an edit.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void TStringGrid::CommitEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is the visible child of the viewport; a closed one is
    // hidden until it is deleted.
    const auto children = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children) {
        if (editor->isHidden())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        return;
    }
}

void TStringGrid::AssignColumnProperties(const TStringGrid &)
{
    // A plain grid has no properties per column beyond its widths.
}
