// The entry page: construction, the pickers and the connections of its
// handlers. Reading and showing activities is in EntryPageValues.cpp, the
// derived values, laps, golf card, programs, course binding and pulse
// intervals in EntryPageHandlers.cpp.

#include "ui/EntryPage.h"

#include "app/CorvaleApp.h"
#include "foundation/CompGrid.h"
#include "foundation/DatePicker.h"
#include "foundation/ErrorGuard.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtilsWidgets.h"
#include "ui/CorvaleCommon.h"
#include "ui/EntryGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace
{
// Hints of the two help pictures stay up a minute, the others ten seconds.
constexpr int LongHintDuration = 60000;
constexpr int HintDuration = 10000;

// Builds a caption label. With a buddy, the & mnemonic in the text (as in "&Datum") moves the
// focus to that control. With a null buddy the label is plain text, as for "Kommentar:" and
// "(kcal/tim)".
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// A horizontal slider from 0 to maximum. It moves one position per page key and shows a tick under
// every position, so each tick is one choice. Position 0 is the empty choice, which the picker
// handlers show with no text and no picture.
QSlider *trackBar(QWidget *parent, const QString &name, int maximum)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setMinimumWidth(120);
    return bar;
}

QLabel *picture(QWidget *parent, const QString &name)
{
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    // A fixed 32 × 32 box, so every picture of a picker takes the same room whatever its image.
    image->setFixedSize(32, 32);
    // Hidden at position 0, the picture keeps its room, so that choosing a
    // position moves nothing around it.
    QSizePolicy policy = image->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    image->setSizePolicy(policy);
    // Starts hidden, since every slider starts at position 0.
    image->setVisible(false);
    return image;
}

// One title per row of the golf grid, in row order. Index 0 lands in the corner cell (0, 0) beside
// the hole numbers; indexes 1 to 6 name the rows whose edit rules BuildGolfPanel sets with the
// same numbers.
const QString golfRowTitles[] = {QStringLiteral("Hål nr"),  QStringLiteral("Par"),   QStringLiteral("Distans (m)"),
                                 QStringLiteral("HCP"),     QStringLiteral("Slag"),  QStringLiteral("Poäng"),
                                 QStringLiteral("Puttar")};
}

