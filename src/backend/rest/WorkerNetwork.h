#pragma once

#include "backend/rest/RestResult.h"
#include "backend/rest/TableQuery.h"

#include "base/Clock.h"
#include "base/RequestWatchdog.h"

#include <QNetworkRequest>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QThread;

namespace wenu {

// A network access manager on a thread of its own, for answers so large that
// reading them would cost the calling thread frames: a request is sent, its
// answer read and, when it succeeded, digested on that thread, and only the
// result comes back. Its time limits are kept on the calling thread, on
// Clock::current(), whatever the worker is doing. Used from one thread.
class WorkerNetwork
{
public:
    // Runs on the worker thread with a successful answer, before the result is
    // handed back; it may take the body. Not at all once the request timed out
    // or the network went.
    using Digest = std::function<void(RestResponse &)>;
    // Runs on the worker thread with each piece of a successful answer as it
    // is read, which then leaves the body to the digest empty
    // (RequestWatchdog::streamTo()).
    using Stream = RequestWatchdog::Sink;

    WorkerNetwork();
    WorkerNetwork(const WorkerNetwork &) = delete;
    WorkerNetwork &operator=(const WorkerNetwork &) = delete;
    // Requests still under way end, their callers get the cancelled error, and
    // the thread with them.
    ~WorkerNetwork();

    // Sends query as request. It ends as RestClient::send() ends, the answer
    // bounded by limits; once it timed out here the worker aborts the request
    // and nothing of it comes back.
    QCoro::Task<RestResult> send(TableQuery query, QNetworkRequest request, RequestLimits limits,
                                 qsizetype spareCapacity, Digest digest, Stream stream = {});

    struct Job;
    class Inbox;
    class Worker;

private:
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
};

} // namespace wenu
