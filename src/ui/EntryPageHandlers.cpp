// The entry page's handlers: the activity choice, the derived values, the
// lap table, the golf card, the strength programs, the course binding and
// the pulse intervals.

#include "ui/EntryPage.h"

#include "model/ActivityName.h"

#include "app/CorvaleApp.h"
#include "foundation/CompGrid.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DatePicker.h"
#include "foundation/MessageBox.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieWorkout.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"
#include "ui/CorvaleCommon.h"
#include "ui/EntryGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>

namespace
{
using TimeDate = TTulloUtilTimeDate;
using Num = TTulloUtilNumeric;

// Handicaps above this get no strokes computed.
constexpr double MaxCalculatedHcp = 36.0;

int cardValue(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}
}

// ---------------------------------------------------------------------------
// The activity

void TActivityPage::cmbbxNewActivityChange(bool bySender)
{
    // Only the New kind of page reacts to its activity box; an Edit page shows the activity it was
    // given and never rebinds it.
    if (m_kind != TEntryPageKind::New)
        return;
    const QString name = ActivityName();
    // No item chosen (index -1) gives an empty name. The stored code goes and every activity panel
    // is hidden, but m_handledActivity keeps the last name.
    if (name.isEmpty()) {
        m_handledCode.clear();
        ShowActivityPanel(TEntryPanel::None);
        return;
    }
    // Choosing the same activity again is no change: the binding stays.
    if (bySender && name == m_handledActivity)
        return;
    // The code is stored beside the name so that SetActivityNames can find the choice again by
    // code after the list is refilled, even under a new name.
    m_handledActivity = name;
    m_handledCode = m_app.GetActivityNameList().CodeOfName(name);
    // A throw-away object of the chosen type only decides the panel through PanelOf, which throws
    // EUIError for a type it does not know; the object is freed on return.
    const std::unique_ptr<TActivity> activity = m_app.CreateActivity(name);
    ShowActivityPanel(PanelOf(*activity));
    emit CourseContextChanged();
    CalculateCalorieHour();
    // Only a change through the box (bySender true) drops the course binding and redraws the
    // days-since label; a call with false keeps both as they are.
    if (bySender) {
        ForgetCourse();
        UpdateSinceLast();
    }
    // UpdateControls follows ForgetCourse, so the distance, lap and place fields are enabled again
    // once the binding is gone.
    UpdateControls();
    emit ControlsChanged();
    // The place list is refilled for the new name; RefillPlaces keeps the text typed in the place
    // box.
    RefillPlaces(name);
}

// ---------------------------------------------------------------------------
// Derived values

void TActivityPage::FloatCalcExit()
{
    // RequireTime throws EAbort through Refuse for a refused or invalid time, after clearing the
    // speed, km time and calories per hour. So the lines below run only for an accepted time.
    const QString time = RequireTime(m_numedtTDTTime, false);
    // NumberOf gives an empty text for a distance field that holds a refusal, so no speed is
    // computed from a bad distance.
    const QString distance = NumberOf(m_numedtTDTDist);
    m_numedtTDTAvg->SetValue(TimeDate::Speed(time, distance));
    m_numedtTDTKmTime->SetValue(TimeDate::KmTime(time, distance));
    CalculateCalorieHour();
}

void TActivityPage::TimeExit()
{
    // Only the Game and Time panels have a time of their own to check here; any other panel just
    // recomputes calories per hour.
    if (m_panel == TEntryPanel::Game)
        RequireTime(m_numedtGameTime, false);
    else if (m_panel == TEntryPanel::Time)
        RequireTime(m_numedtTTime, false);
    CalculateCalorieHour();
}

