/*
 * Sums a diary's activities year by year over a part of the year and shows them in a grid with one
 * row per year and a totals row below it. The user sets the from and to month and day, and
 * searching runs TSummaries' check, Summarize and BuildTable before Fill puts the rows in the grid
 * and sorts them by year. A second grid holds the totals row and follows the first grid's column
 * widths and horizontal scroll. Column widths are read from and saved to the user registry under
 * the column names. App notifications rebuild the columns when names, settings or the database
 * change. Printing copies the grid and its totals into a hidden grid.
 */
#include "analysis/Summary.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/SettingsWindow.h"
#include "export/GenReport.h"
#include "export/PrintTtl.h"
#include "foundation/CompGrid.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/Observer.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtilsWidgets.h"
#include "foundation/SettingsFiles.h"
#include "foundation/Sorting.h"
#include "model/ActivityName.h"

#include <QCloseEvent>
#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const QString settingsRoot = QString::fromLatin1(SettingsFiles::KeyRoot);
// Window state, column widths and the sort dialog's choices each have their own key below the
// application's settings root.
const QString windowKey = settingsRoot + QStringLiteral("\\SummaryWindow");
const QString columnsKey = settingsRoot + QStringLiteral("\\SummaryColumns");
const QString sortKey = settingsRoot + QStringLiteral("\\SummarySort");
const QString busyId = QStringLiteral("Summary");
const QString yearTitle = QStringLiteral("År");
const QString totalTitle = QStringLiteral("Totalt");
// Column 0's width is stored under this name, and every other column under its name plus
// widthSuffix, so a width follows its column by name rather than by position.
const QString yearWidthName = QStringLiteral("ÅrWidth");
const QString widthSuffix = QStringLiteral("Width");
// Topic numbers handed to ShowHelp: the window's own help and the three items added under its help
// menu.
constexpr int helpTopic = 39;
constexpr int searchHelpTopic = 40;
constexpr int sortHelpTopic = 41;
constexpr int printHelpTopic = 42;
// The floor used both when widths are applied to the grids and when they are written to the
// registry.
constexpr int leastColumnWidth = 20;
// Room beside a cell's text: the grid's margins and a little air.
constexpr int cellPadding = 12;

// Pads to two digits with a leading zero: 3 gives "03" and 12 gives "12". Used only by the print
// title.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A field for a whole number from 1 to maximum, with no negative values and no search keys. Months
// get 12 and days start at 31, and numedtMonthExit later narrows a day field to its month.
TNumericalEdit *wholeNumberEdit(const char *name, int maximum, QWidget *parent)
{
    auto *edit = new TNumericalEdit(QLatin1String(name), parent);
    edit->SetNumDecimals(0);
    edit->SetNegValues(false);
    edit->SetAllowSearchKeys(false);
    edit->SetMinValue(QStringLiteral("1"));
    edit->SetMaxValue(QString::number(maximum));
    edit->setMaximumWidth(48);
    return edit;
}

// A titled box with the two captions in row 0 and the month and day fields below them. Each
// caption is the buddy label of its field.
QGroupBox *periodGroup(const char *name, const QString &title, const char *monthLabel, const char *dayLabel,
                       TNumericalEdit *month, TNumericalEdit *day, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QGridLayout(box);
    auto *lblMonth = new QLabel(QStringLiteral("Månad"), box);
    lblMonth->setObjectName(QLatin1String(monthLabel));
    lblMonth->setBuddy(month);
    auto *lblDay = new QLabel(QStringLiteral("Dag"), box);
    lblDay->setObjectName(QLatin1String(dayLabel));
    lblDay->setBuddy(day);
    layout->addWidget(lblMonth, 0, 0);
    layout->addWidget(lblDay, 0, 1);
    layout->addWidget(month, 1, 0);
    layout->addWidget(day, 1, 1);
    return box;
}
}