// The page is built in a fixed order: the common block and all nine panels come first, so the
// search for numeric edits below finds every field; then the handlers are connected, and only
// after that is the page cleared, set out of lap calculation mode and set to TEntryPanel::None.
TActivityPage::TActivityPage(TCorvaleApp &app, TEntryPageKind kind, QWidget *parent)
    : QWidget(parent), m_app(app), m_kind(kind)
{
    // Object names carry the page kind, as pgNewEntry or pgEditEntry, so the controls of the two
    // pages have distinct names.
    setObjectName(QStringLiteral("pg") + Prefix() + QStringLiteral("Entry"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrbx") + Prefix() + QStringLiteral("Entry"));
    // widgetResizable lets the content follow the scroll area's width; when the window is shorter
    // than the content, the page scrolls vertically instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *layout = new QVBoxLayout(content);
    BuildCommonBlock(content);
    BuildPanels(content);
    // The stretch after the panels keeps the blocks at the top when the window is taller than they
    // need.
    layout->addStretch(1);
    scroll->setWidget(content);

    // Every number and repetitions the user types stays as typed, however
    // wrong: the page refuses it when it is saved, naming the field and what
    // it takes.
    const QList<TNumericalEdit *> numbers = findChildren<TNumericalEdit *>();
    // Read-only edits are skipped. They only show derived values (kcal per hour, speed, kilometre
    // time, lap times, received strokes, waist/hip) and take no typing.
    for (TNumericalEdit *number : numbers) {
        if (!number->isReadOnly())
            number->SetKeepsTyped(true);
    }
    // The repetitions of the free rows are TRepsEdit, not TNumericalEdit, so the search above
    // misses them and they are set here one by one.
    for (TWorkoutFreeRow &row : m_workFree)
        row.reps->SetKeepsTyped(true);
    ConnectHandlers();
    // Clear and the two calls after it run with every handler already connected.
    Clear();
    ShowLapCalcMode(false);
    ShowActivityPanel(TEntryPanel::None);
}

TActivityPage::~TActivityPage() = default;

QString TActivityPage::Prefix() const
{
    // Only TEntryPageKind::New gives "New"; every other kind gives "Edit".
    return m_kind == TEntryPageKind::New ? QStringLiteral("New") : QStringLiteral("Edit");
}

QString TActivityPage::Name(const char *base) const
{
    // "numedt" + "Weight" gives numedtNewWeight or numedtEditWeight: the
    // type prefix is the lower-case start of the base.
    const QString text = QLatin1String(base);
    int split = 0;
    // The scan stops at the first character that is not lower case. A base with no capital at all
    // gets the kind appended at its end.
    while (split < text.size() && text.at(split).isLower())
        ++split;
    return text.left(split) + Prefix() + text.mid(split);
}

// A numeric field named through Name, with its limits and decimals. Negative input is allowed
// exactly when the minimum is written with a leading minus: "-150" for the temperature and "-15"
// for the handicaps allow it, and every "0" minimum does not. Every field made here shows its hint
// for HintDuration and is at most 90 pixels wide.
TNumericalEdit *TActivityPage::NumEdit(QWidget *parent, const char *base, const QString &min, const QString &max,
                                       int decimals)
{
    auto *edit = new TNumericalEdit(Name(base), parent);
    edit->SetNumDecimals(decimals);
    edit->SetNegValues(min.startsWith(QLatin1Char('-')));
    edit->SetMaxValue(max);
    edit->SetMinValue(min);
    edit->setToolTipDuration(HintDuration);
    edit->setMaximumWidth(90);
    return edit;
}

QPlainTextEdit *TActivityPage::Memo(QWidget *parent, const char *base)
{
    // No length limit: whatever is typed or pasted stays as it is. The
    // session comment takes any length; a type's comment longer than its
    // column holds is refused when the page is saved (CommentOf).
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(Name(base));
    // Tab moves on to the next control instead of typing a tab character, so keyboard users are
    // not held in the memo.
    memo->setTabChangesFocus(true);
    memo->setMaximumHeight(60);
    return memo;
}

// Builds the fields every activity shares. Date, activity, place, weight, pulses, calories and the
// general comment go in a grid on the left; weather, wind and rest go in group boxes on the right.
// The left side gets three parts of the width to the right's two.
void TActivityPage::BuildCommonBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(Name("pnlCommon"));
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    // The block is added to the content's layout, so the content must already have its
    // QVBoxLayout. It stands above the panels because it is added before them.
    parent->layout()->addWidget(block);

    auto *left = new QGridLayout;
    row->addLayout(left, 3);

    m_wwdtpDate = new TDatePicker(Name("wwdtpDate"), block);
    m_lblDateDayWeek = new QLabel(block);
    m_lblDateDayWeek->setObjectName(Name("lblDateDayWeek"));
    left->addWidget(caption(QStringLiteral("&Datum"), m_wwdtpDate, block), 0, 0);
    left->addWidget(m_wwdtpDate, 0, 1);
    // The weekday label spans columns 2 to 4 of the date row, beside the date picker.
    left->addWidget(m_lblDateDayWeek, 0, 2, 1, 3);

    QWidget *activity = nullptr;
    QWidget *location = nullptr;
    // The new page chooses the activity from a fixed list and the place from an editable list,
    // where NoInsert keeps a typed place out of the list. The edit page shows the activity
    // read-only and the place as a line edit. Both place fields hold at most 60 characters. Only
    // this branch creates the two combo boxes, and ConnectHandlers connects them only when
    // m_cmbbxNewActivity is set.
    if (m_kind == TEntryPageKind::New) {
        m_cmbbxNewActivity = new QComboBox(block);
        m_cmbbxNewActivity->setObjectName(QStringLiteral("cmbbxNewActivity"));
        m_cmbbxNewActivity->setEditable(false);
        activity = m_cmbbxNewActivity;
        m_cmbbxNewLocation = new QComboBox(block);
        m_cmbbxNewLocation->setObjectName(QStringLiteral("cmbbxNewLocation"));
        m_cmbbxNewLocation->setEditable(true);
        m_cmbbxNewLocation->setInsertPolicy(QComboBox::NoInsert);
        m_cmbbxNewLocation->lineEdit()->setMaxLength(60);
        location = m_cmbbxNewLocation;
    } else {
        m_edtEditActivity = new QLineEdit(block);
        m_edtEditActivity->setObjectName(QStringLiteral("edtEditActivity"));
        m_edtEditActivity->setReadOnly(true);
        activity = m_edtEditActivity;
        m_edtEditLocation = new QLineEdit(block);
        m_edtEditLocation->setObjectName(QStringLiteral("edtEditLocation"));
        m_edtEditLocation->setMaxLength(60);
        location = m_edtEditLocation;
    }
    left->addWidget(caption(QStringLiteral("A&ktivitet"), activity, block), 1, 0);
    left->addWidget(activity, 1, 1, 1, 2);
    left->addWidget(caption(QStringLiteral("P&lats"), location, block), 2, 0);
    left->addWidget(location, 2, 1, 1, 4);

    // Weight from 0 to 999 kg with one decimal.
    m_numedtWeight = NumEdit(block, "numedtWeight", QStringLiteral("0"), QStringLiteral("999"), 1);
    left->addWidget(caption(QStringLiteral("Vik&t (kg)"), m_numedtWeight, block), 3, 0);
    left->addWidget(m_numedtWeight, 3, 1);

    // The three pulses are whole numbers from 0 to 999. Rest and average share row 4; the maximum
    // sits in row 5 beside the calories.
    m_numedtRestPulse = NumEdit(block, "numedtRestPulse", QStringLiteral("0"), QStringLiteral("999"), 0);
    m_numedtAvgPulse = NumEdit(block, "numedtAvgPulse", QStringLiteral("0"), QStringLiteral("999"), 0);
    m_numedtMaxPulse = NumEdit(block, "numedtMaxPulse", QStringLiteral("0"), QStringLiteral("999"), 0);
    left->addWidget(caption(QStringLiteral("Vilopuls (puls)"), m_numedtRestPulse, block), 4, 0);
    left->addWidget(m_numedtRestPulse, 4, 1);
    left->addWidget(caption(QStringLiteral("Medelpuls (puls)"), m_numedtAvgPulse, block), 4, 2);
    left->addWidget(m_numedtAvgPulse, 4, 3);
    left->addWidget(caption(QStringLiteral("Ma&xpuls (puls)"), m_numedtMaxPulse, block), 5, 2);
    left->addWidget(m_numedtMaxPulse, 5, 3);

    // Calories take whole numbers up to 99999; the per-hour field has the wider range 0 to 9999999
    // because it is computed.
    m_numedtCalorie = NumEdit(block, "numedtCalorie", QStringLiteral("0"), QStringLiteral("99999"), 0);
    m_numedtCalHour = NumEdit(block, "numedtCalHour", QStringLiteral("0"), QStringLiteral("9999999"), 0);
    // Kcal per hour is derived, so it is read-only and NoFocus, which makes Tab skip it;
    // CalculateCalorieHour fills it when the calorie field is left.
    m_numedtCalHour->setReadOnly(true);
    m_numedtCalHour->setFocusPolicy(Qt::NoFocus);
    left->addWidget(caption(QStringLiteral("F&örbränning (kcal)"), m_numedtCalorie, block), 5, 0);
    left->addWidget(m_numedtCalorie, 5, 1);
    left->addWidget(m_numedtCalHour, 6, 1);
    // The caption has no buddy: the field it names cannot take the focus.
    left->addWidget(caption(QStringLiteral("(kcal/tim)"), nullptr, block), 6, 0);

    m_moComment = Memo(block, "moComment");
    left->addWidget(caption(QStringLiteral("Allmän k&ommentar"), m_moComment, block), 7, 0);
    left->addWidget(m_moComment, 7, 1, 1, 4);

    // Weather, wind and rest.
    auto *right = new QVBoxLayout;
    row->addLayout(right, 2);
    auto *weather = new QGroupBox(QStringLiteral("V&äder"), block);
    weather->setObjectName(Name("grbxWeather"));
    auto *weatherGrid = new QGridLayout(weather);
    // Weather positions run from 0 to 14. Positions 1 to 14 each pick a weather text and picture;
    // 0 picks none.
    m_trbrWeather = trackBar(weather, Name("trbrWeather"), 14);
    m_lblWeather = new QLabel(weather);
    m_lblWeather->setObjectName(Name("lblWeather"));
    m_imgWeather = picture(weather, Name("imgWeather"));
    // The help picture beside the weather slider carries the weather hint and keeps it up for
    // LongHintDuration.
    m_imgSmhiWeather = new QLabel(weather);
    m_imgSmhiWeather->setObjectName(Name("imgSmhiWeather"));
    m_imgSmhiWeather->setPixmap(TCorvaleCommon::HelpPicture());
    m_imgSmhiWeather->setToolTip(TCorvaleCommon::WeatherHint());
    m_imgSmhiWeather->setToolTipDuration(LongHintDuration);
    weatherGrid->addWidget(m_trbrWeather, 0, 0);
    weatherGrid->addWidget(m_imgWeather, 0, 1);
    weatherGrid->addWidget(m_imgSmhiWeather, 0, 2);
    weatherGrid->addWidget(m_lblWeather, 1, 0, 1, 3);

    // Wind direction positions run from 0 to 9, with 0 as no direction.
    m_trbrWindDir = trackBar(weather, Name("trbrWindDir"), 9);
    m_lblWindDir = new QLabel(weather);
    m_lblWindDir->setObjectName(Name("lblWindDir"));
    m_imgWindDir = picture(weather, Name("imgWindDir"));
    weatherGrid->addWidget(m_trbrWindDir, 2, 0);
    weatherGrid->addWidget(m_imgWindDir, 2, 1);
    weatherGrid->addWidget(m_lblWindDir, 3, 0, 1, 3);

    // Wind speed from 0 to 99 m/s with one decimal.
    m_numedtWind = NumEdit(weather, "numedtWind", QStringLiteral("0"), QStringLiteral("99"), 1);
    // A second help picture, with the wind hint and the long hint duration, stands at the end of
    // the wind speed row.
    m_imgSmhiWind = new QLabel(weather);
    m_imgSmhiWind->setObjectName(Name("imgSmhiWind"));
    m_imgSmhiWind->setPixmap(TCorvaleCommon::HelpPicture());
    m_imgSmhiWind->setToolTip(TCorvaleCommon::WindHint());
    m_imgSmhiWind->setToolTipDuration(LongHintDuration);
    auto *windRow = new QHBoxLayout;
    windRow->addWidget(caption(QStringLiteral("Vindhastighet (m/s)"), m_numedtWind, weather));
    windRow->addWidget(m_numedtWind);
    windRow->addWidget(m_imgSmhiWind);
    windRow->addStretch(1);
    weatherGrid->addLayout(windRow, 4, 0, 1, 3);

    // Temperature from -150 to 150 with one decimal; the leading minus of the minimum makes
    // NumEdit accept negative values.
    m_numedtTemp = NumEdit(weather, "numedtTemp", QStringLiteral("-150"), QStringLiteral("150"), 1);
    auto *tempRow = new QHBoxLayout;
    tempRow->addWidget(caption(QStringLiteral("T&emperatur (º)"), m_numedtTemp, weather));
    tempRow->addWidget(m_numedtTemp);
    tempRow->addStretch(1);
    weatherGrid->addLayout(tempRow, 5, 0, 1, 3);
    right->addWidget(weather);

    auto *rest = new QGroupBox(QStringLiteral("Vila"), block);
    rest->setObjectName(Name("grbxSleep"));
    auto *restGrid = new QGridLayout(rest);
    // Sleep quality positions run from 0 to 3. The rest time runs from 0 to 99 hours with two
    // decimals.
    m_trbrSleep = trackBar(rest, Name("trbrSleep"), 3);
    m_lblSleepQuality = new QLabel(rest);
    m_lblSleepQuality->setObjectName(Name("lblSleepQuality"));
    m_imgSleep = picture(rest, Name("imgSleep"));
    m_numedtSleepTime = NumEdit(rest, "numedtSleepTime", QStringLiteral("0"), QStringLiteral("99"), 2);
    restGrid->addWidget(m_trbrSleep, 0, 0);
    restGrid->addWidget(m_imgSleep, 0, 1);
    restGrid->addWidget(m_lblSleepQuality, 1, 0, 1, 2);
    auto *sleepRow = new QHBoxLayout;
    sleepRow->addWidget(caption(QStringLiteral("Vilotid (tim)"), m_numedtSleepTime, rest));
    sleepRow->addWidget(m_numedtSleepTime);
    sleepRow->addStretch(1);
    restGrid->addLayout(sleepRow, 2, 0, 1, 2);
    right->addWidget(rest);
    right->addStretch(1);
}

// Each Build*Panel creates its panel without a parent. Here all nine are reparented to the
// pnlClass container and stacked in one vertical layout, in the listed order, below the common
// block.
void TActivityPage::BuildPanels(QWidget *parent)
{
    auto *panels = new QWidget(parent);
    panels->setObjectName(Name("pnlClass"));
    auto *layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pnlWo = BuildWorkoutPanel();
    m_pnlTDT = BuildTimeDistancePanel();
    m_pnlGame = BuildGamePanel();
    m_pnlT = BuildTimePanel();
    m_pnlBlank = BuildBlankPanel();
    m_pnlDist = BuildDistancePanel();
    m_pnlGolf = BuildGolfPanel();
    m_pnlOther = BuildOtherPanel();
    m_pnlMeasure = BuildMeasurePanel();
    for (QWidget *panel : {m_pnlWo, m_pnlTDT, m_pnlGame, m_pnlT, m_pnlBlank, m_pnlDist, m_pnlGolf, m_pnlOther, m_pnlMeasure}) {
        // setParent comes before addWidget, so every panel already belongs to the container when
        // the layout takes it.
        panel->setParent(panels);
        layout->addWidget(panel);
    }
    parent->layout()->addWidget(panels);
}

// The workout panel has the program picker and its read-only comment at the top, the program grid
// with the free exercises beside it below, and the activity comment at the bottom.
QWidget *TActivityPage::BuildWorkoutPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlWo"));
    auto *grid = new QGridLayout(panel);

    m_cmbbxWorkEP = new QComboBox(panel);
    m_cmbbxWorkEP->setObjectName(Name("cmbbxWorkEP"));
    m_cmbbxWorkEP->setEditable(false);
    m_cmbbxWorkEP->setMinimumContentsLength(20);
    m_edtWorkEPComment = new QLineEdit(panel);
    m_edtWorkEPComment->setObjectName(Name("edtWorkEPComment"));
    m_edtWorkEPComment->setReadOnly(true);
    grid->addWidget(caption(QStringLiteral("&Styrketräningsprogram"), m_cmbbxWorkEP, panel), 0, 0);
    grid->addWidget(m_cmbbxWorkEP, 0, 1);
    grid->addWidget(caption(QStringLiteral("Kommentar:"), nullptr, panel), 0, 2);
    grid->addWidget(m_edtWorkEPComment, 0, 3);

    // The program grid has 3 columns and 16 rows with the title row included, which leaves 15
    // exercise rows. Column 0 is the title column, so the exercise names are grey titles that
    // cannot be edited. Only repetitions (column 1, "99x99") and weight (column 2, 0 to 999.9 with
    // one decimal) take input.
    m_cplxgrdWork = new TEntryGrid(3, 16, panel);
    m_cplxgrdWork->setObjectName(Name("cplxgrdWork"));
    m_cplxgrdWork->SetCells(0, 0, QStringLiteral("Övning"));
    m_cplxgrdWork->SetCells(1, 0, QStringLiteral("Reps"));
    m_cplxgrdWork->SetCells(2, 0, QStringLiteral("Vikt (kg)"));
    m_cplxgrdWork->SetColWidths(0, 140);
    m_cplxgrdWork->SetColWidths(1, 60);
    m_cplxgrdWork->SetColWidths(2, 70);
    TEntryGrid::TCellEdit reps;
    reps.Kind = TEntryGrid::TEditKind::Reps;
    m_cplxgrdWork->SetColEdit(1, reps);
    TEntryGrid::TCellEdit load;
    load.Kind = TEntryGrid::TEditKind::Number;
    load.Maximum = QStringLiteral("999.9");
    load.Decimals = 1;
    m_cplxgrdWork->SetColEdit(2, load);
    // The width is the three column widths, 140 + 60 + 70 = 270, plus 4. The height is 16 rows of
    // 20 pixels plus 4, which is 324.
    m_cplxgrdWork->setFixedSize(140 + 60 + 70 + 4, 16 * 20 + 4);
    grid->addWidget(caption(QStringLiteral("Styrketränings&programmet"), m_cplxgrdWork, panel), 1, 0, 1, 2);
    grid->addWidget(m_cplxgrdWork, 2, 0, 1, 2);

    // The free rows are found by their tags: 3k + 1 name, 3k + 2
    // repetitions, 3k + 3 weight for row k.
    auto *free = new QGroupBox(QStringLiteral("&Fria övningar"), panel);
    free->setObjectName(Name("grbxWorkFree"));
    m_grbxWorkFree = free;
    auto *freeGrid = new QGridLayout(free);
    freeGrid->addWidget(new QLabel(QStringLiteral("Övning"), free), 0, 0);
    freeGrid->addWidget(new QLabel(QStringLiteral("Reps"), free), 0, 1);
    freeGrid->addWidget(new QLabel(QStringLiteral("Vikt (kg)"), free), 0, 2);
    // There are four free rows, k = 0 to 3. Row k's widgets are named with k + 1, as
    // edtNewWorkFree1 for k = 0, and tagged 3k + 1 to 3k + 3, so the last row gets tags 10, 11 and
    // 12.
    for (int k = 0; k < 4; ++k) {
        TWorkoutFreeRow &row = m_workFree[std::size_t(k)];
        row.name = new QLineEdit(free);
        row.name->setObjectName(QStringLiteral("edt%1WorkFree%2").arg(Prefix()).arg(k + 1));
        row.name->setMaxLength(20);
        TTulloUtilMisc::SetTag(row.name, 3 * k + 1);
        row.reps = new TRepsEdit(QStringLiteral("redt%1WorkFree%2").arg(Prefix()).arg(k + 1), free);
        row.reps->setMaximumWidth(60);
        TTulloUtilMisc::SetTag(row.reps, 3 * k + 2);
        // The free weight is made directly rather than through NumEdit, so no hint duration is set
        // and its width is capped at 70 pixels; its limits are 0 to 999 with one decimal. It is a
        // writable TNumericalEdit, so the constructor's loop still makes it keep what is typed.
        row.weight = new TNumericalEdit(QStringLiteral("numedt%1WorkFree%2").arg(Prefix()).arg(k + 1), free);
        row.weight->SetNumDecimals(1);
        row.weight->SetNegValues(false);
        row.weight->SetMaxValue(QStringLiteral("999"));
        row.weight->SetMinValue(QStringLiteral("0"));
        row.weight->setMaximumWidth(70);
        TTulloUtilMisc::SetTag(row.weight, 3 * k + 3);
        freeGrid->addWidget(row.name, k + 1, 0);
        freeGrid->addWidget(row.reps, k + 1, 1);
        freeGrid->addWidget(row.weight, k + 1, 2);
    }
    // The free group spans columns 2 and 3 of the grid row, top-aligned beside the program grid.
    grid->addWidget(free, 2, 2, 1, 2, Qt::AlignTop);

    m_moWorkComment = Memo(panel, "moWorkComment");
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moWorkComment, panel), 3, 0);
    grid->addWidget(m_moWorkComment, 3, 1, 1, 3);
    return panel;
}

