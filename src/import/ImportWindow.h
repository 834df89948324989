#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMainWindow;
class QMenu;
class QTableWidget;
class QWidget;

// What an import window shares with the program's other tool windows: its
// "&Fönster" and "&Hjälp" menus and its place and size, kept under
// `stateKey`. Made as a member of the window at the end of its constructor
// (after its own menus, so that the two come last in the menu bar) and
// undone when the window is destroyed, while its menu bar is still there.
// A registration that fails is shown as every fault of a handler is, and
// the destruction then leaves the menus alone.
class TImportWindowMenus
{
public:
    // `help` runs, guarded, when "&Hjälp" of the help menu is chosen.
    TImportWindowMenus(QMainWindow &window, QString stateKey, std::function<void()> help);
    ~TImportWindowMenus();

    TImportWindowMenus(const TImportWindowMenus &) = delete;
    TImportWindowMenus &operator=(const TImportWindowMenus &) = delete;

private:
    QMainWindow &m_window;
    QString m_stateKey;
    bool m_added = false;
};

// Adds "Skriv &ut" (Ctrl+P, `mnuiPrint`) and "&Förhandsgranska"
// (`mnuiPreview`) to the window's "&Arkiv" (`mnuArchive`), before its
// closing part (the last separator) where it has one; a window without
// "&Arkiv" gets one with the two items. `print` runs, guarded, with true
// for the preview. Returns the menu.
QMenu *AddImportPrintItems(QMainWindow &window, std::function<void(bool preview)> print);

// Prints (or previews) the rows of the tables as one list through the
// program's list print, under `title`: the first table's rows under its
// column titles, each further table after an empty row, its column titles
// as a row and its rows. A cell shows its text, or the choice of the combo
// box standing in it. Nothing to print (no rows at all): an information box
// says so and nothing is printed. Errors of the print as TfrmPrint's.
void PrintImportTables(QWidget *owner, const QString &title, const QList<const QTableWidget *> &tables, bool preview);
