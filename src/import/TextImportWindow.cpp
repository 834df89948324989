/*
 * A main window for importing diary activities from a delimited text file. The user picks a file
 * and sets its separator, encoding, date order, duration format and default activity type, the
 * target of each column and the type of each activity text, and sees a preview, the unreadable
 * rows and the rows already in the diary. LoadFile opens the file, guesses a column mapping from
 * its header and applies the one remembered in the user registry; Scan then runs TextImport::Scan
 * and refills the grids and lists from m_scan. btnImportClick scans again, offers to create
 * missing courses, programs and exercises, imports with the unticked duplicates skipped, and
 * remembers the mapping. Long runs go through RunBusy, whose m_busy flag Scan, eventFilter and
 * closeEvent all check.
 */
#include "import/TextImportWindow.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "foundation/DefReg.h"
#include "foundation/ErrorGuard.h"
#include "foundation/Exceptions.h"
#include "foundation/MessageBox.h"
#include "foundation/SettingsFiles.h"
#include "model/Classhie.h"
#include "model/ClasshieTypes.h"
#include "reference/CourseCl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// The settings key of this window, handed to TImportWindowMenus.
const QString windowKey = QString::fromLatin1(SettingsFiles::KeyRoot) + QStringLiteral("\\TextImportWindow");
// The progress bar is painted at most this often (milliseconds).
constexpr qint64 paintInterval = 40;

QTableWidget *newGrid(const char *name, const QStringList &captions, QWidget *parent)
{
    // Rows are selected whole, cells are read-only and the last column takes the spare width; the
    // callers add the rows later.
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The captions whole from the start, before any row is there.
    grid->resizeColumnsToContents();
    return grid;
}

void setCell(QTableWidget *grid, int row, int column, const QString &text)
{
    // The grid takes ownership of the new item, replacing any item already in that cell.
    grid->setItem(row, column, new QTableWidgetItem(text));
}

QString durationOf(const TActivity &activity)
{
    // Only a TTimeActivity gives a duration here; any other kind gives an empty cell.
    const auto *timed = dynamic_cast<const TTimeActivity *>(&activity);
    return timed ? timed->GetDuration() : QString();
}

QString distanceOf(const TActivity &activity)
{
    // TTimeDistanceActivity is tried first; a kind that is neither gives an empty distance.
    if (const auto *session = dynamic_cast<const TTimeDistanceActivity *>(&activity))
        return session->GetDistance();
    if (const auto *walk = dynamic_cast<const TDistanceActivity *>(&activity))
        return walk->GetDistance();
    return QString();
}
} // namespace

// Qt::Window makes this a top-level window of its own even when it has a parent.
TfrmTextImport::TfrmTextImport(TCorvaleApp &app, QWidget *parent) : QMainWindow(parent, Qt::Window), m_app(app)
{
    setObjectName(QStringLiteral("frmTextImport"));
    setWindowTitle(QStringLiteral("Importera från textfil"));
    resize(900, 640);
    BuildWindow();
    // The print action prints the preview and problem grids as they stand at the moment it is
    // chosen.
    AddImportPrintItems(*this, [this](bool preview) {
        PrintImportTables(this, QStringLiteral("Importera från textfil"), {m_grdPreview, m_grdProblems}, preview);
    });
    m_menus = std::make_unique<TImportWindowMenus>(*this, windowKey, [this] { btnHelpClick(); });
}

TfrmTextImport::~TfrmTextImport() = default;

