/*
 * Builds the backup windows: a settings page, a restore dialog and a progress window, plus two
 * functions that word the questions asked before a restore. The settings page fills itself from
 * TBackupSettings when it is built. RefusedField must pass before Save, because Values does no
 * range checks of its own. The restore dialog shows one row per TBackupItem in the order given and
 * accepts only with a verified one, which Chosen then returns. The progress window follows one
 * TBackupRun through its Progress and Finished signals and hides when the run ends.
 */
#include "backup/BackupWindows.h"

#include "backup/BackupRun.h"

#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/PGEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace
{
// Makes a whole-number field bounded by low and high. The limits go in as text because SetMinValue
// and SetMaxValue take a QString.
TNumericalEdit *countEdit(const char *name, int low, int high, QWidget *parent)
{
    auto *edit = new TNumericalEdit(QLatin1String(name), parent);
    edit->SetNumDecimals(0);
    edit->SetMinValue(QString::number(low));
    edit->SetMaxValue(QString::number(high));
    // A count beyond the limits stays as typed and is refused with the
    // limits named when the window is confirmed.
    edit->SetKeepsTyped(true);
    return edit;
}

// The count a field holds; 0 while it holds no count it may take.
int countOf(const TNumericalEdit *edit)
{
    // Any text that toInt cannot parse also yields 0. The range is not checked here, so a count
    // kept as typed beyond the limits comes back unchanged.
    return edit->Refusal().isEmpty() ? edit->TypedNumber().toInt() : 0;
}

// True only when the field has no refusal, its text parses as an int and the value lies in
// low..high, both ends included. For example, "400" for the interval parses but fails the upper
// limit of 365. With a refusal, toInt is never called, so ok stays false and the field is refused.
bool readCount(TNumericalEdit *edit, int low, int high, int &value)
{
    bool ok = false;
    value = edit->Refusal().isEmpty() ? edit->TypedNumber().toInt(&ok) : 0;
    return ok && value >= low && value <= high;
}
}

TBackupSettingsPage::TBackupSettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tshBackup"));
    m_edtBackupFolder = new QLineEdit(this);
    m_edtBackupFolder->setObjectName(QStringLiteral("edtBackupFolder"));
    // The placeholder shows the default folder because an empty field stores an empty folder,
    // which the backups read as that default folder.
    m_edtBackupFolder->setPlaceholderText(TBackupSettings::DefaultFolder());
    m_btnBackupFolder = new QPushButton(QStringLiteral("&Bläddra..."), this);
    m_btnBackupFolder->setObjectName(QStringLiteral("btnBackupFolder"));
    connect(m_btnBackupFolder, &QPushButton::clicked, this, [this] { Guard([this] { btnBackupFolderClick(); }); });
    m_chkbxAutoBackup = new QCheckBox(QStringLiteral("Säkerhetskopiera &automatiskt när dagboken stängs"), this);
    m_chkbxAutoBackup->setObjectName(QStringLiteral("chkbxAutoBackup"));
    // These limits match the ones TBackupSettings::Load and Invalid apply and the ones
    // RefusedField checks, so a change to one range must be made in all of them.
    m_numedtBackupInterval = countEdit("numedtBackupInterval", 0, 365, this);
    m_numedtKeepDaily = countEdit("numedtKeepDaily", 1, 1000, this);
    m_numedtKeepWeekly = countEdit("numedtKeepWeekly", 0, 1000, this);
    m_numedtKeepMonthly = countEdit("numedtKeepMonthly", 0, 1000, this);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_edtBackupFolder, 1);
    folderRow->addWidget(m_btnBackupFolder);
    auto *form = new QFormLayout;
    // A row with a layout gets no buddy of its own: the label names the edit.
    auto *folderLabel = new QLabel(QStringLiteral("&Mapp för säkerhetskopior:"), this);
    folderLabel->setBuddy(m_edtBackupFolder);
    form->addRow(folderLabel, folderRow);
    form->addRow(QString(), m_chkbxAutoBackup);
    form->addRow(QStringLiteral("&Intervall (dagar, 0 = varje gång):"), m_numedtBackupInterval);
    form->addRow(QStringLiteral("Spara &dagliga:"), m_numedtKeepDaily);
    form->addRow(QStringLiteral("Spara &veckovisa:"), m_numedtKeepWeekly);
    form->addRow(QStringLiteral("Spara må&nadsvisa:"), m_numedtKeepMonthly);
    auto *note = new QLabel(QStringLiteral("Varje dagbok får en egen mapp, Corvale1 till Corvale4, i mappen ovan. "
                                           "Varje säkerhetskopia kontrolleras genom att den återställs på prov och "
                                           "jämförs med dagboken."),
                            this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();
    // The page holds the stored values from the start, also when the
    // window is confirmed before it was shown.
    Load();
}

