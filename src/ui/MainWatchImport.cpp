// The main window's part in the watch import: its menu item, the window
// it opens, and the list shown again after either import.

#include "ui/Main.h"

#include "app/CorvaleForms.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGUtilsWidgets.h"
#include "import/WatchImport.h"
#include "ui/EntryController.h"
#include "ui/EntryPage.h"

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
                [this](int count) { Guard([this, count] { ListImported(count); }); });
    }
    m_frmWatchImport->show();
    m_frmWatchImport->raise();
    m_frmWatchImport->activateWindow();
    CorvaleForms().UpdateWindowMenus();
}

void TfrmMain::ListImported(int count)
{
    // A search forgets the entry "Ändra" shows; what was typed there and
    // not saved is not thrown away for a list.
    const int shown = ShownActivity();
    if (shown >= 0) {
        TTulloUtilMisc::CommitEdits(m_pgEdit);
        if (m_pgEdit->HasChanges()) {
            SetStatus(QStringLiteral("%1 aktiviteter importerades; sök igen för att se dem i listan.").arg(count));
            return;
        }
    }
    const bool editInFront = FrontEntryPage() == m_pgEdit;
    RunSearch();
    if (shown < 0)
        return;
    // The entry is selected again (when the search still finds it) and, if
    // "Ändra" was in front, shown there again.
    m_entryRows->SelectActivity(shown);
    if (editInFront && m_entryRows->CurrentKey() == shown)
        m_entry->ShowSelectedActivity();
}
