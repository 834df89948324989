// The numeric and repetitions edits, driven as the user drives them: keys,
// the clipboard, drops, input methods and focus changes.

#include "foundation/Exceptions.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtilsWidgets.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
// The three ways a test delivers a whole string at once instead of key by key. CtrlV and
// ContextMenu both go through the system clipboard; InputMethod skips it and commits the text
// directly. Data tables store the route as an int column, and tests turn it back with
// PasteRoute(route).
enum class PasteRoute { CtrlV, ContextMenu, InputMethod };

// A shown, active window holding the edit under test and a plain line edit
// to move the focus to.
class TestWindow
{
public:
    // The plain line edit goes into the layout first, so every edit added later sits below it. The
    // layout created here is the one add() reaches through m_window.layout(), so add() needs this
    // constructor to have run.
    TestWindow()
    {
        auto *layout = new QVBoxLayout(&m_window);
        m_other = new QLineEdit(&m_window);
        m_other->setObjectName(QStringLiteral("edtOther"));
        layout->addWidget(m_other);
    }

    // Reparents the edit to the window, which then owns and deletes it, and appends it to the
    // layout. The pointer comes back typed as E, so callers keep the subclass API, such as
    // SetNumDecimals on a TNumericalEdit.
    template<class E>
    E *add(E *edit)
    {
        edit->setParent(&m_window);
        m_window.layout()->addWidget(edit);
        return edit;
    }

    // Returns whether the window became active. Tests QVERIFY this before entering an edit,
    // because the focus checks in enter() and leave() read hasFocus, which Qt reports only for the
    // focus widget of the active window.
    bool show()
    {
        m_window.show();
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }

    QWidget &window() { return m_window; }

    // Static because it touches only the given widget. Returns whether focus really arrived, so a
    // test fails at once instead of typing into a widget that never received focus and would miss
    // the entry handling that EntryText reads.
    static bool enter(QWidget *edit)
    {
        edit->setFocus(Qt::TabFocusReason);
        return edit->hasFocus();
    }

    // Leaving is done by moving focus to the plain line edit. That focus change is what the tests
    // rely on to bring a field to its final form and to emit Exit and editingFinished.
    bool leave()
    {
        m_other->setFocus(Qt::TabFocusReason);
        return m_other->hasFocus();
    }

private:
    // Held by value, so destroying the TestWindow destroys the window and with it the layout, the
    // plain line edit and every edit passed to add().
    QWidget m_window;
    // Owned by m_window through its parent; the raw pointer is only used to take focus in leave().
    QLineEdit *m_other = nullptr;
};

// Inserts text at the caret or over the selection by the chosen route. The first two routes
// overwrite the system clipboard, so clipboard content does not carry over between tests. The menu
// route builds the edit's own context menu and triggers its action named "edit-paste", so it
// exercises the same action a user would pick.
void paste(TPGCustomEdit *edit, PasteRoute route, const QString &text)
{
    switch (route) {
    case PasteRoute::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteRoute::ContextMenu: {
        QGuiApplication::clipboard()->setText(text);
        // The unique_ptr deletes the menu when this case block ends, after the paste action has
        // run synchronously through trigger().
        std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
        auto *action = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        QVERIFY2(action, "the menu has no paste");
        // A disabled paste action would make trigger() do nothing, so the row would silently
        // compare the unchanged text.
        QVERIFY(action->isEnabled());
        action->trigger();
        break;
    }
    case PasteRoute::InputMethod: {
        // An event carrying only a commit string and no preedit text inserts the string the way an
        // input method does when composition finishes.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(edit, &event);
        break;
    }
    }
}

// Expands one logical row into three, named "<name>, ctrl+v", "<name>, menu" and "<name>, input
// method". Each row gets the route as its first value and then the rest from row(). Any _data
// function using this must declare an int "route" as its first column. For example, "junk dropped"
// yields three rows with identical expectations.
void addPasteRoutes(const char *name, const std::function<void(QTestData &)> &row)
{
    const std::pair<const char *, PasteRoute> routes[] = {
        {"ctrl+v", PasteRoute::CtrlV}, {"menu", PasteRoute::ContextMenu}, {"input method", PasteRoute::InputMethod}};
    for (const auto &[routeName, route] : routes) {
        QTestData &data = QTest::addRow("%s, %s", name, routeName);
        // Cast to int because the column is declared as int; QTest would reject a value of the
        // enum type in an int column.
        data << int(route);
        row(data);
    }
}

// Runs call and returns the Message() of an exception of type E. When nothing is thrown it returns
// a text that no expected message equals, so QCOMPARE fails and shows that marker. Exceptions of
// any other type pass through to the caller.
template<class E>
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const E &e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Limits left empty in a table keep the control's defaults.
void setLimits(TPGCustomEdit *edit, const QString &minValue, const QString &maxValue)
{
    // The maximum is set before the minimum. For a numeric edit, an empty string leaves the
    // defaults that numericLimits checks (999999999.9 and -999999999.9); for a reps edit, it
    // leaves 99x99 and 0x0.
    if (!maxValue.isEmpty())
        edit->SetMaxValue(maxValue);
    if (!minValue.isEmpty())
        edit->SetMinValue(minValue);
}

// A field that keeps what is typed, typed into and left, then pasted into
// and set by the program: the text stays as typed every time, no limit is
// reported exceeded, and `typedOf` and Refusal() read what is expected.
// Turned to correcting its text, the field refuses nothing.
template <class Edit>
void checkKeptAsTyped(TestWindow &window, Edit *edit, const QString &typed, QString (Edit::*typedOf)() const,
                      const QString &value, const QString &refusal)
{
    // Showing the window and entering the field come first, so the spies below only count what
    // typing, leaving, pasting and setting the value cause.
    QVERIFY(window.show());
    QVERIFY(TestWindow::enter(edit));
    QSignalSpy maximum(edit, &TPGCustomEdit::MaxExceeded);
    QSignalSpy minimum(edit, &TPGCustomEdit::MinExceeded);
    // In a field that keeps what is typed, even text that the field refuses must appear exactly as
    // typed, both while focused and after focus leaves.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QVERIFY(window.leave());
    QCOMPARE(edit->text(), typed);
    // Value() returns the raw text in this mode; the parsed reading is only available through
    // typedOf. For example, " 12 " gives Value " 12 " but TypedNumber "12".
    QCOMPARE(edit->Value(), typed);
    // typedOf points at TypedNumber or TypedReps, so one helper serves both edit classes.
    QCOMPARE((edit->*typedOf)(), value);
    QCOMPARE(edit->Refusal(), refusal);
    QVERIFY(maximum.isEmpty());
    QVERIFY(minimum.isEmpty());

    // Cleared and re-entered so the paste starts from an empty field. The Ctrl+V paste and
    // SetValue must leave the text verbatim just as typing did.
    edit->clear();
    QVERIFY(TestWindow::enter(edit));
    paste(edit, PasteRoute::CtrlV, typed);
    QCOMPARE(edit->text(), typed);
    edit->SetValue(typed);
    QCOMPARE(edit->text(), typed);

    // Switching the mode off must clear the refusal message, whatever the row left in it.
    edit->SetKeepsTyped(false);
    QCOMPARE(edit->Refusal(), QString());
}
}

// Each test builds its own edits. Tests that depend on focus changes use TestWindow; the others
// drive a bare edit with QTest key events, which are delivered directly to the widget without it
// having focus.
class tst_PGEdit : public QObject
{
    Q_OBJECT

private slots:
    // typed is the text right after the keys while the field has focus, and left is the text after
    // focus moves away. The two counts are the MaxExceeded and MinExceeded emissions over the
    // whole row.
    void numericTyping_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<bool>("searchKeys");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("maxSignals");
        QTest::addColumn<int>("minSignals");

