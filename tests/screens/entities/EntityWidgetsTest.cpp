/*
 * Drives the cards, sections and drawers for projects, habits and notes as widgets: a test feeds
 * in model values, presses or resizes, then reads back labels, card rectangles and reported
 * clicks. Sections hand their rows to an EntityCardList and show a hint when there is nothing to
 * list. Drawers take the height they ask for up to EntityDrawer::maxHeight and scroll beyond it.
 * The layout helpers return a list of faults, so an empty list is the passing result.
 */
#include "backend/fake/MemoryTaskStore.h"
#include "base/ManualClock.h"
#include "panel/controls/ScrollHint.h"
#include "screens/entities/EntityCardList.h"
#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntitySections.h"
#include "screens/entities/NoteDrawer.h"
#include "screens/entities/ProjectDetailDrawer.h"
#include "state/core/StateContext.h"
#include "state/entities/ProjectState.h"
#include "support/WidgetLayoutCheck.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace wenu;

namespace {

// The id doubles as the name, so a card's name tells which project it came from.
Project projectOf(const QString &id, ProjectStatus status, std::optional<QString> description = std::nullopt)
{
    return Project{id,           id,           std::move(description), status,       false,
                   std::nullopt, std::nullopt, std::nullopt,           std::nullopt, std::nullopt};
}

QStringList namesOf(const EntityCardList *list)
{
    QStringList names;
    for (const EntityCard &card : list->cards())
        names << card.name;
    return names;
}

} // namespace

// Paused projects count for neither the cards nor the hint, so a list holding only paused ones
// reads as empty. The done group starts folded, with its count in the toggle's name.
TEST(ProjectsSection, ShowsActiveCardsAndTheDoneGroupButNoPausedProjects)
{
    QStringList opened;
    ProjectsSectionView section({{}, [&](const QString &id) { opened << id; }});
    section.setProjects({projectOf("paused", ProjectStatus::paused)});
    EXPECT_FALSE(section.hint()->isHidden()) << "only paused projects read as none";
    EXPECT_EQ(section.hint()->text(), "No projects yet. Tap + to add one.");

    section.setProjects({projectOf("a", ProjectStatus::active, "  "), projectOf("p", ProjectStatus::paused),
                         projectOf("d1", ProjectStatus::done), projectOf("d2", ProjectStatus::done)});
    EXPECT_TRUE(section.hint()->isHidden());
    EXPECT_EQ(namesOf(section.activeCards()), QStringList{"a"});
    EXPECT_EQ(section.activeCards()->cards().value(0).detail, "  ") << "a blank description still shows";
    EXPECT_EQ(section.completedToggle()->accessibleName(), "Completed (2)");
    EXPECT_TRUE(section.completedCards()->isHidden());
    section.toggleCompleted();
    EXPECT_FALSE(section.completedCards()->isHidden());
    EXPECT_EQ(namesOf(section.completedCards()), (QStringList{"d1", "d2"}));
    EXPECT_TRUE(section.completedCards()->cards().value(0).done);

    section.completedCards()->pressPaintedControl("card:d2");
    EXPECT_EQ(opened, QStringList{"d2"});
}

// No rows can mean "none stored" or "not answered yet". The section asks for its rows at its first
// showing and keeps the hint hidden until markLoaded settles which of the two it is.
TEST(EntityListSection, SaysNoneOnlyOnceItsLoadHasAnswered)
{
    EntityListSection section(QStringLiteral("No notes yet. Tap + to add one."), [](const QString &) {});
    int loads = 0;
    QObject::connect(&section, &EntityListSection::loadRequested, [&] { ++loads; });
    // Delivers the show and hide events that loading depends on without putting a window on the
    // screen.
    section.setAttribute(Qt::WA_DontShowOnScreen);
    section.show();
    section.hide();
    section.show();
    EXPECT_EQ(loads, 1) << "only the first showing loads";
    EXPECT_TRUE(section.hint()->isHidden()) << "stored rows may still be on their way";
    section.markLoaded();
    EXPECT_FALSE(section.hint()->isHidden());
    section.setCards(noteCards(
        {Note{"n", "u", QString(), "first line\nsecond", QDateTime(), std::nullopt, std::nullopt, std::nullopt}}));
    EXPECT_TRUE(section.hint()->isHidden());
    EXPECT_EQ(section.cards()->cards().value(0).name, "Untitled");
    EXPECT_EQ(section.cards()->cards().value(0).detail, "first line");
}

// A failure before any success leaves the question open, so the next showing asks again. After a
// success the section stays loaded: a later failure neither hides the hint nor leads to a third
// request.
TEST(EntityListSection, AFailedLoadSaysNotNoneAndAsksAgainAtTheNextShowing)
{
    EntityListSection section(QStringLiteral("No habits yet. Tap + to add one."), [](const QString &) {});
    int loads = 0;
    QObject::connect(&section, &EntityListSection::loadRequested, [&] { ++loads; });
    section.setAttribute(Qt::WA_DontShowOnScreen);
    section.show();
    section.markLoadFailed();
    EXPECT_TRUE(section.hint()->isHidden()) << "the rows are unknown, not absent";
    section.hide();
    section.show();
    EXPECT_EQ(loads, 2);

    section.markLoaded();
    section.markLoadFailed(); // a later refresh's failure leaves what the last load showed
    section.hide();
    section.show();
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(section.hint()->isHidden());
}

