/*
 * Declares the abstract operations through which the application reaches its backend: the session,
 * the profile, and the items, projects, work sessions, habits and notes of a user. Each operation
 * returns a QCoro task to be awaited, and its outcome comes as a ServiceResult, a bare optional or
 * nothing. Arguments are passed by value, so that a coroutine owns them while it is suspended and
 * does not depend on the caller's variables. Creating an entry gives back its model value, while
 * deleting one gives only Done.
 */
#pragma once

#include "backend/auth/AuthUser.h"
#include "base/Outcome.h"
#include "backend/service/ServiceError.h"

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/Profile.h"
#include "model/Project.h"
#include "model/WorkSession.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The backend service as the application state holds it; SupabaseService is its
// one implementation. Every operation runs on the main thread; those that can
// fail give a ServiceResult, the others report failures in the log only.
class SupabaseServiceProtocol
{
public:
    // Virtual, so that deleting an implementation through a pointer to this class runs its own
    // destructor.
    virtual ~SupabaseServiceProtocol() = default;

    // The optional has no room for an error, so a caller cannot tell a missing session from one
    // that could not be read. The next two operations share this limit.
    virtual QCoro::Task<std::optional<AuthUser>> getCurrentUser() = 0;
    virtual QCoro::Task<std::optional<QString>> getCurrentUserId() = 0;
    virtual QCoro::Task<std::optional<QString>> getAccessToken() = 0;
    // Gives an error where getCurrentUserId gives nullopt, so an operation can hand the reason on
    // to its own caller.
    virtual QCoro::Task<ServiceResult<QString>> resolveUserId() = 0;

    virtual QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) = 0;
    // Hands back the new user, whereas signIn gives only Done and leaves the user to be asked for
    // with getCurrentUser.
    virtual QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                        std::optional<QString> displayName) = 0;
    virtual QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) = 0;
    virtual QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<ServiceResult<Done>> signOut() = 0;

    // Made for showing: a missing name is replaced from the user's metadata or email.
    // fetchProfileDisplayName gives the stored column without such a replacement.
    virtual QCoro::Task<ServiceResult<Profile>> fetchDisplayName() = 0;
    // A null column comes as "none"; nullopt means that there is no signed-in user or the read
    // failed.
    virtual QCoro::Task<std::optional<QString>> fetchConnectedApps() = 0;
    // Two levels to test: the outer result tells whether the read succeeded, the inner optional
    // whether the profile has a timezone.
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) = 0;
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) = 0;
    // Can be repeated without harm to the value: once it is "desktop" or "both" nothing is
    // written. The caller gets no sign of failure.
    virtual QCoro::Task<> registerDesktopApp() = 0;

    virtual QCoro::Task<ServiceResult<QList<Item>>> fetchItems() = 0;
    virtual QCoro::Task<ServiceResult<Item>> createItem(ItemInput input) = 0;
    virtual QCoro::Task<ServiceResult<Item>> updateItem(QString id, ItemInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteItem(QString id) = 0;
    // Gives Done and no Item, so a caller that needs the stored entry has to fetch it.
    virtual QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString id, qint64 sortIndex) = 0;
    // The wanted state is an argument, so the caller chooses it and does not depend on what the
    // row holds at the time.
    virtual QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString id, bool complete) = 0;
    // Takes the whole Item and not its id, so the caller must already hold the recurring entry.
    virtual QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item item, QDateTime day) = 0;
    virtual QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId) = 0;
    virtual QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput input) = 0;

    // Default arguments follow the static type of the call, so a call through this interface uses
    // this nullopt whatever default an override declares.
    virtual QCoro::Task<ServiceResult<QList<Project>>> fetchProjects(std::optional<ProjectStatus> status = std::nullopt) = 0;
    virtual QCoro::Task<ServiceResult<Project>> createProject(ProjectInput input) = 0;
    virtual QCoro::Task<ServiceResult<Project>> updateProject(QString id, ProjectInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteProject(QString id) = 0;

    virtual QCoro::Task<ServiceResult<WorkSession>> createWorkSession(std::optional<QString> name) = 0;
    virtual QCoro::Task<ServiceResult<WorkSession>> updateWorkSession(QString id, std::optional<QString> name,
                                                                      std::optional<QDateTime> endTime,
                                                                      std::optional<qint64> durationSeconds) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteWorkSession(QString id) = 0;
    virtual QCoro::Task<ServiceResult<WorkSessionTask>> createWorkSessionTask(QString sessionId, QString itemId,
                                                                              qint64 durationSeconds) = 0;
    // The duration may be left out while a distraction is still going on and given later through
    // updateDistractionDuration.
    virtual QCoro::Task<ServiceResult<WorkSessionDistraction>> createWorkSessionDistraction(
        QString sessionId, QString description, qint64 timestampSeconds, std::optional<qint64> durationSeconds) = 0;
    virtual QCoro::Task<ServiceResult<WorkSessionDistraction>> updateDistractionDuration(QString distractionId,
                                                                                         qint64 durationSeconds) = 0;
    virtual QCoro::Task<ServiceResult<WorkSessionNotification>> createWorkSessionNotification(
        QString sessionId, QString message, qint64 timestampSeconds) = 0;
    virtual QCoro::Task<ServiceResult<QList<WorkSession>>> fetchTodaysWorkSessions() = 0;
    // As with fetchProjects, the default applies to calls made through this interface.
    virtual QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> fetchWorkSessionHistory(
        std::optional<qint64> limit = std::nullopt) = 0;

    virtual QCoro::Task<ServiceResult<QList<Habit>>> fetchHabits() = 0;
    virtual QCoro::Task<ServiceResult<Habit>> createHabit(HabitInput input) = 0;
    virtual QCoro::Task<ServiceResult<Habit>> updateHabit(QString id, HabitInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteHabit(QString id) = 0;
    virtual QCoro::Task<ServiceResult<QList<HabitLog>>> fetchHabitLogs(QString habitId, QDateTime first,
                                                                       QDateTime last) = 0;
    virtual QCoro::Task<ServiceResult<QList<Note>>> fetchNotes() = 0;
    virtual QCoro::Task<ServiceResult<Note>> createNote(QString title, QString body) = 0;
    // Both texts are required, so a caller changing only the title has to pass the present body
    // along.
    virtual QCoro::Task<ServiceResult<Note>> updateNote(QString id, QString title, QString body) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteNote(QString id) = 0;
};

} // namespace wenu
