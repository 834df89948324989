// The entry page and the activity objects: which panel fits an activity,
// showing an activity on the page, reading the page into an activity,
// clearing the page and copying "Ändra" to "Ny".

#include "ui/EntryPage.h"

#include "model/ActivityName.h"

#include "app/CorvaleApp.h"
#include "foundation/CompGrid.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/DatePicker.h"
#include "foundation/MessageBox.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "foundation/PGUtilsWidgets.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieWorkout.h"
#include "reference/Exercises.h"
#include "ui/CorvaleCommon.h"
#include "ui/EntryGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>

namespace
{
using TimeDate = TTulloUtilTimeDate;

// The texts a new object holds before anything was set stand for no value
// on the page.
QString shown(const QString &text, const QString &unset = QStringLiteral("-1"))
{
    // Example: shown("-1") gives "" and shown("5") gives "5". Callers pass their own unset text
    // where it differs, such as "0x0", "-" or "Default".
    return text == unset ? QString() : text;
}

// The golf card's rows 1..6 and the hole's field of each.
QString TGolfHole::*const golfRows[] = {&TGolfHole::Par,    &TGolfHole::Distance, &TGolfHole::Hcp,
                                        &TGolfHole::Stroke, &TGolfHole::Score,    &TGolfHole::Putt};

void setSlider(QSlider *slider, int position)
{
    // The position is clamped to the slider's range, so an out-of-range stored value shows at the
    // nearest end.
    slider->setValue(qBound(slider->minimum(), position, slider->maximum()));
}
}

// ---------------------------------------------------------------------------
// Panels

TEntryPanel TActivityPage::PanelOf(const TActivity &activity) const
{
    // The most special classes first: a workout, the time-and-distance
    // types and the games are time activities of their own kind.
    const TActivity *a = &activity;
    if (dynamic_cast<const TWorkout *>(a))
        return TEntryPanel::Workout;
    if (dynamic_cast<const TTimeDistanceActivity *>(a))
        return TEntryPanel::TimeDistance;
    if (dynamic_cast<const TGame *>(a))
        return TEntryPanel::Game;
    if (dynamic_cast<const TSimpleTimeActivity *>(a))
        return TEntryPanel::Time;
    if (dynamic_cast<const TSimpleActivity *>(a))
        return TEntryPanel::Blank;
    if (dynamic_cast<const TDistanceActivity *>(a))
        return TEntryPanel::Distance;
    if (dynamic_cast<const TGolf *>(a))
        return TEntryPanel::Golf;
    if (dynamic_cast<const TOther *>(a))
        return TEntryPanel::Other;
    if (dynamic_cast<const TCardioMeasure *>(a))
        return TEntryPanel::Measure;
    // An object of none of the listed types is refused with an error that differs by page kind.
    throw EUIError(m_kind == TEntryPageKind::New ? QStringLiteral("Invalid activity. Main 01")
                                                 : QStringLiteral("Invalid activity. Main 03"));
}

QWidget *TActivityPage::ComponentOf(TEntryPanel panel) const
{
    // None, or any value not listed, has no panel and gives nullptr.
    switch (panel) {
    case TEntryPanel::Workout:
        return m_pnlWo;
    case TEntryPanel::TimeDistance:
        return m_pnlTDT;
    case TEntryPanel::Game:
        return m_pnlGame;
    case TEntryPanel::Time:
        return m_pnlT;
    case TEntryPanel::Blank:
        return m_pnlBlank;
    case TEntryPanel::Distance:
        return m_pnlDist;
    case TEntryPanel::Golf:
        return m_pnlGolf;
    case TEntryPanel::Other:
        return m_pnlOther;
    case TEntryPanel::Measure:
        return m_pnlMeasure;
    case TEntryPanel::None:
        break;
    }
    return nullptr;
}

void TActivityPage::ShowActivityPanel(TEntryPanel panel)
{
    QWidget *chosen = ComponentOf(panel);
    // m_panel changes even when the panel is already visible, because CalculateCalorieHour and
    // ShowClass switch on it.
    m_panel = panel;
    // An already visible panel means the others are already hidden.
    if (chosen && !chosen->isHidden())
        return;
    // With None, chosen is nullptr and every panel is hidden.
    for (QWidget *other : {m_pnlWo, m_pnlTDT, m_pnlGame, m_pnlT, m_pnlBlank, m_pnlDist, m_pnlGolf, m_pnlOther, m_pnlMeasure}) {
        if (other != chosen)
            other->setVisible(false);
    }
    if (chosen)
        chosen->setVisible(true);
}

// ---------------------------------------------------------------------------
// The activity of the page

QString TActivityPage::ActivityName() const
{
    // On an Edit page the name is the read-only text shown; on a New page it is the chosen item.
    if (m_kind == TEntryPageKind::Edit)
        return m_edtEditActivity->text();
    // Index -1 (nothing chosen) gives an empty name.
    return m_cmbbxNewActivity->currentIndex() >= 0 ? m_cmbbxNewActivity->currentText() : QString();
}

void TActivityPage::SetActivityNames(const QStringList &names)
{
    // Without the activity box nothing is filled.
    if (!m_cmbbxNewActivity)
        return;
    // Signals stay blocked while the list is refilled, so the change handler does not run and the
    // course binding survives.
    const QSignalBlocker blocker(m_cmbbxNewActivity);
    m_cmbbxNewActivity->clear();
    m_cmbbxNewActivity->addItems(names);
    // A renamed activity stays chosen under its new name, with what was
    // typed for it.
    const QString name = m_handledCode.isEmpty() ? QString() : m_app.GetActivityNameList().NameOfCode(m_handledCode);
    // Example: if the stored code now belongs to a renamed activity, that new name is found and
    // chosen. If the code or name is gone, nothing is chosen and both remembered values are
    // dropped.
    const int index = name.isEmpty() ? -1 : m_cmbbxNewActivity->findText(name, Qt::MatchExactly);
    m_cmbbxNewActivity->setCurrentIndex(index);
    if (index >= 0) {
        m_handledActivity = name;
        RefillPlaces(name);
    } else {
        m_handledActivity.clear();
        m_handledCode.clear();
    }
}

void TActivityPage::SelectActivity(const QString &name)
{
    if (!m_cmbbxNewActivity)
        return;
    // A name not in the list is ignored.
    const int index = m_cmbbxNewActivity->findText(name, Qt::MatchExactly);
    if (index < 0)
        return;
    {
        // The index is set with signals blocked, and the handler is then called once with bySender
        // true. Choosing the activity already handled therefore stops at its same-name check.
        const QSignalBlocker blocker(m_cmbbxNewActivity);
        m_cmbbxNewActivity->setCurrentIndex(index);
    }
    cmbbxNewActivityChange(true);
}

