/*
 * Shows graphs of activity data read from a string grid, with predefined reports on one tab and
 * the user's own choice of X column and Y unit on the other. GraphTableOfGrid turns the grid into
 * a column table. LoadGraphData hands that table to m_graphs, and Load then refills the choosers
 * and draws once. Each user choice goes through PlotOwn or PlotPredefined into Plot, which
 * rebuilds the chart series by series. The m_filling flag is shared by every handler, so refills
 * done by code do not replot. The bar and event pumping run only between BeginLoading and
 * EndLoading.
 */
#include "analysis/Report.h"

#include "analysis/ChartWindow.h"
#include "analysis/Frequencies.h"
#include "analysis/ReportChart.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "export/PrintTtl.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"
#include "foundation/StringGrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
const QString settingsRoot = QString::fromLatin1(SettingsFiles::KeyRoot);
// Key under which the window's geometry is saved and restored.
const QString windowKey = settingsRoot + QStringLiteral("\\ReportWindow");
// Key holding the three check box choices that ReadSettings and WriteSettings exchange.
const QString styleKey = settingsRoot + QStringLiteral("\\ReportStyle");
// Names the busy period taken with the cursor management while loading or drawing.
const QString busyId = QStringLiteral("Report");
// Help topic numbers given to AddHelpMenu for the window, its zoom entry and its print entry.
constexpr int helpTopic = 46;
constexpr int zoomHelpTopic = 47;
constexpr int printHelpTopic = 48;
// The first series of a graph with more points than this offers the
// average of each block of four.
constexpr int averageFrom = 7;
// While loading, the window is painted and timers run at least this often.
constexpr qint64 loadingTurn = 40; // ms
// Of a loading's bar: the grid copied (the first half is the list's own
// grid, filled for the window), then the graphs loaded, then drawn.
constexpr double copiedAt = 0.6;
// The last stretch, from 0.9 to 1.0, is moved by Plot as each series is filled.
constexpr double loadedAt = 0.9;

using VT = TColumnValueType;

// Strips CR and LF so that a caption written on several lines fits a combo box, a list row or an
// axis title.
QString oneLine(const QString &caption)
{
    return TTulloUtilString::RemoveChars(caption, QStringLiteral("\r\n"), false);
}

// How an axis shows the values of an entry; fault for a text entry.
TReportChart::TAxisStyle axisStyle(const TActivityColumn &entry, const QString &title, const char *fault)
{
    // A text column has no numeric axis, so the caller's error id is thrown instead of a style.
    if (entry.ValueType == VT::vtText)
        throw EUIError(QString::fromLatin1(fault));
    return TReportChart::TAxisStyle{title, entry};
}
} // namespace

// Each column from the first non-fixed one becomes a list of its cells below the fixed rows, with
// its kind's ordinal in Ids. kinds is indexed by grid column, so it must also cover the fixed
// columns. Progress counts every column: with 1 fixed column of 5 it reports 2/5 up to 5/5.
TGraphTable GraphTableOfGrid(const TStringGrid *grid, const QList<TColumnKind> &kinds,
                             const std::function<void(int done, int total)> &progress)
{
    if (!grid)
        throw EGraphs(QStringLiteral("Graphs 01"));
    // The data start below the fixed rows, so a header row is required.
    if (grid->FixedRows() < 1)
        throw EGraphs(QStringLiteral("Graph 02"));
    if (kinds.size() != grid->ColCount())
        throw EGraphs(QStringLiteral("Graphs 09"));
    TGraphTable table;
    const int first = grid->FixedRows();
    // std::max keeps the reserve at 0 when the grid has no rows beyond the fixed ones.
    const int rows = std::max(0, grid->RowCount() - first);
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        QStringList cells;
        cells.reserve(rows);
        for (int r = first; r < grid->RowCount(); ++r)
            cells.append(grid->Cells(c, r));
        table.Ids.append(Ordinal(kinds.at(c)));
        table.Columns.append(std::move(cells));
        if (progress)
            progress(c + 1, grid->ColCount());
    }
    return table;
}

