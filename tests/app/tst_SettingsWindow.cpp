// The settings window on a real diary: what its pages show of the stored
// settings and names, what OK stores and what it refuses, cancelling, and
// the pages a caller enables.

#include "reference/AppDiary.h"

#include "app/CorvaleForms.h"
#include "app/SettingsWindow.h"
#include "backup/Backups.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DefReg.h"
#include "foundation/Observer.h"
#include "foundation/PGEdit.h"
#include "foundation/SettingsFiles.h"
#include "model/ActivityName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{
// A diary and the answers to the modal windows. The shared settings window
// goes before the diary's folders do, so that it writes its position there.
struct TFixture
{
    TAppDiary diary;
    TDialogs dialogs;
    // The destructor body runs before the members are destroyed, and that order is what frees the
    // shared forms while the diary still exists.
    ~TFixture() { FreeCorvaleForms(); }
};

// Finds a descendant of the window by object name. On a miss it logs which name was missing and
// returns null, so a renamed widget can be found in the log.
template <class T> T *Child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Shows the shared settings window with `pages` enabled and hands it to
// `action` while it is open; what the action leaves open is closed without
// storing. Returns whether the window was still open after the action.
bool Run(TAppDiary &diary, TDialogs &dialogs, int pages, const std::function<void(QWidget *)> &action)
{
    // Stays false unless the action runs, so a window that never opened counts as closed.
    bool leftOpen = false;
    // The action is registered under the window's object name. The lambda captures `leftOpen` and
    // `action` by reference, which is sound because `exec()` returns before `Run` does.
    dialogs.actions.insert(QStringLiteral("frmSettings"), [&](QWidget *window) {
        action(window);
        // Read after the action: true means OK was refused or the cancel question was answered
        // with something other than "Ja".
        leftOpen = window->isVisible();
    });
    // `exec()` runs the modal loop and returns only once the window is closed, by the action or
    // afterwards without storing.
    CorvaleForms().SettingsDialog(diary.App(), nullptr, pages).exec();
    return leftOpen;
}

void Ok(QWidget *window)
{
    // Goes through the button's click, so the same validation runs as for a user.
    Child<QPushButton>(window, "btnOK")->click();
}

// Reads one stored name per default code, in that order, so index i of the result belongs to code
// i. A code without a row yields an empty string, since `value(0)` of an empty column gives the
// default.
QStringList StoredNames(TAppDiary &diary)
{
    QStringList names;
    // Each query returns at most the one name matching the short code.
    for (const QString &code : TActivityNames::DefaultCodes())
        names.append(diary.Column(QStringLiteral("select ActivityName from ActivityNames where ActivityShortName = '%1'").arg(code)).value(0));
    return names;
}
}

