/*
 * Drives the sign-in overlay, its forgotten-password sheet and the password reset card with
 * synthetic keys and clicks, then checks what shows and which calls reach a fake backend. Widgets
 * are looked up by accessible name among those that show, so a renamed or hidden one comes back as
 * null. The fixture holds the backend, URL opener and clock given to the overlay, which the tests
 * build through showOverlay; the reset card test instead places a card on a plain backdrop. Where
 * a change arrives through the event queue, drainEvents has to run before geometry, focus or state
 * is read.
 */
#include "base/ManualClock.h"
#include "panel/controls/ScrollHint.h"
#include "panel/theme/Animation.h"
#include "screens/signin/ForgotPasswordOverlayView.h"
#include "screens/signin/ForgotPasswordSheet.h"
#include "screens/signin/LabeledField.h"
#include "screens/signin/LoginOverlayWidget.h"
#include "screens/signin/PasswordResetCard.h"
#include "screens/signin/PasswordResetView.h"
#include "screens/signin/SignInButton.h"
#include "support/AwaitTask.h"
#include "support/FakeSignInBackend.h"
#include "support/RecordingUrlOpener.h"
#include "support/WidgetLayoutCheck.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The name must match exactly and the first match in the tree wins, root itself not being
// searched. isVisibleTo asks whether a widget would show if root did, so disabled widgets are
// still found and hidden ones are not. W narrows the search where a name could belong to several
// kinds of widget.
template <typename W>
W *named(QWidget &root, const QString &name)
{
    for (W *widget : root.findChildren<W *>()) {
        if (widget->accessibleName() == name && widget->isVisibleTo(&root))
            return widget;
    }
    return nullptr;
}

QLineEdit *field(QWidget &root, const QString &name)
{
    return named<QLineEdit>(root, name);
}

// Stands in for the dimmed backdrop around the reset card, whose click closes it.
class Backdrop : public QWidget
{
public:
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++clicks; }
};

class SignInWidgets : public ::testing::Test
{
protected:
    // The switch is static and outlives the test, so TearDown has to turn it back on or later
    // tests in the same program would run without animations. With it off, states can be read
    // without waiting for a transition.
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    LoginOverlayWidget *showOverlay()
    {
        // Assigning destroys the overlay of an earlier call, so pointers into that one must not be
        // used afterwards. A test that loops over cases gets a fresh form each time this way.
        overlay = std::make_unique<LoginOverlayWidget>(
            LoginOverlayView::Services{backend, browser, [this] { ++authenticated; }, {}, clock});
        overlay->resize(320, 900);
        overlay->show();
        return overlay.get();
    }

    FakeSignInBackend backend;
    RecordingUrlOpener browser;
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    // Declared after the backend, opener and clock so that it is destroyed before them.
    std::unique_ptr<LoginOverlayWidget> overlay;
    int authenticated = 0;
};

TEST_F(SignInWidgets, TypingFillsTheFormAndOnlyAClickOnTheEnabledButtonSubmits)
{
    LoginOverlayWidget &shown = *showOverlay();
    auto *submit = named<SignInButton>(shown, "Sign In");
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_TRUE(submit->isDimmed());

    // The keys go straight to the widget passed in, so these tests need no focus or active window
    // to type.
    QTest::keyClicks(field(shown, "Email"), "ada@example.test");
    QTest::keyClicks(field(shown, "Password"), "secret1");
    EXPECT_EQ(shown.view().email(), "ada@example.test");
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_FALSE(submit->isDimmed());

    // Return in a field submits nothing.
    QTest::keyClick(field(shown, "Password"), Qt::Key_Return);
    QTest::keyClick(field(shown, "Email"), Qt::Key_Enter);
    EXPECT_TRUE(backend.calls.isEmpty());

    // The first click puts the button into its loading state, which also disables it. The second
    // click is therefore lost, and the backend must have recorded exactly one call.
    QTest::mouseClick(submit, Qt::LeftButton);
    QTest::mouseClick(submit, Qt::LeftButton);
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"signIn", "ada@example.test", "secret1"}}));
    EXPECT_TRUE(submit->isLoading());
    EXPECT_FALSE(submit->isEnabled());
}