void TActivityPage::CalculateCalorieHour()
{
    QString time;
    // The duration is taken from the time field of the panel now shown (m_panel); a panel without
    // a duration clears the calories-per-hour field instead.
    switch (m_panel) {
    case TEntryPanel::TimeDistance:
        time = NumberOf(m_numedtTDTTime);
        break;
    case TEntryPanel::Game:
        time = NumberOf(m_numedtGameTime);
        break;
    case TEntryPanel::Time:
        time = NumberOf(m_numedtTTime);
        break;
    default:
        m_numedtCalHour->SetValue(QString());
        return;
    }
    // Either text may be empty when its field is empty or holds a refusal, because both go through
    // NumberOf.
    m_numedtCalHour->SetValue(TTimeActivity::CaloriesPerHour(NumberOf(m_numedtCalorie), time));
}

void TActivityPage::WaistHipExit()
{
    // The ratio is derived from the two measure fields and shown; it is never read back, since
    // ReadClass leaves m_numedtWaistHip out of the girths it saves.
    m_numedtWaistHip->SetValue(TCardioMeasure::WaistHipRatio(NumberOf(m_numedtWaist), NumberOf(m_numedtHip)));
}

void TActivityPage::CalculateAllowedStrokes()
{
    // The result lands in the field that CalculateScore reads as the strokes allowed for the
    // round; an empty result there stops the score calculation with a message.
    m_numedtGolfStrokes->SetValue(TGolf::AllowedStrokes(NumberOf(m_numedtGolfCR), NumberOf(m_numedtGolfSlope),
                                                        NumberOf(m_numedtGolfPrevHCP), NumberOf(m_numedtGolfPar)));
}

void TActivityPage::DateExit()
{
    const QString date = Date();
    // With no date the weekday label is emptied; otherwise it shows the weekday name, " vecka "
    // and the week number of that date.
    if (date.isEmpty()) {
        m_lblDateDayWeek->clear();
    } else {
        const QDate day = TimeDate::StrToDate(date);
        m_lblDateDayWeek->setText(TCorvaleCommon::WeekdayName(TimeDate::DayOfWeekMon(day)) + QStringLiteral(" vecka ")
                                  + QString::number(TimeDate::WeekNumber(day.year(), day.month(), day.day())));
    }
    // The days since the last session on a course and anything listening for the course context
    // both depend on the date, so both are refreshed.
    UpdateSinceLast();
    emit CourseContextChanged();
}

// ---------------------------------------------------------------------------
// Laps

void TActivityPage::LapCountExit()
{
    // The count is clamped to 0..LapCount, so a negative value shows no laps and a too-large value
    // shows every row.
    const int count = qBound(0, m_numedtLaps->IntValue(), int(TCorvaleCommon::LapCount));
    // The label naming the lap calculation mode shows only while there are laps.
    m_lblUsedLapCalc->setVisible(count > 0);
    const QFontMetrics metrics(m_lblUsedLapCalc->font());
    // Example: 3 laps give 3 × LapColumnWidth + 6 pixels, unless the label's text plus 12 pixels
    // is wider. The label is never cut off, even with a single lap.
    const int width = qMax(count * TCorvaleCommon::LapColumnWidth + 6,
                           metrics.horizontalAdvance(m_lblUsedLapCalc->text()) + 12);
    m_pnlLaps1->setFixedWidth(width);
    m_pnlLaps2->setFixedWidth(width);
    // The common parent of the two strips is sized to hold both, stacked one above the other.
    if (QWidget *strips = m_pnlLaps1->parentWidget())
        strips->setFixedSize(width, m_pnlLaps1->height() + m_pnlLaps2->height());
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        const bool shown = i < count;
        m_lblLaps[std::size_t(i)]->setVisible(shown);
        // Per lap, column 0 is the distance, 1 the split time, and 2 to 4 the values RecalcLaps
        // derives from them.
        for (int j = 0; j < 5; ++j)
            LapEdit(i, j)->setVisible(shown);
    }
    // The derived columns are recomputed for the rows now shown.
    RecalcLaps();
}

