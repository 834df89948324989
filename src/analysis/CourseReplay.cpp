/*
 * Plays back the sessions of one course as a race against a shared clock. A timer moves the clock
 * forward or back, and at each tick the window asks m_replay where each session stands, then
 * redraws TReplayChart's arrow bars and the two ranking lists. LoadFromSearch fills the course
 * choices from the loaded activities. cmbbxCourseChange picks the sessions of the chosen course
 * and takes the longest total time as the clock's end, and Refresh colours, marks and ranks them.
 * The state (Stopped, Forward, Backward, Paused, AtEnd) decides which buttons and menu items
 * UpdateControls enables and whether the timer runs. TReplayReport prints a picture of the chart
 * with both standings.
 */
#include "analysis/CourseReplay.h"

#include "analysis/ChartWindow.h"
#include "analysis/CourseReplayInfo.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "export/PrintTtl.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/Observer.h"
#include "foundation/PGUtils.h"
#include "foundation/SettingsFiles.h"
#include "model/Classhie.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace
{
using Str = TTulloUtilString;

// The window's stored geometry and its Pause and Speed values all live under this key, below the
// shared settings root.
const QString settingsRoot = QString::fromLatin1(SettingsFiles::KeyRoot);
const QString windowKey = settingsRoot + QStringLiteral("\\ReplayWindow");
// Names the busy period that LoadFromSearch holds while it reads the sessions.
const QString busyId = QStringLiteral("Replay");

// Help topics of the window and its parts.
constexpr int helpTopic = 50;
constexpr int controlHelpTopic = 51;
constexpr int courseHelpTopic = 52;
constexpr int trackHelpTopic = 53;
constexpr int pauseHelpTopic = 54;
constexpr int timeHelpTopic = 55;
constexpr int zoomHelpTopic = 56;
constexpr int infoHelpTopic = 57;

// The speed positions: timer interval, nominal step (the label's factor is
// step x 1000 / interval) and the extra seconds added to the step, so that
// the clock runs slightly faster than the label says.
struct TSpeed
{
    int Interval;
    int Step;
    int Extra;
};
// Indexed by the speed slider's position, so its 11 entries must match the slider's range of 0 to
// 10. Position 5 is {50, 10, 1}: a tick every 50 ms, a label of 10 x (1000 / 50) = 200, and a
// clock that moves 10 + 1 = 11 seconds per tick. Position 0 moves one second per second.
constexpr std::array<TSpeed, 11> speeds{{{1000, 1, 0},
                                         {250, 1, 0},
                                         {100, 1, 0},
                                         {50, 2, 0},
                                         {50, 5, 1},
                                         {50, 10, 1},
                                         {50, 20, 3},
                                         {50, 50, 29},
                                         {50, 100, 11},
                                         {50, 200, 13},
                                         {50, 400, 37}}};

// Bar colours. Blue and skyBlue alternate by laps passed, green marks a finished session, yellow
// marks a session at a split, and red marks the selected one.
const QColor blue(0, 0, 255);
const QColor skyBlue(0xA6, 0xCA, 0xF0); // F0CAA6 as blue, green, red
const QColor green(0, 128, 0);
const QColor yellow(255, 255, 0);
const QColor red(255, 0, 0);

// Below this size of font a bar's mark is not written.
constexpr int minimumMarkPixels = 7;

// A blank text reads as 0 rather than going to StrToFloat.
double numberOf(const QString &text)
{
    return text.trimmed().isEmpty() ? 0.0 : TTulloUtilNumeric::StrToFloat(text);
}

// The mark a bar carries while the replay is stopped or its session is finished: the date and the
// total time in minutes.
QString totalMark(const TReplayItem &item)
{
    return item.Date + QStringLiteral(": ") + item.TotalTime + QStringLiteral(" (min)");
}
}

// Minutes and seconds, each padded to two digits with a dot between. 125 gives "02.05". Minutes
// never wrap into hours, so 3725 gives "62.05".
QString ReplayClockText(int seconds)
{
    return QStringLiteral("%1.%2").arg(seconds / 60, 2, 10, QChar(u'0')).arg(seconds % 60, 2, 10, QChar(u'0'));
}

// ---------------------------------------------------------------------------
// TReplayChart

TReplayChart::TReplayChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chrtReplay"));
    setMinimumHeight(150);
    setMouseTracking(false);
    // paintEvent fills the whole widget first, which lets the widget declare itself opaque. With
    // mouse tracking off, moves only arrive while a button is held, which is during a drag.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TReplayChart::Clear()
{
    // Drops the bars but keeps the course and the zoom.
    m_bars.clear();
    update();
}

void TReplayChart::SetCourse(double distance, const QList<double> &laps)
{
    // A new course always shows its whole length: ResetZoom sets the view to 0..distance and
    // repaints.
    m_distance = distance;
    m_laps = laps;
    ResetZoom();
}

void TReplayChart::SetBarCount(int count)
{
    // A negative count becomes zero; bars added here have to be filled by SetBar.
    m_bars.resize(std::size_t(std::max(0, count)));
    update();
}

void TReplayChart::SetBar(int i, double length, const QColor &colour, const QString &mark)
{
    // at() rejects an index outside the count set by SetBarCount. An unchanged bar asks for no
    // repaint, so Refresh can set every bar at each tick and the chart repaints only when some bar
    // moved or changed colour or mark.
    TBar &bar = m_bars.at(std::size_t(i));
    if (bar.Length == length && bar.Colour == colour && bar.Mark == mark)
        return;
    bar.Length = length;
    bar.Colour = colour;
    bar.Mark = mark;
    update();
}

void TReplayChart::SetZoom(double from, double to)
{
    // An empty or reversed range is ignored, which keeps the span used by ToX and ToDistance
    // positive.
    if (to <= from)
        return;
    m_from = from;
    m_to = to;
    update();
}

void TReplayChart::ResetZoom()
{
    m_from = 0.0;
    m_to = m_distance;
    update();
}

QRectF TReplayChart::PlotRect() const
{
    // Margins are 20 left, 40 right, 10 top and 40 bottom, leaving room for the axis values and
    // title. Each side is at least 10, so a 900 x 680 widget gets an 840 x 630 plot.
    return QRectF(20, 10, std::max(10, width() - 60), std::max(10, height() - 50));
}

double TReplayChart::ToX(double distance, const QRectF &plot) const
{
    // A linear map from the zoomed range onto the plot. With the view 0..10 and a plot starting at
    // x 20 that is 100 wide, distance 2.5 lands at 20 + 0.25 x 100 = 45. Distances outside the
    // view map outside the plot and are clipped.
    const double span = m_to - m_from;
    if (span <= 0.0)
        return plot.left();
    return plot.left() + (distance - m_from) / span * plot.width();
}

double TReplayChart::ToDistance(double x, const QRectF &plot) const
{
    // The inverse of ToX, used for the ends of a drag. PlotRect keeps the width at least 10, so
    // the division never has zero below it.
    return m_from + (x - plot.left()) / plot.width() * (m_to - m_from);
}

void TReplayChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF plot = PlotRect();
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(plot);
    // The bottom axis "Distans" with its values.
    const QFontMetrics metrics(font());
    // Six ticks at 0/5 to 5/5 of the visible range, each value centred under its tick; nothing is
    // written while the range is empty.
    for (int i = 0; i <= 5 && m_to > m_from; ++i) {
        const double value = m_from + (m_to - m_from) * i / 5.0;
        const double x = ToX(value, plot);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        const QString text = Str::FormatFixed(2, value);
        painter.drawText(QPointF(x - metrics.horizontalAdvance(text) / 2.0, plot.bottom() + 4 + metrics.ascent()), text);
    }
    const QString title = QStringLiteral("Distans");
    painter.drawText(QPointF(plot.center().x() - metrics.horizontalAdvance(title) / 2.0,
                             plot.bottom() + 6 + metrics.height() + metrics.ascent()),
                     title);

    painter.save();
    painter.setClipRect(plot);
    const int count = int(m_bars.size());
    // The bars keep clear of the strip at the bottom of the plot where the
    // lap distances are written, so that no mark of the last row is hidden.
    const double labelStrip = metrics.ascent() + 8;
    // The strip is kept free only when the plot is more than three strips high, so a small chart
    // keeps its room for bars.
    const QRectF barArea = plot.height() > 3 * labelStrip ? plot.adjusted(0, 0, 0, -labelStrip) : plot;
    // Each bar gets an equal row: 10 bars in a 200-pixel area get 20 pixels each.
    const double rowHeight = count > 0 ? barArea.height() / count : 0.0;
    // Each bar's mark in a font whose lines fit its row, so that many
    // sessions in a small window do not write over each other; below a
    // readable size the marks are left out (the rankings beside the chart
    // name every bar).
    QFont markFont = font();
    bool marks = count > 0;
    if (marks) {
        // The pixel size steps down one at a time until a line fits the row or the floor of
        // minimumMarkPixels is reached; marks stays true only if the font then fits.
        int pixels = QFontInfo(markFont).pixelSize();
        while (pixels > minimumMarkPixels && QFontMetricsF(markFont).height() > rowHeight)
            markFont.setPixelSize(--pixels);
        marks = QFontMetricsF(markFont).height() <= rowHeight;
    }
    const QFontMetricsF markMetrics(markFont);
    // The marks are written after the lap lines, so that no line crosses
    // out a figure.
    struct TMarkText
    {
        QRectF Place;
        QRectF Ground;
        QColor Ink;
        QString Text;
    };
    std::vector<TMarkText> marksToWrite;
    for (int i = 0; i < count; ++i) {
        const TBar &bar = m_bars.at(std::size_t(i));
        const double row = barArea.top() + rowHeight * i;
        // The bar is high enough for its mark to be written inside it.
        const double height =
            std::max(1.0, std::clamp(marks ? markMetrics.height() + 2 : 0.0, rowHeight * 0.7, rowHeight * 0.9));
        const double top = row + (rowHeight - height) / 2.0;
        const double right = ToX(bar.Length, plot);
        const double left = ToX(0.0, plot);
        // An arrow: the bar with a point at its end.
        QPolygonF arrow;
        // The point is half the bar's height long but never longer than the bar itself, so a bar
        // of length 0 has no point reaching back past its start.
        const double tip = std::min(height / 2.0, std::max(0.0, right - left));
        arrow << QPointF(left, top) << QPointF(right - tip, top) << QPointF(right, top + height / 2.0)
              << QPointF(right - tip, top + height) << QPointF(left, top + height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar.Colour);
        painter.drawPolygon(arrow);
        if (!marks || bar.Mark.isEmpty())
            continue;
        // After the bar where the plot has room for the mark; else inside
        // the bar before its point (a finished bar reaches the end of the
        // plot), in a colour that stands out on the bar.
        const double width = markMetrics.horizontalAdvance(bar.Mark);
        // A mark goes 4 pixels past the bar's end. If it would cross the plot's right edge, it
        // moves inside the bar, ending 3 pixels before the point, as long as it stays 3 pixels
        // clear of the bar's start.
        const double after = std::max(left, right) + 4;
        const double insideEnd = right - tip - 3;
        QRectF place(after, row, width, rowHeight);
        QRectF ground;
        QColor ink = palette().color(QPalette::Text);
        if (after + width > plot.right() - 2) {
            if (insideEnd - width >= left + 3) {
                place.moveLeft(insideEnd - width);
                // Dark bars (grey value under 140) get white text, light bars get black.
                ink = qGray(bar.Colour.rgb()) < 140 ? QColor(Qt::white) : QColor(Qt::black);
            } else {
                // Neither fits: at the end of the plot, on a light ground.
                place.moveLeft(std::max(plot.left() + 2, plot.right() - 2 - width));
                ground = QRectF(place.left() - 2, row + (rowHeight - markMetrics.height()) / 2.0, width + 4,
                                markMetrics.height());
            }
        }
        marksToWrite.push_back({place, ground, ink, bar.Mark});
    }
    // Ends the clip to the plot; the lap lines below are limited only by their own range check.
    painter.restore();

    // The lap lines and the course distance, drawn over the bars, each with
    // its distance under it on a light ground. Where the laps lie closer than
    // their texts are wide, a text that would run into the one before, or
    // into the course distance's, is left out.
    const auto line = [&](double distance, const QColor &colour, int width) {
        // Lines outside the zoomed range are not drawn.
        if (distance < m_from || distance > m_to)
            return;
        const double x = ToX(distance, plot);
        painter.setPen(QPen(colour, width));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() - 2));
    };
    const auto label = [&](double distance) {
        const QString text = Str::FormatFixed(2, distance);
        const double x = ToX(distance, plot);
        // The box is centred on the line, two pixels wider than the text on each side, and sits
        // just above the plot's bottom edge.
        return std::pair{QRectF(x - metrics.horizontalAdvance(text) / 2.0 - 2, plot.bottom() - 4 - metrics.ascent() - 1,
                                metrics.horizontalAdvance(text) + 4, metrics.ascent() + 3),
                         text};
    };
    const auto write = [&](const QRectF &box, const QString &text) {
        painter.fillRect(box, palette().base());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(box.left() + 2, plot.bottom() - 4), text);
    };
    for (double lap : m_laps)
        line(lap, yellow, 3);
    // The course distance gets its own red line and label only when it is positive and inside the
    // view; a lap at exactly that distance then gives its label up to it.
    const bool finish = m_distance > 0.0 && m_distance >= m_from && m_distance <= m_to;
    if (finish)
        line(m_distance, red, 1);
    const QRectF finishBox = finish ? label(m_distance).first : QRectF();
    QRectF before;
    for (double lap : m_laps) {
        if (lap < m_from || lap > m_to || (finish && lap == m_distance))
            continue;
        const auto [box, text] = label(lap);
        // Each label is tested against the last one written and the finish label; a skipped label
        // leaves before unchanged, so the next lap is tested against the same box.
        if (box.intersects(before) || (finish && box.intersects(finishBox)))
            continue;
        write(box, text);
        before = box;
    }
    if (finish)
        write(finishBox, label(m_distance).second);

    painter.save();
    // Marks are clipped to the bar area, so none spills into the strip of lap labels.
    painter.setClipRect(barArea);
    painter.setFont(markFont);
    for (const TMarkText &mark : marksToWrite) {
        if (!mark.Ground.isNull())
            painter.fillRect(mark.Ground, palette().base());
        painter.setPen(mark.Ink);
        painter.drawText(mark.Place, Qt::AlignVCenter | Qt::AlignLeft, mark.Text);
    }
    painter.restore();

    // A dashed frame follows a rightward drag while it is under way; a leftward drag shows
    // nothing, since on release it resets the zoom.
    if (m_dragFrom >= 0 && m_dragTo > m_dragFrom) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(m_dragFrom, plot.top(), m_dragTo - m_dragFrom, plot.height()));
    }
}

void TReplayChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A left press starts a drag at its x; m_dragFrom is -1 after a release, which means no
        // drag.
        m_dragFrom = int(event->position().x());
        m_dragTo = m_dragFrom;
    }
    QWidget::mousePressEvent(event);
}

void TReplayChart::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom >= 0) {
        // Only an active drag moves the frame's right edge and repaints.
        m_dragTo = int(event->position().x());
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TReplayChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragFrom >= 0 && event->button() == Qt::LeftButton) {
        const QRectF plot = PlotRect();
        const int to = int(event->position().x());
        // Dragging to the right zooms in, to the left shows the whole course.
        if (to > m_dragFrom + 4)
            SetZoom(std::max(0.0, ToDistance(m_dragFrom, plot)), ToDistance(to, plot));
        else if (to < m_dragFrom - 4)
            ResetZoom();
        // Both ends return to -1 so the dashed frame disappears.
        m_dragFrom = m_dragTo = -1;
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void TReplayChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click always shows the whole course again.
    ResetZoom();
    QWidget::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------
// TfrmReplay: building

TfrmReplay::TfrmReplay(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmReplay"));
    setWindowTitle(QStringLiteral("Uppspelning"));
    setMinimumSize(500, 450);
    resize(900, 680);
    // Both clock labels show minutes and seconds with a dot between, as ReplayClockText does.
    for (TTimeLabel *label : {&m_current, &m_max}) {
        label->SetDisplayStyle(TTimeLabel::TDisplayStyle::mmss);
        label->SetTimeSeparator(QStringLiteral("."));
    }
    // The widgets and menus must exist before trkbrSpeedChange, which sets the timer's interval
    // and calls UpdateControls on the buttons and menu items.
    BuildWindow();
    BuildMenus();
    trkbrSpeedChange();
    // The callbacks are set before Clear, so the cleared times reach both labels at once.
    m_current.OnChange = [this](const QString &caption) { m_tlblCurrent->setText(caption); };
    m_max.OnChange = [this](const QString &caption) { m_tlblMax->setText(caption); };
    m_current.Clear();
    m_max.Clear();

    // FormCreate.
    Guard([this] {
        CorvaleForms().AddWindowMenu(this, menuBar());
        // Set only once the window menu has been added, so the destructor removes the menus only
        // when they were added.
        m_menusAdded = true;
        QAction *help = CorvaleForms().AddHelpMenu(this, menuBar());
        connect(help, &QAction::triggered, this, [this] { Guard([this] { m_app.ShowHelp(helpTopic); }); });
        if (QMenu *helpMenu = qobject_cast<QMenu *>(help->parent())) {
            // Adds a named help item that opens help topic nr.
            const auto topic = [this, helpMenu](const char *name, const QString &text, int nr) {
                QAction *action = helpMenu->addAction(text);
                action->setObjectName(QLatin1String(name));
                connect(action, &QAction::triggered, this, [this, nr] { Guard([this, nr] { m_app.ShowHelp(nr); }); });
            };
            topic("mnuiControlHelp", QStringLiteral("Styra &uppspelningen..."), controlHelpTopic);
            topic("mnuiCourseHelp", QStringLiteral("Välja &banbeskrivning..."), courseHelpTopic);
            topic("mnuiTrackHelp", QStringLiteral("&Hastighet och tidslinje..."), trackHelpTopic);
            topic("mnuiPauseHelp", QStringLiteral("&Paus vid mellantider..."), pauseHelpTopic);
            topic("mnuiTimeHelp", QStringLiteral("Uppspelnings&tid..."), timeHelpTopic);
            topic("mnuiZoomHelp", QStringLiteral("&Zooma i diagrammet..."), zoomHelpTopic);
            topic("mnuiInfoHelp", QStringLiteral("&Information om en aktivitet..."), infoHelpTopic);
        }
        // The observer is attached here and detached in the destructor; each notification runs
        // through ObserverChange.
        m_observer = new TSubjectObserver(this);
        m_observer->SetOnChange([this](const TObservation &observation) { Guard([&] { ObserverChange(observation); }); });
        m_app.Attach(m_observer);
        // Stored geometry and settings are read after every control exists; UpdateControls then
        // fits the controls to the still empty course list.
        LoadWindowState(windowKey, this);
        ReadSettings();
        UpdateControls();
    });
}

TfrmReplay::~TfrmReplay()
{
    // The timer stops first, so no tick runs Refresh while the settings are saved and the menus
    // removed.
    m_tmrControl->stop();
    // FormDestroy.
    Guard([this] {
        SaveWindowState(windowKey, this);
        WriteSettings();
    });
    Guard([this] {
        // Only an observer that is still attached is detached.
        if (m_observer && m_app.IsAttached(m_observer))
            m_app.Detach(m_observer);
        if (m_menusAdded) {
            m_menusAdded = false;
            CorvaleForms().RemoveWindowMenu(this, menuBar());
            CorvaleForms().RemoveHelpMenu(this, menuBar());
        }
    });
}

// Builds the course row, the control group, the chart and the ranking tabs from top to bottom. The
// chart gets stretch 3 and the tabs 2, so the chart takes three fifths of the spare height.
void TfrmReplay::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlReplay"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);

    auto *course = new QWidget(central);
    course->setObjectName(QStringLiteral("pnlCourse"));
    auto *courseLayout = new QHBoxLayout(course);
    courseLayout->setContentsMargins(0, 0, 0, 0);
    auto *courseLabel = new QLabel(QStringLiteral("&Banbeskrivning"), course);
    m_cmbbxCourse = new QComboBox(course);
    m_cmbbxCourse->setObjectName(QStringLiteral("cmbbxCourse"));
    m_cmbbxCourse->setMinimumContentsLength(30);
    courseLabel->setBuddy(m_cmbbxCourse);
    m_chkbxPause = new QCheckBox(QStringLiteral("&Paus vid mellantider"), course);
    m_chkbxPause->setObjectName(QStringLiteral("chkbxPause"));
    courseLayout->addWidget(courseLabel);
    courseLayout->addWidget(m_cmbbxCourse, 1);
    courseLayout->addWidget(m_chkbxPause);
    layout->addWidget(course);

    m_pnlControl = new QGroupBox(QStringLiteral("Uppspelning"), central);
    m_pnlControl->setObjectName(QStringLiteral("pnlControl"));
    auto *control = new QVBoxLayout(m_pnlControl);
    auto *buttons = new QHBoxLayout;
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, m_pnlControl);
        b->setObjectName(QLatin1String(name));
        // Buttons take focus only from Tab, so a click leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    m_bbtnBack = button("bbtnBack", QStringLiteral("Bakåt"));
    m_bbtnPause = button("bbtnPause", QStringLiteral("Paus"));
    m_bbtnStop = button("bbtnStop", QStringLiteral("Stop"));
    m_bbtnForw = button("bbtnForw", QStringLiteral("Framåt"));
    for (QPushButton *b : {m_bbtnBack, m_bbtnPause, m_bbtnStop, m_bbtnForw})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(new QLabel(QStringLiteral("Uppspelningstid"), m_pnlControl));
    QFont bold = font();
    bold.setBold(true);
    m_tlblCurrent = new QLabel(QStringLiteral("00.00"), m_pnlControl);
    m_tlblCurrent->setObjectName(QStringLiteral("tlblCurrent"));
    m_tlblCurrent->setFont(bold);
    m_tlblMax = new QLabel(QStringLiteral("00.00"), m_pnlControl);
    m_tlblMax->setObjectName(QStringLiteral("tlblMax"));
    m_tlblMax->setFont(bold);
    buttons->addWidget(m_tlblCurrent);
    buttons->addWidget(new QLabel(QStringLiteral("av"), m_pnlControl));
    buttons->addWidget(m_tlblMax);
    buttons->addStretch(1);
    control->addLayout(buttons);
    auto *speedRow = new QHBoxLayout;
    m_lblSpeed = new QLabel(m_pnlControl);
    m_lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
    m_trkbrSpeed = new QSlider(Qt::Horizontal, m_pnlControl);
    m_trkbrSpeed->setObjectName(QStringLiteral("trkbrSpeed"));
    // Positions 0 to 10 index the speeds table; 5 is the default until ReadSettings finds a stored
    // value.
    m_trkbrSpeed->setRange(0, 10);
    m_trkbrSpeed->setPageStep(1);
    m_trkbrSpeed->setTickPosition(QSlider::TicksBelow);
    m_trkbrSpeed->setValue(5);
    m_lblSpeed->setBuddy(m_trkbrSpeed);
    speedRow->addWidget(m_lblSpeed);
    speedRow->addWidget(m_trkbrSpeed, 1);
    control->addLayout(speedRow);
    m_pgsbrReplay = new QProgressBar(m_pnlControl);
    m_pgsbrReplay->setObjectName(QStringLiteral("pgsbrReplay"));
    m_pgsbrReplay->setTextVisible(false);
    // The range ends as 0..1 with value 0, an empty bar until a course sets its length in seconds.
    m_pgsbrReplay->setRange(0, 0);
    m_pgsbrReplay->setMaximum(1);
    m_pgsbrReplay->setValue(0);
    // Mouse tracking lets eventFilter show the time under a hovering mouse; the filter also turns
    // presses and drags into scrubbing.
    m_pgsbrReplay->setMouseTracking(true);
    m_pgsbrReplay->installEventFilter(this);
    control->addWidget(m_pgsbrReplay);
    layout->addWidget(m_pnlControl);

    m_chart = new TReplayChart(central);
    layout->addWidget(m_chart, 3);

    m_pgctrlPosition = new QTabWidget(central);
    m_pgctrlPosition->setObjectName(QStringLiteral("pgctrlPosition"));
    const auto page = [this](const char *name, const QString &caption, const QString &header, QListWidget *&list,
                             const char *listName) {
        auto *sheet = new QWidget(m_pgctrlPosition);
        sheet->setObjectName(QLatin1String(name));
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->addWidget(new QLabel(header, sheet));
        list = new QListWidget(sheet);
        list->setObjectName(QLatin1String(listName));
        sheetLayout->addWidget(list);
        m_pgctrlPosition->addTab(sheet, caption);
    };
    page("tshDistance", QStringLiteral("P&osition"), QStringLiteral("(Datum, distans, distans från täten)"),
         m_lstbxPosition, "lstbxPosition");
    page("tshSpeed", QStringLiteral("Ha&stighet"), QStringLiteral("(Datum, hastighet, kmtid)"), m_lstbxSpeed,
         "lstbxSpeed");
    layout->addWidget(m_pgctrlPosition, 2);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("sbrReplayPanel0"));
    // A long list of sessions left out must not widen the window past the
    // screen; the hint shows all of it.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->setObjectName(QStringLiteral("sbrReplay"));
    statusBar()->addWidget(m_status, 1);

    // Its interval is set by trkbrSpeedChange, and it runs only while UpdateControls sees Forward
    // or Backward.
    m_tmrControl = new QTimer(this);
    m_tmrControl->setObjectName(QStringLiteral("tmrControl"));

    connect(m_bbtnBack, &QPushButton::clicked, this, [this] { Guard([this] { bbtnBackClick(); }); });
    connect(m_bbtnPause, &QPushButton::clicked, this, [this] { Guard([this] { bbtnPauseClick(); }); });
    connect(m_bbtnStop, &QPushButton::clicked, this, [this] { Guard([this] { bbtnStopClick(); }); });
    connect(m_bbtnForw, &QPushButton::clicked, this, [this] { Guard([this] { bbtnForwClick(); }); });
    connect(m_trkbrSpeed, &QSlider::valueChanged, this, [this] { Guard([this] { trkbrSpeedChange(); }); });
    // activated fires only on a user's choice, so code that sets the index calls cmbbxCourseChange
    // itself.
    connect(m_cmbbxCourse, &QComboBox::activated, this, [this] { Guard([this] { cmbbxCourseChange(); }); });
    connect(m_tmrControl, &QTimer::timeout, this, [this] { Guard([this] { tmrControlTimer(); }); });
    // Switching tabs changes which list's selection enables the information item.
    connect(m_pgctrlPosition, &QTabWidget::currentChanged, this, [this] { Guard([this] { UpdateControls(); }); });
    for (QListWidget *list : {m_lstbxPosition, m_lstbxSpeed})
        connect(list, &QListWidget::itemClicked, this, [this] {
            Guard([this] {
                // A click selects a session: UpdateControls enables the information item, and
                // Refresh paints the session's bar red.
                UpdateControls();
                Refresh(false);
            });
        });
}

