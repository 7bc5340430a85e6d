#include "app/DesktopScreenFactory.h"

#include "app/WorkSessionList.h"
#include "panel/content/FullPanelView.h"
#include "panel/content/MiniPanelView.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "screens/worksession/WorkSessionScreens.h"

namespace wenu {

using panel::ContentView;
using panel::PanelPage;
using panel::PendingDrawer;

namespace {

std::optional<QString> editedTaskId(const ContentView &view)
{
    const std::optional<PendingDrawer> editor = view.state().drawerContent(panel::DrawerSlot::taskEditor);
    if (!editor || editor->kind != PendingDrawer::Kind::taskEdit)
        return std::nullopt;
    return editor->as<Item>().id;
}

// Calls refresh now and whenever anything a panel shows may have changed.
void followChanges(ContentView &view, WorkSessionList &sessions, QWidget *panel, const std::function<void()> &refresh)
{
    QObject::connect(&view.state(), &panel::PanelState::profileChanged, panel, refresh);
    QObject::connect(&view.state(), &panel::PanelState::tasksChanged, panel, refresh);
    QObject::connect(&view.state(), &panel::PanelState::drawersChanged, panel, refresh);
    QObject::connect(&view.insights(), &panel::InsightsFeed::cachedInsightsCountChanged, panel, refresh);
    QObject::connect(&view.update(), &panel::UpdateStatus::changed, panel, refresh);
    QObject::connect(&view.panel(), &panel::PanelColumn::changed, panel, refresh);
    QObject::connect(&sessions, &WorkSessionList::changed, panel, refresh);
    refresh();
}

} // namespace

DesktopScreenFactory::DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SessionSource &session)
    : m_model(model)
    , m_sessions(sessions)
    , m_session(session)
{ }

QWidget *DesktopScreenFactory::fullPanel(ContentView &view, QWidget *parent)
{
    auto request = [&view](PendingDrawer drawer) { view.drawers().requestDrawer(drawer); };
    FullPanelView::Actions actions{
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::taskAdd)); },
        [request](const Item &task) { request(PendingDrawer::taskEdit(task)); },
        [&view](const Item &task, bool complete) { view.panel().handleTaskToggle(task, complete); },
        [request](const WorkSessionWithDetails &session) { request(PendingDrawer::workSession(session)); },
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::settings)); },
        [&view] { view.panel().openPage(PanelPage::accountSettings); },
        [&view] { view.panel().openPage(PanelPage::workSessionStats); },
        [&view] { view.panel().openPage(PanelPage::taskStats); },
        [&view] { view.panel().toggleInsightsDrawer(); },
    };
    auto *full = new FullPanelView(&m_model, std::move(actions), {}, parent);
    followChanges(view, m_sessions, full, [full, &view, this] {
        FullPanelView::Input input;
        input.profile = view.state().profile();
        input.tasks = view.state().tasks();
        input.transientCompleted = view.panel().transientCompleted();
        input.workSessions = m_sessions.sessions();
        input.notificationCount = view.insights().cachedInsightsCount();
        input.isUpdateAvailable = view.update().isUpdateAvailable();
        input.editingTaskId = editedTaskId(view);
        full->setInput(input);
    });
    return full;
}

QWidget *DesktopScreenFactory::miniPanel(ContentView &view, QWidget *parent)
{
    MiniPanelView::Actions actions{
        [&view] { view.panel().expandFromMini(); },
        [&view] { view.panel().openPage(PanelPage::accountSettings); },
        [&view] { view.panel().toggleInsightsDrawer(); },
    };
    auto *mini = new MiniPanelView(&m_model, std::move(actions), parent);
    followChanges(view, m_sessions, mini, [mini, &view] {
        MiniPanelView::Input input;
        input.profile = view.state().profile();
        input.tasks = view.state().tasks();
        input.notificationCount = view.insights().cachedInsightsCount();
        input.isUpdateAvailable = view.update().isUpdateAvailable();
        mini->setInput(input);
    });
    return mini;
}

QWidget *DesktopScreenFactory::workSessionPill(ContentView &view, QWidget *parent)
{
    return buildWorkSessionPill(view, m_session, parent);
}

QWidget *DesktopScreenFactory::page(ContentView &view, PanelPage page, QWidget *parent)
{
    if (page == PanelPage::workSessionSummary)
        return buildWorkSessionSummary(view, m_session, parent);
    return PlaceholderScreenFactory::page(view, page, parent);
}

} // namespace wenu