void TActivityPage::RecalcLaps()
{
    const int count = qBound(0, m_numedtLaps->IntValue(), int(TCorvaleCommon::LapCount));
    // With no laps there is nothing to derive, and the derived cells keep what they held.
    if (count == 0)
        return;
    // One flat table: each kind of value starts at its own offset (LapDistances, LapTimes, and the
    // derived ones), and lap i is at that offset + i.
    TLapTable values;
    for (int i = 0; i < count; ++i) {
        // A split time that is no time has been refused when it was left
        // (and is refused again by saving); until then it counts as none.
        const QString time = NumberOf(LapEdit(i, 1));
        values[std::size_t(TTimeDistanceActivity::LapDistances + i)] = NumberOf(LapEdit(i, 0));
        values[std::size_t(TTimeDistanceActivity::LapTimes + i)] = TimeDate::IsValidTime(time) ? time : QString();
    }
    // With the Total setting, each split is computed from the start; otherwise it is computed from
    // the split before.
    const bool fromStart = m_app.GetSettings().LapCalc == TSettingsValues::TLapCalc::Total;
    TTimeDistanceActivity::LapTable(count, values, fromStart);
    // Only the derived rows are written back. The table clears a distance
    // or time that does not rise above the one before; on the page it stays
    // as typed, with empty derived values, and saving names the fault.
    const QScopedValueRollback<bool> filling(m_filling, true);
    // Derived kinds in the order of columns 2, 3 and 4 of each lap row.
    constexpr int derived[] = {TTimeDistanceActivity::LapSplits, TTimeDistanceActivity::LapSpeeds,
                               TTimeDistanceActivity::LapKmTimes};
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 3; ++j)
            LapEdit(i, j + 2)->SetValue(values[std::size_t(derived[j] + i)]);
    }
}

void TActivityPage::ShowLapCalcMode(bool recompute)
{
    // Outside the Shell state the setting decides; in Shell the total text is always shown.
    const bool lapByLap = m_app.State() != TCorvaleApp::TState::Shell
                          && m_app.GetSettings().LapCalc == TSettingsValues::TLapCalc::LapByLap;
    m_lblUsedLapCalc->setText(lapByLap ? QStringLiteral("Beräkning sker från föregående mellantid")
                                       : QStringLiteral("Beräkning sker totalt till mellantiden"));
    // A new text can change the label's width, which LapCountExit uses to size the lap strips, so
    // the caller can ask for the layout to be redone.
    if (recompute)
        LapCountExit();
}

// ---------------------------------------------------------------------------
// Golf

void TActivityPage::GetLatestHCP()
{
    // On an Edit page the key of the shown session goes to LastNewHcp with the date; a New page
    // passes -1. The allowed strokes then follow the new previous handicap.
    const int key = m_kind == TEntryPageKind::Edit ? m_shownKey : -1;
    m_numedtGolfPrevHCP->SetValue(m_app.LastNewHcp(Date(), key));
    CalculateAllowedStrokes();
}