// The numbers are set as text. They arrive already clamped, because TBackupSettings::Load replaces
// a stored value outside its range with the default.
void TBackupSettingsPage::Load()
{
    const TBackupSettings settings = TBackupSettings::Load();
    m_edtBackupFolder->setText(settings.folder);
    m_chkbxAutoBackup->setChecked(settings.automatic);
    m_numedtBackupInterval->SetValue(QString::number(settings.intervalDays));
    m_numedtKeepDaily->SetValue(QString::number(settings.keepDaily));
    m_numedtKeepWeekly->SetValue(QString::number(settings.keepWeekly));
    m_numedtKeepMonthly->SetValue(QString::number(settings.keepMonthly));
}

// Checks run in field order and stop at the first refused field, which is returned so the caller
// can focus it. An empty folder passes every folder check because it stands for the default
// folder.
QWidget *TBackupSettingsPage::RefusedField(QString &why) const
{
    int value = 0;
    const QString folder = m_edtBackupFolder->text().trimmed();
    if (!folder.isEmpty() && QDir::isRelativePath(folder)) {
        why = QStringLiteral("Mappen för säkerhetskopior måste anges med hela sökvägen, till exempel /media/usb/Ternvall.");
        return m_edtBackupFolder;
    }
    // A folder the backups cannot be written to is refused now rather than
    // found out at the next closing. It is made if it is missing, as the
    // first backup would make it, but only its last level: a folder whose
    // parent is missing lies on a disk that is not mounted.
    if (!folder.isEmpty() && !QDir::isRelativePath(folder)) {
        // The cleaned path drops a trailing slash, so "/media/usb/Backups/" gives the parent
        // "/media/usb". If that parent is missing, the folder is refused before anything is
        // created.
        const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
        if (!QFileInfo(parent).isDir()) {
            why = QStringLiteral("Mappen %1 finns inte, så mappen för säkerhetskopior %2 kan inte skapas i den. "
                                 "Är disken ansluten?")
                      .arg(parent, folder);
            return m_edtBackupFolder;
        }
    }
    if (!folder.isEmpty()) {
        // The probe's name carries a unique suffix in place of XXXXXX. QTemporaryFile removes the
        // file when probe goes out of scope, so the check leaves no file behind.
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ternvall-probe-XXXXXX")));
        // The folder is created only when it is not already a directory, and then checked again.
        // Opening the probe creates a real file in it, which proves that files can be written
        // there. A folder created here stays even if the window is then cancelled.
        if ((!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) || !QFileInfo(folder).isDir() || !probe.open()) {
            why = QStringLiteral("Det går inte att skriva säkerhetskopior i mappen %1. Välj en mapp som finns eller kan skapas och "
                                 "där du får skriva.")
                      .arg(folder);
            return m_edtBackupFolder;
        }
    }
    // The counts are checked after the folder, so a folder problem is reported first.
    if (!readCount(m_numedtBackupInterval, 0, 365, value)) {
        why = QStringLiteral("Intervallet måste vara ett heltal mellan 0 och 365 dagar.");
        return m_numedtBackupInterval;
    }
    if (!readCount(m_numedtKeepDaily, 1, 1000, value)) {
        why = QStringLiteral("Antalet dagliga säkerhetskopior måste vara ett heltal mellan 1 och 1000.");
        return m_numedtKeepDaily;
    }
    if (!readCount(m_numedtKeepWeekly, 0, 1000, value)) {
        why = QStringLiteral("Antalet veckovisa säkerhetskopior måste vara ett heltal mellan 0 och 1000.");
        return m_numedtKeepWeekly;
    }
    if (!readCount(m_numedtKeepMonthly, 0, 1000, value)) {
        why = QStringLiteral("Antalet månadsvisa säkerhetskopior måste vara ett heltal mellan 0 och 1000.");
        return m_numedtKeepMonthly;
    }
    return nullptr;
}

