/*
 * Drives the collapsible parts of the panel as real widgets: a titled section, the revealing body
 * on its own, and the small symbol buttons. A section only reports a click on its title through
 * the callback it was given, and the test, as owner, answers with setExpanded. Heights are read
 * after pending events have run, because a change in the content reaches the widget around it
 * through Qt's layout events. The fixture turns animations off, so that final heights, colours and
 * scales can be read without waiting.
 */
#include "panel/controls/CollapsibleSectionContainer.h"
#include "panel/controls/RevealingContent.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "support/AwaitTask.h"
#include "support/WidgetLayoutCheck.h"

#include <QApplication>
#include <QEnterEvent>
#include <QVBoxLayout>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class SectionsTest : public ::testing::Test
{
protected:
    // The switch is static and so shared by the whole process. TearDown turns it back on, or tests
    // that run later would inherit the setting.
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }
};

QWidget *bodyOfHeight(int height)
{
    auto *body = new QWidget;
    body->setFixedHeight(height);
    return body;
}

TEST_F(SectionsTest, titleClickAsksTheOwnerOnce)
{
    int toggles = 0;
    int buttonClicks = 0;
    auto *button = new SectionHeaderButton("plus", false, [&] { ++buttonClicks; });
    CollapsibleSectionContainer section(
        CollapsibleSection::workSessions, false, [&] { ++toggles; }, bodyOfHeight(100), button);
    section.resize(288, 300);
    section.show();
    EXPECT_EQ(section.title(), "Work Sessions");

    // Closed: only the title row; the body is zero high and the buttons take no clicks.
    EXPECT_EQ(section.body()->height(), 0);
    EXPECT_FALSE(button->isVisible());

    QTest::mouseClick(section.titleButton(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(section.isExpanded()); // the owner decides

    section.setExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(section.body()->height(), 112); // content plus its 12 below
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(buttonClicks, 1);
    // The header button sits in the same row as the title, so its click must reach its own
    // callback without also counting as a toggle.
    EXPECT_EQ(toggles, 1);

    section.setExpanded(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(section.body()->height(), 0);
    // Either state is enough for a closed section: the button may still be on screen as long as
    // clicks pass through it.
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents) || !button->isVisible());
}

TEST_F(SectionsTest, openBodyFollowsItsContentHeight)
{
    auto *content = bodyOfHeight(200);
    RevealingContent reveal(content, true);
    // Sets the width alone and hands back the height the widget has already chosen, so that the
    // 200 below is its own result.
    reveal.resize(280, reveal.height());
    reveal.show();
    EXPECT_EQ(reveal.height(), 200);
    content->setFixedHeight(240);
    // The new fixed height posts a layout request to the parent, and the reveal grows from 200 to
    // 240 once that event is delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(reveal.contentHeight(), 240);
    EXPECT_EQ(reveal.height(), 240);
    reveal.setExpanded(false);
    EXPECT_EQ(reveal.height(), 0);
    EXPECT_TRUE(content->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(SectionsTest, openBodyFollowsItsWrappedContentToAnotherWidth)
{
    // A column that narrows (a scroll bar comes) wraps a long name over more lines; one that widens, fewer.
    const struct
    {
        // Both directions are tried, since a height that can grow but not shrink again would pass
        // the first pair and fail the second.
        int from;
        int to;
    } widths[] = {{280, 160}, {160, 280}};
    for (const auto &width : widths) {
        SCOPED_TRACE(QStringLiteral("%1 to %2").arg(width.from).arg(width.to).toStdString());
        QWidget column;
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        auto *contentLayout = new QVBoxLayout(content);
        contentLayout->setContentsMargins(0, 16, 0, 16);
        contentLayout->addWidget(
            (new TextLabel(QStringLiteral("A habit whose name runs on over several lines of the section"),
                           theme::text::body, theme::white()))
                ->wrapping(Qt::AlignLeft));
        auto *reveal = new RevealingContent(content, true);
        layout->addWidget(reveal);
        layout->addStretch();
        column.resize(width.from, 400);
        column.show();
        drainEvents();
        // The starting height has to be right before the width changes, or the checks below would
        // say nothing about following it.
        ASSERT_EQ(reveal->height(), content->heightForWidth(width.from));

        column.resize(width.to, 400);
        drainEvents();
        // Guards the next check: if the name took equally many lines at 160 and 280, a reveal that
        // kept its old height would pass too.
        EXPECT_NE(content->heightForWidth(width.to), content->heightForWidth(width.from));
        EXPECT_EQ(reveal->height(), content->heightForWidth(width.to));
        EXPECT_EQ(layoutFaults(column), QStringList());
    }
}

TEST_F(SectionsTest, headerButtonColoursAndScale)
{
    SectionHeaderButton button("plus", false, {});
    EXPECT_EQ(button.currentColor(), theme::white(0.8));
    // The hover is sent as an event, so the result does not depend on where the real mouse pointer
    // is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.currentColor(), theme::white(1.0));
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.1);
    // Active stays blue while hovered, and still grows.
    button.setActive(true);
    EXPECT_EQ(button.currentColor(), theme::accent());
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.1);

    SymbolButton *chevron = chevronLabel("chevron.left", 12, 0.8);
    EXPECT_EQ(chevron->symbolName(), "chevron.left");
    EXPECT_EQ(chevron->currentColor(), theme::white(0.8));
    delete chevron;
}

} // namespace