void TActivityPage::CalculateScore()
{
    // The card is scored only when the hole grid is in use.
    if (!m_chkbxGolfUseGrid->isChecked())
        return;
    const QString allowed = m_numedtGolfStrokes->Value();
    // An empty strokes field is how CalculateAllowedStrokes leaves a round it gives no strokes
    // for.
    if (allowed.isEmpty()) {
        // The values are there, but the handicap is beyond the strokes the
        // card is computed for.
        const QString hcp = NumberOf(m_numedtGolfPrevHCP);
        const bool complete = !hcp.isEmpty() && !NumberOf(m_numedtGolfCR).isEmpty()
                              && !NumberOf(m_numedtGolfSlope).isEmpty() && !NumberOf(m_numedtGolfPar).isEmpty();
        // Refuse throws EAbort, so only one message appears. With all four values present and a
        // handicap of, say, 40.0 (above 36), the handicap field is blamed; otherwise the missing
        // values are.
        if (complete && Num::StrToFloat(hcp) > MaxCalculatedHcp)
            Refuse(m_numedtGolfPrevHCP, QStringLiteral("Erhållna slag beräknas bara för HCP upp till 36"));
        Refuse(nullptr, QStringLiteral("CR, Slope, Par och HCP måste ha värden"));
    }
    // The old total is cleared before the card is read.
    m_numedtGolfScore->SetValue(QString());
    TGolfHoleValues strokeIndexes{}, pars{}, strokes{};
    // The card's columns are holes 1..GolfHoleCount; row 1 is par, row 3 the hole's stroke index,
    // row 4 the strokes. An empty or non-numeric cell counts as 0.
    for (int hole = 1; hole <= GolfHoleCount; ++hole) {
        pars[std::size_t(hole - 1)] = cardValue(m_strgrdGolf->Cells(hole, 1));
        strokeIndexes[std::size_t(hole - 1)] = cardValue(m_strgrdGolf->Cells(hole, 3));
        strokes[std::size_t(hole - 1)] = cardValue(m_strgrdGolf->Cells(hole, 4));
    }
    // The round's allowed strokes are spread over the holes by their stroke indexes and pars.
    const TGolfHoleValues allowedPerHole = TGolf::ReceivedStrokes(strokeIndexes, pars, allowed);
    TGolfHoleValues points{};
    const QString total = TGolf::Points(allowedPerHole, strokes, points);
    m_numedtGolfScore->SetValue(total);
    // Points go to row 5. A hole with 0 points gets an empty cell rather than "0".
    for (int hole = 1; hole <= GolfHoleCount; ++hole) {
        const int value = points[std::size_t(hole - 1)];
        m_strgrdGolf->SetCells(hole, 5, value > 0 ? QString::number(value) : QString());
    }
}

void TActivityPage::CalculateCardTotals()
{
    // Totals come from the card only when the grid is in use; otherwise the total fields stay as
    // typed.
    if (!m_chkbxGolfUseGrid->isChecked())
        return;
    int par = 0, strokes = 0, putts = 0;
    bool hasPar = false, hasStrokes = false, hasPutts = false;
    for (int hole = 1; hole <= GolfHoleCount; ++hole) {
        // A hole's strokes typed as 0 become 1 before the row is read, so a played hole never adds
        // 0 strokes.
        if (m_strgrdGolf->Cells(hole, 4).trimmed() == QLatin1String("0"))
            m_strgrdGolf->SetCells(hole, 4, QStringLiteral("1"));
        const QString parText = m_strgrdGolf->Cells(hole, 1).trimmed();
        const QString strokeText = m_strgrdGolf->Cells(hole, 4).trimmed();
        const QString puttText = m_strgrdGolf->Cells(hole, 6).trimmed();
        // A non-empty cell marks its total as present even if it is not a number. Example: par
        // cells "4" and "x" give a par of 4 with hasPar true.
        if (!parText.isEmpty()) {
            par += cardValue(parText);
            hasPar = true;
        }
        if (!strokeText.isEmpty()) {
            strokes += cardValue(strokeText);
            hasStrokes = true;
        }
        if (!puttText.isEmpty()) {
            putts += cardValue(puttText);
            hasPutts = true;
        }
    }
    // A row of the card without any value leaves its field as typed.
    if (hasPar)
        m_numedtGolfPar->SetValue(QString::number(par));
    if (hasStrokes)
        m_numedtGolfStroke->SetValue(QString::number(strokes));
    if (hasPutts)
        m_numedtGolfPutt->SetValue(QString::number(putts));
}

// ---------------------------------------------------------------------------
// Strength programs

void TActivityPage::cmbbxWorkEPChange()
{
    // The exercise names follow the program first, then the program's comment is shown; no program
    // gives an empty comment.
    FillProgramExercises();
    const QString program = ChosenProgramId();
    m_edtWorkEPComment->setText(program.isEmpty() ? QString()
                                                  : m_app.GetExercisePrograms().GetProgramComment(program.toInt()));
}