// BuildWindow and BuildMenus run first because the guarded steps below use the menu bar, the grids
// and the fields they create.
TfrmSummary::TfrmSummary(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmSummary"));
    setWindowTitle(QStringLiteral("Summering"));
    setMinimumSize(350, 200);
    resize(560, 400);
    BuildWindow();
    BuildMenus();

    // FormCreate.
    Guard([this] {
        CorvaleForms().AddWindowMenu(this, menuBar());
        // Set straight after the window menu is added, so that the destructor removes the menus
        // only when they were added.
        m_menusAdded = true;
        QAction *help = CorvaleForms().AddHelpMenu(this, menuBar());
        connect(help, &QAction::triggered, this, [this] { Guard([this] { m_app.ShowHelp(helpTopic); }); });
        // The three extra topics go into the menu that holds the help item, and only when that
        // parent is a QMenu.
        if (QMenu *helpMenu = qobject_cast<QMenu *>(help->parent())) {
            const auto addTopic = [this, helpMenu](const char *name, const QString &caption, int topic) {
                QAction *item = helpMenu->addAction(caption);
                item->setObjectName(QLatin1String(name));
                connect(item, &QAction::triggered, this, [this, topic] { Guard([this, topic] { m_app.ShowHelp(topic); }); });
            };
            addTopic("mnuiSearchHelp", QStringLiteral("S&ummera..."), searchHelpTopic);
            addTopic("mnuiSortHelp", QStringLiteral("S&ortera..."), sortHelpTopic);
            addTopic("mnuiPrintHelp", QStringLiteral("Skriva &ut..."), printHelpTopic);
        }
        // Through the observer, ObserverChange hears the application's notifications until the
        // destructor detaches it.
        m_observer = new TSubjectObserver(this);
        m_observer->SetOnChange([this](const TObservation &observation) { ObserverChange(observation); });
        m_app.Attach(m_observer);
        // LoadNames must come before BuildColumns, which reads m_namesLoaded to decide whether
        // there are any headers to ask for.
        LoadNames();
        BuildColumns();
        LoadWindowState(windowKey, this);
        // The hidden grid that BuildPrintGrid fills, so printing never adds rows to the visible
        // grid.
        m_printGrid = new TComplexGrid(this);
        m_printGrid->setObjectName(QStringLiteral("cplxgrdPrint"));
        m_printGrid->hide();
        // Sets the sort and print items from m_years, which BuildColumns has just set to 0.
        UpdateMenu();
    });
}

// Window state and widths are saved first, while the grids still hold the present columns;
// detaching and menu removal follow as a separate guarded step.
TfrmSummary::~TfrmSummary()
{
    // FormDestroy.
    Guard([this] {
        SaveWindowState(windowKey, this);
        SaveWidths();
    });
    Guard([this] {
        // Detaches only an observer that exists and is still attached.
        if (m_observer && m_app.IsAttached(m_observer))
            m_app.Detach(m_observer);
        // The flag is cleared before removal, so the menus are removed at most once.
        if (m_menusAdded) {
            m_menusAdded = false;
            CorvaleForms().RemoveWindowMenu(this, menuBar());
            CorvaleForms().RemoveHelpMenu(this, menuBar());
        }
    });
}

// ---------------------------------------------------------------------------
// Building

