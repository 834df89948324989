// One diary on a server, its entries saved from two computers: the program's
// window on one, a connection of the test's own with the program's activity
// classes as the other. Neither loses what the other saved without a word,
// new entries never take each other's numbers, and a save never waits for
// ever for a computer that stopped in the middle of its own.

#include "TestServer.h"
#include "support/MainWindowDiary.h"

#include "foundation/CompGrid.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <csignal>
#include <thread>

namespace
{
const QString changedText = QStringLiteral("Aktiviteten har ändrats på en annan dator sedan du öppnade den.");
const QString removedText = QStringLiteral("Aktiviteten har tagits bort på en annan dator.");

// The first line of each message, the one that says what happened.
QStringList firstLines(const QStringList &messages)
{
    QStringList lines;
    for (const QString &message : messages)
        lines.append(message.section(QLatin1Char('\n'), 0, 0));
    return lines;
}

QString storedPlace(TDbConnection &connection, int nr)
{
    TDbQuery query(connection);
    query.Add(QStringLiteral("select SessionPlace from TrainingSession where SessionNr = %1").arg(nr));
    query.Open();
    return query.Eof() ? QStringLiteral("(none)") : query.FieldAsText(0).trimmed();
}

// A program on another computer holding a row in an unfinished save: an
// isql-fb that has updated the row and then stopped (SIGSTOP), as a laptop
// that went to sleep. Killed when the object goes, or by a watchdog after
// `limit` ms should a save wait for it that long.
class THeldRow
{
public:
    THeldRow(const QString &database, const QString &update, int limit)
    {
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        m_isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                  QStringLiteral("-password"), TTestServer::SysdbaPassword(), database});
        m_isql.waitForStarted(10000);
        m_isql.write((update + QStringLiteral(";\nselect 'held' from rdb$database;\n")).toUtf8());
        QElapsedTimer timer;
        timer.start();
        while (!m_output.contains("held") && timer.elapsed() < 20000 && m_isql.state() == QProcess::Running) {
            m_isql.waitForReadyRead(200);
            m_output += m_isql.readAll();
        }
        m_pid = m_isql.processId();
        if (Holding())
            ::kill(pid_t(m_pid), SIGSTOP);
        m_watchdog = std::thread([this, limit] {
            for (int waited = 0; waited < limit && !m_done; waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!m_done)
                ::kill(pid_t(m_pid), SIGKILL);
        });
    }
    ~THeldRow() { Release(); }

    bool Holding() const { return m_output.contains("held"); }
    QString Output() const { return QString::fromUtf8(m_output); }

    // The computer is gone: its connection closes and the server drops what
    // it held.
    void Release()
    {
        m_done = true;
        if (m_watchdog.joinable())
            m_watchdog.join();
        if (m_isql.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_pid), SIGKILL);
            m_isql.waitForFinished(10000);
        }
    }

private:
    QProcess m_isql;
    QByteArray m_output;
    qint64 m_pid = 0;
    std::atomic<bool> m_done{false};
    std::thread m_watchdog;
};
} // namespace

class TestServerEntries : public QObject
{
    Q_OBJECT

private slots:
    void newEntriesSavedAtOnceTakeFreeNumbers();
    void anEntryChangedElsewhereAsksBeforeItIsSaved_data();
    void anEntryChangedElsewhereAsksBeforeItIsSaved();
    void anEntryRemovedElsewhereCanBeSavedAsNew_data();
    void anEntryRemovedElsewhereCanBeSavedAsNew();
    void aSaveGivesUpOnARowHeldElsewhere();

private:
    // The server with the diary of slot 1, one running session in it saved
    // by `other` (the other computer), and the window (this computer) with
    // the session shown on "Ändra" and "Berget" typed as its place.
    struct TTwoComputers;
};

struct TestServerEntries::TTwoComputers
{
    explicit TTwoComputers(bool madeBefore = false)
    {
        server.Start();
        const QString path = server.CreateDiary(1);
        if (madeBefore)
            server.Isql(path, QStringLiteral("alter table TrainingSession drop SessionChange;\ncommit;\n"));
        other = std::make_unique<TDiaryWriter>(path);
        other->AddSession(QStringLiteral("RUN"), QStringLiteral("2026-03-01"), QStringLiteral("Skogen"),
                          QStringLiteral("30.00"), QStringLiteral("5"));
        window = std::make_unique<TMainWindowDiary>(TMainWindowDiary::TFill(), QStringLiteral("Anna"),
                                                    TMainWindowDiary::TOpening::UntilTitled, QStringList{QStringLiteral("btnOK")},
                                                    server.Location());
    }