void TfrmReplay::BuildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuReplay"));
    QMenu *archive = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    archive->setObjectName(QStringLiteral("mnuArchive"));
    m_mnuiInformation = archive->addAction(QStringLiteral("&Information om vald aktivitet"));
    m_mnuiInformation->setObjectName(QStringLiteral("mnuiInformation"));
    connect(m_mnuiInformation, &QAction::triggered, this, [this] { Guard([this] { mnuiInformationClick(); }); });
    QAction *print = archive->addAction(QStringLiteral("Skriv &ut..."));
    print->setObjectName(QStringLiteral("mnuiPrint"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, [this] { Guard([this] { mnuiPrintClick(); }); });
    archive->addSeparator();
    QAction *close = archive->addAction(QStringLiteral("&Stäng"));
    close->setObjectName(QStringLiteral("mnuiClose"));
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(close, &QAction::triggered, this, [this] { this->close(); });

    QMenu *replay = menuBar()->addMenu(QStringLiteral("&Uppspelning"));
    replay->setObjectName(QStringLiteral("mnuPlay"));
    const auto item = [this, replay](const char *name, const QString &text, const QKeySequence &key) {
        QAction *action = replay->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        return action;
    };
    // Every playing shortcut is Ctrl+Alt with a letter.
    const auto ctrlAlt = [](int key) { return QKeySequence(int(Qt::CTRL | Qt::ALT) | key); };
    m_mnuiBack = item("mnuiBack", QStringLiteral("&Bakåt"), ctrlAlt(Qt::Key_B));
    m_mnuiPause = item("mnuiPause", QStringLiteral("&Paus"), ctrlAlt(Qt::Key_P));
    m_mnuiStop = item("mnuiStop", QStringLiteral("&Stop"), ctrlAlt(Qt::Key_S));
    m_mnuiForw = item("mnuiForw", QStringLiteral("&Framåt"), ctrlAlt(Qt::Key_F));
    replay->addSeparator();
    m_mnuiFaster = item("mnuiFaster", QStringLiteral("&Öka hastigheten"), ctrlAlt(Qt::Key_Odiaeresis));
    m_mnuiSlower = item("mnuiSlower", QStringLiteral("&Minska hastigheten"), ctrlAlt(Qt::Key_M));
    connect(m_mnuiBack, &QAction::triggered, this, [this] { Guard([this] { bbtnBackClick(); }); });
    connect(m_mnuiPause, &QAction::triggered, this, [this] { Guard([this] { bbtnPauseClick(); }); });
    connect(m_mnuiStop, &QAction::triggered, this, [this] { Guard([this] { bbtnStopClick(); }); });
    connect(m_mnuiForw, &QAction::triggered, this, [this] { Guard([this] { bbtnForwClick(); }); });
    connect(m_mnuiFaster, &QAction::triggered, this, [this] { Guard([this] { mnuiSpeedClick(true); }); });
    connect(m_mnuiSlower, &QAction::triggered, this, [this] { Guard([this] { mnuiSpeedClick(false); }); });
}

