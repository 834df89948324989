/*
 * Coordinates saving, removing, copying and showing activities across a New page, an Edit page,
 * the activity list and the app model. TEntryListRows keeps a visible list grid and a second grid
 * of all columns in step by activity key, and lets the second grid be filled later: while that is
 * pending, changes only adjust its key list and chosen key. TEntryController takes commands from
 * the host, reads page values into the model's activity and saves it; on failure, Restore reads
 * the stored version back so that memory matches the diary. The m_fillingPage flag is raised while
 * the controller fills a page itself, so course signals from that filling do not refresh the
 * current course window.
 */
#include "ui/EntryController.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "columns/GridActivityColumns.h"
#include "foundation/CompGrid.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/CrsrMgt.h"
#include "foundation/ErrorGuard.h"
#include "foundation/MessageBox.h"
#include "foundation/PGUtilsWidgets.h"
#include "model/Activities.h"
#include "model/ClasshieWorkout.h"
#include "reference/ChooseCourse.h"
#include "reference/CurrentCourse.h"
#include "reference/PulseSelect.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <algorithm>

namespace
{
// Passed to every TBusyPeriod started here.
const QString busyId = QStringLiteral("Corvale");
const QString notSaved = QStringLiteral("Aktiviteten sparades inte: ");
const QString saveFailed = QStringLiteral("Kunde inte spara aktiviteten: ");
// Asked when a save finds the stored activity changed elsewhere; the Yes, No and Cancel answers
// match the branches in SaveEditedActivity.
const QString changedQuestion =
    QStringLiteral("Aktiviteten har ändrats på en annan dator sedan du öppnade den.\n\n"
                   "Vill du skriva över den med det du skrivit? Svarar du Nej visas den sparade versionen här, "
                   "och det du skrivit flyttas till sidan Ny.");
const QString removedQuestion =
    QStringLiteral("Aktiviteten har tagits bort på en annan dator.\n\nVill du spara den som en ny aktivitet?");

// Clears the status text when the operation ends, however it ends.
struct TStatusReset
{
    TEntryHost &host;
    // Being a local object, it runs on return and on exceptions alike. The callers create it
    // before their TBusyPeriod, so the status is cleared after the busy period ends.
    ~TStatusReset() { host.SetStatus(QString()); }
};

// Prefers the message of the program's own EException and falls back to what(), decoded as UTF-8.
QString messageOf(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const EException *>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}
}

// ---------------------------------------------------------------------------
// TEntryListRows

TEntryListRows::TEntryListRows(TCorvaleApp &app, TGridActivityColumns &columns, TComplexGrid *list, TComplexGrid *allColumns)
    : m_app(app), m_columns(columns), m_list(list), m_allColumns(allColumns)
{
}

// The id column is looked up separately for each grid; a negative result means that grid has no id
// column.
int TEntryListRows::IdColumn(TComplexGrid *grid) const
{
    return m_columns.ColumnOfKind(grid, TColumnKind::cId);
}

// Reads the key from the id column of the list's current row. It returns -1 when there is no id
// column, when the row is a fixed row or past the end, or when the trimmed cell is not a whole
// number.
int TEntryListRows::CurrentKey() const
{
    const int idColumn = IdColumn(m_list);
    if (idColumn < 0 || m_list->Row() < m_list->FixedRows() || m_list->Row() >= m_list->RowCount())
        return -1;
    bool ok = false;
    const int key = m_list->Cells(idColumn, m_list->Row()).trimmed().toInt(&ok);
    return ok ? key : -1;
}

// Searches the data rows in order, comparing the trimmed cell text with the decimal key; the first
// match wins, and it returns -1 when there is none.
int TEntryListRows::RowOfKey(TComplexGrid *grid, int key) const
{
    const int idColumn = IdColumn(grid);
    if (idColumn < 0)
        return -1;
    const QString text = QString::number(key);
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row) {
        if (grid->Cells(idColumn, row).trimmed() == text)
            return row;
    }
    return -1;
}

// Marks the all-columns grid to be filled later with these keys, and the last key becomes the one
// to select. An empty list leaves nothing pending.
void TEntryListRows::DeferAllColumns(QList<int> keys)
{
    m_allPending = !keys.isEmpty();
    m_allCurrentKey = m_allPending ? keys.last() : -1;
    m_allKeys = std::move(keys);
}