QString TActivityPage::Date() const
{
    // Empty when the picker holds no date, which RefuseDate refuses on saving.
    return m_wwdtpDate->Text();
}

QString TActivityPage::Place() const
{
    // New pages keep the place in an editable box, Edit pages in a line edit.
    return m_kind == TEntryPageKind::New ? m_cmbbxNewLocation->currentText() : m_edtEditLocation->text();
}

void TActivityPage::SetPlace(const QString &place)
{
    // m_filling is true while the place is written and is restored on return.
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (m_kind == TEntryPageKind::New)
        m_cmbbxNewLocation->setEditText(place);
    else
        m_edtEditLocation->setText(place);
}

void TActivityPage::RefillPlaces(const QString &name)
{
    if (!m_cmbbxNewLocation)
        return;
    // The place typed stays: refilling the list only changes the choices.
    const QString kept = m_cmbbxNewLocation->currentText();
    QStringList places;
    // The choices are the places known for that activity.
    m_app.GetPlaces(&places, name);
    const QScopedValueRollback<bool> filling(m_filling, true);
    const QSignalBlocker blocker(m_cmbbxNewLocation);
    m_cmbbxNewLocation->clear();
    m_cmbbxNewLocation->addItems(places);
    // Index -1 first, so no list item is selected, then the kept text goes back as the typed
    // place.
    m_cmbbxNewLocation->setCurrentIndex(-1);
    m_cmbbxNewLocation->setEditText(kept);
}

QString TActivityPage::ChosenProgramId() const
{
    // Entry 0 is the empty entry FillWorkPrograms puts first, so box index i maps to m_programIds
    // item i - 1. Example: index 2 gives the second id; index 0 or -1 gives an empty id.
    const int index = m_cmbbxWorkEP->currentIndex();
    if (index <= 0 || index - 1 >= m_programIds.Count())
        return QString();
    return QString::number(m_programIds.Items(index - 1));
}

int TActivityPage::ProgramIndexOf(const QString &programId) const
{
    // The inverse of ChosenProgramId. A non-number, a negative id or an id not in the list gives
    // 0, the empty entry.
    bool ok = false;
    const int id = programId.trimmed().toInt(&ok);
    if (!ok || id < 0)
        return 0;
    const int position = m_programIds.IndexOf(id);
    return position < 0 ? 0 : position + 1;
}

void TActivityPage::FillWorkPrograms()
{
    // The chosen id is read before the list is cleared, so the same program stays chosen if it
    // still exists.
    const QString kept = ChosenProgramId();
    QList<qint32> ids;
    QStringList names;
    m_app.GetExercisePrograms().GetPrograms(ids, names);
    {
        const QSignalBlocker blocker(m_cmbbxWorkEP);
        m_cmbbxWorkEP->clear();
        m_programIds.Clear();
        // The empty first entry means no program, which keeps box indexes one above m_programIds
        // positions.
        m_cmbbxWorkEP->addItem(QString());
        for (int i = 0; i < ids.size(); ++i) {
            m_cmbbxWorkEP->addItem(names.at(i));
            m_programIds.Add(ids.at(i));
        }
        // A program that no longer exists falls back to entry 0.
        m_cmbbxWorkEP->setCurrentIndex(ProgramIndexOf(kept));
    }
    // The handler runs once after the blocker is gone, refreshing the exercise names and the
    // comment for the final choice.
    cmbbxWorkEPChange();
}

// ---------------------------------------------------------------------------
// Showing an activity

void TActivityPage::ShowActivity(const TActivity &activity)
{
    // PanelOf runs first, so an activity of an unknown type throws before any field changes.
    const TEntryPanel panel = PanelOf(activity);
    const QString name = activity.GetActivityName();
    if (m_kind == TEntryPageKind::Edit) {
        // The shown key is what GetLatestHCP passes on and what HasChanges tests against -1.
        m_shownKey = activity.GetSessionNr();
        m_edtEditActivity->setText(name);
    } else {
        // The same bookkeeping as cmbbxNewActivityChange, but with the handler kept silent, so no
        // course binding is dropped and no fields are reset.
        const QSignalBlocker blocker(m_cmbbxNewActivity);
        m_cmbbxNewActivity->setCurrentIndex(m_cmbbxNewActivity->findText(name, Qt::MatchExactly));
        m_handledActivity = name;
        m_handledCode = m_app.GetActivityNameList().CodeOfName(name);
        RefillPlaces(name);
    }
    // The panel is shown before ShowClass, which picks its branch from m_panel.
    ShowActivityPanel(panel);
    ClearClassPanels();
    ShowCommon(activity);
    ShowClass(activity);
    DateExit();
    CalculateCalorieHour();
    UpdateControls();
    // The snapshot is taken after every field and derived value is written, so the page counts as
    // unchanged right after showing.
    MarkUnchanged();
    emit ControlsChanged();
}

void TActivityPage::ShowCommon(const TActivity &activity)
{
    m_wwdtpDate->SetText(activity.GetDate());
    SetPlace(activity.GetPlace());
    m_moComment->setPlainText(activity.GetSessionComment());
    m_numedtWeight->SetValue(activity.GetWeight());
    m_numedtRestPulse->SetValue(activity.GetRestPulse());
    m_numedtAvgPulse->SetValue(activity.GetAvgPulse());
    m_numedtMaxPulse->SetValue(activity.GetMaxPulse());
    m_numedtCalorie->SetValue(activity.GetCalorie());
    // Stored values are shifted by one for the sliders: weather -1 (none) sits at 0, weather 0 at
    // 1.
    setSlider(m_trbrWeather, activity.GetWeather() + 1);
    m_numedtTemp->SetValue(activity.GetTemperature());
    setSlider(m_trbrWindDir, activity.GetWindDir() + 1);
    m_numedtWind->SetValue(activity.GetWind());
    setSlider(m_trbrSleep, activity.GetSleepQuality() + 1);
    m_numedtSleepTime->SetValue(activity.GetSleepDuration());
    UpdatePickers();
}