void TfrmSummary::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlSummary"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);

    // Days start with a maximum of 31; leaving a month field narrows its day field.
    m_numedtFromMonth = wholeNumberEdit("numedtFromMonth", 12, central);
    m_numedtFromDay = wholeNumberEdit("numedtFromDay", 31, central);
    m_numedtToMonth = wholeNumberEdit("numedtToMonth", 12, central);
    m_numedtToDay = wholeNumberEdit("numedtToDay", 31, central);
    auto *top = new QHBoxLayout;
    top->addWidget(periodGroup("grbxFrom", QStringLiteral("F&rån"), "lblFromMonth", "lblFromDay", m_numedtFromMonth,
                               m_numedtFromDay, central));
    top->addWidget(periodGroup("grbxTo", QStringLiteral("&Till"), "lblToMonth", "lblToDay", m_numedtToMonth,
                               m_numedtToDay, central));
    top->addStretch(1);
    layout->addLayout(top);
    // Only the month fields react on leaving them: they set the greatest day that their day field
    // accepts.
    connect(m_numedtFromMonth, &TPGCustomEdit::Exit, this,
            [this] { Guard([this] { numedtMonthExit(m_numedtFromMonth, m_numedtFromDay); }); });
    connect(m_numedtToMonth, &TPGCustomEdit::Exit, this,
            [this] { Guard([this] { numedtMonthExit(m_numedtToMonth, m_numedtToDay); }); });

    // No fixed columns and a single fixed title row, with the user selecting whole rows.
    m_cplxgrdSummary = new TComplexGrid(central);
    m_cplxgrdSummary->setObjectName(QStringLiteral("cplxgrdSummary"));
    m_cplxgrdSummary->SetFixedCols(0);
    m_cplxgrdSummary->SetFixedRows(1);
    m_cplxgrdSummary->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_cplxgrdSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Both grids scroll by pixels, so that the totals row can stand exactly
    // under the columns at any offset.
    m_cplxgrdSummary->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_cplxgrdSummary, 1);

    // The totals row: not for the user's hands, only following the grid.
    m_pnlTotal = new QWidget(central);
    m_pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
    auto *totalLayout = new QHBoxLayout(m_pnlTotal);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    totalLayout->setSpacing(0);
    m_cplxgrdTotal = new TComplexGrid(m_pnlTotal);
    m_cplxgrdTotal->setObjectName(QStringLiteral("cplxgrdTotal"));
    m_cplxgrdTotal->SetFixedCols(0);
    m_cplxgrdTotal->SetFixedRows(0);
    // Exactly one row and no scroll bars: the panel only ever shows the totals, scrolled in code
    // by ScrollTotal.
    m_cplxgrdTotal->SetRowCount(1);
    m_cplxgrdTotal->SetOptionsComplex({});
    m_cplxgrdTotal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cplxgrdTotal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cplxgrdTotal->setSelectionMode(QAbstractItemView::NoSelection);
    m_cplxgrdTotal->setFocusPolicy(Qt::NoFocus);
    QFont bold = m_cplxgrdTotal->font();
    bold.setBold(true);
    m_cplxgrdTotal->setFont(bold);
    // One row's height plus the frame on both sides and two pixels, so the single row shows whole.
    m_cplxgrdTotal->setFixedHeight(m_cplxgrdTotal->DefaultRowHeight() + 2 * m_cplxgrdTotal->frameWidth() + 2);
    m_cplxgrdTotal->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    totalLayout->addWidget(m_cplxgrdTotal, 1);
    // Room under the year grid's vertical scroll bar while it shows: the
    // totals row is then exactly as wide as the grid's cells, and both
    // scroll over the same range.
    m_pnlScrollRoom = new QWidget(m_pnlTotal);
    m_pnlScrollRoom->setObjectName(QStringLiteral("pnlScrollRoom"));
    m_pnlScrollRoom->hide();
    totalLayout->addWidget(m_pnlScrollRoom);
    // Disabled, so the totals row takes no clicks or keys.
    m_pnlTotal->setEnabled(false);
    layout->addWidget(m_pnlTotal);

    // Before a sort, remembers the year in column 0 of the current row. It stays empty when the
    // current row is the title row or lies past the last row.
    connect(m_cplxgrdSummary, &TComplexGrid::OnBeforeSorted, this, [this](bool &cursor) {
        cursor = false;
        const int row = m_cplxgrdSummary->Row();
        m_sortYear = row >= m_cplxgrdSummary->FixedRows() && row < m_cplxgrdSummary->RowCount()
                         ? m_cplxgrdSummary->Cells(0, row)
                         : QString();
    });
    // After the sort, makes the row holding the remembered year current again, so the selection
    // follows the year and not the row number.
    connect(m_cplxgrdSummary, &TComplexGrid::OnAfterSorted, this, [this](bool &cursor) {
        cursor = false;
        if (m_sortYear.isEmpty())
            return;
        for (int row = m_cplxgrdSummary->FixedRows(); row < m_cplxgrdSummary->RowCount(); ++row) {
            if (m_cplxgrdSummary->Cells(0, row) == m_sortYear) {
                m_cplxgrdSummary->SetRow(row);
                break;
            }
        }
    });
    // Every column resize in the year grid is copied into the totals grid through AdjustTotalCols.
    connect(m_cplxgrdSummary->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { Guard([this] { AdjustTotalCols(); }); });
    connect(m_cplxgrdSummary->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ScrollTotal(); });
    // Setting a scroll value clamps it to the bar's current range, so the offset is applied again
    // whenever the totals grid's range changes, for example after its columns are widened.
    connect(m_cplxgrdTotal->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { ScrollTotal(); });
    // Vertical scroll bar events keep the scroll room strip fitted, and mouse releases on the
    // cells or the header copy widths into the totals grid.
    m_cplxgrdSummary->verticalScrollBar()->installEventFilter(this);
    m_cplxgrdSummary->viewport()->installEventFilter(this);
    m_cplxgrdSummary->horizontalHeader()->viewport()->installEventFilter(this);

    statusBar()->setObjectName(QStringLiteral("sbarSummary"));
    // Panel 0 carries progress texts such as "Hämtar data...", and panel 1 takes the rest of the
    // status bar.
    m_panel0 = new QLabel(this);
    m_panel0->setObjectName(QStringLiteral("sbarSummaryPanel0"));
    m_panel0->setFrameShape(QFrame::Panel);
    m_panel0->setFrameShadow(QFrame::Sunken);
    m_panel0->setMinimumWidth(120);
    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("sbarSummaryPanel1"));
    m_panel1->setFrameShape(QFrame::Panel);
    m_panel1->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(m_panel0);
    statusBar()->addWidget(m_panel1, 1);
}