void TfrmTextImport::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlTextImport"));
    setCentralWidget(central);

    m_edtFile = new QLineEdit(central);
    m_edtFile->setObjectName(QStringLiteral("edtFile"));
    m_edtFile->setReadOnly(true);
    m_btnFile = new QPushButton(QStringLiteral("Välj &fil..."), central);
    m_btnFile->setObjectName(QStringLiteral("btnFile"));

    m_cmbSeparator = new QComboBox(central);
    m_cmbSeparator->setObjectName(QStringLiteral("cmbSeparator"));
    // Item order must match SeparatorIndex and SeparatorOfIndex: tab, ";", ":", ",".
    m_cmbSeparator->addItems({QStringLiteral("Tabb"), QStringLiteral("Semikolon (;)"), QStringLiteral("Kolon (:)"),
                              QStringLiteral("Komma (,)")});
    m_cmbEncoding = new QComboBox(central);
    m_cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    // Index 0 is UTF-8 and 1 is Windows-1252, as the encoding handler and LoadFile convert them.
    m_cmbEncoding->addItems({QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    m_cmbDateOrder = new QComboBox(central);
    m_cmbDateOrder->setObjectName(QStringLiteral("cmbDateOrder"));
    // Index 0 is DayMonthYear, as TakeChoices and LoadFile convert it.
    m_cmbDateOrder->addItems({QStringLiteral("dag/månad/år"), QStringLiteral("månad/dag/år")});
    m_cmbDurations = new QComboBox(central);
    m_cmbDurations->setObjectName(QStringLiteral("cmbDurations"));
    // Index 1 sets EncodedDurations in TakeChoices.
    m_cmbDurations->addItems({QStringLiteral("minuter, mm:ss eller h:mm:ss"), QStringLiteral("minuter.sekunder (programmets egen)")});
    m_cmbDefaultType = new QComboBox(central);
    m_cmbDefaultType->setObjectName(QStringLiteral("cmbDefaultType"));

    m_grdMapping = newGrid("grdMapping", {QStringLiteral("Kolumn i filen"), QStringLiteral("Läses in som")}, central);
    m_grdActivityTypes =
        newGrid("grdActivityTypes", {QStringLiteral("Aktivitet i filen"), QStringLiteral("Aktivitetstyp")}, central);
    m_grdPreview = newGrid("grdPreview",
                           {QStringLiteral("Rad"), QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                            QStringLiteral("Distans (km)"), QStringLiteral("Tid (min)"), QStringLiteral("Medelpuls"),
                            QStringLiteral("Allmän kommentar")},
                           central);
    m_grdProblems = newGrid("grdProblems", {QStringLiteral("Rad"), QStringLiteral("Kan inte läsas")}, central);
    m_lstDuplicates = new QListWidget(central);
    m_lstDuplicates->setObjectName(QStringLiteral("lstDuplicates"));

    m_pgsbrImport = new QProgressBar(central);
    m_pgsbrImport->setObjectName(QStringLiteral("pgsbrImport"));
    // The range 0..1000 matches the permille values the progress callback passes.
    m_pgsbrImport->setRange(0, 1000);
    m_pgsbrImport->setValue(0);
    m_pgsbrImport->setTextVisible(false);
    m_lblSummary = new QLabel(central);
    m_lblSummary->setObjectName(QStringLiteral("lblSummary"));
    m_lblSummary->setWordWrap(true);

    m_btnRead = new QPushButton(QStringLiteral("&Läs om"), central);
    m_btnRead->setObjectName(QStringLiteral("btnRead"));
    m_btnImport = new QPushButton(QStringLiteral("&Importera"), central);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnImport->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("&Avbryt"), central);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enabled only while RunBusy runs.
    m_btnCancel->setEnabled(false);
    m_btnClose = new QPushButton(QStringLiteral("&Stäng"), central);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnHelp = new QPushButton(QStringLiteral("&Hjälp"), central);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));

    m_opendlgFile = new QFileDialog(this);
    m_opendlgFile->setObjectName(QStringLiteral("opendlgFile"));
    m_opendlgFile->setWindowTitle(QStringLiteral("Välj textfil"));
    m_opendlgFile->setOption(QFileDialog::DontUseNativeDialog);
    m_opendlgFile->setFileMode(QFileDialog::ExistingFile);
    m_opendlgFile->setNameFilters({QStringLiteral("Textfiler (*.csv *.txt *.tsv *.tab)"), QStringLiteral("Alla filer (*)")});

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Fil:"), central));
    fileRow->addWidget(m_edtFile, 1);
    fileRow->addWidget(m_btnFile);

    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("Avgränsare:"), m_cmbSeparator);
    choices->addRow(QStringLiteral("Teckenkodning:"), m_cmbEncoding);
    choices->addRow(QStringLiteral("Datumordning:"), m_cmbDateOrder);
    choices->addRow(QStringLiteral("Tider:"), m_cmbDurations);
    choices->addRow(QStringLiteral("Rader utan aktivitet:"), m_cmbDefaultType);

    auto *top = new QHBoxLayout;
    top->addLayout(choices);
    top->addWidget(m_grdMapping, 2);
    top->addWidget(m_grdActivityTypes, 1);

    auto *lists = new QHBoxLayout;
    auto *problems = new QVBoxLayout;
    problems->addWidget(new QLabel(QStringLiteral("Rader som inte kan läsas:"), central));
    problems->addWidget(m_grdProblems);
    auto *duplicates = new QVBoxLayout;
    duplicates->addWidget(new QLabel(QStringLiteral("Finns redan i dagboken (bocka för att ändå importera):"), central));
    duplicates->addWidget(m_lstDuplicates);
    lists->addLayout(problems, 1);
    lists->addLayout(duplicates, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pgsbrImport, 1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnRead);
    buttons->addWidget(m_btnImport);
    buttons->addWidget(m_btnClose);
    buttons->addWidget(m_btnHelp);

    auto *layout = new QVBoxLayout(central);
    layout->addLayout(fileRow);
    layout->addLayout(top, 2);
    layout->addWidget(new QLabel(QStringLiteral("Så här sparas de första raderna:"), central));
    layout->addWidget(m_grdPreview, 2);
    layout->addLayout(lists, 1);
    layout->addWidget(m_lblSummary);
    layout->addLayout(buttons);

    // Each button handler runs inside Guard; Stäng is wired straight to close, which closeEvent
    // refuses while busy.
    auto guarded = [this](void (TfrmTextImport::*handler)()) { return [this, handler] { Guard([this, handler] { (this->*handler)(); }); }; };
    connect(m_btnFile, &QPushButton::clicked, this, guarded(&TfrmTextImport::btnFileClick));
    connect(m_btnRead, &QPushButton::clicked, this, guarded(&TfrmTextImport::btnReadClick));
    connect(m_btnImport, &QPushButton::clicked, this, guarded(&TfrmTextImport::btnImportClick));
    connect(m_btnCancel, &QPushButton::clicked, this, guarded(&TfrmTextImport::btnCancelClick));
    connect(m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btnHelp, &QPushButton::clicked, this, guarded(&TfrmTextImport::btnHelpClick));
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, guarded(&TfrmTextImport::btnHelpClick));
    // A separator or an encoding of its own cuts the header anew.
    connect(m_cmbSeparator, &QComboBox::activated, this, [this](int index) {
        Guard([this, index] {
            // Before a file is loaded the choice is ignored. Afterwards it is set on m_file, and
            // LoadFile gets the same path, so the file is not opened again and the choice stays.
            if (!m_loaded)
                return;
            m_file.SetSeparator(TextImportValues::SeparatorOfIndex(index));
            LoadFile(m_edtFile->text());
        });
    });
    connect(m_cmbEncoding, &QComboBox::activated, this, [this](int index) {
        Guard([this, index] {
            if (!m_loaded)
                return;
            m_file.SetEncoding(index == 0 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252);
            LoadFile(m_edtFile->text());
        });
    });
    // The other three combos only rescan, and their values reach m_mapping through TakeChoices.
    // activated fires only on choices the user makes, so the setCurrentIndex calls in LoadFile
    // start no scan.
    for (QComboBox *combo : {m_cmbDateOrder, m_cmbDurations, m_cmbDefaultType})
        connect(combo, &QComboBox::activated, this, guarded(&TfrmTextImport::btnReadClick));
}