void TActivityPage::ShowClass(const TActivity &activity)
{
    switch (m_panel) {
    // The static_cast matches the panel PanelOf chose for this same object.
    case TEntryPanel::Workout: {
        const auto &workout = static_cast<const TWorkout &>(activity);
        TWorkoutExercises exercises;
        workout.GetExercises(exercises);
        for (int row = 1; row <= WorkoutProgramSlots; ++row) {
            const TWorkoutExercise &slot = exercises[std::size_t(row - 1)];
            // Program rows fill columns 1 and 2; a repetition of "0x0" or a load of "-1" shows as
            // empty.
            m_cplxgrdWork->SetCells(1, row, shown(slot.Reps, QStringLiteral("0x0")));
            m_cplxgrdWork->SetCells(2, row, shown(slot.Load));
        }
        // The free exercises follow the program slots in one array, so free row k is slot
        // WorkoutProgramSlots + k.
        for (int k = 0; k < WorkoutFreeSlots; ++k) {
            const TWorkoutExercise &slot = exercises[std::size_t(WorkoutProgramSlots + k)];
            TWorkoutFreeRow &row = m_workFree[std::size_t(k)];
            row.name->setText(shown(slot.Name, QStringLiteral("-")));
            row.reps->SetValue(shown(slot.Reps, QStringLiteral("0x0")));
            row.weight->SetValue(shown(slot.Load));
        }
        m_moWorkComment->setPlainText(workout.GetComment());
        {
            const QSignalBlocker blocker(m_cmbbxWorkEP);
            // The program is chosen with signals blocked, and the handler is then called directly
            // to put the program's exercise names in column 0.
            m_cmbbxWorkEP->setCurrentIndex(ProgramIndexOf(workout.GetProgram()));
        }
        cmbbxWorkEPChange();
        break;
    }
    case TEntryPanel::TimeDistance: {
        const auto &session = static_cast<const TTimeDistanceActivity &>(activity);
        m_numedtTDTDist->SetValue(session.GetDistance());
        m_numedtTDTTime->SetValue(session.GetDuration());
        m_moTDTComment->setPlainText(session.GetComment());
        QStringList times, distances;
        // A session with more laps than the page has rows shows only its first LapCount laps.
        const int count = qMin(session.GetLaps(&times, &distances), int(TCorvaleCommon::LapCount));
        {
            const QScopedValueRollback<bool> filling(m_filling, true);
            m_numedtLaps->SetValue(QString::number(count));
            // Every lap cell is emptied first, so rows past the session's laps hold nothing from
            // before.
            ClearLapEdits();
            for (int i = 0; i < count; ++i) {
                LapEdit(i, 0)->SetValue(distances.value(i));
                LapEdit(i, 1)->SetValue(times.value(i));
            }
        }
        m_numedtTDTAvg->SetValue(session.GetSpeed());
        m_numedtTDTKmTime->SetValue(session.GetKmTime());
        // Shows the lap rows and recomputes their derived cells from the distances and split times
        // just set.
        LapCountExit();
        const QString course = session.GetCourseNr().trimmed();
        // ForgetCourse also empties the course place and distance. Only the number is restored,
        // and "-1" means no course.
        ForgetCourse();
        m_courseNr = course == QLatin1String("-1") ? QString() : course;
        QList<qint32> ids, percentages;
        session.GetPulseIntervals(ids, percentages);
        SetPulseIntervals(ids, percentages);
        UpdateSinceLast();
        break;
    }
    case TEntryPanel::Game: {
        const auto &game = static_cast<const TGame &>(activity);
        m_numedtGameTime->SetValue(game.GetDuration());
        // A performance outside the box's items shows nothing chosen.
        m_cmbbxGamePerf->setCurrentIndex(game.GetPerformance() >= 0 && game.GetPerformance() < m_cmbbxGamePerf->count()
                                             ? game.GetPerformance()
                                             : -1);
        m_edtGameGame->setText(shown(game.GetGame(), QStringLiteral("Default")));
        m_moGameComment->setPlainText(game.GetComment());
        break;
    }
    case TEntryPanel::Time: {
        const auto &time = static_cast<const TTimeActivity &>(activity);
        m_numedtTTime->SetValue(time.GetDuration());
        m_moTComment->setPlainText(time.GetComment());
        break;
    }
    case TEntryPanel::Golf: {
        const auto &golf = static_cast<const TGolf &>(activity);
        m_numedtGolfPar->SetValue(shown(golf.GetPar()));
        m_numedtGolfStroke->SetValue(shown(golf.GetStroke()));
        m_numedtGolfPrevHCP->SetValue(shown(golf.GetPrevHcp()));
        m_numedtGolfHcp->SetValue(shown(golf.GetNewHcp()));
        m_numedtGolfCR->SetValue(shown(golf.GetCr()));
        m_numedtGolfSlope->SetValue(shown(golf.GetSlope()));
        m_numedtGolfPutt->SetValue(shown(golf.GetPutt()));
        m_numedtGolfBunker->SetValue(shown(golf.GetBunker()));
        m_numedtGolfScore->SetValue(shown(golf.GetScore()));
        m_chkbxGolfUseGrid->setChecked(golf.GetCalculate());
        m_moGolfComment->setPlainText(golf.GetComment());
        // Each hole's six values fill card rows 1..6 in the order of golfRows.
        const TGolfHoles holes = golf.GetHoles();
        for (int hole = 1; hole <= GolfHoleCount; ++hole) {
            for (int row = 1; row <= 6; ++row)
                m_strgrdGolf->SetCells(hole, row, holes[std::size_t(hole - 1)].*golfRows[row - 1]);
        }
        // Totals are taken from the card (when it is in use) before the strokes, which the card's
        // score depends on.
        CalculateCardTotals();
        CalculateAllowedStrokes();
        break;
    }
    case TEntryPanel::Distance: {
        const auto &distance = static_cast<const TDistanceActivity &>(activity);
        m_numedtDistDist->SetValue(distance.GetDistance());
        m_moDistComment->setPlainText(distance.GetComment());
        break;
    }
    case TEntryPanel::Other: {
        const auto &other = static_cast<const TOther &>(activity);
        m_edtOtherActivity->setText(other.GetOtherActivity());
        m_moOtherComment->setPlainText(other.GetComment());
        break;
    }
    case TEntryPanel::Measure: {
        const auto &measure = static_cast<const TCardioMeasure &>(activity);
        m_numedtMeasure->SetValue(shown(measure.GetMeasure()));
        m_numedtNeck->SetValue(shown(measure.GetNeck()));
        m_numedtShoulder->SetValue(shown(measure.GetShoulder()));
        m_numedtChest->SetValue(shown(measure.GetChest()));
        m_numedtBiceps->SetValue(shown(measure.GetBiceps()));
        m_numedtArm->SetValue(shown(measure.GetArm()));
        m_numedtWaist->SetValue(shown(measure.GetWaist()));
        m_numedtHip->SetValue(shown(measure.GetHip()));
        m_numedtThigh->SetValue(shown(measure.GetThigh()));
        m_numedtCalf->SetValue(shown(measure.GetCalf()));
        // The ratio is derived from the girths just shown.
        WaistHipExit();
        m_moMeasureComment->setPlainText(measure.GetComment());
        break;
    }
    case TEntryPanel::Blank:
    case TEntryPanel::None:
        break;
    }
}

// ---------------------------------------------------------------------------
// Reading the page

void TActivityPage::Refuse(QWidget *field, const QString &message)
{
    // Refuse always ends in EAbort, so nothing after a call in the same method runs; a null field
    // only skips the refocus.
    ShowMessageBox(message, TMessageKind::Error, TMessageButton::OK);
    if (field)
        FocusBack(field);
    // EAbort carries no text; the message box above has already told the user.
    throw EAbort();
}

