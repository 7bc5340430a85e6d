#pragma once

#include "model/Item.h"
#include "model/PanelMode.h"
#include "model/Profile.h"
#include "panel/ports/DrawerSlot.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu::panel {

// The pages that replace the panel's main view.
enum class PanelPage { accountSettings, workSessionStats, taskStats, workSessionSummary };

// What the shell reads and changes of the application state. Main thread only.
// Each getter's signal fires after a change; the asynchronous actions never
// throw and report their failures through errorMessage.
class PanelState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isAuthenticated() const = 0;
    virtual bool isCheckingSession() const = 0;
    virtual bool isShowingPasswordReset() const = 0;
    virtual void setIsShowingPasswordReset(bool value) = 0;
    virtual bool isWorkSessionActive() const = 0;
    virtual PanelMode panelMode() const = 0;
    virtual void setPanelMode(PanelMode mode) = 0;
    virtual std::optional<QString> errorMessage() const = 0;
    virtual void clearErrorMessage() = 0;
    virtual bool isPageShown(PanelPage page) const = 0;
    virtual void setPageShown(PanelPage page, bool shown) = 0;
    // Leaves only the tasks section expanded.
    virtual void collapseSectionsToTasks() = 0;

    virtual Profile profile() const = 0;
    virtual QList<Item> tasks() const = 0;
    virtual QDateTime tasksSelectedDate() const = 0;
    virtual std::optional<QString> activeInsightTitle() const = 0;
    virtual void clearActiveInsight() = 0;
    virtual void markInsightCompleted(const QString &id) = 0;

    // Drawers held by the state: every slot but the work-session drawer.
    virtual bool isDrawerShown(DrawerSlot slot) const = 0;
    // What a shown drawer shows, as the request that would open it again.
    virtual std::optional<PendingDrawer> drawerContent(DrawerSlot slot) const = 0;
    // Sets the flag and content of a state-held drawer.
    virtual void showDrawer(const PendingDrawer &drawer) = 0;
    // Clears a drawer's flag; for the task editor, the add flag and the edited task.
    virtual void hideDrawer(DrawerSlot slot) = 0;
    virtual void clearPreselectedProject() = 0;
    // Opens the drawer the state queued (pendingDrawerActionSet) and forgets it.
    virtual void processPendingDrawerAction() = 0;

    // The panel's own actions; the drawers write through their feature states.
    virtual QCoro::Task<> toggleTaskCompletion(QString id, bool complete, QDateTime day) = 0;
    virtual QCoro::Task<> startWorkSession() = 0;
    virtual QCoro::Task<> refreshTasks() = 0;
    virtual QCoro::Task<> loadData() = 0;
    virtual QCoro::Task<> loadWorkSessions(int limit) = 0;
    // Signs the backend session out; the error's text when that failed.
    virtual QCoro::Task<std::optional<QString>> signOutOfBackend() = 0;
    // The signed-out shape: not authenticated, no profile, no account settings.
    virtual void resetAfterSignOut() = 0;

Q_SIGNALS:
    void isAuthenticatedChanged();
    void isCheckingSessionChanged();
    void isShowingPasswordResetChanged();
    void isWorkSessionActiveChanged();
    void isWorkSessionCompletionVisibleChanged();
    void panelModeChanged();
    void errorMessageChanged();
    void pagesChanged();
    void profileChanged();
    void tasksChanged();
    void activeInsightChanged();
    void drawersChanged();
    // The state queued a drawer of its own while it closes the open ones.
    void pendingDrawerActionSet();
};

} // namespace wenu::panel
