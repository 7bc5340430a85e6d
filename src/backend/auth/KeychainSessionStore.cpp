#include "backend/auth/KeychainSessionStore.h"

#include <QTimer>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace wenu {

namespace {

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

// Starts the job from the event loop, after the await below has connected to its
// finished signal, so a job that finishes at once is not missed.
QCoro::Task<> run(QKeychain::Job *job)
{
    QTimer::singleShot(0, job, &QKeychain::Job::start);
    co_await qCoro(job, &QKeychain::Job::finished);
}

KeychainError failure(KeychainError::Kind kind, const QKeychain::Job &job)
{
    return KeychainError{kind, static_cast<int>(job.error()), job.errorString()};
}

} // namespace

KeychainSessionStore::KeychainSessionStore(QString service)
    : m_service(std::move(service))
{ }

QCoro::Task<SessionStore::Result<Done>> KeychainSessionStore::store(QString key, QByteArray value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        co_return failure(KeychainError::Kind::storeFailed, *job);
    co_return Done{};
}

QCoro::Task<SessionStore::Result<std::optional<QByteArray>>> KeychainSessionStore::retrieve(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QByteArray>();
    if (job->error() != QKeychain::NoError)
        co_return failure(KeychainError::Kind::retrieveFailed, *job);
    co_return std::optional<QByteArray>(job->binaryData());
}

QCoro::Task<SessionStore::Result<Done>> KeychainSessionStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return failure(KeychainError::Kind::deleteFailed, *job);
    co_return Done{};
}

} // namespace wenu
