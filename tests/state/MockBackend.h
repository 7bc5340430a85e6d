#pragma once

#include "backend/api/BackendError.h"
#include "backend/api/BackendStores.h"

#include <gmock/gmock.h>

using namespace wenu;

// A coroutine that has already finished with value: the awaiting action goes
// straight on, so a test sees the whole action run inside its call.
template <typename T>
QCoro::Task<T> ready(T value)
{
    // QCoro::Task starts its body at the call, so this line has run before the caller holds the
    // task, and awaiting it does not suspend. The parameter is taken by value so that it lives in
    // the coroutine's own frame and not in the caller's.
    co_return value;
}

// The error alone; a script wraps it in the ServiceResult of the operation that is to fail, for
// example ServiceResult<WorkSessionDistraction>(backendFailure(text)). Code that looks at the kind
// of error sees a network one.
inline ServiceError backendFailure(const QString &message)
{
    return ServiceError(BackendError::network(message));
}

// An action for WillOnce/WillRepeatedly: every call gets value, already finished.
template <typename T>
auto returnReady(T value)
{
    // A task can be moved but not copied, so one finished task could serve a single call only. The
    // lambda keeps the plain value and makes a new task per call, and its open parameter list lets
    // it stand in for any signature. T has to be the operation's whole result type, which is why
    // callers spell out ServiceResult<QList<Item>> and do not pass the bare list.
    return [value](auto &&...) { return ready(value); };
}

// Scripted results per operation, one mock per feature. Unscripted calls fail
// loudly through gmock.
class MockAuthGateway : public AuthGateway
{
public:
    // With override the compiler compares each mocked signature with the interface, so a parameter
    // changed there stops the build here instead of leaving a mock that is never reached.
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, signIn, (QString, QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<AuthUser>>, signUp, (QString, QString, std::optional<QString>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updatePassword, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, sendPasswordReset, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, signOut, (), (override));
    // There is no ServiceResult around this answer, so a script cannot report an error, only an id
    // or none.
    MOCK_METHOD(QCoro::Task<std::optional<QString>>, currentUserId, (), (override));
};

class MockProfileStore : public ProfileStore
{
public:
    MOCK_METHOD(QCoro::Task<ServiceResult<Profile>>, fetchDisplayName, (), (override));
    MOCK_METHOD(QCoro::Task<std::optional<QString>>, fetchConnectedApps, (), (override));
    // Three answers can be scripted: an error, a success holding an empty optional, and a success
    // holding a text. The empty optional is not a failure, and tests should keep the two apart.
    MOCK_METHOD(QCoro::Task<ServiceResult<std::optional<QString>>>, fetchTimezone, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updateTimezone, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<std::optional<QString>>>, fetchProfileDisplayName, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updateProfileDisplayName, (QString), (override));
    // The task carries no value, so returnReady does not fit; an action here has to return a
    // finished QCoro::Task<> of its own.
    MOCK_METHOD(QCoro::Task<>, registerDesktopApp, (), (override));
};

class MockItemStore : public ItemStore
{
public:
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<Item>>>, fetchItems, (), (override));
    // An item that is not there can be answered as a success with an empty optional, apart from a
    // request that failed.
    MOCK_METHOD(QCoro::Task<ServiceResult<std::optional<Item>>>, fetchItem, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Item>>, createItem, (ItemInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Item>>, updateItem, (QString, ItemInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, deleteItem, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updateItemSortIndex, (QString, qint64), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updateItemSortIndexes, (QList<Item>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Item>>, toggleItemComplete, (QString, bool), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Item>>, createRecurringCompletion, (Item, QDateTime), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<Item>>>, fetchSubtasks, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Item>>, createSubtask, (SubtaskInput), (override));
};

class MockProjectStore : public ProjectStore
{
public:
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<Project>>>, fetchProjects, (std::optional<ProjectStatus>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Project>>, createProject, (ProjectInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Project>>, updateProject, (QString, ProjectInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, deleteProject, (QString), (override));
};

class MockWorkSessionStore : public WorkSessionStore
{
public:
    // Optional arguments are matched by equality with a typed optional, as WorkSessionFixture
    // does: std::optional<QString>() matches only a call that passes no value, and
    // std::optional<qint64>(10) only one that passes 10.
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSession>>, createWorkSession, (std::optional<QString>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSession>>, updateWorkSession,
                (QString, std::optional<QString>, std::optional<QDateTime>, std::optional<qint64>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, deleteWorkSession, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSessionTask>>, createWorkSessionTask, (QString, QString, qint64),
                (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSessionDistraction>>, createWorkSessionDistraction,
                (QString, QString, qint64, std::optional<qint64>), (override));
    // The answer is the whole row and not Done, so a scripted success has to carry the row with
    // its new duration.
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSessionDistraction>>, updateDistractionDuration, (QString, qint64),
                (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<WorkSessionNotification>>, createWorkSessionNotification,
                (QString, QString, qint64), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<WorkSession>>>, fetchTodaysWorkSessions, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<std::optional<WorkSession>>>, fetchWorkSession, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>, fetchWorkSessionHistory,
                (std::optional<qint64>), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>, fetchWorkSessionsStartedBetween,
                (QDateTime, QDateTime), (override));
};

// Habits and notes share this one mock, so an action that loads both needs both fetches scripted
// on it.
class MockHabitNoteStore : public HabitNoteStore
{
public:
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<Habit>>>, fetchHabits, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Habit>>, createHabit, (HabitInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Habit>>, updateHabit, (QString, HabitInput), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, deleteHabit, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<HabitLog>>>, fetchHabitLogs, (QString, QDateTime, QDateTime),
                (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<Note>>>, fetchNotes, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Note>>, createNote, (QString, QString), (override));
    // Three QStrings in a row: an expectation with two of them swapped still compiles, and shows
    // only at run time as an unexpected call.
    MOCK_METHOD(QCoro::Task<ServiceResult<Note>>, updateNote, (QString, QString, QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, deleteNote, (QString), (override));
};

// A strict mock of each feature's store, as the state is made over them.
struct MockBackend
{
    ::testing::StrictMock<MockAuthGateway> auth;
    ::testing::StrictMock<MockProfileStore> profile;
    ::testing::StrictMock<MockItemStore> items;
    ::testing::StrictMock<MockProjectStore> projects;
    ::testing::StrictMock<MockWorkSessionStore> workSessions;
    ::testing::StrictMock<MockHabitNoteStore> habitsAndNotes;

    // The order in the braces has to follow the members of BackendStores. The mocks themselves are
    // handed over, so this object must outlive the state made over them.
    BackendStores stores() { return {auth, profile, items, projects, workSessions, habitsAndNotes}; }

    // Splits a test into phases: calls still owed are reported now, and the expectations are
    // dropped. Actions set with ON_CALL stay, but a strict mock then refuses every call until it
    // gets a new EXPECT_CALL, also for the calls that storeDistractionRows had allowed. A store
    // added to this struct needs its own line here.
    void verifyAndClear()
    {
        ::testing::Mock::VerifyAndClearExpectations(&auth);
        ::testing::Mock::VerifyAndClearExpectations(&profile);
        ::testing::Mock::VerifyAndClearExpectations(&items);
        ::testing::Mock::VerifyAndClearExpectations(&projects);
        ::testing::Mock::VerifyAndClearExpectations(&workSessions);
        ::testing::Mock::VerifyAndClearExpectations(&habitsAndNotes);
    }
};
