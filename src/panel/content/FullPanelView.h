#pragma once

#include "model/Item.h"
#include "model/PanelSections.h"
#include "model/Profile.h"
#include "model/WorkSession.h"
#include "panel/format/PanelSummary.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace wenu {

class CollapsibleSectionContainer;
class PanelHeader;
class PanelViewModel;
class SectionHeaderButton;

// The panel in full mode: the header over a scrolling column of the tasks,
// work sessions and projects sections, and the habits and notes sections when
// the screens give them a body, each with its header buttons. Which
// sections are open and which buttons are lit follow the view model.
class FullPanelView : public QWidget
{
    Q_OBJECT
public:
    struct Input
    {
        Profile profile{};
        QList<Item> tasks;
        QSet<QString> transientCompleted;
        QList<WorkSessionWithDetails> workSessions;
        int notificationCount = 0;
        bool isUpdateAvailable = false;
        std::optional<QString> editingTaskId;
        qreal footerHeight = 0;
    };
    struct Actions
    {
        std::function<void()> onAdd;
        std::function<void(const Item &)> onTaskTap;
        std::function<void(const Item &, bool)> onToggleComplete;
        std::function<void(const WorkSessionWithDetails &)> onWorkSessionSelect;
        std::function<void()> onOpenSettings;
        std::function<void()> onOpenAccountSettings;
        std::function<void()> onOpenWorkSessionStats;
        std::function<void()> onOpenTaskStats;
        std::function<void()> onOpenNotifications;
        std::function<void()> onAddHabit;
        std::function<void()> onAddNote;
    };
    // Builds a section's body; the screens that own the lists plug in here.
    // Null: an empty body.
    using SectionBodyFactory = std::function<QWidget *(CollapsibleSection)>;

    FullPanelView(PanelViewModel *model, Actions actions, SectionBodyFactory bodies = {}, QWidget *parent = nullptr);

    void setInput(const Input &input);
    const Input &input() const { return m_input; }

    // Starts the state's reorder and returns at once.
    void reorderTask(const QString &taskId, int newIndex);
    void scrollToWorkSessions();

    PanelHeader *header() const { return m_header; }
    CollapsibleSectionContainer *section(CollapsibleSection section) const;
    QList<CollapsibleSectionContainer *> sections() const { return m_sections; }
    // The header buttons of a section in order.
    QList<SectionHeaderButton *> headerButtons(CollapsibleSection section) const;
    QWidget *bottomSpacer() const { return m_spacer; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    CollapsibleSectionContainer *addSection(CollapsibleSection section, QWidget *body,
                                            QList<SectionHeaderButton *> buttons);
    void sync();
    void refreshHeader();
    void toggleTaskFilter();

    PanelViewModel *m_model;
    Actions m_actions;
    Input m_input;
    TasksLeftCount m_tasksLeft;
    PanelHeader *m_header;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QWidget *m_spacer;
    QList<CollapsibleSectionContainer *> m_sections;
    QHash<CollapsibleSection, QList<SectionHeaderButton *>> m_buttons;
};

} // namespace wenu