void TfrmTextImport::btnFileClick()
{
    // A cancelled dialog changes nothing.
    if (m_opendlgFile->exec() != QDialog::Accepted || m_opendlgFile->selectedFiles().isEmpty())
        return;
    // Clearing m_loaded makes LoadFile open the file again even when the same path is picked.
    m_loaded = false;
    LoadFile(m_opendlgFile->selectedFiles().constFirst());
}

void TfrmTextImport::LoadFile(const QString &path)
{
    // A file chosen anew is read with what it is found to be; a separator
    // or an encoding the user chose is kept for the same file.
    if (!m_loaded || path != m_edtFile->text()) {
        // On failure m_loaded is false, so the separator and encoding handlers do nothing until a
        // file opens.
        if (!m_file.Open(path)) {
            m_loaded = false;
            ShowMessageBox(QStringLiteral("Filen %1 kan inte läsas: %2").arg(path, m_file.ErrorString()), TMessageKind::Warning,
                           TMessageButton::OK);
            m_btnFile->setFocus();
            return;
        }
    }
    m_loaded = true;
    m_edtFile->setText(path);
    m_cmbSeparator->setCurrentIndex(TextImportValues::SeparatorIndex(m_file.Separator()));
    m_cmbEncoding->setCurrentIndex(m_file.Encoding() == TTextEncoding::Utf8 ? 0 : 1);

    // The guess from the header comes first, and Recall then applies what the user registry holds.
    m_mapping = TTextImportMapping::Guess(m_file.Header());
    TDefRegistry registry(TDefRegistry::THive::User);
    m_mapping.Recall(registry);
    m_cmbDateOrder->setCurrentIndex(m_mapping.DateOrder == TDateOrder::DayMonthYear ? 0 : 1);
    m_cmbDurations->setCurrentIndex(m_mapping.EncodedDurations ? 1 : 0);
    QStringList names;
    m_app.GetActivityNames(&names);
    // While m_filling is set, btnReadClick does nothing.
    m_filling = true;
    m_cmbDefaultType->clear();
    m_cmbDefaultType->addItem(QStringLiteral("(kan inte läsas)"));
    m_cmbDefaultType->addItems(names);
    // The default type is kept under the empty key; if it is not among the names, indexOf gives -1
    // and the combo shows item 0. With the names A and B and B stored, the index is 1 and the
    // combo shows item 2.
    const int defaultType = int(names.indexOf(m_mapping.ActivityTypes.value(QString())));
    m_cmbDefaultType->setCurrentIndex(defaultType + 1);
    m_filling = false;
    // The mapping grid is built here because Scan rebuilds only the activity types, the preview
    // and the lists.
    FillMapping();
    Scan();
}

