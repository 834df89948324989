// Times the export of every found activity to a text file and to an HTML
// page on sample diaries of 1,000 to 20,000 entries over 20 years: a search
// with no conditions lists every entry, as the main window's search does,
// and each timed run exports that fresh list, so that every run completes
// the listed activities from the diary as the user's export does. The
// diaries are the ones bench_diary keeps in its cache folder
// ($TERNVALL_BENCH_CACHE, else ~/.cache/ternvall-bench), made there when
// missing; each size runs on a fresh copy.
//
// Each export runs as the user starts it: the export window shown
// (offscreen), OK clicked, the progress bar painted as the window paints it,
// until the window has closed after its message. Beside it, "each step"
// runs the same export with the bar painted at every one of its 3 N + 2
// steps, as the window did before it painted at most every 40 ms.
//
// Prints one row per size with the median and the slowest of the timed
// runs in ms (and at the end the median processor time of the window's
// text and HTML export), the columns and the file sizes, and checks that every found
// activity has its line with one cell under every header.
//
//   bench_export [--runs 5] [--no-each-step] [sizes...]   (default 1000 10000 20000)

#include "BenchDiary.h"
#include "BenchProcess.h"
#include "DiaryDatabase.h"
#include "SampleDiary.h"

#include "app/CorvaleApp.h"
#include "foundation/SettingsFiles.h"
#include "model/ActivityName.h"

#include "export/Export.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int years = Bench::DiaryYears;

struct TTimes
{
    double Median = 0;
    double Worst = 0;
    double Cpu = 0; // the median processor time
};

// `prepare` runs untimed before each run.
TTimes measure(int runs, const std::function<void()> &prepare, const std::function<void()> &run)
{
    prepare();
    run(); // warm: the first run prepares the statements
    std::vector<double> times, cpuTimes;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double cpu = Bench::CpuMs();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(Bench::CpuMs() - cpu);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    return {times[times.size() / 2], times.back(), cpuTimes[cpuTimes.size() / 2]};
}

// Lines after the intro whose cell count is not the header's; -1 when the
// file has no header.
int badTextLines(const QString &path, int &rows, int &columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 4)
        return -1;
    columns = int(lines.at(3).count(';')) + 1;
    rows = 0;
    int bad = 0;
    for (qsizetype i = 4; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        ++rows;
        if (int(lines.at(i).count(';')) + 1 != columns)
            ++bad;
    }
    return bad;
}
// Answers the export window's message (any other dialog that shows) and
// keeps its texts.
class TMessageCloser : public QObject
{
public:
    TMessageCloser() { QCoreApplication::instance()->installEventFilter(this); }
    QString Last;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && !qobject_cast<TfrmExport *>(dialog)) {
            QStringList texts;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts.append(label->text());
            for (const QPlainTextEdit *memo : dialog->findChildren<QPlainTextEdit *>())
                texts.append(memo->toPlainText());
            Last = texts.join(QLatin1Char(' '));
            QTimer::singleShot(0, dialog, [dialog] { dialog->done(0); });
        }
        return false;
    }
};

