// The main window's part in the import of text files: its menu item and
// the window it opens.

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
                [this](int count) { Guard([this, count] { ListImported(count); }); });
    }
    m_frmTextImport->show();
    m_frmTextImport->raise();
    m_frmTextImport->activateWindow();
    CorvaleForms().UpdateWindowMenus();
}
