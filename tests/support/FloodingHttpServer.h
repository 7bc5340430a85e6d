#pragma once

#include "support/AwaitTask.h"
#include "support/PeakMemory.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// Answers each request on 127.0.0.1 with `head` (status line and headers) and
// then `bodyBytes` of filler, made as it is sent by a thread of its own: the
// server holds next to nothing however large the answer, and stops sending
// when the client goes away. For what a hostile server can make a client hold.
// Nothing is answered until the test lets it go: a client hands its network
// thread the read bound just after a request starts, and a flood that beat it
// there would measure the machine's scheduler, not the client.
class FloodingHttpServer
{
public:
    FloodingHttpServer(QByteArray head, qint64 bodyBytes);
    ~FloodingHttpServer();
    FloodingHttpServer(const FloodingHttpServer &) = delete;
    FloodingHttpServer &operator=(const FloodingHttpServer &) = delete;

    QUrl url(const QString &path = {}) const;
    // Body bytes handed to the network so far, over all requests.
    qint64 bodyBytesSent() const { return m_sent; }

    // Lets requests be answered, from now on.
    void release();
    // Lets the answer go, runs the event loop until a request is being
    // answered, then holds this thread, the client's, as a busy program would,
    // until the answer went out whole or the client's network stack stopped
    // taking more of it.
    void floodWhileTheClientIsBusy();

private:
    void serve();
    void answer(int connection);
    bool sendAll(int connection, const char *data, qint64 size);
    void settle();

    QByteArray m_head;
    qint64 m_bodyBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_answering{false};
    std::condition_variable m_releasedChanged;
    bool m_released = false; // guarded by m_mutex
    std::atomic<qint64> m_sent{0};
    std::mutex m_mutex;
    std::condition_variable m_settled;
    bool m_done = false; // guarded by m_mutex: sent whole, stalled or dropped
    std::thread m_thread;
};

// Awaits a request the server floods while the program is busy: its result,
// and how far memory rose at the peak (nothing where that cannot be told).
template <typename T>
std::pair<T, std::optional<qint64>> awaitWhileFlooded(FloodingHttpServer &server, QCoro::Task<T> request)
{
    std::optional<T> result;
    const std::optional<qint64> rise = PeakMemory::riseDuring([&] {
        server.floodWhileTheClientIsBusy();
        result = awaitTask(std::move(request));
    });
    return {std::move(*result), rise};
}