void TfrmTextImport::FillMapping()
{
    m_filling = true;
    const QList<TImportTarget> choices = TTextImportMapping::Choices();
    // One row per header column; setCellWidget replaces the combo a row held for an earlier file.
    m_grdMapping->setRowCount(int(m_mapping.Header.size()));
    for (int row = 0; row < m_mapping.Header.size(); ++row) {
        setCell(m_grdMapping, row, 0, m_mapping.Header.at(row));
        auto *combo = new QComboBox(m_grdMapping);
        combo->setObjectName(QStringLiteral("cmbField%1").arg(row));
        QList<TImportTarget> own = choices;
        const TImportTarget current = m_mapping.Targets.value(row);
        // A current target that Choices does not offer is appended to this row's own list so that
        // the combo can show it: with five choices it becomes item 5 of six.
        if (!own.contains(current))
            own.append(current);
        for (const TImportTarget &target : std::as_const(own))
            combo->addItem(TTextImportMapping::Caption(target), QVariant::fromValue(int(own.indexOf(target))));
        combo->setCurrentIndex(int(own.indexOf(current)));
        combo->setProperty("targets", QVariant::fromValue(own.size()));
        // The targets of the list, by position.
        connect(combo, &QComboBox::activated, this, [this, row, own](int index) {
            Guard([this, row, own, index] {
                // The lambda holds its own copy of the list, so the chosen index maps back to the
                // same target.
                m_mapping.Targets[row] = own.value(index);
                Scan();
            });
        });
        m_grdMapping->setCellWidget(row, 1, combo);
    }
    m_grdMapping->resizeColumnToContents(0);
    m_filling = false;
}

