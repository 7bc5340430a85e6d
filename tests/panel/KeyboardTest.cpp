/*
 * Sends real key presses and hand-made accessibility events to small windows of controls, then
 * checks where the focus lands, which control a press reaches and which events the guard
 * predicates pick out. Tests on the fixture add widgets to a vertical layout, and the order of
 * adding is the starting Tab order. Those that send keys first show and activate the window,
 * because Qt gives the focus only inside an active one. Cases that need a fresh window each time
 * build it inside a loop. The local widget classes supply what a test must control: a size, a way
 * to route Tab, or painted contents that log presses.
 */
#include "panel/controls/AccessibilityEventGuard.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PaintedControls.h"
#include "panel/controls/PlainButton.h"
#include "panel/theme/Animation.h"
#include "support/TabOrder.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Holds one window for each test. The window owns the layout and the widgets made through add(),
// so tests delete nothing themselves; a widget placed on the stack with this window as parent is
// destroyed before the window and detaches itself.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switch is static and so outlives this test; TearDown turns it on outright instead of
        // restoring an earlier value.
        AnimatedValue::setAnimationsEnabled(false);
        window.resize(300, 400);
    }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    // Builds a W with the window as its last constructor argument, after those given, so W needs a
    // constructor that ends with a parent. add<PlainButton>() thus calls PlainButton(&window).
    // Widgets come to stand in the layout and in the Tab chain in the order of the calls.
    template <typename W, typename... Args>
    W *add(Args &&...args)
    {
        auto *widget = new W(std::forward<Args>(args)..., &window);
        layout->addWidget(widget);
        return widget;
    }
    // Call this before setting or checking the focus: a widget in a window that isn't active
    // doesn't report having it. Widgets hidden earlier by hide() stay hidden when the window is
    // shown.
    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Must stay declared above the layout, whose initializer takes this window's address and
    // installs itself on it.
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
};

// Qt sends these only with a screen reader on the bus (the journey
// keeps_passwords_off_the_bus watches the real one); here they are made as
// Qt's line edit makes them.
TEST_F(KeyboardTest, theEventGuardWithholdsEveryTextChangeOfAConcealedField)
{
    // One readable and one concealed field, so the same kind of event can be tried on both and
    // only the concealment differs.
    auto *email = add<GlassTextField>(QStringLiteral("Email"), GlassTextField::Content::text);
    auto *password = add<GlassTextField>(QStringLiteral("Password"), GlassTextField::Content::password);
    QLineEdit plainQtEdit(&window);
    // This echo mode shows the characters while they are typed and masks them afterwards. It also
    // sits on a bare Qt edit, so the guard has to judge by the echo mode of the source, not by the
    // kit's own field class or by the Password mode alone.
    plainQtEdit.setEchoMode(QLineEdit::PasswordEchoOnEdit);
    QWidget *concealed = password->editor();
    QWidget *plain = email->editor();

    // The four shapes in which a field's text can travel: "qz" inserted at 0, "z" removed at 1,
    // "q" replaced by a longer text at 0, and the whole value. Missing one of them would let the
    // text out by that way.
    QAccessibleTextInsertEvent inserted(concealed, 0, QStringLiteral("qz"));
    QAccessibleTextRemoveEvent removed(concealed, 1, QStringLiteral("z"));
    QAccessibleTextUpdateEvent replaced(concealed, 0, QStringLiteral("q"), QStringLiteral("replaced"));
    QAccessibleValueChangeEvent value(concealed, QStringLiteral("replaced"));
    QAccessibleTextInsertEvent anyConcealedEdit(&plainQtEdit, 0, QStringLiteral("qz"));
    // The list type is spelled out because the addresses have different types, from which no
    // common element type can be deduced.
    for (const QAccessibleEvent *event :
         std::initializer_list<const QAccessibleEvent *>{&inserted, &removed, &replaced, &value, &anyConcealedEdit})
        EXPECT_TRUE(carriesConcealedText(*event)) << int(event->type());

    // The other side of the rule: typing in a readable field passes, and so do events from the
    // concealed field that hold no text. The caret event carries just a position, 2, and without
    // it and the focus event a screen reader couldn't follow the user in the field.
    QAccessibleTextInsertEvent plainTyping(plain, 0, QStringLiteral("ada"));
    QAccessibleTextCursorEvent caret(concealed, 2);
    QAccessibleEvent focus(concealed, QAccessible::Focus);
    QAccessibleEvent nameChanged(concealed, QAccessible::NameChanged);
    for (const QAccessibleEvent *event :
         std::initializer_list<const QAccessibleEvent *>{&plainTyping, &caret, &focus, &nameChanged})
        EXPECT_FALSE(carriesConcealedText(*event)) << int(event->type());

    // Text set from code must still arrive in full and leave the editor masked.
    password->setText(QStringLiteral("replaced"));
    EXPECT_EQ(password->text(), "replaced");
    EXPECT_EQ(qobject_cast<QLineEdit *>(concealed)->echoMode(), QLineEdit::Password);
}