void TActivityPage::FillProgramExercises()
{
    // With no program, column 0 gets the basic exercise names. Rows beyond that list get empty
    // text, because QStringList::value returns an empty string past its end.
    const QString program = ChosenProgramId();
    if (program.isEmpty()) {
        const QStringList &names = TWorkout::BasicExerciseNames();
        for (int row = 1; row <= WorkoutProgramSlots; ++row)
            m_cplxgrdWork->SetCells(0, row, names.value(row - 1));
        return;
    }
    // Each program slot holds an exercise id as text. A blank slot gives an empty row name.
    const TProgramExercises programSlots = m_app.GetExercisePrograms().GetProgramExercises(program.toInt());
    for (int row = 1; row <= WorkoutProgramSlots; ++row) {
        const QString exercise = programSlots[std::size_t(row - 1)].trimmed();
        m_cplxgrdWork->SetCells(0, row, exercise.isEmpty() ? QString() : m_app.GetExercises().GetExerciseName(exercise.toInt()));
    }
}

// ---------------------------------------------------------------------------
// Course binding

void TActivityPage::ChooseCourse()
{
    // A course can be chosen only when a dialog callback is set and the time-and-distance panel is
    // shown.
    if (!m_courseDialog || !ShowsTimeDistance())
        return;
    TChosenCourse course;
    // The dialog gets the activity, place and distance now on the page. A cancelled dialog, or a
    // course without a number, changes nothing.
    if (!m_courseDialog(ActivityName(), Place(), NumberOf(m_numedtTDTDist), course) || course.CourseNr.isEmpty())
        return;
    BindCourse(course);
}

void TActivityPage::BindCourse(const TChosenCourse &course)
{
    {
        // m_filling stays true for the whole block and is restored before the speed is recomputed
        // below.
        const QScopedValueRollback<bool> filling(m_filling, true);
        // A course with more laps than the page has rows binds only its first LapCount laps.
        const int count = qMin(int(course.Laps.size()), int(TCorvaleCommon::LapCount));
        for (int i = 0; i < count; ++i) {
            LapEdit(i, 0)->SetValue(course.Laps.at(i));
            LapEdit(i, 0)->CommitEdit();
        }
        // The lap count is set before LapCountExit, which shows that many rows and recomputes
        // their derived cells.
        m_numedtLaps->SetValue(QString::number(count));
        LapCountExit();
        SetPlace(course.Place);
        m_numedtTDTDist->SetValue(course.Distance);
        // These three values are what ReadTimeDistance stores with the session and what
        // ForgetCourse clears.
        m_courseNr = course.CourseNr;
        m_coursePlace = course.Place;
        m_courseDistance = course.Distance;
    }
    // The speed follows the course's distance.
    const QString time = NumberOf(m_numedtTDTTime);
    // Without a valid time, the speed and km time keep what they held.
    if (TimeDate::IsValidTime(time)) {
        m_numedtTDTAvg->SetValue(TimeDate::Speed(time, NumberOf(m_numedtTDTDist)));
        m_numedtTDTKmTime->SetValue(TimeDate::KmTime(time, NumberOf(m_numedtTDTDist)));
    }
    UpdateSinceLast();
    emit CourseContextChanged();
    // The distance, lap and place fields are now locked, because UpdateControls enables them only
    // without a course.
    UpdateControls();
    emit ControlsChanged();
}

void TActivityPage::CourseValChange()
{
    // A hand change to a value the course set unbinds the course, then refreshes in the same order
    // as BindCourse.
    ForgetCourse();
    emit CourseContextChanged();
    UpdateSinceLast();
    UpdateControls();
    emit ControlsChanged();
}

void TActivityPage::CourseRemoved(const QString &courseNr)
{
    // An empty number never matches, so only the removal of the bound course unbinds the page.
    if (!courseNr.isEmpty() && m_courseNr == courseNr)
        CourseValChange();
}

void TActivityPage::ForgetCourse()
{
    m_courseNr.clear();
    m_coursePlace.clear();
    m_courseDistance.clear();
}