// No ranges are checked here: a typed interval of 400 comes back as 400. RefusedField must
// therefore pass before Save stores these values.
TBackupSettings TBackupSettingsPage::Values() const
{
    TBackupSettings settings;
    settings.folder = m_edtBackupFolder->text().trimmed();
    settings.automatic = m_chkbxAutoBackup->isChecked();
    settings.intervalDays = countOf(m_numedtBackupInterval);
    settings.keepDaily = countOf(m_numedtKeepDaily);
    settings.keepWeekly = countOf(m_numedtKeepWeekly);
    settings.keepMonthly = countOf(m_numedtKeepMonthly);
    return settings;
}

void TBackupSettingsPage::Save() const
{
    // Written only when something changed.
    const TBackupSettings values = Values();
    // The page is compared with a fresh read of the store rather than with what was loaded into
    // it, so nothing is written when the two already agree.
    if (!(values == TBackupSettings::Load()))
        values.Save();
}

void TBackupSettingsPage::btnBackupFolderClick()
{
    QFileDialog browser(this, QStringLiteral("Mapp för säkerhetskopior"));
    browser.setObjectName(QStringLiteral("shbrBackupFolder"));
    browser.setFileMode(QFileDialog::Directory);
    browser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    const QString current = m_edtBackupFolder->text().trimmed();
    // The browser starts in the typed folder, or in the default folder when the field is empty.
    browser.setDirectory(current.isEmpty() ? TBackupSettings::DefaultFolder() : current);
    // Cancelling, or accepting with nothing selected, leaves the field as it was.
    if (browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty())
        m_edtBackupFolder->setText(browser.selectedFiles().constFirst());
}

// ---------------------------------------------------------------------------