TEST_F(KeyboardTest, theEventGuardDropsTheRenamingOfHiddenWidgetsOnly)
{
    // The two buttons differ in visibility alone, so a differing verdict can't come from their
    // class or parent.
    auto *shown = add<PlainButton>();
    auto *hidden = add<PlainButton>();
    // An explicit hide() made before the window is shown survives the showing, so this button is
    // hidden while its window is visible.
    hidden->hide();
    showActive();
    // Hidden in another way: a window of its own that nobody has shown or hidden yet.
    QWidget neverShown;

    // Both the source and the type decide. A name or description change is dropped when its source
    // is hidden and kept when it is shown; other types are kept even from a hidden source.
    const struct
    {
        QObject *source;
        QAccessible::Event type;
        bool dropped;
    } cases[] = {
        {hidden, QAccessible::NameChanged, true},
        {hidden, QAccessible::DescriptionChanged, true},
        {&neverShown, QAccessible::NameChanged, true},
        {shown, QAccessible::NameChanged, false},
        {shown, QAccessible::DescriptionChanged, false},
        // That it went, and what it says as it comes, a screen reader must hear.
        {hidden, QAccessible::ObjectHide, false},
        {hidden, QAccessible::Focus, false},
    };
    for (const auto &c : cases) {
        const QAccessibleEvent event(c.source, c.type);
        EXPECT_EQ(renamesAHiddenWidget(event), c.dropped) << int(c.type);
    }
    // Stands outside the table because a state change has its own event class, built from a State
    // and not from a type.
    QAccessible::State checked;
    checked.checked = true;
    EXPECT_FALSE(renamesAHiddenWidget(QAccessibleStateChangeEvent(hidden, checked)));
}

TEST_F(KeyboardTest, tabLeavesAMultiLineFieldInsteadOfTypingATab)
{
    // The vertical field is the multi-line one, whose kind of editor would by Qt's default take
    // Tab as a character to insert.
    auto *notes = add<GlassTextField>(QStringLiteral("Notes"), Qt::Vertical);
    auto *after = add<GlassTextField>(QStringLiteral("After"), Qt::Horizontal);
    showActive();
    notes->setFocus();
    QTest::keyClicks(notes->editor(), QStringLiteral("one"));
    QTest::keyClick(notes->editor(), Qt::Key_Tab);
    // Two things are checked: the text is still "one", with no tab added, and the focus has moved
    // on. Either could hold without the other.
    EXPECT_EQ(notes->text(), "one");
    EXPECT_TRUE(after->isFocused());
    // Backtab with Shift is how Qt usually reports Shift+Tab.
    QTest::keyClick(after->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(notes->isFocused());
}

// Adds a fixed size hint, so that the layout gives the button an area to paint, which the
// comparison of grabbed pictures needs.
class PaintedButton : public PlainButton
{
public:
    using PlainButton::PlainButton;
    QSize sizeHint() const override { return {120, 32}; }
};

TEST_F(KeyboardTest, aKitButtonTakesTabAndPressesOnSpaceAndReturn)
{
    auto *first = add<PaintedButton>();
    first->setAccessibleName(QStringLiteral("First"));
    auto *second = add<PaintedButton>();
    showActive();
    QSignalSpy clicks(second, &QAbstractButton::clicked);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    // keyClick() delivers to the widget it is given, focused or not, so the presses below would
    // count even if Tab had failed. This assertion is what proves the move.
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Space);
    QTest::keyClick(second, Qt::Key_Return);
    // Return and the keypad's Enter are separate key codes and each needs its own press: with
    // Space that makes three clicks.
    QTest::keyClick(second, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 3);

    // The theme's ring shows over the look only while the button has the focus.
    const QImage focused = second->grab().toImage();
    first->setFocus();
    EXPECT_NE(second->grab().toImage(), focused);
}

