// The replay window from the main window: "Uppsp&elning..." in "&Visa" and
// its tool button in the Visa bar, enabled while the list holds activities;
// they open one kept window that loads the list as it is each time.

#include "support/MainWindowDiary.h"

#include "analysis/CourseReplay.h"
#include "app/CorvaleForms.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace
{
// An empty diary opened in the main window; the tests save courses and
// sessions through the program.
class TMainWindow : public TMainWindowDiary
{
public:
    TfrmReplay *Replay() { return Child<TfrmReplay>("frmReplay"); }
};
}

class tst_MainReplay : public QObject
{
    Q_OBJECT

private slots:
    // The item stands in "&Visa" after the strength programs, its button in
    // the Visa bar after theirs; both follow the list.
    void menuItemAndToolButton()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        QAction *item = w.Action("mnuiReplay");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Uppsp&elning..."));
        const QList<QAction *> shown = w.Child<QMenu>("mnuShow")->actions();
        QCOMPARE(shown.indexOf(item), shown.indexOf(w.Action("mnuiExercises")) + 1);
        auto *button = w.Child<QToolButton>("tbtnReplay");
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa uppspelningsdialogen"));
        auto *bar = w.Child<QToolBar>("tobarShow");
        QVERIFY(button->parentWidget() == bar);
        const auto place = [bar](const char *name) { return MainWindowDiary::PlaceOn(bar, name); };
        QVERIFY(place("tbtnExercises") >= 0);
        QCOMPARE(place("tbtnReplay"), place("tbtnExercises") + 1);
        QVERIFY(!item->isEnabled());
        QVERIFY(!button->isEnabled());

        w.AddRun(QStringLiteral("2024-05-01"), QStringLiteral("25.00"), -1, {}, {});
        w.Search(QStringLiteral("2030-01-01"), QStringLiteral("2030-12-31"));
        QVERIFY(!item->isEnabled());
        QVERIFY(!button->isEnabled());
        w.Search(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
        QVERIFY(item->isEnabled());
        QVERIFY(button->isEnabled());
        QVERIFY(w.messages.isEmpty());
    }

