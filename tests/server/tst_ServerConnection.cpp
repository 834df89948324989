// A diary on a server whose connection breaks: the program says so in
// Swedish naming the server, keeps what was typed and goes on without a
// restart once the server answers again.

#include "TestServer.h"
#include "support/MainWindowDiary.h"

#include "foundation/CompGrid.h"
#include "foundation/PGEdit.h"
#include "ui/EntryPage.h"

#include <QComboBox>
#include <QMessageBox>
#include <QtTest>

class TestServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void aRestartedServerKeepsWhatWasTyped();
    void aServerDownAtStartIsNamed();
};

namespace
{
// The running session typed on "Ny", not saved.
void typeRun(TMainWindowDiary &w, const QString &place)
{
    w.Child<QTabWidget>("pgctrlMain")->setCurrentWidget(w.Child<QWidget>("tshNew"));
    w.Window().NewPage()->SelectActivity(w.Running());
    w.Child<QComboBox>("cmbbxNewLocation")->setEditText(place);
    w.Child<TNumericalEdit>("numedtNewTDTTime")->SetValue(QStringLiteral("45.30"));
    w.Child<TNumericalEdit>("numedtNewTDTDist")->SetValue(QStringLiteral("10"));
}

QStringList typedRun(TMainWindowDiary &w)
{
    return {w.Child<QComboBox>("cmbbxNewLocation")->currentText(), w.Child<TNumericalEdit>("numedtNewTDTTime")->text(),
            w.Child<TNumericalEdit>("numedtNewTDTDist")->text()};
}
}

void TestServerConnection::aRestartedServerKeepsWhatWasTyped()
{
    TTestServer server;
    server.Start();
    server.CreateDiary(1);
    TMainWindowDiary w({}, QString(), TMainWindowDiary::TOpening::UntilTitled, {QStringLiteral("btnOK")},
                       server.Location());
    QVERIFY(w.Ready());

    typeRun(w, QStringLiteral("Skogen"));
    server.Restart(true);
    QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(w.messages.size() == 1, qPrintable(w.messages.join(QStringLiteral(" | "))));
    QVERIFY2(w.messages.first().contains(QStringLiteral("Förbindelsen med databasservern %1 bröts").arg(server.Host())),
             qPrintable(w.messages.first()));
    QCOMPARE(w.Child<QTabWidget>("pgctrlMain")->currentWidget(), w.Child<QWidget>("tshNew"));
    QCOMPARE(typedRun(w), QStringList({QStringLiteral("Skogen"), QStringLiteral("45.30"), QStringLiteral("10")}));
    QCOMPARE(w.App().GetLoadedCount(), 0);

    // Saved again, it is saved: no restart of the program.
    QVERIFY(w.Reactivate());
    QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.App().GetLoadedCount(), 1);
    QCOMPARE(w.Window().ListGrid()->Cells(2, 1), QStringLiteral("Skogen"));

    // A search after the next restart: told once (in the box of a failed
    // command), then it finds the entry.
    QStringList boxes;
    TModalWatcher watcher([&boxes](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window))
            boxes.append(box->text());
    });
    server.Restart(true);
    w.Search();
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Förbindelsen med databasservern %1 bröts").arg(server.Host())),
             qPrintable(boxes.first()));
    QVERIFY(w.Reactivate());
    w.Search();
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(w.App().GetLoadedCount(), 1);
}

// The start names the server that does not answer and where to read how to
// check it; nothing of another database product.
void TestServerConnection::aServerDownAtStartIsNamed()
{
    TTestServer server;
    server.Start();
    server.Stop();
    TMainWindowDiary w({}, QString(), TMainWindowDiary::TOpening::HalfASecond, {QStringLiteral("btnOK")},
                       server.Location());
    QCOMPARE(w.App().State(), TCorvaleApp::TState::Closed);
    QCOMPARE(w.messages.size(), 1);
    const QString &text = w.messages.first();
    QVERIFY2(text.startsWith(QStringLiteral("Databasservern %1 svarar inte, så dagboken %2 kan inte öppnas.")
                                 .arg(server.Host(), server.DiaryPath(1))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\"Dagboken på en server\" i README")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Interbase")), qPrintable(text));
}

QTEST_MAIN(TestServerConnection)
#include "tst_ServerConnection.moc"
