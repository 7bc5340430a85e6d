#pragma once

#include "backend/api/ItemStore.h"
#include "backend/api/ProjectStore.h"
#include "base/Clock.h"

#include <QList>
#include <QStringList>

namespace wenu {

// The user's items and projects held in memory, for tests, the screenshot
// tool and the benchmarks: every answer comes after delay on the clock, and
// while a fail flag is set the operation fails with a network error instead.
// An update keeps, sets or clears each field as its input says, as the
// backend does.
class MemoryTaskStore : public ItemStore, public ProjectStore
{
public:
    explicit MemoryTaskStore(Clock &clock = Clock::current());

    QList<Item> items;
    QList<Project> projects;

    Clock::Duration delay{0};
    bool failReads = false;
    bool failWrites = false;

    // What was asked, in order, whether it was stored or not.
    QList<ItemInput> creations;
    QList<ItemInput> updates;
    QStringList deletions;
    QList<SubtaskInput> createdSubtasks;

    QCoro::Task<ServiceResult<QList<Item>>> fetchItems() override;
    QCoro::Task<ServiceResult<std::optional<Item>>> fetchItem(QString id) override;
    QCoro::Task<ServiceResult<Item>> createItem(ItemInput input) override;
    QCoro::Task<ServiceResult<Item>> updateItem(QString id, ItemInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteItem(QString id) override;
    QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString id, qint64 sortIndex) override;
    QCoro::Task<ServiceResult<Done>> updateItemSortIndexes(QList<Item> items) override;
    QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString id, bool complete) override;
    QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item item, QDateTime day) override;
    QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId) override;
    QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput input) override;

    QCoro::Task<ServiceResult<QList<Project>>>
    fetchProjects(std::optional<ProjectStatus> status = std::nullopt) override;
    QCoro::Task<ServiceResult<Project>> createProject(ProjectInput input) override;
    QCoro::Task<ServiceResult<Project>> updateProject(QString id, ProjectInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteProject(QString id) override;

private:
    // Waits delay; false when the flag asks for a failure.
    QCoro::Task<bool> answer(bool fail);
    Item *find(const QString &id);
    QString nextId();

    Clock &m_clock;
    int m_made = 0;
};

} // namespace wenu