    bool Ready()
    {
        if (!window->Ready())
            return false;
        window->Search();
        if (window->App().GetLoadedCount() != 1)
            return false;
        window->Child<QTabWidget>("pgctrlMain")->setCurrentWidget(window->Child<QWidget>("tshEdit"));
        if (window->Window().ShownActivity() != 1)
            return false;
        TypePlace(QStringLiteral("Berget"));
        return true;
    }

    QLineEdit *Place() { return window->Child<QLineEdit>("edtEditLocation"); }

    void TypePlace(const QString &text)
    {
        QLineEdit *place = Place();
        QTest::mouseClick(place, Qt::LeftButton);
        QTest::keyClick(place, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(place, text);
    }

    // The other computer saves the session with another place, as the
    // program does.
    void OtherSaves(const QString &place)
    {
        TActivity *session = other->Activities().Find(1);
        session->SetSessionData(session->GetDate(), place, QString(), QString());
        other->Activities().Save(1);
    }

    void Save()
    {
        window->Reactivate();
        QTest::keyClick(&window->Window(), Qt::Key_S, Qt::ControlModifier);
    }

    QString Stored(int nr = 1) { return storedPlace(other->Connection(), nr); }

    TTestServer server;
    std::unique_ptr<TDiaryWriter> other;
    std::unique_ptr<TMainWindowDiary> window;
};

// Two computers save 150 new entries each at the same time: every save
// takes a number of its own, and each program knows its entries by the
// numbers they were stored under.
void TestServerEntries::newEntriesSavedAtOnceTakeFreeNumbers()
{
    TTestServer server;
    server.Start();
    const QString path = server.CreateDiary(1);
    constexpr int perComputer = 150;
    struct TComputer
    {
        QStringList failures;
        QList<int> numbers;
    };
    TComputer computers[2];
    auto save = [&path](TComputer &computer, int day) {
        try {
            TDiaryWriter writer(path);
            for (int i = 0; i < perComputer; ++i) {
                try {
                    writer.AddSession(QStringLiteral("RUN"), QDate(2026, 1, 1).addDays(day + i).toString(Qt::ISODate),
                                      QStringLiteral("Dator %1").arg(day), QStringLiteral("30.00"), QStringLiteral("5"));
                } catch (const std::exception &error) {
                    computer.failures.append(QString::fromUtf8(error.what()));
                }
            }
            for (int i = 0; i < writer.Activities().Count(); ++i) {
                TActivity *activity = writer.Activities().GetActivity(i);
                // Found under the number it was stored with.
                if (writer.Activities().Find(activity->GetSessionNr()) == activity)
                    computer.numbers.append(activity->GetSessionNr());
            }
        } catch (const std::exception &error) {
            computer.failures.append(QString::fromUtf8(error.what()));
        }
    };
    std::thread first(save, std::ref(computers[0]), 0);
    std::thread second(save, std::ref(computers[1]), 1000);
    first.join();
    second.join();
    const QStringList failures = computers[0].failures + computers[1].failures;
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failed, the first: %2").arg(failures.size()).arg(failures.value(0))));

    TDiaryWriter reader(path);
    TDbQuery query(reader.Connection());
    query.Add(QStringLiteral("select SessionNr, SessionPlace from TrainingSession"));
    QHash<int, QString> stored;
    for (query.Open(); !query.Eof(); query.Next())
        stored.insert(int(query.FieldAsInteger(0)), query.FieldAsText(1).trimmed());
    QCOMPARE(stored.size(), 2 * perComputer);
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(computers[c].numbers.size(), perComputer);
        for (int nr : std::as_const(computers[c].numbers))
            QCOMPARE(stored.value(nr), QStringLiteral("Dator %1").arg(c * 1000));
    }
}

// The other computer saved the session after this one showed it. The save
// asks; yes writes what was typed over it, no shows the stored version and
// moves what was typed to "Ny", cancel keeps the page as typed (and a later
// save asks again). A diary made before entries had a change count gets one
// when it is opened.
void TestServerEntries::anEntryChangedElsewhereAsksBeforeItIsSaved_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("madeBefore");
    QTest::newRow("yes: written over") << "btnYes" << false;
    QTest::newRow("no: the stored version shown") << "btnNo" << false;
    QTest::newRow("cancel: the page kept") << "btnCancel" << false;
    QTest::newRow("yes, a diary made before") << "btnYes" << true;
}

