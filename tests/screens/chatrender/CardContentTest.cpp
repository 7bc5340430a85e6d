// What the cards say: their texts, headers and pills, decided before painting.

#include "screens/chatrender/CardText.h"
#include "screens/chatrender/DayReviewCard.h"
#include "screens/chatrender/OverdueTasksCard.h"
#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/TopicBox.h"

#include "panel/theme/Theme.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(CardText, Estimates)
{
    // A missing, zero or negative estimate gives no text. From 60 minutes on, hours and minutes
    // are split and a zero minute part is dropped: 125 is 2 * 60 + 5, so "2h 5m", and 120 is "2h".
    // Hours are the largest unit, so 100000 minutes is 1666 * 60 + 40, "1666h 40m".
    const std::pair<std::optional<qint64>, const char *> cases[] = {
        {std::nullopt, ""}, {0, ""},        {-5, ""},    {1, "1 min"},   {59, "59 min"},        {60, "1h"},
        {61, "1h 1m"},      {90, "1h 30m"}, {120, "2h"}, {125, "2h 5m"}, {100000, "1666h 40m"},
    };
    // The -999 only labels the missing value in a failure message and is not among the inputs.
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(cardtext::estimate(minutes), text) << minutes.value_or(-999);
}

TEST(CardText, ShortDates)
{
    // Only a real date in exactly the form year-month-day is shortened. Free text, February 30 and
    // a date with a time all come back as they were, so the card still shows what the assistant
    // wrote.
    const std::pair<const char *, const char *> cases[] = {
        {"2025-03-05", "Mar 5"},      {"2025-01-31", "Jan 31"},
        {"next week", "next week"},   {"", ""},
        {"2025-02-30", "2025-02-30"}, {"2025-03-05T10:00", "2025-03-05T10:00"},
    };
    for (const auto &[day, text] : cases)
        EXPECT_EQ(cardtext::shortDate(day), text) << day;
}

TEST(CardText, PrioritiesAndCounts)
{
    EXPECT_EQ(cardtext::capitalizedWords("HIGH"), "High");
    EXPECT_EQ(cardtext::capitalizedWords("medium"), "Medium");
    // Each word is capitalized on its own and its other letters are lowered.
    EXPECT_EQ(cardtext::capitalizedWords("very HIGH"), "Very High");
    // The color is matched without regard to case. A priority it doesn't know, such as "urgent",
    // gets the accent color.
    EXPECT_EQ(cardtext::priorityColor("HIGH"), theme::systemRed(0.8));
    EXPECT_EQ(cardtext::priorityColor("Low"), theme::systemGreen(0.8));
    EXPECT_EQ(cardtext::priorityColor("urgent"), theme::accent(0.8));
    EXPECT_EQ(cardtext::taskCount(1), "1 Task");
    EXPECT_EQ(cardtext::taskCount(3), "3 Tasks");
    // Only a count of one takes the singular, so zero reads "0 Tasks".
    EXPECT_EQ(cardtext::taskCount(0), "0 Tasks");
    EXPECT_EQ(cardtext::weeklyTarget(0), "0x per week");
    EXPECT_EQ(cardtext::moreCount(2), "+ 2 more");
}

TEST(CardText, FocusTimeCutsToWholeMinutes)
{
    // Minutes are cut, not rounded: 0.999 hours is 59.94 minutes and shows as "59 min". Unlike an
    // estimate, a full hour keeps its zero minutes, "1h 0m", and zero shows as "0 min". A value
    // too large to convert, or not a number, shows a dash.
    const std::pair<double, const char *> cases[] = {
        {2.25, "2h 15m"},  {0.75, "45 min"},  {1.0, "1h 0m"},           {0, "0 min"},
        {0.999, "59 min"}, {1e300, "\u2014"}, {std::nan(""), "\u2014"},
    };
    for (const auto &[hours, text] : cases)
        EXPECT_EQ(cardtext::focusTime(hours), QString::fromUtf8(text)) << hours;
}