// The time-and-distance panel holds the time and distance fields with two derived values, the
// pulse intervals, the lap count, the lap table and the activity comment.
QWidget *TActivityPage::BuildTimeDistancePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlTDT"));
    auto *grid = new QGridLayout(panel);
    // No margin above or below: the page then fits a screen of 768 lines.
    grid->setContentsMargins(grid->contentsMargins().left(), 0, grid->contentsMargins().right(), 0);

    // The time is marked as a duration, and the distance runs from 0 to 999 km with two decimals.
    // Speed and kilometre time get wider ranges, since they are computed from these two.
    m_numedtTDTTime = NumEdit(panel, "numedtTDTTime", QStringLiteral("0"), QStringLiteral("999"), 2);
    m_numedtTDTTime->SetDuration(true);
    m_numedtTDTDist = NumEdit(panel, "numedtTDTDist", QStringLiteral("0"), QStringLiteral("999"), 2);
    m_numedtTDTAvg = NumEdit(panel, "numedtTDTAvg", QStringLiteral("0"), QStringLiteral("99999"), 2);
    m_numedtTDTKmTime = NumEdit(panel, "numedtTDTKmTime", QStringLiteral("0"), QStringLiteral("99999"), 2);
    // The two derived fields are read-only and NoFocus; FloatCalcExit refreshes them when time or
    // distance is left.
    for (TNumericalEdit *derived : {m_numedtTDTAvg, m_numedtTDTKmTime}) {
        derived->setReadOnly(true);
        derived->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(caption(QStringLiteral("T&id (min)"), m_numedtTDTTime, panel), 0, 0);
    grid->addWidget(m_numedtTDTTime, 0, 1);
    grid->addWidget(caption(QStringLiteral("Di&stans (km)"), m_numedtTDTDist, panel), 1, 0);
    grid->addWidget(m_numedtTDTDist, 1, 1);
    grid->addWidget(caption(QStringLiteral("Hastighet (km/tim)"), m_numedtTDTAvg, panel), 0, 2);
    grid->addWidget(m_numedtTDTAvg, 0, 3);
    grid->addWidget(caption(QStringLiteral("Kilometertid (min/km)"), m_numedtTDTKmTime, panel), 1, 2);
    grid->addWidget(m_numedtTDTKmTime, 1, 3);

    m_lblTDTSinceLast = new QLabel(panel);
    m_lblTDTSinceLast->setObjectName(Name("lblTDTSinceLast"));

    // The pulse interval grid has two columns, band and share, no fixed rows or columns and no
    // rows yet. Its settings are made between BeginUpdate and EndUpdate.
    m_cplxgrdTDTPulse = new TComplexGrid(panel);
    m_cplxgrdTDTPulse->setObjectName(Name("cplxgrdTDTPulse"));
    m_cplxgrdTDTPulse->BeginUpdate();
    m_cplxgrdTDTPulse->SetOptionsComplex(TCompGridOptions());
    m_cplxgrdTDTPulse->SetFixedCols(0);
    m_cplxgrdTDTPulse->SetFixedRows(0);
    m_cplxgrdTDTPulse->SetColCount(2);
    m_cplxgrdTDTPulse->SetRowCount(0);
    // Wide enough for the longest texts of the cells.
    const QFontMetrics pulseMetrics(m_cplxgrdTDTPulse->font());
    // Each width is the measured width of a sample text of the longest kind, plus 12 pixels of
    // room, in the grid's own font. The columns therefore follow the font size.
    const int bandWidth = pulseMetrics.horizontalAdvance(QStringLiteral("999-999 (puls)")) + 12;
    const int shareWidth = pulseMetrics.horizontalAdvance(QStringLiteral("100 (%)")) + 12;
    m_cplxgrdTDTPulse->SetColWidths(0, bandWidth);
    m_cplxgrdTDTPulse->SetColWidths(1, shareWidth);
    m_cplxgrdTDTPulse->EndUpdate();
    // The width adds 6 to the two column widths. The height is seven rows of 18 pixels plus 4,
    // which is 130.
    m_cplxgrdTDTPulse->setFixedSize(bandWidth + shareWidth + 6, 7 * 18 + 4);
    // The "..." button runs SelectPulses. It is the caption's buddy, so "&Pulsintervall" moves the
    // focus to it.
    m_btnTDTPulse = new QPushButton(QStringLiteral("..."), panel);
    m_btnTDTPulse->setObjectName(Name("btnTDTPulse"));
    m_btnTDTPulse->setFixedWidth(28);
    auto *pulseColumn = new QVBoxLayout;
    auto *pulseTitle = new QHBoxLayout;
    pulseTitle->addWidget(caption(QStringLiteral("&Pulsintervall"), m_btnTDTPulse, panel));
    pulseTitle->addWidget(m_btnTDTPulse);
    pulseTitle->addStretch(1);
    pulseColumn->addLayout(pulseTitle);
    pulseColumn->addWidget(m_cplxgrdTDTPulse);
    pulseColumn->addStretch(1);
    // The pulse intervals stand at the right end, beside both the fields
    // and the laps, so that their height adds no line to the page.
    grid->addLayout(pulseColumn, 0, 5, 4, 1);

    // BuildLapTable also creates m_pnlLapCount, so it has to run before that widget is placed on
    // the next line.
    QWidget *laps = BuildLapTable(panel);
    // The lap count spans columns 0 to 3 of row 2, beside the comment column. The lap table spans
    // columns 0 to 4 of row 3, beside the pulse column.
    grid->addWidget(m_pnlLapCount, 2, 0, 1, 4);
    grid->addWidget(laps, 3, 0, 1, 5);

    // The comment stands beside the time and distance rather than below the
    // laps, so that the page fits a screen of 768 lines; it still comes
    // after the laps in the tab order.
    m_moTDTComment = Memo(panel, "moTDTComment");
    auto *commentColumn = new QVBoxLayout;
    // The days since the last session on the course stand beside the
    // comment's caption, where they take no line of their own.
    auto *commentTitle = new QHBoxLayout;
    commentTitle->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moTDTComment, panel));
    commentTitle->addSpacing(24);
    commentTitle->addWidget(m_lblTDTSinceLast, 1);
    commentColumn->addLayout(commentTitle);
    commentColumn->addWidget(m_moTDTComment);
    commentColumn->addStretch(1);
    // The comment column spans rows 0 to 2 of column 4. Column 4 takes all extra width, so the
    // comment widens with the window while the fields keep their size.
    grid->addLayout(commentColumn, 0, 4, 3, 1);
    grid->setColumnStretch(4, 1);
    return panel;
}