void TEntryListRows::ForgetAllColumns()
{
    m_allPending = false;
    m_allKeys.clear();
    m_allCurrentKey = -1;
}

// Does nothing unless a fill is pending. The pending state is cleared before filling, so after a
// failure nothing is pending, the grid is left empty with one row, and the error still propagates.
void TEntryListRows::FillAllColumns(const std::function<void(int done, int total)> &progress)
{
    if (!m_allPending)
        return;
    const QList<int> keys = std::move(m_allKeys);
    const int currentKey = m_allCurrentKey;
    ForgetAllColumns();
    TComplexGrid &grid = *m_allColumns;
    const int first = grid.FixedRows();
    try {
        grid.BeginUpdate();
        const auto endUpdate = qScopeGuard([&grid] { grid.EndUpdate(); });
        // At least one data row is kept, even for zero keys.
        grid.SetRowCount(first + qMax(1, int(keys.size())));
        // Progress counts two steps per key: the first half covers loading details and the second
        // half covers filling rows. With 5000 keys the total is 10000; loading reports 2000, 4000
        // and 5000, and filling then reports 5256, 5512 and so on.
        const int total = 2 * int(keys.size());
        if (progress) {
            // The comments and split times the rows show are read in slices
            // of neighbouring keys, which cost one pass over the diary as
            // one read does, so that the progress moves meanwhile.
            QList<int> sorted = keys;
            // Sorting puts neighbouring keys in the same slice; the rows themselves are still
            // filled in the order of keys.
            std::sort(sorted.begin(), sorted.end());
            constexpr qsizetype slice = 2000;
            for (qsizetype i = 0; i < sorted.size(); i += slice) {
                m_app.GetActivities().LoadListedDetails(sorted.mid(i, slice), true, true);
                progress(int(std::min(sorted.size(), i + slice)), total);
            }
        }
        for (int i = 0; i < keys.size(); ++i) {
            m_columns.FillActivityRow(&grid, first + i, keys.at(i));
            if (progress && i % 256 == 255)
                progress(int(keys.size()) + i + 1, total);
        }
        TTulloUtilGrid::SetDataRowCount(&grid, m_app.GetLoadedCount());
    } catch (...) {
        grid.BeginUpdate();
        grid.SetRowCount(first + 1);
        grid.ClearCells();
        grid.EndUpdate();
        throw;
    }
    // The remembered key's row is selected after the update; if that key is not in the grid,
    // SelectDataRow picks a row from the loaded count.
    const int row = RowOfKey(&grid, currentKey);
    if (row >= 0)
        grid.SetRow(row);
    else
        TTulloUtilGrid::SelectDataRow(&grid, m_app.GetLoadedCount());
}

// Each grid not pending is sized to the app's loaded count, and the key fills and selects the data
// row at that count, so the app must already count the new activity. A pending grid only records
// the key and makes it the one to select.
void TEntryListRows::AppendActivity(int key)
{
    const int loaded = m_app.GetLoadedCount();
    for (TComplexGrid *grid : {m_list, m_allColumns}) {
        if (grid == m_allColumns && m_allPending) {
            m_allKeys.append(key);
            m_allCurrentKey = key;
            continue;
        }
        TTulloUtilGrid::SetDataRowCount(grid, loaded);
        m_columns.FillActivityRow(grid, loaded, key);
        TTulloUtilGrid::SelectDataRow(grid, loaded);
    }
}

void TEntryListRows::RefillActivity(int key)
{
    // A pending hidden grid takes the activity's texts when it is filled.
    for (TComplexGrid *grid : {m_list, m_allColumns}) {
        if (grid == m_allColumns && m_allPending)
            continue;
        const int row = RowOfKey(grid, key);
        if (row >= 0)
            m_columns.FillActivityRow(grid, row, key);
    }
}

// On a pending grid, the key becomes the one to select only if it is among the pending keys.
void TEntryListRows::SelectActivity(int key)
{
    for (TComplexGrid *grid : {m_list, m_allColumns}) {
        if (grid == m_allColumns && m_allPending) {
            if (m_allKeys.contains(key))
                m_allCurrentKey = key;
            continue;
        }
        const int row = RowOfKey(grid, key);
        if (row >= 0)
            grid->SetRow(row);
    }
}

