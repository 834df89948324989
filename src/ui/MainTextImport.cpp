// The main window's part in the import of text files: its menu item, the
// window it opens, and the list shown again after an import.

#include "ui/Main.h"

#include "app/CorvaleForms.h"
#include "foundation/ErrorGuard.h"
#include "import/TextImportWindow.h"

#include <QAction>
#include <QMenu>

void TfrmMain::AddTextImportItem(QMenu *menu)
{
    m_mnuiTextImport = menu->addAction(QStringLiteral("Importera från &textfil..."));
    m_mnuiTextImport->setObjectName(QStringLiteral("mnuiTextImport"));
    connect(m_mnuiTextImport, &QAction::triggered, this, [this] { Guard([this] { mnuiTextImportClick(); }); });
}

void TfrmMain::mnuiTextImportClick()
{
    if (!m_frmTextImport) {
        m_frmTextImport = new TfrmTextImport(m_app, this);
        connect(m_frmTextImport, &TfrmTextImport::Imported, this,
                [this](int count) { Guard([this, count] { TextImportDone(count); }); });
    }
    m_frmTextImport->show();
    m_frmTextImport->raise();
    m_frmTextImport->activateWindow();
    CorvaleForms().UpdateWindowMenus();
}

void TfrmMain::TextImportDone(int count)
{
    // As after a watch import: an entry shown on "Ändra" is left alone.
    if (ShownActivity() >= 0) {
        SetStatus(QStringLiteral("%1 aktiviteter importerades; sök igen för att se dem i listan.").arg(count));
        return;
    }
    RunSearch();
}