// Sets the name alone and leaves the other fields as built, so each test fills in just what it is
// about.
PreviewItem item(const QString &name)
{
    PreviewItem result;
    result.name = name;
    return result;
}

// One row of the table below: a label for failure messages, the preview to decide on, and the
// header expected for it.
struct HeaderCase
{
    const char *name;
    PreviewData preview;
    PreviewHeader::Kind kind;
    const char *title;
};

TEST(PreviewCard, ChoosesItsHeaderByTheFirstRuleThatApplies)
{
    const QList<PreviewItem> one{item("A")};
    const QList<PreviewItem> two{item("A"), item("B")};
    using Kind = PreviewHeader::Kind;
    // In each preview the second value is the project name, the fifth the milestone, the seventh
    // the list and the eighth the single item. The rules apply in order: a project with a name,
    // then any milestone, then the type habit or note, then the list's size. So a habit with a
    // milestone shows "M", not "New Habit". The singular "New Task" needs a list of exactly one;
    // an empty list or a lone item without a list gets the plural.
    const HeaderCase cases[] = {
        {"project with a name", {"project", "Launch", {}, {}, "M1", {}, two, {}}, Kind::project, "New Project"},
        {"project without a name or milestone", {"project", {}, {}, {}, {}, {}, one, {}}, Kind::titled, "New Task"},
        {"project without a name, with a milestone", {"project", {}, {}, {}, "M2", {}, two, {}}, Kind::milestone, "M2"},
        {"habit with a milestone", {"habit", {}, {}, {}, "M", {}, {}, item("Gym")}, Kind::milestone, "M"},
        {"habit", {"habit", {}, {}, {}, {}, {}, {}, item("Gym")}, Kind::titled, "New Habit"},
        {"note", {"note", {}, {}, {}, {}, {}, {}, item("Idea")}, Kind::titled, "New Note"},
        {"type compared exactly", {"Habit", {}, {}, {}, {}, {}, {}, item("Gym")}, Kind::titled, "New Tasks"},
        {"one item", {"items", {}, {}, {}, {}, {}, one, {}}, Kind::titled, "New Task"},
        {"two items", {"items", {}, {}, {}, {}, {}, two, {}}, Kind::titled, "New Tasks"},
        {"an empty list", {"items", {}, {}, {}, {}, {}, QList<PreviewItem>{}, {}}, Kind::titled, "New Tasks"},
        {"a single item only", {"items", {}, {}, {}, {}, {}, {}, item("A")}, Kind::titled, "New Tasks"},
    };
    for (const HeaderCase &c : cases) {
        // The full style is used throughout, because the tasks-only style gives a habit or note
        // the title "New Tasks" whatever its type.
        const PreviewHeader header = previewHeader(c.preview, PreviewCardStyle::full);
        EXPECT_EQ(header.kind, c.kind) << c.name;
        EXPECT_EQ(header.title, c.title) << c.name;
    }
}

// Reduces the pills to their texts in order, so a test can compare a whole row at once.
QStringList pillTexts(const QList<blocks::Pill> &pills)
{
    QStringList texts;
    for (const blocks::Pill &pill : pills)
        texts.append(pill.text);
    return texts;
}

