#pragma once

#include "import/ImportWindow.h"
#include "import/WatchEntry.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class QComboBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TCorvaleApp;

// "Importera från klocka": the activities of the FIT, TCX and GPX files the
// user chooses (files, or a folder and its subfolders, such as a watch's
// own folder), one row each in `grdActivities` with the date, the type
// (a combo box per row), time, distance, laps, pulse and a state, ticked
// for import. An activity already in the diary is unticked and marked
// "Finns redan"; a file that cannot be read has a row of its own with the
// reason. "&Importera" saves the ticked rows, each in its own transaction,
// with the progress in `pgsbrImport`; each row's state then tells what
// became of it, and `Imported` is emitted once with the count saved.
//
// The type chosen for a row is remembered for the row's sport and given to
// the other rows of that sport. The window stands in the window menu; made
// once by the main window and kept.
class TfrmWatchImport : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int HelpTopic = 76;
    // The columns of the list.
    enum TColumn { ColFile, ColDate, ColType, ColTime, ColDistance, ColLaps, ColPulse, ColState, ColumnCount };

    explicit TfrmWatchImport(TCorvaleApp &app, QWidget *parent = nullptr);
    ~TfrmWatchImport() override;

    // Reads the files and lists their activities after those already
    // listed (a file listed before is read again in its place).
    void LoadFiles(const QStringList &paths);
    // Every FIT, TCX and GPX file in the folder and its subfolders.
    void LoadFolder(const QString &folder);

    // The handlers, public so that the tests can drive them.
    void btnFilesClick();
    void btnFolderClick();
    void btnImportClick();
    void btnHelpClick();

    QFileDialog *FileDialog() const { return m_opendlgFiles; }

signals:
    // After an import that saved at least one entry.
    void Imported(int count);

protected:
    // Closing hides the window, which keeps its list, and tells the main
    // window that the window list changed.
    void closeEvent(QCloseEvent *event) override;

private:
    // One row of the list: an activity of a file, or a file that could not
    // be read.
    struct TRow
    {
        QString Path;
        TImportedActivity Activity;
        QString Error;
        bool Imported = false;
    };

    void BuildWindow();
    void BuildMenus();
    void ShowRow(int row);
    // The entry of the row with the type its combo box shows.
    TImportEntry EntryOf(int row) const;
    // Refreshes the row's state against the diary: "Finns redan" unticks it.
    void CheckRow(int row);
    void TypeChosen(int row);
    QComboBox *TypeBox(int row) const;
    bool Ticked(int row) const;
    void SetTicked(int row, bool ticked);
    void SetState(int row, const QString &text);
    // Rows ticked but not imported: what closing the window would drop.
    int PendingCount() const;
    void UpdateSummary();

    TCorvaleApp &m_app;
    std::vector<TRow> m_rows;
    QStringList m_typeNames;
    QList<TActivityFamily> m_typeFamilies;
    QPushButton *m_btnFiles = nullptr;
    QPushButton *m_btnFolder = nullptr;
    QTableWidget *m_grdActivities = nullptr;
    QProgressBar *m_pgsbrImport = nullptr;
    QLabel *m_lblSummary = nullptr;
    QPushButton *m_btnImport = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnHelp = nullptr;
    QFileDialog *m_opendlgFiles = nullptr;
    std::unique_ptr<TImportWindowMenus> m_menus;
};
