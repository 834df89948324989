// Times what the user of the report window waits for, on sample diaries of
// 1,000 to 20,000 entries listed whole in the main window (offscreen):
//
//   paint   "Rapport" chosen in the main window until the report window
//           paints for the first time;
//   stall   the longest the event loop waited while the window opened: a
//           window system that asks for the paint after the window is
//           mapped gets it no sooner;
//   open    the same until the graphs are loaded and the first report's
//           chart is drawn whole (grabbed to a pixmap);
//   reopen  the same when the window is already made and the list's grid
//           of every column is filled;
//   0..11   each predefined report chosen in the open window until its
//           chart is drawn whole;
//   own     the own report of the three pulses.
//
// Each size runs in a process of its own on a fresh copy of the cached
// diary (see BenchDiary.h); every time is the median of --runs runs (a new
// search before each opening, so that the grid of every column is filled
// again). The table gives the times in ms per size and the ratio of the
// two largest sizes.
//
//   bench_report [--sizes 1000,10000,20000] [--runs 5]

#include "BenchDiary.h"

#include "analysis/Report.h"
#include "analysis/ReportChart.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "foundation/CompGrid.h"
#include "foundation/SettingsFiles.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int reportCount = 12;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Notes the first paint of a report window after Arm, and answers every
// modal window (a message box would wait forever) remembering its texts.
class TWatcher : public QObject
{
public:
    TWatcher()
    {
        QCoreApplication::instance()->installEventFilter(this);
        m_ticker.setInterval(5);
        connect(&m_ticker, &QTimer::timeout, this, [this] { Tick(); });
    }

    void Arm(const QElapsedTimer *timer)
    {
        m_timer = timer;
        PaintMs = -1.0;
        StallMs = 0.0;
        m_lastTick = 0.0;
        if (timer)
            m_ticker.start();
        else
            m_ticker.stop();
    }

    // The time since the last turn of the event loop counts as waited.
    void Tick()
    {
        if (!m_timer)
            return;
        const double now = double(m_timer->nsecsElapsed()) / 1e6;
        StallMs = std::max(StallMs, now - m_lastTick);
        m_lastTick = now;
    }

    double PaintMs = -1.0;
    double StallMs = 0.0;
    QString Seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && m_timer && PaintMs < 0.0 && qobject_cast<TfrmReport *>(widget->window()))
            PaintMs = double(m_timer->nsecsElapsed()) / 1e6;
        if (event->type() == QEvent::Show && widget->isWindow() && widget->isModal()) {
            QStringList texts;
            for (const QLabel *label : widget->findChildren<QLabel *>())
                texts.append(label->text());
            Seen += widget->windowTitle() + QStringLiteral(": ") + texts.join(QLatin1Char(' '));
            QTimer::singleShot(0, widget, [widget] {
                if (auto *dialog = qobject_cast<QDialog *>(widget))
                    dialog->done(0);
                else
                    widget->close();
            });
        }
        return false;
    }

private:
    const QElapsedTimer *m_timer = nullptr;
    QTimer m_ticker;
    double m_lastTick = 0.0;
};

// The main window on a copy of the diary in folders of its own, the whole
// diary listed.
class TSession
{
public:
    explicit TSession(const QString &diaryPath)
    {
        if (!m_folder.isValid())
            throw EException(QStringLiteral("Kan inte skapa en tillfällig mapp"));
        Bench::InstallCopy(m_folder.path(), diaryPath);
        m_app = std::make_unique<TCorvaleApp>();
        m_window = std::make_unique<TfrmMain>(*m_app);
        m_window->resize(1100, 750);
        m_window->show();
        QCoreApplication::removePostedEvents(m_window.get(), WM_OPENDATABASE);
        m_window->OpenUserDatabase();
        QCoreApplication::processEvents();
    }

    ~TSession()
    {
        m_window.reset();
        m_app.reset();
    }

    TfrmMain &Main() { return *m_window; }
    TfrmReport *Report() const { return m_window->findChild<TfrmReport *>(); }