void TActivityPage::FocusBack(QWidget *field)
{
    // m_refocusing is true only while focus moves back, and its old value is restored on return.
    const QScopedValueRollback<bool> refocusing(m_refocusing, true);
    field->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

QString TActivityPage::NumberOf(const TNumericalEdit *field)
{
    // A field holding a refusal counts as empty here; RequireNumber is the path that reports it.
    if (!field->Refusal().isEmpty())
        return QString();
    const QString typed = field->TypedNumber();
    // Empty texts, durations and search keys pass as typed; only plain numbers are reformatted.
    if (typed.isEmpty() || field->Duration() || TPGCustomEdit::HasSearchKey(typed))
        return typed;
    // What the diary and the list show: 72 kg is 72.0.
    return TTulloUtilString::FormatFixed(field->NumDecimals(), TTulloUtilNumeric::StrToFloat(typed));
}

QString TActivityPage::RequireNumber(TNumericalEdit *field)
{
    // Without a refusal, the value is the same one NumberOf gives.
    const QString refusal = field->Refusal();
    if (refusal.isEmpty())
        return NumberOf(field);
    RefuseTyped(field, refusal);
    return QString();
}

QString TActivityPage::RequireReps(TRepsEdit *field)
{
    // RefuseTyped throws, so the typed repetitions return only when the field has no refusal.
    const QString refusal = field->Refusal();
    if (!refusal.isEmpty())
        RefuseTyped(field, refusal);
    return field->TypedReps();
}

void TActivityPage::RefuseTyped(QWidget *field, const QString &refusal)
{
    // The message is the field's caption, ": " and the refusal. A New page puts the not-saved
    // prefix before it.
    const QString message = CaptionOf(field) + QStringLiteral(": ") + refusal;
    Refuse(field, m_kind == TEntryPageKind::New ? QStringLiteral("Aktiviteten sparades inte: ") + message : message);
}

QString TActivityPage::CaptionOf(const QWidget *field) const
{
    // Lap and free-row fields are named by their number from 1. Example: the distance field of lap
    // i = 2 is named with 3.
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        if (field == LapEdit(i, 0))
            return QStringLiteral("Distans (km) för mellantid %1").arg(i + 1);
    }
    for (std::size_t k = 0; k < m_workFree.size(); ++k) {
        if (field == m_workFree[k].weight)
            return QStringLiteral("Vikt (kg) för fri övning %1").arg(k + 1);
        if (field == m_workFree[k].reps)
            return QStringLiteral("Reps för fri övning %1").arg(k + 1);
    }
    // Other fields take the text of the label whose buddy they are, with the shortcut '&' removed;
    // a field without one is named by its object name.
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->buddy() == field) {
            // No caption of the page holds an ampersand of its own.
            return label->text().remove(QLatin1Char('&'));
        }
    }
    return field->objectName();
}

QString TActivityPage::RequireTime(TNumericalEdit *field, bool saving)
{
    // The field says what is wrong with the time as typed: seconds of 60 or
    // more, a time beyond its limits, a text that is no time.
    QString refusal = field->Refusal();
    const QString time = field->TypedNumber();
    // A field with no refusal of its own can still hold a text that is no valid time, and that
    // gets the general message.
    if (refusal.isEmpty() && !TimeDate::IsValidTime(time))
        refusal = QStringLiteral("Skriv tid som positivt decimaltal");
    if (refusal.isEmpty())
        return time;
    // Nothing derived from an earlier time stays beside a time refused.
    ClearDerivedOf(field);
    // Saving a new activity that cannot be saved says so; the other pages'
    // boxes are the field's own.
    Refuse(field, saving && m_kind == TEntryPageKind::New ? QStringLiteral("Aktiviteten sparades inte: ") + refusal
                                                          : refusal);
    return QString();
}

void TActivityPage::ClearDerivedOf(const TNumericalEdit *field)
{
    // m_filling is true while the cleared values are written and is restored on return.
    const QScopedValueRollback<bool> filling(m_filling, true);
    if (field == m_numedtTDTTime) {
        m_numedtTDTAvg->SetValue(QString());
        m_numedtTDTKmTime->SetValue(QString());
    }
    // Any panel's own time field also clears the calories per hour.
    if (field == m_numedtTDTTime || field == m_numedtGameTime || field == m_numedtTTime)
        m_numedtCalHour->SetValue(QString());
    // A lap's split time clears only that lap's three derived cells.
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        if (field == LapEdit(i, 1)) {
            for (int j = 2; j < 5; ++j)
                LapEdit(i, j)->SetValue(QString());
        }
    }
}

void TActivityPage::ReadInto(TActivity &activity)
{
    // Whatever is still being typed counts: every edit and grid of the
    // page takes over its text first.
    TTulloUtilMisc::CommitEdits(this);
    // The date was checked, and a far one confirmed, before the save began.
    RefuseDate();
    // The common values are stored before the class values are read. A refusal from ReadClass can
    // thus leave the common values already set in the activity.
    ReadCommon(activity);
    ReadClass(activity);
}

void TActivityPage::CheckDate()
{
    // A missing or refused date is refused first, with no question asked.
    RefuseDate();
    const QString date = Date();
    const int year = TimeDate::StrToDate(date).year();
    // Years from 1900 up to next year pass. Example: in year Y, a date in Y + 1 passes and a date
    // in Y + 2 asks first.
    if (year >= 1900 && year <= QDate::currentDate().year() + 1)
        return;
    if (ShowMessageBox(QStringLiteral("Datumet %1 ligger långt från idag. Spara ändå?").arg(date), TMessageKind::Question,
                       TMessageButtons(TMessageButton::Yes) | TMessageButton::No)
        == TMessageResult::Yes)
        return;
    // Answering No puts the focus back on the date and ends the save with EAbort.
    FocusBack(m_wwdtpDate);
    throw EAbort();
}

void TActivityPage::RefuseDate()
{
    // The picker's own refusal comes before the check for an empty date.
    const QString refusal = m_wwdtpDate->Refusal();
    if (!refusal.isEmpty())
        Refuse(m_wwdtpDate, refusal);
    if (Date().isEmpty())
        Refuse(m_wwdtpDate, QStringLiteral("Skriv in ett datum"));
}

QString TActivityPage::CommentOf(QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    // The length is counted in QString units. Example: 10 characters over the limit give a refusal
    // naming the length and the limit.
    if (text.size() <= TActivity::MaxCommentLength)
        return text;
    const QString refusal = QStringLiteral("Aktivitetskommentaren har %1 tecken, men högst %2 får plats. "
                                           "Korta texten och spara igen.")
                                .arg(text.size())
                                .arg(TActivity::MaxCommentLength);
    Refuse(memo, m_kind == TEntryPageKind::New ? QStringLiteral("Aktiviteten sparades inte: ") + refusal : refusal);
    return QString();
}

