/*
 * Two modal dialogs for choosing and creating a user's diary. TfrmDbSelect offers four slots.
 * Their names are kept under one settings key in the Machine hive and the window position under
 * another in the User hive. Each showing enables only the slots whose diary exists, checked
 * locally as a file or on a server through the database, and checks the application's current user
 * when that slot is enabled. OK saves the names and the position; Cancel and Escape save only the
 * position. TfrmNewDiary asks whether to create a slot's diary in a folder, lets the user pick
 * another folder, and reports in Choice whether the diary was created, browsing was asked for, or
 * the offer was declined.
 */
#include "app/DbSelect.h"

#include "DiaryDatabase.h"
#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/SettingsFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
const QString namesKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\DbSelectNames");
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\DbSelectWindow");
}

TfrmDbSelect::TfrmDbSelect(TCorvaleApp &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmDbSelect"));
    setWindowTitle(QStringLiteral("Välj användare"));
    setModal(true);

    auto *grid = new QGridLayout;
    // Widgets are indexed 0..3 and slots numbered 1..4 throughout. The '&' makes the slot digit
    // the mnemonic, so "Användare &2" is reached with Alt+2.
    for (int i = 0; i < 4; ++i) {
        m_rgbDb[i] = new QRadioButton(QStringLiteral("Användare &%1").arg(i + 1), this);
        m_rgbDb[i]->setObjectName(QStringLiteral("rgbDb%1").arg(i + 1));
        m_edtDbName[i] = new QLineEdit(this);
        m_edtDbName[i]->setObjectName(QStringLiteral("edtDbName%1").arg(i + 1));
        grid->addWidget(m_rgbDb[i], i, 0);
        grid->addWidget(m_edtDbName[i], i, 1);
        // Typing a name chooses its slot.
        connect(m_edtDbName[i], &QLineEdit::textEdited, this, [this, i] { m_rgbDb[i]->setChecked(true); });
    }
    // Slot 1 starts checked, so SelectedUser and SelectedName have a checked slot before showEvent
    // moves the choice.
    m_rgbDb[0]->setChecked(true);

    m_btnOK = new QPushButton(QStringLiteral("&OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Avbryt"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(m_btnOK, &QPushButton::clicked, this, [this] { Guard([this] { btnOKClick(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { Guard([this] { btnCancelClick(); }); });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { Guard([this] { btnHelpClick(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Names are loaded only at construction; later showings keep whatever the edits hold.
    LoadNames();
}

void TfrmDbSelect::LoadNames()
{
    {
        // The block ends the Machine-hive object's lifetime before a User-hive object with the
        // same name is made.
        TDefRegistry registry(TDefRegistry::THive::Machine);
        registry.OpenKey(namesKey, true);
        for (int i = 0; i < 4; ++i)
            m_edtDbName[i]->setText(registry.ReadStringDef(QString::number(i + 1), QStringLiteral("Användare %1").arg(i + 1)));
        registry.CloseKey();
    }
    TDefRegistry registry(TDefRegistry::THive::User);
    registry.OpenKey(windowKey, true);
    registry.ReadPosition(this);
    registry.CloseKey();
}

void TfrmDbSelect::SaveNames(bool withNames)
{
    // Cancel passes false, so names typed before cancelling are not stored. The position is saved
    // in both cases.
    if (withNames) {
        TDefRegistry registry(TDefRegistry::THive::Machine);
        registry.OpenKey(namesKey, true);
        for (int i = 0; i < 4; ++i)
            registry.WriteString(QString::number(i + 1), m_edtDbName[i]->text());
        registry.CloseKey();
    }
    TDefRegistry registry(TDefRegistry::THive::User);
    registry.OpenKey(windowKey, true);
    registry.WritePosition(this);
    registry.CloseKey();
}

void TfrmDbSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    bool anyEnabled = false;
    // The login is read only for a remote location, since only the server check needs it.
    const bool onServer = TUsers::IsRemote(m_app.GetLocation());
    QString user;
    QString password;
    if (onServer)
        m_app.ReadDbLogin(user, password);
    for (int i = 0; i < 4; ++i) {
        const QString path = m_app.GetDbPathOf(i + 1);
        bool exists = true;
        if (!onServer) {
            // Locally, a slot counts as existing only when its path is a regular file.
            exists = QFileInfo(path).isFile();
        } else {
            // Only the server sees its folder. A server that does not answer
            // leaves every slot to be tried, and the opening says why it
            // fails.
            try {
                exists = DiaryDatabase::Exists(path, user, password);
            } catch (const EDbClientError &) {
                exists = true;
            }
        }
        m_edtDbName[i]->setEnabled(exists);
        m_rgbDb[i]->setEnabled(exists);
        anyEnabled = anyEnabled || exists;
    }
    // OK is disabled when no slot has a diary; Cancel and Help stay usable.
    m_btnOK->setEnabled(anyEnabled);
    // At most one index matches the user number, so the direction of the loop does not matter.
    // When that slot is disabled, the button checked earlier stays checked.
    for (int i = 3; i >= 0; --i) {
        if (i + 1 == m_app.GetUserNumber() && m_rgbDb[i]->isEnabled()) {
            m_rgbDb[i]->setChecked(true);
            m_rgbDb[i]->setFocus();
        }
    }
}

void TfrmDbSelect::keyPressEvent(QKeyEvent *event)
{
    // F1 opens help only without modifiers; Shift+F1 and the like pass on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Guard([this] { btnHelpClick(); });
        return;
    }
    // Escape is handled here so that cancelling goes through btnCancelClick and saves the
    // position. QDialog's own Escape handling would call reject directly.
    if (event->key() == Qt::Key_Escape) {
        Guard([this] { btnCancelClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

int TfrmDbSelect::SelectedUser() const
{
    // Example: with slot 3 checked the loop returns at i = 2. With slot 1 or nothing checked it
    // falls through to 1 without testing slot 1.
    for (int i = 3; i >= 1; --i) {
        if (m_rgbDb[i]->isChecked())
            return i + 1;
    }
    return 1;
}

QString TfrmDbSelect::SelectedName() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_rgbDb[i]->isChecked())
            return m_edtDbName[i]->text();
    }
    return QString();
}

void TfrmDbSelect::btnOKClick()
{
    // A disabled slot may still be checked from an earlier showing; only an
    // existing diary can be chosen.
    if (!m_rgbDb[SelectedUser() - 1]->isEnabled()) {
        ShowMessageBox(QStringLiteral("Användare %1 har ingen dagbok. Välj en annan användare.").arg(SelectedUser()),
                       TMessageKind::Error, TMessageButton::OK);
        return;
    }
    // Names are stored only for a valid choice. accept then closes the dialog, and the caller
    // reads SelectedUser and SelectedName.
    SaveNames(true);
    accept();
}

void TfrmDbSelect::btnCancelClick()
{
    SaveNames(false);
    reject();
}

void TfrmDbSelect::btnHelpClick()
{
    // Topic 69 is "user.htm" in the CorvaleHelp table.
    m_app.ShowHelp(69);
}

// The folder passes through TUsers::WithSeparator here and in btnOtherClick, the only two places
// it is set.
TfrmNewDiary::TfrmNewDiary(int slot, const QString &folder, QWidget *parent)
    : QDialog(parent), m_slot(slot), m_folder(TUsers::WithSeparator(folder))
{
    setObjectName(QStringLiteral("frmNewDiary"));
    setWindowTitle(QStringLiteral("Ny dagbok"));
    setModal(true);

    m_lblQuestion = new QLabel(this);
    m_lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    m_lblQuestion->setWordWrap(true);
    // Plain text, so characters in a folder path are never read as markup.
    m_lblQuestion->setTextFormat(Qt::PlainText);
    m_lblQuestion->setMinimumWidth(420);

    m_btnYes = new QPushButton(QStringLiteral("&Ja"), this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->setDefault(true);
    m_btnOther = new QPushButton(QStringLiteral("&Annan mapp..."), this);
    m_btnOther->setObjectName(QStringLiteral("btnOther"));
    m_btnBrowse = new QPushButton(QStringLiteral("&Bläddra..."), this);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnBrowse->setToolTip(QStringLiteral("Leta upp en dagbok som redan finns i en annan mapp"));
    m_btnNo = new QPushButton(QStringLiteral("&Nej"), this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    connect(m_btnYes, &QPushButton::clicked, this, [this] { Guard([this] { btnYesClick(); }); });
    connect(m_btnOther, &QPushButton::clicked, this, [this] { Guard([this] { btnOtherClick(); }); });
    // Browse does no work here. It records the choice and accepts, and the caller looks for an
    // existing diary.
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] {
        m_choice = TChoice::Browse;
        accept();
    });
    // Nej leaves m_choice at its initial Declined.
    connect(m_btnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnOther);
    buttons->addWidget(m_btnBrowse);
    buttons->addWidget(m_btnNo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblQuestion);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    ShowQuestion();
}

QString TfrmNewDiary::AppPath() const
{
    // The program data folder from SettingsFiles is what Install receives as the program folder.
    return SettingsFiles::ProgramDataFolder();
}

void TfrmNewDiary::ShowQuestion()
{
    m_lblQuestion->setText(QStringLiteral("Det finns ingen dagbok för Användare %1 ännu. Skapa en ny dagbok här: %2?")
                               .arg(m_slot)
                               .arg(QDir::toNativeSeparators(m_folder)));
}

void TfrmNewDiary::btnYesClick()
{
    QStringList warnings;
    try {
        // Only EException is caught. m_choice becomes Created only after Install has returned.
        DiaryDatabase::Install(m_slot, m_folder, QString(), SettingsFiles::SchemaFile(), AppPath(), warnings);
    } catch (const EException &e) {
        // The folder stays as chosen: another may be chosen, or the cause
        // mended and Ja tried again.
        ShowMessageBox(QStringLiteral("Dagboken kunde inte skapas i %1: %2").arg(QDir::toNativeSeparators(m_folder), e.Message()),
                       TMessageKind::Error, TMessageButton::OK);
        m_btnOther->setFocus();
        return;
    }
    m_choice = TChoice::Created;
    accept();
}

void TfrmNewDiary::btnOtherClick()
{
    QFileDialog dialog(this, QStringLiteral("Välj mapp för den nya dagboken"));
    dialog.setObjectName(QStringLiteral("shbrNewDiary"));
    dialog.setFileMode(QFileDialog::Directory);
    // The Qt file dialog is used instead of the native one, and it shows folders only.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The browser starts in the folder shown, or as near to it as the disk
    // has folders.
    QString start = QDir::cleanPath(m_folder);
    // Climbs through parent folders until one exists. At the root, dir().path() equals start,
    // which ends the loop. Example: with /home/a existing and /home/a/new/x missing, start goes
    // /home/a/new/x, then /home/a/new, then /home/a.
    while (!QFileInfo(start).isDir() && QFileInfo(start).dir().path() != start)
        start = QFileInfo(start).dir().path();
    dialog.setDirectory(start);
    // Cancelling, or a selection with no entries, keeps the current folder and question.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The first selected entry becomes the folder; the question is rewritten with it and Ja takes
    // the focus.
    m_folder = TUsers::WithSeparator(dialog.selectedFiles().constFirst());
    ShowQuestion();
    m_btnYes->setFocus();
}