// Every item except Close runs its handler inside Guard. Close goes through close(), and so
// through closeEvent.
void TfrmSummary::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuSummary"));
    QMenu *archive = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    archive->setObjectName(QStringLiteral("mnuArchive"));
    const auto add = [this, archive](const char *name, const QString &caption, const QKeySequence &key) {
        QAction *item = archive->addAction(caption);
        item->setObjectName(QLatin1String(name));
        // An empty key sequence leaves the item without a shortcut.
        if (!key.isEmpty())
            item->setShortcut(key);
        return item;
    };
    m_mnuiSearch = add("mnuiSearch", QStringLiteral("&Sök"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(m_mnuiSearch, &QAction::triggered, this, [this] { Guard([this] { mnuiSearchClick(); }); });
    m_mnuiSort = add("mnuiSort", QStringLiteral("S&ortera..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_mnuiSort, &QAction::triggered, this, [this] { Guard([this] { mnuiSortClick(); }); });
    archive->addSeparator();
    m_mnuiPrint = add("mnuiPrint", QStringLiteral("Skriv &ut"), QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_mnuiPrint, &QAction::triggered, this, [this] { Guard([this] { mnuiPrintClick(); }); });
    m_mnuiPreview = add("mnuiPreview", QStringLiteral("&Förhandsgranska"), QKeySequence());
    connect(m_mnuiPreview, &QAction::triggered, this, [this] { Guard([this] { mnuiPreviewClick(); }); });
    archive->addSeparator();
    m_mnuiClear = add("mnuiClear", QStringLiteral("&Rensa"), QKeySequence());
    connect(m_mnuiClear, &QAction::triggered, this, [this] { Guard([this] { mnuiClearClick(); }); });
    QAction *settings = add("mnuiSettings", QStringLiteral("&Inställningar..."), QKeySequence());
    connect(settings, &QAction::triggered, this, [this] { Guard([this] { mnuiSettingsClick(); }); });
    archive->addSeparator();
    QAction *close = add("mnuiClose", QStringLiteral("Stä&ng"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, this, [this] { this->close(); });
}

// ---------------------------------------------------------------------------
// Names and columns

void TfrmSummary::LoadNames()
{
    m_namesLoaded = m_app.State() == TCorvaleApp::TState::Open;
    if (m_namesLoaded) {
        m_summaries.SetDatabase(&m_app.GetDatabase());
        m_summaries.SetFactory(&m_app.GetFactory());
        m_summaries.SetNames(&m_app.GetActivityNameList());
    } else {
        m_summaries.SetDatabase(nullptr);
        m_summaries.SetNames(nullptr);
    }
}

// The grid gets one column per header plus the year column, so three headers give four columns.
// Rebuilding clears every cell, so any earlier result is lost and m_years goes back to 0. Callers
// update the menu themselves.
void TfrmSummary::BuildColumns()
{
    const QStringList headers = m_namesLoaded ? m_summaries.ColumnHeaders(m_app.GetSettings()) : QStringList();
    m_columnNames = m_namesLoaded ? m_summaries.ColumnNames() : QStringList();
    const int columns = int(headers.size()) + 1;

    m_cplxgrdSummary->BeginUpdate();
    m_cplxgrdSummary->SetColCount(columns);
    // The title row and a single empty body row.
    m_cplxgrdSummary->SetRowCount(2);
    m_cplxgrdSummary->ClearCells();
    m_cplxgrdSummary->SetCells(0, 0, yearTitle);
    for (int i = 0; i < headers.size(); ++i)
        m_cplxgrdSummary->SetCells(i + 1, 0, headers.at(i));
    m_cplxgrdSummary->EndUpdate();
    // Two lines of title: the name and its unit.
    m_cplxgrdSummary->SetRowHeights(0, 2 * m_cplxgrdSummary->DefaultRowHeight());

    m_cplxgrdTotal->BeginUpdate();
    m_cplxgrdTotal->SetColCount(columns);
    m_cplxgrdTotal->SetRowCount(1);
    for (int col = 0; col < columns; ++col)
        m_cplxgrdTotal->SetCells(col, 0, QString());
    m_cplxgrdTotal->SetCells(0, 0, totalTitle);
    m_cplxgrdTotal->EndUpdate();

    SetAlignments();
    ReadWidths();
    m_years = 0;
}

// Column 0 holds years, sorted as text and aligned left. Every other column sorts as numbers and
// is aligned right in both grids.
void TfrmSummary::SetAlignments()
{
    m_cplxgrdSummary->SetColSortStyle(0, TSortStyle::Alphabetic);
    m_cplxgrdSummary->SetColAlignment(0, TColAlignment::Left);
    m_cplxgrdTotal->SetColAlignment(0, TColAlignment::Left);
    for (int col = 1; col < m_cplxgrdSummary->ColCount(); ++col) {
        m_cplxgrdSummary->SetColSortStyle(col, TSortStyle::Numeric);
        m_cplxgrdSummary->SetColAlignment(col, TColAlignment::Right);
        m_cplxgrdTotal->SetColAlignment(col, TColAlignment::Right);
    }
}

// The year column defaults to 75 pixels, and any other column to the largest of its three
// measures. If a column's name has 10 characters, that is 70 pixels; if the name measures 60
// pixels, that is 72; and if "0000.00" in bold measures 55, that is 67; so the column gets 72. A
// stored width replaces the default only when the key exists. Every width is raised to at least
// leastColumnWidth.
void TfrmSummary::ReadWidths()
{
    // A column that was never widened by hand is 7 pixels a character of
    // its name, but never narrower than its name and a four-digit total in
    // the grid's own font: with the desktop's fonts 7 pixels a character
    // cut "1200.80" to "1200.8".
    QList<int> widths{75};
    const QFontMetrics metrics(m_cplxgrdSummary->font());
    const int valueWidth = QFontMetrics(m_cplxgrdTotal->font()).horizontalAdvance(QStringLiteral("0000.00")) + cellPadding;
    for (const QString &name : std::as_const(m_columnNames))
        widths.append(std::max({7 * int(name.size()), metrics.horizontalAdvance(name) + cellPadding, valueWidth}));
    TDefRegistry registry(TDefRegistry::THive::User);
    if (registry.OpenKey(columnsKey, false)) {
        widths[0] = registry.ReadIntegerDef(yearWidthName, widths[0]);
        for (int i = 0; i < m_columnNames.size(); ++i)
            widths[i + 1] = registry.ReadIntegerDef(m_columnNames.at(i) + widthSuffix, widths[i + 1]);
        registry.CloseKey();
    }
    // While widths are set, m_adjusting stays true, so the sectionResized calls they cause return
    // at once in AdjustTotalCols; the old value comes back on leaving.
    const QScopedValueRollback<bool> adjusting(m_adjusting, true);
    for (int col = 0; col < widths.size() && col < m_cplxgrdSummary->ColCount(); ++col) {
        m_cplxgrdSummary->SetColWidths(col, std::max(leastColumnWidth, widths.at(col)));
        m_cplxgrdTotal->SetColWidths(col, std::max(leastColumnWidth, widths.at(col)));
    }
}

// Widens only, never narrows: a column the user made wider than its figures keeps its width.
// Column 0, the years, is left as it is.
void TfrmSummary::WidenForValues(const TSummaryTable &table)
{
    // A column is at least as wide as its widest figure: the values in the
    // grid's font, the total in the bold font of its row.
    const QFontMetrics plain(m_cplxgrdSummary->font());
    const QFontMetrics bold(m_cplxgrdTotal->font());
    const QScopedValueRollback<bool> adjusting(m_adjusting, true);
    for (int col = 1; col < m_cplxgrdSummary->ColCount(); ++col) {
        int needed = col < table.Totals.size() ? bold.horizontalAdvance(table.Totals.at(col)) : 0;
        // A row shorter than the grid gives an empty string through value(), which measures zero.
        for (const QStringList &row : table.Rows)
            needed = std::max(needed, plain.horizontalAdvance(row.value(col)));
        needed += cellPadding;
        if (m_cplxgrdSummary->columnWidth(col) < needed) {
            m_cplxgrdSummary->SetColWidths(col, needed);
            m_cplxgrdTotal->SetColWidths(col, needed);
        }
    }
    // Widening can move the year grid's scroll offset, so the totals grid is realigned.
    ScrollTotal();
}

// The key is created when missing. If it cannot be opened, nothing is saved.
void TfrmSummary::SaveWidths()
{
    TDefRegistry registry(TDefRegistry::THive::User);
    if (!registry.OpenKey(columnsKey, true))
        return;
    const TActivityNames *names = m_summaries.Names();
    registry.WriteIntegerAtLeast(yearWidthName, m_cplxgrdSummary->columnWidth(0), leastColumnWidth);
    for (int i = 0; i < m_columnNames.size() && i + 1 < m_cplxgrdSummary->ColCount(); ++i) {
        // A type renamed since the columns were built keeps no width.
        if (names && !names->HasName(m_columnNames.at(i)))
            continue;
        registry.WriteIntegerAtLeast(m_columnNames.at(i) + widthSuffix, m_cplxgrdSummary->columnWidth(i + 1), leastColumnWidth);
    }
    registry.CloseKey();
}

// Setting widths here fires sectionResized again, so the m_adjusting flag stops that call from
// recursing.
void TfrmSummary::AdjustTotalCols()
{
    if (m_adjusting)
        return;
    const QScopedValueRollback<bool> adjusting(m_adjusting, true);
    const int columns = std::min(m_cplxgrdSummary->ColCount(), m_cplxgrdTotal->ColCount());
    for (int col = 0; col < columns; ++col) {
        const int width = m_cplxgrdSummary->columnWidth(col);
        // Stores the width the user dragged to as the column's own width, but not while the grid
        // is itself applying widths.
        if (!m_cplxgrdSummary->ApplyingWidths() && m_cplxgrdSummary->ColWidths(col) != width)
            m_cplxgrdSummary->SetColWidths(col, width);
        m_cplxgrdTotal->SetColWidths(col, width);
    }
    ScrollTotal();
}

void TfrmSummary::ScrollTotal()
{
    // The same pixel offset: the two grids' cells are equally wide.
    m_cplxgrdTotal->horizontalScrollBar()->setValue(m_cplxgrdSummary->horizontalScrollBar()->value());
}

// isVisibleTo is checked against the grid, so the answer holds even while the window itself is
// hidden. The strip is zero wide and hidden when no bar shows.
void TfrmSummary::FitScrollRoom()
{
    QScrollBar *bar = m_cplxgrdSummary->verticalScrollBar();
    const bool shown = bar->isVisibleTo(m_cplxgrdSummary);
    m_pnlScrollRoom->setFixedWidth(shown ? bar->width() : 0);
    m_pnlScrollRoom->setVisible(shown);
}

// Only watches events and never consumes them: every event still goes on to the base class.
bool TfrmSummary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cplxgrdSummary->verticalScrollBar()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        FitScrollRoom();
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == m_cplxgrdSummary->viewport() || watched == m_cplxgrdSummary->horizontalHeader()->viewport()))
        Guard([this] { AdjustTotalCols(); });
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Showing, clearing and the observer

void TfrmSummary::showEvent(QShowEvent *event)
{
    // The base handler runs before the window starts afresh.
    QMainWindow::showEvent(event);
    // Only a real opening starts afresh: a window restored from minimised or
    // uncovered keeps what it shows and what the user typed.
    if (!event->spontaneous())
        Guard([this] { FormShow(); });
}

// Puts the default period in the fields and rebuilds the columns, which drops any result;
// UpdateMenu then disables sorting and printing.
void TfrmSummary::FormShow()
{
    mnuiClearClick();
    BuildColumns();
    m_cplxgrdSummary->ResetDirections();
    UpdateMenu();
}

// From becomes 1 January and To becomes today, so on 15 March the fields read 1/1 and 3/15. Each
// day's maximum is set before its value, so the value fits. Grid rows are left as they are.
void TfrmSummary::mnuiClearClick()
{
    const QDate today = QDate::currentDate();
    m_numedtFromMonth->SetValue(QStringLiteral("1"));
    m_numedtFromDay->SetMaxValue(QString::number(TSummaries::DaysOfMonth(1)));
    m_numedtFromDay->SetValue(QStringLiteral("1"));
    m_numedtToMonth->SetValue(QString::number(today.month()));
    m_numedtToDay->SetMaxValue(QString::number(TSummaries::DaysOfMonth(today.month())));
    m_numedtToDay->SetValue(QString::number(today.day()));
}

// Column 0 of the totals row keeps "Totalt"; only the figures are emptied.
void TfrmSummary::ClearResult()
{
    TTulloUtilGrid::ClearRows(m_cplxgrdSummary);
    for (int col = 1; col < m_cplxgrdTotal->ColCount(); ++col)
        m_cplxgrdTotal->SetCells(col, 0, QString());
    m_years = 0;
}

void TfrmSummary::Reset()
{
    ClearResult();
    mnuiClearClick();
    m_years = 0;
}

// The scope guard updates the menu on every way out of the switch, whether by break or by fall
// through.
void TfrmSummary::ObserverChange(const TObservation &observation)
{
    Guard([this, &observation] {
        const auto update = qScopeGuard([this] { UpdateMenu(); });
        switch (TNotifyKind(observation.kind)) {
        case TNotifyKind::SettingsChanged:
            // Only a change that touches the summary part of the settings rebuilds anything; any
            // other settings change stops here.
            if (!(m_app.GetSettingsChanges() & TSettingsChange::Summary))
                break;
            [[fallthrough]];
        case TNotifyKind::ActivityNamesChanged:
            Reset();
            // Widths are saved under the old column names before the names are reloaded, so that
            // ReadWidths in BuildColumns finds them again for columns that still exist.
            SaveWidths();
            LoadNames();
            BuildColumns();
            break;
        case TNotifyKind::Closing:
            // The diary is still open while this is told: forget it now.
            SaveWidths();
            m_namesLoaded = false;
            m_summaries.SetNames(nullptr);
            m_summaries.SetDatabase(nullptr);
            Reset();
            // With no names, the rebuilt grid has only the year column.
            BuildColumns();
            break;
        case TNotifyKind::DatabaseChanged:
            LoadNames();
            BuildColumns();
            break;
        default:
            break;
        }
    });
}

// An empty month becomes 1. The day's maximum becomes the month's length, unless the typed day is
// already above it. In a 30-day month, a typed 20 sets the maximum to 30, while a typed 31 leaves
// it at 31, for the search to refuse.
void TfrmSummary::numedtMonthExit(TNumericalEdit *month, TNumericalEdit *day)
{
    if (month->Value().isEmpty())
        month->SetValue(QStringLiteral("1"));
    const int days = TSummaries::DaysOfMonth(month->IntValue());
    // The day keeps what was typed: a day the month does not have is
    // refused by the search, with the reason, instead of being cut down.
    const QString typed = day->text().trimmed();
    if (typed.isEmpty() || typed.toInt() <= days)
        day->SetMaxValue(QString::number(days));
    else
        day->SetMaxValue(QStringLiteral("31"));
}

// ---------------------------------------------------------------------------
// Searching and filling

TNumericalEdit *TfrmSummary::Field(TPeriodProblem::TField field) const
{
    switch (field) {
    case TPeriodProblem::FromMonth:
        return m_numedtFromMonth;
    case TPeriodProblem::FromDay:
        return m_numedtFromDay;
    case TPeriodProblem::ToMonth:
        return m_numedtToMonth;
    case TPeriodProblem::ToDay:
        return m_numedtToDay;
    case TPeriodProblem::None:
        break;
    }
    return nullptr;
}

// The scope guard updates the menu, clears the status and resets the grid's directions on every
// return, including after a refused period.
void TfrmSummary::mnuiSearchClick()
{
    const auto finish = qScopeGuard([this] {
        UpdateMenu();
        SetStatus(0, QString());
        m_cplxgrdSummary->ResetDirections();
    });
    // Any empty field is taken as 1 before the check.
    for (TNumericalEdit *edit : {m_numedtFromMonth, m_numedtFromDay, m_numedtToMonth, m_numedtToDay}) {
        if (edit->Value().isEmpty())
            edit->SetValue(QStringLiteral("1"));
    }
    numedtMonthExit(m_numedtFromMonth, m_numedtFromDay);
    numedtMonthExit(m_numedtToMonth, m_numedtToDay);
    const int fromMonth = m_numedtFromMonth->IntValue();
    const int fromDay = m_numedtFromDay->IntValue();
    const int toMonth = m_numedtToMonth->IntValue();
    const int toDay = m_numedtToDay->IntValue();
    const TPeriodProblem problem = TSummaries::CheckPeriod(fromMonth, fromDay, toMonth, toDay);
    // A refused period shows the check's message, then focuses the field it names with its text
    // selected, and nothing is searched.
    if (!problem.IsEmpty()) {
        ShowMessageBox(problem.Message, TMessageKind::Error, TMessageButton::OK);
        if (TNumericalEdit *field = Field(problem.Field)) {
            activateWindow();
            field->setFocus();
            field->selectAll();
        }
        return;
    }

    SetStatus(0, QStringLiteral("Hämtar data..."));
    // The old result is cleared before the names are checked, so with no diary loaded the grid is
    // simply left empty.
    ClearResult();
    if (!m_namesLoaded)
        return;
    // Kept for PrintTitle, which must name the searched period even if the fields change
    // afterwards.
    m_searched = {fromMonth, fromDay, toMonth, toDay};
    TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
    TSummaryResults results;
    QStringList totals;
    m_summaries.Summarize(fromMonth, fromDay, m_app.GetSettings(), &totals, &results, toDay, toMonth);
    Fill(results, totals);
}

// A table with no years leaves the grid as ClearResult left it, with m_years at 0, so sorting and
// printing stay disabled.
void TfrmSummary::Fill(const TSummaryResults &results, const QStringList &totals)
{
    const TSummaryTable table = TSummaries::BuildTable(results, totals);
    if (table.YearCount() == 0)
        return;
    const int columns = m_cplxgrdSummary->ColCount();
    m_cplxgrdSummary->BeginUpdate();
    m_cplxgrdSummary->SetRowCount(table.YearCount() + 1);
    for (int r = 0; r < table.YearCount(); ++r) {
        const QStringList &row = table.Rows.at(r);
        // Cells beyond the grid's columns are dropped.
        for (int col = 0; col < columns && col < row.size(); ++col)
            m_cplxgrdSummary->SetCells(col, r + 1, row.at(col));
    }
    m_cplxgrdSummary->EndUpdate();
    for (int col = 0; col < m_cplxgrdTotal->ColCount() && col < table.Totals.size(); ++col)
        m_cplxgrdTotal->SetCells(col, 0, table.Totals.at(col));
    m_years = table.YearCount();
    WidenForValues(table);

    // Sorts on column 0 as numbers, so the years come in order.
    TSortRecord record;
    record.Cols = {0, -1, -1};
    record.Styles[0] = TSortStyle::Numeric;
    m_cplxgrdSummary->Sort(record);
}

// ---------------------------------------------------------------------------
// Sorting and printing

// The settings window with only its summary page: what the columns show and
// which activities are summed. Its OK notifies the change, which rebuilds
// the columns here.
void TfrmSummary::mnuiSettingsClick()
{
    CorvaleForms().SettingsDialog(m_app, this, TfrmSettings::pgSummary).exec();
}

// Does nothing while no years are shown. The dialog keeps its choices under sortKey and works on
// the year grid itself.
void TfrmSummary::mnuiSortClick()
{
    if (m_years <= 0)
        return;
    TfrmSort &frmSort = CorvaleForms().SortDialog(this);
    frmSort.SetRegistryKey(sortKey);
    frmSort.SetDateMode(false);
    frmSort.SetGrid(m_cplxgrdSummary);
    if (frmSort.exec() == QDialog::Accepted)
        m_cplxgrdSummary->Sort(frmSort.GetSortRecord());
}

// A search for 1 January to 15 March gives "Summering (01 - 01 till 03 - 15)".
QString TfrmSummary::PrintTitle() const
{
    // The part of the year the grid was searched for, whatever the fields
    // hold now.
    return QStringLiteral("Summering (%1 - %2 till %3 - %4)")
        .arg(twoDigits(m_searched[0]), twoDigits(m_searched[1]), twoDigits(m_searched[2]), twoDigits(m_searched[3]));
}

TComplexGrid *TfrmSummary::BuildPrintGrid()
{
    // The widths the user gave the columns.
    AdjustTotalCols();
    TTulloUtilGrid::CopyGrid(m_printGrid, m_cplxgrdSummary);
    // Two rows are added after the copy. With 5 rows (a title and 4 years), last is 6, giving 7
    // rows: row 5 is left empty and row 6 holds the totals.
    const int last = m_printGrid->RowCount() + 1;
    m_printGrid->SetRowCount(last + 1);
    for (int col = 0; col < m_printGrid->ColCount(); ++col) {
        m_printGrid->SetCells(col, last - 1, QString());
        // A total is printed only under a column that holds values. Column 0 holds the years, so
        // "Totalt" is printed.
        const bool hasValue = !TTulloUtilGrid::IsColumnEmpty(m_cplxgrdSummary, col);
        m_printGrid->SetCells(col, last, hasValue && col < m_cplxgrdTotal->ColCount() ? m_cplxgrdTotal->Cells(col, 0) : QString());
    }
    return m_printGrid;
}

void TfrmSummary::PrintOrPreview(bool preview)
{
    if (m_years <= 0)
        return;
    // No printer is needed: a preview never prints, and a print without a
    // printer goes to a PDF file.
    if (!preview)
        SetStatus(0, QStringLiteral("Skriver ut..."));
    // Clears the status on every way out, including a cancelled title dialog.
    const auto clearStatus = qScopeGuard([this] { SetStatus(0, QString()); });
    TComplexGrid *grid = BuildPrintGrid();
    TfrmPrintTitle &title = CorvaleForms().PrintTitleDialog(this);
    const QStringList none;
    // No list of earlier titles is given, and the searched period is suggested as the title.
    title.SuggestFromList(&none, PrintTitle());
    // Cancelling the title dialog prints and previews nothing.
    if (title.exec() != QDialog::Accepted)
        return;
    TfrmPrint &list = CorvaleForms().ListPrint();
    list.PrepareList(grid, title.GetTitle(), false);
    if (preview)
        list.PreviewList(this);
    else
        list.PrintList(this);
}

void TfrmSummary::mnuiPrintClick()
{
    PrintOrPreview(false);
}

void TfrmSummary::mnuiPreviewClick()
{
    PrintOrPreview(true);
}

// ---------------------------------------------------------------------------
// Menu, status and window

void TfrmSummary::UpdateMenu()
{
    // Sorting, printing and previewing are enabled only while at least one year is shown.
    const bool found = m_years > 0;
    m_mnuiSort->setEnabled(found);
    m_mnuiPrint->setEnabled(found);
    m_mnuiPreview->setEnabled(found);
}

QString TfrmSummary::StatusText(int panel) const
{
    // Any panel other than 0 reads panel 1.
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

void TfrmSummary::SetStatus(int panel, const QString &text)
{
    QLabel *label = panel == 0 ? m_panel0 : m_panel1;
    // Panel 0 is repainted at once, so a text such as "Hämtar data..." shows before the long
    // search that follows keeps the event loop busy.
    label->setText(text);
    if (panel == 0)
        label->repaint();
}

void TfrmSummary::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The window list is told only when the close was accepted.
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}