// Builds the lap table: a caption column at the left and, in a scroll area, two strips of edits
// with one column per lap. Strip 1 holds each lap's typed distance and split time; strip 2, on the
// alternate background, holds its three derived values.
QWidget *TActivityPage::BuildLapTable(QWidget *parent)
{
    auto *table = new QWidget(parent);
    table->setObjectName(Name("pnlLaps"));
    auto *layout = new QGridLayout(table);
    layout->setContentsMargins(0, 0, 0, 0);

    // The lap count is placed by the panel (beside the time and the
    // distance, where it takes no line of its own); it is made here, before
    // the lap edits, so that it comes before them in the tab order.
    m_pnlLapCount = new QWidget(parent);
    m_pnlLapCount->setObjectName(Name("pnlLapCount"));
    auto *countRow = new QHBoxLayout(m_pnlLapCount);
    countRow->setContentsMargins(0, 0, 0, 0);
    // The lap count takes whole numbers from 0 to 20 and is capped at 40 pixels wide.
    m_numedtLaps = NumEdit(m_pnlLapCount, "numedtLaps", QStringLiteral("0"), QStringLiteral("20"), 0);
    m_numedtLaps->setMaximumWidth(40);
    countRow->addWidget(caption(QStringLiteral("A&ntal"), m_numedtLaps, m_pnlLapCount));
    countRow->addWidget(m_numedtLaps);
    m_lblUsedLapCalc = new QLabel(m_pnlLapCount);
    // This label's name puts the kind at the end, as lblUsedLapCalcNew, unlike the names that Name
    // builds.
    m_lblUsedLapCalc->setObjectName(QStringLiteral("lblUsedLapCalc") + Prefix());
    countRow->addWidget(m_lblUsedLapCalc);
    countRow->addStretch(1);

    // Row captions beside the two strips.
    auto *captions1 = new QWidget(table);
    captions1->setFixedSize(150, 68);
    auto *distanceCaption = new QLabel(QStringLiteral("Distans (km)"), captions1);
    distanceCaption->move(0, 22);
    auto *splitCaption = new QLabel(QStringLiteral("Mellantid (min)"), captions1);
    splitCaption->move(0, 46);
    auto *captions2 = new QWidget(table);
    captions2->setFixedSize(150, 72);
    const QString derivedCaptions[] = {QStringLiteral("Deldistanstid (min)"), QStringLiteral("Hastighet (km/tim)"),
                                       QStringLiteral("Kilometertid (min/km)")};
    for (int j = 0; j < 3; ++j)
        (new QLabel(derivedCaptions[j], captions2))->move(0, 2 + 24 * j);

    auto *strips = new QWidget(table);
    auto *stripLayout = new QVBoxLayout(strips);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    m_pnlLaps1 = new QWidget(strips);
    m_pnlLaps1->setObjectName(Name("pnlLaps1"));
    // The fixed heights 68 and 72 match the caption boxes, so each caption row stays level with
    // its strip.
    m_pnlLaps1->setFixedHeight(68);
    m_pnlLaps2 = new QWidget(strips);
    m_pnlLaps2->setObjectName(Name("pnlLaps2"));
    m_pnlLaps2->setFixedHeight(72);
    // AlternateBase with autofill paints the derived strip in a different shade from the typed
    // one.
    m_pnlLaps2->setBackgroundRole(QPalette::AlternateBase);
    m_pnlLaps2->setAutoFillBackground(true);
    stripLayout->addWidget(m_pnlLaps1);
    stripLayout->addWidget(m_pnlLaps2);

    const QString lblBase = QStringLiteral("lbl") + Prefix() + QStringLiteral("Laps");
    const QString editBase = QStringLiteral("numedt") + Prefix() + QStringLiteral("Laps");
    // tops[j] is the top of edit row j within its strip: rows 0 and 1 lie in strip 1, rows 2 to 4
    // in strip 2.
    constexpr int tops[] = {20, 44, 0, 24, 48};
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        auto *label = new QLabel(m_pnlLaps1);
        label->setObjectName(lblBase + QString::number(i + 1));
        // One label per lap heads its column in strip 1, named from 1, as lblNewLaps1 for i = 0;
        // its place comes from SetLapTimeLabelProperties and the lap index.
        TCorvaleCommon::SetLapTimeLabelProperties(label, i);
        m_lblLaps[std::size_t(i)] = label;
        for (int j = 0; j < 5; ++j) {
            QWidget *strip = j < 2 ? m_pnlLaps1 : m_pnlLaps2;
            // Edit names use the zero-based lap and row, as numedtNewLaps0_1 for the first lap's
            // split time, while the label names count laps from 1.
            auto *edit = new TNumericalEdit(editBase + QStringLiteral("%1_%2").arg(i).arg(j), strip);
            TCorvaleCommon::SetLapTimeEditProperties(edit, i, tops[j]);
            // The split times are typed as the other times are.
            if (j == 1)
                edit->SetDuration(true);
            // Rows 2 to 4 are filled by RecalcLaps, so they are read-only and out of the tab
            // order.
            if (j >= 2) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::NoFocus);
            }
            m_numedtLapEdits[std::size_t(i)][std::size_t(j)] = edit;
        }
    }

    // The strips are not resized to the scroll area (widgetResizable is false), so laps wider than
    // the page scroll sideways. Vertical scrolling is off, and the fixed height is the two strips,
    // 68 + 72, plus 20 more.
    auto *scroll = new QScrollArea(table);
    scroll->setObjectName(Name("scrbxLaps"));
    scroll->setWidget(strips);
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(68 + 72 + 20);
    // Expanding horizontally with a fixed height lets the lap area take the width the panel gives
    // it while keeping its height at 160 pixels.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *captionColumn = new QVBoxLayout;
    captionColumn->setSpacing(0);
    captionColumn->addWidget(captions1);
    captionColumn->addWidget(captions2);
    captionColumn->addStretch(1);
    layout->addLayout(captionColumn, 0, 0);
    layout->addWidget(scroll, 0, 1);
    layout->setColumnStretch(1, 1);
    return table;
}

