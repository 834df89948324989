// Times the follow-up of a goal over ten years on sample diaries of 1,000,
// 10,000 and 20,000 entries (20 years each, made once by the sample diary
// generator and kept in the cache folder that bench_diary uses): a week
// goal of running counted in sessions, in distance and in time (522
// weekly points), a month goal (120 points) and a weight goal (every
// weighing of the ten years).
//
// Two figures per goal:
// - "window": what the user waits for in the goals window (offscreen, 1000
//   by 700): the page "Uppföljning" brought to the front with the goal
//   chosen, the follow-up read from the diary, the chart filled and drawn
//   whole (a grab of the chart view, after the events the change posted);
// - "read": the follow-up read from the diary alone (TGoals::GetFollowUp).
// Each is the median of the runs (the first run in brackets); the points
// of each follow-up are printed as a check.
//
// With --one-by-one a last column gives, once per goal, the chart filled
// the way the window filled it before: the shown chart given one point
// after the other (TObjectiveChart::AddPoint), then drawn. It is slow on
// large diaries (over a minute for the weight goal at 20,000 entries).
//
//   bench_goals [--runs 5] [--one-by-one] [sizes...]   (default 1000 10000 20000)
//
// The cache folder is $TERNVALL_BENCH_CACHE, else ~/.cache/ternvall-bench.

#include "BenchDiary.h"
#include "TestDiary.h"

#include "analysis/Goals.h"
#include "analysis/ObjectiveChart.h"
#include "analysis/Objectives.h"
#include "app/CorvaleApp.h"
#include "model/ActivityName.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
const QString goalFrom = QStringLiteral("2015-01-01");
const QString goalTo = QStringLiteral("2024-12-31");

struct TTiming
{
    double FirstMs = 0;
    double MedianMs = 0;
};

TTiming timingOf(std::vector<double> times)
{
    TTiming timing;
    timing.FirstMs = times.front();
    std::sort(times.begin(), times.end());
    timing.MedianMs = times[times.size() / 2];
    return timing;
}

QString cell(const TTiming &t)
{
    return QStringLiteral("%1 (%2)").arg(t.MedianMs, 0, 'f', 1).arg(t.FirstMs, 0, 'f', 1);
}

struct TGoalCase
{
    const char *Title;
    int Type;
    const char *Code;
    quint8 AmountType;
    const char *Amount;
};

const TGoalCase goalCases[] = {
    {"week, sessions", 0, "RUN", 0, "2"}, {"week, distance", 0, "RUN", 1, "20"}, {"week, time", 0, "RUN", 2, "120"},
    {"month, sessions", 1, "RUN", 0, "8"}, {"weight", 2, "BLO", 0, "75"},
};
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    int runs = 5;
    const qsizetype runsAt = arguments.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0 && runsAt + 1 < arguments.size()) {
        runs = std::max(1, arguments.at(runsAt + 1).toInt());
        arguments.remove(runsAt, 2);
    }
    const bool oneByOne = arguments.removeAll(QStringLiteral("--one-by-one")) > 0;
    QList<int> sizes;
    for (const QString &argument : arguments)
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000, 20000};

    std::printf("Follow-up of a goal from %s to %s on sample diaries of %d years: the window's follow-up page with "
                "its chart drawn, and the follow-up read alone; median of %d (first run), ms\n",
                qPrintable(goalFrom), qPrintable(goalTo), Bench::DiaryYears, runs);
    std::printf("| entries | goal | points | window | read |%s\n", oneByOne ? " one by one |" : "");
    std::printf("|---:|---|---:|---:|---:|%s\n", oneByOne ? "---:|" : "");
    try {
        for (int size : sizes) {
            const QString cached = Bench::CachedDiary(size);
            TTestFolders folders;
            const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
            QFile::remove(path);
            if (!QFile::copy(cached, path))
                throw EException(QStringLiteral("Kan inte kopiera dagboken ") + cached);
            QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            TCorvaleApp app;
            app.OpenDatabase();
            TGoals &goals = app.GetGoals();
            QList<qint32> numbers;
            for (const TGoalCase &goalCase : goalCases) {
                const qint32 nr = goals.AddGoal(QString::fromLatin1(goalCase.Title), goalCase.Type);
                goals.SetGoalValues(nr, app.GetActivityNameList().NameOfCode(QString::fromLatin1(goalCase.Code)),
                                    QString(), goalCase.AmountType, QString::fromLatin1(goalCase.Amount), goalTo,
                                    goalFrom);
                numbers.append(nr);
            }
            goals.ApplyGoals();

            TfrmObjectives window(app);
            window.resize(1000, 700);
            window.show();
            QApplication::processEvents();
            auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgctrlObjective"));
            auto *list = window.findChild<QListWidget *>(QStringLiteral("lstbxObjectives"));
            QWidget *information = window.findChild<QWidget *>(QStringLiteral("tsObjective"));
            QWidget *followUp = window.findChild<QWidget *>(QStringLiteral("tsFollowUp"));

            for (int i = 0; i < numbers.size(); ++i) {
                std::vector<double> windowTimes, readTimes;
                int points = 0;
                for (int run = 0; run < runs; ++run) {
                    pages->setCurrentWidget(information);
                    list->setCurrentRow(i);
                    QApplication::processEvents();
                    QElapsedTimer timer;
                    timer.start();
                    pages->setCurrentWidget(followUp);
                    QApplication::processEvents();
                    window.Chart()->grab();
                    windowTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
                    points = int(window.Chart()->Values().size());

                    timer.restart();
                    const TGoalFollowUpItem item = goals.GetFollowUp(numbers.at(i));
                    readTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
                    if (item.Count != points)
                        throw EException(QStringLiteral("Diagrammet har %1 punkter, uppföljningen %2")
                                             .arg(points)
                                             .arg(item.Count));
                }
                QString before;
                if (oneByOne) {
                    // The page is in front with the chart drawn; fill it again
                    // as the window used to.
                    const TGoalFollowUpItem item = goals.GetFollowUp(numbers.at(i));
                    const TGoalItem goal = goals.GetGoalItem(numbers.at(i));
                    const double amount = goal.Amount.toDouble();
                    TObjectiveChart *chart = window.Chart();
                    QElapsedTimer timer;
                    timer.start();
                    chart->Clear();
                    chart->SetDateRange(QDate::fromString(goal.FromDate, Qt::ISODate),
                                        QDate::fromString(goal.ToDate, Qt::ISODate));
                    chart->SetValueRange(0.98 * std::min(amount, item.LowestValue),
                                         1.02 * std::max(amount, item.HighestValue));
                    for (int p = 0; p < item.Count; ++p)
                        chart->AddPoint(QDate::fromString(item.Dates.at(p), Qt::ISODate), item.Values.at(p), amount);
                    QApplication::processEvents();
                    chart->grab();
                    before = QStringLiteral(" %1 |").arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1);
                }
                std::printf("| %d | %s | %d | %s | %s |%s\n", size, goalCases[i].Title, points,
                            qPrintable(cell(timingOf(windowTimes))), qPrintable(cell(timingOf(readTimes))),
                            qPrintable(before));
                std::fflush(stdout);
            }
            window.close();
        }
    } catch (const EException &e) {
        std::fprintf(stderr, "bench_goals: %s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