// Sets each grid not pending to the app's loaded count, whether or not a row with the key was
// found. When the last pending key goes, the grid stops being pending and FillAllColumns then does
// nothing.
void TEntryListRows::RemoveActivity(int key)
{
    const int loaded = m_app.GetLoadedCount();
    for (TComplexGrid *grid : {m_list, m_allColumns}) {
        if (grid == m_allColumns && m_allPending) {
            m_allKeys.removeOne(key);
            if (m_allKeys.isEmpty())
                ForgetAllColumns();
            continue;
        }
        const int row = RowOfKey(grid, key);
        if (row >= 0)
            grid->DeleteRow(row);
        TTulloUtilGrid::SetDataRowCount(grid, loaded);
    }
}

// ---------------------------------------------------------------------------
// TEntryController

TEntryController::TEntryController(TCorvaleApp &app, TCursorManagement &cursor, TActivityPage &newPage,
                                   TActivityPage &editPage, TEntryListRows &rows, TEntryHost &host, QWidget *dialogParent)
    : m_app(app), m_cursor(cursor), m_newPage(newPage), m_editPage(editPage), m_rows(rows), m_host(host),
      m_dialogParent(dialogParent)
{
    // Both pages get the same dialogs and signal handlers, and each handler runs inside Guard.
    for (TActivityPage *page : {&m_newPage, &m_editPage}) {
        page->SetPulseDialog([this](QList<qint32> &ids, QList<qint32> &percentages) { return PulseDialog(ids, percentages); });
        page->SetCourseDialog([this](const QString &activity, const QString &place, const QString &distance,
                                     TChosenCourse &chosen) { return CourseDialog(activity, place, distance, chosen); });
        page->UpdateControls();
        connect(page, &TActivityPage::ControlsChanged, this, [this] { Guard([this] { m_host.UpdateControls(); }); });
        connect(page, &TActivityPage::CourseContextChanged, this,
                [this, page] { Guard([this, page] { PageCourseChanged(page); }); });
    }
}

TEntryController::~TEntryController() = default;

void TEntryController::ShowError(const QString &text) const
{
    ShowMessageBox(text, TMessageKind::Error, TMessageButton::OK);
}

// ---------------------------------------------------------------------------
// Dialogs and the current course

bool TEntryController::PulseDialog(QList<qint32> &ids, QList<qint32> &percentages)
{
    // The dialog is created on first use and reused afterwards. The lists are in-out parameters:
    // they are written back only when the dialog is accepted.
    if (!m_frmPulseSelect)
        m_frmPulseSelect = new TfrmPulseSelect(m_app, m_dialogParent);
    m_frmPulseSelect->SetSelection(ids, percentages);
    if (m_frmPulseSelect->exec() != QDialog::Accepted)
        return false;
    m_frmPulseSelect->GetSelection(ids, percentages);
    return true;
}

bool TEntryController::CourseDialog(const QString &activity, const QString &place, const QString &distance,
                                    TChosenCourse &chosen)
{
    // The criteria narrow the choice. On acceptance, all the chosen fields are copied into chosen
    // before the course number is checked.
    TfrmChooseCourse &dialog = CorvaleForms().ChooseCourseDialog(m_app, m_dialogParent);
    dialog.SetCriteria(activity, place, distance);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen.CourseNr = dialog.GetChosenCourse();
    chosen.Place = dialog.GetChosenPlace();
    chosen.Distance = dialog.GetChosenDistance();
    dialog.GetChosenLaps(&chosen.Laps);
    // An accepted dialog with an empty course number counts as no choice, although chosen has
    // already been written.
    return !chosen.CourseNr.isEmpty();
}

void TEntryController::SetCurrentCourseWindow(TfrmCurrentCourse *window)
{
    m_currentCourse = window;
}

// Shows the course and date of the page in front, or of the New page when no entry page is in
// front; it does nothing until a window is set.
void TEntryController::UpdateCurrentCourse()
{
    if (!m_currentCourse)
        return;
    TActivityPage *page = m_host.FrontEntryPage();
    if (!page)
        page = &m_newPage;
    m_currentCourse->ShowCourse(page->CourseNr(), page->Date());
}