TEST_F(KeyboardTest, theFirstTabStopSkipsHiddenDisabledAndUnfocusableParts)
{
    // Three unusable widgets stand ahead of the field, each ruled out for a different reason, so
    // the search has to pass all three before it reaches the field.
    auto *hidden = add<PaintedButton>();
    auto *disabled = add<PaintedButton>();
    auto *label = add<QWidget>();
    auto *field = add<GlassTextField>(QStringLiteral("Name"), Qt::Horizontal);
    showActive();
    hidden->hide();
    disabled->setEnabled(false);
    label->setFocusPolicy(Qt::NoFocus);

    EXPECT_EQ(firstTabStopIn(&window), field->editor()) << "a focus proxy is passed for what it stands for";
    EXPECT_TRUE(focusFirstIn(&window));
    EXPECT_TRUE(field->isFocused());
    // With the field gone too, no stop is left: the lookup gives null and focusFirstIn() reports
    // that it moved nothing.
    field->hide();
    EXPECT_EQ(firstTabStopIn(&window), nullptr);
    EXPECT_FALSE(focusFirstIn(&window));
}

// Made in one order, read in another. What hands the focus on to an editor
// (its field, a multi-line field's view) left behind elsewhere in the chain
// would catch Tab or Shift+Tab there and send the focus back to that editor.
TEST(ReadingOrder, aFieldsEditorTakesAlongWhatHandsItTheFocus)
{
    // Both lists hold the same three names, and the backward check below reads positions 0 to 2,
    // so a new case needs exactly three.
    struct Case
    {
        QStringList made;
        QStringList read;
    };
    for (const Case &c : {Case{{"Button", "Name", "Notes"}, {"Notes", "Name", "Button"}},
                          Case{{"Notes", "Button", "Name"}, {"Name", "Notes", "Button"}}}) {
        SCOPED_TRACE(c.made.join(", ").toStdString());
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        QHash<QString, QWidget *> stops;
        for (const QString &name : c.made) {
            QWidget *stop = nullptr;
            if (name == "Button") {
                stop = new PaintedButton(&window);
                column->addWidget(stop);
            } else {
                auto *field = new GlassTextField(name, name == "Notes" ? Qt::Vertical : Qt::Horizontal, &window);
                column->addWidget(field);
                // The editor goes into the order, not the field around it, since the editor is
                // what ends up with the focus. Whether the field is moved along with it is what
                // this test is about.
                stop = field->editor();
            }
            // The walk along the chain reports accessible names, which are compared with the
            // wanted order as plain strings.
            stop->setAccessibleName(name);
            stops.insert(name, stop);
        }
        QList<QWidget *> order;
        for (const QString &name : c.read)
            order.append(stops.value(name));
        setReadingOrder(order);
        window.show();
        QApplication::setActiveWindow(&window);
        QWidget *first = stops.value(c.read.first());
        EXPECT_EQ(keys::tabStopNames(first), c.read);
        // Going backward from the first stop wraps to the last one. For Notes, Name, Button the
        // expected walk is Notes, Button, Name.
        const QStringList back{c.read.first(), c.read.at(2), c.read.at(1)};
        EXPECT_EQ(keys::tabStopNames(first, 40, true), back);
    }
}

// What opens never gives the focus to a control that deletes or signs out,
// however early it stands; Tab still reaches it, and there it acts.
TEST_F(KeyboardTest, theOpeningFocusPassesDestructiveControlsThatTabStillReaches)
{
    // A destructive button stands on each side of the field: the first tempts the opening focus,
    // the second is what Tab meets next.
    auto *signOut = add<PaintedButton>();
    auto *field = add<GlassTextField>(QStringLiteral("Name"), Qt::Horizontal);
    auto *remove = add<PaintedButton>();
    markDestructive(signOut);
    markDestructive(remove);
    showActive();

    // The two lookups part here: the plain one returns the first usable stop, destructive or not,
    // while the opening one goes on to the field. focusFirstIn() follows the second.
    EXPECT_EQ(firstTabStopIn(&window), signOut);
    EXPECT_EQ(openingStopIn(&window), field->editor());
    ASSERT_TRUE(focusFirstIn(&window));
    EXPECT_TRUE(field->isFocused());
    QSignalSpy clicks(remove, &QAbstractButton::clicked);
    QTest::keyClick(field->editor(), Qt::Key_Tab);
    ASSERT_TRUE(remove->hasFocus());
    QTest::keyClick(remove, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);

    // With nothing else to take it, nothing takes the focus.
    field->hide();
    EXPECT_EQ(openingStopIn(&window), nullptr);
    EXPECT_FALSE(focusFirstIn(&window));
}

