#include "backend/auth/KeychainSessionStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace wenu {

namespace {

// A keyring that does not answer this quickly is taken for none.
constexpr int keyringQueryTimeoutMs = 5000;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, DeleteLater> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QDBusMessage defaultCollectionLockedQuery()
{
    QDBusMessage query = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    query << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    return query;
}

// What the Secret Service says of the collection QtKeychain writes to.
enum class KeyringState { unreachable, unlocked, needsUnlock };

KeyringState keyringState(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const bool locked = reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
        return locked ? KeyringState::needsUnlock : KeyringState::unlocked;
    }
    // The service runs but has no default collection: making one asks for its password.
    static const QStringList missingObject{QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                           QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                           QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject")};
    return missingObject.contains(reply.errorName()) ? KeyringState::needsUnlock : KeyringState::unreachable;
}

KeychainError::Reason failureReason(QKeychain::Error error, KeyringState keyring)
{
    switch (error) {
    case QKeychain::NoBackendAvailable: return KeychainError::Reason::noKeyring;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: return KeychainError::Reason::keyringLocked;
    default: break;
    }
    switch (keyring) {
    case KeyringState::unreachable: return KeychainError::Reason::noKeyring;
    case KeyringState::needsUnlock: return KeychainError::Reason::keyringLocked;
    case KeyringState::unlocked: break;
    }
    return KeychainError::Reason::unknown;
}

KeychainError failure(KeychainError::Kind kind, const QKeychain::Job &job, KeychainError::Reason reason)
{
    return KeychainError{kind, static_cast<int>(job.error()), job.errorString(), reason};
}

bool failed(const QKeychain::Job &job)
{
    return job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound;
}

} // namespace

// Calls waiting for the unlock prompt; shared with the jobs' callbacks, which
// may outlive the store.
struct KeychainSessionStore::UnlockPrompts
{
    SessionStore *store = nullptr;
    int waiting = 0;

    void started()
    {
        if (++waiting == 1 && store->onUnlockPrompt)
            store->onUnlockPrompt(true);
    }
    void ended()
    {
        if (--waiting == 0 && store->onUnlockPrompt)
            store->onUnlockPrompt(false);
    }
};

KeychainSessionStore::KeychainSessionStore(QString service)
    : m_service(std::move(service))
    , m_prompts(std::make_shared<UnlockPrompts>(UnlockPrompts{this}))
{ }

KeychainSessionStore::~KeychainSessionStore() = default;

// Beside the job, asks the Secret Service whether the job will meet the
// keyring's unlock prompt, and says so while it waits there: a job on a locked
// collection waits exactly as long as the person takes to answer.
QCoro::Task<KeychainError::Reason> KeychainSessionStore::run(QKeychain::Job *job)
{
    struct Look
    {
        bool jobDone = false;
        bool waiting = false;
        std::optional<KeyringState> keyring;
    };
    const auto look = std::make_shared<Look>();
    const std::weak_ptr<UnlockPrompts> prompts = m_prompts;
    const QDBusPendingCall query =
        QDBusConnection::sessionBus().asyncCall(defaultCollectionLockedQuery(), keyringQueryTimeoutMs);
    // Without a bus the answer is there at once, and no watcher would hear it.
    QDBusPendingCallWatcher *watcher = nullptr;
    if (query.isFinished()) {
        look->keyring = keyringState(query.reply());
    } else {
        watcher = new QDBusPendingCallWatcher(query, job);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, job,
                         [look, prompts](QDBusPendingCallWatcher *answer) {
                             look->keyring = keyringState(answer->reply());
                             const auto shared = prompts.lock();
                             if (shared && !look->jobDone && look->keyring == KeyringState::needsUnlock) {
                                 look->waiting = true;
                                 shared->started();
                             }
                         });
    }
    // Started from the event loop, after the await below has connected to its
    // finished signal, so a job that finishes at once is not missed.
    QTimer::singleShot(0, job, &QKeychain::Job::start);
    co_await qCoro(job, &QKeychain::Job::finished);
    look->jobDone = true;
    if (look->waiting) {
        if (const auto shared = prompts.lock())
            shared->ended();
    }
    if (!failed(*job))
        co_return KeychainError::Reason::unknown;
    // What the service said tells why the job failed.
    if (!look->keyring)
        co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    co_return failureReason(job->error(), look->keyring.value_or(KeyringState::unreachable));
}

QCoro::Task<SessionStore::Result<Done>> KeychainSessionStore::store(QString key, QByteArray value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(value);
    const KeychainError::Reason reason = co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failure(KeychainError::Kind::storeFailed, *job, reason);
    co_return Done{};
}

QCoro::Task<SessionStore::Result<std::optional<QByteArray>>> KeychainSessionStore::retrieve(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    const KeychainError::Reason reason = co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QByteArray>();
    if (failed(*job))
        co_return failure(KeychainError::Kind::retrieveFailed, *job, reason);
    co_return std::optional<QByteArray>(job->binaryData());
}

QCoro::Task<SessionStore::Result<Done>> KeychainSessionStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    const KeychainError::Reason reason = co_await run(job.get());
    if (failed(*job))
        co_return failure(KeychainError::Kind::deleteFailed, *job, reason);
    co_return Done{};
}

} // namespace wenu
