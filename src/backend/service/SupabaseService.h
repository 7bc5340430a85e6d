#pragma once

#include "backend/api/ServiceError.h"
#include "backend/api/SupabaseServiceProtocol.h"
#include "backend/auth/AuthClient.h"
#include "backend/rest/RestClient.h"
#include "backend/rows/ItemRows.h"
#include "backend/rows/RowCodec.h"
#include "backend/service/BackendSettings.h"
#include "backend/service/ServiceRows.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wenu {

class RealtimeClient;
class SessionStore;

// The one gateway to the hosted backend: its auth client (the signed-in
// session, kept in a SessionStore) and its REST client, configured from
// BackendSettings. The program uses shared(); tests make their own instance
// over an InMemorySessionStore. Main thread only.
//
// Failures come back as ServiceResult values, never as exceptions; the auth
// operations pass the auth client's AuthError on unchanged inside them. Log
// lines carry e-mail addresses and user ids, never a password, token or code.
class SupabaseService : public QObject, public SupabaseServiceProtocol
{
    Q_OBJECT

public:
    // store must outlive the service. An unusable backend URL stops the program.
    SupabaseService(const BackendSettings &settings, SessionStore *store, QObject *parent = nullptr);
    ~SupabaseService() override;

    // The process-wide instance over the Secret Service store, made on first use
    // from BackendSettings::fromEnvironment() and never destroyed.
    static SupabaseService &shared();

    // "wenudesktop://auth/callback": the redirect of the Google sign-in and of
    // the password-reset e-mail.
    static QUrl authCallbackURL();

    const BackendSettings &settings() const { return m_settings; }
    QUrl supabaseUrl() const { return m_url; }
    AuthClient *auth() const { return m_auth; }
    RestClient *rest() const { return m_rest; }
    // The realtime connection, carrying the current session's access token (the
    // anonymous key while signed out); sign-in, refresh and sign-out reach its channels.
    RealtimeClient *realtime();
    QNetworkAccessManager *network() const { return m_network; }

    // Installed by the realtime service: signOut awaits it before the session
    // goes away. Without one, signOut skips that step.
    void setRealtimeStopper(std::function<QCoro::Task<>()> stopper);
    // Installed by the realtime service: announces a changed table to the
    // user's other devices after a write. Without one, nothing is announced.
    void setChangeBroadcaster(std::function<QCoro::Task<>(QString table)> broadcaster);

    // Signed-in user and access token. A session expiring within
    // AuthClient::expiryMargin counts as none for getCurrentUser.
    QCoro::Task<std::optional<AuthUser>> getCurrentUser() override;
    // The user's id in lower case, as the user_id columns hold it.
    QCoro::Task<std::optional<QString>> getCurrentUserId() override;
    // A token good for at least the margin, refreshed first when needed.
    QCoro::Task<std::optional<QString>> getAccessToken() override;
    // The session's user id without a margin, else the auth server's user; else notAuthenticated.
    QCoro::Task<ServiceResult<QString>> resolveUserId() override;

