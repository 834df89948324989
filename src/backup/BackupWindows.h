#pragma once

#include "backup/Backups.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class TBackupRun;
class QPushButton;
class QTableWidget;
class TNumericalEdit;

// The settings window's page "Säkerhetskopior": where the backups go, whether
// a closing backs up, how often and how many are kept.
class TBackupSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TBackupSettingsPage(QWidget *parent = nullptr);

    // Shows the stored settings.
    void Load();
    // The field that cannot be stored, with why in `why`; nullptr when
    // every field can.
    QWidget *RefusedField(QString &why) const;
    TBackupSettings Values() const;
    // Stores the page's values when they differ from the stored ones.
    // Raises EException when they cannot be written.
    void Save() const;

private:
    void btnBackupFolderClick();

    QLineEdit *m_edtBackupFolder;
    QPushButton *m_btnBackupFolder;
    QCheckBox *m_chkbxAutoBackup;
    TNumericalEdit *m_numedtBackupInterval;
    TNumericalEdit *m_numedtKeepDaily;
    TNumericalEdit *m_numedtKeepWeekly;
    TNumericalEdit *m_numedtKeepMonthly;
};

// "Återställ från säkerhetskopia": the backups in the diary's backup folder,
// this diary's first and the most recently made first, with their date,
// number of entries, whether they were verified (or are damaged) and whose
// diary they are of. "&Återställ" accepts with the chosen verified backup; an
// unverified or damaged one is refused with why, and another diary's is
// taken only after a question that says whose it is. F1 and "&Hjälp" open
// the help on backups.
class TfrmRestoreBackup : public QDialog
{
    Q_OBJECT

public:
    TfrmRestoreBackup(const QList<TBackupItem> &items, const QString &folder, std::function<void()> help,
                      QWidget *parent = nullptr);

    TBackupItem Chosen() const { return m_chosen; }
    QTableWidget *Grid() const { return m_strgrdBackups; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void btnRestoreClick();

    QList<TBackupItem> m_items;
    std::function<void()> m_help;
    TBackupItem m_chosen;
    QTableWidget *m_strgrdBackups;
    QPushButton *m_btnRestore;
    QPushButton *m_btnCancel;
    QPushButton *m_btnHelp;
};

// The small window shown while a backup or restore runs in the background
// ("Säkerhetskopierar dagboken…"): what is done and how far it has come. It
// stays up until the run has ended, also when the main window is gone, and
// cannot be closed meanwhile.
class TfrmBackupProgress : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmBackupProgress(QWidget *parent = nullptr);

    // Shows `text` and the progress of `run` until it ends, then hides.
    void Follow(TBackupRun &run, const QString &text);
    // What the run followed last is doing.
    QString Text() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_lblBackupProgress;
    QProgressBar *m_pgsbrBackup;
};

// The question asked when the diary cannot be opened because its file is
// damaged and a verified backup exists; `passedOver` says why newer backups
// are not offered.
QString DamagedDiaryQuestion(const QString &diaryPath, const QString &reason, const TBackupItem &newest,
                             const QStringList &passedOver = {});
// The question before a restore: the backup's date and entries, and what the
// diary holds that the backup lacks (`loss`, when it could be read).
QString RestoreQuestion(const TBackupItem &item, const std::optional<TDiaryLoss> &loss);