// ---------------------------------------------------------------------------
// Settings

void TfrmReplay::ReadSettings()
{
    // Without a stored key the defaults stay: pause off and speed 5.
    TDefRegistry registry(TDefRegistry::THive::User);
    if (!registry.OpenKey(windowKey, false))
        return;
    m_chkbxPause->setChecked(registry.ReadBoolDef(QStringLiteral("Pause"), false));
    // A stored speed outside 0..10 is clamped to the slider's range.
    m_trkbrSpeed->setValue(std::clamp(registry.ReadIntegerDef(QStringLiteral("Speed"), 5), 0, 10));
    registry.CloseKey();
    // Called directly because setValue emits no change when the stored speed equals the current
    // one, and the interval and label must still match the slider.
    trkbrSpeedChange();
}

void TfrmReplay::WriteSettings()
{
    TDefRegistry registry(TDefRegistry::THive::User);
    if (!registry.OpenKey(windowKey, true))
        return;
    registry.WriteBool(QStringLiteral("Pause"), m_chkbxPause->isChecked());
    registry.WriteInteger(QStringLiteral("Speed"), m_trkbrSpeed->value());
    registry.CloseKey();
}

void TfrmReplay::ObserverChange(const TObservation &observation)
{
    // observation.kind is read as a TNotifyKind; the kinds not listed are ignored.
    switch (TNotifyKind(observation.kind)) {
    case TNotifyKind::Closing:
        WriteSettings();
        // The next diary numbers its courses and sessions from the start
        // again: nothing of this one may race on its courses.
        ForgetDiary();
        break;
    case TNotifyKind::DatabaseChanged:
        // A hidden window is not reloaded when the database changes.
        if (isVisible())
            LoadFromSearch();
        break;
    case TNotifyKind::CoursesChanged:
        // A saved course may have moved the marks of its sessions: the
        // competitors no longer match the diary.
        if (m_app.GetSettings().CurrentCourse >= 0 && isVisible())
            close();
        break;
    default:
        break;
    }
}

void TfrmReplay::ForgetDiary()
{
    // Everything read from the diary is dropped, down to the course list. cmbbxCourseChange then
    // finds no index and resets the lists, bars, clock and progress bar.
    m_tmrControl->stop();
    m_state = Stopped;
    m_courseItems.clear();
    m_byPosition.clear();
    m_bySpeed.clear();
    m_items.clear();
    m_courseNrs.clear();
    m_cmbbxCourse->clear();
    m_replay.Clear();
    m_chart->SetCourse(0.0, {});
    m_status->clear();
    m_status->setToolTip(QString());
    cmbbxCourseChange();
}

// ---------------------------------------------------------------------------
// Speed and state

void TfrmReplay::trkbrSpeedChange()
{
    const TSpeed &speed = speeds.at(std::size_t(std::clamp(m_trkbrSpeed->value(), 0, 10)));
    m_tmrControl->setInterval(speed.Interval);
    // 1000 / Interval is integer division. Every interval in the table divides 1000 exactly,
    // giving factors of 1, 4, 10 and 20.
    m_lblSpeed->setText(QStringLiteral("Uppspelnings&hastighet: ") + QString::number(speed.Step * (1000 / speed.Interval))
                        + QStringLiteral(" ggr"));
    // The clock's real step per tick: at position 10, {50, 400, 37}, the label reads 8000 while
    // the clock moves 437 seconds per tick.
    m_step = speed.Step + speed.Extra;
    UpdateControls();
}

int TfrmReplay::Interval() const
{
    return m_tmrControl->interval();
}

void TfrmReplay::mnuiSpeedClick(bool faster)
{
    // QSlider keeps the value within 0..10, so at either end the click changes nothing; otherwise
    // valueChanged runs trkbrSpeedChange.
    m_trkbrSpeed->setValue(m_trkbrSpeed->value() + (faster ? 1 : -1));
}

void TfrmReplay::SetState(TState state)
{
    // Choosing the current state again does nothing, so the timer and the lists are left alone.
    if (m_state == state)
        return;
    m_state = state;
    UpdateControls();
    Refresh(false);
}

void TfrmReplay::bbtnStopClick()
{
    // Unlike the other buttons, Stop also sets the clock back to zero.
    if (m_state == Stopped)
        return;
    m_state = Stopped;
    m_current.Clear();
    UpdateControls();
    Refresh(false);
}

void TfrmReplay::bbtnForwClick()
{
    SetState(Forward);
}