TEST(PreviewCard, RowPillsInOrder)
{
    PreviewItem full = item("Run");
    full.date = "2025-03-05";
    full.expected_minutes = 90;
    full.priority = "HIGH";
    full.project_name = "Health";
    // The order is fixed as date, estimate, priority and project. The flag decides about the last
    // one: with true the project pill is left out, as below.
    EXPECT_EQ(pillTexts(previewItemPills(full, false)), (QStringList{"Mar 5", "1h 30m", "High", "Health"}));
    // Index 2 is the priority pill, which takes its color from the priority even when that is
    // written in capitals.
    EXPECT_EQ(previewItemPills(full, false)[2].color, theme::systemRed(0.8));
    EXPECT_EQ(pillTexts(previewItemPills(full, true)), (QStringList{"Mar 5", "1h 30m", "High"}));

    PreviewItem bare = item("Think");
    // An empty date, an empty priority and an estimate of zero each count as missing and get no
    // pill, not a blank one. A missing project is different: it is spelled out as "No Project".
    bare.date = "";
    bare.priority = "";
    bare.expected_minutes = 0;
    EXPECT_EQ(pillTexts(previewItemPills(bare, false)), QStringList{"No Project"});
    bare.date = "next week";
    EXPECT_EQ(pillTexts(previewItemPills(bare, false)), (QStringList{"next week", "No Project"}));
}

TEST(PreviewCard, RowsComeFromTheListElseTheSingleItem)
{
    // Both the list and the single item are set, so the first check shows that the list wins and
    // "C" is ignored. Resetting one after the other then leads to the single item, and at last to
    // no rows at all.
    PreviewData preview{"items", {}, {}, {}, {}, {}, QList<PreviewItem>{item("A"), item("B")}, item("C")};
    EXPECT_EQ(previewRows(preview).size(), 2);
    preview.items.reset();
    EXPECT_EQ(previewRows(preview).front().name, "C");
    preview.item.reset();
    EXPECT_TRUE(previewRows(preview).isEmpty());
}

TEST(PreviewCard, TheCardShowsWhatItsTypeAsksFor)
{
    PreviewItem habit = item("Gym");
    habit.target_per_week = 3;
    habit.body = "Lift";
    const PreviewData preview{"habit", {}, {}, {}, {}, {}, {}, habit};
    // The same habit is laid out in both styles. The full card shows its weekly target, while the
    // tasks-only card treats it as a plain task, with the plural title and a "No Project" pill.
    const QStringList full = layOutPreviewCard(preview, PreviewCardStyle::full, 288).card.texts();
    EXPECT_TRUE(full.contains("New Habit"));
    EXPECT_TRUE(full.contains("3x per week"));
    EXPECT_TRUE(full.contains("Lift"));
    const QStringList tasksOnly = layOutPreviewCard(preview, PreviewCardStyle::tasksOnly, 288).card.texts();
    EXPECT_TRUE(tasksOnly.contains("New Tasks"));
    EXPECT_FALSE(tasksOnly.contains("3x per week"));
    EXPECT_TRUE(tasksOnly.contains("No Project"));

    // A named project is shown by its name, text and duration, so the milestone and its duration
    // are set here to prove that they stay hidden. Its rows also drop the project pill, hence no
    // "No Project".
    PreviewData project{
        "project", "Launch", "Ship it", "4 weeks", "Milestone 1", "2 weeks", QList<PreviewItem>{item("A"), item("B")},
        {}};
    const QStringList projectTexts = layOutPreviewCard(project, PreviewCardStyle::full, 288).card.texts();
    for (const char *shown : {"New Project", "Launch", "Ship it", "4 weeks", "2 Tasks", "A", "B"})
        EXPECT_TRUE(projectTexts.contains(shown)) << shown;
    for (const char *hidden : {"Milestone 1", "2 weeks", "No Project"})
        EXPECT_FALSE(projectTexts.contains(hidden)) << hidden;
}

TEST(PreviewCard, TheButtonSitsInsideTheCardAtEveryWidth)
{
    // A name of 5000 letters without a space offers no place to break, which makes it the hardest
    // case for keeping the button inside the card.
    const PreviewData preview{"items", {}, {}, {}, {}, {}, QList<PreviewItem>{item(QString(5000, u'w'))}, {}};
    for (qreal width : {120.0, 288.0, 600.0}) {
        const PreviewCardLayout layout = layOutPreviewCard(preview, PreviewCardStyle::full, width);
        // The button's rectangle is relative to the card's top left corner, so the card is placed
        // at the origin for the comparison.
        const QRectF card(QPointF(0, 0), layout.card.size());
        EXPECT_TRUE(card.contains(layout.confirmRect)) << width;
        EXPECT_EQ(layout.card.width(), width);
    }
}

