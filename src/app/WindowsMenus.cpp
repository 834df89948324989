/*
 * Keeps a fixed table of eleven windows and gives each registered window a "&Fönster" menu on its
 * menu bar, with one entry leading to each of the other windows. AddWindowMenu builds and appends
 * that menu, and RemoveWindowMenu drops the registration and deletes the menu. UpdateWindowMenus
 * enables each entry from whether its target window is registered and visible. A triggered entry
 * reaches EntryClick through Guard. Registrations hold QPointers, so a form or menu destroyed
 * elsewhere reads as null instead of dangling.
 */
#include "app/WindowsMenus.h"

#include "foundation/ErrorGuard.h"
#include "foundation/Exceptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <algorithm>

namespace
{
const QString mainWindowName = QStringLiteral("frmMain");
const QString windowMenuName = QStringLiteral("mnuiWindow");

[[noreturn]] void Fault(int number)
{
    // The number is padded to two digits, so 6 gives "WindowsMenu 06".
    throw EWindowsMenu(QStringLiteral("WindowsMenu %1").arg(number, 2, 10, QLatin1Char('0')));
}
}

const std::array<TWindowEntry, WindowCount> &WindowEntries()
{
    // The table is built once, on the first call, and the same instance is returned every time.
    static const std::array<TWindowEntry, WindowCount> entries = {{
        {"frmMain", "&Huvuddialogen", "mnuiMainWindow", 1},
        {"frmRecords", "&Personbästadialogen", "mnuiRecordsWindow", 2},
        {"frmSummary", "&Summeringsdialogen", "mnuiSummaryWindow", 3},
        {"frmCourse", "&Banbeskrivningsdialogen", "mnuiCourseWindow", 4},
        {"frmFrequency", "&Aktivitetsfrekvensdialogen", "mnuiFrequencyWindow", 5},
        {"frmReport", "&Rapportdialogen", "mnuiReportWindow", 6},
        {"frmCalendar", "&Kalenderdialogen", "mnuiCalendarWindow", 7},
        {"frmReplay", "&Uppspelningsdialogen", "mnuiReplayWindow", 8},
        {"frmObjectives", "&Målsättningsdialogen", "mnuiObjectivesWindow", 9},
        {"frmWatchImport", "&Importera från klocka", "mnuiWatchImportWindow", 0},
        {"frmTextImport", "Importera från &textfil", "mnuiTextImportWindow", 0},
    }};
    return entries;
}

QMenu *MenuOfMenuBar(const QMenuBar *menu, const QString &name)
{
    if (!menu)
        return nullptr;
    const auto items = menu->actions();
    for (QAction *item : items) {
        // Matches on the submenu's object name; the first match in the bar's action order wins.
        if (QMenu *sub = item->menu(); sub && sub->objectName() == name)
            return sub;
    }
    return nullptr;
}

TWindowsMenus::TWindowsMenus(std::function<bool()> terminating) : m_terminating(std::move(terminating))
{
}

TWindowsMenus::~TWindowsMenus() = default;

void TWindowsMenus::AddWindowMenu(QWidget *form, QMenuBar *menu)
{
    if (!form)
        Fault(1);
    if (!menu)
        Fault(2);
    // The limit is the table size. Registering the same form twice is not detected and counts
    // twice.
    if (m_windows.size() >= WindowCount)
        Fault(6);

    const bool isMain = form->objectName() == mainWindowName;
    auto *windowMenu = new QMenu(QStringLiteral("&Fönster"), menu);
    windowMenu->setObjectName(windowMenuName);
    windowMenu->menuAction()->setObjectName(windowMenuName);
    for (const TWindowEntry &entry : WindowEntries()) {
        const QString windowName = QString::fromLatin1(entry.windowName);
        // The window's own entry is skipped, so each menu has ten entries.
        if (windowName == form->objectName())
            continue;
        QAction *item = windowMenu->addAction(QString::fromUtf8(entry.caption));
        item->setObjectName(QString::fromLatin1(entry.entryName));
        // The window name is stored in the entry, where UpdateWindowMenus and the click handler
        // look the window up by it.
        item->setData(windowName);
        if (!isMain && entry.digit > 0)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + entry.digit)));
        // Entries start disabled and stay so until UpdateWindowMenus runs.
        item->setEnabled(false);
        // windowName is captured by value, and windowMenu is the connection's context, so the
        // connection ends when the menu is deleted.
        QObject::connect(item, &QAction::triggered, windowMenu,
                         [this, windowName] { Guard([this, &windowName] { EntryClick(windowName); }); });
    }
    menu->addMenu(windowMenu);
    m_windows.append({form, menu, windowMenu});
}

void TWindowsMenus::RemoveWindowMenu(QWidget *form, QMenuBar *menu)
{
    if (!form)
        Fault(3);
    if (!menu)
        Fault(4);
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [form](const TRegistration &registration) { return registration.form == form; });
    if (found == m_windows.end())
        Fault(7);
    // The registration is erased before the terminating check, so it is dropped even when the
    // menus are left alone.
    m_windows.erase(found);
    if (m_terminating && m_terminating())
        return;
    // The menu is found again by name on the given bar, not through the stored pointer.
    QMenu *windowMenu = MenuOfMenuBar(menu, windowMenuName);
    if (!windowMenu)
        Fault(5);
    menu->removeAction(windowMenu->menuAction());
    // The entries are the menu's children and go with it.
    delete windowMenu;
}

void TWindowsMenus::UpdateWindowMenus()
{
    bool anyEnabled = false;
    for (const TRegistration &registration : std::as_const(m_windows)) {
        // Null once that window's menu has been deleted.
        if (!registration.windowMenu)
            continue;
        const auto entries = registration.windowMenu->actions();
        for (QAction *entry : entries) {
            // An entry whose window is not registered finds nullptr here and is disabled.
            const QWidget *window = RegisteredWindow(entry->data().toString());
            const bool enabled = window && window->isVisible();
            entry->setEnabled(enabled);
            anyEnabled = anyEnabled || enabled;
        }
        registration.windowMenu->menuAction()->setEnabled(anyEnabled);
    }
}

void TWindowsMenus::PostWindowListChanged() const
{
    if (QWidget *main = RegisteredWindow(mainWindowName))
        QCoreApplication::postEvent(main, new QEvent(QEvent::Type(WM_WINDOWLISTCHANGED)));
}

bool TWindowsMenus::IsRegistered(const QWidget *form) const
{
    return form && std::any_of(m_windows.cbegin(), m_windows.cend(),
                               [form](const TRegistration &registration) { return registration.form == form; });
}

QWidget *TWindowsMenus::RegisteredWindow(const QString &windowName) const
{
    for (const TRegistration &registration : m_windows) {
        // When two registrations share an object name, the earlier one is returned.
        if (registration.form && registration.form->objectName() == windowName)
            return registration.form;
    }
    return nullptr;
}

void TWindowsMenus::EntryClick(const QString &windowName)
{
    QWidget *window = RegisteredWindow(windowName);
    if (!window || !window->isVisible())
        Fault(8);
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