void TfrmReplay::bbtnBackClick()
{
    SetState(Backward);
}

void TfrmReplay::bbtnPauseClick()
{
    SetState(Paused);
}

void TfrmReplay::UpdateControls()
{
    // With no course, every replay control is off. Back needs a paused or ended replay, Forward a
    // stopped or paused one, and Pause a running one; Stop works in every state except Stopped.
    // Each menu item follows its button.
    const bool course = m_cmbbxCourse->count() > 0;
    m_pnlControl->setEnabled(course);
    m_cmbbxCourse->setEnabled(course);
    m_chart->setEnabled(course);
    m_bbtnBack->setEnabled(course && (m_state == Paused || m_state == AtEnd));
    m_bbtnForw->setEnabled(course && (m_state == Stopped || m_state == Paused));
    m_bbtnPause->setEnabled(course && (m_state == Forward || m_state == Backward));
    m_bbtnStop->setEnabled(course && m_state != Stopped);
    m_mnuiBack->setEnabled(m_bbtnBack->isEnabled());
    m_mnuiForw->setEnabled(m_bbtnForw->isEnabled());
    m_mnuiPause->setEnabled(m_bbtnPause->isEnabled());
    m_mnuiStop->setEnabled(m_bbtnStop->isEnabled());
    const bool run = m_state == Forward || m_state == Backward;
    // start() on an active timer would restart its interval, so a running timer is left alone.
    if (run && !m_tmrControl->isActive())
        m_tmrControl->start();
    else if (!run)
        m_tmrControl->stop();
    m_mnuiFaster->setEnabled(m_trkbrSpeed->value() < m_trkbrSpeed->maximum());
    m_mnuiSlower->setEnabled(m_trkbrSpeed->value() > m_trkbrSpeed->minimum());
    const QListWidget *visible = m_pgctrlPosition->currentIndex() == 0 ? m_lstbxPosition : m_lstbxSpeed;
    // The information item needs a current row in the visible list that is also selected.
    m_mnuiInformation->setEnabled(visible->currentRow() >= 0 && visible->currentItem()
                                  && visible->currentItem()->isSelected());
}

// ---------------------------------------------------------------------------
// Loading

void TfrmReplay::LoadFromSearch()
{
    const int loaded = m_app.GetLoadedCount();
    // The range allows two progress steps per loaded activity, and at least one step in all; each
    // callback from LoadReplay moves the bar one step.
    m_pgsbrReplay->setRange(0, std::max(1, 2 * loaded));
    m_pgsbrReplay->setValue(0);
    // The busy period lasts until the method returns or throws.
    TBusyPeriod busy(CorvaleForms().CursorManagement(), busyId);
    m_status->setText(QStringLiteral("Hämtar data..."));
    m_current.Clear();
    m_max.Clear();
    m_maxSeconds = 0;
    // Any replay under way ends: the clock, its end and the state are reset before the new load.
    m_state = Stopped;
    m_tmrControl->stop();

    QList<const TActivity *> activities;
    activities.reserve(loaded);
    for (int i = 0; i < loaded; ++i)
        activities.append(m_app.GetLoadedActivity(i));
    TReplayLoad load;
    int done = 0;
    try {
        LoadReplay(m_replay, activities, m_app.GetDatabase(), m_app.GetCourses(), load,
                   [this, &done] { m_pgsbrReplay->setValue(++done); });
    } catch (...) {
        // On failure the fetching text is removed before the error goes on.
        m_status->clear();
        throw;
    }
    // The course numbers and texts come in the same order, so combo index i names course
    // m_courseNrs[i].
    m_items = std::move(load.Items);
    m_courseNrs = load.CourseNrs;
    m_cmbbxCourse->clear();
    m_cmbbxCourse->addItems(load.CourseTexts);
    // The first course is chosen; cmbbxCourseChange below then loads it.
    if (m_cmbbxCourse->count() > 0)
        m_cmbbxCourse->setCurrentIndex(0);
    m_pgsbrReplay->setValue(0);
    // A session that cannot race is named with its reason, the others race.
    QStringList reasons;
    if (!load.LeftOut.isEmpty())
        reasons.append(QStringLiteral("Kan inte spela upp ") + load.LeftOut.join(QStringLiteral(", "))
                       + QStringLiteral(": mellantiderna passar inte banbeskrivningen."));
    if (!load.TooLong.isEmpty())
        reasons.append(QStringLiteral("Kan inte spela upp ") + load.TooLong.join(QStringLiteral(", "))
                       + (load.TooLong.size() == 1
                              ? QStringLiteral(": tiden är för lång för att spelas upp (24 timmar eller mer).")
                              : QStringLiteral(": tiderna är för långa för att spelas upp (24 timmar eller mer).")));
    // With no reasons the join is empty and the status is cleared. The tooltip carries the full
    // text, which the status label's ignored width may cut short.
    m_status->setText(reasons.join(QLatin1Char(' ')));
    m_status->setToolTip(m_status->text());
    cmbbxCourseChange();
    UpdateControls();
}

void TfrmReplay::cmbbxCourseChange()
{
    // Every view of the previous course is cleared first, so an index outside the course list (an
    // empty combo box) leaves an empty chart, empty lists and a zero clock.
    m_courseItems.clear();
    m_byPosition.clear();
    m_bySpeed.clear();
    m_lstbxPosition->clear();
    m_lstbxSpeed->clear();
    m_chart->Clear();
    m_state = Stopped;
    m_current.Clear();
    m_maxSeconds = 0;
    m_max.Clear();
    m_laps.clear();
    m_courseDistance.clear();
    const int index = m_cmbbxCourse->currentIndex();
    if (index >= 0 && index < m_courseNrs.size()) {
        const int nr = m_courseNrs.at(index);
        m_replay.Clear();
        const TCourseValues values = m_app.ReadCourse(nr);
        QStringList laps;
        m_app.GetReadCourseLaps(nr, &laps);
        // m_replay gets the course's distance and lap texts, which StateAt and the ranking calls
        // measure each session against.
        m_replay.SetCourseDistance(values.Distance);
        m_replay.SetCourseLaps(laps);
        m_laps = laps;
        m_courseDistance = values.Distance;
        QList<double> lapValues;
        for (const QString &lap : laps)
            lapValues.append(numberOf(lap));
        m_chart->SetCourse(numberOf(values.Distance), lapValues);
        const QString course = QString::number(nr);
        // A session belongs to the course when its CourseNr text equals the course number; the
        // longest total time among these sessions becomes the end of the clock.
        for (const auto &item : m_items)
            if (item->CourseNr == course) {
                m_courseItems.append(item.get());
                m_maxSeconds = std::max(m_maxSeconds, int(TTulloUtilTimeDate::TotalSeconds(item->TotalTime)));
            }
        m_chart->SetBarCount(int(m_courseItems.size()));
        // Walking backwards and inserting at row 0 leaves both lists in the order of
        // m_courseItems. Each bar starts at length 0 with its total time as its mark.
        for (int i = int(m_courseItems.size()) - 1; i >= 0; --i) {
            m_chart->SetBar(i, 0.0, blue, totalMark(*m_courseItems.at(i)));
            m_lstbxPosition->insertItem(0, m_courseItems.at(i)->Date);
            m_lstbxSpeed->insertItem(0, m_courseItems.at(i)->Date);
        }
        m_max.SetTime(0, 0, m_maxSeconds);
    }
    // A course with no sessions still gets a range of 0..1.
    m_pgsbrReplay->setRange(0, std::max(1, m_maxSeconds));
    m_pgsbrReplay->setValue(0);
    UpdateControls();
    Refresh(false);
}