void TestServerEntries::anEntryChangedElsewhereAsksBeforeItIsSaved()
{
    QFETCH(QString, answer);
    QFETCH(bool, madeBefore);
    TTwoComputers two(madeBefore);
    QVERIFY2(two.Ready(), qPrintable(two.server.Log()));
    two.OtherSaves(QStringLiteral("Stan"));

    two.window->answers = {answer};
    two.Save();
    QCOMPARE(firstLines(two.window->messages), QStringList{changedText});
    auto *newPlace = two.window->Child<QComboBox>("cmbbxNewLocation");
    if (answer == QLatin1String("btnYes")) {
        QCOMPARE(two.Stored(), QStringLiteral("Berget"));
        QCOMPARE(two.Place()->text(), QStringLiteral("Berget"));
        QCOMPARE(two.window->Window().ListGrid()->Cells(2, 1), QStringLiteral("Berget"));
        // Saved again from there, nothing more is asked.
        two.TypePlace(QStringLiteral("Dalen"));
        two.Save();
        QCOMPARE(two.window->messages.size(), 1);
        QCOMPARE(two.Stored(), QStringLiteral("Dalen"));
    } else if (answer == QLatin1String("btnNo")) {
        QCOMPARE(two.Stored(), QStringLiteral("Stan"));
        QCOMPARE(two.window->Window().ShownActivity(), 1);
        QCOMPARE(two.Place()->text(), QStringLiteral("Stan"));
        QCOMPARE(two.window->Window().ListGrid()->Cells(2, 1), QStringLiteral("Stan"));
        QCOMPARE(newPlace->currentText(), QStringLiteral("Berget"));
        QVERIFY(!two.window->Window().EditPage()->HasChanges());
    } else {
        QCOMPARE(two.Stored(), QStringLiteral("Stan"));
        QCOMPARE(two.Place()->text(), QStringLiteral("Berget"));
        two.window->answers = {QStringLiteral("btnYes")};
        two.Save();
        QCOMPARE(firstLines(two.window->messages), (QStringList{changedText, changedText}));
        QCOMPARE(two.Stored(), QStringLiteral("Berget"));
    }
}

// The other computer removed the session: the save says so and offers to
// save it as a new entry; no keeps the page as typed.
void TestServerEntries::anEntryRemovedElsewhereCanBeSavedAsNew_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << "btnYes";
    QTest::newRow("no") << "btnNo";
}

void TestServerEntries::anEntryRemovedElsewhereCanBeSavedAsNew()
{
    QFETCH(QString, answer);
    TTwoComputers two;
    QVERIFY2(two.Ready(), qPrintable(two.server.Log()));
    two.other->Activities().Remove(1);

    two.window->answers = {answer};
    two.Save();
    QCOMPARE(firstLines(two.window->messages), QStringList{removedText});
    QCOMPARE(two.Place()->text(), QStringLiteral("Berget"));
    if (answer == QLatin1String("btnYes")) {
        QCOMPARE(two.Stored(), QStringLiteral("Berget"));
        QCOMPARE(two.window->Window().ListGrid()->Cells(2, 1), QStringLiteral("Berget"));
        QVERIFY(!two.window->Window().EditPage()->HasChanges());
        // It is an entry like any other now.
        two.TypePlace(QStringLiteral("Dalen"));
        two.Save();
        QCOMPARE(two.window->messages.size(), 1);
        QCOMPARE(two.Stored(two.window->Window().ShownActivity()), QStringLiteral("Dalen"));
    } else {
        QCOMPARE(two.Stored(), QStringLiteral("(none)"));
        QVERIFY(two.window->Window().EditPage()->HasChanges());
    }
}

// The other computer stopped in the middle of saving the session. The save
// gives up within seconds and says why, the page keeps what was typed, and
// once the other computer is gone the same save goes through.
void TestServerEntries::aSaveGivesUpOnARowHeldElsewhere()
{
    TTwoComputers two;
    QVERIFY2(two.Ready(), qPrintable(two.server.Log()));
    THeldRow held(two.server.DiaryPath(1), QStringLiteral("update TrainingSession set SessionPlace = 'Stan' where SessionNr = 1"),
                  30000);
    QVERIFY2(held.Holding(), qPrintable(held.Output()));

    QElapsedTimer timer;
    timer.start();
    two.Save();
    QVERIFY(timer.elapsed() < 20000);
    QCOMPARE(two.window->messages.size(), 1);
    QVERIFY2(two.window->messages.first().contains(QStringLiteral("sparas just nu på en annan dator")),
             qPrintable(two.window->messages.first()));
    QCOMPARE(two.Place()->text(), QStringLiteral("Berget"));
    QVERIFY(two.window->Window().EditPage()->HasChanges());

    held.Release();
    two.Save();
    QCOMPARE(two.window->messages.size(), 1);
    QCOMPARE(two.Stored(), QStringLiteral("Berget"));
    QVERIFY(!two.window->Window().EditPage()->HasChanges());
}

QTEST_MAIN(TestServerEntries)
#include "tst_ServerEntries.moc"
