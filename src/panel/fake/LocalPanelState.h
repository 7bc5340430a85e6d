#pragma once

#include "base/Clock.h"
#include "panel/ports/PanelState.h"

#include <QSet>

#include <map>

namespace wenu::panel {

// An application state held in memory, for the preview tool and the tests:
// every write lands after writeDelay on the clock, or fails with the state's
// own message while failWrites is set.
class LocalPanelState : public PanelState
{
    Q_OBJECT

public:
    explicit LocalPanelState(Clock &clock = Clock::current(), QObject *parent = nullptr);

    bool isAuthenticated() const override { return m_isAuthenticated; }
    bool isCheckingSession() const override { return m_isCheckingSession; }
    bool isShowingPasswordReset() const override { return m_isShowingPasswordReset; }
    void setIsShowingPasswordReset(bool value) override;
    bool isWorkSessionActive() const override { return m_isWorkSessionActive; }
    PanelMode panelMode() const override { return m_panelMode; }
    void setPanelMode(PanelMode mode) override;
    std::optional<QString> errorMessage() const override { return m_errorMessage; }
    void clearErrorMessage() override { setErrorMessage(std::nullopt); }
    bool isPageShown(PanelPage page) const override { return m_pages.contains(page); }
    void setPageShown(PanelPage page, bool shown) override;
    void collapseSectionsToTasks() override { ++collapseCount; }

    Profile profile() const override { return m_profile; }
    QList<Item> tasks() const override { return m_tasks; }
    QDateTime tasksSelectedDate() const override { return m_tasksSelectedDate; }
    std::optional<QString> activeInsightTitle() const override { return m_activeInsightTitle; }
    void clearActiveInsight() override { setActiveInsightTitle(std::nullopt); }
    void markInsightCompleted(const QString &id) override { completedInsightIds.insert(id); }

    bool isDrawerShown(DrawerSlot slot) const override;
    std::optional<PendingDrawer> drawerContent(DrawerSlot slot) const override;
    void showDrawer(const PendingDrawer &drawer) override;
    void hideDrawer(DrawerSlot slot) override;
    void clearPreselectedProject() override { m_preselectedProject.reset(); }
    void processPendingDrawerAction() override;

    QCoro::Task<> toggleTaskCompletion(QString id, bool complete, QDateTime day) override;
    QCoro::Task<> startWorkSession() override;
    QCoro::Task<> refreshTasks() override;
    QCoro::Task<> loadData() override;
    QCoro::Task<> loadWorkSessions(int limit) override;
    QCoro::Task<std::optional<QString>> signOutOfBackend() override;
    void resetAfterSignOut() override;

    // Setters for the fields the application state's own actions write.
    void setIsAuthenticated(bool value);
    void setIsCheckingSession(bool value);
    void setIsWorkSessionActive(bool value);
    void setErrorMessage(const std::optional<QString> &message);
    void setProfile(const Profile &profile);
    void setTasks(const QList<Item> &tasks);
    void setTasksSelectedDate(const QDateTime &day) { m_tasksSelectedDate = day; }
    void setActiveInsightTitle(const std::optional<QString> &title);
    std::optional<Project> preselectedProject() const { return m_preselectedProject; }
    // The state's own queued open: remembers the drawer and closes the open ones.
    void queueDrawerAction(const PendingDrawer &drawer);

    // Knobs and records for tests and the preview.
    Clock::Duration writeDelay{0};
    bool failWrites = false;
    bool failSignOut = false;
    bool failWorkSessionStart = false;
    int collapseCount = 0;
    int loadDataCount = 0;
    int loadWorkSessionsCount = 0;
    int refreshTasksCount = 0;
    int startWorkSessionCount = 0;
    struct Toggle
    {
        QString id;
        bool complete;
        QDateTime day;
        bool operator==(const Toggle &) const = default;
    };
    QList<Toggle> toggles;
    QSet<QString> completedInsightIds;

private:
    template <typename T>
    void assign(T &member, T value, void (PanelState::*changed)());
    // The state's own test, which counts neither the insights nor the work-session drawer.
    bool isAnyStateDrawerOpen() const;
    // Waits writeDelay; false with message + "simulated failure" set when failWrites.
    QCoro::Task<bool> write(QString phrase);

    Clock &m_clock;
    bool m_isAuthenticated = false;
    bool m_isCheckingSession = true;
    bool m_isShowingPasswordReset = false;
    bool m_isWorkSessionActive = false;
    PanelMode m_panelMode = PanelMode::closed;
    std::optional<QString> m_errorMessage;
    QSet<PanelPage> m_pages;
    Profile m_profile{QString(), 0};
    QList<Item> m_tasks;
    QDateTime m_tasksSelectedDate;
    std::optional<QString> m_activeInsightTitle;
    std::map<DrawerSlot, PendingDrawer> m_drawers;
    std::optional<Project> m_preselectedProject;
    std::optional<PendingDrawer> m_pendingDrawerAction;
};

} // namespace wenu::panel