// Ignored while the controller is filling a page itself, and for a page that is not in front.
void TEntryController::PageCourseChanged(TActivityPage *page)
{
    if (!m_fillingPage && m_host.FrontEntryPage() == page)
        UpdateCurrentCourse();
}

// ---------------------------------------------------------------------------
// Saving

void TEntryController::Save()
{
    // With no entry page in front there is nothing to save.
    TActivityPage *page = m_host.FrontEntryPage();
    if (!page)
        return;
    m_host.SetStatus(QStringLiteral("Sparar..."));
    TStatusReset reset{m_host};
    TBusyPeriod busy(m_cursor, busyId);
    // A field still being typed in counts as left.
    if (auto *focused = dynamic_cast<TCommittableEdit *>(QApplication::focusWidget()))
        focused->CommitEdit();
    // The New page creates an activity; any other entry page goes through the edit save.
    const bool saved = page == &m_newPage ? SaveNewActivity() : SaveEditedActivity();
    m_host.UpdateControls();
    if (!saved)
        return;
    m_host.SetStatus(QStringLiteral("Sparad"));
    // Keeps the saved status visible for half a second, blocking the GUI thread, before the status
    // reset clears it on return.
    QThread::msleep(500);
    UpdateCurrentCourse();
}

void TEntryController::DropNew(int key)
{
    try {
        m_app.RemoveActivity(key);
    } catch (const std::exception &) {
        // A new activity is never in the diary; it is gone from memory
        // unless the list itself failed, and then nothing more can be done.
    }
}

// The steps are: check the date, require an activity name, create the activity in the app, read
// the page into it, then save it. Every failure after creation removes the new activity with
// DropNew, so no half-filled entry stays in memory.
bool TEntryController::SaveNewActivity()
{
    TActivityPage &page = m_newPage;
    try {
        // CheckDate refuses by throwing EAbort; that is taken as a quiet refusal, with no message
        // shown here.
        page.CheckDate();
    } catch (const EAbort &) {
        return false;
    }
    if (page.ActivityName().isEmpty()) {
        ShowError(notSaved + QStringLiteral("Välj en aktivitet"));
        // The result of findChild is used directly, so a widget with this name must exist on the
        // New page.
        page.findChild<QWidget *>(QStringLiteral("cmbbxNewActivity"))->setFocus();
        return false;
    }
    int key = -1;
    try {
        key = m_app.NewActivity(page.ActivityName());
    } catch (const std::exception &error) {
        ShowError(saveFailed + messageOf(error));
        return false;
    }
    try {
        page.ReadInto(*m_app.FindActivity(key));
    } catch (const EAbort &) {
        DropNew(key);
        return false;
    } catch (const std::exception &error) {
        // Whatever the page could not hand over: the user hears what was
        // not saved and why, and keeps what is typed.
        DropNew(key);
        ShowError(notSaved + messageOf(error));
        return false;
    }
    // The pointer is taken before saving because the session number can change during the save.
    TActivity *activity = m_app.FindActivity(key);
    try {
        m_app.SaveActivity(key);
    } catch (const std::exception &error) {
        DropNew(key);
        ShowError(saveFailed + messageOf(error));
        return false;
    }
    // Another computer may have taken the number first.
    key = activity->GetSessionNr();
    m_rows.AppendActivity(key);
    // The page keeps its values for a further entry, with nothing on it
    // left unsaved; the session just saved is now the latest on its course.
    page.UpdateSinceLast();
    page.MarkUnchanged();
    return true;
}

