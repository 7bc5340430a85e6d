/*
 * Builds a fixed grid of work-session pills, plus two summary pages beside it, each fed by its own
 * fake source so that no cell affects another. The constructor lays out the cells and fills the
 * sources, but a pill's pose is only stored there. settle() later sets the hover state, moves the
 * shared manual clock and runs the poses, so it has to follow construction. Running positions
 * carry the layout from one cell to the next, which makes the order of calls in the constructor
 * the order on screen.
 */
#include "WorkSessionGalleryPage.h"

#include "GalleryWindow.h"

#include "panel/ports/WindowSync.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"
#include "screens/worksession/PillView.h"
#include "screens/worksession/SummaryPage.h"
#include "screens/worksession/WorkSessionPill.h"
#include "screens/worksession/fake/FakeSessionSource.h"

#include <QLabel>
#include <QPainter>

namespace wenu {

using namespace std::chrono_literals;

namespace {

constexpr int pillWidth = 760;
constexpr int cellsPerColumn = 6;
constexpr int margin = 24;
constexpr int titleHeight = 22;
constexpr int summaryWidth = 320;
constexpr int summaryHeight = 980;

// Wednesday 15 May 2024, 10:00 in Berlin.
const QDateTime galleryStart(QDate(2024, 5, 15), QTime(8, 0), Qt::UTC);

// The name doubles as the id, so names must differ within one list, and code that refers to a task
// by id passes its name. Empty minutes stand for a task without an estimate.
Item today(const QString &name, std::optional<qint64> minutes, bool complete = false)
{
    Item item{};
    item.id = name;
    item.name = name;
    // Without a time zone argument this is noon local time, while galleryStart is in UTC. Change
    // both dates together to keep the tasks on the gallery's day.
    item.calendarDate = QDateTime(QDate(2024, 5, 15), QTime(12, 0));
    item.expectedMinutes = minutes;
    item.complete = complete;
    return item;
}

QList<Item> dayOfWork()
{
    return {today("Write the weekly review", 30, true), today("Call the dentist", 15), today("Plan the sprint", 45),
            today("Answer Lena's e-mail", std::nullopt)};
}

WorkSessionDistraction distraction(const QString &what, qint64 at, std::optional<qint64> length)
{
    // The id joins the text and the start, so "Spotify" at 600 becomes "Spotify600"; two entries
    // in one list need a different text or start. An empty length leaves the distraction without a
    // duration.
    return WorkSessionDistraction{what + QString::number(at), "s", what, at, length, {}};
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(theme::font(13, QFont::DemiBold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

// The pill is built on this cell's source and window, so both are declared before it and destroyed
// after it. Cells live behind unique_ptr, which keeps their addresses fixed while the vector
// grows.
struct WorkSessionGalleryPage::Cell
{
    FakeSessionSource source;
    panel::WindowSync window;
    std::unique_ptr<WorkSessionPill> pill;
    PillView *view = nullptr;
    bool pointerOnIt = true;
    std::function<void(WorkSessionPill &, FakeSessionSource &)> pose;
};

WorkSessionGalleryPage::WorkSessionGalleryPage(QWidget *parent)
    : QWidget(parent)
    , m_clock(galleryStart)
{
    m_pillTop = margin;
    m_pillLeft = margin;
    // pillCell returns the stored cell, so the flag can still be changed here; settle() reads it
    // later. This is the one pill that the pointer does not rest on.
    pillCell("Closed", 150, {}, {}).pointerOnIt = false;
    pillCell("Open: the current task and the queue's progress", 150, {}, {});
    pillCell("Completing the task", 150, {},
             [](WorkSessionPill &pill, FakeSessionSource &) { pill.completeCurrentTask(); });
    pillCell("All done", 150, [](FakeSessionSource &source) { source.setTasks({today("Done", 30, true)}); }, {});
    // The warning is set in the pose, not in the preparation, so it reaches a pill that has
    // already had the pointer for three seconds.
    pillCell("Distraction warning, counting down", 150, {}, [](WorkSessionPill &, FakeSessionSource &source) {
        FocusWarnings warning;
        warning.isShowingDistractionWarning = true;
        warning.distractionSourceName = "Spotify";
        warning.distractionCountdown = 4;
        source.setWarnings(warning);
    });
    pillCell("Distraction logged", 150, {}, [](WorkSessionPill &, FakeSessionSource &source) {
        FocusWarnings warning;
        warning.isShowingDistractionWarning = true;
        warning.distractionSourceName = "A source name far too long for its one line of 150 points";
        warning.distractionCountdown = 0;
        warning.isActivelyDistracted = true;
        warning.currentDistractionDuration = 42;
        source.setWarnings(warning);
    });
    pillCell("Idle warning", 150, {}, [](WorkSessionPill &, FakeSessionSource &source) {
        FocusWarnings warning;
        warning.isShowingIdleWarning = true;
        warning.idleCountdown = 0;
        source.setWarnings(warning);
    });
    pillCell("Milestone banner", 190, {}, [](WorkSessionPill &, FakeSessionSource &source) {
        source.addNotification(
            QStringLiteral("Congrats, you've overcome inertia and initiated a flow state 😎. Keep pushing!"));
    });
    pillCell("Distraction banner", 150, {}, [](WorkSessionPill &, FakeSessionSource &source) {
        source.setDistractions({distraction(QStringLiteral("Browsing reddit.com — and a long message that needs more "
                                                           "than two lines of the banner to say all it says"),
                                            10, 30)});
    });
    pillCell("The queue, the current task and a hovered row", 420, {}, [](WorkSessionPill &pill, FakeSessionSource &) {
        pill.toggleQueue();
        // The row is found by the id that today() copied from the name, so this text must match
        // the entry in dayOfWork().
        pill.handleQueueRowHover("Plan the sprint", true);
    });
    pillCell("Stop control under the pointer", 150, {},
             [](WorkSessionPill &pill, FakeSessionSource &) { pill.handleStopHover(100, 150); });
    pillCell(
        "Odd input: a 10,000-character name, right-to-left text and emoji", 420,
        [](FakeSessionSource &source) {
            source.setTasks({today(QString(10000, QLatin1Char('W')), 25),
                             today(QStringLiteral("مراجعة التقرير الأسبوعي"), 90),
                             today(QStringLiteral("🎉 Ship it — naïve café"), std::nullopt)});
        },
        [](WorkSessionPill &pill, FakeSessionSource &) { pill.toggleQueue(); });

    // Must follow the last pillCell call, as m_pillLeft then holds the last column: 808 + 760 + 24
    // = 1592.
    m_summaryLeft = m_pillLeft + pillWidth + margin;
    summaryCell("Summary", [](FakeSessionSource &source) {
        // Elapsed time is stepped around the notifications: the first is added at 60 seconds, the
        // second at 3600, and the page is left at 3725, the session's full length of 1 h 2 min 5
        // s.
        source.setElapsed(60);
        source.setSession(WorkSession{"s", "u", std::nullopt, galleryStart, galleryStart.addSecs(3725), 3725,
                                      galleryStart, std::nullopt});
        source.setWorkSessionName("Quarterly planning");
        source.addNotification(
            QStringLiteral("Congrats, you've overcome inertia and initiated a flow state 😎. Keep pushing!"));
        source.setElapsed(3600);
        source.addNotification(QStringLiteral("You've been working for 1 hour. Great job!"));
        source.setDistractions({distraction("Spotify", 600, 240), distraction("Idle", 1800, 60),
                                distraction("Browsing reddit.com", 3000, std::nullopt)});
        source.setCompleted({{"1", "Write the weekly review", 1200},
                             {"2", "Call the dentist", 45},
                             {"3", "Plan the sprint and a title long enough to need two lines and then some", 1500}});
        source.setElapsed(3725);
    });
    summaryCell("Summary: an empty session and a long name",
                [](FakeSessionSource &source) { source.setWorkSessionName(QString(300, QLatin1Char('N'))); });
}

// Defaulted here because the header only declares Cell and FakeSessionSource, and unique_ptr needs
// the complete types to delete them.
WorkSessionGalleryPage::~WorkSessionGalleryPage() = default;

// Prepare changes the source before the pill exists, overriding the default tasks and 26 min 5 s
// elapsed; pose is kept for settle(). Either may be empty.
WorkSessionGalleryPage::Cell &
WorkSessionGalleryPage::pillCell(const QString &title, int height, std::function<void(FakeSessionSource &)> prepare,
                                 std::function<void(WorkSessionPill &, FakeSessionSource &)> pose)
{
    auto cell = std::make_unique<Cell>();
    cell->source.setTasks(dayOfWork());
    cell->source.setElapsed(1565);
    if (prepare)
        prepare(cell->source);
    cell->pill = std::make_unique<WorkSessionPill>(
        cell->source, cell->window, [] {}, m_clock);
    // True once, for the seventh cell, which starts the second column at 24 + 760 + 24 = 808;
    // later cells stack below it.
    if (m_cells.size() == cellsPerColumn) {
        m_pillLeft += pillWidth + margin;
        m_pillBottom = std::max(m_pillBottom, m_pillTop);
        m_pillTop = margin;
    }
    caption(title, this)->setGeometry(m_pillLeft, m_pillTop, pillWidth, titleHeight);
    cell->view = new PillView(*cell->pill, this);
    cell->view->setGeometry(m_pillLeft, m_pillTop + titleHeight, pillWidth, height);
    cell->pose = std::move(pose);
    // A cell of height 150 takes 22 + 150 + 12 = 184, so the first column of six ends at 24 + 6 *
    // 184 = 1128.
    m_pillTop += titleHeight + height + 12;
    m_pillBottom = std::max(m_pillBottom, m_pillTop);
    m_cells.push_back(std::move(cell));
    return *m_cells.back();
}

QWidget *WorkSessionGalleryPage::summaryCell(const QString &title, std::function<void(FakeSessionSource &)> prepare)
{
    auto source = std::make_unique<FakeSessionSource>();
    // Called without a check, unlike in pillCell: an empty function would throw
    // std::bad_function_call.
    prepare(*source);
    caption(title, this)->setGeometry(m_summaryLeft, margin, summaryWidth, titleHeight);
    auto *page = new SummaryPage(
        *source, [] {}, m_clock, this);
    page->setGeometry(m_summaryLeft, margin + titleHeight, summaryWidth, summaryHeight);
    // paintEvent() draws a card at this rectangle, which is a copy and does not follow the page if
    // it is moved later.
    m_panels << page->geometry();
    m_summaryLeft += summaryWidth + margin;
    m_summaries.push_back(std::move(source));
    return page;
}

QSize WorkSessionGalleryPage::sizeHint() const
{
    // m_summaryLeft already includes the right margin, so only the height adds one: the second
    // pill column ends at 1708, below the summaries' 1026, giving 1732.
    return {m_summaryLeft, std::max(m_pillBottom, margin + titleHeight + summaryHeight) + margin};
}

// Run it once: a second run would call toggleQueue() and completeCurrentTask() again on pills
// already posed.
void WorkSessionGalleryPage::settle()
{
    // Open every pill and let the first seconds pass while the pointer rests on it.
    for (auto &cell : m_cells)
        cell->window.setIsHoveringWorkSession(cell->pointerOnIt);
    m_clock.advance(3000ms);
    for (auto &cell : m_cells) {
        if (cell->pose)
            cell->pose(*cell->pill, cell->source);
    }
    // Moves just past the poses, so timed changes that they start are held near their beginning;
    // nothing here advances the clock afterwards.
    m_clock.advance(1ms);
    update();
}

// Child widgets paint after their parent, so the captions, pills and summaries appear on top of
// the wallpaper and cards.
void WorkSessionGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintWallpaper(painter, rect());
    // The panel's card that the summary lies on in the program.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRect &panel : m_panels)
        paintGlassCard(painter, panel, theme::radius::card);
}

} // namespace wenu
