#pragma once

#include "model/Item.h"
#include "model/Profile.h"
#include "panel/format/PanelSummary.h"

#include <QWidget>

#include <functional>

namespace wenu {

class PanelHeader;
class PanelViewModel;

// The panel in mini mode: the header alone in a strip exactly `height` high;
// a click anywhere on it but the header's buttons asks for the full panel.
class MiniPanelView : public QWidget
{
    Q_OBJECT
public:
    struct Input
    {
        Profile profile{};
        QList<Item> tasks;
        int notificationCount = 0;
        bool isUpdateAvailable = false;
        qreal height = 125;
    };
    struct Actions
    {
        std::function<void()> onExpand;
        std::function<void()> onOpenAccountSettings;
        std::function<void()> onOpenNotifications;
    };

    MiniPanelView(PanelViewModel *model, Actions actions, QWidget *parent = nullptr);

    void setInput(const Input &input);
    PanelHeader *header() const { return m_header; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshHeader();

    Input m_input;
    TasksLeftCount m_tasksLeft;
    Actions m_actions;
    PanelHeader *m_header;
};

} // namespace wenu