TEST_F(SignInWidgets, SignUpModeShowsItsFieldsAndTheModeLinkSwitchesBack)
{
    LoginOverlayWidget &shown = *showOverlay();
    EXPECT_EQ(field(shown, "Name"), nullptr);
    QTest::mouseClick(named<QAbstractButton>(shown, "Sign Up"), Qt::LeftButton);
    ASSERT_NE(field(shown, "Name"), nullptr);
    ASSERT_NE(field(shown, "Confirm Password"), nullptr);
    EXPECT_EQ(named<QWidget>(shown, "Forgot Password?"), nullptr);
    ASSERT_NE(named<SignInButton>(shown, "Create Account"), nullptr);

    // The name typed here must be dropped by going back to sign-in, not merely hidden with its
    // field.
    QTest::keyClicks(field(shown, "Name"), "Ada");
    QTest::mouseClick(named<QAbstractButton>(shown, "Sign In"), Qt::LeftButton);
    EXPECT_FALSE(shown.view().isSignUpMode());
    EXPECT_EQ(shown.view().displayName(), "");
}

TEST_F(SignInWidgets, AConfirmationThatDiffersIsSaidUnderItsField)
{
    LoginOverlayWidget &shown = *showOverlay();
    QTest::mouseClick(named<QAbstractButton>(shown, "Sign Up"), Qt::LeftButton);
    QTest::keyClicks(field(shown, "Name"), "Ada");
    QTest::keyClicks(field(shown, "Email"), "ada@example.test");
    QTest::keyClicks(field(shown, "Password"), "secret12");
    QLineEdit *confirmation = field(shown, "Confirm Password");
    // Same length as the password and different only in the last character, so a comparison of
    // lengths or beginnings would not notice.
    QTest::keyClicks(confirmation, "secret13");
    auto *create = named<SignInButton>(shown, "Create Account");
    EXPECT_TRUE(create->isDimmed());
    // The line edit sits two parents below its LabeledField. If that nesting changes, the cast
    // gives null and the assertion stops the test before the note is read.
    auto *labeled = qobject_cast<LabeledField *>(confirmation->parentWidget()->parentWidget());
    ASSERT_NE(labeled, nullptr);
    EXPECT_EQ(labeled->note(), "Passwords do not match");
    EXPECT_EQ(layoutFaults(shown), QStringList());
    // The note sits under the field it speaks of.
    const QLabel *note = nullptr;
    for (const QLabel *label : labeled->findChildren<QLabel *>()) {
        if (label->text() == "Passwords do not match")
            note = label;
    }
    ASSERT_NE(note, nullptr);
    // Both points are mapped into the overlay's coordinates, since the two widgets have different
    // parents. The note's top has to lie below the line edit's lower edge.
    EXPECT_GT(note->mapTo(&shown, QPoint()).y(), confirmation->mapTo(&shown, QPoint(0, confirmation->height())).y());

    // Replacing the last character turns secret13 into secret12, which must clear the note and
    // enable the button with no further action.
    QTest::keyClick(confirmation, Qt::Key_Backspace);
    QTest::keyClicks(confirmation, "2");
    EXPECT_EQ(labeled->note(), "");
    EXPECT_FALSE(create->isDimmed());
    EXPECT_TRUE(create->isEnabled());
}

// On a form that scrolls, the note that appears under the field being typed in
// shows whole with it, not cut at the view's foot.
TEST_F(SignInWidgets, TheConfirmationsNoteShowsWholeOnAShortScreen)
{
    LoginOverlayWidget &shown = *showOverlay();
    QTest::mouseClick(named<QAbstractButton>(shown, "Sign Up"), Qt::LeftButton);
    shown.resize(320, 520);
    // A widget has focus only inside the active window, so without this the hasFocus check at the
    // end could not hold.
    QApplication::setActiveWindow(&shown);
    drainEvents();
    QTest::keyClicks(field(shown, "Password"), "secret12");
    QLineEdit *confirmation = field(shown, "Confirm Password");
    confirmation->setFocus();
    drainEvents();
    // The field at the view's foot, as Tab from above brings it.
    auto *area = shown.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    // Measured in the scrolled content rather than the viewport. With a foot at 600 and a viewport
    // 400 high, the scroll value becomes 200, which puts the field's lower edge on the viewport's
    // and leaves no room for the note until the form scrolls again.
    const int fieldFoot = confirmation->mapTo(area->widget(), QPoint(0, confirmation->height())).y();
    area->verticalScrollBar()->setValue(fieldFoot - area->viewport()->height());
    QTest::keyClicks(confirmation, "secret13");
    drainEvents();
    const QLabel *note = nullptr;
    for (const QLabel *label : shown.findChildren<QLabel *>()) {
        if (label->text() == "Passwords do not match" && label->isVisible())
            note = label;
    }
    ASSERT_NE(note, nullptr);
    // Taken after typing, so it reflects any scrolling the note caused. QRect's bottom is the last
    // row inside the rectangle, on both sides of the comparison below, so touching the edge still
    // counts as whole.
    const QRect inView(note->mapTo(area->viewport(), QPoint()), note->size());
    EXPECT_GE(inView.top(), 0);
    EXPECT_LE(inView.bottom(), area->viewport()->rect().bottom());
    EXPECT_TRUE(confirmation->hasFocus());
}