// ---------------------------------------------------------------------------
// Playing

void TfrmReplay::SetClockSeconds(int seconds)
{
    // Seconds below 0 or past the longest session are held at the ends, so rewinding stops at
    // 00.00 and running forward stops at the end.
    m_current.SetTime(0, 0, std::clamp(seconds, 0, m_maxSeconds));
}

void TfrmReplay::tmrControlTimer()
{
    if (m_state == Forward) {
        const int next = m_current.TotalSeconds() + m_step;
        // With an end of 100, a step of 11 and the clock at 99, next is 110, so the clock is set
        // to 100, drawn once more and left AtEnd.
        if (next >= m_maxSeconds) {
            SetClockSeconds(m_maxSeconds);
            Refresh(true);
            m_state = AtEnd;
            UpdateControls();
            return;
        }
        SetClockSeconds(next);
        Refresh(true);
    } else if (m_state == Backward) {
        SetClockSeconds(m_current.TotalSeconds() - m_step);
        Refresh(true);
        // Rewinding that reaches zero stops; the second Refresh redraws the bars in their stopped
        // look.
        if (m_current.TotalSeconds() == 0) {
            m_current.Clear();
            m_state = Stopped;
            UpdateControls();
            Refresh(false);
        }
    }
}

TReplayItem *TfrmReplay::SelectedItem() const
{
    // ShowLines writes each list's rows in the order of its ranking, so the row number is also the
    // index into the matching ranking. A row without a selected current item gives no session.
    const QListWidget *visible = m_pgctrlPosition->currentIndex() == 0 ? m_lstbxPosition : m_lstbxSpeed;
    const QList<TReplayItem *> &ranked = m_pgctrlPosition->currentIndex() == 0 ? m_byPosition : m_bySpeed;
    const int row = visible->currentRow();
    if (row < 0 || !visible->currentItem() || !visible->currentItem()->isSelected())
        return nullptr;
    if (row < ranked.size())
        return ranked.at(row);
    return nullptr;
}

void TfrmReplay::Refresh(bool fromTick)
{
    // A view that cannot be drawn would fail again at every tick, each
    // time with a message: the clock stops before the error is shown.
    auto halt = qScopeGuard([this] {
        m_tmrControl->stop();
        if (m_state == Forward || m_state == Backward)
            m_state = Paused;
        UpdateControls();
    });
    const TReplayItem *selected = SelectedItem();
    const qint32 selectedNr = selected ? selected->SessionNr : -1;
    const QString clock = m_current.Caption();
    bool pause = false;
    // Bars are set from last to first. A stopped replay shows every bar blue with its total time.
    // Otherwise a finished session is green, and one still under way shows its covered km, turning
    // between blue and skyBlue at each lap. A session at a split turns yellow when pausing is
    // checked, and the selected session is red above all.
    for (int i = int(m_courseItems.size()) - 1; i >= 0; --i) {
        TReplayItem &item = *m_courseItems.at(i);
        const TReplayState state = m_replay.StateAt(clock, item);
        QColor colour = blue;
        QString mark = totalMark(item);
        if (m_replay.IsFinished(clock, item) && m_state != Stopped) {
            colour = green;
        } else if (m_state != Stopped) {
            mark = item.Date + QStringLiteral(": ") + Str::FormatFixed(3, state.DistanceCovered) + QStringLiteral(" (km)");
            colour = m_replay.LapsPassed(clock, item) % 2 == 0 ? blue : skyBlue;
        }
        if (m_chkbxPause->isChecked() && m_state != Stopped && m_replay.IsAtSplit(clock, item, m_step)) {
            colour = yellow;
            // Only a tick pauses at a split, so a manual refresh or a scrub onto a split does not
            // stop the replay again.
            if (fromTick)
                pause = true;
        }
        if (item.SessionNr == selectedNr)
            colour = red;
        m_chart->SetBar(i, state.DistanceCovered, colour, mark);
    }
    // A stopped replay ranks at the end time, so its lists show the final standings; any other
    // state ranks at the clock.
    const QString at = m_state == Stopped ? m_max.Caption() : clock;
    m_replay.RankByPosition(at, &m_courseItems, &m_byPosition);
    m_replay.RankBySpeed(at, &m_courseItems, &m_bySpeed);
    ShowLines(m_lstbxPosition, m_byPosition, true, selectedNr);
    ShowLines(m_lstbxSpeed, m_bySpeed, false, selectedNr);
    // The clock is held at or below the bar's maximum, which is at least 1.
    m_pgsbrReplay->setValue(std::min(m_current.TotalSeconds(), m_pgsbrReplay->maximum()));
    halt.dismiss();
    // The pause is set after the whole view is drawn, so the yellow bars and rankings show the
    // moment it stopped.
    if (pause) {
        m_state = Paused;
        UpdateControls();
    }
}

void TfrmReplay::ShowLines(QListWidget *list, const QList<TReplayItem *> &ranked, bool position, qint32 selected)
{
    // The lines are changed in place; the list keeps its rows.
    const QSignalBlocker blocker(list);
    while (list->count() > ranked.size())
        delete list->takeItem(list->count() - 1);
    while (list->count() < ranked.size())
        list->addItem(QString());
    int selectedRow = -1;
    for (int i = 0; i < ranked.size(); ++i) {
        const QString &line = position ? ranked.at(i)->PositionLine : ranked.at(i)->SpeedLine;
        QListWidgetItem *row = list->item(i);
        if (row->text() != line)
            row->setText(line);
        if (ranked.at(i)->SessionNr == selected)
            selectedRow = i;
    }
    // The selection follows its session to the session's new row as the ranking changes. When the
    // session is not in the ranking, the selection is cleared.
    if (selectedRow >= 0) {
        if (list->currentRow() != selectedRow)
            list->setCurrentRow(selectedRow);
        list->item(selectedRow)->setSelected(true);
    } else if (list->currentItem()) {
        list->clearSelection();
    }
}

QString TfrmReplay::ProgressHint(int x) const
{
    const int width = std::max(1, m_pgsbrReplay->width());
    // With a bar 200 wide, an end of 600 seconds and the mouse at x 50, the hint is 150 seconds,
    // shown as "02.30".
    const int seconds = std::clamp(int(double(x) / width * m_maxSeconds), 0, m_maxSeconds);
    return ReplayClockText(seconds);
}