    void Search()
    {
        m_window->RunSearch();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TCorvaleApp> m_app;
    std::unique_ptr<TfrmMain> m_window;
};

// True when the window has loaded and drawn, its status free again.
bool ready(const TfrmReport *report)
{
    return report && report->isVisible() && report->Chart()->SeriesCount() > 0 && report->StatusText(0).isEmpty();
}

// Runs the event loop until the window is ready; false after a minute.
bool waitReady(TSession &session)
{
    QElapsedTimer limit;
    limit.start();
    while (!ready(session.Report())) {
        if (limit.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The chart drawn whole, as the screen gets it.
void drawChart(TfrmReport *report)
{
    const QPixmap pixmap = report->Chart()->grab();
    if (pixmap.isNull())
        throw EException(QStringLiteral("the chart was not drawn"));
}

void result(const char *key, const std::vector<double> &times)
{
    std::printf("RESULT %s %.3f\n", key, median(times));
}

int runSize(const QString &diaryPath, int entries, int runs)
{
    TWatcher watcher;
    try {
        TSession session(diaryPath);
        session.Search();
        const TComplexGrid *list = session.Main().ListGrid();
        if (list->RowCount() - list->FixedRows() != entries)
            throw EException(QStringLiteral("%1 rows listed").arg(list->RowCount() - list->FixedRows()));
        QAction *command = session.Main().findChild<QAction *>(QStringLiteral("mnuiReport"));
        if (!command)
            throw EException(QStringLiteral("no report command"));

        std::vector<double> paint, stall, open, reopen;
        QElapsedTimer timer;
        for (int run = 0; run < runs; ++run) {
            if (TfrmReport *report = session.Report())
                report->close();
            if (run > 0)
                session.Search();
            QCoreApplication::processEvents();
            timer.start();
            watcher.Arm(&timer);
            command->trigger();
            if (!waitReady(session))
                throw EException(QStringLiteral("the window did not finish loading"));
            watcher.Tick();
            stall.push_back(watcher.StallMs);
            drawChart(session.Report());
            open.push_back(double(timer.nsecsElapsed()) / 1e6);
            paint.push_back(watcher.PaintMs < 0.0 ? open.back() : watcher.PaintMs);
            watcher.Arm(nullptr);
            if (!watcher.Seen.isEmpty())
                throw EException(watcher.Seen);
        }
        for (int run = 0; run < runs; ++run) {
            QCoreApplication::processEvents();
            timer.start();
            command->trigger();
            if (!waitReady(session))
                throw EException(QStringLiteral("the window did not finish loading"));
            drawChart(session.Report());
            reopen.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        result("paint", paint);
        result("stall", stall);
        result("open", open);
        result("reopen", reopen);

        TfrmReport *report = session.Report();
        report->ShowPredefinedPage();
        for (int index = 0; index < reportCount; ++index) {
            std::vector<double> times;
            for (int run = 0; run < runs; ++run) {
                report->SelectReport(index == 0 ? 1 : 0);
                QCoreApplication::processEvents();
                timer.start();
                report->SelectReport(index);
                drawChart(report);
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            if (report->Chart()->SeriesCount() == 0)
                throw EException(QStringLiteral("report %1 drew nothing").arg(index));
            result(QByteArray::number(index).constData(), times);
        }

        report->ShowOwnPage();
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            report->SelectUnit(QStringLiteral("kg"));
            QCoreApplication::processEvents();
            timer.start();
            report->SelectUnit(QStringLiteral("puls"));
            report->CheckY({0, 1, 2});
            drawChart(report);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        if (report->Chart()->SeriesCount() < 3)
            throw EException(QStringLiteral("the pulses were not drawn"));
        result("own", times);
        if (!watcher.Seen.isEmpty())
            throw EException(watcher.Seen);
    } catch (const std::exception &e) {
        std::printf("ERROR %s\n", e.what());
        return 1;
    }
    return 0;
}

// key -> ms of one size, or the error.
QMap<QString, double> measure(int entries, int runs, QString &error)
{
    QMap<QString, double> times;
    const QString diary = Bench::CachedDiary(entries);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--cell"), diary, QStringLiteral("--entries"), QString::number(entries),
                   QStringLiteral("--runs"), QString::number(runs)});
    if (!process.waitForFinished(60 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        error = QStringLiteral("did not finish within an hour");
        return times;
    }
    for (const QString &line : QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("RESULT "))) {
            const QStringList parts = line.mid(7).split(QLatin1Char(' '));
            times.insert(parts.value(0), parts.value(1).toDouble());
        } else if (line.startsWith(QLatin1String("ERROR "))) {
            error = line.mid(6);
        }
    }
    if (times.isEmpty() && error.isEmpty())
        error = QStringLiteral("exit %1").arg(process.exitCode());
    return times;
}

// The offscreen platform warns of every raise and size hint.
void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtWarningMsg || !message.startsWith(QLatin1String("This plugin does not support")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the report window on diaries of growing size."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(QStringLiteral("sizes"), QStringLiteral("Diary sizes, comma separated."),
                                         QStringLiteral("N,N,..."), QStringLiteral("1000,10000,20000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per time; the median counts."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption cellOption(QStringLiteral("cell"), QStringLiteral("(internal) Measure one diary."), QStringLiteral("FILE"));
    const QCommandLineOption entriesOption(QStringLiteral("entries"), QStringLiteral("(internal) Its entries."), QStringLiteral("N"));
    parser.addOptions({sizesOption, runsOption, cellOption, entriesOption});
    parser.process(application);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    if (parser.isSet(cellOption)) {
        const int code = runSize(parser.value(cellOption), parser.value(entriesOption).toInt(), runs);
        FreeCorvaleForms();
        return code;
    }

    QList<int> sizes;
    for (const QString &part : parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes.append(part.trimmed().toInt());
    if (sizes.isEmpty() || *std::min_element(sizes.begin(), sizes.end()) < 1) {
        std::fprintf(stderr, "bench_report: sizes must be whole numbers above 0\n");
        return 2;
    }
    QList<QMap<QString, double>> columns;
    for (const int entries : sizes) {
        QString error;
        columns.append(measure(entries, runs, error));
        if (!error.isEmpty())
            std::fprintf(stderr, "%d entries: %s\n", entries, qPrintable(error));
    }

    QStringList keys{QStringLiteral("paint"), QStringLiteral("stall"), QStringLiteral("open"), QStringLiteral("reopen")};
    for (int index = 0; index < reportCount; ++index)
        keys.append(QString::number(index));
    keys.append(QStringLiteral("own"));
    std::printf("median of %d runs, ms\n%-8s", runs, "");
    for (const int entries : sizes)
        std::printf(" %9d", entries);
    if (sizes.size() > 1)
        std::printf(" %9s", "ratio");
    std::printf("\n");
    for (const QString &key : keys) {
        std::printf("%-8s", qPrintable(key));
        for (const auto &column : columns) {
            if (column.contains(key))
                std::printf(" %9.1f", column.value(key));
            else
                std::printf(" %9s", "-");
        }
        if (sizes.size() > 1) {
            const auto &small = columns.at(columns.size() - 2);
            const auto &large = columns.last();
            if (small.value(key) > 0.0 && large.contains(key))
                std::printf(" %8.2fx", large.value(key) / small.value(key));
        }
        std::printf("\n");
    }
    return 0;
}