// The export as the window runs it after OK.
void exportInWindow(TCorvaleApp &app, const QString &path, bool html, TMessageCloser &closer)
{
    TfrmExport window(app);
    window.show();
    auto *htmlBox = window.findChild<QCheckBox *>(QStringLiteral("chkbxHTML"));
    if (htmlBox->isChecked() != html)
        htmlBox->click();
    window.findChild<QLineEdit *>(QStringLiteral("edtFilename"))->setText(path);
    QCoreApplication::processEvents();
    closer.Last.clear();
    window.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    if (!closer.Last.contains(QStringLiteral("exporterades")))
        throw EException(QStringLiteral("the export window said: %1").arg(closer.Last));
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int runs = 5;
    bool noEachStep = false;
    std::vector<int> sizes;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--no-each-step"))
            noEachStep = true;
        else
            sizes.push_back(arguments.at(i).toInt());
    }
    if (sizes.empty())
        sizes = {1000, 10000, 20000};

    std::printf("%8s %8s %8s %22s %22s %22s %22s %10s %10s %8s %10s %10s\n", "entries", "found", "columns", "text ms (median/worst)",
                "html ms (median/worst)", "text, each step", "html, each step", "text MB", "html MB", "RSS MB", "text cpu", "html cpu");
    TMessageCloser closer;
    int failures = 0;
    for (const int entries : sizes) {
        const QString source = Bench::CachedDiary(entries);
        QTemporaryDir folder;
        try {
            Bench::InstallCopy(folder.path(), source);
        } catch (const std::exception &e) {
            std::printf("%s\n", e.what());
            return 1;
        }
        TCorvaleApp app;
        app.OpenDatabase();
        QStringList names;
        app.GetActivityNames(&names);
        QList<int> numbers;
        auto search = [&] { app.SearchActivities(names, TSearchParams(), numbers); };
        const QString textPath = folder.filePath(QStringLiteral("export.txt"));
        const QString htmlPath = folder.filePath(QStringLiteral("export.html"));
        const QString title = QStringLiteral("Exporterat ifrån Ternvall 2.3.0");
        // The bar of the window before, painted at every step.
        QProgressBar bar;
        bar.resize(300, 20);
        bar.show();
        int steps = 0;
        auto eachStep = [&] {
            ++steps;
            bar.setValue(steps);
            bar.repaint();
        };
        auto eachStepRun = [&](const QString &path, bool html) {
            steps = 0;
            bar.setMaximum(3 * app.GetLoadedCount() + 2);
            bar.setValue(0);
            if (html)
                app.Export(path, title, eachStep, true, false, QString(), 0);
            else
                app.Export(path, title, eachStep, false, true, QStringLiteral("_"), 1);
        };

        TTimes text, html, textEach, htmlEach;
        try {
            text = measure(runs, search, [&] { exportInWindow(app, textPath, false, closer); });
            html = measure(runs, search, [&] { exportInWindow(app, htmlPath, true, closer); });
            if (!noEachStep) {
                textEach = measure(runs, search, [&] { eachStepRun(textPath, false); });
                htmlEach = measure(runs, search, [&] { eachStepRun(htmlPath, true); });
            }
        } catch (const std::exception &e) {
            std::printf("  %s\n", e.what());
            return 1;
        }
        // The files checked below are written by the window.
        search();
        exportInWindow(app, htmlPath, true, closer);
        search();
        exportInWindow(app, textPath, false, closer);
        steps = 0;
        search();
        const QString checkedPath = folder.filePath(QStringLiteral("checked.txt"));
        app.Export(checkedPath, title, [&] { ++steps; }, false, true, QStringLiteral("_"), 1);
        const int textSteps = steps;
        const int found = app.GetLoadedCount();
        int rows = 0, columns = 0;
        const int bad = badTextLines(checkedPath, rows, columns);
        std::printf("%8d %8d %8d %10.1f / %-9.1f %10.1f / %-9.1f %10.1f / %-9.1f %10.1f / %-9.1f %10.2f %10.2f %8.0f %10.1f %10.1f\n", entries,
                    found, columns, text.Median, text.Worst, html.Median, html.Worst, textEach.Median, textEach.Worst, htmlEach.Median,
                    htmlEach.Worst, double(QFileInfo(textPath).size()) / 1e6,
                    double(QFileInfo(htmlPath).size()) / 1e6, Bench::ResidentMb(), text.Cpu, html.Cpu);
        if (found != entries || rows != found || bad != 0 || textSteps != 3 * found + 2) {
            std::printf("  the export missed activities or cells (%d found of %d, %d lines, %d with a wrong cell count, "
                        "%d progress steps)\n",
                        found, entries, rows, bad, textSteps);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