// Widgets and menus are built before the guarded setup, because that setup uses menuBar() and the
// check boxes.
TfrmReport::TfrmReport(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Rapport"));
    setMinimumSize(600, 562);
    resize(860, 600);
    m_graphs.SetCatalogue(&m_app.GetActivityColumns());
    BuildWindow();
    BuildMenus();

    // FormCreate.
    Guard([this] {
        CorvaleForms().AddWindowMenu(this, menuBar());
        // Records that the window menu was added, so the destructor removes it only in that case.
        m_menusAdded = true;
        ChartWindow::AddHelpMenu(this, m_app, helpTopic, QStringLiteral("&Zooma i grafen..."), zoomHelpTopic,
                                 QStringLiteral("&Skriva ut grafen..."), printHelpTopic);
        // The predefined tab is current before settings are read. setChecked does not emit
        // clicked, so restoring the choices draws nothing.
        m_pgctrlReport->setCurrentWidget(m_tshPreDefined);
        LoadWindowState(windowKey, this);
        ReadSettings();
    });
}

// Saving and menu removal are in separate Guard calls. The chart is cleared last.
TfrmReport::~TfrmReport()
{
    // FormDestroy.
    Guard([this] {
        SaveWindowState(windowKey, this);
        WriteSettings();
    });
    Guard([this] {
        if (m_menusAdded) {
            m_menusAdded = false;
            CorvaleForms().RemoveWindowMenu(this, menuBar());
            CorvaleForms().RemoveHelpMenu(this, menuBar());
        }
    });
    m_chrtReport->Clear();
}

// ---------------------------------------------------------------------------
// Building

