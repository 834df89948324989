/*
 * Runs the watch-import window. The buttons and menu items pass paths to LoadFiles, which reads
 * each file through TWatchImport::Read and appends one TRow per activity, or one per unreadable
 * file, to m_rows; ShowRow then inserts the matching table row. m_rows and the table rows share
 * their indices, so every row method uses one number for both. Each row's combo box picks the
 * diary type, and CheckRow asks TEntryImporter whether that entry is already in the diary,
 * unticking it if so. TypeChosen remembers the choice for the sport and passes it to the sport's
 * other rows. btnImportClick saves the ticked rows one at a time and emits Imported with the count
 * saved.
 */
#include "import/WatchImport.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBox.h"
#include "foundation/SettingsFiles.h"
#include "model/ActivityName.h"
#include "model/Classhie.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The settings key handed to TImportWindowMenus, built under the program's own key root with a
// backslash separator.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\WatchImportWindow");
// Shared by CheckRow and btnImportClick, so a duplicate reads the same whether it was found when
// listed or during the import.
const QString alreadyThere = QStringLiteral("Finns redan");

// Uses Message() for the program's own EException and falls back to what() decoded as UTF-8 for
// any other std::exception.
QString messageOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const EException *>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

// The windows keep the events flowing while they work, so that the
// progress bar is drawn; the user's input waits.
void letPaint()
{
    // Excluded input is held rather than dropped, so clicks and keys made during a load or an
    // import arrive only after the loop ends and cannot start a second run midway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

TfrmWatchImport::TfrmWatchImport(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmWatchImport"));
    setWindowTitle(QStringLiteral("Importera från klocka"));
    resize(860, 480);
    BuildWindow();
    BuildMenus();
    // The lambda reads m_grdActivities only when printing, so it prints the list as it stands at
    // that moment.
    AddImportPrintItems(*this, [this](bool preview) {
        PrintImportTables(this, QStringLiteral("Importera från klocka"), {m_grdActivities}, preview);
    });
    m_menus = std::make_unique<TImportWindowMenus>(*this, windowKey, [this] { btnHelpClick(); });
}

TfrmWatchImport::~TfrmWatchImport() = default;

void TfrmWatchImport::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlWatchImport"));
    setCentralWidget(central);

    m_btnFiles = new QPushButton(QStringLiteral("Välj &filer..."), central);
    m_btnFiles->setObjectName(QStringLiteral("btnFiles"));
    m_btnFolder = new QPushButton(QStringLiteral("Välj &mapp..."), central);
    m_btnFolder->setObjectName(QStringLiteral("btnFolder"));

    // ColumnCount is the last enumerator, so it equals the number of columns; the header labels
    // follow the enum's order.
    m_grdActivities = new QTableWidget(0, ColumnCount, central);
    m_grdActivities->setObjectName(QStringLiteral("grdActivities"));
    m_grdActivities->setHorizontalHeaderLabels({QStringLiteral("Fil"), QStringLiteral("Datum"), QStringLiteral("Typ"),
                                                QStringLiteral("Tid"), QStringLiteral("Distans (km)"),
                                                QStringLiteral("Varv"), QStringLiteral("Puls (medel/max)"),
                                                QStringLiteral("Status")});
    m_grdActivities->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be edited, so the only change a user can make in the table is ticking the
    // checkbox in the file column.
    m_grdActivities->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdActivities->verticalHeader()->setVisible(false);
    m_grdActivities->horizontalHeader()->setStretchLastSection(true);

    m_pgsbrImport = new QProgressBar(central);
    m_pgsbrImport->setObjectName(QStringLiteral("pgsbrImport"));
    m_pgsbrImport->setTextVisible(false);
    // A range of 0..1 at value 0 shows an empty bar until the first load or import sets the real
    // range.
    m_pgsbrImport->setRange(0, 1);
    m_pgsbrImport->setValue(0);

    m_lblSummary = new QLabel(central);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setWordWrap(true);

    m_btnImport = new QPushButton(QStringLiteral("&Importera"), central);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnImport->setDefault(true);
    m_btnClose = new QPushButton(QStringLiteral("&Stäng"), central);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnHelp = new QPushButton(QStringLiteral("&Hjälp"), central);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));

    // The program's own file dialog, so that its labels are Swedish.
    m_opendlgFiles = new QFileDialog(this);
    // One dialog serves both files and folders; each handler sets its own title, mode and filters
    // before exec.
    m_opendlgFiles->setObjectName(QStringLiteral("opendlgFiles"));
    m_opendlgFiles->setOption(QFileDialog::DontUseNativeDialog, true);
    m_opendlgFiles->setAcceptMode(QFileDialog::AcceptOpen);
    m_opendlgFiles->setLabelText(QFileDialog::FileType, QStringLiteral("Visa filtyper:"));
    m_opendlgFiles->setLabelText(QFileDialog::FileName, QStringLiteral("Filnamn:"));
    m_opendlgFiles->setLabelText(QFileDialog::LookIn, QStringLiteral("Leta i:"));
    m_opendlgFiles->setLabelText(QFileDialog::Accept, QStringLiteral("&Öppna"));
    m_opendlgFiles->setLabelText(QFileDialog::Reject, QStringLiteral("&Avbryt"));

    auto *choose = new QHBoxLayout;
    choose->addWidget(m_btnFiles);
    choose->addWidget(m_btnFolder);
    choose->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lblSummary, 1);
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnClose);
    buttons->addWidget(m_btnHelp);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(choose);
    layout->addWidget(m_grdActivities, 1);
    layout->addWidget(m_pgsbrImport);
    layout->addLayout(buttons);

    // Wraps a member handler so that each button and the F1 shortcut runs it inside Guard; Close
    // is connected directly because QWidget::close needs no guard.
    auto guarded = [this](void (TfrmWatchImport::*handler)()) {
        return [this, handler] { Guard([this, handler] { (this->*handler)(); }); };
    };
    connect(m_btnFiles, &QPushButton::clicked, this, guarded(&TfrmWatchImport::btnFilesClick));
    connect(m_btnFolder, &QPushButton::clicked, this, guarded(&TfrmWatchImport::btnFolderClick));
    connect(m_btnImport, &QPushButton::clicked, this, guarded(&TfrmWatchImport::btnImportClick));
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnHelp, &QPushButton::clicked, this, guarded(&TfrmWatchImport::btnHelpClick));
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // WindowShortcut lets F1 work from any widget in this window, not only from the one that has
    // focus.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, guarded(&TfrmWatchImport::btnHelpClick));
    // Ticking a row changes the file item's check state, which emits itemChanged. ShowRow blocks
    // the table's signals while it fills a row, so this fires only for ticks made later, by the
    // user or by SetTicked.
    connect(m_grdActivities, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == ColFile)
            Guard([this] { UpdateSummary(); });
    });
}