// The game panel holds a duration, the match text of at most 100 characters, a performance choice
// from PerformanceTexts and the activity comment.
QWidget *TActivityPage::BuildGamePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlGame"));
    auto *grid = new QGridLayout(panel);
    m_numedtGameTime = NumEdit(panel, "numedtGameTime", QStringLiteral("0"), QStringLiteral("999"), 2);
    m_numedtGameTime->SetDuration(true);
    m_edtGameGame = new QLineEdit(panel);
    m_edtGameGame->setObjectName(Name("edtGameGame"));
    m_edtGameGame->setMaxLength(100);
    m_cmbbxGamePerf = new QComboBox(panel);
    m_cmbbxGamePerf->setObjectName(Name("cmbbxGamePerf"));
    m_cmbbxGamePerf->setEditable(false);
    m_cmbbxGamePerf->addItems(TCorvaleCommon::PerformanceTexts());
    m_moGameComment = Memo(panel, "moGameComment");
    grid->addWidget(caption(QStringLiteral("T&id (min)"), m_numedtGameTime, panel), 0, 0);
    grid->addWidget(m_numedtGameTime, 0, 1);
    grid->addWidget(caption(QStringLiteral("Mat&ch"), m_edtGameGame, panel), 1, 0);
    grid->addWidget(m_edtGameGame, 1, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("&Prestation"), m_cmbbxGamePerf, panel), 2, 0);
    grid->addWidget(m_cmbbxGamePerf, 2, 1);
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moGameComment, panel), 3, 0);
    grid->addWidget(m_moGameComment, 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The time-only panel holds one duration and the activity comment; TimeExit runs when the time is
// left.
QWidget *TActivityPage::BuildTimePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlT"));
    auto *grid = new QGridLayout(panel);
    m_numedtTTime = NumEdit(panel, "numedtTTime", QStringLiteral("0"), QStringLiteral("999"), 2);
    m_numedtTTime->SetDuration(true);
    m_moTComment = Memo(panel, "moTComment");
    grid->addWidget(caption(QStringLiteral("T&id (min)"), m_numedtTTime, panel), 0, 0);
    grid->addWidget(m_numedtTTime, 0, 1);
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moTComment, panel), 1, 0);
    grid->addWidget(m_moTComment, 1, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The blank panel has no fields and no layout.
QWidget *TActivityPage::BuildBlankPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlBlank"));
    return panel;
}