void TfrmReport::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlReport"));
    setCentralWidget(central);
    auto *layout = new QHBoxLayout(central);

    auto *controls = new QVBoxLayout;
    m_pgctrlReport = new QTabWidget(central);
    m_pgctrlReport->setObjectName(QStringLiteral("pgctrlReport"));
    m_tshPreDefined = new QWidget;
    m_tshPreDefined->setObjectName(QStringLiteral("tshPreDefined"));
    auto *predefined = new QVBoxLayout(m_tshPreDefined);
    m_lstbxChart = new QListWidget(m_tshPreDefined);
    m_lstbxChart->setObjectName(QStringLiteral("lstbxChart"));
    predefined->addWidget(m_lstbxChart);
    m_pgctrlReport->addTab(m_tshPreDefined, QStringLiteral("&Färdiga rapporter"));

    m_tshOwn = new QWidget;
    m_tshOwn->setObjectName(QStringLiteral("tshOwn"));
    auto *own = new QVBoxLayout(m_tshOwn);
    auto *xLabel = new QLabel(QStringLiteral("&X-axel"), m_tshOwn);
    m_cmbbxDataX = new QComboBox(m_tshOwn);
    m_cmbbxDataX->setObjectName(QStringLiteral("cmbbxDataX"));
    xLabel->setBuddy(m_cmbbxDataX);
    auto *yLabel = new QLabel(QStringLiteral("&Y-axel"), m_tshOwn);
    m_cmbbxDataY1 = new QComboBox(m_tshOwn);
    m_cmbbxDataY1->setObjectName(QStringLiteral("cmbbxDataY1"));
    yLabel->setBuddy(m_cmbbxDataY1);
    m_chklstbxY1 = new QListWidget(m_tshOwn);
    m_chklstbxY1->setObjectName(QStringLiteral("chklstbxY1"));
    own->addWidget(xLabel);
    own->addWidget(m_cmbbxDataX);
    own->addWidget(yLabel);
    own->addWidget(m_cmbbxDataY1);
    own->addWidget(m_chklstbxY1, 1);
    m_pgctrlReport->addTab(m_tshOwn, QStringLiteral("&Egna rapporter"));
    controls->addWidget(m_pgctrlReport, 1);

    auto *settings = new QGroupBox(QStringLiteral("Inställningar"), central);
    settings->setObjectName(QStringLiteral("grbxSettings"));
    auto *settingsLayout = new QVBoxLayout(settings);
    m_chkbxInterpolatedValues = new QCheckBox(QStringLiteral("Använd &interpolerade värden"), settings);
    m_chkbxInterpolatedValues->setObjectName(QStringLiteral("chkbxInterpolatedValues"));
    m_chkbxAverage = new QCheckBox(QStringLiteral("Visa &medelvärden"), settings);
    m_chkbxAverage->setObjectName(QStringLiteral("chkbxAverage"));
    m_chkbxPointLabels = new QCheckBox(QStringLiteral("Visa p&unktvärden"), settings);
    m_chkbxPointLabels->setObjectName(QStringLiteral("chkbxPointLabels"));
    settingsLayout->addWidget(m_chkbxInterpolatedValues);
    settingsLayout->addWidget(m_chkbxAverage);
    settingsLayout->addWidget(m_chkbxPointLabels);
    auto *points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("Antal punkter i grafen:"), settings));
    m_lblPointsInGraphValue = new QLabel(settings);
    m_lblPointsInGraphValue->setObjectName(QStringLiteral("lblPointsInGraphValue"));
    points->addWidget(m_lblPointsInGraphValue, 1);
    settingsLayout->addLayout(points);
    controls->addWidget(settings);

    auto *position = new QGroupBox(QStringLiteral("X, Y - Position"), central);
    position->setObjectName(QStringLiteral("grbxPosition"));
    auto *positionLayout = new QGridLayout(position);
    positionLayout->addWidget(new QLabel(QStringLiteral("X:"), position), 0, 0);
    m_lblXValue = new QLabel(position);
    m_lblXValue->setObjectName(QStringLiteral("lblXValue"));
    positionLayout->addWidget(m_lblXValue, 0, 1);
    positionLayout->addWidget(new QLabel(QStringLiteral("Y:"), position), 1, 0);
    m_lblYValue = new QLabel(position);
    m_lblYValue->setObjectName(QStringLiteral("lblYValue"));
    positionLayout->addWidget(m_lblYValue, 1, 1);
    positionLayout->setColumnStretch(1, 1);
    controls->addWidget(position);

    auto *left = new QWidget(central);
    left->setLayout(controls);
    left->setFixedWidth(240);
    layout->addWidget(left);

    m_chrtReport = new TReportChart(central);
    // Point labels are formatted with the entry of the current unit, looked up again for each
    // label.
    m_chrtReport->SetLabelText([this](double y) { return GraphValueText(LabelEntry(), y); });
    layout->addWidget(m_chrtReport, 1);
    // Every mouse move over the chart updates the X and Y readout.
    connect(m_chrtReport, &TReportChart::MouseMoved, this, [this](const QPoint &at) { Guard([this, at] { ShowPosition(at); }); });

    statusBar()->setObjectName(QStringLiteral("sbrReport"));
    m_panel0 = new QLabel(this);
    m_panel0->setObjectName(QStringLiteral("sbrReportPanel0"));
    m_panel0->setFrameShape(QFrame::Panel);
    m_panel0->setFrameShadow(QFrame::Sunken);
    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("sbrReportPanel1"));
    m_panel1->setFrameShape(QFrame::Panel);
    m_panel1->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(m_panel0);
    statusBar()->addWidget(m_panel1, 1);
    m_pgsbrReport = new QProgressBar(this);
    m_pgsbrReport->setObjectName(QStringLiteral("pgsbrReport"));
    m_pgsbrReport->setRange(0, 100);
    m_pgsbrReport->setMaximumWidth(200);
    m_pgsbrReport->setVisible(false);
    statusBar()->addPermanentWidget(m_pgsbrReport);

    // Every handler skips while m_filling is set, so refills by code such as Load do not replot on
    // each change. The caller then draws once itself.
    const auto plot = [this] {
        if (!m_filling)
            Guard([this] { PlotAGraph(); });
    };
    connect(m_pgctrlReport, &QTabWidget::currentChanged, this, plot);
    connect(m_cmbbxDataX, &QComboBox::currentIndexChanged, this, plot);
    // These use clicked, not toggled, so only a real click or click() replots. setChecked from
    // ReadSettings or SetAverage does not.
    connect(m_chkbxInterpolatedValues, &QCheckBox::clicked, this, plot);
    connect(m_chkbxAverage, &QCheckBox::clicked, this, plot);
    connect(m_cmbbxDataY1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Guard([this] { cmbbxDataY1Change(); });
    });
    connect(m_chklstbxY1, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            Guard([this] { chklstbxY1ClickCheck(); });
    });
    connect(m_lstbxChart, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            Guard([this] { lstbxChartClick(); });
    });
    // Point labels switch on the chart at once without a replot, and also when setChecked is
    // called.
    connect(m_chkbxPointLabels, &QCheckBox::toggled, this, [this](bool on) { m_chrtReport->SetPointLabels(on); });
}