// Qt hands the focus of a control that hides or is disabled to the next stop
// in the chain; a destructive one there passes it on, or lets it go.
TEST_F(KeyboardTest, aDestructiveControlPassesOnTheFocusQtHandsItFromAControlThatWent)
{
    // A case names the way the focused button goes, whether an ordinary button follows the
    // destructive one, and the object name of the widget that should end up focused. An empty name
    // means that no widget should be.
    struct Case
    {
        const char *name;
        void (*leave)(QWidget *);
        bool safeStopAfter;
        const char *landsOn;
    } cases[] = {
        {"hidden", [](QWidget *w) { w->hide(); }, true, "after"},
        {"disabled", [](QWidget *w) { w->setEnabled(false); }, true, "after"},
        {"hidden, nothing after", [](QWidget *w) { w->hide(); }, false, ""},
    };
    for (const Case &c : cases) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *going = new PaintedButton(&window);
        auto *signOut = new PaintedButton(&window);
        markDestructive(signOut);
        column->addWidget(going);
        column->addWidget(signOut);
        if (c.safeStopAfter) {
            auto *after = new PaintedButton(&window);
            after->setObjectName(QStringLiteral("after"));
            column->addWidget(after);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        going->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(going->hasFocus()) << c.name;
        c.leave(going);
        // Needed besides the name check below: this button has no object name, so if it kept the
        // focus it would compare equal to the empty name of the last case.
        EXPECT_FALSE(signOut->hasFocus()) << c.name;
        const QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused ? focused->objectName() : QString(), QString::fromLatin1(c.landsOn)) << c.name;
    }
}

// A row of painted controls: a heading, two buttons and a check box whose
// second button is disabled.
class PaintedRow : public QWidget, public PaintedControls
{
public:
    explicit PaintedRow(QWidget *parent)
        : QWidget(parent)
    {
        // Both calls are made once, on construction: one sets up the painted controls for
        // accessibility, the other for the keyboard.
        installPaintedControlsAccessibility();
        addPaintedControlsKeyboard(this);
    }
    QSize sizeHint() const override { return {280, 40}; }
    QStringList paintedChildren(const QString &parentKey) const override
    {
        // An empty parent key asks for the top level. The row is flat, so any other key has no
        // children.
        return parentKey.isEmpty() ? QStringList{"heading", "open", "off", "done"} : QStringList{};
    }
    std::optional<PaintedControl> paintedControl(const QString &key) const override
    {
        const int index = int(paintedChildren({}).indexOf(key));
        // An unknown key gives index -1 and must yield no control, or it would get a rectangle
        // left of the widget.
        if (index < 0)
            return std::nullopt;
        PaintedControl control;
        control.name = key;
        // Controls stand 70 apart and are 60 wide, which leaves gaps of 10. The last, "done" at
        // index 3, spans 210 to 270 and fits the hinted width of 280.
        control.rect = QRect(index * 70, 0, 60, 40);
        control.role =
            key == "heading" ? QAccessible::StaticText : (key == "done" ? QAccessible::CheckBox : QAccessible::Button);
        control.enabled = key != "off";
        return control;
    }
    // Only logs the key, so a test can compare which controls were pressed and in what order.
    void pressPaintedControl(const QString &key) override { pressed << key; }

    QStringList pressed;
};

// Qt moves the focus as it lets go of a widget's children, inside the widget's
// base destructor: what follows the focus for it hears of that move no more.
TEST_F(KeyboardTest, whatFollowsTheFocusForAWidgetStopsAsTheWidgetIsLetGo)
{
    auto *owner = add<QFrame>();
    auto *inside = new QLineEdit(owner);
    auto *other = add<QLineEdit>();
    showActive();
    inside->setFocus();
    QList<QWidget *> heard;
    followFocus(owner, [&](QWidget *, QWidget *now) { heard << now; });
    // Moving out and back in first shows that the callback is connected and hears both directions.
    // Otherwise the silence checked after the delete would prove nothing.
    other->setFocus();
    inside->setFocus();
    ASSERT_EQ(heard, (QList<QWidget *>{other, inside}));
    // The focus is on the inner edit at this moment, so the delete forces it to move. The count
    // must stay at the two moves heard before.
    delete owner;
    EXPECT_EQ(heard.size(), 2) << "heard of a move while being let go";
}

