// The main window's part in the watch import: its menu item, the window
// it opens, and the list shown again after an import.

#include "ui/Main.h"

#include "app/CorvaleForms.h"
#include "foundation/ErrorGuard.h"
#include "import/WatchImport.h"

#include <QAction>
#include <QMenu>

void TfrmMain::AddWatchImportItem(QMenu *menu)
{
    m_mnuiWatchImport = menu->addAction(QStringLiteral("Importera från &klocka..."));
    m_mnuiWatchImport->setObjectName(QStringLiteral("mnuiWatchImport"));
    connect(m_mnuiWatchImport, &QAction::triggered, this, [this] { Guard([this] { mnuiWatchImportClick(); }); });
}

void TfrmMain::mnuiWatchImportClick()
{
    if (!m_frmWatchImport) {
        m_frmWatchImport = new TfrmWatchImport(m_app, this);
        connect(m_frmWatchImport, &TfrmWatchImport::Imported, this,
                [this](int count) { Guard([this, count] { WatchImportDone(count); }); });
    }
    m_frmWatchImport->show();
    m_frmWatchImport->raise();
    m_frmWatchImport->activateWindow();
    CorvaleForms().UpdateWindowMenus();
}

void TfrmMain::WatchImportDone(int count)
{
    // A search forgets the activity the "Ändra" page shows; one that is
    // being looked at, and perhaps changed, is left as it is.
    if (ShownActivity() >= 0) {
        SetStatus(QStringLiteral("%1 aktiviteter importerades; sök igen för att se dem i listan.").arg(count));
        return;
    }
    RunSearch();
}