void TfrmReport::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuReport"));
    ChartWindow::AddArchiveMenu(this, QStringLiteral("Skriv ut graf..."), QStringLiteral("&Stäng"), [this] { mnuiPrintClick(); });
}

// ---------------------------------------------------------------------------
// Settings

void TfrmReport::ReadSettings()
{
    // Without a saved key the defaults are interpolated and average on, point labels off.
    TDefRegistry registry(TDefRegistry::THive::User);
    bool interpolated = true, average = true, labels = false;
    if (registry.OpenKey(styleKey, false)) {
        interpolated = registry.ReadBoolDef(QStringLiteral("Interpolated"), true);
        average = registry.ReadBoolDef(QStringLiteral("Average"), true);
        labels = registry.ReadBoolDef(QStringLiteral("Point Labels"), false);
        registry.CloseKey();
    }
    m_chkbxInterpolatedValues->setChecked(interpolated);
    m_chkbxAverage->setChecked(average);
    m_chkbxPointLabels->setChecked(labels);
}

void TfrmReport::WriteSettings()
{
    TDefRegistry registry(TDefRegistry::THive::User);
    // Opens the key with creation allowed; if that fails the choices are not saved.
    if (!registry.OpenKey(styleKey, true))
        return;
    registry.WriteBool(QStringLiteral("Interpolated"), m_chkbxInterpolatedValues->isChecked());
    registry.WriteBool(QStringLiteral("Average"), m_chkbxAverage->isChecked());
    registry.WriteBool(QStringLiteral("Point Labels"), m_chkbxPointLabels->isChecked());
    registry.CloseKey();
}

// ---------------------------------------------------------------------------
// Loading

void TfrmReport::LoadGraphData(const TStringGrid *grid, const QList<TColumnKind> &kinds)
{
    // Bar stretches: copying runs from the bar's current value to 0.6, loading from 0.6 to 0.9.
    // From a bar at 30 with column 2 of 4 copied, the bar reads 0.3 + 0.3 × 2/4 = 0.45, which is
    // 45.
    TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
    // A failure ends the loading; the error reaches the user as any other.
    auto ended = qScopeGuard([this] { EndLoading(); });
    // std::max keeps a negative bar value at 0 as the start.
    const double from = std::max(0.0, double(m_pgsbrReport->value()) / 100.0);
    m_graphs.Load(GraphTableOfGrid(grid, kinds,
                                   [this, from](int done, int total) {
                                       LoadProgress(from + (copiedAt - from) * done / total);
                                   }),
                  [this](int done, int total) { LoadProgress(copiedAt + (loadedAt - copiedAt) * done / total); });
    ended.dismiss();
}

