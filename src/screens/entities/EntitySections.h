#pragma once

#include "model/Habit.h"
#include "model/Note.h"
#include "model/Project.h"
#include "panel/controls/TextLabel.h"
#include "screens/entities/EntityCardList.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace wenu {

class EntityCardList;
class GroupToggle;

// The body of the full panel's projects section: a card per active project,
// then the collapsible group of done ones ("Completed (3)"), or the hint
// when there are neither. Asks for a reload each time it is shown.
class ProjectsSectionView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> load;
        std::function<void(const QString &projectId)> open;
    };

    ProjectsSectionView(Actions actions, QWidget *parent = nullptr);

    void setProjects(const QList<Project> &projects);
    // Opens or closes the group of done projects.
    void toggleCompleted();
    bool isShowingCompleted() const { return m_showingCompleted; }
    QLabel *hint() const { return m_hint; }
    EntityCardList *activeCards() const { return m_active; }
    EntityCardList *completedCards() const { return m_completed; }
    QAbstractButton *completedToggle() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    Actions m_actions;
    QList<Project> m_projects;
    bool m_showingCompleted = false;
    TextLabel *m_hint;
    EntityCardList *m_active;
    GroupToggle *m_toggle;
    EntityCardList *m_completed;
};

// The body of a section that lists habits or notes: their cards, or the hint
// while there are none. The first showing loads the list; until that load
// has answered the hint stays away, so stored rows never read as "none".
class EntityListSection : public QWidget
{
    Q_OBJECT

public:
    EntityListSection(const QString &emptyHint, std::function<void(const QString &key)> open,
                      QWidget *parent = nullptr);

    void setCards(const QList<EntityCard> &cards);
    // The load asked for at the first showing has answered.
    void markLoaded();
    // It failed: the section says nothing rather than "none", and asks again when next shown.
    void markLoadFailed();
    QLabel *hint() const { return m_hint; }
    EntityCardList *cards() const { return m_cards; }
    bool hasAskedToLoad() const { return m_askedToLoad; }

Q_SIGNALS:
    // The section is shown for the first time: its list should be loaded.
    void loadRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    bool m_askedToLoad = false;
    bool m_loaded = false;
    TextLabel *m_hint;
    EntityCardList *m_cards;
};

// The cards of the habits and notes sections.
QList<EntityCard> habitCards(const QList<Habit> &habits);
QList<EntityCard> noteCards(const QList<Note> &notes);

} // namespace wenu