    // Authentication.
    QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) override;
    // displayName goes into the user metadata when given and not empty. The
    // user's emailConfirmedAt is absent while a confirmation e-mail is pending.
    QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                std::optional<QString> displayName) override;
    // The address to open in the browser; the sign-in completes in handleAuthCallback.
    QCoro::Task<ServiceResult<QUrl>> signInWithGoogle();
    // Completes a Google sign-in or a password recovery started here, and says
    // which; only authCallbackURL() with a code, while a round trip of ours is pending.
    QCoro::Task<ServiceResult<AuthFlow>> handleAuthCallback(QUrl url);
    QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) override;
    QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) override;
    // Stops realtime, then ends every session of the user. The local session is
    // removed even when the server call fails; that failure is still reported.
    QCoro::Task<ServiceResult<Done>> signOut() override;
    // True when an identity of the user has another provider than "email".
    QCoro::Task<bool> isOAuthUser();
    // The first identity's provider, "email" without identities, nothing when signed out.
    QCoro::Task<std::optional<QString>> getAuthProvider();

    // Profile fields and connected apps.
    // The profile's name, else the metadata's display_name, full_name or name,
    // else the e-mail's local part, else "Wenu User"; 0 seconds worked.
    QCoro::Task<ServiceResult<Profile>> fetchDisplayName() override;
    // "none" for a null column; nothing when signed out or on failure.
    QCoro::Task<std::optional<QString>> fetchConnectedApps() override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() override;
    QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() override;
    QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) override;
    // Marks the desktop in connected_apps: none → desktop, mobile → both.
    QCoro::Task<> registerDesktopApp() override;

    // Items. Item lists are in sort order (no sort index last), newest first
    // within one; writes of items other than sort indexes and recurring
    // completions are announced as "items".
    QCoro::Task<ServiceResult<QList<Item>>> fetchItems() override;
    QCoro::Task<ServiceResult<std::optional<Item>>> fetchItem(QString id) override;
    QCoro::Task<ServiceResult<Item>> createItem(ItemInput input) override;
    QCoro::Task<ServiceResult<Item>> updateItem(QString id, ItemInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteItem(QString id) override;
    QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString id, qint64 sortIndex) override;
    QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString id, bool complete) override;
    // Records one day's completion of a recurring task as a completed row of its own.
    QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item item, QDateTime day) override;
    QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId) override;
    QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput input) override;
    // The user's calendar_days row of the local day of date, made when there is
    // none; the oldest when old data holds several.
    QCoro::Task<ServiceResult<QString>> getOrCreateCalendarDayId(QDateTime date);

    // Projects, newest first; every write is announced as "projects".
    QCoro::Task<ServiceResult<QList<Project>>>
    fetchProjects(std::optional<ProjectStatus> status = std::nullopt) override;
    QCoro::Task<ServiceResult<Project>> createProject(ProjectInput input) override;
    QCoro::Task<ServiceResult<Project>> updateProject(QString id, ProjectInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteProject(QString id) override;

    // Work sessions; writes of work_sessions are announced, those of a
    // session's tasks, distractions and milestones are not. A child row is
    // written only under a session of the signed-in user.
    QCoro::Task<ServiceResult<WorkSession>> createWorkSession(std::optional<QString> name) override;
    QCoro::Task<ServiceResult<WorkSession>> updateWorkSession(QString id, std::optional<QString> name,
                                                              std::optional<QDateTime> endTime,
                                                              std::optional<qint64> durationSeconds) override;
    QCoro::Task<ServiceResult<Done>> deleteWorkSession(QString id) override;
    QCoro::Task<ServiceResult<WorkSessionTask>> createWorkSessionTask(QString sessionId, QString itemId,
                                                                      qint64 durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionDistraction>>
    createWorkSessionDistraction(QString sessionId, QString description, qint64 timestampSeconds,
                                 std::optional<qint64> durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionDistraction>> updateDistractionDuration(QString distractionId,
                                                                                 qint64 durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionNotification>>
    createWorkSessionNotification(QString sessionId, QString message, qint64 timestampSeconds) override;
    // Sessions started from local midnight up to the start of tomorrow, latest first.
    QCoro::Task<ServiceResult<QList<WorkSession>>> fetchTodaysWorkSessions() override;
    QCoro::Task<ServiceResult<std::optional<WorkSession>>> fetchWorkSession(QString id) override;
    // Latest first, with every task, distraction and milestone of the sessions read.
    QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>
    fetchWorkSessionHistory(std::optional<qint64> limit = std::nullopt) override;

    // Habits and notes, newest first; none of their writes is announced.
    QCoro::Task<ServiceResult<QList<Habit>>> fetchHabits() override;
    QCoro::Task<ServiceResult<Habit>> createHabit(HabitInput input) override;
    QCoro::Task<ServiceResult<Habit>> updateHabit(QString id, HabitInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteHabit(QString id) override;
    // The logs of one of the user's habits whose day lies from first to last, both included.
    QCoro::Task<ServiceResult<QList<HabitLog>>> fetchHabitLogs(QString habitId, QDateTime first,
                                                               QDateTime last) override;
    QCoro::Task<ServiceResult<QList<Note>>> fetchNotes() override;
    QCoro::Task<ServiceResult<Note>> createNote(QString title, QString body) override;
    QCoro::Task<ServiceResult<Note>> updateNote(QString id, QString title, QString body) override;
    QCoro::Task<ServiceResult<Done>> deleteNote(QString id) override;

private:
    SupabaseService(const BackendSettings &settings, std::unique_ptr<SessionStore> store);

    // The first steps of every table operation: a user (else notAuthenticated)
    // and the id to filter by.
    QCoro::Task<ServiceResult<QString>> signedInUserId();
    // Sends query with the current session's token; notAuthenticated without one, so
    // that no read goes out anonymous and "succeeds" with no rows.
    QCoro::Task<ServiceReply> send(TableQuery query);
    // A write that asks for no rows back.
    QCoro::Task<ServiceResult<Done>> write(TableQuery query);
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> fetchSingle(TableQuery query);
    static TableQuery profileRead(const char *columns, const QString &userId);
    // The signed-in user's profile columns of Record.
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> fetchOwnProfile();
    // Writes changes to the signed-in user's profile row and logs done on success.
    QCoro::Task<ServiceResult<Done>> updateOwnProfile(QJsonObject changes, QString done);
    // Deletes the signed-in user's row id of table.
    QCoro::Task<ServiceResult<Done>> deleteOwnRow(QString table, QString id);
    void adoptRealtimeToken();
    // Announces table through the installed broadcaster; never fails.
    QCoro::Task<> broadcastChange(QString table);
    // Succeeds only when table holds exactly one row with this id and user_id.
    QCoro::Task<ServiceResult<Done>> checkOwnership(QString table, QString id, QString userId);
    // Sends an items write that returns its row, announces "items" when asked, gives the item.
    QCoro::Task<ServiceResult<Item>> writeItem(TableQuery query, bool announce);
    QCoro::Task<ServiceResult<Item>> insertItem(ItemInsertPayload payload, bool announce);
    QCoro::Task<ServiceResult<std::optional<QString>>> findCalendarDayId(QString userId, QString day);

    BackendSettings m_settings;
    QUrl m_url;
    std::unique_ptr<SessionStore> m_ownedStore;
    QNetworkAccessManager *m_network = nullptr;
    AuthClient *m_auth = nullptr;
    RestClient *m_rest = nullptr;
    RealtimeClient *m_realtime = nullptr;
    std::function<QCoro::Task<>()> m_realtimeStopper;
    std::function<QCoro::Task<>(QString)> m_changeBroadcaster;
};

template <typename Record>
QCoro::Task<ServiceResult<Record>> SupabaseService::fetchSingle(TableQuery query)
{
    query.single();
    const ServiceReply result = co_await send(std::move(query));
    if (!result)
        co_return ServiceError(result.error());
    Decoded<Record> decoded = decodeRow<Record>(result.value().body);
    if (!decoded)
        co_return ServiceError(decoded.error());
    co_return std::move(decoded).value();
}

template <typename Record>
QCoro::Task<ServiceResult<Record>> SupabaseService::fetchOwnProfile()
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    co_return co_await fetchSingle<Record>(profileRead(Record::select, userId.value()));
}

} // namespace wenu
