#pragma once

#include "model/Item.h"
#include "model/Profile.h"
#include "panel/format/PanelSummary.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace wenu {

class HeaderIconButton;
class PanelViewModel;
class SymbolButton;

// What the panel that builds the header hands it.
struct PanelHeaderInput
{
    Profile profile{};
    int tasksLeft = 0;
    int notificationCount = 0;
    bool isUpdateAvailable = false;

    // Counts the tasks left today, as of the clock's now in the user's zone.
    static PanelHeaderInput forTasks(const Profile &profile, const QList<Item> &tasks, int notificationCount,
                                     bool isUpdateAvailable, TasksLeftCount &count);
};

// The top strip of the panel's main page: the greeting by time of day and the
// day's summary on the left; account settings (with the update dot) and
// notifications (with the count badge) on the right; a close button below
// them when the owner gives a close action.
class PanelHeader : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> onClose; // absent: no close button
        std::function<void()> onOpenAccountSettings;
        std::function<void()> onOpenNotifications;
    };

    PanelHeader(PanelViewModel *model, Actions actions, QWidget *parent = nullptr);

    void setInput(const PanelHeaderInput &input);
    const PanelHeaderInput &input() const { return m_input; }

    // The greeting line as drawn now (blank while the profile loads).
    QString greetingText() const;
    QString summaryText() const;

    HeaderIconButton *settingsButton() const { return m_settings; }
    HeaderIconButton *notificationsButton() const { return m_notifications; }
    SymbolButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void placeButtons();

    PanelViewModel *m_model;
    PanelHeaderInput m_input;
    HeaderIconButton *m_settings;
    HeaderIconButton *m_notifications;
    SymbolButton *m_close = nullptr;
};

} // namespace wenu