// The distance panel holds one distance, 0 to 999 km with one decimal, and the activity comment.
QWidget *TActivityPage::BuildDistancePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlDist"));
    auto *grid = new QGridLayout(panel);
    m_numedtDistDist = NumEdit(panel, "numedtDistDist", QStringLiteral("0"), QStringLiteral("999"), 1);
    m_moDistComment = Memo(panel, "moDistComment");
    grid->addWidget(caption(QStringLiteral("Di&stans (km)"), m_numedtDistDist, panel), 0, 0);
    grid->addWidget(m_numedtDistDist, 0, 1);
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moDistComment, panel), 1, 0);
    grid->addWidget(m_moDistComment, 1, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The golf panel holds ten numeric fields in two columns of five, the "Använd tabell" check box,
// the 18-hole score card and the activity comment.
QWidget *TActivityPage::BuildGolfPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlGolf"));
    auto *grid = new QGridLayout(panel);
    // Par runs 0 to 200 and strokes 0 to 9999. Both handicaps run from -15 to 54 with one decimal
    // and so accept negative values. CR runs 0 to 100 with one decimal, and slope 0 to 155.
    m_numedtGolfPar = NumEdit(panel, "numedtGolfPar", QStringLiteral("0"), QStringLiteral("200"), 0);
    m_numedtGolfStroke = NumEdit(panel, "numedtGolfStroke", QStringLiteral("0"), QStringLiteral("9999"), 0);
    m_numedtGolfPrevHCP = NumEdit(panel, "numedtGolfPrevHCP", QStringLiteral("-15"), QStringLiteral("54"), 1);
    m_numedtGolfHcp = NumEdit(panel, "numedtGolfHcp", QStringLiteral("-15"), QStringLiteral("54"), 1);
    m_numedtGolfCR = NumEdit(panel, "numedtGolfCR", QStringLiteral("0"), QStringLiteral("100"), 1);
    m_numedtGolfSlope = NumEdit(panel, "numedtGolfSlope", QStringLiteral("0"), QStringLiteral("155"), 0);
    m_numedtGolfPutt = NumEdit(panel, "numedtGolfPutt", QStringLiteral("0"), QStringLiteral("999"), 0);
    m_numedtGolfBunker = NumEdit(panel, "numedtGolfBunker", QStringLiteral("0"), QStringLiteral("999"), 0);
    m_numedtGolfScore = NumEdit(panel, "numedtGolfScore", QStringLiteral("0"), QStringLiteral("100"), 0);
    // The playing handicap is negative for a plus handicap.
    m_numedtGolfStrokes = NumEdit(panel, "numedtGolfStrokes", QStringLiteral("-99"), QStringLiteral("999"), 0);
    m_numedtGolfStrokes->setReadOnly(true);
    m_numedtGolfStrokes->setFocusPolicy(Qt::NoFocus);
    m_chkbxGolfUseGrid = new QCheckBox(QStringLiteral("Använd tabell"), panel);
    m_chkbxGolfUseGrid->setObjectName(Name("chkbxGolfUseGrid"));
    // The check box starts checked; each click recalculates the card totals.
    m_chkbxGolfUseGrid->setChecked(true);

    const struct
    {
        const char *text;
        TNumericalEdit *edit;
    } fields[] = {
        {"&Par", m_numedtGolfPar},         {"Sla&g", m_numedtGolfStroke},  {"H&CP", m_numedtGolfPrevHCP},
        {"N&ytt HCP", m_numedtGolfHcp},    {"CR", m_numedtGolfCR},         {"&Slope", m_numedtGolfSlope},
        {"P&uttar", m_numedtGolfPutt},     {"Bu&nker", m_numedtGolfBunker}, {"Poäng", m_numedtGolfScore},
        {"Erh. slag", m_numedtGolfStrokes},
    };
    int index = 0;
    for (const auto &field : fields) {
        // index % 5 gives the row and (index / 5) * 2 the caption column. The first five fields
        // fill columns 0 and 1, and the next five fill columns 2 and 3; Puttar, index 6, lands in
        // row 1, columns 2 and 3.
        const int row = index % 5;
        const int col = (index / 5) * 2;
        // fromUtf8 keeps the non-ASCII letters of the literals, as the ä of "Poäng".
        grid->addWidget(caption(QString::fromUtf8(field.text), field.edit, panel), row, col);
        grid->addWidget(field.edit, row, col + 1);
        ++index;
    }
    grid->addWidget(m_chkbxGolfUseGrid, 0, 4);

    // The card has 19 columns, the title column plus holes 1 to 18, and 7 rows, the hole numbers
    // plus the six rows named by golfRowTitles[1] to [6].
    m_strgrdGolf = new TEntryGrid(19, 7, panel);
    m_strgrdGolf->setObjectName(Name("strgrdGolf"));
    for (int row = 0; row < 7; ++row)
        m_strgrdGolf->SetCells(0, row, golfRowTitles[row]);
    for (int hole = 1; hole <= 18; ++hole) {
        m_strgrdGolf->SetCells(hole, 0, QString::number(hole));
        m_strgrdGolf->SetColWidths(hole, 34);
    }
    m_strgrdGolf->SetColWidths(0, 80);
    // Par one digit, distance three, stroke index and strokes two; points and
    // putts are whole numbers as well, since the round stores nothing else.
    const auto wholeNumbers = [](const char *maximum) {
        TEntryGrid::TCellEdit edit;
        edit.Kind = TEntryGrid::TEditKind::Number;
        edit.Maximum = QLatin1String(maximum);
        return edit;
    };
    m_strgrdGolf->SetRowEdit(1, wholeNumbers("9"));
    m_strgrdGolf->SetRowEdit(2, wholeNumbers("999"));
    m_strgrdGolf->SetRowEdit(3, wholeNumbers("99"));
    m_strgrdGolf->SetRowEdit(4, wholeNumbers("99"));
    m_strgrdGolf->SetRowEdit(5, wholeNumbers("99"));
    m_strgrdGolf->SetRowEdit(6, wholeNumbers("99"));
    // 80 + 18 × 34 + 4 = 696 wide and 7 × 20 + 4 = 144 high, the title column and 18 holes by
    // seven rows.
    m_strgrdGolf->setFixedSize(80 + 18 * 34 + 4, 7 * 20 + 4);
    grid->addWidget(caption(QStringLiteral("Scor&e"), m_strgrdGolf, panel), 5, 0);
    grid->addWidget(m_strgrdGolf, 6, 0, 1, 6);

    m_moGolfComment = Memo(panel, "moGolfComment");
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moGolfComment, panel), 7, 0);
    grid->addWidget(m_moGolfComment, 7, 1, 1, 5);
    grid->setColumnStretch(5, 1);
    return panel;
}