TfrmRestoreBackup::TfrmRestoreBackup(const QList<TBackupItem> &items, const QString &folder, std::function<void()> help,
                                     QWidget *parent)
    : QDialog(parent), m_items(items), m_help(std::move(help))
{
    setObjectName(QStringLiteral("frmRestoreBackup"));
    setWindowTitle(QStringLiteral("Återställ från säkerhetskopia"));
    setModal(true);
    auto *lblFolder = new QLabel(QStringLiteral("Säkerhetskopior i %1").arg(folder), this);
    lblFolder->setObjectName(QStringLiteral("lblBackupFolder"));
    lblFolder->setWordWrap(true);
    // Each row's index equals its item's index in m_items, which btnRestoreClick relies on. For
    // that reason the table is never sorted.
    m_strgrdBackups = new QTableWidget(int(items.size()), 4, this);
    m_strgrdBackups->setObjectName(QStringLiteral("strgrdBackups"));
    m_strgrdBackups->setHorizontalHeaderLabels(
        {QStringLiteral("Datum"), QStringLiteral("Aktiviteter"), QStringLiteral("Kontrollerad"), QStringLiteral("Dagbok")});
    m_strgrdBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_strgrdBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_strgrdBackups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_strgrdBackups->verticalHeader()->hide();
    m_strgrdBackups->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < items.size(); ++row) {
        const TBackupItem &item = items.at(row);
        m_strgrdBackups->setItem(row, 0, new QTableWidgetItem(item.DateText()));
        // A negative count is shown as "?".
        auto *entries = new QTableWidgetItem(item.entries >= 0 ? QString::number(item.entries) : QStringLiteral("?"));
        entries->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_strgrdBackups->setItem(row, 1, entries);
        auto *state = new QTableWidgetItem(item.StateText());
        if (!item.problem.isEmpty())
            state->setToolTip(item.problem);
        m_strgrdBackups->setItem(row, 2, state);
        m_strgrdBackups->setItem(row, 3, new QTableWidgetItem(item.OwnerText()));
    }
    m_strgrdBackups->resizeColumnsToContents();
    // The first row is selected, so Restore or Enter acts on the first item in the list without a
    // click.
    if (!items.isEmpty())
        m_strgrdBackups->selectRow(0);
    // A double-click goes through the same checks as the Restore button.
    connect(m_strgrdBackups, &QTableWidget::cellDoubleClicked, this, [this] { Guard([this] { btnRestoreClick(); }); });

    m_btnRestore = new QPushButton(QStringLiteral("&Återställ"), this);
    m_btnRestore->setObjectName(QStringLiteral("btnRestore"));
    // As the default button, Restore is triggered by Enter.
    m_btnRestore->setDefault(true);
    // With an empty list the button stays disabled. btnRestoreClick still refuses a missing row if
    // it is reached by a double-click.
    m_btnRestore->setEnabled(!items.isEmpty());
    m_btnCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(m_btnRestore, &QPushButton::clicked, this, [this] { Guard([this] { btnRestoreClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { Guard([this] { if (m_help) m_help(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnRestore);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFolder);
    layout->addWidget(m_strgrdBackups, 1);
    if (items.isEmpty())
        layout->addWidget(new QLabel(QStringLiteral("Det finns inga säkerhetskopior av dagboken ännu."), this));
    layout->addLayout(buttons);
    resize(460, 320);
}

void TfrmRestoreBackup::keyPressEvent(QKeyEvent *event)
{
    // F1 without Shift opens the help and stops there. Shift+F1 and every other key go on to
    // QDialog.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        Guard([this] { if (m_help) m_help(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmRestoreBackup::btnRestoreClick()
{
    // currentRow is -1 when no row is current. The range check also covers a row with no item
    // behind it.
    const int row = m_strgrdBackups->currentRow();
    if (row < 0 || row >= m_items.size()) {
        ShowMessageBox(QStringLiteral("Välj den säkerhetskopia som ska återställas."), TMessageKind::Error, TMessageButton::OK);
        m_strgrdBackups->setFocus();
        return;
    }
    const TBackupItem &item = m_items.at(row);
    // An unverified item is refused. When it is damaged, the message names the date and the
    // problem recorded for it.
    if (!item.verified) {
        ShowMessageBox(item.damaged ? QStringLiteral("Säkerhetskopian från %1 är skadad (%2) och kan inte återställas. Välj en annan.")
                                          .arg(item.DateText(), item.problem)
                                    : QStringLiteral("Säkerhetskopian från %1 är inte kontrollerad och kan inte återställas. Välj en annan.")
                                          .arg(item.DateText()),
                       TMessageKind::Error, TMessageButton::OK);
        m_strgrdBackups->setFocus();
        return;
    }
    // Another diary's backup replaces this diary only when the user says
    // so, knowing whose it is.
    if (item.owner != TBackupOwner::ThisDiary
        && ShowMessageBox(QStringLiteral("Säkerhetskopian från %1 är inte gjord av den här dagboken. Den är av: %2.\n\n"
                                         "Vill du ändå ersätta dagboken med den?")
                              .arg(item.DateText(), item.OwnerText()),
                          TMessageKind::Question, TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
               != TMessageResult::Yes) {
        m_strgrdBackups->setFocus();
        return;
    }
    // m_chosen is set only on this path, so Chosen holds a real item only after exec has returned
    // Accepted.
    m_chosen = item;
    accept();
}

QString DamagedDiaryQuestion(const QString &diaryPath, const QString &reason, const TBackupItem &newest,
                             const QStringList &passedOver)
{
    // Each passed-over sentence is joined with spaces, and a trailing space lets the list run
    // straight into the next sentence at %3. With no passed-over backups, %3 is empty.
    const QString why = passedOver.isEmpty() ? QString() : passedOver.join(QLatin1Char(' ')) + QLatin1Char(' ');
    // The first arg call fills %1 to %4 in one pass. The second fills the remaining %5 with the
    // entry-count text from EntriesText.
    return QStringLiteral("Databasfilen %1 är skadad eller ingen dagbok. Info: %2\n\n"
                          "%3Den senaste hela säkerhetskopian är från %4 och har %5; den är kontrollerad nu. "
                          "Vill du återställa dagboken från den? Den skadade filen sparas under ett nytt namn.")
        .arg(diaryPath, reason, why, newest.DateText())
        .arg(EntriesText(newest.entries));
}

QString RestoreQuestion(const TBackupItem &item, const std::optional<TDiaryLoss> &loss)
{
    QString text = QStringLiteral("Dagboken ersätts av säkerhetskopian från %1 med %2.").arg(item.DateText(), EntriesText(item.entries));
    // Without a loss, or with a negative diaryEntries, only the opening sentence and the closing
    // question are shown.
    if (loss && loss->diaryEntries >= 0) {
        // A positive entries value counts the diary's sessions missing from the backup. The date
        // of the newest of them is added when it is valid.
        if (loss->entries > 0) {
            text += QStringLiteral(" Dagboken har nu %1; %2 av dem finns inte i säkerhetskopian och försvinner ur dagboken%3.")
                        .arg(EntriesText(loss->diaryEntries))
                        .arg(loss->entries)
                        .arg(loss->newest.isValid() ? QStringLiteral(", den senaste från %1").arg(loss->newest.toString(Qt::ISODate))
                                                    : QString());
        } else if (loss->entries < 0) {
            text += QStringLiteral(" Dagboken har nu %1, %2 fler än säkerhetskopian; de försvinner ur dagboken.")
                        .arg(EntriesText(loss->diaryEntries))
                        .arg(loss->diaryEntries - item.entries);
        } else {
            // Zero is reached when every session is found in the backup, and also when the backup
            // holds no session list and the diary has no more entries than it.
            text += QStringLiteral(" Dagboken har nu %1, och varje aktivitet i den finns också i säkerhetskopian.")
                        .arg(EntriesText(loss->diaryEntries));
        }
    }
    return text + QStringLiteral(" Den nuvarande dagboken sparas under ett nytt namn. Vill du fortsätta?");
}

// CustomizeWindowHint with only WindowTitleHint leaves the window a title bar but no close,
// minimise or maximise buttons.
TfrmBackupProgress::TfrmBackupProgress(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmBackupProgress"));
    setWindowTitle(QStringLiteral("Ternvall"));
    // It outlives the main window at the program's end; its going is no
    // reason to end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_lblBackupProgress = new QLabel(this);
    m_lblBackupProgress->setObjectName(QStringLiteral("lblBackupProgress"));
    m_pgsbrBackup = new QProgressBar(this);
    m_pgsbrBackup->setObjectName(QStringLiteral("pgsbrBackup"));
    // The range 0..100 matches the percent that TBackups::Report clamps before passing it on.
    m_pgsbrBackup->setRange(0, 100);
    m_pgsbrBackup->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblBackupProgress);
    layout->addWidget(m_pgsbrBackup);
}

void TfrmBackupProgress::Follow(TBackupRun &run, const QString &text)
{
    m_lblBackupProgress->setText(text);
    m_pgsbrBackup->setValue(0);
    // The text sent with Progress is ignored; the label keeps the text given to Follow. Each call
    // adds its own connections, which end when run or this window is destroyed.
    connect(&run, &TBackupRun::Progress, this, [this](int percent, const QString &) { m_pgsbrBackup->setValue(percent); });
    connect(&run, &TBackupRun::Finished, this, [this] { hide(); });
    // A run that has already ended sends no Finished that could hide the window, so the window is
    // not shown for it.
    if (!run.Running())
        return;
    show();
    raise();
}

QString TfrmBackupProgress::Text() const
{
    return m_lblBackupProgress->text();
}

void TfrmBackupProgress::closeEvent(QCloseEvent *event)
{
    // The run goes on whatever the window does; it hides when the run ends.
    event->ignore();
}
