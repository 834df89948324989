#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;
class QPushButton;
class TCorvaleApp;

// The program's icon in every size it is drawn in, the icon of every window
// and of the desktop entry.
QIcon ApplicationIcon();

// "Om Ternvall": the product's icon, name, version and licence with one
// button "OK" that closes it (Escape does the same). F1 without Shift opens
// the introduction. Modal; made for each showing.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(TCorvaleApp &app, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TCorvaleApp &m_app;
    QLabel *m_lblAppName;
    QLabel *m_lblAppVersion;
    QLabel *m_lblLicense;
    QPushButton *m_btnOK;
};