TEST(NoteDetailDrawer, ShowsTheLastChangeAndStandInsForEmptyTexts)
{
    const QDateTime created(QDate(2026, 3, 1), QTime(8, 5));
    const QDateTime changed(QDate(2026, 3, 4), QTime(17, 45));
    NoteDetailDrawer drawer({}, {});
    // The fallback time equals the creation time here, so 4 March on the label can only come from
    // the note's own change time.
    drawer.showNote(Note{"n", "u", "  ", "", created, changed, "p1", std::nullopt}, created);
    EXPECT_EQ(drawer.titleLabel()->text(), "  ") << "a title of spaces is shown as written";
    EXPECT_EQ(drawer.bodyLabel()->text(), "No content");
    EXPECT_EQ(drawer.dateLabel()->text(), "Mar 4, 2026 at 5:45 PM");
    EXPECT_TRUE(drawer.projectLabel()->isHidden()) << "a project id without a name shows no badge";

    // With no note, the date comes from the second argument.
    drawer.showNote(std::nullopt, created);
    EXPECT_EQ(drawer.titleLabel()->text(), "Untitled");
    EXPECT_EQ(drawer.dateLabel()->text(), "Mar 1, 2026 at 8:05 AM");
}

namespace {

// What a screen reader hears of a painted widget, depth first.
QStringList heardNames(QAccessibleInterface *node)
{
    QStringList names;
    // Each child's name goes before those of its own children; a node without children yields an
    // empty list, which ends the recursion.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        names << child->text(QAccessible::Name) << heardNames(child);
    }
    return names;
}

} // namespace

// A name of blanks is stored as typed; the project's rows still show and say one.
TEST(ProjectTaskRows, ATaskNamedOnlyInBlanksReadsUntitled)
{
    ProjectTaskRows rows({}, [] { return QDate(2026, 3, 4); });
    Item blank{};
    blank.id = "blank";
    blank.name = " \t ";
    Item named = blank;
    named.id = "named";
    named.name = "Report";
    rows.setTasks({blank, named});
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&rows);
    ASSERT_TRUE(root);
    QStringList heard = heardNames(root);
    // Sorted so that the check doesn't depend on the order in which the rows expose their
    // controls. Each task is heard twice, once by its name and once by its Complete control.
    heard.sort();
    EXPECT_EQ(heard, QStringList({"Complete Report", "Complete Untitled", "Report", "Untitled"}));
}

TEST(NoteDetailDrawer, EveryNoteShowsWholeInsideTheDrawer)
{
    const QDateTime created(QDate(2026, 3, 1), QTime(8, 5));
    const QString longTitle = QStringLiteral("A title long enough to need a second line in the drawer");
    QString longBody;
    for (int i = 0; i < 60; ++i)
        longBody += QStringLiteral("Line %1 of a long note\n").arg(i);
    const QList<Note> notes = {
        Note{"a", "u", "Seeds", "Beans and peas", created, std::nullopt, std::nullopt, QStringLiteral("Garden")},
        Note{"b", "u", "", "", created, std::nullopt, std::nullopt, std::nullopt},
        Note{"c", "u", longTitle, longBody, created, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Note &note : notes) {
        SCOPED_TRACE(note.id.toStdString());
        // As the drawer column places it: a child as tall as it asks, whatever its layout's minimum.
        QWidget column;
        column.resize(400, 800);
        // The column owns the drawer through the parent argument and deletes it at the end of each
        // round.
        auto *drawer = new NoteDetailDrawer({}, {}, &column);
        drawer->showNote(note, created);
        column.show();
        drawer->setGeometry(QRect(QPoint(0, 0), drawer->sizeHint()));
        EXPECT_EQ(layoutFaults(*drawer), QStringList());
        EXPECT_LE(drawer->height(), EntityDrawer::maxHeight);
    }
}

// Passing through half the height makes the note too tall for its drawer for a moment. Neither a
// scroll range nor the hint may be left over once the full height is reached.
TEST(NoteDetailDrawer, OpeningThroughAShorterHeightEndsWhole)
{
    const QDateTime created(QDate(2026, 3, 1), QTime(8, 5));
    QWidget column;
    column.resize(400, 800);
    auto *drawer = new NoteDetailDrawer({}, {}, &column);
    drawer->showNote(Note{"n", "u", "Seeds", "Order from the co-op", created, created, std::nullopt, std::nullopt},
                     created);
    column.show();
    // The column grows the drawer to its height as it slides in: it passes shorter ones first.
    for (const int height : {drawer->sizeHint().height() / 2, drawer->sizeHint().height()}) {
        drawer->setGeometry(0, 0, drawer->sizeHint().width(), height);
        // Lets pending layout work run at each height; without it the full height could replace
        // the half one before the widgets had reacted.
        QCoreApplication::processEvents();
    }
    drawer->setGeometry(QRect(QPoint(0, 0), drawer->sizeHint()));
    QCoreApplication::processEvents();
    EXPECT_EQ(drawer->scroll()->verticalScrollBar()->maximum(), 0) << "the whole note fits at the drawer's height";
    EXPECT_FALSE(drawer->scrollHint()->isVisible());
    EXPECT_EQ(layoutFaults(*drawer), QStringList());
}

TEST(ProjectDetailDrawer, TasksBelowTheFoldShowThatTheDrawerGoesOnBelow)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    MemoryTaskStore store(clock);
    StateContext context(clock, [](const QString &) {});
    ProjectState projects(store, context);
    QWidget column;
    column.resize(400, 800);
    // The column deletes the drawer. Being declared after the store, context and project state, it
    // is destroyed before them, so the drawer doesn't outlive the state it was given.
    ProjectDetailDrawer &drawer = *new ProjectDetailDrawer(
        projects, {}, [] { return QDate(2026, 3, 4); }, &column);
    Project project = projectOf("p", ProjectStatus::active, QStringLiteral("Copy, pictures and the shop pages"));
    project.goal = QStringLiteral("Live before the spring sale");
    QList<Item> tasks;
    for (int i = 0; i < 10; ++i) {
        Item task{};
        task.id = QStringLiteral("t%1").arg(i);
        task.name = QStringLiteral("Task number %1").arg(i);
        task.projectId = project.id;
        // Leaves tasks 0 to 6 open and completes 7 to 9, which fills both groups.
        task.complete = i >= 7;
        task.calendarDate = clock.now();
        tasks.append(task);
    }
    drawer.showProject(project, tasks);
    column.show();
    drawer.setGeometry(QRect(QPoint(0, 0), drawer.sizeHint()));
    // This and the next assertion guard the rest: if the ten tasks fitted without scrolling, the
    // checks on the hint would prove nothing.
    ASSERT_EQ(drawer.height(), EntityDrawer::maxHeight);
    QScrollArea *form = drawer.scroll();
    ASSERT_GT(form->verticalScrollBar()->maximum(), 0) << "the Completed group lies below the fold";
    EXPECT_EQ(scrollHintFaults(*form, *drawer.scrollHint()), QStringList());
    EXPECT_EQ(layoutFaults(drawer), QStringList());

    // At the end of the scroll range nothing lies below, so the hint must stop pointing down.
    form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
    EXPECT_FALSE(drawer.scrollHint()->pointsDown());
    EXPECT_EQ(layoutFaults(drawer), QStringList());
}