// The other-activity panel holds a detailed activity text of at most 30 characters and the
// activity comment.
QWidget *TActivityPage::BuildOtherPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlOther"));
    auto *grid = new QGridLayout(panel);
    m_edtOtherActivity = new QLineEdit(panel);
    m_edtOtherActivity->setObjectName(Name("edtOtherActivity"));
    m_edtOtherActivity->setMaxLength(30);
    m_moOtherComment = Memo(panel, "moOtherComment");
    grid->addWidget(caption(QStringLiteral("D&etaljerad aktivitet"), m_edtOtherActivity, panel), 0, 0);
    grid->addWidget(m_edtOtherActivity, 0, 1);
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moOtherComment, panel), 1, 0);
    grid->addWidget(m_moOtherComment, 1, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    return panel;
}

// The measure panel holds the fitness value in row 0, nine girths below it, the derived waist/hip
// ratio, the comment and a body picture on the right.
QWidget *TActivityPage::BuildMeasurePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(Name("pnlMeasure"));
    auto *grid = new QGridLayout(panel);
    m_numedtMeasure = NumEdit(panel, "numedtMeasure", QStringLiteral("0"), QStringLiteral("9999"), 1);
    grid->addWidget(caption(QStringLiteral("Konditio&nsvärde"), m_numedtMeasure, panel), 0, 0);
    grid->addWidget(m_numedtMeasure, 0, 1);
    // Every girth runs from 0 to 300 cm with one decimal.
    const auto girth = [&](const char *base) {
        return NumEdit(panel, base, QStringLiteral("0"), QStringLiteral("300"), 1);
    };
    m_numedtNeck = girth("numedtNeck");
    m_numedtShoulder = girth("numedtShoulder");
    m_numedtChest = girth("numedtChest");
    m_numedtBiceps = girth("numedtBiceps");
    m_numedtArm = girth("numedtArm");
    m_numedtWaist = girth("numedtWaist");
    m_numedtHip = girth("numedtHip");
    m_numedtThigh = girth("numedtThigh");
    m_numedtCalf = girth("numedtCalf");
    const struct
    {
        const char *text;
        TNumericalEdit *edit;
    } girths[] = {
        {"Hal&s (cm)", m_numedtNeck},       {"Axlar (cm)", m_numedtShoulder}, {"Bröst (cm)", m_numedtChest},
        {"Överarm (cm)", m_numedtBiceps},   {"&Underarm (cm)", m_numedtArm},  {"M&idja (cm)", m_numedtWaist},
        {"Höft&er (cm)", m_numedtHip},      {"L&år (cm)", m_numedtThigh},     {"Vader (cm)", m_numedtCalf},
    };
    int index = 0;
    for (const auto &field : girths) {
        // The girths start at row 1, below the fitness value. Indexes 0 to 4 fill rows 1 to 5 of
        // columns 0 and 1, and indexes 5 to 8 fill rows 1 to 4 of columns 2 and 3, so Midja, index
        // 5, is in row 1, column 2. The ratio then takes the free row 5 there.
        const int row = 1 + index % 5;
        const int col = (index / 5) * 2;
        grid->addWidget(caption(QString::fromUtf8(field.text), field.edit, panel), row, col);
        grid->addWidget(field.edit, row, col + 1);
        ++index;
    }
    // The ratio runs from 0 to 99 with two decimals. It is derived, so it is read-only and takes
    // no focus; WaistHipExit fills it when the waist or hip field is left.
    m_numedtWaistHip = NumEdit(panel, "numedtWaistHip", QStringLiteral("0"), QStringLiteral("99"), 2);
    m_numedtWaistHip->setReadOnly(true);
    m_numedtWaistHip->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(caption(QStringLiteral("Midja/Höfter"), m_numedtWaistHip, panel), 5, 2);
    grid->addWidget(m_numedtWaistHip, 5, 3);
    m_moMeasureComment = Memo(panel, "moMeasureComment");
    grid->addWidget(caption(QStringLiteral("Aktivitetsko&mmentar"), m_moMeasureComment, panel), 6, 0);
    grid->addWidget(m_moMeasureComment, 6, 1, 1, 4);
    auto *body = new QLabel(panel);
    body->setObjectName(Name("imgBody"));
    body->setPixmap(TCorvaleCommon::BodyPicture());
    // The body picture spans rows 0 to 6 of column 5, top-aligned.
    grid->addWidget(body, 0, 5, 7, 1, Qt::AlignTop);
    grid->setColumnStretch(4, 1);
    return panel;
}