void TActivityPage::ReadCommon(TActivity &activity)
{
    // In the order of the page, so that the first field refused is the
    // one the user meets first.
    const QString weight = RequireNumber(m_numedtWeight);
    const QString restPulse = RequireNumber(m_numedtRestPulse);
    const QString avgPulse = RequireNumber(m_numedtAvgPulse);
    const QString calorie = RequireNumber(m_numedtCalorie);
    const QString maxPulse = RequireNumber(m_numedtMaxPulse);
    const QString wind = RequireNumber(m_numedtWind);
    const QString temperature = RequireNumber(m_numedtTemp);
    const QString sleepTime = RequireNumber(m_numedtSleepTime);
    activity.SetSessionData(Date(), Place(), m_moComment->toPlainText(), weight);
    activity.SetPulse(restPulse, avgPulse, maxPulse);
    activity.SetCalorie(calorie);
    // The sliders give back the stored values by subtracting the one ShowCommon added: slider 0 is
    // stored as "-1".
    activity.SetWeather(QString::number(m_trbrWeather->value() - 1), QString::number(m_trbrWindDir->value() - 1), wind);
    activity.SetTemperature(temperature);
    activity.SetSleep(QString::number(m_trbrSleep->value() - 1), sleepTime);
}

void TActivityPage::ReadClass(TActivity &activity)
{
    // The branch is chosen from the activity object, not from m_panel.
    switch (PanelOf(activity)) {
    case TEntryPanel::Workout:
        ReadWorkout(activity);
        break;
    case TEntryPanel::TimeDistance:
        ReadTimeDistance(activity);
        break;
    case TEntryPanel::Game: {
        auto &game = static_cast<TGame &>(activity);
        // The time is checked before the comment, so a bad time is the refusal met first.
        const QString duration = RequireTime(m_numedtGameTime, true);
        game.SetComment(CommentOf(m_moGameComment));
        game.SetDuration(duration);
        // The performance is stored as its index; -1 when nothing is chosen.
        game.SetGame(QString::number(m_cmbbxGamePerf->currentIndex()), m_edtGameGame->text());
        break;
    }
    case TEntryPanel::Time: {
        auto &time = static_cast<TTimeActivity &>(activity);
        const QString duration = RequireTime(m_numedtTTime, true);
        time.SetComment(CommentOf(m_moTComment));
        time.SetDuration(duration);
        break;
    }
    case TEntryPanel::Blank:
        // The blank panel has no comment field, so the comment is stored empty.
        activity.SetComment(QString());
        break;
    case TEntryPanel::Golf:
        ReadGolf(activity);
        break;
    case TEntryPanel::Distance: {
        auto &distance = static_cast<TDistanceActivity &>(activity);
        const QString value = RequireNumber(m_numedtDistDist);
        distance.SetComment(CommentOf(m_moDistComment));
        distance.SetDistance(value);
        break;
    }
    case TEntryPanel::Other: {
        auto &other = static_cast<TOther &>(activity);
        other.SetComment(CommentOf(m_moOtherComment));
        other.SetOtherActivity(m_edtOtherActivity->text());
        break;
    }
    case TEntryPanel::Measure: {
        auto &measure = static_cast<TCardioMeasure &>(activity);
        const QString value = RequireNumber(m_numedtMeasure);
        QStringList girths;
        for (TNumericalEdit *girth : {m_numedtNeck, m_numedtShoulder, m_numedtChest, m_numedtBiceps, m_numedtArm,
                                      m_numedtWaist, m_numedtHip, m_numedtThigh, m_numedtCalf})
            girths.append(RequireNumber(girth));
        measure.SetComment(CommentOf(m_moMeasureComment));
        measure.SetMeasure(value);
        // The girths list is neck, shoulder, chest, biceps, arm, waist, hip, thigh, calf (0..8).
        // They are passed as neck, shoulder, calf, thigh, hip, waist, arm, biceps, chest.
        measure.SetBodyMeasures(girths[0], girths[1], girths[8], girths[7], girths[6], girths[5], girths[4], girths[3],
                                girths[2]);
        break;
    }
    case TEntryPanel::None:
        break;
    }
}

void TActivityPage::ReadWorkout(TActivity &activity)
{
    // The comment is checked first; program rows are then taken from the grid as they stand, with
    // no checks.
    auto &workout = static_cast<TWorkout &>(activity);
    workout.SetComment(CommentOf(m_moWorkComment));
    TWorkoutExercises exercises;
    for (int row = 1; row <= WorkoutProgramSlots; ++row) {
        TWorkoutExercise &slot = exercises[std::size_t(row - 1)];
        slot.Name = m_cplxgrdWork->Cells(0, row);
        slot.Reps = m_cplxgrdWork->Cells(1, row);
        slot.Load = m_cplxgrdWork->Cells(2, row);
    }
    for (int k = 0; k < WorkoutFreeSlots; ++k) {
        TWorkoutExercise &slot = exercises[std::size_t(WorkoutProgramSlots + k)];
        try {
            // Free row k uses tags 3k + 1 to 3k + 3 for name, repetitions and weight; k = 1 gives
            // tags 4, 5 and 6.
            auto *name = qobject_cast<QLineEdit *>(TTulloUtilMisc::FindControlByTag(m_grbxWorkFree, 3 * k + 1));
            auto *reps = qobject_cast<TRepsEdit *>(TTulloUtilMisc::FindControlByTag(m_grbxWorkFree, 3 * k + 2));
            auto *weight = qobject_cast<TNumericalEdit *>(TTulloUtilMisc::FindControlByTag(m_grbxWorkFree, 3 * k + 3));
            if (!name || !reps || !weight)
                throw EControlError(QStringLiteral("Tag %1 fanns ej").arg(3 * k + 1));
            slot.Name = name->text();
            // The EAbort of a refused field is not an EControlError, so it leaves the loop
            // uncaught; only a missing or mistyped control becomes a message here.
            slot.Reps = RequireReps(reps);
            slot.Load = RequireNumber(weight);
        } catch (const EControlError &error) {
            Refuse(nullptr, error.Message());
        }
    }
    workout.SetExercises(exercises);
    workout.SetProgram(ChosenProgramId());
    // The rows without an exercise (past the program's end) hold nothing.
    for (int row = 1; row <= WorkoutProgramSlots; ++row) {
        // The grid is tidied after the values were taken, so what is saved still holds whatever
        // those rows had.
        if (m_cplxgrdWork->Cells(0, row).trimmed().isEmpty()) {
            m_cplxgrdWork->SetCells(1, row, QString());
            m_cplxgrdWork->SetCells(2, row, QString());
        }
    }
}

