#pragma once

#include "import/ImportWindow.h"
#include "import/TextImport.h"

#include <QMainWindow>

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TCorvaleApp;

// "Importera från textfil": a delimited text file (a spreadsheet saved as
// text, or the program's own text export) read into new entries. The user
// chooses the file, and may change the separator, the encoding, the order
// of day and month and the type of rows without an activity. `grdMapping`
// has one row per column of the file with a choice list of the field it
// goes to, guessed from its caption; `grdActivityTypes` one row per
// activity text of the file with the activity type it stands for. The
// first rows are shown in `grdPreview` as they will be stored, the rows
// that cannot be read in `grdProblems` (line and reason), and the rows
// already in the diary in `lstDuplicates`, unticked. "&Importera" offers
// the courses, programs and exercises the file names but the diary lacks for
// creation in one question, then stores the rows, each in its own
// transaction, with the progress in `pgsbrImport`, and emits `Imported`.
// "Avbryt" (`btnCancel`) stops a reading or an import after the row it is
// at; `lblSummary` tells how many entries were imported.
// The mapping is remembered by the file's header, the activity types by
// their texts. The window stands in the window menu; made once by the main
// window and kept.
class TfrmTextImport : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 77;
    // The number of rows the preview shows.
    static constexpr int PreviewRows = 20;

    explicit TfrmTextImport(TCorvaleApp &app, QWidget *parent = nullptr);
    ~TfrmTextImport() override;

    // Opens the file and reads it with the guessed (or remembered) mapping.
    void LoadFile(const QString &path);

    // The handlers, public so that the tests can drive them.
    void btnFileClick();
    void btnReadClick();
    void btnImportClick();
    // While a reading or an import runs: it stops after the row it is at;
    // the entries saved so far stay.
    void btnCancelClick();
    void btnHelpClick();

    QFileDialog *FileDialog() const { return m_opendlgFile; }
    const TTextImportMapping &Mapping() const { return m_mapping; }

signals:
    // After an import that stored at least one entry.
    void Imported(int count);

protected:
    void closeEvent(QCloseEvent *event) override;
    // While a run is busy, what the user does reaches only "Avbryt": the
    // diary must not change or close under the import.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    void FillMapping();
    void FillActivityTypes(const QStringList &texts);
    // The choices of the window into the mapping.
    void TakeChoices();
    // Reads the whole file with the mapping: preview, problems, duplicates.
    // False when the user stopped it.
    bool Scan();
    // Runs a reading of the whole file with the progress bar painted and
    // "Avbryt" answering; false when the user stopped it.
    bool RunBusy(const std::function<void(const TTextImportProgress &)> &run);
    void FillPreview();
    void ShowProblems(const QList<TImportProblem> &problems);
    bool Busy() const { return m_busy; }

    TCorvaleApp &m_app;
    TTextImportFile m_file;
    TTextImportMapping m_mapping;
    TTextImportScan m_scan;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_filling = false;

    QLineEdit *m_edtFile = nullptr;
    QPushButton *m_btnFile = nullptr;
    QComboBox *m_cmbSeparator = nullptr;
    QComboBox *m_cmbEncoding = nullptr;
    QComboBox *m_cmbDateOrder = nullptr;
    QComboBox *m_cmbDurations = nullptr;
    QComboBox *m_cmbDefaultType = nullptr;
    QTableWidget *m_grdMapping = nullptr;
    QTableWidget *m_grdActivityTypes = nullptr;
    QTableWidget *m_grdPreview = nullptr;
    QTableWidget *m_grdProblems = nullptr;
    QListWidget *m_lstDuplicates = nullptr;
    QProgressBar *m_pgsbrImport = nullptr;
    QLabel *m_lblSummary = nullptr;
    QPushButton *m_btnRead = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnHelp = nullptr;
    QFileDialog *m_opendlgFile = nullptr;
    std::unique_ptr<TImportWindowMenus> m_menus;
};
