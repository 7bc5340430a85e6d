/*
 * Renders the projects section and the project, habit and note drawers off screen, one PNG per
 * state. In main, the section helper puts a list on a glass backing, while the drawer helper
 * builds a new World of stores and states, has the caller make a drawer from it and optionally
 * click through it. Both show the widget, settle, fit its height to the content and save. A failed
 * save clears the shared ok flag, which sets the exit code, but the remaining pictures are still
 * made.
 */
#include "backend/fake/EmptyHabitNoteStore.h"
#include "backend/fake/MemoryTaskStore.h"
#include "base/ManualClock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PillSwitch.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "screens/entities/EntityControls.h"
#include "screens/entities/EntitySections.h"
#include "screens/entities/HabitDrawer.h"
#include "screens/entities/NoteDrawer.h"
#include "screens/entities/ProjectDetailDrawer.h"
#include "screens/entities/ProjectFormDrawer.h"
#include "state/core/StateContext.h"
#include "state/entities/HabitState.h"
#include "state/entities/NoteState.h"
#include "state/entities/ProjectState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// Saves the projects, habits and notes screens in each state as
// DIR/entities-<state>-<suffix>.png (run it once at 100 % and once under
// QT_SCALE_FACTOR=2). The clock stands on a Thursday morning.
using namespace wenu;

namespace {

// Local time, so the calendar day reads 5 March 2026 in whichever zone the tool runs. World's
// clock gets the same instant in UTC.
const QDateTime morning(QDate(2026, 3, 5), QTime(9, 30));

// What a drawer works on. The order of the members matters: they are built from top to bottom, and
// the store, the context and the states take references to members above them. Each drawer picture
// gets its own World, so a change made in one cannot show up in the next.
struct World
{
    ManualClock clock{morning.toUTC()};
    MemoryTaskStore store{clock};
    EmptyHabitNoteStore habitsAndNotes;
    // The callback ignores the text it is given.
    StateContext context{clock, [](const QString &) {}};
    ProjectState projects{store, context};
    HabitState habits{habitsAndNotes, context};
    NoteState notes{habitsAndNotes, context};
};

// The values follow the order of the fields in Project, so a reordering there must be repeated
// here. What is not passed in stays unset.
Project project(const QString &id, const QString &name, ProjectStatus status = ProjectStatus::active)
{
    return Project{id,           name,         std::nullopt, status,       false,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// The order is relied on in main: the edit and detail pictures use index 0, and the empty detail
// picture uses index 1.
QList<Project> someProjects()
{
    Project launch = project("launch", "Launch the new website");
    launch.description = QStringLiteral("Copy, pictures and the shop pages");
    launch.startDate = QDate(2026, 3, 2).startOfDay();
    launch.endDate = QDate(2026, 3, 20).startOfDay();
    launch.colorIndex = 5;
    launch.goal = QStringLiteral("Live before the spring sale");
    Project rtl = project("rtl", QStringLiteral("גינה על הגג 🌱"));
    // A description that is present but holds nothing except spaces, which differs from one that
    // is not set.
    rtl.description = QStringLiteral("   ");
    // 120 letters without a space, so the name cannot wrap between words.
    Project long_ = project("long", QString(120, u'w'));
    Project paused = project("paused", "On hold", ProjectStatus::paused);
    // Two finished projects beside active and paused ones give the completed list something to
    // unfold.
    Project moved = project("moved", "Move flats", ProjectStatus::done);
    Project taxes = project("taxes", "Tax return 2025", ProjectStatus::done);
    return {launch, rtl, long_, paused, moved, taxes};
}

// Tasks of the first project in someProjects; the project id and name written here have to match
// it.
QList<Item> launchTasks()
{
    const auto task = [](const QString &id, const QString &name, bool complete) {
        // The braces give the fields not set below their defaults instead of leaving plain numbers
        // and flags undefined.
        Item item{};
        item.id = id;
        item.name = name;
        item.type = ItemType::task;
        item.priority = Priority::medium;
        item.projectId = QStringLiteral("launch");
        item.projectName = QStringLiteral("Launch the new website");
        item.complete = complete;
        item.createdAt = morning;
        return item;
    };
    Item copy = task("copy", "Write the shop copy", false);
    copy.expectedMinutes = 90;
    copy.calendarDate = morning.date().startOfDay();
    // Due tomorrow with no duration set, and with a name long enough to need more than one line.
    Item photos = task("photos", "Choose the photos for the landing page and the two product pages", false);
    photos.calendarDate = morning.date().addDays(1).startOfDay();
    Item domain = task("domain", "Renew the domain", true);
    // Zero is set outright here, whereas photos leaves the duration alone, so both cases appear in
    // one list.
    domain.expectedMinutes = 0;
    return {copy, photos, domain};
}

// Several passes, because handling a layout event can post further ones. save does not call this,
// so its callers settle first.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The full panel's glass behind a section, as the panel shows it.
class PanelBacking : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Half a pixel in from the widget's bounds: at a width of 320 the card runs from 0.5 to
        // 319.5, so its edge lies on pixel centres.
        paintGlassCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22);
    }
};