void TActivityPage::ReadTimeDistance(TActivity &activity)
{
    auto &session = static_cast<TTimeDistanceActivity &>(activity);
    // Time, distance and lap count are checked in the order they appear on the page.
    const QString duration = RequireTime(m_numedtTDTTime, true);
    const QString sessionDistance = RequireNumber(m_numedtTDTDist);
    // An empty lap count reads as 0, so no lap rows are read.
    const int count = RequireNumber(m_numedtLaps).toInt();
    QStringList times, distances;
    for (int i = 0; i < count; ++i) {
        // Each lap's distance is checked before its time, and lap by lap from the first.
        distances.append(RequireNumber(LapEdit(i, 0)));
        times.append(RequireTime(LapEdit(i, 1), true));
    }
    session.SetComment(CommentOf(m_moTDTComment));
    session.SetDuration(duration);
    session.SetDistance(sessionDistance);
    session.SetCourseNr(m_courseNr);
    session.SetBoundCourse(m_coursePlace, m_courseDistance);
    // The pulse lists are given to the session only when GetPulseList is true.
    if (session.GetPulseList())
        session.SetPulseIntervals(&m_pulseIds, &m_pulseValues);
    // Each ordering error of the laps is refused at the field the user can correct: the first lap
    // distance or time, or the total distance or time.
    try {
        session.SetLaps(&times, &distances);
    } catch (const EActivityLapsOrder &) {
        Refuse(LapEdit(0, 0), QStringLiteral("Distanser för mellantider måste vara i stigande ordning"));
    } catch (const EActivityLapsDist &) {
        Refuse(m_numedtTDTDist, QStringLiteral("Distansen måste vara längre än distanserna för mellantider"));
    } catch (const EActivityLapsDurOrder &) {
        Refuse(LapEdit(0, 1), QStringLiteral("Mellantiderna måste vara i stigande ordning"));
    } catch (const EActivityLapsDur &) {
        Refuse(m_numedtTDTTime, QStringLiteral("Tiden måste vara längre än mellantiderna"));
    }
}

void TActivityPage::ReadGolf(TActivity &activity)
{
    auto &golf = static_cast<TGolf &>(activity);
    // Only the refusals matter here; the values are read again through NumberOf below.
    for (TNumericalEdit *field : {m_numedtGolfPar, m_numedtGolfStroke, m_numedtGolfPrevHCP, m_numedtGolfHcp, m_numedtGolfCR,
                                  m_numedtGolfSlope, m_numedtGolfPutt, m_numedtGolfBunker, m_numedtGolfScore})
        RequireNumber(field);
    // A score on the page is recomputed from the card, and that can itself be refused.
    if (!NumberOf(m_numedtGolfScore).isEmpty())
        CalculateScore();
    // The fields take plus handicaps, which the strokes are computed for,
    // but a round stores handicaps from 0 to 54 only.
    for (TNumericalEdit *hcp : {m_numedtGolfPrevHCP, m_numedtGolfHcp}) {
        const QString value = NumberOf(hcp);
        // A negative (plus) handicap in either field is refused on saving.
        if (!value.isEmpty() && TTulloUtilNumeric::StrToFloat(value) < 0)
            Refuse(hcp, QStringLiteral("Aktiviteten sparades inte: HCP sparas bara mellan 0 och 54"));
    }
    golf.SetComment(CommentOf(m_moGolfComment));
    TGolfHoles holes;
    // Each hole's six card rows go into its fields in the order of golfRows, trimmed.
    for (int hole = 1; hole <= GolfHoleCount; ++hole) {
        for (int row = 1; row <= 6; ++row)
            holes[std::size_t(hole - 1)].*golfRows[row - 1] = m_strgrdGolf->Cells(hole, row).trimmed();
    }
    try {
        golf.SetRound(NumberOf(m_numedtGolfPar), NumberOf(m_numedtGolfStroke), m_chkbxGolfUseGrid->isChecked(), holes,
                      NumberOf(m_numedtGolfScore), NumberOf(m_numedtGolfBunker), NumberOf(m_numedtGolfPutt),
                      NumberOf(m_numedtGolfSlope), NumberOf(m_numedtGolfCR), NumberOf(m_numedtGolfHcp),
                      NumberOf(m_numedtGolfPrevHCP));
    } catch (const EGolfError &error) {
        // The one check of the round beyond the fields' own: the slope.
        Refuse(m_numedtGolfSlope, QStringLiteral("Aktiviteten sparades inte: ") + error.Message());
    }
}

// ---------------------------------------------------------------------------
// Clearing and copying

void TActivityPage::ClearLapEdits()
{
    // m_filling is true for the writes, and all five columns of every lap row are emptied, shown
    // or not.
    const QScopedValueRollback<bool> filling(m_filling, true);
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        for (int j = 0; j < 5; ++j)
            LapEdit(i, j)->SetValue(QString());
    }
}

void TActivityPage::ClearClassPanels()
{
    // m_filling stays true while every class panel is emptied.
    const QScopedValueRollback<bool> filling(m_filling, true);
    // Workout.
    m_cplxgrdWork->ClearData();
    for (TWorkoutFreeRow &row : m_workFree) {
        row.name->clear();
        row.reps->SetValue(QString());
        row.weight->SetValue(QString());
    }
    m_moWorkComment->clear();
    {
        const QSignalBlocker blocker(m_cmbbxWorkEP);
        // Entry 0 (no program), or -1 when the box is empty. The handler is called directly to put
        // the basic names back.
        m_cmbbxWorkEP->setCurrentIndex(m_cmbbxWorkEP->count() > 0 ? 0 : -1);
    }
    cmbbxWorkEPChange();

    // Time and distance.
    for (TNumericalEdit *edit : {m_numedtTDTTime, m_numedtTDTDist, m_numedtTDTAvg, m_numedtTDTKmTime})
        edit->SetValue(QString());
    m_moTDTComment->clear();
    // With the count at 0, LapCountExit hides every lap row.
    m_numedtLaps->SetValue(QStringLiteral("0"));
    ClearLapEdits();
    LapCountExit();
    ForgetCourse();
    m_lblTDTSinceLast->clear();
    // Both pulse lists are emptied and the pulse grid is redrawn with no rows.
    SetPulseIntervals({}, {});

    // Game, simple time, distance, other.
    m_numedtGameTime->SetValue(QString());
    m_edtGameGame->clear();
    m_cmbbxGamePerf->setCurrentIndex(2);
    m_moGameComment->clear();
    m_numedtTTime->SetValue(QString());
    m_moTComment->clear();
    m_numedtDistDist->SetValue(QString());
    m_moDistComment->clear();
    m_edtOtherActivity->clear();
    m_moOtherComment->clear();

    // Golf.
    for (TNumericalEdit *edit : {m_numedtGolfPar, m_numedtGolfStroke, m_numedtGolfPrevHCP, m_numedtGolfHcp, m_numedtGolfCR,
                                 m_numedtGolfSlope, m_numedtGolfPutt, m_numedtGolfBunker, m_numedtGolfScore,
                                 m_numedtGolfStrokes})
        edit->SetValue(QString());
    m_strgrdGolf->ClearData();
    m_moGolfComment->clear();

    // Body measurement.
    for (TNumericalEdit *edit : {m_numedtMeasure, m_numedtNeck, m_numedtShoulder, m_numedtChest, m_numedtBiceps, m_numedtArm,
                                 m_numedtWaist, m_numedtHip, m_numedtThigh, m_numedtCalf, m_numedtWaistHip})
        edit->SetValue(QString());
    m_moMeasureComment->clear();
}

