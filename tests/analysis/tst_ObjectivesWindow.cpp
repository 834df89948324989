// The goals window on a real diary behind the application object: making a
// week goal of three running sessions and following it up, the amount
// types per activity, renaming, deleting and saving, a refused value, what
// the window keeps when it is hidden or minimised and shown again, the
// question before unsaved goals are given up, the follow-up after entries
// change, the printed page, and the window and help menus.

#include "reference/AppDiary.h"
#include "support/PdfText.h"

#include "analysis/Goals.h"
#include "analysis/ObjectiveChart.h"
#include "analysis/Objectives.h"
#include "app/CorvaleForms.h"
#include "app/CorvaleHelp.h"
#include "foundation/DatePicker.h"
#include "foundation/PGEdit.h"

#include <QAbstractSeries>
#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
struct TRecordingViewer : THelpViewer
{
    QStringList shown;
    void ShowPage(const QString &file, const QString &anchor) override
    {
        shown.append(QFileInfo(file).fileName() + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor));
    }
    void Inform(const QString &text) override { shown.append(text); }
};

// The window with the diary and an answering service for its dialogs; the
// name of a new goal and its type are taken from `newName` and `newType`.
class TWindow
{
public:
    TWindow()
    {
        dialogs.actions.insert(QStringLiteral("frmNewObjective"), [this](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("edtName"))->setText(newName);
            dialog->findChild<QRadioButton *>(QStringLiteral("rgObjective%1").arg(newType))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        dialogs.actions.insert(QStringLiteral("frmGenericName"), [this](QWidget *dialog) {
            nameDialog = {dialog->windowTitle(), dialog->findChild<QLineEdit *>(QStringLiteral("edtSetName"))->text()};
            dialog->findChild<QLineEdit *>(QStringLiteral("edtSetName"))->setText(rename);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        window = std::make_unique<TfrmObjectives>(diary.App());
        window->show();
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get());
    }

    template <class T> T *Child(const char *name) { return window->findChild<T *>(QLatin1String(name)); }
    QString Text(const char *label) { return Child<QLabel>(label)->text(); }
    QAction *Action(const char *name) { return Child<QAction>(name); }

    void NewGoal(const QString &name, int type)
    {
        newName = name;
        newType = type;
        Action("mnuiNew")->trigger();
    }

    // Chooses the activity as the user does in the drop-down list.
    void ChooseActivity(const QString &name)
    {
        auto *box = Child<QComboBox>("cmbbxObjectiveActivity");
        const int index = box->findText(name);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Types a date and leaves the field.
    void TypeDate(const char *picker, const QString &date)
    {
        auto *field = Child<TDatePicker>(picker);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, date);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    void TypeAmount(const QString &amount)
    {
        auto *field = Child<TNumericalEdit>("numedtObjectiveAmount");
        // Back from a dialog, as the user is when typing.
        if (QApplication::activeWindow() != window.get()) {
            // The offscreen platform leaves a closed dialog the active
            // window; a desktop gives the activation back to its window.
            QApplication::setActiveWindow(window.get());
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, amount);
    }

    void ShowPage(const char *page)
    {
        auto *pages = Child<QTabWidget>("pgctrlObjective");
        pages->setCurrentWidget(Child<QWidget>(page));
    }

    QStringList AmountTexts()
    {
        QStringList texts;
        for (QAbstractButton *button : Child<QGroupBox>("rgObjectiveAmountType")->findChildren<QRadioButton *>())
            texts.append(button->text());
        return texts;
    }

    TAppDiary diary;
    TDialogs dialogs;
    std::unique_ptr<TfrmObjectives> window;
    QString newName;
    int newType = 0;
    QString rename;
    QStringList nameDialog;
};

// Running sessions on the dates, saved through the application object.
void addRuns(TAppDiary &diary, const QStringList &dates)
{
    for (const QString &date : dates)
        diary.AddSession("RUN", date, QStringLiteral("30.00"));
}
}

class tst_ObjectivesWindow : public QObject
{
    Q_OBJECT

private slots:
    // A week goal of three running sessions a week over four weeks: two
    // weeks reach it. The follow-up counts the whole diary; the goal is
    // saved, renamed and deleted.
    void weekGoalOfThreeRuns()
    {
        TWindow w;
        addRuns(w.diary, {"2021-03-01", "2021-03-03", "2021-03-05", "2021-03-09", "2021-03-22", "2021-03-24",
                          "2021-03-29", "2021-04-02"});
        QCOMPARE(w.window->GoalLines(), QStringList());
        QVERIFY(!w.Action("mnuiSave")->isEnabled());
        QVERIFY(!w.Action("mnuiRename")->isEnabled());

        w.NewGoal(QStringLiteral("Tre löppass i veckan"), 0);
        QCOMPARE(w.window->GoalLines(), QStringList{"Tre löppass i veckan"});
        QCOMPARE(w.Child<QLineEdit>("edtObjectiveType")->text(), QStringLiteral("Vecka"));
        QCOMPARE(w.Child<QComboBox>("cmbbxObjectiveActivity")->currentText(), QStringLiteral("Viktmätning"));
        QVERIFY(w.Action("mnuiSave")->isEnabled());
        QVERIFY(w.Action("mnuiRename")->isEnabled());

        w.ChooseActivity(QStringLiteral("Löpning"));
        QCOMPARE(w.AmountTexts(), (QStringList{"Antal", "Distans", "Tid"}));
        QCOMPARE(w.Text("lblObjectiveAmount"), QStringLiteral("A&ntal"));
        w.TypeDate("wwdtpFromDate", QStringLiteral("2021-03-01"));
        w.TypeDate("wwdtpToDate", QStringLiteral("2021-03-29"));
        w.TypeAmount(QStringLiteral("3"));
        w.Child<QPlainTextEdit>("moObjectiveComment")->setPlainText(QStringLiteral("Även i regn."));

        w.ShowPage("tsFollowUp");
        QCOMPARE(w.Text("lblFollowupLength"), QStringLiteral("Antal uppföljningspunkter: 4"));
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 25"));
        TObjectiveChart *chart = w.window->Chart();
        QList<double> values, goal;
        for (const QPointF &point : chart->Values())
            values.append(point.y());
        for (const QPointF &point : chart->GoalLine())
            goal.append(point.y());
        // A week is its own seven days: the session on the to date (29
        // March, the start of a fifth week) counts in none of them.
        QCOMPARE(values, (QList<double>{3, 1, 0, 2}));
        QCOMPARE(goal, (QList<double>{3, 3, 3, 3}));
        QCOMPARE(chart->ValueMin(), 0.0);
        QCOMPARE(chart->ValueMax(), 1.02 * 3);
        QCOMPARE(chart->ValueColour(), QColor(Qt::yellow));
        QVERIFY(chart->ValueMarks());
        QCOMPARE(w.Text("lblYValue"), QStringLiteral("Antal: "));

        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.window->StatusText(), QStringLiteral("Sparad"));
        QTRY_COMPARE_WITH_TIMEOUT(w.window->StatusText(), QString(), 3000);
        QCOMPARE(w.diary.Column(QStringLiteral("select GoalName || '|' || ActivityShortName || '|' || GoalFromDate || '|' || "
                                               "GoalToDate || '|' || GoalAmount || '|' || GoalComment from Goal")),
                 QStringList{"Tre löppass i veckan|RUN|2021-03-01|2021-03-29|3.00|Även i regn."});

        w.rename = QStringLiteral("Löpning tre gånger");
        w.Action("mnuiRename")->trigger();
        QCOMPARE(w.nameDialog, (QStringList{"Målsättning", "Tre löppass i veckan"}));
        QCOMPARE(w.window->GoalLines(), QStringList{"Löpning tre gånger"});
        // A name of blanks keeps the old one.
        w.rename = QStringLiteral("   ");
        w.Action("mnuiRename")->trigger();
        QCOMPARE(w.window->GoalLines(), QStringList{"Löpning tre gånger"});
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.diary.Column(QStringLiteral("select GoalName from Goal")), QStringList{"Löpning tre gånger"});

        w.dialogs.answers = QStringList{QStringLiteral("btnNo")};
        w.Action("mnuiDelete")->trigger();
        QCOMPARE(w.window->GoalLines(), QStringList{"Löpning tre gånger"});
        w.dialogs.answers = QStringList{QStringLiteral("btnYes")};
        w.Action("mnuiDelete")->trigger();
        QCOMPARE(w.dialogs.messages,
                 (QStringList{"Vill du verkligen ta bort målsättningen?", "Vill du verkligen ta bort målsättningen?"}));
        QCOMPARE(w.window->GoalLines(), QStringList{"< Borttagen >"});
        QVERIFY(!w.Action("mnuiRename")->isEnabled());
        QVERIFY(!w.Action("mnuiDelete")->isEnabled());
        QVERIFY(!w.Child<QTabWidget>("pgctrlObjective")->isEnabled());
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.window->GoalLines(), QStringList());
        QCOMPARE(w.diary.Column(QStringLiteral("select count(*) from Goal")), QStringList{"0"});
    }

    void amountTypes_data()
    {
        QTest::addColumn<quint8>("counted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint8>("stored");
        QTest::addColumn<QString>("message");
        // A running goal of 60 minutes or 60 km, moved to another activity:
        // what it counts stays where the activity has it, else it becomes
        // the number of sessions and the user is told.
        QTest::newRow("time, run") << quint8(2) << "RUN" << QStringList{"Antal", "Distans", "Tid"} << "T&id (min)"
                                   << quint8(2) << "";
        QTest::newRow("time, trekking") << quint8(2) << "TRE" << QStringList{"Antal", "Distans"} << "A&ntal" << quint8(0)
                                        << "Vandring har ingen tid att följa upp. Målet räknar nu antal pass: "
                                           "kontrollera värdet.";
        QTest::newRow("time, tennis") << quint8(2) << "TEN" << QStringList{"Antal", "Tid"} << "T&id (min)" << quint8(2)
                                      << "";
        QTest::newRow("time, soccer") << quint8(2) << "SOC" << QStringList{"Antal", "Tid"} << "T&id (min)" << quint8(2)
                                      << "";
        QTest::newRow("time, strength") << quint8(2) << "WOR" << QStringList{"Antal"} << "A&ntal" << quint8(0)
                                        << "Styrketräning har ingen tid att följa upp. Målet räknar nu antal pass: "
                                           "kontrollera värdet.";
        QTest::newRow("distance, biking") << quint8(1) << "BIK" << QStringList{"Antal", "Distans", "Tid"}
                                          << "D&istans (km)" << quint8(1) << "";
        QTest::newRow("distance, trekking") << quint8(1) << "TRE" << QStringList{"Antal", "Distans"} << "D&istans (km)"
                                            << quint8(1) << "";
        QTest::newRow("distance, tennis") << quint8(1) << "TEN" << QStringList{"Antal", "Tid"} << "A&ntal" << quint8(0)
                                          << "Tennis har ingen distans att följa upp. Målet räknar nu antal pass: "
                                             "kontrollera värdet.";
    }

    // The options follow the activity's family; the radio group shows only
    // when there is a choice. A changed activity never makes the goal count
    // something else without a word.
    void amountTypes()
    {
        QFETCH(quint8, counted);
        QFETCH(QString, code);
        QFETCH(QStringList, options);
        QFETCH(QString, label);
        QFETCH(quint8, stored);
        QFETCH(QString, message);
        TWindow w;
        TGoals &goals = w.diary.App().GetGoals();
        const qint32 nr = goals.AddGoal(QStringLiteral("Löpmål"), 1);
        goals.SetGoalValues(nr, w.diary.Name("RUN"), QString(), counted, QStringLiteral("60"),
                            QStringLiteral("2021-12-31"), QStringLiteral("2021-01-01"));
        goals.ApplyGoals();
        w.window->close();
        w.window->show();
        QCOMPARE(w.window->GoalLines(), QStringList{"Löpmål"});
        QCOMPARE(w.Text("lblObjectiveAmount"), counted == 2 ? QStringLiteral("T&id (min)") : QStringLiteral("D&istans (km)"));

        w.ChooseActivity(w.diary.Name(code.toLatin1().constData()));
        QCOMPARE(w.AmountTexts(), options);
        QCOMPARE(w.Child<QGroupBox>("rgObjectiveAmountType")->isVisibleTo(w.window.get()), options.size() > 1);
        QCOMPARE(w.Text("lblObjectiveAmount"), label);
        QCOMPARE(w.Text("lblYValue"), w.Text("lblObjectiveAmount").remove(QLatin1Char('&')) + QStringLiteral(": "));
        QCOMPARE(goals.GetGoalItem(nr).AmountType, stored);
        QCOMPARE(goals.GetGoalItem(nr).ActivityName, w.diary.Name(code.toLatin1().constData()));
        QCOMPARE(w.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(w.window->focusWidget(), w.Child<QWidget>("numedtObjectiveAmount"));
        // The amount typed stays as it was.
        QCOMPARE(w.Child<QLineEdit>("numedtObjectiveAmount")->text(), QStringLiteral("60"));
    }

    void amountAsTyped_data()
    {
        QTest::addColumn<int>("goalType");
        QTest::addColumn<quint8>("counted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString whole = QStringLiteral(" Skriv ett heltal från 1 till 9999.");
        QTest::newRow("sessions") << 0 << quint8(0) << "12" << "12.00" << "";
        QTest::newRow("the goal's highest") << 0 << quint8(0) << "9999" << "9999.00" << "";
        QTest::newRow("decimals of sessions") << 0 << quint8(0) << "5.5" << "" << "Värdet 5.5 är inget heltal." + whole;
        QTest::newRow("exponent") << 0 << quint8(0) << "1e9" << "" << "Värdet 1e9 är inget tal." + whole;
        QTest::newRow("letters") << 0 << quint8(0) << "abc" << "" << "Värdet abc är inget tal." + whole;
        QTest::newRow("negative") << 0 << quint8(0) << "-5" << ""
                                  << "Värdet -5 är för litet. Det minsta tillåtna är 1.";
        QTest::newRow("zero") << 1 << quint8(0) << "0" << "" << "Värdet 0 är för litet. Det minsta tillåtna är 1.";
        QTest::newRow("above the highest") << 0 << quint8(0) << "10000" << ""
                                           << "Värdet 10000 är för stort. Det högsta tillåtna är 9999.";
        QTest::newRow("empty") << 0 << quint8(0) << "" << "" << "Skriv målets värde, ett tal från 1 till 9999.";
        QTest::newRow("kilometres") << 0 << quint8(1) << "12.5" << "12.50" << "";
        QTest::newRow("kilometres with a comma") << 1 << quint8(1) << "12,75" << "12.75" << "";
        QTest::newRow("three decimals of km") << 0 << quint8(1) << "12.125" << ""
                                              << "Värdet 12.125 har för många decimaler. Skriv ett tal från 1 till "
                                                 "9999 med högst 2 decimaler.";
        QTest::newRow("minutes and seconds") << 0 << quint8(2) << "90.30" << "90.30" << "";
        QTest::newRow("seconds above 59") << 0 << quint8(2) << "90.75" << ""
                                          << "Tiden 90.75 har 75 sekunder. Sekunderna går från 00 till 59 (41.30 och "
                                             "41:30 är 41 minuter 30 sekunder).";
        QTest::newRow("minutes:seconds") << 0 << quint8(2) << "90:30" << "90.30" << "";
        QTest::newRow("hours:minutes:seconds") << 1 << quint8(2) << "1:30:30" << "90.30" << "";
        QTest::newRow("seconds above 59 after a colon") << 0 << quint8(2) << "90:75" << ""
                                                        << "Tiden 90:75 har 75 sekunder. Sekunderna går från 00 till 59 "
                                                           "(41.30 och 41:30 är 41 minuter 30 sekunder).";
        QTest::newRow("a time above the highest") << 0 << quint8(2) << "170:00:00" << ""
                                                  << "Tiden 170:00:00 är för lång. Den längsta tillåtna är 9999 minuter.";
        QTest::newRow("a time below the lowest") << 0 << quint8(2) << "0:30" << ""
                                                 << "Tiden 0:30 är för kort. Den kortaste tillåtna är 1 minut.";
        QTest::newRow("weight") << 2 << quint8(0) << "72.5" << "72.50" << "";
        QTest::newRow("weight, two decimals") << 2 << quint8(0) << "72.55" << ""
                                              << "Värdet 72.55 har för många decimaler. Skriv ett tal från 1 till "
                                                 "9999 med högst 1 decimal.";
    }

    // The amount field shows what was typed, as typed. A value the goal
    // takes is stored as it reads; any other is refused in Swedish with the
    // focus on the field, and the goal keeps its amount.
    void amountAsTyped()
    {
        QFETCH(int, goalType);
        QFETCH(quint8, counted);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        TWindow w;
        TGoals &goals = w.diary.App().GetGoals();
        const qint32 nr = goals.AddGoal(QStringLiteral("Mål"), goalType);
        goals.SetGoalValues(nr, w.diary.Name(goalType == 2 ? "BLO" : "RUN"), QString(), counted, QStringLiteral("7"),
                            QStringLiteral("2021-12-31"), QStringLiteral("2021-01-01"));
        goals.ApplyGoals();
        w.window->close();
        w.window->show();
        auto *field = w.Child<QLineEdit>("numedtObjectiveAmount");
        QCOMPARE(field->text(), QStringLiteral("7"));
        field->setFocus();
        field->selectAll();
        if (typed.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        w.Action("mnuiSave")->trigger();
        if (message.isEmpty()) {
            QCOMPARE(w.dialogs.messages, QStringList());
            QCOMPARE(w.diary.Column(QStringLiteral("select GoalAmount from Goal")), QStringList{stored});
            // The saved goal is shown again as it was stored.
            QCOMPARE(field->text().toDouble(), stored.toDouble());
        } else {
            QCOMPARE(field->text(), typed);
            QCOMPARE(w.dialogs.messages, QStringList{message});
            QCOMPARE(w.window->focusWidget(), static_cast<QWidget *>(field));
            QCOMPARE(w.diary.Column(QStringLiteral("select GoalAmount from Goal")), QStringList{"7.00"});
            QCOMPARE(goals.GetGoalItem(nr).Amount.toDouble(), 7.0);
        }
    }

    // Leaving the amount with Tab takes it at once: a refused value is told
    // there, once, and the focus stays in the field.
    void amountRefusedOnLeaving()
    {
        TWindow w;
        w.NewGoal(QStringLiteral("Mål"), 0);
        w.ChooseActivity(QStringLiteral("Löpning"));
        w.TypeAmount(QStringLiteral("3x"));
        QTest::keyClick(w.Child<QLineEdit>("numedtObjectiveAmount"), Qt::Key_Tab);
        QCOMPARE(w.dialogs.messages, QStringList{"Värdet 3x är inget tal. Skriv ett heltal från 1 till 9999."});
        QCOMPARE(w.window->focusWidget(), w.Child<QWidget>("numedtObjectiveAmount"));
        w.TypeAmount(QStringLiteral("4"));
        QTest::keyClick(w.Child<QLineEdit>("numedtObjectiveAmount"), Qt::Key_Tab);
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(w.diary.App().GetGoals().GetGoalItem(1).Amount, QStringLiteral("4"));
    }

    // A weight goal weighs: the activity is not asked for and the amount
    // is in kg with one decimal.
    void weightGoal()
    {
        TWindow w;
        w.diary.Sql(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                                   "SessionWeight, SessionComment) values (1, '2021-03-02', 'BLO', ' ', 82, ' ')"));
        w.NewGoal(QStringLiteral("Ner i vikt"), 2);
        QCOMPARE(w.Child<QLineEdit>("edtObjectiveType")->text(), QStringLiteral("Vikt"));
        QVERIFY(!w.Child<QComboBox>("cmbbxObjectiveActivity")->isVisibleTo(w.window.get()));
        QCOMPARE(w.Text("lblObjectiveAmount"), QStringLiteral("&Vikt (kg)"));
        QCOMPARE(w.Child<TNumericalEdit>("numedtObjectiveAmount")->NumDecimals(), 1);
        w.TypeDate("wwdtpFromDate", QStringLiteral("2021-03-01"));
        w.TypeDate("wwdtpToDate", QStringLiteral("2021-04-01"));
        w.TypeAmount(QStringLiteral("80"));
        w.ShowPage("tsFollowUp");
        QCOMPARE(w.Text("lblFollowupLength"), QStringLiteral("Antal uppföljningspunkter: 1"));
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 0"));
        QCOMPARE(w.window->Chart()->ValueMin(), 0.98 * 80);
        QCOMPARE(w.window->Chart()->ValueMax(), 1.02 * 82);
        // One weighing is one point; the goal line still runs over the
        // goal's period, so that it shows.
        QCOMPARE(w.window->Chart()->Values().size(), 1);
        const QList<QPointF> goal = w.window->Chart()->GoalLine();
        QCOMPARE(goal.size(), 2);
        QCOMPARE(goal.first().y(), 80.0);
        QCOMPARE(goal.last().y(), 80.0);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(goal.first().x())).date(), QDate(2021, 3, 1));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(goal.last().x())).date(), QDate(2021, 4, 1));
        QCOMPARE(w.Text("lblFollowupGoal"), QStringLiteral("Vikt: 80 kg, från 2021-03-01 till 2021-04-01"));
    }

    // A from date taken away is refused in Swedish with the focus on the
    // field; nothing else typed is lost and the goal keeps its values.
    void refusedFromDate()
    {
        TWindow w;
        w.NewGoal(QStringLiteral("Mål"), 1);
        w.ChooseActivity(QStringLiteral("Löpning"));
        w.TypeAmount(QStringLiteral("12"));
        const QString from = w.diary.App().GetGoals().GetGoalItem(1).FromDate;
        w.Child<TDatePicker>("wwdtpFromDate")->Clear();
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{"Från-datum saknas eller är inget giltigt datum."});
        QCOMPARE(w.window->focusWidget(), w.Child<TDatePicker>("wwdtpFromDate"));
        QCOMPARE(w.Child<TNumericalEdit>("numedtObjectiveAmount")->text(), QStringLiteral("12"));
        QCOMPARE(w.diary.App().GetGoals().GetGoalItem(1).FromDate, from);
        QCOMPARE(w.diary.Column(QStringLiteral("select count(*) from Goal")), QStringList{"0"});
    }

    void hiddenAndShownAgain_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimised") << true;
    }

    // A window shown again without being closed keeps the unsaved goals
    // and what was typed.
    void hiddenAndShownAgain()
    {
        QFETCH(bool, minimise);
        TWindow w;
        w.NewGoal(QStringLiteral("Sparas inte"), 0);
        w.ChooseActivity(QStringLiteral("Cykling"));
        w.TypeAmount(QStringLiteral("7"));
        w.Child<QPlainTextEdit>("moObjectiveComment")->setPlainText(QStringLiteral("Skrivet men inte sparat"));
        if (minimise) {
            w.window->showMinimized();
            QCoreApplication::processEvents();
            // Restored from the task bar, a window gets a show event from
            // the platform, as it does when it is uncovered.
            QShowEvent shown;
            QCoreApplication::sendEvent(w.window.get(), &shown);
            w.window->showNormal();
        } else {
            w.window->hide();
            QCoreApplication::processEvents();
            w.window->show();
        }
        QCoreApplication::processEvents();
        QCOMPARE(w.window->GoalLines(), QStringList{"Sparas inte"});
        QCOMPARE(w.Child<QComboBox>("cmbbxObjectiveActivity")->currentText(), QStringLiteral("Cykling"));
        QCOMPARE(w.Child<TNumericalEdit>("numedtObjectiveAmount")->text(), QStringLiteral("7"));
        QCOMPARE(w.Child<QPlainTextEdit>("moObjectiveComment")->toPlainText(), QStringLiteral("Skrivet men inte sparat"));
        QVERIFY(w.diary.App().GetGoals().HasChanges());
        QVERIFY(w.dialogs.messages.isEmpty());
    }

    // Closing over unsaved goals asks first: "Nej" keeps the window and the
    // goals, "Ja" gives them up and the next opening shows the stored ones.
    void closingAsksBeforeGivingUpGoals()
    {
        TWindow w;
        w.NewGoal(QStringLiteral("Sparat"), 1);
        w.Action("mnuiSave")->trigger();
        w.window->close();
        QVERIFY(w.dialogs.messages.isEmpty());
        w.window->show();
        QCOMPARE(w.window->GoalLines(), QStringList{"Sparat"});

        w.NewGoal(QStringLiteral("Osparat"), 0);
        w.dialogs.answers = QStringList{QStringLiteral("btnNo")};
        QVERIFY(!w.window->close());
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.window->GoalLines(), (QStringList{"Sparat", "Osparat"}));

        w.dialogs.answers = QStringList{QStringLiteral("btnYes")};
        QVERIFY(w.window->close());
        QCOMPARE(w.dialogs.messages,
                 (QStringList{"Vill du verkligen avbryta dina ändringar?", "Vill du verkligen avbryta dina ändringar?"}));
        QVERIFY(!w.diary.App().GetGoals().HasChanges());
        w.window->show();
        QCOMPARE(w.window->GoalLines(), QStringList{"Sparat"});
        QCOMPARE(w.Child<QTabWidget>("pgctrlObjective")->currentWidget(), w.Child<QWidget>("tsObjective"));
    }

    void closingTakesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("amount") << "numedtObjectiveAmount" << "5";
        QTest::newRow("to date") << "wwdtpToDate" << "2021-06-30";
    }

    // A value typed into a saved goal and not yet left counts as a change
    // when the window closes: it is asked about, "Nej" keeps it, "Ja" gives
    // it up for good - a field losing its focus as the window goes changes
    // nothing, and the diary is released without a question.
    void closingTakesWhatIsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TWindow w;
        TGoals &goals = w.diary.App().GetGoals();
        const qint32 nr = goals.AddGoal(QStringLiteral("Sparat"), 1);
        goals.SetGoalValues(nr, w.diary.Name("RUN"), QString(), 0, QStringLiteral("2"), QStringLiteral("2021-03-31"),
                            QStringLiteral("2021-01-01"));
        goals.ApplyGoals();
        w.window->close();
        w.window->show();
        auto *edit = w.window->findChild<QLineEdit *>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);

        w.dialogs.answers = QStringList{QStringLiteral("btnNo")};
        QVERIFY(!w.window->close());
        QCOMPARE(w.dialogs.messages, QStringList{"Vill du verkligen avbryta dina ändringar?"});
        QCOMPARE(edit->text(), typed);
        const TGoalItem item = goals.GetGoalItem(nr);
        QCOMPARE(field == QLatin1String("wwdtpToDate") ? item.ToDate : item.Amount, typed);

        w.dialogs.answers = QStringList{QStringLiteral("btnYes")};
        QVERIFY(w.window->close());
        QCOMPARE(w.dialogs.messages.size(), 2);
        QVERIFY(!goals.HasChanges());
        // Late field events of the closed window are not the user's.
        emit edit->editingFinished();
        if (auto *amount = qobject_cast<TPGCustomEdit *>(edit))
            emit amount->Exit();
        QVERIFY(!goals.HasChanges());
        QVERIFY(w.window->ReleaseDiary());
        QVERIFY(!w.window->isVisible());
        QCOMPARE(w.dialogs.messages.size(), 2);
        QCOMPARE(w.diary.Column(QStringLiteral("select GoalAmount || ' ' || GoalToDate from Goal")),
                 QStringList{"2.00 2021-03-31"});
    }

    // Each bad value is told once: an empty from date is refused when
    // another goal is clicked, not also when the list takes the focus.
    void oneRefusalPerBadValue()
    {
        TWindow w;
        w.NewGoal(QStringLiteral("Första"), 0);
        w.NewGoal(QStringLiteral("Andra"), 0);
        auto *list = w.Child<QListWidget>("lstbxObjectives");
        QCOMPARE(list->currentRow(), 1);
        w.Child<TDatePicker>("wwdtpFromDate")->setFocus();
        w.Child<TDatePicker>("wwdtpFromDate")->Clear();
        const QRect first = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(w.dialogs.messages, QStringList{"Från-datum saknas eller är inget giltigt datum."});
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(w.window->focusWidget(), w.Child<QWidget>("wwdtpFromDate"));
    }

    // What the follow-up page shows belongs to the goal shown: after the
    // shown goal is deleted its figures go, a count goal after a weight
    // goal has no "Vikt (kg)" under its chart, and after the diary closes
    // nothing can be saved over the empty list.
    void figuresFollowTheGoalShown()
    {
        TWindow w;
        w.diary.Sql(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, "
                                   "SessionWeight, SessionComment) values (1, '2021-03-02', 'BLO', ' ', 82, ' ')"));
        w.NewGoal(QStringLiteral("Vikt"), 2);
        w.TypeDate("wwdtpFromDate", QStringLiteral("2021-03-01"));
        w.NewGoal(QStringLiteral("Pass"), 0);
        auto *list = w.Child<QListWidget>("lstbxObjectives");
        list->setCurrentRow(0);
        w.ShowPage("tsFollowUp");
        QCOMPARE(w.Text("lblFollowupLength"), QStringLiteral("Antal uppföljningspunkter: 1"));
        QCOMPARE(w.Text("lblYValue"), QStringLiteral("Vikt (kg): "));
        // The goal line is drawn over the values.
        QCOMPARE(w.window->Chart()->chart()->series().last()->objectName(), QStringLiteral("serGoal"));

        list->setCurrentRow(1);
        QCOMPARE(w.Text("lblYValue"), QStringLiteral("Antal: "));
        QCOMPARE(w.Text("lblXValue"), QStringLiteral("Datum: "));

        list->setCurrentRow(0);
        w.dialogs.answers = QStringList{QStringLiteral("btnYes")};
        w.Action("mnuiDelete")->trigger();
        QCOMPARE(w.window->GoalLines(), (QStringList{"< Borttagen >", "Pass"}));
        QCOMPARE(w.Text("lblFollowupLength"), QStringLiteral("Antal uppföljningspunkter:"));
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet:"));
        QCOMPARE(w.Text("lblFollowupGoal"), QString());
        QVERIFY(w.window->Chart()->Values().isEmpty());

        w.dialogs.answers = QStringList{QStringLiteral("btnNo")};
        QVERIFY(w.window->ReleaseDiary());
        w.diary.App().CloseDatabase();
        QCOMPARE(w.window->GoalLines(), QStringList());
        QVERIFY(!w.Action("mnuiSave")->isEnabled());
    }

    // An entry saved after the follow-up was drawn is counted at the next
    // refresh (back in the window, or the page shown again); a removed one
    // is gone at once.
    void followUpAfterEntriesChange()
    {
        TWindow w;
        TGoals &goals = w.diary.App().GetGoals();
        const qint32 nr = goals.AddGoal(QStringLiteral("Löpning"), 0);
        goals.SetGoalValues(nr, w.diary.Name("RUN"), QString(), 0, QStringLiteral("1"), QStringLiteral("2021-03-15"),
                            QStringLiteral("2021-03-01"));
        goals.ApplyGoals();
        w.window->close();
        w.window->show();
        w.ShowPage("tsFollowUp");
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 0"));

        const int first = w.diary.AddSession("RUN", QStringLiteral("2021-03-02"), QStringLiteral("30.00"));
        w.ShowPage("tsObjective");
        w.ShowPage("tsFollowUp");
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 50"));

        w.diary.AddSession("RUN", QStringLiteral("2021-03-10"), QStringLiteral("30.00"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 100"));

        w.diary.App().RemoveActivity(first);
        QCOMPARE(w.Text("lblFollowupSuccessAvg"), QStringLiteral("% av dessa som uppfyller målet: 50"));
    }

    // The page in front prints under the goal's name: the follow-up with
    // its figures and the chart.
    void printsThePageInFront()
    {
        TWindow w;
        addRuns(w.diary, {"2021-03-01", "2021-03-02", "2021-03-03"});
        w.NewGoal(QStringLiteral("Tre pass"), 0);
        w.ChooseActivity(QStringLiteral("Löpning"));
        w.TypeDate("wwdtpFromDate", QStringLiteral("2021-03-01"));
        w.TypeDate("wwdtpToDate", QStringLiteral("2021-03-15"));
        w.TypeAmount(QStringLiteral("3"));
        w.ShowPage("tsFollowUp");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("mal.pdf"));
        w.window->PrintToFile(file);
        QString error;
        const QStringList pages = PdfText::Pages(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("Målsättning - Tre pass")));
        // The goal itself heads its follow-up.
        QVERIFY2(pages.first().contains(QStringLiteral("Löpning: 3 pass per vecka, från 2021-03-01 till 2021-03-15")),
                 qPrintable(pages.first()));
        QVERIFY(pages.first().contains(QStringLiteral("Antal uppföljningspunkter: 2")));
        QVERIFY(pages.first().contains(QStringLiteral("% av dessa som uppfyller målet: 50")));
        QVERIFY(pages.first().contains(QStringLiteral("Sida: 1")));

        w.ShowPage("tsObjective");
        w.window->PrintToFile(file);
        const QString information = PdfText::Pages(file).value(0);
        QVERIFY(information.contains(QStringLiteral("Löpning")));
        QVERIFY(information.contains(QStringLiteral("2021-03-15")));
    }

    // The window stands in the window menu while it exists; its help menu
    // opens the page and its five sections.
    void windowAndHelpMenus()
    {
        TAppDiary diary;
        TRecordingViewer viewer;
        diary.App().GetHelp().SetAppPath(QStringLiteral(TERNVALL_APP_DATA_DIR));
        diary.App().GetHelp().SetViewer(&viewer);
        auto *window = new TfrmObjectives(diary.App());
        QCOMPARE(window->windowTitle(), QStringLiteral("Målsättningar"));
        QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));
        QMenu *windows = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuiWindow"));
        QVERIFY(windows);
        QVERIFY(!windows->findChild<QAction *>(QStringLiteral("mnuiObjectivesWindow")));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        for (const char *name : {"mnuiCreateHelp", "mnuiEditHelp", "mnuiRenameHelp", "mnuiDeleteHelp", "mnuiMonitorHelp"})
            window->findChild<QAction *>(QLatin1String(name))->trigger();
        QCOMPARE(viewer.shown, (QStringList{"objectives.htm", "objectives.htm#Create", "objectives.htm#Edit",
                                            "objectives.htm#Rename", "objectives.htm#Delete", "objectives.htm#Monitor"}));
        diary.App().GetHelp().SetViewer(nullptr);
        delete window;
        QVERIFY(!CorvaleForms().WindowsMenus().IsRegistered(window));
    }
};

QTEST_MAIN(tst_ObjectivesWindow)
#include "tst_ObjectivesWindow.moc"