// m_loading makes LoadProgress act. Events are pumped without user input, so the status and bar
// paint but no click can start another action during loading.
void TfrmReport::BeginLoading()
{
    m_loading = true;
    SetStatus(0, QStringLiteral("Hämtar data..."));
    m_chrtReport->Clear();
    m_pgsbrReport->setValue(0);
    m_pgsbrReport->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_turned.start();
}

// Ignored outside a loading. The bar is always set, but events are pumped at most once per
// loadingTurn: calls 10 ms apart pump on about every fourth call. Before the timer is first
// started, the first call pumps.
void TfrmReport::LoadProgress(double fraction)
{
    if (!m_loading)
        return;
    m_pgsbrReport->setValue(std::clamp(int(fraction * 100.0), 0, 100));
    if (m_turned.isValid() && m_turned.elapsed() < loadingTurn)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_turned.start();
}

void TfrmReport::EndLoading()
{
    m_loading = false;
    m_pgsbrReport->setVisible(false);
}

// The scope guard ends the loading and clears the status on every exit, even when drawing throws.
void TfrmReport::Load()
{
    SetStatus(0, QStringLiteral("Hämtar data..."));
    const auto clearStatus = qScopeGuard([this] {
        EndLoading();
        SetStatus(0, QString());
    });
    // Moves the bar to the start of the drawing stretch.
    LoadProgress(loadedAt);
    TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
    m_chrtReport->ResetZoom();
    {
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        m_cmbbxDataX->clear();
        QStringList captions;
        m_graphs.XCandidates(&captions);
        // captions and ids are read as parallel lists, so each caption needs an id at the same
        // index. The id becomes the item's data.
        const QList<int> &ids = m_graphs.XCandidateIds();
        for (int i = 0; i < captions.size(); ++i)
            m_cmbbxDataX->addItem(captions.at(i), ids.at(i));
        QStringList units;
        m_graphs.YUnits(&units);
        // Sorting before removeDuplicates gives each unit once, in order.
        units.sort();
        units.removeDuplicates();
        m_cmbbxDataY1->clear();
        m_cmbbxDataY1->addItems(units);
        m_lstbxChart->clear();
        for (int i = 0; i < m_reports.Count(); ++i)
            m_lstbxChart->addItem(m_reports.Get(i).Name);
        // Selecting under m_filling emits no plot; the two calls after the block draw once.
        if (m_cmbbxDataX->count() > 0)
            m_cmbbxDataX->setCurrentIndex(0);
        if (m_cmbbxDataY1->count() > 0)
            m_cmbbxDataY1->setCurrentIndex(0);
        if (m_lstbxChart->count() > 0)
            m_lstbxChart->setCurrentRow(0);
    }
    // Fills the Y list for the unit, then lstbxChartClick draws whichever tab is current.
    cmbbxDataY1Change();
    lstbxChartClick();
}