void TActivityPage::Clear()
{
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        // A cleared page shows today's date; the other common fields are emptied.
        m_wwdtpDate->SetDate(QDate::currentDate());
        SetPlace(QString());
        for (TNumericalEdit *edit : {m_numedtWeight, m_numedtRestPulse, m_numedtAvgPulse, m_numedtMaxPulse, m_numedtCalorie,
                                     m_numedtCalHour, m_numedtWind, m_numedtTemp, m_numedtSleepTime})
            edit->SetValue(QString());
        m_moComment->clear();
        // Slider 0 is the no-value position.
        m_trbrWeather->setValue(0);
        m_trbrWindDir->setValue(0);
        m_trbrSleep->setValue(0);
        UpdatePickers();
        ClearClassPanels();
    }
    // DateExit runs after m_filling is restored, updating the weekday label and the course context
    // for today.
    DateExit();
    // "Ny" holds nothing typed once it is cleared; "Ändra" cleared still
    // differs from the activity it shows.
    if (m_kind == TEntryPageKind::New)
        MarkUnchanged();
    UpdateControls();
    emit ControlsChanged();
}

void TActivityPage::ClearShown()
{
    // With key -1, an Edit page reports no changes.
    m_shownKey = -1;
    if (m_edtEditActivity)
        m_edtEditActivity->clear();
    Clear();
    // The panel is hidden after Clear, which leaves m_panel unchanged.
    ShowActivityPanel(TEntryPanel::None);
    emit ControlsChanged();
}

void TActivityPage::ForgetDiary()
{
    if (m_kind == TEntryPageKind::Edit) {
        ClearShown();
        return;
    }
    {
        const QSignalBlocker blocker(m_cmbbxNewActivity);
        // The activity box is emptied with its handler silent; the remembered name and code are
        // dropped by hand instead.
        m_cmbbxNewActivity->setCurrentIndex(-1);
    }
    m_handledActivity.clear();
    m_handledCode.clear();
    Clear();
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        const QSignalBlocker blocker(m_cmbbxNewLocation);
        // The place list is emptied entirely rather than refilled, since no activity is chosen.
        m_cmbbxNewLocation->clear();
        m_cmbbxNewLocation->setEditText(QString());
    }
    ShowActivityPanel(TEntryPanel::None);
    emit ControlsChanged();
}

QStringList TActivityPage::EditableValues() const
{
    // The snapshot begins with the course number, the pulse ids, a "|" separator and the
    // percentages. It then holds one "objectName=value" entry per named input, in findChildren
    // order. HasChanges compares it as a whole.
    QStringList values{m_courseNr};
    for (const qint32 id : m_pulseIds)
        values.append(QString::number(id));
    values.append(QStringLiteral("|"));
    for (const qint32 percentage : m_pulseValues)
        values.append(QString::number(percentage));
    // The named controls of the page itself; the calendar and the editors
    // of the grids are windows or helpers of their own.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // Unnamed widgets and widgets in another window are left out.
        if (widget->objectName().isEmpty() || widget->window() != window())
            continue;
        // The choice of an activity alone is nothing to be saved.
        if (widget == m_cmbbxNewActivity)
            continue;
        QString value;
        if (const auto *line = qobject_cast<const QLineEdit *>(widget)) {
            if (line->isReadOnly())
                continue;
            value = line->text();
        } else if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget)) {
            if (memo->isReadOnly())
                continue;
            value = memo->toPlainText();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            // The lists of "Ny" are refilled when the diary's registers
            // change; only the text chosen or typed is the user's.
            value = m_kind == TEntryPageKind::New ? combo->currentText()
                                                  : QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
        } else if (const auto *slider = qobject_cast<const QSlider *>(widget)) {
            value = QString::number(slider->value());
        } else if (const auto *check = qobject_cast<const QCheckBox *>(widget)) {
            // A check box counts as "1" or "0".
            value = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto *grid = qobject_cast<const TEntryGrid *>(widget)) {
            for (int row = 0; row < grid->RowCount(); ++row) {
                for (int col = 0; col < grid->ColCount(); ++col) {
                    // Only cells with an editor count, each followed by "|", so a change in any
                    // editable cell changes the entry.
                    if (grid->CellEdit(col, row).Kind != TEntryGrid::TEditKind::None)
                        value += grid->Cells(col, row) + QLatin1Char('|');
                }
            }
        } else {
            continue;
        }
        // Each entry carries the widget's name, so equal texts in different controls do not match
        // each other.
        values.append(widget->objectName() + QLatin1Char('=') + value);
    }
    return values;
}

bool TActivityPage::HasChanges() const
{
    // An Edit page showing no activity has nothing to save.
    if (m_kind == TEntryPageKind::Edit && m_shownKey < 0)
        return false;
    return EditableValues() != m_unchanged;
}

void TActivityPage::MarkUnchanged()
{
    // The snapshot HasChanges compares against; the page counts as unchanged until a control's
    // value differs from it.
    m_unchanged = EditableValues();
}