    // The button opens the window on the listed sessions of a course; after
    // a narrower search the item loads the new list into the same window,
    // which stands in the window menu.
    void opensAndFollowsANewSearch()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        const int course = w.AddCourse(QStringLiteral("Backen"), 5, {QStringLiteral("2.5")});
        const QStringList laps{QStringLiteral("2.5")};
        w.AddRun(QStringLiteral("2024-05-01"), QStringLiteral("25.00"), course, {QStringLiteral("12.00")}, laps);
        w.AddRun(QStringLiteral("2024-06-01"), QStringLiteral("30.00"), course, {QString()}, laps);
        w.AddRun(QStringLiteral("2024-06-02"), QStringLiteral("20.00"), -1, {}, {});
        w.Search(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
        QCOMPARE(w.App().GetLoadedCount(), 3);

        w.Child<QToolButton>("tbtnReplay")->click();
        TfrmReplay *replay = w.Replay();
        QVERIFY(replay);
        QVERIFY(replay->isVisible());
        QCOMPARE(replay->parentWidget(), &w.Window());
        QCOMPARE(CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmReplay")), replay);
        QCOMPARE(replay->CourseCount(), 1);
        QVERIFY(replay->CourseTexts().first().contains(QStringLiteral("Backen")));
        QCOMPARE(replay->MaxText(), QStringLiteral("30.00"));
        QCOMPARE(replay->PositionLines(), (QStringList{"2024-05-01: (25.00)", "2024-06-01: (30.00)"}));

        w.Reactivate();
        w.Search(QStringLiteral("2024-06-01"), QStringLiteral("2024-12-31"));
        // The window keeps the old race until it is opened again.
        QCOMPARE(replay->PositionLines().size(), 2);
        w.Action("mnuiReplay")->trigger();
        QCOMPARE(w.Window().findChildren<TfrmReplay *>().size(), 1);
        QCOMPARE(replay->MaxText(), QStringLiteral("30.00"));
        QCOMPARE(replay->PositionLines(), QStringList{QStringLiteral("2024-06-01: (30.00)")});
        QVERIFY(w.messages.isEmpty());
    }

    // After "Byt användare" the window holds nothing of the first person's
    // race; the second person's course of the same number, with other lap
    // marks, races on its own sessions to the end without a message.
    void aChangeOfUserLeavesTheRaceBehind()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        // The boxes of errors that reach the guard.
        QStringList errors;
        w.OnModal(QString(), [&errors](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box))
                errors.append(message->text());
        });
        const int course = w.AddCourse(QStringLiteral("Backen"), 5, {QStringLiteral("2.5")});
        const QStringList laps{QStringLiteral("2.5")};
        w.AddRun(QStringLiteral("2024-05-01"), QStringLiteral("25.00"), course, {QStringLiteral("12.00")}, laps);
        w.AddRun(QStringLiteral("2024-06-01"), QStringLiteral("30.00"), course, {QString()}, laps);
        w.Search(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
        w.Child<QToolButton>("tbtnReplay")->click();
        TfrmReplay *replay = w.Replay();
        QVERIFY(replay);
        auto *timer = replay->findChild<QTimer *>(QStringLiteral("tmrControl"));
        replay->findChild<QPushButton *>(QStringLiteral("bbtnForw"))->click();
        QVERIFY(timer->isActive());

        // The second person's diary beside the first one.
        const QString folder = SettingsFiles::OpenStore(SettingsFiles::THive::Machine)
                                   ->value(QStringLiteral("Database/Location"))
                                   .toString();
        DiaryDatabase::Create(folder + QStringLiteral("Corvale2.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
        w.OnModal(QStringLiteral("frmDbSelect"), [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(QStringLiteral("rgbDb2"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        w.Action("mnuiDb")->trigger();
        QCOMPARE(w.App().GetUserNumber(), 2);
        QCOMPARE(w.App().State(), TCorvaleApp::TState::Open);
        QVERIFY(replay->isVisible());
        QCOMPARE(replay->State(), TfrmReplay::Stopped);
        QVERIFY(!timer->isActive());
        QCOMPARE(replay->CourseCount(), 0);
        QVERIFY(replay->CourseItems().isEmpty());
        QVERIFY(replay->PositionLines().isEmpty());
        QVERIFY(replay->SpeedLines().isEmpty());
        QCOMPARE(replay->Chart()->BarCount(), 0);
        QCOMPARE(replay->Chart()->AxisMaximum(), 0.0);
        QCOMPARE(replay->MaxText(), QStringLiteral("00.00"));

        const int other = w.AddCourse(QStringLiteral("Ängen"), 6, {"1.5", "3", "4.5"});
        QCOMPARE(other, course);
        const QStringList otherLaps{"1.5", "3", "4.5"};
        w.AddRun(QStringLiteral("2024-07-01"), QStringLiteral("40.00"), other, {"10.00", "20.00", "30.00"}, otherLaps);
        w.Reactivate();
        w.Search(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
        w.Action("mnuiReplay")->trigger();
        QCOMPARE(replay->CourseCount(), 1);
        QVERIFY(replay->CourseTexts().first().contains(QStringLiteral("Ängen")));
        QCOMPARE(replay->PositionLines(), QStringList{QStringLiteral("2024-07-01: (40.00)")});
        QCOMPARE(replay->Chart()->AxisMaximum(), 6.0);
        replay->findChild<QSlider *>(QStringLiteral("trkbrSpeed"))->setValue(10);
        replay->findChild<QPushButton *>(QStringLiteral("bbtnForw"))->click();
        for (int i = 0; i < 10 && timer->isActive(); ++i) {
            QTimerEvent tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
        }
        QCOMPARE(replay->State(), TfrmReplay::AtEnd);
        QCOMPARE(replay->ClockText(), QStringLiteral("40.00"));
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('\n'))));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_MainReplay)
#include "tst_MainReplay.moc"
