#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/PasswordGuard.h"
#include "panel/controls/PlainButton.h"
#include "panel/theme/Animation.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimatedValue::setAnimationsEnabled(false);
        window.resize(300, 400);
    }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    template <typename W, typename... Args>
    W *add(Args &&...args)
    {
        auto *widget = new W(std::forward<Args>(args)..., &window);
        layout->addWidget(widget);
        return widget;
    }
    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
};

// What a text change of one of Qt's line edits sends towards the bridge, and
// what the guard lets through of it.
struct SeenEvent
{
    QObject *source;
    QString text;
    bool withheld;
};
std::vector<SeenEvent> *recording = nullptr;

void record(QAccessibleEvent *event)
{
    QString text;
    if (event->type() == QAccessible::TextInserted)
        text = static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
    else if (event->type() == QAccessible::TextRemoved)
        text = static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
    else if (event->type() == QAccessible::TextUpdated)
        text = static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
    else
        return;
    recording->push_back({event->object(), text, carriesConcealedText(*event)});
}

TEST_F(KeyboardTest, aPasswordsTypingNeverReachesTheBusWhilePlainTextDoes)
{
    auto *email = add<GlassTextField>(QStringLiteral("Email"), GlassTextField::Content::text);
    auto *password = add<GlassTextField>(QStringLiteral("Password"), GlassTextField::Content::password);
    showActive();
    std::vector<SeenEvent> seen;
    recording = &seen;
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(record);

    for (GlassTextField *field : {email, password}) {
        field->setFocus();
        QTest::keyClicks(field->editor(), QStringLiteral("qz j"));
        QTest::keyClick(field->editor(), Qt::Key_Backspace);
        field->setText(QStringLiteral("replaced"));
    }
    QAccessible::installUpdateHandler(before);
    recording = nullptr;

    int plainCarried = 0;
    int concealedSent = 0;
    for (const SeenEvent &event : seen) {
        if (event.source == email->editor()) {
            EXPECT_FALSE(event.withheld) << event.text.toStdString();
            plainCarried += !event.text.isEmpty();
        } else if (event.source == password->editor()) {
            // Qt's own events carry the password; the guard keeps every one of them.
            EXPECT_TRUE(event.withheld) << event.text.toStdString();
            ++concealedSent;
        }
    }
    EXPECT_GE(plainCarried, 5) << "typed, removed and replaced text of a plain field is announced";
    EXPECT_GE(concealedSent, 5);
    EXPECT_EQ(password->text(), "replaced");
    EXPECT_EQ(qobject_cast<QLineEdit *>(password->editor())->echoMode(), QLineEdit::Password);
}

TEST_F(KeyboardTest, tabLeavesAMultiLineFieldInsteadOfTypingATab)
{
    auto *notes = add<GlassTextField>(QStringLiteral("Notes"), Qt::Vertical);
    auto *after = add<GlassTextField>(QStringLiteral("After"), Qt::Horizontal);
    showActive();
    notes->setFocus();
    QTest::keyClicks(notes->editor(), QStringLiteral("one"));
    QTest::keyClick(notes->editor(), Qt::Key_Tab);
    EXPECT_EQ(notes->text(), "one");
    EXPECT_TRUE(after->isFocused());
    QTest::keyClick(after->editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(notes->isFocused());
}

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
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Space);
    QTest::keyClick(second, Qt::Key_Return);
    QTest::keyClick(second, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 3);

    // The theme's ring shows over the look only while the button has the focus.
    const QImage focused = second->grab().toImage();
    first->setFocus();
    EXPECT_NE(second->grab().toImage(), focused);
}

TEST_F(KeyboardTest, theFirstTabStopSkipsHiddenDisabledAndUnfocusableParts)
{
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
    field->hide();
    EXPECT_EQ(firstTabStopIn(&window), nullptr);
    EXPECT_FALSE(focusFirstIn(&window));
}

} // namespace