void TActivityPage::CopyFrom(const TActivityPage &source)
{
    // Only a New page takes a copy, and never from itself.
    if (m_kind != TEntryPageKind::New || &source == this)
        return;
    // An activity not in this page's list leaves the page as it was.
    const int index = m_cmbbxNewActivity->findText(source.ActivityName(), Qt::MatchExactly);
    if (index < 0)
        return;
    {
        const QSignalBlocker blocker(m_cmbbxNewActivity);
        m_cmbbxNewActivity->setCurrentIndex(index);
    }
    // The common values are copied before the handler below, which leaves typed fields alone.
    SetPlace(source.Place());
    m_numedtWeight->SetValue(source.m_numedtWeight->Value());
    m_numedtRestPulse->SetValue(source.m_numedtRestPulse->Value());
    m_numedtAvgPulse->SetValue(source.m_numedtAvgPulse->Value());
    m_numedtMaxPulse->SetValue(source.m_numedtMaxPulse->Value());
    m_numedtCalorie->SetValue(source.m_numedtCalorie->Value());
    m_trbrWeather->setValue(source.m_trbrWeather->value());
    m_trbrWindDir->setValue(source.m_trbrWindDir->value());
    m_trbrSleep->setValue(source.m_trbrSleep->value());
    m_numedtTemp->SetValue(source.m_numedtTemp->Value());
    m_numedtWind->SetValue(source.m_numedtWind->Value());
    m_numedtSleepTime->SetValue(source.m_numedtSleepTime->Value());
    m_moComment->setPlainText(source.m_moComment->toPlainText());
    // A new choice of activity: the binding of the new page goes, the
    // panel follows; the place typed stays.
    m_handledActivity.clear();
    // With m_handledActivity empty, the handler passes its same-name check. It shows the panel,
    // drops any binding of this page and recomputes calories per hour.
    cmbbxNewActivityChange(true);
    UpdatePickers();

    // The source's panel decides what is copied; it follows from the same activity name.
    switch (source.m_panel) {
    case TEntryPanel::Workout: {
        {
            const QSignalBlocker blocker(m_cmbbxWorkEP);
            // The program goes first: the handler writes the exercise names, and repetitions and
            // loads (columns 1 and 2) are copied over them after.
            m_cmbbxWorkEP->setCurrentIndex(ProgramIndexOf(source.ChosenProgramId()));
        }
        cmbbxWorkEPChange();
        for (int row = 1; row <= WorkoutProgramSlots; ++row) {
            for (int col = 1; col <= 2; ++col)
                m_cplxgrdWork->SetCells(col, row, source.m_cplxgrdWork->Cells(col, row));
        }
        for (std::size_t k = 0; k < m_workFree.size(); ++k) {
            m_workFree[k].name->setText(source.m_workFree[k].name->text());
            m_workFree[k].reps->SetValue(source.m_workFree[k].reps->Value());
            m_workFree[k].weight->SetValue(source.m_workFree[k].weight->Value());
        }
        m_moWorkComment->setPlainText(source.m_moWorkComment->toPlainText());
        break;
    }
    case TEntryPanel::TimeDistance: {
        const QScopedValueRollback<bool> filling(m_filling, true);
        m_numedtTDTDist->SetValue(source.m_numedtTDTDist->Value());
        m_numedtTDTTime->SetValue(source.m_numedtTDTTime->Value());
        m_moTDTComment->setPlainText(source.m_moTDTComment->toPlainText());
        m_numedtLaps->SetValue(source.m_numedtLaps->Value());
        ClearLapEdits();
        // Every lap row is copied, not only the counted ones. LapCountExit then shows the count
        // and derives the split columns.
        for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
            LapEdit(i, 0)->SetValue(source.LapEdit(i, 0)->Value());
            LapEdit(i, 1)->SetValue(source.LapEdit(i, 1)->Value());
        }
        LapCountExit();
        m_numedtTDTAvg->SetValue(source.m_numedtTDTAvg->Value());
        m_numedtTDTKmTime->SetValue(source.m_numedtTDTKmTime->Value());
        // The source's course binding replaces this page's, which the handler above had dropped.
        m_courseNr = source.m_courseNr;
        m_coursePlace = source.m_coursePlace;
        m_courseDistance = source.m_courseDistance;
        SetPulseIntervals(source.m_pulseIds, source.m_pulseValues);
        UpdateSinceLast();
        break;
    }
    case TEntryPanel::Game:
        m_numedtGameTime->SetValue(source.m_numedtGameTime->Value());
        m_cmbbxGamePerf->setCurrentIndex(source.m_cmbbxGamePerf->currentIndex());
        m_edtGameGame->setText(source.m_edtGameGame->text());
        m_moGameComment->setPlainText(source.m_moGameComment->toPlainText());
        break;
    case TEntryPanel::Time:
        m_numedtTTime->SetValue(source.m_numedtTTime->Value());
        m_moTComment->setPlainText(source.m_moTComment->toPlainText());
        break;
    case TEntryPanel::Golf:
        m_numedtGolfPar->SetValue(source.m_numedtGolfPar->Value());
        m_numedtGolfCR->SetValue(source.m_numedtGolfCR->Value());
        m_numedtGolfSlope->SetValue(source.m_numedtGolfSlope->Value());
        m_numedtGolfBunker->SetValue(source.m_numedtGolfBunker->Value());
        m_numedtGolfPutt->SetValue(source.m_numedtGolfPutt->Value());
        m_numedtGolfPrevHCP->SetValue(source.m_numedtGolfPrevHCP->Value());
        m_moGolfComment->setPlainText(source.m_moGolfComment->toPlainText());
        // The strokes field is copied as it is; stroke, handicap and score fields are not.
        // CalculateCardTotals refills par, strokes and putts from the card only when this page's
        // grid box is checked.
        m_numedtGolfStrokes->SetValue(source.m_numedtGolfStrokes->Value());
        for (int hole = 1; hole <= GolfHoleCount; ++hole) {
            for (int row = 1; row <= 6; ++row)
                m_strgrdGolf->SetCells(hole, row, source.m_strgrdGolf->Cells(hole, row));
        }
        CalculateCardTotals();
        break;
    case TEntryPanel::Distance:
        m_numedtDistDist->SetValue(source.m_numedtDistDist->Value());
        m_moDistComment->setPlainText(source.m_moDistComment->toPlainText());
        break;
    case TEntryPanel::Other:
        m_edtOtherActivity->setText(source.m_edtOtherActivity->text());
        m_moOtherComment->setPlainText(source.m_moOtherComment->toPlainText());
        break;
    case TEntryPanel::Measure:
        for (auto [target, from] : {std::pair{m_numedtMeasure, source.m_numedtMeasure}, {m_numedtNeck, source.m_numedtNeck},
                                    {m_numedtShoulder, source.m_numedtShoulder}, {m_numedtChest, source.m_numedtChest},
                                    {m_numedtBiceps, source.m_numedtBiceps}, {m_numedtArm, source.m_numedtArm},
                                    {m_numedtWaist, source.m_numedtWaist}, {m_numedtHip, source.m_numedtHip},
                                    {m_numedtThigh, source.m_numedtThigh}, {m_numedtCalf, source.m_numedtCalf}})
            target->SetValue(from->Value());
        m_moMeasureComment->setPlainText(source.m_moMeasureComment->toPlainText());
        // The ratio is derived again from the girths just copied.
        WaistHipExit();
        break;
    case TEntryPanel::Blank:
    case TEntryPanel::None:
        break;
    }
    // A final refresh after any branch: calories per hour, the course context, locked fields and
    // listeners.
    CalculateCalorieHour();
    emit CourseContextChanged();
    UpdateControls();
    emit ControlsChanged();
}