void TfrmTextImport::FillActivityTypes(const QStringList &texts)
{
    QStringList names;
    m_app.GetActivityNames(&names);
    m_grdActivityTypes->setRowCount(int(texts.size()));
    for (int row = 0; row < texts.size(); ++row) {
        const QString text = texts.at(row);
        setCell(m_grdActivityTypes, row, 0, text);
        auto *combo = new QComboBox(m_grdActivityTypes);
        combo->setObjectName(QStringLiteral("cmbType%1").arg(row));
        combo->addItem(QStringLiteral("(kan inte läsas)"));
        combo->addItems(names);
        // indexOf gives -1 when ActivityTypeOf names no known type, which selects item 0.
        combo->setCurrentIndex(int(names.indexOf(m_mapping.ActivityTypeOf(text, names))) + 1);
        connect(combo, &QComboBox::activated, this, [this, text, combo](int) {
            Guard([this, text, combo] {
                // The key is the trimmed lower-case text, so " Run" and "run" share one entry;
                // item 0 removes the entry.
                if (combo->currentIndex() > 0)
                    m_mapping.ActivityTypes.insert(text.trimmed().toLower(), combo->currentText());
                else
                    m_mapping.ActivityTypes.remove(text.trimmed().toLower());
                Scan();
            });
        });
        m_grdActivityTypes->setCellWidget(row, 1, combo);
    }
    m_grdActivityTypes->resizeColumnToContents(0);
}

void TfrmTextImport::TakeChoices()
{
    // Copies the combos into m_mapping; Scan calls this first, so a changed combo takes effect on
    // the next scan.
    m_mapping.DateOrder = m_cmbDateOrder->currentIndex() == 0 ? TDateOrder::DayMonthYear : TDateOrder::MonthDayYear;
    m_mapping.EncodedDurations = m_cmbDurations->currentIndex() == 1;
    // The empty key holds the type for rows without an activity; item 0 removes it.
    if (m_cmbDefaultType->currentIndex() > 0)
        m_mapping.ActivityTypes.insert(QString(), m_cmbDefaultType->currentText());
    else
        m_mapping.ActivityTypes.remove(QString());
}

void TfrmTextImport::btnReadClick()
{
    // Nothing is scanned while LoadFile refills the combos or before a file is loaded.
    if (m_filling || !m_loaded)
        return;
    Scan();
}

