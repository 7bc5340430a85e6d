/*
 * Declares the panel's state interface as implemented over the application state. The calls fall
 * into three groups: plain reads and writes, drawers addressed by slot, and coroutines for work
 * that may take time. The only member is a reference, so there is no cached value that could go
 * stale.
 */
#pragma once

#include "panel/ports/PanelState.h"

namespace wenu {

class AppState;

// The one place where the panel shell meets the application state.
class PanelStateAdapter : public panel::PanelState
{
    Q_OBJECT

public:
    // The state is held by reference and must outlive the adapter.
    explicit PanelStateAdapter(AppState &state, QObject *parent = nullptr);

    bool isAuthenticated() const override;
    bool isCheckingSession() const override;
    bool isShowingPasswordReset() const override;
    void setIsShowingPasswordReset(bool value) override;
    bool isWorkSessionActive() const override;
    PanelMode panelMode() const override;
    void setPanelMode(PanelMode mode) override;
    std::optional<QString> errorMessage() const override;
    void clearErrorMessage() override;
    bool isPageShown(panel::PanelPage page) const override;
    void setPageShown(panel::PanelPage page, bool shown) override;
    void collapseSectionsToTasks() override;

    Profile profile() const override;
    QList<Item> tasks() const override;
    QDateTime tasksSelectedDate() const override;
    std::optional<QString> activeInsightTitle() const override;
    void clearActiveInsight() override;
    void markInsightCompleted(const QString &id) override;

    bool isDrawerShown(panel::DrawerSlot slot) const override;
    // Empty when the slot is closed, and for the work session slot in every case.
    std::optional<panel::PendingDrawer> drawerContent(panel::DrawerSlot slot) const override;
    void showDrawer(const panel::PendingDrawer &drawer) override;
    void hideDrawer(panel::DrawerSlot slot) override;
    void clearPreselectedProject() override;
    void processPendingDrawerAction() override;

    QCoro::Task<> toggleTaskCompletion(QString id, bool complete, QDateTime day) override;
    QCoro::Task<> startWorkSession() override;
    QCoro::Task<> refreshTasks() override;
    QCoro::Task<> loadData() override;
    QCoro::Task<> loadWorkSessions(int limit) override;
    // Yields the error text on failure and nullopt on success.
    QCoro::Task<std::optional<QString>> signOutOfBackend() override;
    void resetAfterSignOut() override;

private:
    AppState &m_state;
};

} // namespace wenu