TEST_F(SignInWidgets, AScreenTooShortForTheFormShowsThatItGoesOnBelow)
{
    const struct
    {
        bool signUp;
        int height;
        bool goesOn;
    } cases[] = {
        {false, 900, false},
        {false, 520, true},
        {true, 900, false},
        {true, 520, true},
    };
    for (const auto &c : cases) {
        LoginOverlayWidget &shown = *showOverlay();
        if (c.signUp)
            QTest::mouseClick(named<QAbstractButton>(shown, "Sign Up"), Qt::LeftButton);
        shown.resize(320, c.height);
        drainEvents();
        auto *area = shown.findChild<QScrollArea *>();
        auto *hint = shown.findChild<ScrollHint *>();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(hint, nullptr);
        // A scroll bar whose maximum is above zero means the form is taller than the viewport; the
        // hint has to agree with it in both modes and at both heights.
        EXPECT_EQ(area->verticalScrollBar()->maximum() > 0, c.goesOn) << c.signUp << " " << c.height;
        EXPECT_EQ(hint->pointsDown(), c.goesOn) << c.signUp << " " << c.height;
        EXPECT_EQ(scrollHintFaults(*area, *hint), QStringList()) << c.signUp << " " << c.height;
        EXPECT_EQ(layoutFaults(shown), QStringList()) << c.signUp << " " << c.height;
        // Scrolled to its end, all of the form shows and the hint says no more.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        EXPECT_FALSE(hint->pointsDown());
        EXPECT_EQ(scrollHintFaults(*area, *hint), QStringList());
    }
}

TEST_F(SignInWidgets, TheKeyboardGoesThroughTheFormInReadingOrder)
{
    LoginOverlayWidget &shown = *showOverlay();
    QStringList order;
    QWidget *widget = named<QWidget>(shown, "Continue with Google");
    // The focus chain is a ring. Six stops are expected, so eight steps come round to the first
    // two again and prove that the order closes. The inner loop skips hidden widgets and those Tab
    // does not reach; it ends because at least one stop is visible.
    for (int step = 0; step < 8 && widget; ++step, widget = widget->nextInFocusChain()) {
        while (widget && !(widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(&shown)))
            widget = widget->nextInFocusChain();
        if (widget)
            order << widget->accessibleName();
    }
    EXPECT_EQ(order,
              (QStringList{"Continue with Google", "Email", "Password", "Forgot Password?", "Sign In", "Sign Up",
                           "Continue with Google", "Email"}));
}

// A password field is masked and reads as a password field: its text never
// reaches assistive technology.
TEST_F(SignInWidgets, PasswordFieldsNeverExposeTheirText)
{
    LoginOverlayWidget &shown = *showOverlay();
    QLineEdit *password = field(shown, "Password");
    QTest::keyClicks(password, "hunter22");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(password);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->state().passwordEdit);
    EXPECT_FALSE(read->text(QAccessible::Value).contains("hunter22"));
    // The text interface is a second way for a screen reader to fetch the content, apart from the
    // value, so both are checked.
    ASSERT_NE(read->textInterface(), nullptr);
    EXPECT_FALSE(read->textInterface()->text(0, read->textInterface()->characterCount()).contains("hunter22"));
}