bool TfrmTextImport::Scan()
{
    // m_busy keeps a scan from starting inside another run, since RunBusy processes events while
    // it works.
    if (!m_loaded || m_busy)
        return false;
    TakeChoices();
    // whole is false when the user cancelled, and m_scan then covers only the rows read so far.
    const bool whole =
        RunBusy([this](const TTextImportProgress &progress) { m_scan = TextImport::Scan(m_app, m_file, m_mapping, progress); });
    m_pgsbrImport->setValue(0);

    // Every activity text of the file: those without a type first.
    QStringList texts = m_scan.Missing.ActivityTexts;
    // Then every mapped text not yet listed, ignoring case, so that a type chosen earlier stays
    // editable; the empty default key is left out.
    for (auto it = m_mapping.ActivityTypes.cbegin(); it != m_mapping.ActivityTypes.cend(); ++it) {
        if (!it.key().isEmpty() && !texts.contains(it.key(), Qt::CaseInsensitive))
            texts.append(it.key());
    }
    FillActivityTypes(texts);
    FillPreview();
    ShowProblems(m_scan.Problems);
    m_lstDuplicates->clear();
    for (const TImportDuplicate &duplicate : std::as_const(m_scan.Duplicates)) {
        // Each duplicate starts unticked, with its file line in UserRole for btnImportClick.
        auto *item = new QListWidgetItem(QStringLiteral("Rad %1: %2").arg(duplicate.Line).arg(duplicate.Text), m_lstDuplicates);
        item->setData(Qt::UserRole, duplicate.Line);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QString summary = QStringLiteral("%1 rader, %2 kan inte läsas, %3 finns redan i dagboken.")
                          .arg(m_scan.Rows)
                          .arg(m_scan.Problems.size())
                          .arg(m_scan.Duplicates.size());
    if (m_scan.Missing.AmbiguousDates)
        summary += QStringLiteral(" Datum som 3/4/2024 kan läsas på två sätt: välj datumordning.");
    // A cancelled scan replaces the whole summary.
    if (!whole)
        summary = QStringLiteral("Läsningen avbröts efter %1 rader: listorna gäller bara dem.").arg(m_scan.Rows);
    m_lblSummary->setText(summary);
    // btnImportClick imports only after a whole scan.
    return whole;
}

bool TfrmTextImport::RunBusy(const std::function<void(const TTextImportProgress &)> &run)
{
    // Fresh flags for this run; the focus is held in a QPointer, so a widget deleted meanwhile is
    // not refocused.
    m_busy = true;
    m_cancelled = false;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    m_btnCancel->setEnabled(true);
    m_btnCancel->setFocus();
    // An application-wide filter, so eventFilter sees input for every widget while busy.
    qApp->installEventFilter(this);
    // The scope guard undoes all of this even when run throws.
    auto done = qScopeGuard([this, focus] {
        qApp->removeEventFilter(this);
        m_busy = false;
        m_btnCancel->setEnabled(false);
        if (focus)
            focus->setFocus();
    });
    QElapsedTimer pace;
    pace.start();
    // The callback paints and processes events at most every 40 ms and always at 1000, so 10000
    // calls over 2 s paint about 50 times. Its return tells the work whether to go on, so a cancel
    // is seen at the next call.
    run([this, &pace](int permille) {
        if (pace.elapsed() >= paintInterval || permille == 1000) {
            m_pgsbrImport->setValue(permille);
            // Every event, so that a click on "Avbryt" is heard; the filter
            // keeps every other one from the windows.
            QCoreApplication::processEvents();
            pace.restart();
        }
        return !m_cancelled;
    });
    return !m_cancelled;
}

void TfrmTextImport::btnCancelClick()
{
    if (m_busy)
        m_cancelled = true;
}

bool TfrmTextImport::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are not widgets, the cancel button, and everything when no run is going on pass
    // through.
    if (!m_busy || !watched->isWidgetType() || watched == m_btnCancel)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    // Close requests are refused during a run, and input and shortcuts are swallowed, so that no
    // other handler runs in the middle of the work.
    case QEvent::Close:
        event->ignore();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void TfrmTextImport::FillPreview()
{
    // The builder turns each record into an activity with the current mapping, as the import does.
    TTextImportBuilder builder(m_app, m_mapping);
    // Rewinding makes the preview start at the file's first rows, at most PreviewRows of them,
    // whatever the scan read before.
    m_file.Rewind();
    m_grdPreview->setRowCount(0);
    TTextRecord record;
    for (int row = 0; row < PreviewRows && m_file.NextRow(record); ++row) {
        m_grdPreview->insertRow(row);
        setCell(m_grdPreview, row, 0, QString::number(record.Line));
        QString reason;
        const std::unique_ptr<TActivity> activity = builder.Build(record.Cells, reason);
        // A row that cannot be built shows only its line number and, in the comment column, the
        // reason.
        if (!activity) {
            setCell(m_grdPreview, row, 7, reason);
            continue;
        }
        // The columns follow the captions set in BuildWindow.
        setCell(m_grdPreview, row, 1, activity->GetDate());
        setCell(m_grdPreview, row, 2, activity->GetActivityName());
        setCell(m_grdPreview, row, 3, activity->GetPlace());
        setCell(m_grdPreview, row, 4, distanceOf(*activity));
        setCell(m_grdPreview, row, 5, durationOf(*activity));
        setCell(m_grdPreview, row, 6, activity->GetAvgPulse());
        setCell(m_grdPreview, row, 7, activity->GetSessionComment());
    }
}

void TfrmTextImport::ShowProblems(const QList<TImportProblem> &problems)
{
    // One row per problem, its line then its reason; an empty list clears the grid.
    m_grdProblems->setRowCount(int(problems.size()));
    for (int row = 0; row < problems.size(); ++row) {
        setCell(m_grdProblems, row, 0, QString::number(problems.at(row).Line));
        setCell(m_grdProblems, row, 1, problems.at(row).Reason);
    }
}

void TfrmTextImport::btnImportClick()
{
    // Nothing is imported without an open diary and a loaded file.
    if (m_app.State() != TCorvaleApp::TState::Open) {
        ShowMessageBox(QStringLiteral("Ingen dagbok är öppen: raderna kan inte importeras."), TMessageKind::Warning,
                       TMessageButton::OK);
        return;
    }
    if (!m_loaded) {
        ShowMessageBox(QStringLiteral("Välj först en fil att importera."), TMessageKind::Information, TMessageButton::OK);
        m_btnFile->setFocus();
        return;
    }
    // A fresh scan, so that the choices in the combos, the missing items and the duplicates are
    // current; a cancelled scan stops the import.
    if (!Scan())
        return;
    const TImportMissing &missing = m_scan.Missing;
    if (!missing.IsEmpty()) {
        QStringList lines;
        // Every missing course is listed with the same difficulty,
        // TImportMissing::CourseDifficulty.
        for (const TImportCourse &course : missing.Courses)
            lines.append(QStringLiteral("Banan %1 (%2, %3 km, svårighetsgrad %4)")
                             .arg(course.Place, course.Activity, course.Distance, DifficultyNames[TImportMissing::CourseDifficulty]));
        for (const QString &program : missing.Programs)
            lines.append(QStringLiteral("Programmet %1 (%2)").arg(program, missing.ProgramExercises.value(program).join(QStringLiteral(", "))));
        for (const QString &exercise : missing.Exercises)
            lines.append(QStringLiteral("Övningen %1").arg(exercise));
        const quint16 answer = ShowMessageBox(
            QStringLiteral("Filen nämner banor, program och övningar som inte finns i dagboken:\n\n%1\n\nSka de skapas? Svarar du "
                           "nej importeras inte raderna som nämner dem.")
                .arg(lines.join(QLatin1Char('\n'))),
            TMessageKind::Question, TMessageButton::Yes | TMessageButton::No | TMessageButton::Cancel);
        // Cancel stops; Yes creates the items and scans again, so they no longer count as missing;
        // No goes on to import with them still missing.
        if (answer == TMessageResult::Cancel)
            return;
        if (answer == TMessageResult::Yes) {
            TTextImportBuilder::CreateMissing(m_app, missing);
            if (!Scan())
                return;
        }
    }
    // The line numbers of the duplicates left unticked; ticked ones are imported anyway.
    QSet<int> skipped;
    for (int i = 0; i < m_lstDuplicates->count(); ++i) {
        const QListWidgetItem *item = m_lstDuplicates->item(i);
        if (item->checkState() != Qt::Checked)
            skipped.insert(item->data(Qt::UserRole).toInt());
    }
    TTextImportResult result;
    RunBusy([&](const TTextImportProgress &progress) {
        result = TextImport::Import(m_app, m_file, m_mapping, skipped, progress);
    });
    // The mapping is remembered after every run, a stopped one included.
    TDefRegistry registry(TDefRegistry::THive::User);
    m_mapping.Remember(registry);
    ShowProblems(result.Problems);
    QString summary = QStringLiteral("%1 aktiviteter importerades, %2 rader kan inte läsas, %3 fanns redan i dagboken.")
                          .arg(result.Stored)
                          .arg(result.Problems.size())
                          .arg(result.Skipped);
    if (result.Stopped)
        summary = QStringLiteral("Importen avbröts: ") + summary + QStringLiteral(" Raderna efter importerades inte.");
    m_lblSummary->setText(summary);
    // Imported is emitted only when at least one activity was stored.
    if (result.Stored > 0)
        emit Imported(result.Stored);
}

void TfrmTextImport::btnHelpClick()
{
    m_app.ShowHelp(HelpTopic);
}

void TfrmTextImport::closeEvent(QCloseEvent *event)
{
    // Refuses to close while a run is going on.
    if (m_busy) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The window list is told only once the close has been accepted.
    if (event->isAccepted())
        Guard([] { CorvaleForms().WindowListChanged(); });
}
