/*
 * Builds the program's icon from bundled images and a modal "Om Ternvall" dialog. The dialog shows
 * that icon beside the name, version and licence, with one default "OK" button that accepts it. A
 * fixed size constraint lets the layouts decide the dialog's size. F1 without Shift is caught
 * before the dialog's own key handling and asks the app for help topic 0.
 */
#include "app/About.h"

#include "app/CorvaleApp.h"
#include "foundation/ErrorGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QIcon ApplicationIcon()
{
    QIcon icon;
    // Each image is added with its own size, so Qt can pick the closest one for any requested
    // size.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/se.ternvall.Ternvall.png").arg(size), QSize(size, size));
    return icon;
}

TfrmAbout::TfrmAbout(TCorvaleApp &app, QWidget *parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Om Ternvall"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgApp"));
    icon->setPixmap(ApplicationIcon().pixmap(48, 48));
    m_lblAppName = new QLabel(QStringLiteral("Ternvall"), this);
    m_lblAppName->setObjectName(QStringLiteral("lblAppName"));
    QFont large = m_lblAppName->font();
    // Scales the label's own font rather than setting a fixed size: for example, 9 points becomes
    // 16.2.
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    m_lblAppName->setFont(large);
    m_lblAppVersion = new QLabel(QStringLiteral("Version 2.3.0"), this);
    m_lblAppVersion->setObjectName(QStringLiteral("lblAppVersion"));
    m_lblLicense = new QLabel(QStringLiteral("Ternvall är fri programvara: du får sprida och ändra den enligt GNU General "
                                             "Public License, version 3 eller senare (GPL-3.0-or-later). Programmet "
                                             "levereras utan någon garanti."),
                              this);
    m_lblLicense->setObjectName(QStringLiteral("lblLicense"));
    m_lblLicense->setWordWrap(true);
    // A fixed width gives the wrapped licence a set line length, so the number of lines, and the
    // dialog's height, follow from it.
    m_lblLicense->setFixedWidth(320);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_lblAppName);
    texts->addWidget(m_lblAppVersion);
    texts->addSpacing(8);
    texts->addWidget(m_lblLicense);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // Shift+F1 falls through to the default handling below.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        Guard([this] { m_app.ShowHelp(0); });
        return;
    }
    // Other keys go to QDialog, where Escape rejects the dialog and Enter triggers the default
    // button.
    QDialog::keyPressEvent(event);
}