// Lists every catalogue entry of the chosen unit that has data, with its id in UserRole, and
// checks the first. m_filling keeps setCheckState from running chklstbxY1ClickCheck for each row.
void TfrmReport::cmbbxDataY1Change()
{
    {
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        m_chklstbxY1->clear();
        const QString unit = m_cmbbxDataY1->currentText();
        if (!unit.isEmpty()) {
            for (const TActivityColumn &entry : m_app.GetActivityColumns().Entries()) {
                if (entry.Unit != unit || !entry.HasData)
                    continue;
                auto *item = new QListWidgetItem(oneLine(entry.Caption), m_chklstbxY1);
                item->setData(Qt::UserRole, entry.Id);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        }
        if (m_chklstbxY1->count() > 0)
            m_chklstbxY1->item(0)->setCheckState(Qt::Checked);
    }
    PlotOwn();
}

// The average is offered for an empty list or exactly one checked series. PlotOwn then sets it
// again from the checked ids.
void TfrmReport::chklstbxY1ClickCheck()
{
    int checked = 0;
    for (int i = 0; i < m_chklstbxY1->count(); ++i)
        if (m_chklstbxY1->item(i)->checkState() == Qt::Checked)
            ++checked;
    m_chkbxAverage->setEnabled(m_chklstbxY1->count() == 0 || checked == 1);
    PlotOwn();
}

// Both draw calls are made; each returns unless its own tab is current, so only one draws.
void TfrmReport::lstbxChartClick()
{
    PlotOwn();
    PlotPredefined();
}

void TfrmReport::PlotAGraph()
{
    PlotOwn();
    PlotPredefined();
}

// ---------------------------------------------------------------------------
// Drawing

void TfrmReport::PlotOwn()
{
    // Draws only on the own tab with both an X column and a unit chosen.
    if (m_pgctrlReport->currentWidget() != m_tshOwn || m_cmbbxDataX->currentIndex() < 0
        || m_cmbbxDataY1->currentIndex() < 0)
        return;
    SetStatus(0, QStringLiteral("Ritar..."));
    const auto clearStatus = qScopeGuard([this] { SetStatus(0, QString()); });
    QList<int> yIds;
    for (int i = 0; i < m_chklstbxY1->count(); ++i)
        if (m_chklstbxY1->item(i)->checkState() == Qt::Checked)
            yIds.append(m_chklstbxY1->item(i)->data(Qt::UserRole).toInt());
    // Only one series may take an average; Plot may still disable it for too few points.
    m_chkbxAverage->setEnabled(yIds.size() == 1);
    Plot(m_cmbbxDataX->currentData().toInt(), m_cmbbxDataY1->currentText(), yIds);
}

void TfrmReport::PlotPredefined()
{
    const int index = m_lstbxChart->currentRow();
    if (m_pgctrlReport->currentWidget() != m_tshPreDefined || index < 0)
        return;
    SetStatus(0, QStringLiteral("Ritar..."));
    const auto clearStatus = qScopeGuard([this] { SetStatus(0, QString()); });
    // Columns[0] is the X column and slots 1 to yCount are Y columns. A Y column without data in
    // m_graphs is skipped.
    const TReport report = m_reports.Get(index);
    const int yCount = m_reports.YCount(index);
    m_chkbxAverage->setEnabled(yCount == 1);
    QList<int> yIds;
    for (int slot = 1; slot <= yCount; ++slot)
        if (m_graphs.HasData(report.Columns[std::size_t(slot)]))
            yIds.append(report.Columns[std::size_t(slot)]);
    // The axis unit comes from the last Y slot: with yCount 2 it is the unit of Columns[2].
    const TActivityColumn last = m_app.GetActivityColumns().GetById(report.Columns[std::size_t(yCount)]);
    Plot(report.Columns[0], last.Unit, yIds);
}

// Clears the chart and both readouts, then takes the first catalogue entry of yUnit as the Y axis
// entry. No such entry throws before anything is drawn.
void TfrmReport::Plot(int xId, const QString &yUnit, const QList<int> &yIds)
{
    TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
    TActivityColumns &catalogue = m_app.GetActivityColumns();
    m_chrtReport->ResetZoom();
    m_chrtReport->Clear();
    m_lblPointsInGraphValue->clear();
    SetStatus(1, QString());

    m_xEntry = catalogue.GetById(xId);
    m_yEntry = TActivityColumn();
    for (const TActivityColumn &entry : catalogue.Entries()) {
        if (entry.Unit == yUnit) {
            m_yEntry = entry;
            break;
        }
    }
    if (m_yEntry.Id < 0)
        throw EActivityColumnsNoId(QStringLiteral("ActivityColumns 08"));
    m_chrtReport->SetAxes(axisStyle(m_xEntry, oneLine(m_xEntry.Caption), "Charts 01"), axisStyle(m_yEntry, yUnit, "Charts 02"));

    const bool labels = m_chkbxPointLabels->isChecked();
    int undrawable = 0;
    // Each series is filled with or without interpolated points as the check box says. The first
    // 15 get palette colours; any further series get -1.
    for (int n = 0; n < yIds.size(); ++n) {
        const TActivityColumn entry = catalogue.GetById(yIds.at(n));
        if (entry.ValueType == VT::vtText)
            throw EUIError(QStringLiteral("Charts 04"));
        QList<QPointF> points;
        int left = 0;
        m_graphs.FillSeries(&points, m_chkbxInterpolatedValues->isChecked(), entry.Id, xId, &left);
        // With 4 series the bar moves to 0.925, 0.95, 0.975 and 1.0, but only while a loading is
        // open.
        LoadProgress(loadedAt + (1.0 - loadedAt) * (n + 1) / yIds.size());
        undrawable += left;
        m_chrtReport->AddSeries(entry.Heading, n < 15 ? SeriesPaletteIndex(n) : -1, points, labels);
    }

    // The average needs the box enabled by the caller, exactly one series, and more than
    // averageFrom points in it: 8 points qualify, 7 do not.
    const int firstPoints = m_chrtReport->SeriesCount() > 0 ? int(m_chrtReport->Points(0).size()) : 0;
    const bool average = m_chkbxAverage->isEnabled() && m_chrtReport->SeriesCount() > 0 && yIds.size() == 1
        && firstPoints > averageFrom;
    // A box disabled here stays so until the next PlotOwn or PlotPredefined enables it again.
    m_chkbxAverage->setEnabled(average);
    if (average && m_chkbxAverage->isChecked()) {
        try {
            const TActivityColumn entry = catalogue.GetById(yIds.first());
            m_chrtReport->AddComputedSeries(QStringLiteral("Medelvärde för ") + entry.Heading,
                                            BlockAverages(m_chrtReport->Points(0)));
        } catch (...) {
            // The average is an extra; the graph stands without it.
        }
    }
    // The point count is shown only for a single series; otherwise the label stays cleared.
    if (yIds.size() == 1)
        m_lblPointsInGraphValue->setText(QString::number(firstPoints));
    m_chrtReport->Finish();
    // Panel 1 reports the summed count of points FillSeries could not place.
    SetStatus(1, GraphUndrawableText(undrawable));
}

// The unit comes from the Y combo box on the own tab or with no report selected. Otherwise it is
// the unit of the report's Columns[1]. Returns the first catalogue entry with that unit, or the
// current Y axis entry if none has it.
TActivityColumn TfrmReport::LabelEntry() const
{
    QString unit;
    const int index = m_lstbxChart->currentRow();
    if (m_pgctrlReport->currentWidget() == m_tshOwn || index < 0)
        unit = m_cmbbxDataY1->currentText();
    else
        unit = m_app.GetActivityColumns().GetById(m_reports.Get(index).Columns[1]).Unit;
    for (const TActivityColumn &entry : m_app.GetActivityColumns().Entries())
        if (entry.Unit == unit)
            return entry;
    return m_yEntry;
}

// Where ValueAt gives no value, the readout keeps its last values.
void TfrmReport::ShowPosition(const QPoint &position)
{
    QPointF value;
    if (!m_chrtReport->ValueAt(position, value))
        return;
    m_lblXValue->setText(GraphValueText(m_xEntry, value.x()));
    m_lblYValue->setText(GraphValueText(m_yEntry, value.y()));
}

// ---------------------------------------------------------------------------
// Choices, for the user and for tests

void TfrmReport::ShowPredefinedPage()
{
    m_pgctrlReport->setCurrentWidget(m_tshPreDefined);
}

void TfrmReport::ShowOwnPage()
{
    m_pgctrlReport->setCurrentWidget(m_tshOwn);
}

void TfrmReport::SelectReport(int index)
{
    m_lstbxChart->setCurrentRow(index);
}

// A found caption selects that row, which replots through currentIndexChanged when the index
// changes. An unknown caption returns false and changes nothing.
bool TfrmReport::SelectX(const QString &caption)
{
    const int index = m_cmbbxDataX->findText(caption);
    if (index >= 0)
        m_cmbbxDataX->setCurrentIndex(index);
    return index >= 0;
}

bool TfrmReport::SelectUnit(const QString &unit)
{
    const int index = m_cmbbxDataY1->findText(unit);
    if (index >= 0)
        m_cmbbxDataY1->setCurrentIndex(index);
    return index >= 0;
}

// Each changed row emits itemChanged, so chklstbxY1ClickCheck replots once per changed row.
void TfrmReport::CheckY(const QList<int> &rows)
{
    for (int i = 0; i < m_chklstbxY1->count(); ++i)
        m_chklstbxY1->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}

QStringList TfrmReport::YItems() const
{
    return ChartWindow::ItemTexts(m_chklstbxY1);
}

QStringList TfrmReport::XItems() const
{
    return ChartWindow::ItemTexts(m_cmbbxDataX);
}

QStringList TfrmReport::UnitItems() const
{
    return ChartWindow::ItemTexts(m_cmbbxDataY1);
}

QStringList TfrmReport::ReportNames() const
{
    return ChartWindow::ItemTexts(m_lstbxChart);
}

// click() emits clicked, so the graph is redrawn as for a user click.
void TfrmReport::SetInterpolated(bool on)
{
    if (m_chkbxInterpolatedValues->isChecked() != on)
        m_chkbxInterpolatedValues->click();
}

// A disabled button ignores click(), so then setChecked only stores the choice, without a redraw.
void TfrmReport::SetAverage(bool on)
{
    if (m_chkbxAverage->isChecked() != on) {
        if (m_chkbxAverage->isEnabled())
            m_chkbxAverage->click();
        else
            m_chkbxAverage->setChecked(on);
    }
}

void TfrmReport::SetPointLabels(bool on)
{
    // Emits toggled, which switches the chart's point labels.
    m_chkbxPointLabels->setChecked(on);
}

bool TfrmReport::AverageEnabled() const
{
    return m_chkbxAverage->isEnabled();
}

QString TfrmReport::PointsInGraphText() const
{
    return m_lblPointsInGraphValue->text();
}

QString TfrmReport::XValueText() const
{
    return m_lblXValue->text();
}

QString TfrmReport::YValueText() const
{
    return m_lblYValue->text();
}

// Any panel other than 0 reads panel 1.
QString TfrmReport::StatusText(int panel) const
{
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

// Panel 0 is repainted at once, so its text shows during long work before control returns to the
// event loop.
void TfrmReport::SetStatus(int panel, const QString &text)
{
    QLabel *label = panel == 0 ? m_panel0 : m_panel1;
    label->setText(text);
    if (panel == 0 && label->isVisible())
        label->repaint();
}

// ---------------------------------------------------------------------------
// Printing, window

QString TfrmReport::TitleProposal() const
{
    // Proposes the left axis title and the bottom axis title, joined by a slash, as the print
    // title.
    return m_chrtReport->LeftTitle() + QStringLiteral("/") + m_chrtReport->BottomTitle();
}

std::unique_ptr<TChartPage> TfrmReport::ChartPage(const QString &title)
{
    return std::make_unique<TChartPage>(title, m_chrtReport->Picture(title));
}

void TfrmReport::mnuiPrintClick()
{
    // No printer is needed: without one the print goes to a PDF file.
    SetStatus(0, QStringLiteral("Skriver ut..."));
    // The scope guard clears the status when printing ends, on every exit.
    const auto clearStatus = qScopeGuard([this] { SetStatus(0, QString()); });
    ChartWindow::PrintUnderTitle(this, TitleProposal(), [this](const QString &title) { return ChartPage(title); });
}

void TfrmReport::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // FormShow: the old graph goes until the new data are drawn.
    if (!event->spontaneous()) {
        SetStatus(0, QStringLiteral("Hämtar data..."));
        m_chrtReport->Clear();
    }
}

void TfrmReport::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // The window list is told only when the close was accepted.
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}

void TfrmReport::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // FormResize: the first panel is half the bar.
    m_panel0->setFixedWidth(std::max(0, width() / 2));
}