void TActivityPage::ConnectHandlers()
{
    // Every handler runs through the guard; the handlers that react to the
    // user leaving a field keep quiet while a refused field gets the focus
    // back.
    const auto onExit = [this](TNumericalEdit *edit, void (TActivityPage::*handler)()) {
        connect(edit, &TNumericalEdit::Exit, this, [this, handler] {
            if (!m_refocusing)
                Guard([this, handler] { (this->*handler)(); });
        });
    };

    // valueChanged is emitted both for the user's moves and for values set by code, so the label
    // and picture follow either.
    connect(m_wwdtpDate, &TDatePicker::DateChanged, this, [this] { Guard([this] { DateExit(); }); });
    connect(m_trbrWeather, &QSlider::valueChanged, this, [this] { Guard([this] { trbrWeatherChange(); }); });
    connect(m_trbrWindDir, &QSlider::valueChanged, this, [this] { Guard([this] { trbrWindDirChange(); }); });
    connect(m_trbrSleep, &QSlider::valueChanged, this, [this] { Guard([this] { trbrSleepChange(); }); });

    if (m_cmbbxNewActivity) {
        // activated is emitted only for a choice the user makes, so setting the activity from code
        // does not run cmbbxNewActivityChange.
        connect(m_cmbbxNewActivity, &QComboBox::activated, this, [this] { Guard([this] { cmbbxNewActivityChange(true); }); });
        // Only the user's changes of the place drop the course binding.
        connect(m_cmbbxNewLocation->lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (!m_filling)
                Guard([this] { CourseValChange(); });
        });
        connect(m_cmbbxNewLocation, &QComboBox::activated, this, [this] {
            if (!m_filling)
                Guard([this] { CourseValChange(); });
        });
    }

    // Each field is paired with the handler for what depends on it: calories with the per-hour
    // value, time and distance both with FloatCalcExit, and the two durations with TimeExit. Waist
    // and hip go to WaistHipExit, and the four course values to CalculateAllowedStrokes.
    onExit(m_numedtCalorie, &TActivityPage::CalculateCalorieHour);
    onExit(m_numedtTDTTime, &TActivityPage::FloatCalcExit);
    onExit(m_numedtTDTDist, &TActivityPage::FloatCalcExit);
    onExit(m_numedtGameTime, &TActivityPage::TimeExit);
    onExit(m_numedtTTime, &TActivityPage::TimeExit);
    onExit(m_numedtWaist, &TActivityPage::WaistHipExit);
    onExit(m_numedtHip, &TActivityPage::WaistHipExit);
    for (TNumericalEdit *edit : {m_numedtGolfPar, m_numedtGolfCR, m_numedtGolfPrevHCP, m_numedtGolfSlope})
        onExit(edit, &TActivityPage::CalculateAllowedStrokes);
    // Leaving the lap count runs LapCountExit. Typing in it also runs CourseValChange, as typing a
    // place or a lap distance does.
    onExit(m_numedtLaps, &TActivityPage::LapCountExit);
    connect(m_numedtLaps, &QLineEdit::textEdited, this, [this] {
        if (!m_filling)
            Guard([this] { CourseValChange(); });
    });

    // For each lap, the typed distance and split time are the only wired edits; the three derived
    // rows have no handlers.
    for (int i = 0; i < TCorvaleCommon::LapCount; ++i) {
        TNumericalEdit *distance = LapEdit(i, 0);
        TNumericalEdit *split = LapEdit(i, 1);
        connect(distance, &TNumericalEdit::Exit, this, [this] {
            if (!m_refocusing)
                Guard([this] { RecalcLaps(); });
        });
        connect(distance, &QLineEdit::textEdited, this, [this] {
            if (!m_filling)
                Guard([this] { CourseValChange(); });
        });
        // The split is first checked as a time by RequireTime, and then the laps are recalculated,
        // both inside one Guard call.
        connect(split, &TNumericalEdit::Exit, this, [this, split] {
            if (m_refocusing)
                return;
            Guard([this, split] {
                RequireTime(split, false);
                RecalcLaps();
            });
        });
    }

    connect(m_btnTDTPulse, &QPushButton::clicked, this, [this] { Guard([this] { SelectPulses(); }); });
    connect(m_cmbbxWorkEP, &QComboBox::activated, this, [this] { Guard([this] { cmbbxWorkEPChange(); }); });
    // The card totals are recalculated on a click of the check box, on every change of the current
    // cell and when the focus leaves the grid. The totals are therefore current before the user
    // reaches another control.
    connect(m_chkbxGolfUseGrid, &QCheckBox::clicked, this, [this] { Guard([this] { CalculateCardTotals(); }); });
    connect(m_strgrdGolf, &TEntryGrid::CellSelected, this, [this] { Guard([this] { CalculateCardTotals(); }); });
    connect(m_strgrdGolf, &TEntryGrid::Left, this, [this] { Guard([this] { CalculateCardTotals(); }); });
}

// ---------------------------------------------------------------------------
// Pickers

void TActivityPage::trbrWeatherChange()
{
    // Position 0 shows no text and hides the picture, whose room is kept. A position p > 0 shows
    // text p − 1, so position 1 shows the first text. WeatherPicture is called for position 0 as
    // well.
    const int position = m_trbrWeather->value();
    m_lblWeather->setText(position > 0 ? TCorvaleCommon::WeatherTexts().value(position - 1) : QString());
    m_imgWeather->setPixmap(TCorvaleCommon::WeatherPicture(position));
    m_imgWeather->setVisible(position > 0);
}

void TActivityPage::trbrWindDirChange()
{
    // Same scheme as the weather picker: position 0 shows nothing, and position p shows direction
    // text p − 1 with its picture.
    const int position = m_trbrWindDir->value();
    m_lblWindDir->setText(position > 0 ? TCorvaleCommon::WindDirTexts().value(position - 1) : QString());
    m_imgWindDir->setPixmap(TCorvaleCommon::WindDirPicture(position));
    m_imgWindDir->setVisible(position > 0);
}

void TActivityPage::trbrSleepChange()
{
    // Same scheme for rest: positions 1 to 3 show sleep text p − 1 and its picture, and 0 shows
    // nothing.
    const int position = m_trbrSleep->value();
    m_lblSleepQuality->setText(position > 0 ? TCorvaleCommon::SleepTexts().value(position - 1) : QString());
    m_imgSleep->setPixmap(TCorvaleCommon::SleepPicture(position));
    m_imgSleep->setVisible(position > 0);
}

// A slider emits no valueChanged when it is set to the value it already has. Calling the three
// handlers directly makes every label and picture match its slider's position either way.
void TActivityPage::UpdatePickers()
{
    trbrWeatherChange();
    trbrWindDirChange();
    trbrSleepChange();
}

// lap runs from 0 to LapCount − 1. Row 0 is the distance and row 1 the split time, both typed;
// rows 2 to 4 are the derived values.
TNumericalEdit *TActivityPage::LapEdit(int lap, int row) const
{
    return m_numedtLapEdits.at(std::size_t(lap)).at(std::size_t(row));
}