// Renders what is laid out at the moment of the call. Returns false and names the path on stderr
// when the file cannot be written.
bool save(QWidget &screen, const QString &path)
{
    const qreal scale = screen.devicePixelRatioF();
    // Device pixels, including 8 logical pixels around the widget: a drawer 280 wide at scale 2
    // gives 296 times 2, so 592 across.
    QPixmap picture((screen.size() + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    // Leaving out the window background lets the dark fill show through where nothing is painted.
    screen.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption out("out", "Folder of the pictures.", "DIR");
    QCommandLineOption suffix("suffix", "Ends every file name, e.g. 100 or 200.", "TEXT", "100");
    parser.addOption(out);
    parser.addOption(suffix);
    parser.process(app);
    // Done before any widget exists, so that pictures show end states rather than a moment within
    // a transition.
    AnimatedValue::setAnimationsEnabled(false);

    // An empty --out means the current folder. The folder has to exist, as nothing here creates
    // it.
    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("entities-%1-%2.png").arg(state, parser.value(suffix)));
    };
    bool ok = true;

    const auto section = [&](const char *state, const QList<Project> &projects, bool showCompleted) {
        PanelBacking backing;
        // Made without a parent; adding it to the layout hands it to the backing, which destroys
        // it at the end of the call.
        auto *view = new ProjectsSectionView({{}, [](const QString &) {}});
        view->setProjects(projects);
        auto *layout = new QVBoxLayout(&backing);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(view);
        layout->addStretch();
        backing.setAttribute(Qt::WA_DontShowOnScreen);
        // A provisional height, to get the widget shown and laid out; the real one is worked out
        // below.
        backing.resize(320, 200);
        backing.show();
        settle();
        // A toggle rather than a setter, so it is called once, on a view that is fresh from its
        // constructor.
        if (showCompleted)
            view->toggleCompleted();
        settle();
        // Names wrap, so the height follows from the width. It is asked for after the toggle,
        // because unfolding the list adds rows.
        backing.resize(320, layout->totalHeightForWidth(320));
        settle();
        // Calling save before looking at ok keeps the later pictures coming after a failure.
        ok = save(backing, path(state)) && ok;
    };
    section("projects", someProjects(), true);
    section("projects-empty", {}, false);

    // A drawer at its own height, as the drawer column shows it.
    const auto drawer = [&](const char *state, const std::function<EntityDrawer *(World &)> &make,
                            const std::function<void(EntityDrawer &)> &arrange) {
        // Declared before the drawer, and so destroyed after it: the drawer refers to the states
        // in here.
        World world;
        // Makes this world's clock the current one before the drawer is built, so code that asks
        // for the current clock gets the fixed morning during construction too.
        Clock::setCurrent(&world.clock);
        // make returns a bare pointer and gives up ownership; the drawer is destroyed here at the
        // end of the call.
        std::unique_ptr<EntityDrawer> shown(make(world));
        shown->setAttribute(Qt::WA_DontShowOnScreen);
        shown->resize(280, shown->sizeHint().height());
        shown->show();
        settle();
        // Callers that pass {} give an empty function, and calling that would throw.
        if (arrange)
            arrange(*shown);
        settle();
        // Measured a second time, since arranging can add or remove content, such as when a switch
        // reveals more fields.
        shown->resize(280, shown->sizeHint().height());
        settle();
        ok = save(*shown, path(state)) && ok;
        // The world ends with this call, so the global pointer is cleared while its clock still
        // exists.
        Clock::setCurrent(nullptr);
    };
    const QList<Project> projects = someProjects();
    drawer(
        "project-add",
        [](World &w) {
            // The flag is false for the drawers that add and true for those that edit, here and in
            // the habit and note drawers below.
            auto *made = new ProjectFormDrawer(w.projects, false, {}, w.clock);
            made->present(true, std::nullopt);
            return made;
        },
        [](EntityDrawer &d) {
            // An unchecked cast, right because the function above made exactly this type. The two
            // functions of a call have to be changed together.
            auto &form = static_cast<ProjectFormDrawer &>(d);
            form.nameField()->setText(QStringLiteral("Garden"));
            // Clicking runs the same handlers as a user's click, so the form reacts as it would in
            // use.
            form.rangedSwitch()->click();
            form.swatches().at(3)->click();
        });
    drawer("project-edit-warning",
           [&](World &w) {
               auto *made = new ProjectFormDrawer(w.projects, true, {}, w.clock);
               // Changes a copy, because the detail picture below still needs the project with its
               // proper dates.
               Project wrong = projects[0];
               // 27 February comes before the start on 2 March, which brings up the warning.
               wrong.endDate = QDate(2026, 2, 27).startOfDay();
               made->present(true, wrong);
               return made;
           },
           {});
    drawer("project-detail",
           [&](World &w) {
               // The last argument supplies today's date, so tasks are judged against 5 March and
               // not the day of the run.
               auto *made = new ProjectDetailDrawer(w.projects, {}, [] { return morning.date(); });
               made->showProject(projects[0], launchTasks());
               return made;
           },
           {});
    drawer("project-detail-empty",
           [&](World &w) {
               auto *made = new ProjectDetailDrawer(w.projects, {}, [] { return morning.date(); });
               // The project with the blank description and no tasks: both parts of the drawer
               // have nothing to show.
               made->showProject(projects[1], {});
               return made;
           },
           {});
    drawer(
        "habit-add",
        [](World &w) {
            auto *made = new HabitDrawer(w.habits, false, {});
            made->present(true, std::nullopt);
            return made;
        },
        [](EntityDrawer &d) {
            auto &form = static_cast<HabitDrawer &>(d);
            form.nameField()->setText(QStringLiteral("Stretch 🧘"));
            // The first and the last of the seven day chips, counted from 0, so both ends of the
            // row are seen selected.
            form.dayChips().at(0)->click();
            form.dayChips().at(6)->click();
        });
    drawer(
        "habit-edit-confirm",
        [](World &w) {
            auto *made = new HabitDrawer(w.habits, true, {});
            // The values follow Habit's field order. A right-to-left name stands above a
            // left-to-right description, and the delete button is then clicked once, so the
            // picture holds the confirmation.
            made->present(true,
                          Habit{"h",
                                "u",
                                QStringLiteral("קריאה ערב"),
                                QStringLiteral("Twenty pages"),
                                3,
                                morning,
                                std::nullopt,
                                std::nullopt,
                                {1, 3, 5},
                                false});
            return made;
        },
        [](EntityDrawer &d) { static_cast<HabitDrawer &>(d).deleteButton()->click(); });
    drawer("note-add",
           [](World &w) {
               auto *made = new NoteDrawer(w.notes, false, {});
               made->present(true, std::nullopt);
               return made;
           },
           {});
    // Created two days before the clock's morning. The body mixes line breaks, dashes, an emoji
    // and a right-to-left line.
    const Note note{"n",
                    "u",
                    QStringLiteral("Seeds"),
                    QStringLiteral("Order from the co-op:\n– beans\n– peas 🌱\nשלום"),
                    morning.addDays(-2),
                    morning,
                    std::nullopt,
                    QStringLiteral("Garden")};
    drawer("note-detail",
           [&](World &) {
               auto *made = new NoteDetailDrawer({}, {});
               // The second argument is the fixed morning, which keeps the picture independent of
               // the real time.
               made->showNote(note, morning);
               return made;
           },
           {});
    drawer("note-detail-empty",
           [&](World &) {
               auto *made = new NoteDetailDrawer({}, {});
               made->showNote(std::nullopt, morning);
               return made;
           },
           {});
    drawer("note-edit-long",
           [&](World &w) {
               auto *made = new NoteDrawer(w.notes, true, {});
               Note long_ = note;
               // Each round doubles the body, so six rounds give 64 copies. With 3 line breaks per
               // copy that makes 192 breaks, or 193 lines, as the end of one copy runs into the
               // start of the next.
               for (int i = 0; i < 6; ++i)
                   long_.body += long_.body;
               made->present(true, long_);
               return made;
           },
           {});
    return ok ? 0 : 1;
}