TEST_F(SignInWidgets, TheForgottenPasswordSheetStartsEmptyAndTakesTheOverlayOutOfReach)
{
    LoginOverlayWidget &shown = *showOverlay();
    // Typed into the overlay first, to show that the address does not carry over into the sheet.
    QTest::keyClicks(field(shown, "Email"), "ada@example.test");
    QTest::mouseClick(named<QAbstractButton>(shown, "Forgot Password?"), Qt::LeftButton);
    ForgotPasswordSheet *sheet = shown.forgotPasswordSheet();
    ASSERT_NE(sheet, nullptr);
    QLineEdit *sheetEmail = field(*sheet, "Email");
    ASSERT_NE(sheetEmail, nullptr);
    EXPECT_EQ(sheetEmail->text(), "");
    // The field is still found because being disabled does not hide it.
    EXPECT_FALSE(field(shown, "Password")->isEnabled());

    QTest::keyClicks(sheetEmail, "ada@example.test");
    QTest::mouseClick(named<QAbstractButton>(*sheet, "Send Reset Link"), Qt::LeftButton);
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"sendPasswordReset", "ada@example.test"}}));

    // Escape closes the sheet, and the events are drained before looking. The overlay is asked for
    // the sheet again instead of reusing the old pointers, which must not be relied on once it has
    // closed.
    QTest::keyClick(sheetEmail, Qt::Key_Escape);
    drainEvents();
    EXPECT_EQ(shown.forgotPasswordSheet(), nullptr);
    EXPECT_TRUE(field(shown, "Password")->isEnabled());

    // Opened again, it starts empty.
    QTest::mouseClick(named<QAbstractButton>(shown, "Forgot Password?"), Qt::LeftButton);
    EXPECT_EQ(field(*shown.forgotPasswordSheet(), "Email")->text(), "");
    QTest::mouseClick(named<QAbstractButton>(*shown.forgotPasswordSheet(), "Close"), Qt::LeftButton);
    EXPECT_FALSE(shown.view().showForgotPassword());
}

// After a sign-in took the overlay away, the next one (after a sign-out) starts anew.
TEST_F(SignInWidgets, AnOverlayShownAgainStartsFromEmptyFields)
{
    LoginOverlayWidget &shown = *showOverlay();
    QTest::keyClicks(field(shown, "Email"), "ada@example.test");
    QTest::keyClicks(field(shown, "Password"), "secret1");
    // The backend's answer is left open, so the button would still be loading after the overlay
    // returns if hiding and showing did not reset it.
    QTest::mouseClick(named<QAbstractButton>(shown, "Sign In"), Qt::LeftButton);
    shown.hide();
    shown.show();
    EXPECT_EQ(field(shown, "Email")->text(), "");
    EXPECT_EQ(field(shown, "Password")->text(), "");
    EXPECT_FALSE(named<SignInButton>(shown, "Sign In")->isLoading());
}

TEST_F(SignInWidgets, TheResetCardKeepsItsOwnClicksAndLocksWhileItRuns)
{
    int dismissed = 0;
    Backdrop backdrop;
    backdrop.resize(400, 700);
    // The backdrop owns the card as its child. Both are destroyed before dismissed, which is
    // declared first because the callback holds it by reference.
    auto *card = new PasswordResetCard(std::make_unique<PasswordResetView>(
                                           backend, [&] { ++dismissed; }, clock),
                                       &backdrop);
    // The backdrop has no layout, so the card has to be given its size by hand.
    card->setGeometry(QRect(QPoint(0, 0), card->sizeHint()));
    backdrop.show();
    // An empty spot of the card is the card's; its shadow's margin is the backdrop's.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 30));
    EXPECT_EQ(backdrop.clicks, 0);
    // Both clicks are sent to the card. Qt passes a mouse event on to the parent only when the
    // widget ignores it, so the backdrop's count tells whether the card kept the click.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 5));
    EXPECT_EQ(backdrop.clicks, 1);

    auto *update = named<SignInButton>(*card, "Update Password");
    auto *cancel = named<QAbstractButton>(*card, "Cancel");
    EXPECT_FALSE(update->isEnabled());
    QTest::keyClicks(field(*card, "New Password"), "secret1");
    QTest::keyClicks(field(*card, "Confirm Password"), "secret1");
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_TRUE(update->isLoading());
    EXPECT_FALSE(cancel->isEnabled());
    // While the update runs, a click on the disabled button must not dismiss the card.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dismissed, 0);

    // A failed update unlocks the card but does not close it: the count reaches 1 only through the
    // click on Cancel below.
    backend.updateAnswer.settle(authFailure("Network error: Connection refused"));
    drainEvents();
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
}

} // namespace