class tst_SettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    // A count of sets or repetitions of 0 means "not used": its box is
    // unchecked and its edit and label empty and disabled; a count above 0
    // checks the box and shows the count. Unchecking empties the edit again.
    void strengthCountsShowTheirBoxes_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<int>("reps");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("sets") << 5 << 0;
        QTest::newRow("repetitions") << 0 << 12;
        // 1000 is the top of the 1 to 1000 range that OK accepts for these counts.
        QTest::newRow("both, the largest") << 3 << 1000;
    }
    void strengthCountsShowTheirBoxes()
    {
        QFETCH(int, sets);
        QFETCH(int, reps);
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        // The counts are stored before the window is shown, so the window reads them from the
        // settings rather than from its fields.
        TSettingsValues values = diary.App().GetSettings();
        values.RecordSets = sets;
        values.RecordReps = reps;
        diary.App().ApplySettings(values);

        // One entry per box: its check state, whether its edit and label are enabled, and the
        // edit's text.
        struct TShown
        {
            bool checked, editEnabled, labelEnabled;
            QString text;
        };
        QList<TShown> shown;
        QString afterUncheck;
        // Starts true so that an action that never ran fails the check below.
        bool afterUncheckEnabled = true;
        Run(diary, dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            // The first tuple is the sets trio and the second the repetitions trio, matching index
            // 0 and 1 in the checks after the run.
            for (const auto &[box, edit, label] :
                 {std::tuple{"chkbxWorkSet", "numedtRecordWorkSet", "lblRecordWorkSet"},
                  std::tuple{"chkbxWorkReps", "numedtRecordWorkReps", "lblRecordWorkReps"}})
                shown.append({Child<QCheckBox>(window, box)->isChecked(), Child<QLineEdit>(window, edit)->isEnabled(),
                              Child<QLabel>(window, label)->isEnabled(), Child<QLineEdit>(window, edit)->text()});
            // The user checks the set box, types a count and unchecks it.
            auto *box = Child<QCheckBox>(window, "chkbxWorkSet");
            // With a stored set count above 0 the box is already checked. The click is skipped
            // then, so the click after typing always unchecks.
            if (!box->isChecked())
                box->click();
            // The count is typed while the box is checked and its edit enabled; the uncheck then
            // has to clear it.
            Child<TNumericalEdit>(window, "numedtRecordWorkSet")->SetValue(QStringLiteral("8"));
            // This second click unchecks the box.
            box->click();
            afterUncheck = Child<QLineEdit>(window, "numedtRecordWorkSet")->text();
            afterUncheckEnabled = Child<QLineEdit>(window, "numedtRecordWorkSet")->isEnabled();
        });
        // Exactly two entries, one per box.
        QCOMPARE(shown.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Index 0 is the set box and index 1 the repetitions box.
            const int count = i == 0 ? sets : reps;
            QCOMPARE(shown[i].checked, count > 0);
            QCOMPARE(shown[i].editEnabled, count > 0);
            QCOMPARE(shown[i].labelEnabled, count > 0);
            // For example, row "repetitions": sets 0 gives an empty text, and reps 12 gives "12".
            QCOMPARE(shown[i].text, count > 0 ? QString::number(count) : QString());
        }
        // The 8 typed before unchecking is gone, so an unchecked box stores no count.
        QCOMPARE(afterUncheck, QString());
        QVERIFY(!afterUncheckEnabled);
    }

    // "&Avbryt" (and Escape) asks; only "Ja" closes the window, and then
    // nothing of what was changed is stored.
    void cancellingAsks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        // Each row names how the window is cancelled, which button answers the question, and
        // whether the window then closes.
        QTest::newRow("Ja") << "btnCancel" << "btnYes" << true;
        QTest::newRow("Nej") << "btnCancel" << "btnNo" << false;
        // "none" answers with no button at all, as when the question box is closed, and the window
        // stays.
        QTest::newRow("box closed") << "btnCancel" << "none" << false;
        QTest::newRow("Escape, Ja") << "Escape" << "btnYes" << true;
        QTest::newRow("Escape, Nej") << "Escape" << "btnNo" << false;
    }
    void cancellingAsks()
    {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        // The single answer is given to the confirmation question.
        dialogs.answers = {answer};
        // Settings and names are taken before the run, so the checks can tell whether anything was
        // stored.
        const TSettingsValues before = diary.App().GetSettings();
        const QStringList namesBefore = StoredNames(diary);
        const bool leftOpen = Run(diary, dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            // Two changes on different pages, one a setting and one a name; either one stored
            // would show in the checks below.
            Child<QComboBox>(window, "cmbbxLapCalc")->setCurrentIndex(0);
            Child<QLineEdit>(window, "edtTDTName1")->setText(QStringLiteral("Jogging"));
            // Escape is sent to the window itself, as a user would press it.
            if (how == QLatin1String("Escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                Child<QPushButton>(window, qPrintable(how))->click();
        });
        // Every row asks exactly once, whatever the answer.
        QCOMPARE(dialogs.messages, QStringList{"Vill du verkligen avbryta dina ändringar?"});
        // Row "Ja": closed is true, so the window must not still be open after the action.
        QCOMPARE(leftOpen, !closed);
        // Holds in the rows that leave the window open too, since `Run` then closes it without
        // storing.
        QCOMPARE(diary.App().GetSettings(), before);
        QCOMPARE(StoredNames(diary), namesBefore);
    }

    // Every page's fields reach the stores on OK — the settings record (and
    // through it the per-user store), the names and the summary selection of
    // the diary — and the next showing reads them back as they were set.
    void thePagesRoundTripThroughTheStores()
    {
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        TCorvaleApp &app = diary.App();
        QStringList codes;
        // These indexes are used both for `StoredNames` and for the summary list's rows, so the
        // test relies on both following the order of these codes.
        app.GetActivityNameList().GetCodes(&codes);
        const int run = codes.indexOf(QStringLiteral("RUN"));
        const int cam = codes.indexOf(QStringLiteral("CAM"));

        Run(diary, dialogs, TfrmSettings::pgAll, [](QWidget *window) {
            // The combo indexes map to the expected values below: LapCalc 0 is Total, SearchSort 1
            // is Activity, TDT summary 3 is Count, time 1 is Minutes, game 2 is Count and distance
            // 1 is Count.
            Child<QComboBox>(window, "cmbbxLapCalc")->setCurrentIndex(0);
            Child<QComboBox>(window, "cmbbxSearchSort")->setCurrentIndex(1);
            Child<QCheckBox>(window, "chkbxSearchAtStart")->setChecked(true);
            Child<QComboBox>(window, "cmbbxTDTSummary")->setCurrentIndex(3);
            Child<QComboBox>(window, "cmbbxTSummary")->setCurrentIndex(1);
            Child<QComboBox>(window, "cmbbxGameSummary")->setCurrentIndex(2);
            Child<QComboBox>(window, "cmbbxDistSummary")->setCurrentIndex(1);
            Child<TNumericalEdit>(window, "numedtRecordTDTNum")->SetValue(QStringLiteral("7"));
            Child<TNumericalEdit>(window, "numedtRecordWorkNum")->SetValue(QStringLiteral("3"));
            // The click checks the box and enables its edit, which must happen before the count is
            // typed or the edit stays disabled and empty.
            Child<QCheckBox>(window, "chkbxWorkSet")->click();
            Child<TNumericalEdit>(window, "numedtRecordWorkSet")->SetValue(QStringLiteral("4"));
            Child<QCheckBox>(window, "chkbxWorkReps")->click();
            Child<TNumericalEdit>(window, "numedtRecordWorkReps")->SetValue(QStringLiteral("10"));
            // `edtTDTName1` holds the name of RUN and `edtFixedName4` that of CAM, as the checks
            // on the stored names show.
            Child<QLineEdit>(window, "edtTDTName1")->setText(QStringLiteral("Jogging"));
            Child<QLineEdit>(window, "edtFixedName4")->setText(QStringLiteral("Mätning"));
            // The summary list shows the names as they are typed.
            auto *pages = Child<QTabWidget>(window, "pgctrlSettings");
            // The summary list is read only after its page is brought in front.
            pages->setCurrentWidget(Child<QWidget>(window, "tshSummary"));
            auto *list = Child<QListWidget>(window, "chklstbxSummaryActivity");
            // Exactly one row must carry the newly typed name, so the old RUN name is no longer
            // listed.
            const QList<QListWidgetItem *> jogging = list->findItems(QStringLiteral("Jogging"), Qt::MatchExactly);
            QCOMPARE(jogging.size(), 1);
            // Unchecking RUN is what sets the summary flag and stores SummarySelected 0 for it.
            jogging.first()->setCheckState(Qt::Unchecked);
            Ok(window);
        });
        // No message means OK accepted every field.
        QVERIFY(dialogs.messages.isEmpty());

        // Default-constructed, so every field not set here is expected to keep its default value.
        TSettingsValues expected;
        expected.LapCalc = TSettingsValues::TLapCalc::Total;
        expected.SearchSort = TSettingsValues::TSearchSort::Activity;
        expected.SearchAtStart = true;
        expected.SummaryTDT = TSettingsValues::TSummaryTDT::Count;
        expected.SummaryTime = TSettingsValues::TSummaryTime::Minutes;
        expected.SummaryGame = TSettingsValues::TSummaryTime::Count;
        expected.SummaryDist = TSettingsValues::TSummaryDist::Count;
        expected.RecordNum = 7;
        expected.RecordWNum = 3;
        expected.RecordSets = 4;
        expected.RecordReps = 10;
        expected.SummaryActivitiesChanged = true;
        QCOMPARE(app.GetSettings(), expected);
        // Four kinds of change: records, summary, lap calculation and search.
        QCOMPARE(app.GetSettingsChanges(), TSettingsChange::Records | TSettingsChange::Summary
                                               | TSettingsChange::LapCalculation | TSettingsChange::Search);

        // The diary holds the names and the selection.
        QStringList names = StoredNames(diary);
        QCOMPARE(names.at(run), QStringLiteral("Jogging"));
        QCOMPARE(names.at(cam), QStringLiteral("Mätning"));
        QCOMPARE(diary.Column(QStringLiteral("select SummarySelected from ActivityNames where ActivityShortName = 'RUN'")),
                 QStringList{"0"});
        // SKI keeps 1, which shows that only the unchecked activity changed.
        QCOMPARE(diary.Column(QStringLiteral("select SummarySelected from ActivityNames where ActivityShortName = 'SKI'")),
                 QStringList{"1"});

        // The per-user store reads back what was set; the flag of the
        // summary selection is never stored.
        app.SaveSettings();
        {
            TDefRegistry registry;
            // The settings are read back from the per-user store under the root key plus
            // "\Settings".
            registry.OpenKey(QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\Settings"), false);
            TSettingsValues stored = expected;
            stored.SummaryActivitiesChanged = false;
            // `SummaryActivitiesChanged` is the only field that differs from the window's result.
            QCOMPARE(TCorvaleSettings::Read(registry), stored);
        }

        // Shown again, the window reads it all back; OK with nothing changed
        // stores nothing new and tells nobody.
        QStringList observed;
        TSubjectObserver observer;
        // Each notification is recorded by its kind number, so the check sees both how many there
        // were and of which kinds.
        observer.SetOnChange([&observed](const TObservation &o) { observed.append(QString::number(o.kind)); });
        app.Attach(&observer);
        QStringList shown;
        // Shown again with every page enabled, and OK is pressed with nothing touched.
        Run(diary, dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            for (const char *name : {"cmbbxLapCalc", "cmbbxSearchSort", "cmbbxTDTSummary", "cmbbxTSummary",
                                     "cmbbxGameSummary", "cmbbxDistSummary"})
                shown.append(QString::number(Child<QComboBox>(window, name)->currentIndex()));
            shown.append(Child<QCheckBox>(window, "chkbxSearchAtStart")->isChecked() ? "1" : "0");
            for (const char *name : {"numedtRecordTDTNum", "numedtRecordWorkNum", "numedtRecordWorkSet", "numedtRecordWorkReps",
                                     "edtTDTName1", "edtFixedName4"})
                shown.append(Child<QLineEdit>(window, name)->text());
            auto *list = Child<QListWidget>(window, "chklstbxSummaryActivity");
            shown.append(list->item(run)->text() + (list->item(run)->checkState() == Qt::Checked ? "+" : "-"));
            shown.append(list->item(cam)->text() + (list->item(cam)->checkState() == Qt::Checked ? "+" : "-"));
            Ok(window);
        });
        app.Detach(&observer);
        // Read in order: the six combo indexes 0, 1, 3, 1, 2, 1; the search flag 1; the counts 7,
        // 3, 4 and 10; the two names; then RUN unchecked ("-") and CAM checked ("+").
        QCOMPARE(shown, (QStringList{"0", "1", "3", "1", "2", "1", "1", "7", "3", "4", "10", "Jogging", "Mätning",
                                     "Jogging-", "Mätning+"}));
        // An unchanged OK reports no change of any kind.
        QCOMPARE(app.GetSettingsChanges(), TSettingsChanges(TSettingsChange::Nothing));
        QVERIFY(observed.isEmpty());
        QCOMPARE(StoredNames(diary), names);
    }

    // OK refuses a field that cannot be stored: it says why, brings the
    // field's page in front with the focus on the field, keeps the text as
    // typed and stores nothing.
    void okRefusesWhatCannotBeStored_data()
    {
        // An empty focus and message in a row mean OK accepts the text.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("no count") << "numedtRecordTDTNum" << "" << "numedtRecordTDTNum"
                                  << "Antal tid- och distansaktiviteter måste vara ett heltal mellan 1 och 1000.";
        QTest::newRow("count past the limit") << "numedtRecordTDTNum" << "1200" << "numedtRecordTDTNum"
                                              << "Antal tid- och distansaktiviteter måste vara ett heltal mellan 1 och 1000.";
        QTest::newRow("no workouts") << "numedtRecordWorkNum" << "" << "numedtRecordWorkNum"
                                     << "Antal styrketräningar måste vara ett heltal mellan 1 och 1000.";
        QTest::newRow("checked, no sets") << "numedtRecordWorkSet" << "" << "numedtRecordWorkSet"
                                          << "Antal set för styrketräning måste vara ett heltal mellan 1 och 1000.";
        QTest::newRow("checked, no repetitions")
            << "numedtRecordWorkReps" << "" << "numedtRecordWorkReps"
            << "Antal repetitioner för styrketräning måste vara ett heltal mellan 1 och 1000.";
        QTest::newRow("empty name") << "edtTimeName3" << "" << "edtTimeName3" << "Varje aktivitet måste ha ett namn.";
        QTest::newRow("blank name") << "edtTDTName1" << "   " << "edtTDTName1" << "Varje aktivitet måste ha ett namn.";
        // Characters are counted, not bytes. "Golf på Ängsö gamla" is 4+1+2+1+5+1+5 = 19
        // characters, although å, Ä and ö take more bytes in UTF-8. The same text with "." added
        // is 20 and is refused.
        QTest::newRow("19 characters") << "edtFixedName2" << "Golf på Ängsö gamla" << "" << "";
        QTest::newRow("20 characters")
            << "edtFixedName2" << "Golf på Ängsö gamla." << "edtFixedName2"
            << "Namnet \"Golf på Ängsö gamla.\" är för långt. Ett aktivitetsnamn får vara högst 19 tecken.";
        // Names are checked in list order: the later of two equal ones is
        // the one refused.
        QTest::newRow("same name") << "edtTDTName1" << "golf" << "edtFixedName2"
                                   << "Två aktiviteter med samma namn är ej tillåtet. Golf";
        // A folder name without a leading path is refused before anything is made on disk.
        QTest::newRow("relative backup folder")
            << "edtBackupFolder" << "kopior" << "edtBackupFolder"
            << "Mappen för säkerhetskopior måste anges med hela sökvägen, till exempel /media/usb/Ternvall.";
        // A folder under /proc cannot be made, and the message asks for one that exists or can be
        // made.
        QTest::newRow("backup folder that cannot be made")
            << "edtBackupFolder" << "/proc/ternvall-kopior" << "edtBackupFolder"
            << "Det går inte att skriva säkerhetskopior i mappen /proc/ternvall-kopior. Välj en mapp som finns eller kan "
               "skapas och där du får skriva.";
        // The message names the missing parent, /media/ternvall-ingen-disk, separately from the
        // full folder.
        QTest::newRow("backup folder on a disk not mounted")
            << "edtBackupFolder" << "/media/ternvall-ingen-disk/Ternvall" << "edtBackupFolder"
            << "Mappen /media/ternvall-ingen-disk finns inte, så mappen för säkerhetskopior "
               "/media/ternvall-ingen-disk/Ternvall kan inte skapas i den. Är disken ansluten?";
        // The interval range starts at 0, unlike the daily count, which starts at 1.
        QTest::newRow("no interval") << "numedtBackupInterval" << "" << "numedtBackupInterval"
                                     << "Intervallet måste vara ett heltal mellan 0 och 365 dagar.";
        // A number past the limit is neither cut to it while typed nor
        // stored as the limit.
        QTest::newRow("interval past the limit") << "numedtBackupInterval" << "400" << "numedtBackupInterval"
                                                 << "Intervallet måste vara ett heltal mellan 0 och 365 dagar.";
        QTest::newRow("daily count past the limit") << "numedtKeepDaily" << "1500" << "numedtKeepDaily"
                                                    << "Antalet dagliga säkerhetskopior måste vara ett heltal mellan 1 "
                                                       "och 1000.";
        // The monthly count may be 0, but an empty field is still refused.
        QTest::newRow("no monthly count") << "numedtKeepMonthly" << "" << "numedtKeepMonthly"
                                          << "Antalet månadsvisa säkerhetskopior måste vara ett heltal mellan 0 och 1000.";
    }
    void okRefusesWhatCannotBeStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        const TSettingsValues before = diary.App().GetSettings();
        const QStringList namesBefore = StoredNames(diary);
        QString focused;
        QString page;
        QString kept;
        const bool leftOpen = Run(diary, dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            // Both boxes are checked and given the valid count 2 first, so the set and repetition
            // edits are checked on OK, and only the row's field is wrong.
            for (const char *box : {"chkbxWorkSet", "chkbxWorkReps"})
                Child<QCheckBox>(window, box)->click();
            Child<TNumericalEdit>(window, "numedtRecordWorkSet")->SetValue(QStringLiteral("2"));
            Child<TNumericalEdit>(window, "numedtRecordWorkReps")->SetValue(QStringLiteral("2"));
            // The field is looked up by the row's name, and its text replaces whatever the window
            // showed.
            auto *edit = Child<QLineEdit>(window, qPrintable(field));
            edit->setText(text);
            Ok(window);
            // Focus, page and text are read only while the window is still open, which means OK
            // refused.
            if (window->isVisible()) {
                // `focusWidget` can be null, so an empty name is recorded then instead of
                // dereferencing it.
                focused = window->focusWidget() ? window->focusWidget()->objectName() : QString();
                page = Child<QTabWidget>(window, "pgctrlSettings")->currentWidget()->objectName();
                kept = edit->text();
            }
        });
        // An empty message marks the accepted row: the window must have closed and stored the
        // name.
        if (message.isEmpty()) {
            // The longest name that fits is stored as typed.
            QVERIFY(!leftOpen);
            QVERIFY(dialogs.messages.isEmpty());
            QVERIFY(StoredNames(diary).contains(text));
            return;
        }
        QCOMPARE(dialogs.messages, QStringList{message});
        QVERIFY(leftOpen);
        QCOMPARE(focused, focus);
        // For example, `numedtBackupInterval` contains "Backup" and gives tshBackup.
        // `edtTimeName3` starts with "edt" and gives tshActivities. `numedtRecordTDTNum` starts
        // with "numedt", not "edt", and gives tshRecords.
        const bool backupField = field.contains(QLatin1String("Backup")) || field.contains(QLatin1String("Keep"));
        QCOMPARE(page, backupField                           ? QStringLiteral("tshBackup")
                       : field.startsWith(QLatin1String("edt")) ? QStringLiteral("tshActivities")
                                                                : QStringLiteral("tshRecords"));
        QCOMPARE(kept, text);
        QCOMPARE(diary.App().GetSettings(), before);
        QCOMPARE(StoredNames(diary), namesBefore);
        // The backup settings still equal a default-constructed set, so a refusal wrote nothing to
        // the backup store either.
        QCOMPARE(TBackupSettings::Load(), TBackupSettings());
    }

    // The page "Säkerhetskopior" shows the stored choices and OK stores what
    // was changed there; an unchanged page, or one the caller did not
    // enable, writes nothing to the store.
    void theBackupPageRoundTrips()
    {
        TFixture f;
        // Opens the per-user store fresh at each call, so it sees what the window wrote since the
        // last call.
        const auto storedGroups = [] {
            auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
            return store->childGroups();
        };
        // OK with every page enabled but nothing changed, then OK with only the summary page
        // enabled. Neither run may create the "Backup" group.
        Run(f.diary, f.dialogs, TfrmSettings::pgAll, [](QWidget *window) { Ok(window); });
        Run(f.diary, f.dialogs, TfrmSettings::pgSummary, [](QWidget *window) { Ok(window); });
        QVERIFY(!storedGroups().contains(QStringLiteral("Backup")));

        TBackupSettings wanted;
        // A folder on another disk, not made yet: the settings make it.
        QTemporaryDir disk;
        // The folder lies inside the temporary directory but does not exist yet; OK has to create
        // it.
        wanted.folder = disk.path() + QStringLiteral("/Ternvall");
        wanted.automatic = false;
        // 0 is the lowest accepted interval, and a weekly count of 0 is accepted as well.
        wanted.intervalDays = 0;
        wanted.keepDaily = 3;
        wanted.keepWeekly = 0;
        wanted.keepMonthly = 24;
        Run(f.diary, f.dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            Child<QLineEdit>(window, "edtBackupFolder")->setText(wanted.folder);
            Child<QCheckBox>(window, "chkbxAutoBackup")->setChecked(wanted.automatic);
            Child<TNumericalEdit>(window, "numedtBackupInterval")->SetValue(QString::number(wanted.intervalDays));
            Child<TNumericalEdit>(window, "numedtKeepDaily")->SetValue(QString::number(wanted.keepDaily));
            Child<TNumericalEdit>(window, "numedtKeepWeekly")->SetValue(QString::number(wanted.keepWeekly));
            Child<TNumericalEdit>(window, "numedtKeepMonthly")->SetValue(QString::number(wanted.keepMonthly));
            Ok(window);
        });
        // No message means every backup field passed validation.
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(TBackupSettings::Load(), wanted);
        // OK made the folder, not only stored its name.
        QVERIFY(QFileInfo(wanted.folder).isDir());
        // Shown again, the page holds what was stored.
        Run(f.diary, f.dialogs, TfrmSettings::pgAll, [&](QWidget *window) {
            QCOMPARE(Child<QLineEdit>(window, "edtBackupFolder")->text(), wanted.folder);
            QCOMPARE(Child<QCheckBox>(window, "chkbxAutoBackup")->isChecked(), wanted.automatic);
            // `Value` returns the edit's text, so the stored 24 shows as "24".
            QCOMPARE(Child<TNumericalEdit>(window, "numedtKeepMonthly")->Value(), QStringLiteral("24"));
        });
    }

    // The caller's mask enables the pages; the first of "Aktiviteter",
    // "Summering" and "Personbästa" that is enabled comes in front; a
    // disabled page has the "not allowed" pointer. The window is one shared
    // instance whatever the mask.
    void thePageMaskEnablesPages_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<int>("current");
        // The mask is a set of bits: 2, 4 and 8 each enable one of tabs 1, 2 and 3, and 15 enables
        // all six tabs.
        QTest::newRow("main window") << 15 << QList<bool>{true, true, true, true, true, true} << 0;
        QTest::newRow("summary window") << 2 << QList<bool>{false, true, false, false, false, false} << 1;
        QTest::newRow("records window") << 4 << QList<bool>{false, false, true, false, false, false} << 2;
        // 6 = 2|4 enables tabs 1 and 2, and tab 1 comes in front as the first of them.
        QTest::newRow("summary and records") << 6 << QList<bool>{false, true, true, false, false, false} << 1;
        QTest::newRow("names only") << 8 << QList<bool>{false, false, false, true, false, false} << 3;
    }
    void thePageMaskEnablesPages()
    {
        QFETCH(int, pages);
        QFETCH(QList<bool>, enabled);
        QFETCH(int, current);
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        // A window shown before with every page enabled starts afresh.
        Run(diary, dialogs, TfrmSettings::pgAll, [](QWidget *window) {
            // Tab 3 is left in front from this showing, so the front check below proves that the
            // next showing picks its own page.
            Child<QTabWidget>(window, "pgctrlSettings")->setCurrentIndex(3);
        });
        QList<bool> seen;
        QList<bool> forbidden;
        int front = -1;
        QWidget *first = nullptr;
        QWidget *second = nullptr;
        Run(diary, dialogs, pages, [&](QWidget *window) {
            first = window;
            auto *tabs = Child<QTabWidget>(window, "pgctrlSettings");
            for (int i = 0; i < tabs->count(); ++i) {
                // A page counts as enabled only when both its tab and its widget are enabled.
                seen.append(tabs->isTabEnabled(i) && tabs->widget(i)->isEnabled());
                // One entry per tab, compared against the enabled flags after the run.
                forbidden.append(tabs->widget(i)->cursor().shape() == Qt::ForbiddenCursor);
            }
            front = tabs->currentIndex();
        });
        // A second showing with the same mask only records which window it got.
        Run(diary, dialogs, pages, [&](QWidget *window) { second = window; });
        QCOMPARE(seen, enabled);
        for (int i = 0; i < forbidden.size(); ++i)
            QCOMPARE(forbidden.at(i), !enabled.at(i));
        QCOMPARE(front, current);
        // Both showings were given the same window object.
        QVERIFY(first && first == second);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A renamed golf or body measurement keeps its look-ups, which go by the
    // type's code; the old names are gone from the factory, and windows that
    // listen hear that the names changed.
    void renamesKeepTheLookUpsByCode()
    {
        TFixture f;
        TAppDiary &diary = f.diary;
        TDialogs &dialogs = f.dialogs;
        TCorvaleApp &app = diary.App();
        // The ratio is taken before the rename, to compare with the one after it.
        const QString ratio = app.WaistHipRatio(QStringLiteral("80"), QStringLiteral("100"));
        QVERIFY(!ratio.isEmpty());
        QStringList observed;
        TSubjectObserver observer;
        // Kind numbers are appended in the order the notifications arrive.
        observer.SetOnChange([&observed](const TObservation &o) { observed.append(QString::number(o.kind)); });
        app.Attach(&observer);
        Run(diary, dialogs, TfrmSettings::pgAll, [](QWidget *window) {
            Child<QLineEdit>(window, "edtFixedName2")->setText(QStringLiteral("Golfrunda"));
            Child<QLineEdit>(window, "edtFixedName4")->setText(QStringLiteral("Mätning"));
            Ok(window);
        });
        app.Detach(&observer);
        QVERIFY(dialogs.messages.isEmpty());
        // Two notifications, in this order.
        QCOMPARE(observed, (QStringList{"5", "0"}));
        // The stored name of code GOL is the new one.
        QCOMPARE(diary.Name("GOL"), QStringLiteral("Golfrunda"));
        // The factory no longer knows the old name and throws.
        QVERIFY_THROWS_EXCEPTION(ECorvaleError, app.CreateActivity(QStringLiteral("Golf")));
        QVERIFY(app.CreateActivity(QStringLiteral("Golfrunda")));
        // The handicap look-up for the renamed golf still runs and returns an empty result.
        QCOMPARE(app.LastNewHcp(QStringLiteral("2024-05-01"), -1), QString());
        // The waist-hip ratio after the rename equals the one computed before it.
        QCOMPARE(app.WaistHipRatio(QStringLiteral("80"), QStringLiteral("100")), ratio);
    }
};

// `QTEST_MAIN` creates an application object that can show the settings window's widgets.
QTEST_MAIN(tst_SettingsWindow)
#include "tst_SettingsWindow.moc"