// The name mixes left-to-right and right-to-left scripts with an emoji that takes two QChars, all
// of which make line breaking by plain character position unreliable.
TEST(EntityCardList, LongMixedNamesBreakBetweenWords)
{
    EntityCardList list(8, [](const QString &) {});
    const QString name = QStringLiteral("Launch the new website project גינה על הגג 🌱 with the shop pages");
    list.setCards({EntityCard{"p", name, QString(), false}});
    list.resize(248, list.heightForWidth(248));
    const QStringList lines = list.nameLines(0);
    ASSERT_GT(lines.size(), 1);
    QStringList words;
    // The words gathered from the lines must be the name's own words in order; a word split over
    // two lines would show up as two entries.
    for (const QString &line : lines)
        words += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(words, name.split(QLatin1Char(' '))) << lines.join(" / ").toStdString();
    EXPECT_EQ(list.cardRect(0).height(), list.height() - 1);
}

// Card positions belong to the width the list really has. Asking for the height at 600 must not
// move cards placed at 248, since a layout may ask about widths it doesn't use.
TEST(EntityCardList, CardsArePlacedAgainWhenTheWidthOrTheCardsChange)
{
    EntityCardList list(8, [](const QString &) {});
    const QString longName = QStringLiteral("Write the quarterly report for the board and send it round before Friday");
    list.setCards({EntityCard{"a", longName, QString(), false}, EntityCard{"b", "Garden", "3 tasks", false}});
    list.resize(248, list.heightForWidth(248));
    const QRect narrowSecond = list.cardRect(1);
    const qsizetype narrowLines = list.nameLines(0).size();
    ASSERT_GT(narrowLines, 1);

    // Asking about another width leaves the cards where they are.
    EXPECT_LT(list.heightForWidth(600), list.height());
    EXPECT_EQ(list.cardRect(1), narrowSecond);

    list.resize(600, list.heightForWidth(600));
    EXPECT_LT(list.nameLines(0).size(), narrowLines);
    EXPECT_LT(list.cardRect(1).top(), narrowSecond.top());
    EXPECT_EQ(list.cardRect(1).width(), 600);

    list.setCards({EntityCard{"c", "Home", QString(), false}, EntityCard{"b", "Garden", "3 tasks", false}});
    EXPECT_EQ(list.nameLines(0), QStringList{"Home"});
    // QRect::bottom is the last row inside the rectangle, hence the + 1 to get past it; 8 is the
    // gap passed to the constructor.
    EXPECT_EQ(list.cardRect(1).top(), list.cardRect(0).bottom() + 1 + 8);
    EXPECT_EQ(list.heightForWidth(600), list.cardRect(1).bottom() + 1);
}
