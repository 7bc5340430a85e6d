#include "backend/rest/WorkerNetwork.h"

#include "backend/rest/RestReply.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <coroutine>
#include <optional>
#include <set>

namespace wenu {

// One request, shared by the caller's thread and the worker's.
struct WorkerNetwork::Job
{
    Job(TableQuery query, QNetworkRequest request, qint64 maxBytes, qsizetype spare, Digest digest, Stream stream)
        : query(std::move(query))
        , request(std::move(request))
        , maxBytes(maxBytes)
        , spare(spare)
        , digest(std::move(digest))
        , stream(std::move(stream))
    { }

    TableQuery query;
    QNetworkRequest request;
    qint64 maxBytes = 0;
    qsizetype spare = 0;
    Digest digest;
    Stream stream;

    // The worker's own.
    std::unique_ptr<RequestWatchdog> watchdog;

    // Either side may go first: what one reaches of the other is guarded.
    QMutex mutex;
    Inbox *inbox = nullptr; // gone once the caller stopped waiting
    QNetworkReply *reply = nullptr; // while the worker holds it
    bool cancelled = false;

    // One progress note on its way at a time, however fast the answer comes.
    std::atomic<bool> progressNoted{false};

    // Runs fn on the caller's thread, unless the caller stopped waiting first.
    void tellCaller(std::function<void(Inbox &)> fn);
};

// The caller's end of a job, on the caller's thread: keeps its time limits
// and resumes the caller with the result.
class WorkerNetwork::Inbox : public QObject
{
public:
    Inbox(std::shared_ptr<Job> job, const RequestLimits &limits, Clock &clock)
        : m_job(std::move(job))
        , m_limits(limits)
        , m_clock(clock)
    {
        {
            const QMutexLocker lock(&m_job->mutex);
            m_job->inbox = this;
        }
        m_deadline = m_clock.singleShot(m_limits.deadline, this, [this] { timeOut(); });
        progressed();
    }

    ~Inbox() override
    {
        for (const Clock::TimerPtr &timer : {m_idle, m_deadline}) {
            if (timer)
                timer->cancel();
        }
        stopJob();
    }

    void progressed()
    {
        m_job->progressNoted = false;
        if (m_result)
            return;
        if (m_idle)
            m_idle->cancel();
        m_idle = m_clock.singleShot(m_limits.idleTimeout, this, [this] { timeOut(); });
    }

    // Resumes the caller, who may destroy this inside the call.
    void finish(RestResult result)
    {
        if (m_result)
            return;
        m_result = std::move(result);
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }

    bool await_ready() const noexcept { return m_result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { m_waiter = handle; }
    RestResult await_resume() { return std::move(*m_result); }

private:
    void timeOut()
    {
        stopJob();
        finish(BackendError::timeout());
    }

    // The worker aborts the request and hands nothing back.
    void stopJob()
    {
        const QMutexLocker lock(&m_job->mutex);
        m_job->inbox = nullptr;
        m_job->cancelled = true;
        if (m_job->reply)
            QMetaObject::invokeMethod(m_job->reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    std::shared_ptr<Job> m_job;
    RequestLimits m_limits;
    Clock &m_clock;
    Clock::TimerPtr m_idle;
    Clock::TimerPtr m_deadline;
    std::optional<RestResult> m_result;
    std::coroutine_handle<> m_waiter;
};

void WorkerNetwork::Job::tellCaller(std::function<void(Inbox &)> fn)
{
    const QMutexLocker lock(&mutex);
    if (!inbox)
        return;
    // Dropped with the inbox should the caller stop waiting before it arrives.
    QMetaObject::invokeMethod(
        inbox, [target = inbox, fn = std::move(fn)] { fn(*target); }, Qt::QueuedConnection);
}

// The worker's end, on its thread: the network access manager and the jobs under way.
class WorkerNetwork::Worker : public QObject
{
public:
    void start(const std::shared_ptr<Job> &job)
    {
        if (!m_network) {
            m_network = new QNetworkAccessManager(this);
            // Whatever goes out here carries keys or tokens.
            m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        }
        QNetworkReply *reply = issueQuery(*m_network, job->query, job->request);
        {
            const QMutexLocker lock(&job->mutex);
            if (!job->cancelled)
                job->reply = reply;
        }
        if (!job->reply) {
            reply->abort();
            reply->deleteLater();
            return;
        }
        Job *raw = job.get();
        job->watchdog = std::make_unique<RequestWatchdog>(reply, job->maxBytes, job->spare, [raw] {
            if (!raw->progressNoted.exchange(true))
                raw->tellCaller([](Inbox &inbox) { inbox.progressed(); });
        });
        if (job->stream)
            job->watchdog->streamTo(job->stream);
        m_jobs.insert(job);
        // Queued, so that an abort inside a read is over before the watchdog goes.
        connect(
            reply, &QNetworkReply::finished, this, [this, job] { finish(job); }, Qt::QueuedConnection);
    }

    void shutDown()
    {
        for (const std::shared_ptr<Job> &job : m_jobs) {
            job->tellCaller([](Inbox &inbox) { inbox.finish(BackendError::cancelled()); });
            const QMutexLocker lock(&job->mutex);
            job->reply = nullptr;
            job->watchdog.reset();
        }
        m_jobs.clear();
        delete m_network; // and the replies with it
        m_network = nullptr;
    }

private:
    void finish(const std::shared_ptr<Job> &job)
    {
        if (m_jobs.erase(job) == 0)
            return;
        QNetworkReply *reply = nullptr;
        {
            const QMutexLocker lock(&job->mutex);
            std::swap(reply, job->reply);
        }
        RestResult result =
            restResultOf(*reply, ReadAnswer{job->watchdog->verdict(), job->watchdog->takeBody()}, job->maxBytes);
        job->watchdog.reset();
        reply->deleteLater();
        bool cancelled = false;
        {
            const QMutexLocker lock(&job->mutex);
            cancelled = job->cancelled;
        }
        if (cancelled)
            return;
        if (result && job->digest)
            job->digest(result.value());
        job->tellCaller([result = std::move(result)](Inbox &inbox) mutable { inbox.finish(std::move(result)); });
    }

    QNetworkAccessManager *m_network = nullptr;
    std::set<std::shared_ptr<Job>> m_jobs;
};

WorkerNetwork::WorkerNetwork()
    : m_thread(new QThread)
    , m_worker(new Worker)
{
    m_thread->setObjectName(QStringLiteral("wenu-network"));
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

WorkerNetwork::~WorkerNetwork()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->shutDown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QCoro::Task<RestResult> WorkerNetwork::send(TableQuery query, QNetworkRequest request, RequestLimits limits,
                                            qsizetype spareCapacity, Digest digest, Stream stream)
{
    auto job = std::make_shared<Job>(std::move(query), std::move(request), limits.maxBytes, spareCapacity,
                                     std::move(digest), std::move(stream));
    Inbox inbox(job, limits, Clock::current());
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, job] { worker->start(job); }, Qt::QueuedConnection);
    co_return co_await inbox;
}

} // namespace wenu