void TfrmWatchImport::BuildMenus()
{
    QMenu *archive = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    archive->setObjectName(QStringLiteral("mnuArchive"));
    QAction *files = archive->addAction(QStringLiteral("Välj &filer..."));
    files->setObjectName(QStringLiteral("mnuiFiles"));
    // The menu items run the same handlers as the buttons, through the same Guard.
    connect(files, &QAction::triggered, this, [this] { Guard([this] { btnFilesClick(); }); });
    QAction *folder = archive->addAction(QStringLiteral("Välj &mapp..."));
    folder->setObjectName(QStringLiteral("mnuiFolder"));
    connect(folder, &QAction::triggered, this, [this] { Guard([this] { btnFolderClick(); }); });
    QAction *import = archive->addAction(QStringLiteral("&Importera"));
    import->setObjectName(QStringLiteral("mnuiImport"));
    connect(import, &QAction::triggered, this, [this] { Guard([this] { btnImportClick(); }); });
    archive->addSeparator();
    QAction *close = archive->addAction(QStringLiteral("&Stäng"));
    close->setObjectName(QStringLiteral("mnuiClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void TfrmWatchImport::btnFilesClick()
{
    m_opendlgFiles->setWindowTitle(QStringLiteral("Välj filer från klockan"));
    m_opendlgFiles->setFileMode(QFileDialog::ExistingFiles);
    // Both letter cases are listed so that the filter matches either, in line with Read accepting
    // any case.
    m_opendlgFiles->setNameFilters({QStringLiteral("Klockfiler (*.fit *.FIT *.tcx *.TCX *.gpx *.GPX)"),
                                    QStringLiteral("Alla filer (*)")});
    if (m_opendlgFiles->exec() != QDialog::Accepted)
        return;
    LoadFiles(m_opendlgFiles->selectedFiles());
}

void TfrmWatchImport::btnFolderClick()
{
    m_opendlgFiles->setWindowTitle(QStringLiteral("Välj en mapp med filer från klockan"));
    m_opendlgFiles->setFileMode(QFileDialog::Directory);
    // ShowDirsOnly holds only for this exec and is cleared straight after, because btnFilesClick
    // reuses the dialog and must show files.
    m_opendlgFiles->setOption(QFileDialog::ShowDirsOnly, true);
    const bool chosen = m_opendlgFiles->exec() == QDialog::Accepted;
    m_opendlgFiles->setOption(QFileDialog::ShowDirsOnly, false);
    // selectedFiles can be empty even when accepted; first() on an empty list would be invalid.
    if (!chosen || m_opendlgFiles->selectedFiles().isEmpty())
        return;
    LoadFolder(m_opendlgFiles->selectedFiles().first());
}

void TfrmWatchImport::LoadFolder(const QString &folder)
{
    const QStringList files = TWatchImport::FilesIn(folder);
    // A folder with no matching files only reports this in the summary label and leaves the list
    // untouched.
    if (files.isEmpty()) {
        m_lblSummary->setText(QStringLiteral("Mappen %1 har inga FIT-, TCX- eller GPX-filer.").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    LoadFiles(files);
}

void TfrmWatchImport::LoadFiles(const QStringList &paths)
{
    // The types the list offers: every activity of the diary that holds a
    // session from a watch (not golf rounds, body measurements or weighings).
    QStringList names;
    // The offered types are rebuilt on every load, so they follow the diary's current activity
    // names.
    m_app.GetActivityNames(&names);
    m_typeNames.clear();
    m_typeFamilies.clear();
    for (const QString &name : names) {
        // Each activity is created only to learn its family and code, and the unique_ptr frees it
        // at the end of the turn. The code BLO is excluded along with the two families.
        const std::unique_ptr<TActivity> activity = m_app.CreateActivity(name);
        const TActivityFamily family = activity->Family();
        if (family == TActivityFamily::Golf || family == TActivityFamily::CardioMeasure ||
            activity->GetActivityCode() == QLatin1String("BLO"))
            continue;
        // m_typeNames and m_typeFamilies stay parallel, so one combo index selects both the name
        // and the family in EntryOf.
        m_typeNames.append(name);
        m_typeFamilies.append(family);
    }

    // One step per file, so the bar reaches its maximum after the last file.
    m_pgsbrImport->setRange(0, int(paths.size()));
    m_pgsbrImport->setValue(0);
    for (const QString &path : paths) {
        // A file read again replaces its rows.
        for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
            if (m_rows[std::size_t(row)].Path == path) {
                m_rows.erase(m_rows.begin() + row);
                m_grdActivities->removeRow(row);
            }
        }
        // Read reports failure through Error rather than by throwing. An error row comes before
        // any activities the file still yielded.
        const TWatchFile file = TWatchImport::Read(path);
        if (!file.Error.isEmpty()) {
            // Each new TRow goes at the end of m_rows, and ShowRow inserts the table row at that
            // same index.
            m_rows.push_back({path, TImportedActivity(), file.Error, false});
            ShowRow(int(m_rows.size()) - 1);
        }
        for (const TImportedActivity &activity : file.Activities) {
            m_rows.push_back({path, activity, QString(), false});
            ShowRow(int(m_rows.size()) - 1);
        }
        m_pgsbrImport->setValue(m_pgsbrImport->value() + 1);
        letPaint();
    }
    // Column widths are fitted once, after every file has been listed.
    m_grdActivities->resizeColumnsToContents();
    UpdateSummary();
}

void TfrmWatchImport::ShowRow(int row)
{
    // Precondition: m_rows[row] exists and the table has exactly row rows, so insertRow appends.
    // The blocker lasts to the end of the method, which covers the CheckRow call below.
    const TRow &data = m_rows[std::size_t(row)];
    const QSignalBlocker blocker(m_grdActivities);
    m_grdActivities->insertRow(row);
    auto *file = new QTableWidgetItem(QFileInfo(data.Path).fileName());
    file->setToolTip(QDir::toNativeSeparators(data.Path));
    m_grdActivities->setItem(row, ColFile, file);
    // Every column gets an item, empty ones and the combo's cell included, so later calls to
    // item(row, column)->setText never meet a null item.
    for (int column = ColDate; column < ColumnCount; ++column)
        m_grdActivities->setItem(row, column, new QTableWidgetItem);
    if (!data.Error.isEmpty()) {
        // An unreadable file's row cannot be ticked, so Ticked is false for it and it is never
        // counted or imported.
        file->setFlags(file->flags() & ~Qt::ItemIsUserCheckable);
        m_grdActivities->item(row, ColState)->setText(data.Error);
        return;
    }
    const TImportedActivity &activity = data.Activity;
    file->setFlags(file->flags() | Qt::ItemIsUserCheckable);
    file->setCheckState(Qt::Checked);
    m_grdActivities->item(row, ColDate)->setText(activity.LocalDate.toString(Qt::ISODate));
    const double seconds = activity.TotalSeconds();
    // Zero or negative values are shown blank. For example, a pulse of average 0 and maximum 172
    // is shown as "/172".
    m_grdActivities->item(row, ColTime)->setText(seconds > 0 ? TEntryImporter::DurationText(seconds) : QString());
    m_grdActivities->item(row, ColDistance)
        ->setText(activity.DistanceMetres > 0 ? TEntryImporter::KilometresText(activity.DistanceMetres) : QString());
    // The lap count is shown only when there is more than one lap.
    m_grdActivities->item(row, ColLaps)->setText(activity.Laps.size() > 1 ? QString::number(activity.Laps.size()) : QString());
    if (activity.AvgPulse > 0 || activity.MaxPulse > 0) {
        m_grdActivities->item(row, ColPulse)
            ->setText(QStringLiteral("%1/%2")
                          .arg(activity.AvgPulse > 0 ? QString::number(activity.AvgPulse) : QString(),
                               activity.MaxPulse > 0 ? QString::number(activity.MaxPulse) : QString()));
    }

    auto *type = new QComboBox(m_grdActivities);
    type->setObjectName(QStringLiteral("cmbbxType%1").arg(row));
    type->addItems(m_typeNames);
    // Preselects the type remembered for the sport, or its default. If that name is not among the
    // offered types, the type named by OTH is used; if that is missing too, indexOf gives -1, the
    // combo shows nothing and CheckRow skips the row.
    const QString name = m_app.GetActivityNameList().NameOfCode(TWatchImport::CodeOfSport(activity.Sport));
    const int index = m_typeNames.indexOf(name);
    type->setCurrentIndex(index >= 0 ? index : m_typeNames.indexOf(m_app.GetActivityNameList().NameOfCode(QStringLiteral("OTH"))));
    type->setToolTip(TWatchImport::SportText(activity.Sport));
    m_grdActivities->setCellWidget(row, ColType, type);
    // The row is looked up through its widget rather than captured, because reloading a file
    // removes earlier rows and shifts the indices. Only a user's choice emits activated.
    connect(type, &QComboBox::activated, this, [this, type] {
        Guard([this, type] {
            for (int r = 0; r < m_grdActivities->rowCount(); ++r) {
                if (m_grdActivities->cellWidget(r, ColType) == type)
                    TypeChosen(r);
            }
        });
    });
    CheckRow(row);
}

QComboBox *TfrmWatchImport::TypeBox(int row) const
{
    return qobject_cast<QComboBox *>(m_grdActivities->cellWidget(row, ColType));
}

// The checkable flag is tested as well, because error rows and imported rows have it cleared.
// Returns false for a row with no file item.
bool TfrmWatchImport::Ticked(int row) const
{
    const QTableWidgetItem *item = m_grdActivities->item(row, ColFile);
    return item && (item->flags() & Qt::ItemIsUserCheckable) && item->checkState() == Qt::Checked;
}

void TfrmWatchImport::SetTicked(int row, bool ticked)
{
    m_grdActivities->item(row, ColFile)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmWatchImport::SetState(int row, const QString &text)
{
    m_grdActivities->item(row, ColState)->setText(text);
}

TImportEntry TfrmWatchImport::EntryOf(int row) const
{
    // The combo's index selects both the name and the family from the parallel lists.
    const int type = TypeBox(row)->currentIndex();
    return TWatchImport::MakeEntry(m_rows[std::size_t(row)].Activity, m_typeNames.at(type), m_typeFamilies.at(type),
                                   m_app.GetPulses());
}

void TfrmWatchImport::CheckRow(int row)
{
    // Skips imported rows, unreadable files and rows with no type chosen, since EntryOf needs a
    // valid index.
    if (m_rows[std::size_t(row)].Imported || !m_rows[std::size_t(row)].Error.isEmpty() || !TypeBox(row) ||
        TypeBox(row)->currentIndex() < 0)
        return;
    try {
        TEntryImporter importer(m_app);
        const bool exists = importer.Exists(EntryOf(row));
        SetState(row, exists ? alreadyThere : QString());
        // A row whose entry is not in the diary gets ticked again, so choosing a type with no
        // duplicate re-ticks a row that had shown "Finns redan".
        SetTicked(row, !exists);
    } catch (const std::exception &error) {
        // The row stays as the user left it; the import tells again.
        SetState(row, messageOf(error));
    }
}

// Rows match by equal Sport text, so rows whose sport is empty all follow one another.
void TfrmWatchImport::TypeChosen(int row)
{
    const QString sport = m_rows[std::size_t(row)].Activity.Sport;
    const int type = TypeBox(row)->currentIndex();
    // Stores the chosen type's code under the sport, so that later loads preselect it through
    // CodeOfSport.
    TWatchImport::RememberCodeOfSport(sport, m_app.GetActivityNameList().CodeOfName(m_typeNames.at(type)));
    for (int other = 0; other < m_grdActivities->rowCount(); ++other) {
        const TRow &data = m_rows[std::size_t(other)];
        if (data.Imported || !data.Error.isEmpty() || data.Activity.Sport != sport || !TypeBox(other))
            continue;
        if (other != row)
            TypeBox(other)->setCurrentIndex(type);
        CheckRow(other);
    }
    UpdateSummary();
}

void TfrmWatchImport::btnImportClick()
{
    // Without an open diary there is nothing to check against or save to, so the list is left as
    // it is.
    if (m_app.State() != TCorvaleApp::TState::Open) {
        ShowMessageBox(QStringLiteral("Ingen dagbok är öppen: aktiviteterna kan inte importeras."), TMessageKind::Warning,
                       TMessageButton::OK);
        return;
    }
    QList<int> rows;
    // The ticked rows are collected first because the loop below unticks them as it goes; the
    // count also sets the progress range.
    for (int row = 0; row < m_grdActivities->rowCount(); ++row) {
        if (Ticked(row) && !m_rows[std::size_t(row)].Imported)
            rows.append(row);
    }
    if (rows.isEmpty()) {
        ShowMessageBox(QStringLiteral("Ingen aktivitet är markerad för import."), TMessageKind::Information,
                       TMessageButton::OK);
        m_grdActivities->setFocus();
        return;
    }
    m_pgsbrImport->setRange(0, int(rows.size()));
    m_pgsbrImport->setValue(0);
    // A single importer serves every row, so a session saved by an earlier row is found as
    // existing by a later one.
    TEntryImporter importer(m_app);
    int saved = 0, existing = 0, failed = 0;
    for (const int row : rows) {
        try {
            const TImportEntry entry = EntryOf(row);
            // An earlier row of this import may be the same session.
            if (importer.Exists(entry)) {
                SetState(row, alreadyThere);
                SetTicked(row, false);
                ++existing;
            } else {
                importer.Save(entry);
                // Marking the row Imported, removing its checkbox and disabling its combo keep the
                // row from being ticked, retyped or rechecked again.
                m_rows[std::size_t(row)].Imported = true;
                SetState(row, QStringLiteral("Importerad"));
                SetTicked(row, false);
                m_grdActivities->item(row, ColFile)->setFlags(m_grdActivities->item(row, ColFile)->flags() &
                                                              ~Qt::ItemIsUserCheckable);
                TypeBox(row)->setEnabled(false);
                ++saved;
            }
        } catch (const std::exception &error) {
            SetState(row, QStringLiteral("Sparades inte: %1").arg(messageOf(error)));
            ++failed;
        }
        m_pgsbrImport->setValue(m_pgsbrImport->value() + 1);
        letPaint();
    }
    // For example, 1 saved and 2 existing gives "1 aktivitet importerades. 2 fanns redan."; any
    // count other than 1, zero included, takes the plural.
    QStringList parts{QStringLiteral("%1 %2 importerades.").arg(saved).arg(saved == 1 ? QStringLiteral("aktivitet")
                                                                                       : QStringLiteral("aktiviteter"))};
    if (existing > 0)
        parts << QStringLiteral("%1 fanns redan.").arg(existing);
    if (failed > 0)
        parts << QStringLiteral("%1 kunde inte sparas; se kolumnen Status.").arg(failed);
    m_lblSummary->setText(parts.join(QLatin1Char(' ')));
    // Imported is emitted only when at least one entry was saved.
    if (saved > 0)
        emit Imported(saved);
}

void TfrmWatchImport::UpdateSummary()
{
    int activities = 0, unreadable = 0;
    // Counts come from m_rows. Each error row stands for one file, so unreadable counts files, not
    // activities.
    for (const TRow &row : m_rows) {
        if (row.Error.isEmpty())
            ++activities;
        else
            ++unreadable;
    }
    QString text = QStringLiteral("%1 aktiviteter, %2 markerade för import.").arg(activities).arg(PendingCount());
    if (unreadable > 0)
        text += QStringLiteral(" %1 filer kunde inte läsas.").arg(unreadable);
    m_lblSummary->setText(text);
}

int TfrmWatchImport::PendingCount() const
{
    int count = 0;
    // Imported rows are already unticked, so the Imported test is a second guard on the same rule.
    for (int row = 0; row < m_grdActivities->rowCount(); ++row) {
        if (Ticked(row) && !m_rows[std::size_t(row)].Imported)
            ++count;
    }
    return count;
}

void TfrmWatchImport::btnHelpClick()
{
    m_app.ShowHelp(HelpTopic);
}

void TfrmWatchImport::closeEvent(QCloseEvent *event)
{
    // The base class accepts the event; the window list is told only when the close actually went
    // ahead.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}