void TfrmReplay::ScrubTo(int x)
{
    // A course with no sessions and no length leaves nothing to scrub.
    if (m_courseItems.isEmpty() && m_maxSeconds == 0)
        return;
    const int width = std::max(1, m_pgsbrReplay->width());
    SetClockSeconds(std::min(m_maxSeconds, int(double(std::max(0, x)) / width * m_maxSeconds)));
    // A scrub leaves the replay paused at the new time, whatever state it was in.
    if (m_state == Stopped || m_state == AtEnd || m_state == Forward || m_state == Backward)
        m_state = Paused;
    UpdateControls();
    Refresh(false);
}

bool TfrmReplay::eventFilter(QObject *watched, QEvent *event)
{
    // Scrubbing works only while the control group is enabled, that is, while a course exists.
    if (watched == m_pgsbrReplay && m_pnlControl->isEnabled()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int x = int(mouse->position().x());
            m_pgsbrReplay->setToolTip(ProgressHint(x));
            // A hover only updates the hint; a press, or a move with the left button held, also
            // moves the clock.
            if (event->type() == QEvent::MouseButtonPress || (mouse->buttons() & Qt::LeftButton))
                Guard([this, x] { ScrubTo(x); });
        }
    }
    // Nothing is consumed here: the event always goes on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Views of the lists

QStringList TfrmReplay::PositionLines() const
{
    // The rows' texts in order, as Report prints them.
    return ChartWindow::ItemTexts(m_lstbxPosition);
}

QStringList TfrmReplay::SpeedLines() const
{
    return ChartWindow::ItemTexts(m_lstbxSpeed);
}

QStringList TfrmReplay::CourseTexts() const
{
    return ChartWindow::ItemTexts(m_cmbbxCourse);
}

int TfrmReplay::CourseCount() const
{
    return m_cmbbxCourse->count();
}

QString TfrmReplay::StatusText() const
{
    return m_status->text();
}

// ---------------------------------------------------------------------------
// Information, printing, closing

void TfrmReplay::mnuiInformationClick()
{
    TReplayItem *item = SelectedItem();
    if (!item)
        return;
    // A running replay pauses while the modal information dialog is open; the state from before is
    // restored afterwards, and UpdateControls restarts the timer.
    const TState before = m_state;
    if (m_state == Forward || m_state == Backward) {
        m_state = Paused;
        UpdateControls();
    }
    {
        TfrmReplayInfo info(*item, this, [this] { m_app.ShowHelp(infoHelpTopic); });
        info.exec();
    }
    if (m_state != before) {
        m_state = before;
        UpdateControls();
    }
}

std::unique_ptr<TReportDocument> TfrmReplay::Report(const QString &title)
{
    // The picture is at least 600 x 300 on a white ground, and the chart renders into its top left
    // corner.
    QImage picture(m_chart->size().expandedTo(QSize(600, 300)), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        m_chart->render(&painter);
    }
    // The clock line reads as the current time, "av", then the end time.
    return std::make_unique<TReplayReport>(title, picture, m_current.Caption() + QStringLiteral(" av ") + m_max.Caption(),
                                           PositionLines(), SpeedLines());
}

void TfrmReplay::mnuiPrintClick()
{
    const TState before = m_state;
    // A running replay is paused, so the printed chart and lists show one moment.
    if (m_state == Forward || m_state == Backward) {
        m_state = Paused;
        UpdateControls();
    }
    ChartWindow::PrintUnderTitle(this, QStringLiteral("Uppspelning - ") + m_cmbbxCourse->currentText(),
                                 [this](const QString &title) { return Report(title); });
    Q_UNUSED(before);
}

void TfrmReplay::closeEvent(QCloseEvent *event)
{
    // The timer stops before the close is decided, so a running replay is left paused.
    m_tmrControl->stop();
    if (m_state == Forward || m_state == Backward) {
        m_state = Paused;
        UpdateControls();
    }
    QMainWindow::closeEvent(event);
    // The shared window list is told only when the close was accepted.
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}

// ---------------------------------------------------------------------------
// TReplayReport

TReplayReport::TReplayReport(QString title, QImage picture, QString clock, QStringList positions, QStringList speeds)
    : m_geometry(TReportGeometry::Landscape()), m_title(std::move(title)), m_printTime(PrintTimeNow()),
      m_picture(std::move(picture)), m_clock(std::move(clock)), m_positions(std::move(positions)),
      m_speeds(std::move(speeds))
{
}

void TReplayReport::PaintPage(QPainter &painter, int page) const
{
    Q_UNUSED(page);
    // Prints on a single page: the page argument is unused, and the header is always numbered 1.
    PaintReportElements(painter, PageHeaderElements(m_geometry, m_title, m_printTime, 1));
    const double width = m_geometry.PageWidth();
    const double height = m_geometry.PageHeight() - m_geometry.HeaderHeight;
    // The chart on the upper part, the standings side by side under it.
    const double chartHeight = height * 0.55;
    // The picture is scaled to fit the page width and 55 % of the height below the header, keeping
    // its aspect ratio, and centred across the page.
    QSizeF size = QSizeF(m_picture.size()).scaled(QSizeF(width, chartHeight), Qt::KeepAspectRatio);
    QVector<TReportElement> elements;
    TReportElement picture;
    picture.Kind = TReportElement::TKind::Picture;
    picture.Picture = 0;
    picture.Rect = QRectF((width - size.width()) / 2, m_geometry.HeaderHeight, size.width(), size.height());
    elements.append(picture);
    const double top = m_geometry.HeaderHeight + chartHeight + 10;
    // The two standings share the width left of the left margin, half each.
    const double column = (width - m_geometry.Left) / 2;
    const auto text = [&elements](const QRectF &rect, const QString &value, bool bold) {
        TReportElement element;
        element.Kind = TReportElement::TKind::Text;
        element.Rect = rect;
        element.Text = value;
        element.Font.Bold = bold;
        elements.append(element);
    };
    text(QRectF(m_geometry.Left, top, width, 18), QStringLiteral("Uppspelningstid ") + m_clock, true);
    text(QRectF(m_geometry.Left, top + 20, column, 18), QStringLiteral("Position (Datum, distans, distans från täten)"),
         true);
    text(QRectF(m_geometry.Left + column, top + 20, column, 18), QStringLiteral("Hastighet (Datum, hastighet, kmtid)"),
         true);
    const double lineHeight = 16;
    // With 400 points left below the headings, 400 / 16 gives 25 lines per column; lines past that
    // are not printed.
    const int rows = std::max(1, int((m_geometry.PageHeight() - top - 40) / lineHeight));
    for (int i = 0; i < std::min<int>(rows, int(m_positions.size())); ++i)
        text(QRectF(m_geometry.Left, top + 40 + i * lineHeight, column, lineHeight), m_positions.at(i), false);
    for (int i = 0; i < std::min<int>(rows, int(m_speeds.size())); ++i)
        text(QRectF(m_geometry.Left + column, top + 40 + i * lineHeight, column, lineHeight), m_speeds.at(i), false);
    // Picture index 0 refers to the first image in the list passed here, the chart's picture.
    PaintReportElements(painter, elements, {m_picture});
}