// Titles are numbered from 1, so a test can name the last row shown and the first one cut.
// Completed tasks carry the project "Project" to let a test prove that it isn't displayed, and
// remaining tasks have none.
ReviewData reviewWith(qsizetype completed, qsizetype remaining, QStringList projects)
{
    ReviewData review;
    review.encouragement = "Good work";
    for (qsizetype i = 0; i < completed; ++i)
        review.completedTasks.append({QStringLiteral("Done %1").arg(i + 1), QStringLiteral("Project")});
    for (qsizetype i = 0; i < remaining; ++i)
        review.remainingTasks.append({QStringLiteral("Open %1").arg(i + 1), std::nullopt});
    review.focusHours = 2.25;
    review.sessionCount = 3;
    review.distractionCount = 4;
    review.projects = projects;
    return review;
}

TEST(DayReviewCard, ListsFiveTasksAndCountsTheRest)
{
    // Five completed tasks sit exactly at the limit, so all of them appear and no "more" line
    // follows. Six remaining tasks are one over: "Open 5" shows, "Open 6" doesn't, and "+ 1 more"
    // accounts for it. The number in the heading counts all tasks, not just the rows shown.
    const QStringList five = layOutDayReviewCard(reviewWith(5, 6, {}), 288).texts();
    EXPECT_TRUE(five.contains("Done 5"));
    EXPECT_TRUE(five.contains("(5)"));
    EXPECT_FALSE(five.contains("+ 0 more"));
    EXPECT_TRUE(five.contains("(6)"));
    EXPECT_TRUE(five.contains("Open 5"));
    EXPECT_FALSE(five.contains("Open 6"));
    EXPECT_TRUE(five.contains("+ 1 more"));
    EXPECT_FALSE(five.contains("Project")) << "a task's project is never shown";
    // Without projects the whole section goes, heading included.
    EXPECT_FALSE(five.contains("Projects Touched Today"));
    EXPECT_TRUE(five.contains("2h 15m"));
    EXPECT_TRUE(five.contains("Say \"yes\" or \"add reflection\" to write about your day"));
}

TEST(DayReviewCard, EmptySectionsSayWhy)
{
    const QStringList texts = layOutDayReviewCard(reviewWith(0, 0, {"Launch", "Garden"}), 288).texts();
    EXPECT_TRUE(texts.contains("No tasks completed yet"));
    EXPECT_TRUE(texts.contains("All done for today!"));
    // One "(0)" belongs to the completed tasks and one to the remaining ones, so both headings
    // stay when their lists are empty.
    EXPECT_EQ(texts.count("(0)"), 2);
    EXPECT_TRUE(texts.contains("Projects Touched Today"));
    EXPECT_TRUE(texts.contains("Garden"));
}

TEST(DayReviewCard, ManyProjectsShowWholeOverMoreLines)
{
    // Together these names are too wide for one line of a 288 wide card. Each must still appear
    // whole, and the taller card shows that they moved to further lines instead of being cut.
    const QStringList projects = {"Product Launch", "Marathon Training", "Garden", "Thesis", "Moving house"};
    const PaintedBlock few = layOutDayReviewCard(reviewWith(1, 1, {"Garden"}), 288);
    const PaintedBlock many = layOutDayReviewCard(reviewWith(1, 1, projects), 288);
    const QStringList texts = many.texts();
    for (const QString &project : projects)
        EXPECT_TRUE(texts.contains(project)) << project.toStdString();
    EXPECT_GT(many.height(), few.height());
}