        // With a maximum of 999, the fourth key turns "1000" into the maximum in final form,
        // 999.0, while still typing, and emits MaxExceeded once.
        QTest::newRow("1000 in 0..999 shows the maximum at once")
            << 1 << "0" << "999" << false << "1000" << "999.0" << "999.0" << 1 << 0;
        QTest::newRow("decimal added when left") << 1 << "0" << "999" << false << "72" << "72" << "72.0" << 0 << 0;
        QTest::newRow("decimals rounded when left") << 1 << "0" << "999" << false << "72.46" << "72.46" << "72.5" << 0 << 0;
        // 999.96 rounds to 1000.0 at one decimal, which is above 999.99. The field falls to 999.9,
        // the maximum cut to one decimal, and reports the maximum once.
        QTest::newRow("rounding cannot pass the maximum")
            << 1 << "0" << "999.99" << false << "999.96" << "999.96" << "999.9" << 1 << 0;
        // Rounded to the decimals before the limits apply: 999.99 is within
        // the maximum, its one-decimal form 1000.0 is not.
        QTest::newRow("999.99 at a maximum of 999.99 is left as 999.9")
            << 1 << "0" << "999.99" << false << "999.99" << "999.99" << "999.9" << 1 << 0;
        // The default maximum 999999999.9 at zero decimals allows 999999999. The tenth 9 is
        // refused with one MaxExceeded, not rounded up to 1000000000.
        QTest::newRow("default maximum without decimals stays below itself")
            << 0 << "" << "" << false << "9999999999" << "999999999" << "999999999" << 1 << 0;
        // Only the first separator is kept. The second one is dropped and the following digit
        // joins the decimals, so 1.2.3 reads 1.23.
        QTest::newRow("second separator refused") << 2 << "" << "" << false << "1.2.3" << "1.23" << "1.23" << 0 << 0;
        // In a whole-number field a typed separator is simply dropped, so the digits on either
        // side join: 3.5 becomes 35. Pasting 12.7 instead cuts off the decimals (see
        // numericPaste).
        QTest::newRow("whole number refuses the separator") << 0 << "" << "" << false << "3.5" << "35" << "35" << 0 << 0;
        QTest::newRow("comma is the separator") << 2 << "" << "" << false << "12,5" << "12.5" << "12.50" << 0 << 0;
        QTest::newRow("lone separator empties") << 2 << "" << "" << false << "." << "" << "" << 0 << 0;
        QTest::newRow("letters dropped") << 0 << "" << "" << false << "1a2 b" << "12" << "12" << 0 << 0;
        // A minus typed after digits is moved to the front, and only when the minimum is negative.
        QTest::newRow("minus typed last leads") << 0 << "-100" << "100" << false << "12-" << "-12" << "-12" << 0 << 0;
        QTest::newRow("second minus refused") << 0 << "-100" << "100" << false << "-1-2" << "-12" << "-12" << 0 << 0;
        QTest::newRow("minus refused without negative minimum") << 0 << "0" << "100" << false << "-5" << "5" << "5" << 0 << 0;
        // Typing -50 with a minimum of -10 reaches -10 while typing, with one MinExceeded and no
        // MaxExceeded.
        QTest::newRow("below a negative minimum") << 0 << "-10" << "10" << false << "-50" << "-10" << "-10" << 0 << 1;
        QTest::newRow("lone minus kept, emptied when left") << 2 << "" << "" << false << "-" << "-" << "" << 0 << 0;
        // -0 is kept while typing; on leaving it becomes 0.0 at one decimal, without the sign.
        QTest::newRow("negative zero loses its sign") << 1 << "" << "" << false << "-0" << "-0" << "0.0" << 0 << 0;
        QTest::newRow("search key refused") << 2 << "" << "" << false << "!5" << "5" << "5.00" << 0 << 0;
        // With search keys allowed, ! or * is accepted only as the first character, and nothing is
        // accepted after it. Without them the key is dropped like a letter.
        QTest::newRow("search key alone") << 2 << "" << "" << true << "!" << "!" << "!" << 0 << 0;
        QTest::newRow("nothing after a search key") << 2 << "" << "" << true << "*5.-" << "*" << "*" << 0 << 0;
        QTest::newRow("search key only first") << 2 << "" << "" << true << "5!*" << "5" << "5.00" << 0 << 0;
        // A search key is left as it is on leaving, even with a minimum of 10, and no limit signal
        // fires.
        QTest::newRow("search key never clamped") << 0 << "10" << "20" << true << "*" << "*" << "*" << 0 << 0;
    }

    // The spies exist before the window is shown, so any limit signal from showing or focusing
    // would also be counted; the expected counts include none.
    void numericTyping()
    {
        QFETCH(int, decimals);
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(bool, searchKeys);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(int, maxSignals);
        QFETCH(int, minSignals);

        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        edit->SetNumDecimals(decimals);
        setLimits(edit, minValue, maxValue);
        edit->SetAllowSearchKeys(searchKeys);
        QSignalSpy maxSpy(edit, &TPGCustomEdit::MaxExceeded);
        QSignalSpy minSpy(edit, &TPGCustomEdit::MinExceeded);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));

        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), typed);
        QVERIFY(window.leave());
        QCOMPARE(edit->text(), left);
        QCOMPARE(edit->Value(), left);
        QCOMPARE(maxSpy.count(), maxSignals);
        QCOMPARE(minSpy.count(), minSignals);
    }

    // intValue and floatValue are read right after typing, with no focus change and no final form
    // applied by leaving.
    void numericValues_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<double>("floatValue");

        QTest::newRow("decimal") << 1 << "12.7" << 12 << 12.7;
        // IntValue truncates towards zero, so -3.9 gives -3 and not -4.
        QTest::newRow("negative truncates towards zero") << 1 << "-3.9" << -3 << -3.9;
        // FloatValue gives 72.5 for the typed 72.46, the value rounded to one decimal, while
        // IntValue still gives 72.
        QTest::newRow("FloatValue reads the final form") << 1 << "72.46" << 72 << 72.5;
        // An empty field, a lone minus and a search key all read 0 from both methods.
        QTest::newRow("empty") << 2 << "" << 0 << 0.0;
        QTest::newRow("lone minus") << 2 << "-" << 0 << 0.0;
        QTest::newRow("search key") << 2 << "*" << 0 << 0.0;
    }

    void numericValues()
    {
        QFETCH(int, decimals);
        QFETCH(QString, keys);
        QFETCH(int, intValue);
        QFETCH(double, floatValue);

        TNumericalEdit edit;
        edit.SetNumDecimals(decimals);
        // Search keys are allowed for every row so that the "*" row is accepted as typed.
        edit.SetAllowSearchKeys(true);
        QTest::keyClicks(&edit, keys);
        // IntValue follows the typing, without a final validation.
        QCOMPARE(edit.IntValue(), intValue);
        QCOMPARE(edit.FloatValue(), floatValue);
    }

    // selectionStart and selectionLength set the target; a length of 0 only places the caret at
    // selectionStart. caret is the expected cursor position after the paste.
    void numericPaste_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caret");

        addPasteRoutes("12.7 into a whole-number field", [](QTestData &d) {
            // A pasted decimal number loses its fraction in a whole-number field (12.7 and 12,7
            // both give 12), unlike a typed separator, which only disappears.
            d << 0 << "" << "" << "" << 0 << 0 << "12.7" << "12" << 2;
        });
        addPasteRoutes("12,7 into a whole-number field", [](QTestData &d) {
            d << 0 << "" << "" << "" << 0 << 0 << "12,7" << "12" << 2;
        });
        addPasteRoutes("12.7 with one decimal", [](QTestData &d) {
            d << 1 << "" << "" << "" << 0 << 0 << "12.7" << "12.7" << 4;
        });
        addPasteRoutes("second separator of the paste dropped", [](QTestData &d) {
            d << 2 << "" << "" << "" << 0 << 0 << "1.2.3" << "1.23" << 4;
        });
        addPasteRoutes("junk dropped", [](QTestData &d) {
            d << 0 << "" << "" << "" << 0 << 0 << "a1 b2\tc" << "12" << 2;
        });
        addPasteRoutes("replaces the selection", [](QTestData &d) {
            // "2" of "123" is selected; pasting "98" replaces it, giving "1983", with the caret
            // after the pasted digits at 3.
            d << 0 << "" << "" << "123" << 1 << 1 << "98" << "1983" << 3;
        });
        addPasteRoutes("minus goes to the front", [](QTestData &d) {
            // The caret sits after "5". The pasted minus goes to the front and the 3 goes at the
            // caret, giving "-53", with the caret at the end at 3.
            d << 0 << "-100" << "100" << "5" << 1 << 0 << "-3" << "-53" << 3;
        });
        addPasteRoutes("over the maximum", [](QTestData &d) {
            // 5000 above the maximum 999 becomes 999 at once, with the caret at the end of the
            // clamped text.
            d << 0 << "0" << "999" << "" << 0 << 0 << "5000" << "999" << 3;
        });
    }

    void numericPaste()
    {
        QFETCH(int, route);
        QFETCH(int, decimals);
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(QString, initial);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QFETCH(int, caret);

        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        edit->SetNumDecimals(decimals);
        setLimits(edit, minValue, maxValue);
        // The initial texts are all valid for their rows, so setText keeps them; the QCOMPARE
        // confirms the paste starts from the intended text.
        edit->setText(initial);
        QCOMPARE(edit->text(), initial);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        if (selectionLength > 0)
            edit->setSelection(selectionStart, selectionLength);
        else
            edit->setCursorPosition(selectionStart);

        // The spy is created after setup, so it only records the paste. It must have fired at
        // least once, and every emission must already carry the expected text.
        QSignalSpy changed(edit, &QLineEdit::textChanged);
        paste(edit, PasteRoute(route), clipboard);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->cursorPosition(), caret);
        // Receivers never see the unfiltered text.
        QVERIFY(!changed.isEmpty());
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(0).toString(), expected);
    }

    // The limits are fixed at 1..9999 in the test. number is the field's reading of the text:
    // empty when the text is not a number at all, but still given when the text is out of range or
    // has too many decimals. A refusal is a fixed sentence followed by a tail naming the accepted
    // form, which depends on the decimals.
    void keepsWhatIsTyped_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal");
        const QString whole = QStringLiteral(" Skriv ett heltal från 1 till 9999.");
        const QString twoDecimals = QStringLiteral(" Skriv ett tal från 1 till 9999 med högst 2 decimaler.");
        QTest::newRow("whole number") << 0 << "42" << "42" << "";
        QTest::newRow("the maximum") << 0 << "9999" << "9999" << "";
        // Blanks around the number are kept in the text but not in the reading.
        QTest::newRow("blanks around") << 0 << " 12 " << "12" << "";
        QTest::newRow("empty") << 0 << "" << "" << "";
        QTest::newRow("decimals in a whole field") << 0 << "5.5" << "5.5" << "Värdet 5.5 är inget heltal." + whole;
        QTest::newRow("exponent") << 0 << "1e9" << "" << "Värdet 1e9 är inget tal." + whole;
        QTest::newRow("letters") << 2 << "abc" << "" << "Värdet abc är inget tal." + twoDecimals;
        QTest::newRow("two points") << 2 << "1.2.3" << "" << "Värdet 1.2.3 är inget tal." + twoDecimals;
        QTest::newRow("below") << 0 << "0" << "0" << "Värdet 0 är för litet. Det minsta tillåtna är 1.";
        QTest::newRow("negative") << 2 << "-5" << "-5" << "Värdet -5 är för litet. Det minsta tillåtna är 1.";
        QTest::newRow("above") << 2 << "10000.5" << "10000.5" << "Värdet 10000.5 är för stort. Det högsta tillåtna är 9999.";
        QTest::newRow("comma") << 2 << "12,75" << "12.75" << "";
        QTest::newRow("point last") << 2 << "12." << "12" << "";
        // ",5" reads 0.5. The reading exists, yet it is below the minimum of 1, so the refusal is
        // about size, not about the form.
        QTest::newRow("point first") << 2 << ",5" << "0.5" << "Värdet ,5 är för litet. Det minsta tillåtna är 1.";
        QTest::newRow("too many decimals") << 2 << "1.125" << "1.125" << "Värdet 1.125 har för många decimaler." + twoDecimals;
        // With one decimal, the tail uses the singular form, so it is written out whole rather
        // than built from twoDecimals.
        QTest::newRow("one decimal") << 1 << "72.55" << "72.55"
                                     << "Värdet 72.55 har för många decimaler. Skriv ett tal från 1 till 9999 med "
                                        "högst 1 decimal.";
    }

    // A field that keeps what is typed shows every key as typed, changes
    // nothing when it is left, and says in Swedish what is wrong.
    void keepsWhatIsTyped()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        // The mode is switched on before the decimals and limits are set, so it is already in
        // force when those settings are applied.
        edit->SetKeepsTyped(true);
        edit->SetNumDecimals(decimals);
        setLimits(edit, QStringLiteral("1"), QStringLiteral("9999"));
        checkKeptAsTyped(window, edit, typed, &TNumericalEdit::TypedNumber, number, refusal);
    }

    // A duration field takes minutes and seconds as the user writes them:
    // with a point, a comma or colons, and with the hours in front. It reads
    // them as minutes.seconds, keeps the text as typed, and refuses seconds
    // (or minutes after the hours) of 60 or more and a time beyond the
    // limits with the limit named, instead of dropping the colon and
    // clamping what is left.
    void durationsAsTyped_data()
    {
        // duration is TypedNumber in the form minutes.seconds with two decimals. For example,
        // 1:05:30 gives 60 + 5 minutes and 30 seconds, 65.30, and 16:39:00 gives 16 × 60 + 39 =
        // 999 minutes, exactly the maximum.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("refusal");
        const QString forms = QStringLiteral(" Skriv minuter och sekunder som 41.30 eller 41:30, eller timmar, minuter "
                                             "och sekunder som 1:05:30.");
        const QString seconds = QStringLiteral(" Sekunderna går från 00 till 59 (41.30 och 41:30 är 41 minuter 30 sekunder).");
        QTest::newRow("minutes.seconds") << "41.30" << "41.30" << "";
        QTest::newRow("comma") << "41,30" << "41.30" << "";
        // One digit after the point counts as tens of seconds, so 41.3 is 41.30. After a colon,
        // one digit counts as seconds, so 41:3 is 41.03.
        QTest::newRow("one decimal is tens of seconds") << "41.3" << "41.30" << "";
        QTest::newRow("whole minutes") << "45" << "45.00" << "";
        QTest::newRow("mm:ss") << "41:30" << "41.30" << "";
        QTest::newRow("m:s") << "41:3" << "41.03" << "";
        QTest::newRow("h:mm:ss") << "1:05:30" << "65.30" << "";
        QTest::newRow("seconds only") << "0:45" << "0.45" << "";
        QTest::newRow("blanks around") << " 25:10 " << "25.10" << "";
        QTest::newRow("the maximum") << "16:39:00" << "999.00" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("70 seconds") << "25.70" << "" << "Tiden 25.70 har 70 sekunder." + seconds;
        // 25.6 is read as 60 seconds, not 6, and is therefore refused.
        QTest::newRow("60 seconds") << "25.6" << "" << "Tiden 25.6 har 60 sekunder." + seconds;
        QTest::newRow("70 seconds with a colon") << "25:70" << "" << "Tiden 25:70 har 70 sekunder." + seconds;
        QTest::newRow("75 minutes after the hours")
            << "1:75:00" << ""
            << "Tiden 1:75:00 har 75 minuter efter timmarna. Minuterna går från 00 till 59 "
               "(1:05:30 är 1 timme 5 minuter 30 sekunder).";
        QTest::newRow("colon past the maximum") << "41:30:00" << ""
                                                << "Tiden 41:30:00 är för lång. Den längsta tillåtna är 999 minuter.";
        // Without the colon, 4130 is read as 4130 minutes, above 999, and is refused as too long
        // rather than cut down to fit.
        QTest::newRow("colon dropped") << "4130" << "" << "Tiden 4130 är för lång. Den längsta tillåtna är 999 minuter.";
        QTest::newRow("below the minimum") << "0" << "" << "Tiden 0 är för kort. Den kortaste tillåtna är 0.01 minuter.";
        QTest::newRow("three decimals") << "41.305" << "" << "Tiden 41.305 har för många decimaler." + forms;
        QTest::newRow("letters") << "41 min" << "" << "Tiden 41 min kan inte läsas." + forms;
        QTest::newRow("negative") << "-5" << "" << "Tiden -5 kan inte läsas." + forms;
        QTest::newRow("three digits of seconds") << "41:300" << "" << "Tiden 41:300 kan inte läsas." + forms;
    }

    void durationsAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, duration);
        QFETCH(QString, refusal);
        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        // Two decimals carry the seconds. The limits run from one second (0.01) to 999 minutes,
        // and negative values are off.
        edit->SetNumDecimals(2);
        edit->SetNegValues(false);
        setLimits(edit, QStringLiteral("0.01"), QStringLiteral("999"));
        edit->SetDuration(true);
        // Turning on the duration form must also turn on keeping what is typed; the check below
        // relies on the text staying as typed.
        QVERIFY(edit->KeepsTyped());
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        QSignalSpy maximum(edit, &TPGCustomEdit::MaxExceeded);
        QTest::keyClicks(edit, typed);
        QVERIFY(window.leave());
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->Refusal(), refusal);
        QCOMPARE(edit->TypedNumber(), duration);
        // Even for a time beyond the maximum, no MaxExceeded fires; such a time only produces a
        // refusal.
        QVERIFY(maximum.isEmpty());
        if (refusal.isEmpty())
            QCOMPARE(TNumericalEdit::DurationOf(typed), duration);

        // A field that no longer keeps what is typed is no duration field.
        edit->SetKeepsTyped(false);
        QVERIFY(!edit->Duration());
    }

    // A dropped text passes the same filter as a paste: the fraction is cut in a whole-number
    // field, and letters vanish from 4x.5kg, leaving 4.5.
    void dropPassesTheFilter_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<QString>("expected");

        QTest::newRow("decimals of a whole number cut off") << 0 << "12.7" << "12";
        QTest::newRow("letters dropped") << 2 << "4x.5kg" << "4.5";
    }

    void dropPassesTheFilter()
    {
        QFETCH(int, decimals);
        QFETCH(QString, dropped);
        QFETCH(QString, expected);

        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        edit->SetNumDecimals(decimals);
        QVERIFY(window.show());

        // The mime data lives on the stack until after both events, which only hold a pointer to
        // it. The point (5, 5) lies inside the edit.
        QMimeData mime;
        mime.setText(dropped);
        // The drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(edit->text(), expected);
    }

    // A bare edit with "123" all selected. The refused keys a and . must not delete the selection
    // the way a normal line edit insert would, so the selection must still be intact. Backspace is
    // not filtered and still removes the selected text.
    void refusedKeyLeavesTheSelection()
    {
        TNumericalEdit edit;
        edit.SetNumDecimals(0);
        edit.setText(QStringLiteral("123"));
        edit.selectAll();
        QTest::keyClicks(&edit, QStringLiteral("a."));
        QCOMPARE(edit.text(), QStringLiteral("123"));
        QCOMPARE(edit.selectedText(), QStringLiteral("123"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
    }

    // setText filters and clamps but does not apply the final form, so 72 stays 72. SetValue also
    // applies it, so 72 becomes 72.0. SetValue filters as typing does: blanks and letters go, the
    // comma is the separator, and the decimals are padded, so "1 234,5 kr" gives 1234.50.
    void programmaticText_data()
    {
        QTest::addColumn<bool>("useSetValue");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("setText: decimals of a whole number cut off") << false << 0 << "99999" << "12.7" << "12";
        QTest::newRow("setText: no number empties") << false << 2 << "99999" << "abc" << "";
        QTest::newRow("setText: clamped at once") << false << 1 << "999" << "1000" << "999.0";
        QTest::newRow("setText: not yet in final form") << false << 1 << "99999" << "72" << "72";
        QTest::newRow("SetValue: final form") << true << 1 << "99999" << "72" << "72.0";
        QTest::newRow("SetValue: filtered like typing") << true << 2 << "99999" << "1 234,5 kr" << "1234.50";
        // The test sets the minimum to 0, so the minus is dropped and -5 becomes 5.
        QTest::newRow("SetValue: minus without negative minimum") << true << 0 << "99999" << "-5" << "5";
    }

    // No window and no focus: only the setters are exercised, and every textChanged emission must
    // already carry the filtered text.
    void programmaticText()
    {
        QFETCH(bool, useSetValue);
        QFETCH(int, decimals);
        QFETCH(QString, maxValue);
        QFETCH(QString, text);
        QFETCH(QString, expected);

        TNumericalEdit edit;
        edit.SetNumDecimals(decimals);
        edit.SetMinValue(QStringLiteral("0"));
        edit.SetMaxValue(maxValue);
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        if (useSetValue)
            edit.SetValue(text);
        else
            edit.setText(text);
        QCOMPARE(edit.text(), expected);
        // Receivers never see the text before it was filtered and checked.
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(0).toString(), expected);
    }

    // A limit outside the 32-bit integer range is stored clamped to that range, in a form with one
    // decimal. A limit that is not a plain number throws ENumError naming the text; that includes
    // the comma form 1,5, which typing would accept, and the empty string.
    void numericLimits_data()
    {
        QTest::addColumn<bool>("maximum");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");

        QTest::newRow("maximum kept") << true << "999" << "999" << "";
        QTest::newRow("maximum above 32 bits") << true << "3000000000" << "2147483647.0" << "";
        QTest::newRow("minimum below 32 bits") << false << "-3000000000" << "-2147483648.0" << "";
        QTest::newRow("maximum no number") << true << "abc" << "" << "abc is not a valid numerical";
        QTest::newRow("minimum no number") << false << "1,5" << "" << "1,5 is not a valid numerical";
        QTest::newRow("empty maximum") << true << "" << "" << " is not a valid numerical";
    }

    void numericLimits()
    {
        QFETCH(bool, maximum);
        QFETCH(QString, limit);
        QFETCH(QString, stored);
        QFETCH(QString, error);

        TNumericalEdit edit;
        QCOMPARE(edit.MaxValue(), QStringLiteral("999999999.9"));
        QCOMPARE(edit.MinValue(), QStringLiteral("-999999999.9"));
        // Picks the setter for the row so the error path and the success path share the same call.
        const auto set = [&] { maximum ? edit.SetMaxValue(limit) : edit.SetMinValue(limit); };
        if (!error.isEmpty()) {
            QCOMPARE(messageOf<ENumError>(set), error);
            return;
        }
        set();
        QCOMPARE(maximum ? edit.MaxValue() : edit.MinValue(), stored);
    }

    // A bare edit without a window. Changing a property applies the limits and the final form to
    // the text already there. Typing 500 and then setting a maximum of 100 gives 100.00, which
    // shows the edit's default of two decimals, and reports MaxExceeded once.
    void changedPropertiesRevalidate()
    {
        TNumericalEdit edit;
        QSignalSpy maxSpy(&edit, &TPGCustomEdit::MaxExceeded);
        QSignalSpy minSpy(&edit, &TPGCustomEdit::MinExceeded);
        QTest::keyClicks(&edit, QStringLiteral("500"));
        edit.SetMaxValue(QStringLiteral("100"));
        QCOMPARE(edit.text(), QStringLiteral("100.00"));
        QCOMPARE(maxSpy.count(), 1);
        // Lowering the decimals reformats the existing text from 100.00 to 100 without another
        // MaxExceeded.
        edit.SetNumDecimals(0);
        QCOMPARE(edit.text(), QStringLiteral("100"));

        edit.setText(QStringLiteral("-7"));
        QCOMPARE(edit.text(), QStringLiteral("-7"));
        // Turning negative values off sets the minimum to 0, raises -7 to 0 with one MinExceeded,
        // and makes the minus key refused afterwards.
        edit.SetNegValues(false);
        QCOMPARE(edit.MinValue(), QStringLiteral("0"));
        QCOMPARE(edit.text(), QStringLiteral("0"));
        QCOMPARE(minSpy.count(), 1);
        QTest::keyClick(&edit, Qt::Key_Minus);
        QCOMPARE(edit.text(), QStringLiteral("0"));

        edit.SetAllowSearchKeys(true);
        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("!"));
        QCOMPARE(edit.text(), QStringLiteral("!"));
        // Turning search keys off removes a search key already in the field, so both the text and
        // Value become empty.
        edit.SetAllowSearchKeys(false);
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.Value(), QString());
    }

    // The edit first emits textChanged for "6". When "0" would make 60, above 50, MaxExceeded
    // fires with the text already at 50, and then textChanged carries 50. No receiver ever sees
    // 60.
    void limitSignalsPrecedeTextChanged()
    {
        TNumericalEdit edit;
        edit.SetNumDecimals(0);
        edit.SetMaxValue(QStringLiteral("50"));
        QStringList order;
        connect(&edit, &QLineEdit::textChanged, &edit,
                [&](const QString &text) { order << QStringLiteral("changed ") + text; });
        connect(&edit, &TPGCustomEdit::MaxExceeded, &edit,
                [&] { order << QStringLiteral("max ") + edit.text(); });
        QTest::keyClicks(&edit, QStringLiteral("60"));
        QCOMPARE(order, QStringList({"changed 6", "max 50", "changed 50"}));
    }

    // On leaving, Exit comes before editingFinished, and both already see the final form 72.0.
    void focusLeaveSignals()
    {
        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtWeight")));
        edit->SetNumDecimals(1);
        QStringList seen;
        connect(edit, &TPGCustomEdit::Exit, edit, [&] { seen << QStringLiteral("exit ") + edit->text(); });
        connect(edit, &QLineEdit::editingFinished, edit,
                [&] { seen << QStringLiteral("finished ") + edit->text(); });
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        QTest::keyClicks(edit, QStringLiteral("72"));
        QVERIFY(window.leave());
        QCOMPARE(seen, QStringList({"exit 72.0", "finished 72.0"}));
    }

    // A reps text holds sets, an x and repetitions, five characters at most. When a third digit
    // arrives with no x, the x is inserted before it, so 310 shows 31x0 and 1234 shows 12x34.
    // caret is the cursor position after the keys.
    void repsTyping_data()
    {
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<bool>("searchKeys");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("maxSignals");
        QTest::addColumn<int>("minSignals");

        QTest::newRow("3x10") << "" << "" << false << "3x10" << "3x10" << 4 << "3x10" << 0 << 0;
        QTest::newRow("310 gets its x") << "" << "" << false << "310" << "31x0" << 4 << "31x0" << 0 << 0;
        QTest::newRow("1234 gets its x") << "" << "" << false << "1234" << "12x34" << 5 << "12x34" << 0 << 0;
        QTest::newRow("second x refused") << "" << "" << false << "3xx10" << "3x10" << 4 << "3x10" << 0 << 0;
        QTest::newRow("X becomes x") << "" << "" << false << "3X10" << "3x10" << 4 << "3x10" << 0 << 0;
        // A 0 right after the x is refused: 3x05 gives 3x5, with the caret at 3.
        QTest::newRow("no 0 right after the x") << "" << "" << false << "3x05" << "3x5" << 3 << "3x5" << 0 << 0;
        QTest::newRow("trailing x kept when left") << "" << "" << false << "3x" << "3x" << 2 << "3x" << 0 << 0;
        QTest::newRow("leading x emptied") << "" << "" << false << "x10" << "10" << 2 << "10" << 0 << 0;
        QTest::newRow("junk dropped") << "" << "" << false << "a3 b-" << "3" << 1 << "3" << 0 << 0;
        QTest::newRow("five characters at most") << "" << "" << false << "12x345" << "12x34" << 5 << "12x34" << 0 << 0;
        QTest::newRow("search key alone") << "" << "" << true << "!3x" << "!" << 1 << "!" << 0 << 0;
        QTest::newRow("search key refused") << "" << "" << false << "*3" << "3" << 1 << "3" << 0 << 0;
        // With a maximum of 5x20, typing 6 shows 5 at once and reports the maximum once. In the
        // next row, 25 repetitions become 20.
        QTest::newRow("sets over the maximum") << "" << "5x20" << false << "6" << "5" << 1 << "5" << 1 << 0;
        QTest::newRow("reps over the maximum") << "" << "5x20" << false << "3x25" << "3x20" << 4 << "3x20" << 1 << 0;
        // With a minimum of 2x5, the sets 1 rise to 2 and the repetitions 3 rise to 5 while
        // typing, one MinExceeded each.
        QTest::newRow("below the minimum while typing") << "2x5" << "" << false << "1x3" << "2x5" << 3 << "2x5" << 0 << 2;
        // With a minimum of 1x10, 3x5 stays while typing and becomes 3x10 only on leaving, with a
        // single MinExceeded.
        QTest::newRow("short reps kept until left") << "1x10" << "" << false << "3x5" << "3x5" << 3 << "3x10" << 0 << 1;
    }

    void repsTyping()
    {
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(bool, searchKeys);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, left);
        QFETCH(int, maxSignals);
        QFETCH(int, minSignals);

        TestWindow window;
        auto *edit = window.add(new TRepsEdit(QStringLiteral("redtTest")));
        setLimits(edit, minValue, maxValue);
        edit->SetAllowSearchKeys(searchKeys);
        QSignalSpy maxSpy(edit, &TPGCustomEdit::MaxExceeded);
        QSignalSpy minSpy(edit, &TPGCustomEdit::MinExceeded);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));

        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(edit->cursorPosition(), caret);
        QVERIFY(window.leave());
        QCOMPARE(edit->text(), left);
        QCOMPARE(edit->Value(), left);
        QCOMPARE(maxSpy.count(), maxSignals);
        QCOMPARE(minSpy.count(), minSignals);
    }

    // The caret is put at the end of the initial text before the paste, so the "after the x" rows
    // append to "3x" and "4x".
    void repsPaste_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");

        addPasteRoutes("sets and reps in words", [](QTestData &d) { d << "" << "" << "3 sets x 10" << "3x10"; });
        addPasteRoutes("junk dropped", [](QTestData &d) { d << "" << "" << "abc" << ""; });
        addPasteRoutes("four digits", [](QTestData &d) { d << "" << "" << "1234" << "12x34"; });
        // 1234 first becomes 12x34. The maximum 99x30 then brings the repetitions to 30, giving
        // 12x30.
        addPasteRoutes("four digits over the reps maximum", [](QTestData &d) { d << "99x30" << "" << "1234" << "12x30"; });
        addPasteRoutes("after the x", [](QTestData &d) { d << "" << "3x" << "12" << "3x12"; });
        addPasteRoutes("no 0 right after a pasted x", [](QTestData &d) { d << "" << "" << "3x05" << "3x5"; });
        addPasteRoutes("second pasted x dropped", [](QTestData &d) { d << "" << "" << "3x1x0" << "3x10"; });
        // The 0 is refused because an x already in the field sits just before the caret, not
        // because one was pasted.
        addPasteRoutes("no 0 after an x before the caret", [](QTestData &d) { d << "" << "4x" << "05" << "4x5"; });
    }

    void repsPaste()
    {
        QFETCH(int, route);
        QFETCH(QString, maxValue);
        QFETCH(QString, initial);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);

        TestWindow window;
        auto *edit = window.add(new TRepsEdit(QStringLiteral("redtTest")));
        setLimits(edit, QString(), maxValue);
        edit->setText(initial);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        edit->end(false);
        paste(edit, PasteRoute(route), clipboard);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->Value(), expected);
    }

    // What the field shows is its value: sets raised to the minimum leave
    // no room for three-digit repetitions in the five characters of a reps
    // text, so the repetitions come down to what fits, visibly.
    void repsPasteWithinTheLimits_data()
    {
        // Both phases are checked: right after the paste, and again after leaving. The text and
        // Value must agree and must not change when leaving, and the signal counts cover both
        // phases.
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("maxSignals");
        QTest::addColumn<int>("minSignals");

        // The minimum 10 raises the sets from 1 to 10 (one MinExceeded). 10x200 would need six
        // characters, so the repetitions come down to 99, the most two digits allow (one
        // MaxExceeded).
        addPasteRoutes("1x200 with limits 10..99", [](QTestData &d) { d << "10" << "99" << "1x200" << "10x99" << 1 << 1; });
        addPasteRoutes("5x300 with limits 10..99", [](QTestData &d) { d << "10" << "99" << "5x300" << "10x99" << 1 << 1; });
        // A maximum of 9 limits only the sets. 1x999 fits in five characters, so it stays and no
        // signal fires.
        addPasteRoutes("1x999 with the sets limited", [](QTestData &d) { d << "" << "9" << "1x999" << "1x999" << 0 << 0; });
        // The default maximum 99x99 brings 200 repetitions down to 99 with one MaxExceeded.
        addPasteRoutes("1x200 within the default limits", [](QTestData &d) { d << "" << "" << "1x200" << "1x99" << 1 << 0; });
    }

    void repsPasteWithinTheLimits()
    {
        QFETCH(int, route);
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QFETCH(int, maxSignals);
        QFETCH(int, minSignals);

        TestWindow window;
        auto *edit = window.add(new TRepsEdit(QStringLiteral("redtTest")));
        setLimits(edit, minValue, maxValue);
        QSignalSpy maxSpy(edit, &TPGCustomEdit::MaxExceeded);
        QSignalSpy minSpy(edit, &TPGCustomEdit::MinExceeded);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        paste(edit, PasteRoute(route), clipboard);
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->Value(), expected);
        QVERIFY(window.leave());
        QCOMPARE(edit->text(), expected);
        QCOMPARE(edit->Value(), expected);
        QCOMPARE(maxSpy.count(), maxSignals);
        QCOMPARE(minSpy.count(), minSignals);
    }

    // setText and SetValue both normalise: the x is placed after the second digit, a capital X
    // becomes x, and text without digits empties the field.
    void repsProgrammaticText_data()
    {
        QTest::addColumn<bool>("useSetValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("setText normalised") << false << "1234" << "12x34";
        QTest::newRow("setText x moved") << false << "123x4" << "12x34";
        QTest::newRow("SetValue X") << true << "3X10" << "3x10";
        QTest::newRow("SetValue junk") << true << "tre" << "";
    }

    void repsProgrammaticText()
    {
        QFETCH(bool, useSetValue);
        QFETCH(QString, text);
        QFETCH(QString, expected);

        TRepsEdit edit;
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        if (useSetValue)
            edit.SetValue(text);
        else
            edit.setText(text);
        QCOMPARE(edit.text(), expected);
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(0).toString(), expected);
    }

    // Limits are stored normalised but are not clamped to valid typed forms. 200x5 keeps its
    // digits in order with the x after the second digit and the field capped at five characters,
    // so it becomes 20x05, and 100x100 becomes 10x01. A trailing x is removed. A maximum without
    // digits or with a sign throws ERepsError; a minimum is not checked at all, and abc stores an
    // empty minimum.
    void repsLimits_data()
    {
        QTest::addColumn<bool>("maximum");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");

        QTest::newRow("5x200 unchanged") << true << "5x200" << "5x200" << "";
        QTest::newRow("200x5") << true << "200x5" << "20x05" << "";
        QTest::newRow("100x100") << true << "100x100" << "10x01" << "";
        QTest::newRow("trailing x removed") << true << "8x" << "8" << "";
        QTest::newRow("abc") << true << "abc" << "" << "abc is not a valid repetition value";
        QTest::newRow("signed") << true << "-5x3" << "" << "-5x3 is not a valid repetition value";
        QTest::newRow("minimum unchecked") << false << "abc" << "" << "";
        QTest::newRow("minimum normalised") << false << "1x" << "1" << "";
        QTest::newRow("maximum ending in xx") << true << "1xx" << "1" << "";
        QTest::newRow("minimum ending in xx") << false << "1xx" << "1" << "";
        QTest::newRow("second x dropped") << true << "12xx5" << "12x5" << "";
        QTest::newRow("x after the third digit") << true << "123x" << "12x3" << "";
    }

    // A limit is stored in its normal form: setting the stored limit again
    // changes nothing.
    void repsLimitSetTwiceStaysTheSame_data()
    {
        QTest::addColumn<QString>("limit");
        // Each limit is set as both maximum and minimum; the list includes forms with repeated,
        // leading and trailing x.
        for (const char *limit : {"1xx", "3xxx", "1x", "12xx5", "x10", "123x", "5x200", "200x5", "100x100", "99x99", "0x0", "7"})
            QTest::newRow(limit) << QString::fromLatin1(limit);
    }

    void repsLimitSetTwiceStaysTheSame()
    {
        QFETCH(QString, limit);
        TRepsEdit edit;
        edit.SetMaxValue(limit);
        const QString maximum = edit.MaxValue();
        edit.SetMaxValue(maximum);
        QCOMPARE(edit.MaxValue(), maximum);
        edit.SetMinValue(limit);
        const QString minimum = edit.MinValue();
        edit.SetMinValue(minimum);
        QCOMPARE(edit.MinValue(), minimum);
        // No stored limit ends in x, whatever was given.
        QVERIFY(!maximum.endsWith(u'x'));
        QVERIFY(!minimum.endsWith(u'x'));
    }

    // A maximum given as 1xx limits the sets to 1 and leaves the
    // repetitions free, as the maximum 1 does.
    void repsMaximumEndingInXLimitsTheSets()
    {
        // Stored as 1, the maximum lets 1x5 be typed unchanged, while 2x50 set by setText has its
        // sets brought down to 1.
        TRepsEdit edit;
        edit.SetMaxValue(QStringLiteral("1xx"));
        QTest::keyClicks(&edit, QStringLiteral("1x5"));
        QCOMPARE(edit.text(), QStringLiteral("1x5"));
        QCOMPARE(edit.Value(), QStringLiteral("1x5"));
        edit.setText(QStringLiteral("2x50"));
        QCOMPARE(edit.Value(), QStringLiteral("1x50"));
    }

    void repsLimits()
    {
        QFETCH(bool, maximum);
        QFETCH(QString, limit);
        QFETCH(QString, stored);
        QFETCH(QString, error);

        // The defaults are checked before the row's limit is applied, so a later comparison with
        // 99x99 means the failed setter left the maximum untouched.
        TRepsEdit edit;
        QCOMPARE(edit.MaxValue(), QStringLiteral("99x99"));
        QCOMPARE(edit.MinValue(), QStringLiteral("0x0"));
        const auto set = [&] { maximum ? edit.SetMaxValue(limit) : edit.SetMinValue(limit); };
        if (!error.isEmpty()) {
            QCOMPARE(messageOf<ERepsError>(set), error);
            QCOMPARE(edit.MaxValue(), QStringLiteral("99x99"));
            return;
        }
        set();
        QCOMPARE(maximum ? edit.MaxValue() : edit.MinValue(), stored);
    }

    // A repetitions field that keeps what is typed shows every key as typed
    // (310 stays 310), changes nothing when it is left, and says in Swedish
    // what is wrong, within its limits.
    void repsKeepWhatIsTyped_data()
    {
        // reps is TypedReps: the normalised reading for an accepted text (12X8 gives 12x8) and
        // empty for every refused text, including texts that are out of range. noReps builds the
        // refusal for text that is not a reps value, naming the typed text and the maximum.
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reps");
        QTest::addColumn<QString>("refusal");
        const auto noReps = [](const char *typed, const char *maximum) {
            return QStringLiteral("Värdet %1 är inga repetitioner. Skriv antal set och repetitioner som 3x10, högst %2.")
                .arg(QLatin1String(typed), QLatin1String(maximum));
        };
        QTest::newRow("sets and repetitions") << "0x0" << "99x99" << "3x10" << "3x10" << "";
        QTest::newRow("a capital X") << "0x0" << "99x99" << "12X8" << "12x8" << "";
        QTest::newRow("sets only") << "0x0" << "99x99" << "5" << "5" << "";
        QTest::newRow("three digits") << "0x0" << "99x99" << "310" << "" << noReps("310", "99x99");
        QTest::newRow("a zero first in the repetitions") << "0x0" << "99x99" << "3x05" << "" << noReps("3x05", "99x99");
        QTest::newRow("an x last") << "0x0" << "99x99" << "3x" << "" << noReps("3x", "99x99");
        QTest::newRow("words") << "0x0" << "99x99" << "tre" << "" << noReps("tre", "99x99");
        QTest::newRow("sets above") << "0x0" << "8x20" << "9x5" << ""
                                    << "Värdet 9x5 är för stort. Det högsta tillåtna är 8x20.";
        QTest::newRow("repetitions above") << "0x0" << "8x20" << "3x21" << ""
                                           << "Värdet 3x21 är för stort. Det högsta tillåtna är 8x20.";
        QTest::newRow("repetitions below") << "1x5" << "99x99" << "3x4" << ""
                                           << "Värdet 3x4 är för litet. Det minsta tillåtna är 1x5.";
        QTest::newRow("sets only, below") << "2" << "99x99" << "1" << "" << "Värdet 1 är för litet. Det minsta tillåtna är 2.";
    }

    void repsKeepWhatIsTyped()
    {
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(QString, typed);
        QFETCH(QString, reps);
        QFETCH(QString, refusal);
        TestWindow window;
        auto *edit = window.add(new TRepsEdit(QStringLiteral("redtTest")));
        // The limits are set before the mode is turned on, maximum first.
        edit->SetMaxValue(maxValue);
        edit->SetMinValue(minValue);
        edit->SetKeepsTyped(true);
        checkKeptAsTyped(window, edit, typed, &TRepsEdit::TypedReps, reps, refusal);
    }

    // A maximum without an x limits only the sets. 3x150 is typed unchanged even though it has
    // three digits of repetitions, while 9x5 set by setText becomes 8x5.
    void repsMaximumWithoutXLimitsTheSets()
    {
        TRepsEdit edit;
        edit.SetMaxValue(QStringLiteral("8"));
        QTest::keyClicks(&edit, QStringLiteral("3x150"));
        QCOMPARE(edit.text(), QStringLiteral("3x150"));
        edit.setText(QStringLiteral("9x5"));
        QCOMPARE(edit.text(), QStringLiteral("8x5"));
    }

    // Long input: a field holds no more characters than its limits can use;
    // what comes beyond is dropped as a refused key is, and typing at the
    // full length changes nothing.
    void longInputIsCapped_data()
    {
        QTest::addColumn<bool>("reps");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("minValue");
        QTest::addColumn<QString>("maxValue");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("afterKey"); // after a 5 typed at the end
        QTest::addColumn<QString>("value");

        // Repeats the pattern until the text reaches the given length and cuts it exactly to that
        // length.
        const auto repeated = [](const char *pattern, int length) {
            QString text;
            while (text.size() < length)
                text += QLatin1String(pattern);
            return text.left(length);
        };
        // Limits 0..100 with one decimal: no sign, 3 + 1 digits, the
        // separator and 1 + 17 decimals, 23 characters in all.
        QTest::newRow("long zero, 0..100") << false << 1 << "0" << "100" << "0." + QString(99998, u'0')
                                           << "0." + QString(21, u'0') << "0." + QString(21, u'0') << "0.0";
        // Default limits with two decimals: a sign, 9 + 1 digits, the
        // separator and 2 + 17 decimals, 31 characters.
        QTest::newRow("mixed text, default limits")
            << false << 2 << "" << "" << repeated("12 3a4.5-6x7,8*!9X", 100000) << "-1234.56789" + repeated("123456789", 20)
            << "-1234.56789" + repeated("123456789", 20) << "-1234.57";
        // Digits beyond the maximum give the maximum in two-decimal form at once. That text is at
        // full length, so the typed 5 changes nothing.
        QTest::newRow("digits over the maximum") << false << 2 << "" << "" << repeated("1234567890", 100000) << "999999999.90"
                                                 << "999999999.90" << "999999999.90";
        // 0..999 without decimals: 3 + 1 digits; the four 7s are above the
        // maximum, which the field shows.
        QTest::newRow("whole numbers, 0..999") << false << 0 << "0" << "999" << repeated("7", 100000) << "999" << "999" << "999";
        QTest::newRow("reps digits") << true << 0 << "" << "" << repeated("1234567890", 100000) << "12x34" << "12x34" << "12x34";
        // Below the 32767 characters that a line edit takes from setText.
        QTest::newRow("reps after junk") << true << 0 << "" << "" << QString(30000, u'a') + "3x10" << "3x10" << "3x99" << "3x99";
    }

    void longInputIsCapped()
    {
        QFETCH(bool, reps);
        QFETCH(int, decimals);
        QFETCH(QString, minValue);
        QFETCH(QString, maxValue);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QFETCH(QString, afterKey);
        QFETCH(QString, value);

        // Builds a fresh edit for each pass: a reps edit, or a numeric edit with the row's
        // decimals.
        const auto make = [&]() -> TPGCustomEdit * {
            if (reps)
                return new TRepsEdit(QStringLiteral("redtTest"));
            auto *edit = new TNumericalEdit(QStringLiteral("numedtTest"));
            edit->SetNumDecimals(decimals);
            return edit;
        };
        // The three paste routes plus -1, which stands for setText. Each pass gets its own window
        // and edit, so the passes do not affect each other.
        for (const int route : {int(PasteRoute::CtrlV), int(PasteRoute::ContextMenu), int(PasteRoute::InputMethod), -1}) {
            TestWindow window;
            TPGCustomEdit *edit = window.add(make());
            setLimits(edit, minValue, maxValue);
            QVERIFY(window.show());
            QVERIFY(TestWindow::enter(edit));
            if (route < 0)
                edit->setText(input);
            else
                paste(edit, PasteRoute(route), input);
            QCOMPARE(edit->text(), expected);
            // The caret goes to the end so the 5 is typed after everything already in the field.
            edit->end(false);
            QTest::keyClick(edit, Qt::Key_5);
            QCOMPARE(edit->text(), afterKey);
            QVERIFY(window.leave());
            QCOMPARE(edit->Value(), value);
        }
    }

    // Once a paste has put a search key into the field, the rest of it is
    // dropped; a search key after other characters is dropped itself.
    void searchKeyInAPaste_data()
    {
        QTest::addColumn<bool>("reps");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric, key first") << false << "*5.2" << "*";
        QTest::newRow("numeric, key later") << false << "5!*" << "5";
        QTest::newRow("reps, key first") << true << "!3x10" << "!";
        QTest::newRow("reps, key later") << true << "3x*10" << "3x10";
    }

    void searchKeyInAPaste()
    {
        QFETCH(bool, reps);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        TestWindow window;
        // The static_cast gives both arms of the conditional the common base type TPGCustomEdit.
        TPGCustomEdit *edit = reps ? static_cast<TPGCustomEdit *>(new TRepsEdit(QStringLiteral("redtTest")))
                                   : new TNumericalEdit(QStringLiteral("numedtTest"));
        window.add(edit);
        edit->SetAllowSearchKeys(true);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        // Only the Ctrl+V route is used here.
        paste(edit, PasteRoute::CtrlV, clipboard);
        QCOMPARE(edit->text(), expected);
    }

    // typed is the text after the keys and before Escape. For the numeric rows the caret is at the
    // end, so 7 goes behind 12.5, which two decimals allow. For the reps row the text is selected,
    // so 5 replaces 3x10.
    void escapeRestoresTheEntryText_data()
    {
        QTest::addColumn<bool>("reps");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");

        QTest::newRow("numeric, typed behind") << false << "12.5" << "7" << "12.57";
        QTest::newRow("numeric, empty at entry") << false << "" << "42" << "42";
        QTest::newRow("reps, typed over") << true << "3x10" << "5" << "5";
    }

    void escapeRestoresTheEntryText()
    {
        QFETCH(bool, reps);
        QFETCH(QString, initial);
        QFETCH(QString, keys);
        QFETCH(QString, typed);

        TestWindow window;
        TPGCustomEdit *edit = reps ? static_cast<TPGCustomEdit *>(new TRepsEdit(QStringLiteral("redtTest")))
                                   : new TNumericalEdit(QStringLiteral("numedtTest"));
        window.add(edit);
        edit->setText(initial);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        // EntryText holds the text the field had when focus arrived, here the initial text.
        QCOMPARE(edit->EntryText(), initial);
        if (reps)
            edit->selectAll();
        else
            edit->end(false);
        QTest::keyClicks(edit, keys);
        QCOMPARE(edit->text(), typed);

        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), initial);
        // Escape puts the entry text back and selects all of it.
        QCOMPARE(edit->selectedText(), initial);
        if (!reps)
            QCOMPARE(static_cast<TNumericalEdit *>(edit)->IntValue(), initial.isEmpty() ? 0 : 12);
        QVERIFY(window.leave());
        // On leaving, the restored numeric text gets its final form with the default two decimals,
        // 12.50. Reps text and empty text stay as they are.
        QCOMPARE(edit->Value(), reps || initial.isEmpty() ? initial : QStringLiteral("12.50"));
    }

    // The entry text is taken again at every entry. After the first leave turned 5 into 5.0, the
    // next entry records 5.0, and Escape returns to that instead of to the empty text of the first
    // entry.
    void escapeRestoresWhatTheFieldHadAtItsLastEntry()
    {
        TestWindow window;
        auto *edit = window.add(new TNumericalEdit(QStringLiteral("numedtTest")));
        edit->SetNumDecimals(1);
        QVERIFY(window.show());
        QVERIFY(TestWindow::enter(edit));
        QTest::keyClicks(edit, QStringLiteral("5"));
        QVERIFY(window.leave());
        QVERIFY(TestWindow::enter(edit));
        QCOMPARE(edit->EntryText(), QStringLiteral("5.0"));
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("5"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("5.0"));
    }

    // The first Escape is used by the edit to restore its empty entry text, so the dialog stays
    // open. The second arrives with the text already back at its entry form and reaches the
    // dialog, which closes as rejected.
    void secondEscapeReachesTheDialog()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *edit = new TNumericalEdit(QStringLiteral("numedtTest"), &dialog);
        layout->addWidget(edit);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(TestWindow::enter(edit));
        QTest::keyClicks(edit, QStringLiteral("42"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString());
        QVERIFY(dialog.isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // No window is shown and no focus moves. CommitEdits on the top widget reaches edits nested
    // inside the frame and applies what leaving would: the final form 72.0 and the reps minimum
    // that turns 3x5 into 3x10.
    void commitEditsTakesOverTypedText()
    {
        QWidget window;
        auto *panel = new QFrame(&window);
        auto *weight = new TNumericalEdit(QStringLiteral("numedtWeight"), panel);
        weight->SetNumDecimals(1);
        auto *reps = new TRepsEdit(QStringLiteral("redtFree1"), panel);
        reps->SetMinValue(QStringLiteral("1x10"));
        QTest::keyClicks(weight, QStringLiteral("72"));
        QTest::keyClicks(reps, QStringLiteral("3x5"));
        QCOMPARE(weight->text(), QStringLiteral("72"));
        QCOMPARE(reps->text(), QStringLiteral("3x5"));

        // Before this call, the two edits still hold their text as typed, as the comparisons just
        // above confirm.
        TTulloUtilMisc::CommitEdits(&window);
        QCOMPARE(weight->text(), QStringLiteral("72.0"));
        QCOMPARE(weight->FloatValue(), 72.0);
        QCOMPARE(reps->text(), QStringLiteral("3x10"));
    }

    // Typed keys and a Ctrl+V paste are both ignored once the edit is read-only; setText before
    // that still works.
    void readOnlyFieldIgnoresInput()
    {
        TNumericalEdit edit;
        edit.setText(QStringLiteral("12"));
        edit.setReadOnly(true);
        QTest::keyClicks(&edit, QStringLiteral("34"));
        QGuiApplication::clipboard()->setText(QStringLiteral("56"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("12"));
    }
};

// QTEST_MAIN creates the application object the widgets need, and the moc include is required
// because tst_PGEdit is declared with Q_OBJECT inside this .cpp file.
QTEST_MAIN(tst_PGEdit)
#include "tst_PGEdit.moc"