void TActivityPage::UpdateSinceLast()
{
    // The days-since label exists only for the New page.
    if (m_kind != TEntryPageKind::New)
        return;
    m_lblTDTSinceLast->clear();
    const QString date = Date();
    const QString name = ActivityName();
    // The label was cleared above, so a missing course, date or activity leaves it empty.
    if (m_courseNr.isEmpty() || date.isEmpty() || name.isEmpty())
        return;
    // A throw-away object of the chosen type answers from the diary; the
    // loaded activities are not touched.
    const std::unique_ptr<TActivity> activity = m_app.CreateActivity(name);
    // An activity that is not of the time-and-distance kind has no course history, and the label
    // stays empty.
    auto *session = dynamic_cast<TTimeDistanceActivity *>(activity.get());
    if (!session)
        return;
    const int days = session->DaysSinceLastOnCourse(m_courseNr, date);
    // A negative answer leaves the label empty.
    if (days < 0)
        return;
    m_lblTDTSinceLast->setText(
        TTulloUtilString::CountText(days, QStringLiteral(" dag#\\ar# sedan föregående aktivitet på denna bana")));
}

// ---------------------------------------------------------------------------
// Pulse intervals

void TActivityPage::SelectPulses()
{
    if (!m_pulseDialog)
        return;
    // The dialog edits copies, so a cancelled dialog leaves the page's lists untouched.
    QList<qint32> ids = m_pulseIds;
    QList<qint32> percentages = m_pulseValues;
    if (!m_pulseDialog(ids, percentages))
        return;
    SetPulseIntervals(ids, percentages);
}

void TActivityPage::SetPulseIntervals(const QList<qint32> &ids, const QList<qint32> &percentages)
{
    m_pulseIds = ids;
    m_pulseValues = percentages;
    ShowPulseIntervals();
}

void TActivityPage::ShowPulseIntervals()
{
    // The pulse register is consulted only in the Open state. In any other state no row is shown,
    // but m_pulseIds and m_pulseValues are kept.
    const TPulses *pulses = m_app.State() == TCorvaleApp::TState::Open ? &m_app.GetPulses() : nullptr;
    QStringList names, shares;
    // Ids and percentages are paired by position, up to the shorter list.
    for (int i = 0; i < m_pulseIds.size() && i < m_pulseValues.size(); ++i) {
        // An interval removed from the register since is not the session's
        // any more (saving drops it as well).
        if (!pulses || !pulses->PulseExists(m_pulseIds.at(i)))
            continue;
        names.append(pulses->PulseText(m_pulseIds.at(i)) + QStringLiteral(" (puls)"));
        shares.append(QString::number(m_pulseValues.at(i)) + QStringLiteral(" (%)"));
    }
    // The grid is filled between BeginUpdate and EndUpdate, with one row per pair shown.
    m_cplxgrdTDTPulse->BeginUpdate();
    m_cplxgrdTDTPulse->SetRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        m_cplxgrdTDTPulse->SetCells(0, row, names.at(row));
        m_cplxgrdTDTPulse->SetCells(1, row, shares.at(row));
    }
    m_cplxgrdTDTPulse->EndUpdate();
}

// ---------------------------------------------------------------------------
// Enabling

void TActivityPage::UpdateControls()
{
    // A bound course locks the distance, the lap count, each lap distance and the place, since all
    // of them come from the course.
    const bool free = !HasCourse();
    m_numedtTDTDist->setEnabled(free);
    m_numedtLaps->setEnabled(free);
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i)
        LapEdit(i, 0)->setEnabled(free);
    if (m_kind == TEntryPageKind::New)
        m_cmbbxNewLocation->setEnabled(free);
    else
        m_edtEditLocation->setEnabled(free);
    // Slider 0 stands for no value: ShowCommon shows a stored -1 as 0, and ReadCommon stores
    // slider 0 as -1. So an image shows only for a set value.
    m_imgWeather->setVisible(m_trbrWeather->value() > 0);
    m_imgWindDir->setVisible(m_trbrWindDir->value() > 0);
    m_imgSleep->setVisible(m_trbrSleep->value() > 0);
    // The pulse button works only when a dialog callback is set.
    m_btnTDTPulse->setEnabled(static_cast<bool>(m_pulseDialog));
}