// Before the page is read in, the workout program and the change count are remembered, so that
// Restore can bring the stored version back if reading in or saving fails.
bool TEntryController::SaveEditedActivity()
{
    TActivityPage &page = m_editPage;
    const int key = page.ShownKey();
    if (key < 0)
        return false;
    try {
        page.CheckDate();
    } catch (const EAbort &) {
        return false;
    }
    TActivity *activity = m_app.FindActivity(key);
    // The program of a workout is not read back with its row; it is kept
    // from before the page changed it.
    const auto *workout = dynamic_cast<const TWorkout *>(activity);
    const QString program = workout ? workout->GetProgram() : QString();
    // What the page shows was read with this change count; a failed save
    // reads the entry again, but the page still holds what was typed over
    // the version it showed, and a later save is compared with that one.
    const int changeRead = activity->GetChangeRead();
    try {
        page.ReadInto(*activity);
    } catch (const EAbort &) {
        Restore(key, program, changeRead);
        return false;
    } catch (const std::exception &error) {
        Restore(key, program, changeRead);
        ShowError(notSaved + messageOf(error));
        return false;
    }
    // The loop repeats only after a Yes to the changed question, with the change count set to -1;
    // every other outcome leaves the function.
    for (;;) {
        try {
            m_app.SaveActivity(key);
            break;
        } catch (const EActivityChanged &) {
            const quint16 answer = ShowMessageBox(changedQuestion, TMessageKind::Question,
                                                  TMessageButtons(TMessageButton::Yes) | TMessageButton::No
                                                      | TMessageButton::Cancel);
            if (answer == TMessageResult::Yes) {
                // Written over whatever is stored now.
                activity->SetChangeRead(-1);
                continue;
            }
            // On No, with the typed values moved to the New page, Restore gets no change count,
            // and the Edit page shows the stored version again if it still shows this key. If the
            // copy is declined, or the answer is Cancel, the entry is restored with the count it
            // was read with.
            if (answer == TMessageResult::No && MoveTypedToNew()) {
                Restore(key, program);
                if (m_app.GetLoadedCount() > 0 && m_editPage.ShownKey() == key) {
                    const QScopedValueRollback<bool> filling(m_fillingPage, true);
                    m_editPage.ShowActivity(*m_app.FindActivity(key));
                }
                m_host.UpdateControls();
                return false;
            }
            Restore(key, program, changeRead);
            return false;
        } catch (const EActivityRemoved &) {
            // Nothing is left to read again: the page and the entry keep what
            // was typed until it is saved as new or another entry is shown.
            if (ShowMessageBox(removedQuestion, TMessageKind::Question, TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
                != TMessageResult::Yes)
                return false;
            return SaveRemovedAsNew(key);
        } catch (const EActivityBusy &error) {
            ShowError(notSaved + messageOf(error));
            Restore(key, program, changeRead);
            return false;
        } catch (const std::exception &error) {
            ShowError(saveFailed + messageOf(error));
            Restore(key, program, changeRead);
            return false;
        }
    }
    m_rows.RefillActivity(key);
    // What the page shows is what is stored now.
    page.MarkUnchanged();
    return true;
}

// Unsaved changes on the New page are replaced only after the user agrees. The copy runs with
// m_fillingPage raised, so it does not refresh the course window.
bool TEntryController::MoveTypedToNew()
{
    if (m_newPage.HasChanges()
        && ShowMessageBox(QStringLiteral("Sidan Ny har ändringar som inte är sparade. Vill du ersätta dem med det du skrivit här?"),
                          TMessageKind::Question, TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
               != TMessageResult::Yes)
        return false;
    const QScopedValueRollback<bool> filling(m_fillingPage, true);
    m_newPage.CopyFrom(m_editPage);
    return true;
}

// An entry whose stored row was removed elsewhere is marked New and saved again, and the app may
// give it another session number.
bool TEntryController::SaveRemovedAsNew(int key)
{
    TActivity *activity = m_app.FindActivity(key);
    activity->SetState(TActivity::TState::New);
    try {
        m_app.SaveActivity(key);
    } catch (const std::exception &error) {
        // Still what it was: an entry whose row is gone, holding what was
        // typed.
        activity->SetState(TActivity::TState::Stored);
        ShowError(saveFailed + messageOf(error));
        return false;
    }
    const int stored = activity->GetSessionNr();
    // With the same number, the list row just gets new texts. With another number, the old key's
    // row goes, a row for the new key is appended, and the Edit page shows the entry again so that
    // its key follows.
    if (stored == key) {
        m_rows.RefillActivity(key);
    } else {
        // Stored under another number, taken meanwhile by another entry: it
        // is listed anew under its own.
        m_rows.RemoveActivity(key);
        m_rows.AppendActivity(stored);
        const QScopedValueRollback<bool> filling(m_fillingPage, true);
        m_editPage.ShowActivity(*activity);
    }
    m_editPage.MarkUnchanged();
    return true;
}

// Returns true when the entry was read back; returns false when it was instead dropped from
// memory, the list and the Edit page.
bool TEntryController::Restore(int key, const QString &program, int changeRead)
{
    // The object took the page's values before the save failed; what the
    // list, the reports and the export show must be what the diary holds.
    TActivity *activity = m_app.FindActivity(key);
    try {
        // The state goes back to Listed before the details are loaded again from the diary,
        // replacing the values the page put in.
        activity->SetState(TActivity::TState::Listed);
        m_app.LoadActivityDetails(key);
        // Loading the details again does not bring back the program, so the remembered one is put
        // back, unless it is the text -1.
        if (auto *workout = dynamic_cast<TWorkout *>(activity); workout && program != QLatin1String("-1"))
            workout->SetProgram(program);
        // keepStoredChange keeps the change count just read. Any other value puts back the count
        // the page's version was read with, so a later save is compared against that version.
        if (changeRead != keepStoredChange)
            activity->SetChangeRead(changeRead);
        m_rows.RefillActivity(key);
        return true;
    } catch (const std::exception &error) {
        ShowError(QStringLiteral("Aktiviteten kunde inte läsas in igen från databasen och tas bort ur listan. "
                                 "Sök fram den på nytt. ")
                  + messageOf(error));
    }
    // Nothing in memory may claim to be what is stored: the activity leaves
    // the list without being deleted from the diary.
    try {
        // A failure to remove the activity from the app is ignored; the list rows and the Edit
        // page are cleared in any case.
        activity->SetState(TActivity::TState::New);
        m_app.RemoveActivity(key);
    } catch (const std::exception &) {
    }
    m_rows.RemoveActivity(key);
    m_editPage.ClearShown();
    m_host.UpdateControls();
    return false;
}

// ---------------------------------------------------------------------------
// Removing, copying and showing

void TEntryController::Remove()
{
    // Nothing happens with an empty list or a key of 0 or below, and the user must confirm before
    // anything is removed.
    if (m_app.GetLoadedCount() <= 0)
        return;
    const int key = m_rows.CurrentKey();
    if (key <= 0)
        return;
    if (ShowMessageBox(QStringLiteral("Vill du verkligen ta bort aktiviteten?"), TMessageKind::Question,
                       TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
        != TMessageResult::Yes)
        return;
    m_host.SetStatus(QStringLiteral("Tar bort..."));
    TStatusReset reset{m_host};
    TBusyPeriod busy(m_cursor, busyId);
    // The app drops the activity before the rows are updated, so the loaded count that
    // RemoveActivity reads on the rows already leaves it out.
    m_app.RemoveActivity(key);
    m_rows.RemoveActivity(key);
    if (m_editPage.ShownKey() == key)
        m_editPage.ClearShown();
    m_host.UpdateControls();
    // With the Edit page in front, it then shows whatever row the list now selects.
    if (m_host.FrontEntryPage() == &m_editPage)
        ShowSelectedActivity();
}

void TEntryController::CopyFromEdit()
{
    if (!CopyFromEditEnabled())
        return;
    // The New page is brought to front first, and the shown entry's details are loaded before they
    // are copied.
    m_host.ShowEntryPage(TEntryPageKind::New);
    if (m_editPage.ShownKey() >= 0)
        m_app.LoadActivityDetails(m_editPage.ShownKey());
    {
        const QScopedValueRollback<bool> filling(m_fillingPage, true);
        m_newPage.CopyFrom(m_editPage);
    }
    UpdateCurrentCourse();
    m_host.UpdateControls();
}

// Shows the list's current activity on the Edit page. When the diary is not open, the list is
// empty or the Edit page is disabled, there is no key and the page is cleared.
void TEntryController::ShowSelectedActivity()
{
    const bool open = m_app.State() == TCorvaleApp::TState::Open;
    const int key = open && m_app.GetLoadedCount() > 0 && m_host.EditPageEnabled() ? m_rows.CurrentKey() : -1;
    if (key < 0) {
        m_editPage.ClearShown();
        return;
    }
    // The activity on the page already: it stays as it is, with whatever
    // was typed since it was shown.
    if (key == m_editPage.ShownKey()) {
        m_host.ShowEntryPage(TEntryPageKind::Edit);
        UpdateCurrentCourse();
        m_host.UpdateControls();
        return;
    }
    // Another activity would replace changes not saved: only when the user
    // says so. Otherwise the list goes back to the activity of the page. A
    // field or cell still being typed in counts as changed.
    if (m_editPage.ShownKey() >= 0)
        TTulloUtilMisc::CommitEdits(&m_editPage);
    if (m_editPage.HasChanges()
        && ShowMessageBox(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), TMessageKind::Question,
                          TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
               != TMessageResult::Yes) {
        m_rows.SelectActivity(m_editPage.ShownKey());
        UpdateCurrentCourse();
        m_host.UpdateControls();
        return;
    }
    TActivity *activity = m_app.FindActivity(key);
    // Details are loaded only for an entry still in the Listed state, under a busy cursor and a
    // status text.
    if (activity->GetState() == TActivity::TState::Listed) {
        m_host.SetStatus(QStringLiteral("Hämtar data..."));
        TStatusReset reset{m_host};
        TBusyPeriod busy(m_cursor, busyId);
        m_app.LoadActivityDetails(key);
    }
    m_host.ShowEntryPage(TEntryPageKind::Edit);
    {
        const QScopedValueRollback<bool> filling(m_fillingPage, true);
        m_editPage.ShowActivity(*activity);
    }
    UpdateCurrentCourse();
    m_host.UpdateControls();
}

// ---------------------------------------------------------------------------
// Menus of the page in front

void TEntryController::GetLatestHCP()
{
    // These menu commands act on the page in front only when it shows the matching controls, the
    // same tests the Enabled functions below make.
    if (TActivityPage *page = m_host.FrontEntryPage(); page && page->ShowsGolf())
        page->GetLatestHCP();
}

void TEntryController::CalculateScore()
{
    if (TActivityPage *page = m_host.FrontEntryPage(); page && page->ShowsGolf())
        page->CalculateScore();
}

void TEntryController::ChooseCourse()
{
    if (TActivityPage *page = m_host.FrontEntryPage(); page && page->ShowsTimeDistance())
        page->ChooseCourse();
}

void TEntryController::RemoveCourse()
{
    // Removing the course is done through the page's CourseValChange.
    if (TActivityPage *page = m_host.FrontEntryPage(); page && page->HasCourse())
        page->CourseValChange();
}

bool TEntryController::GolfEnabled() const
{
    const TActivityPage *page = m_host.FrontEntryPage();
    return page && page->ShowsGolf();
}

bool TEntryController::ChooseCourseEnabled() const
{
    const TActivityPage *page = m_host.FrontEntryPage();
    return page && page->ShowsTimeDistance();
}

bool TEntryController::RemoveCourseEnabled() const
{
    const TActivityPage *page = m_host.FrontEntryPage();
    return page && page->HasCourse();
}

bool TEntryController::CopyFromEditEnabled() const
{
    // Copying needs an open diary, at least one loaded activity and an activity name on the Edit
    // page.
    return m_app.State() == TCorvaleApp::TState::Open && m_app.GetLoadedCount() >= 1 && !m_editPage.ActivityName().isEmpty();
}

void TEntryController::LapCalcChanged()
{
    // Both pages are told, whichever one is in front.
    m_newPage.ShowLapCalcMode(true);
    m_editPage.ShowLapCalcMode(true);
}

void TEntryController::DiaryClosing()
{
    // Both pages drop what they hold of the diary before the course window is updated from the
    // page in front, or from the New page.
    m_newPage.ForgetDiary();
    m_editPage.ForgetDiary();
    UpdateCurrentCourse();
}

void TEntryController::CoursesChanged(const QString &removedNr)
{
    // If the New page shows the course set as current in the settings, CourseValChange is called
    // on it; both pages are then given the removed course number.
    const int current = m_app.GetSettings().CurrentCourse;
    if (current >= 0 && m_newPage.CourseNr() == QString::number(current))
        m_newPage.CourseValChange();
    m_newPage.CourseRemoved(removedNr);
    m_editPage.CourseRemoved(removedNr);
}