// Keeps Tab inside itself. QWidget passes a Tab request from a child up through its parents, so
// this override also sees the keys pressed on the layer's controls. When moveFocusWithin() finds
// nothing to do, the request goes on to Qt's usual handling.
class DialogLayer : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    bool focusNextPrevChild(bool next) override
    {
        return moveFocusWithin(this, next) || QFrame::focusNextPrevChild(next);
    }
};

// A dialog over a form keeps Tab and Shift+Tab among its own controls (a field
// reached through its editor); what it covers takes no key.
TEST_F(KeyboardTest, tabGoesRoundADialogLayerAndNotOnToWhatItCovers)
{
    auto *behind = add<PaintedButton>();
    auto *layer = add<DialogLayer>();
    auto *inner = new QVBoxLayout(layer);
    // Made without a parent: adding them to the layer's layout makes them children of the layer,
    // which then owns them.
    auto *field = new GlassTextField(QStringLiteral("New Password"), Qt::Horizontal);
    auto *cancel = new PaintedButton;
    auto *hidden = new PaintedButton;
    auto *confirm = new PaintedButton;
    for (QWidget *widget : {static_cast<QWidget *>(field), static_cast<QWidget *>(cancel),
                            static_cast<QWidget *>(hidden), static_cast<QWidget *>(confirm)})
        inner->addWidget(widget);
    auto *after = add<PaintedButton>();
    showActive();
    hidden->hide();

    field->editor()->setFocus();
    QList<QWidget *> forward;
    // Four presses are one more than the three usable stops, so the walk wraps past the field and
    // reaches Cancel again; the hidden button doesn't appear.
    for (int press = 0; press < 4; ++press) {
        // The target is looked up anew for each press, because a key sent to a fixed widget would
        // start from the same place every time.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget();
    }
    EXPECT_EQ(forward, (QList<QWidget *>{cancel, confirm, field->editor(), cancel}));
    QList<QWidget *> backward;
    for (int press = 0; press < 3; ++press) {
        // QWidget takes Tab with Shift as a step backward, just like Backtab. From Cancel the walk
        // goes to the field, wraps to Confirm and returns to Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        backward << QApplication::focusWidget();
    }
    EXPECT_EQ(backward, (QList<QWidget *>{field->editor(), confirm, cancel}));
    EXPECT_FALSE(behind->hasFocus() || after->hasFocus());

    // Going away, the layer hands the focus on as Qt does.
    layer->hide();
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(KeyboardTest, aPaintedListIsOneStopWhoseArrowsWalkItsControls)
{
    auto *before = add<GlassTextField>(QStringLiteral("Before"), Qt::Horizontal);
    auto *row = add<PaintedRow>();
    showActive();
    before->setFocus();
    // Tab enters the list as a whole, and the current control starts at the first one that can be
    // pressed.
    QTest::keyClick(before->editor(), Qt::Key_Tab);
    ASSERT_TRUE(row->hasFocus());
    EXPECT_EQ(keyboardPaintedKey(row), "open") << "a heading takes no stop";

    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_EQ(keyboardPaintedKey(row), "done") << "nor a disabled control";
    // A second Down on the last usable control stays there and doesn't wrap.
    QTest::keyClick(row, Qt::Key_Down);
    EXPECT_EQ(keyboardPaintedKey(row), "done");
    // Space presses "done", Home goes back to "open" and Return presses that, so the log proves
    // both the keys and the movement.
    QTest::keyClick(row, Qt::Key_Space);
    QTest::keyClick(row, Qt::Key_Home);
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_EQ(row->pressed, QStringList({"done", "open"}));

    // Screen readers hear the control the keyboard is on as the focused one.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(row);
    // The heading and the disabled control still count as children here, though the arrows skip
    // them. Child 1 is "open" and child 3 is "done".
    ASSERT_EQ(list->childCount(), 4);
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_FALSE(list->child(3)->state().focused);
    const QImage ringed = row->grab().toImage();
    before->setFocus();
    EXPECT_FALSE(list->child(1)->state().focused);
    EXPECT_NE(row->grab().toImage(), ringed) << "the ring shows only while the list has the focus";
}

} // namespace