TEST(TopicBoxes, AnInsightShowsItsTextUnderCurrentTopic)
{
    DynamicInsight insight;
    // With neither an observation nor a question, the box falls back to the system prompt. Once
    // both are set below, they replace it, joined by a space.
    insight.systemPrompt = "Ask about the week";
    EXPECT_EQ(layOutInsightTopicBox(insight, 288).texts(), (QStringList{"Current Topic", "Ask about the week"}));
    insight.observation = "Three tasks are late.";
    insight.actionQuestion = "Reschedule them?";
    EXPECT_EQ(layOutInsightTopicBox(insight, 288).texts().last(), "Three tasks are late. Reschedule them?");
    // A behavior's box holds its title alone, without the "Current Topic" heading.
    EXPECT_EQ(layOutBehaviorTopicBox("Creating Tasks", 288).texts(), QStringList{"Creating Tasks"});
}

TEST(OverdueTasksCard, TitlesAndDates)
{
    // The title is singular for exactly one task. An empty list still gives a card, with the
    // plural title as its only text.
    const OverdueTask task{"t1", "Call the bank", "2025-01-31"};
    const QStringList one = layOutOverdueTasksCard({task}, 288).texts();
    EXPECT_TRUE(one.contains("Overdue Task"));
    EXPECT_TRUE(one.contains("Jan 31"));
    const QStringList none = layOutOverdueTasksCard({}, 288).texts();
    EXPECT_EQ(none, QStringList{"Overdue Tasks"});
    const QStringList empty = layOutOverdueTasksCard({{"t2", "Undated", ""}, task}, 288).texts();
    EXPECT_TRUE(empty.contains("Overdue Tasks"));
    // The undated task keeps an empty text where its date would be, and its row is still laid out.
    EXPECT_TRUE(empty.contains(""));
}

// A task's name of blanks shows as "Untitled" on every card that lists tasks;
// the one proposed habit or note keeps its own rules.
TEST(TaskCards, ATaskNamedOnlyInBlanksShowsAsUntitled)
{
    // Only the blank name is replaced on the card, and the second task keeps its own.
    PreviewData preview{"items", {}, {}, {}, {}, {}, QList<PreviewItem>{item(" "), item("Report")}, {}};
    EXPECT_TRUE(layOutPreviewCard(preview, PreviewCardStyle::full, 288).card.texts().contains("Untitled"));
    EXPECT_EQ(previewRows(preview).value(1).name, "Report");
    // Moves the blank name from the list to the single item, where it must come through unchanged
    // because that item may be a habit or a note.
    preview.items.reset();
    preview.item = item(" ");
    EXPECT_EQ(previewRows(preview).value(0).name, " ");

    // A tab counts as a blank too, not just a space.
    EXPECT_TRUE(layOutOverdueTasksCard({{"t1", "\t", "2025-01-31"}}, 288).texts().contains("Untitled"));

    ReviewData review = reviewWith(0, 0, {});
    review.completedTasks.append({"  ", std::nullopt});
    // A null name is treated like one of blanks. Together with the completed task above, that
    // makes the two "Untitled" texts counted below.
    review.remainingTasks.append({QString(), std::nullopt});
    EXPECT_EQ(layOutDayReviewCard(review, 288).texts().count("Untitled"), 2);
}

TEST(OverdueTasksCard, ALongNameTakesAtMostTwoLines)
{
    // Thirty words already use up the two lines allowed, so ten times as many must not make the
    // card any taller.
    const PaintedBlock twoLines = layOutOverdueTasksCard({{"t1", QString("word ").repeated(30), "2025-01-31"}}, 288);
    const PaintedBlock many = layOutOverdueTasksCard({{"t1", QString("word ").repeated(300), "2025-01-31"}}, 288);
    EXPECT_EQ(many.height(), twoLines.height());
    // The texts are joined first because the ellipsis may stand in whichever piece of the name was
    // cut.
    EXPECT_TRUE(many.texts().join(QString()).contains(QChar(0x2026)));
}

} // namespace
