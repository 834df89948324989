// The window "Exportera aktiviteter" driven on the offscreen platform over
// a real diary: its choices and their store, the save dialog, the run with
// its progress bar and result, and the refusals it explains in Swedish.

#include "export/ExportDiary.h"

#include "app/CorvaleHelp.h"
#include "export/Export.h"
#include "foundation/DefReg.h"
#include "foundation/SettingsFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>
#include <QTimer>

namespace
{
// Looks up a descendant of the window by object name and type through findChild, which searches
// recursively, so the tests can reach any control of the form by the name it was given.
template <class T> T *child(QWidget &window, const char *name)
{
    return window.findChild<T *>(QLatin1String(name));
}

// The store key the window's choices are kept under: the settings root joined with "\\Export".
// choicesKept writes into it directly to shape what the next window loads.
const QString exportKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\Export");
} // namespace

// Each slot makes its own TExportDiary and a TfrmExport over d.App(). The _data slots run their
// test once per row, so the text and the HTML format go through the same steps.
class tst_ExportWindow : public QObject
{
    Q_OBJECT

private slots:
    void controls()
    {
        TExportDiary d;
        TfrmExport window(d.App());
        QCOMPARE(window.windowTitle(), QStringLiteral("Exportera aktiviteter"));
        QVERIFY(window.isModal());
        QCOMPARE(child<QGroupBox>(window, "rgSeparator")->title(), QStringLiteral("&Separator"));
        QStringList separators;
        // The four radio buttons are named rbtnSeparator0 to rbtnSeparator3 in group order, so the
        // list pins both the texts and their order, with index 0 (Tab) checked by default.
        for (int i = 0; i < 4; ++i)
            separators.append(child<QRadioButton>(window, qPrintable(QStringLiteral("rbtnSeparator%1").arg(i)))->text());
        QCOMPARE(separators, (QStringList{QStringLiteral("Tab"), QStringLiteral("Semikolon"), QStringLiteral("Kolon"),
                                          QStringLiteral("Komma")}));
        QVERIFY(child<QRadioButton>(window, "rbtnSeparator0")->isChecked());
        QCOMPARE(child<QCheckBox>(window, "chbxReplace")->text(), QStringLiteral("&Ersätt separatortecken i data med:"));
        // The replacement is a single character, so the edit takes no more than one.
        QCOMPARE(child<QLineEdit>(window, "edtReplace")->maxLength(), 1);
        QCOMPARE(child<QLabel>(window, "lblFileName")->text(), QStringLiteral("&Filnamn"));
        // The buddy makes the &F mnemonic of the label move focus into the file name edit.
        QCOMPARE(child<QLabel>(window, "lblFileName")->buddy(), child<QLineEdit>(window, "edtFilename"));
        QCOMPARE(child<QPushButton>(window, "btnOK")->text(), QStringLiteral("&OK"));
        QCOMPARE(child<QPushButton>(window, "btnCancel")->text(), QStringLiteral("&Avbryt"));
        QCOMPARE(child<QPushButton>(window, "btnHelp")->text(), QStringLiteral("&Hjälp"));
        QCOMPARE(CorvaleHelp::TopicFile(TfrmExport::HelpTopic), QStringLiteral("export.htm"));

        // HTML has neither separator nor replacement.
        auto *html = child<QCheckBox>(window, "chkbxHTML");
        QCOMPARE(html->text(), QStringLiteral("Exportera som &HTML"));
        // click() rather than setChecked() goes through the clicked and toggled signals as a
        // user's click does; the second click shows the controls come back, not only that they go.
        html->click();
        QVERIFY(!child<QGroupBox>(window, "rgSeparator")->isEnabled());
        QVERIFY(!child<QCheckBox>(window, "chbxReplace")->isEnabled());
        QVERIFY(!child<QLineEdit>(window, "edtReplace")->isEnabled());
        html->click();
        QVERIFY(child<QGroupBox>(window, "rgSeparator")->isEnabled());
        QVERIFY(child<QLineEdit>(window, "edtReplace")->isEnabled());

        // The save dialog's own labels in Swedish.
        QFileDialog *save = window.SaveDialog();
        QCOMPARE(save->labelText(QFileDialog::FileType), QStringLiteral("Visa filtyper:"));
        QCOMPARE(save->labelText(QFileDialog::FileName), QStringLiteral("Filnamn:"));
        QCOMPARE(save->labelText(QFileDialog::LookIn), QStringLiteral("Spara i:"));
        QCOMPARE(save->labelText(QFileDialog::Accept), QStringLiteral("&Spara"));
        QCOMPARE(save->labelText(QFileDialog::Reject), QStringLiteral("&Avbryt"));
    }

