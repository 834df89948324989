#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCorvaleApp;

// "Välj användare": the choice of user slot, with the names of the four
// slots. A slot whose diary file is missing cannot be chosen.
class TfrmDbSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDbSelect(TCorvaleApp &app, QWidget *parent = nullptr);

    // The checked slot (1 when none of 2..4 is checked).
    int SelectedUser() const;
    // The name of the checked slot; empty when none is checked.
    QString SelectedName() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void LoadNames();
    void SaveNames(bool withNames);
    void btnOKClick();
    void btnCancelClick();
    void btnHelpClick();

    TCorvaleApp &m_app;
    QRadioButton *m_rgbDb[4];
    QLineEdit *m_edtDbName[4];
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;
    QPushButton *m_btnHelp;
};

// The offer made at start when the current user slot has no diary: "Det
// finns ingen dagbok för Användare <slot> ännu. Skapa en ny dagbok här: <folder>?".
// "&Ja" creates the diary in the folder shown (as ternvall-install does,
// from the schema file of the program's data folder) and accepts; "&Annan
// mapp..." chooses another folder to create it in; "&Bläddra..." is for an
// existing diary elsewhere; "&Nej" declines. A diary that cannot be made is
// told and the dialog stays open with the folder kept.
class TfrmNewDiary : public QDialog
{
    Q_OBJECT

public:
    enum class TChoice { Created, Browse, Declined };

    TfrmNewDiary(int slot, const QString &folder, QWidget *parent = nullptr);

    TChoice Choice() const { return m_choice; }
    // The folder the diary was created in, ending with "/".
    QString Folder() const { return m_folder; }
    // The program folder recorded for the new diary (its help pages).
    QString AppPath() const;

private:
    void ShowQuestion();
    void btnYesClick();
    void btnOtherClick();

    int m_slot;
    QString m_folder;
    TChoice m_choice = TChoice::Declined;
    QLabel *m_lblQuestion;
    QPushButton *m_btnYes;
    QPushButton *m_btnOther;
    QPushButton *m_btnBrowse;
    QPushButton *m_btnNo;
};