    // The browse button: the save dialog with the format's filter and
    // extension; the chosen file stands in the edit.
    void saveDialog_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("filter");
        QTest::newRow("text") << false << "txt" << "Text filer (*.txt)";
        QTest::newRow("html") << true << "html" << "Html filer (*.html *.htm)";
    }
    void saveDialog()
    {
        QFETCH(bool, html);
        QFETCH(QString, suffix);
        QFETCH(QString, filter);
        TExportDiary d;
        QTemporaryDir folder;
        TfrmExport window(d.App());
        window.show();
        if (html)
            child<QCheckBox>(window, "chkbxHTML")->click();
        QString seenTitle;
        QStringList seenFilters;
        QString seenSuffix;
        // TDialogs answers modal windows while it lives. Its actions map an object name to a
        // handler that runs when that window opens, and its messages collect the texts of the
        // message boxes shown. It must exist before the click that opens the dialog.
        TDialogs dialogs;
        dialogs.actions.insert(QStringLiteral("svdlgExport"), [&](QWidget *w) {
            // The action is keyed by the save dialog's object name, so the widget handed in is
            // that QFileDialog.
            auto *dialog = static_cast<QFileDialog *>(w);
            seenTitle = dialog->windowTitle();
            seenFilters = dialog->nameFilters();
            seenSuffix = dialog->defaultSuffix();
            // The file name typed, as the user does.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Inside the lambda, QVERIFY returns only from the lambda, but the failure is still
            // recorded for the slot.
            QVERIFY(name);
            name->setText(folder.filePath(QStringLiteral("aktiviteter.") + suffix));
            // Accepting takes the typed name as pressing Spara would, so the edit receives the
            // full path with the suffix.
            static_cast<QDialog *>(dialog)->accept();
        });
        child<QToolButton>(window, "bbtnFolder")->click();
        QCOMPARE(seenTitle, QStringLiteral("Välj fil dit aktiviteterna skall skrivas"));
        // value() yields an empty string when fewer filters exist. The comparison then fails
        // instead of reading out of range; the format's own filter comes first and "Alla filer
        // (*)" second.
        QCOMPARE(seenFilters.value(0), filter);
        QCOMPARE(seenFilters.value(1), QStringLiteral("Alla filer (*)"));
        QCOMPARE(seenSuffix, suffix);
        QCOMPARE(child<QLineEdit>(window, "edtFilename")->text(), folder.filePath(QStringLiteral("aktiviteter.") + suffix));
        // Choosing a file raises no message box.
        QVERIFY(dialogs.messages.isEmpty());
    }

    // OK exports the found activities to the file, tells how many, and
    // closes the window with the progress bar back at 0.
    void exportAndReport_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("result");
        // The double blank between the count and the word is part of the expected text.
        QTest::newRow("text") << false << "Skogen" << "13  aktiviteter exporterades";
        QTest::newRow("html") << true << "Skogen" << "13  aktiviteter exporterades";
        // The arrow in the place name is not in Windows-1252, so the report gains a second line
        // that counts one character written as "?".
        QTest::newRow("characters outside the code page")
            << false << "Skogen → sjön"
            << "13  aktiviteter exporterades\n1 tecken som inte finns i filens teckenuppsättning (Windows-1252) skrevs som \"?\".";
    }
    void exportAndReport()
    {
        QFETCH(bool, html);
        QFETCH(QString, place);
        QFETCH(QString, result);
        TExportDiary d;
        // Every type plus the run makes the 13 activities that the search finds below.
        d.AddEveryType();
        auto &run = d.New<TTimeDistanceActivity>("RUN", QStringLiteral("2024-05-01"), place);
        const QStringList none;
        // Empty lap lists give the run lap data with no laps in it.
        run.SetLaps(&none, &none);
        d.Save();
        // Clearing the loaded activities makes SearchAll read them back from the saved diary; the
        // loaded count then shows all 13 came in.
        d.App().GetActivities().Clear();
        QCOMPARE(d.SearchAll().size(), 13);
        QCOMPARE(d.App().GetLoadedCount(), 13);

        QTemporaryDir folder;
        const QString path = folder.filePath(html ? QStringLiteral("ut.html") : QStringLiteral("ut.txt"));
        TfrmExport window(d.App());
        window.show();
        if (html)
            child<QCheckBox>(window, "chkbxHTML")->click();
        child<QLineEdit>(window, "edtFilename")->setText(path);
        int maximum = 0;
        QList<int> positions;
        // Records each value the bar takes and its maximum at that moment. For 13 activities the
        // expected maximum is 3 * 13 + 2 = 41.
        connect(window.ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
            maximum = window.ProgressBar()->maximum();
            positions.append(value);
        });
        TDialogs dialogs;
        child<QPushButton>(window, "btnOK")->click();
        QCOMPARE(dialogs.messages, QStringList{result});
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        // The bar reached its maximum during the run and is set back to 0 after it.
        QCOMPARE(maximum, 3 * 13 + 2);
        QVERIFY(positions.contains(3 * 13 + 2));
        QCOMPARE(window.ProgressBar()->value(), 0);
        QVERIFY(child<QPushButton>(window, "btnOK")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnCancel")->isEnabled());
        const QByteArray bytes = TExportDiary::ReadFile(path);
        // Both formats write CRLF line ends; the first line tells which format was written.
        QVERIFY(bytes.startsWith(html ? QByteArray("<html>\r\n") : QByteArray("Exporterat ifr\xe5n Ternvall 2.3.0\r\n")));
    }

    // "Avbryt" while the export runs stops it: no file is left, an older
    // file of the name is untouched, and the window stays open with its
    // buttons enabled.
    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("older");
        QTest::newRow("text over an older file") << false << true;
        QTest::newRow("html over an older file") << true << true;
        QTest::newRow("text, no file before") << false << false;
    }
    void cancelLeavesNoFile()
    {
        QFETCH(bool, html);
        QFETCH(bool, older);
        TExportDiary d;
        d.AddEveryType();
        // The search loads the activities that the export writes.
        d.SearchAll();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ut.txt"));
        const QByteArray before("gammal export\r\n");
        if (older) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        TfrmExport window(d.App());
        window.show();
        if (html)
            child<QCheckBox>(window, "chkbxHTML")->click();
        child<QLineEdit>(window, "edtFilename")->setText(path);
        auto *ok = child<QPushButton>(window, "btnOK");
        auto *cancel = child<QPushButton>(window, "btnCancel");
        // Each flag starts opposite to what is expected, so if the timer never fired the checks
        // below fail.
        bool okDuring = true, cancelDuring = false, exportingDuring = false;
        // Runs at the export's first progress step.
        QTimer::singleShot(0, &window, [&] {
            okDuring = ok->isEnabled();
            cancelDuring = cancel->isEnabled();
            exportingDuring = window.Exporting();
            cancel->click();
        });
        TDialogs dialogs;
        // click() returns only after the export has stopped, so the checks below see the window's
        // final state.
        ok->click();
        QVERIFY(exportingDuring);
        QVERIFY(!okDuring);
        QVERIFY(cancelDuring);
        QCOMPARE(dialogs.messages,
                 QStringList{QStringLiteral("Exporten avbröts. Ingen fil skrevs; en äldre fil med samma namn är orörd.")});
        QVERIFY(window.isVisible());
        QVERIFY(!window.Exporting());
        QVERIFY(ok->isEnabled());
        QVERIFY(cancel->isEnabled());
        QCOMPARE(window.ProgressBar()->value(), 0);
        // Hidden files are listed too, so a hidden partial file left by the cancelled run would
        // show up.
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, older ? QStringList{QStringLiteral("ut.txt")} : QStringList());
        if (older)
            QCOMPARE(TExportDiary::ReadFile(path), before);
        // A second OK exports whole.
        ok->click();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // The full export is longer than the older file's content. When there was no older file,
        // this compares against the same short text.
        QVERIFY(TExportDiary::ReadFile(path).size() > before.size());
    }

    // A file that cannot be written: the error box names it, the window
    // stays open with the bar at 0 and the buttons enabled. An empty name
    // or a folder is refused before anything runs.
    void refusedAndFailedWrites_data()
    {
        QTest::addColumn<QString>("name"); // relative to a temporary folder; "" an empty edit
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "saknas/ut.txt" << "Kunde inte exportera aktiviteter till filen: %1";
        // An absolute path is used as it stands; files cannot be created in /proc, so opening
        // fails.
        QTest::newRow("file system without files") << "/proc/ternvall-ut.txt" << "Kunde inte exportera aktiviteter till filen: %1";
        QTest::newRow("a folder") << "mapp" << "%1 är en mapp. Ange namnet på filen som aktiviteterna ska skrivas till.";
        QTest::newRow("empty") << "" << "Ange filen som aktiviteterna ska skrivas till.";
    }
    void refusedAndFailedWrites()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TExportDiary d;
        d.Run(QStringLiteral("2024-01-01"), QStringLiteral("Skogen"));
        d.SearchAll();
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("mapp"));
        // An empty name leaves the edit empty, and an absolute one is kept. Any other name goes
        // into the temporary folder, e.g. "mapp" becomes the folder made just above.
        const QString path = name.isEmpty() ? QString() : name.startsWith(QLatin1Char('/')) ? name : folder.filePath(name);
        TfrmExport window(d.App());
        window.show();
        // focusWidget() is only meaningful once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *edit = child<QLineEdit>(window, "edtFilename");
        edit->setText(path);
        TDialogs dialogs;
        child<QPushButton>(window, "btnOK")->click();
        // Messages with %1 are filled in with the path the edit held.
        QCOMPARE(dialogs.messages, QStringList{message.contains(QStringLiteral("%1")) ? message.arg(path) : message});
        QVERIFY(window.isVisible());
        // After a refusal or a failure, focus goes back to the file name edit so the name can be
        // corrected.
        QCOMPARE(window.focusWidget(), edit);
        QCOMPARE(edit->text(), path);
        QCOMPARE(window.ProgressBar()->value(), 0);
        QVERIFY(child<QPushButton>(window, "btnOK")->isEnabled());
        QVERIFY(child<QPushButton>(window, "btnCancel")->isEnabled());
    }

    // The choices are kept in the store when the window goes and come back
    // with the next one; a separator index the group does not have is not
    // applied.
    void choicesKept()
    {
        TExportDiary d;
        {
            TfrmExport window(d.App());
            child<QRadioButton>(window, "rbtnSeparator2")->setChecked(true);
            child<QCheckBox>(window, "chbxReplace")->setChecked(true);
            child<QLineEdit>(window, "edtReplace")->setText(QStringLiteral("_"));
            child<QLineEdit>(window, "edtFilename")->setText(QStringLiteral("/tmp/ut.txt"));
            // HTML is chosen last; the next window must both check it and disable the separator
            // group from the loaded state.
            child<QCheckBox>(window, "chkbxHTML")->click();
        }
        {
            TfrmExport window(d.App());
            QVERIFY(child<QRadioButton>(window, "rbtnSeparator2")->isChecked());
            QVERIFY(child<QCheckBox>(window, "chbxReplace")->isChecked());
            QCOMPARE(child<QLineEdit>(window, "edtReplace")->text(), QStringLiteral("_"));
            QCOMPARE(child<QLineEdit>(window, "edtFilename")->text(), QStringLiteral("/tmp/ut.txt"));
            QVERIFY(child<QCheckBox>(window, "chkbxHTML")->isChecked());
            QVERIFY(!child<QGroupBox>(window, "rgSeparator")->isEnabled());
        }
        {
            TDefRegistry registry(TDefRegistry::THive::User);
            QVERIFY(registry.OpenKey(exportKey, true));
            // Index 7 has no radio button among the four, so the next window keeps rbtnSeparator0.
            // The emptied StartFolder sends the file name to the fallback folders.
            registry.WriteInteger(QStringLiteral("Separator"), 7);
            registry.WriteString(QStringLiteral("StartFolder"), QString());
            registry.CloseKey();
        }
        // An empty TEMP counts as unset, so TMP decides the folder and the edit shows "/var/tmp".
        qputenv("TEMP", "");
        qputenv("TMP", "/var/tmp");
        {
            TfrmExport window(d.App());
            QVERIFY(child<QRadioButton>(window, "rbtnSeparator0")->isChecked());
            QCOMPARE(child<QLineEdit>(window, "edtFilename")->text(), QStringLiteral("/var/tmp"));
        }

        // Without TEMP and TMP, as on a usual Linux desktop: the documents
        // folder, else the home folder.
        QTemporaryDir home;
        // The scope guard restores HOME and XDG_CONFIG_HOME when the slot ends, also when a
        // failing QCOMPARE returns early, and drops the TMP set above.
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
            qunsetenv("TMP");
        });
        qputenv("HOME", QFile::encodeName(home.path()));
        // The configuration folder is moved under the temporary home as well, together with HOME.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        qunsetenv("TEMP");
        qunsetenv("TMP");
        // A window keeps its folder for the next one; these start afresh.
        const auto forgetFolder = [] {
            TDefRegistry registry(TDefRegistry::THive::User);
            QVERIFY(registry.OpenKey(exportKey, true));
            registry.WriteString(QStringLiteral("StartFolder"), QString());
            registry.CloseKey();
        };
        forgetFolder();
        {
            TfrmExport window(d.App());
            // Without a Documents folder in the home, the home folder itself is used.
            QCOMPARE(child<QLineEdit>(window, "edtFilename")->text(), home.path());
        }
        forgetFolder();
        // Once Documents exists, it is preferred over the home folder.
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        TfrmExport window(d.App());
        QCOMPARE(child<QLineEdit>(window, "edtFilename")->text(), home.filePath(QStringLiteral("Documents")));
    }
};

// QTEST_MAIN creates the application object for the widgets and runs every private slot in order.
QTEST_MAIN(tst_ExportWindow)
#include "tst_ExportWindow.moc"
