/*
 * Runs a small socket server on a thread of its own, which takes one connection at a time, waits
 * for the test's release, then sends the head and the filler as fast as the client takes them.
 * Test and server meet through two conditions under one mutex: one lets the answer go, the other
 * tells that it went out, stalled or was dropped. The server's waits are cut into short polls, so
 * that it soon notices the destructor's stop flag.
 */
#include "FloodingHttpServer.h"

#include "support/AwaitTask.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int pollMs = 50;
// A client whose network stack takes nothing for this long has stopped
// reading: a program that buffers without bound would take it at once.
constexpr int stallMs = 500;

} // namespace

FloodingHttpServer::FloodingHttpServer(QByteArray head, qint64 bodyBytes)
    : m_head(std::move(head))
    , m_bodyBytes(bodyBytes)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the system picks a free port; getsockname() then
    // tells which.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("the flooding server cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

FloodingHttpServer::~FloodingHttpServer()
{
    // The thread must end before the listener closes, since serve() still polls that descriptor.
    m_stopping = true;
    m_thread.join();
    ::close(m_listener);
}

QUrl FloodingHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

void FloodingHttpServer::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_releasedChanged.notify_all();
}

void FloodingHttpServer::floodWhileTheClientIsBusy()
{
    release();
    (void)waitUntil([this] { return m_answering.load(); });
    // From here on this thread runs no event loop, so client code living on it cannot take data
    // from its network stack.
    std::unique_lock lock(m_mutex);
    m_settled.wait(lock, [this] { return m_done; });
}

void FloodingHttpServer::settle()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_settled.notify_all();
}

void FloodingHttpServer::serve()
{
    while (!m_stopping) {
        pollfd wait = {m_listener, POLLIN, 0};
        if (::poll(&wait, 1, pollMs) <= 0)
            continue;
        // Non-blocking, so that recv() and send() return EAGAIN instead of hanging and the loops
        // can poll with a limit.
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0)
            continue;
        answer(connection);
        // Reached on a dropped connection too, so a waiting test is woken then as well.
        settle();
        ::close(connection);
    }
    settle();
}

void FloodingHttpServer::answer(int connection)
{
    // The request's head is read and dropped; a small body stays unread.
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n") && request.size() < 65536 && !m_stopping) {
        const ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
        if (read > 0) {
            request.append(buffer, read);
            continue;
        }
        // A read of 0 means the client closed its side; EAGAIN only means that nothing has come
        // yet.
        if (read == 0 || errno != EAGAIN)
            return;
        pollfd wait = {connection, POLLIN, 0};
        ::poll(&wait, 1, pollMs);
    }
    {
        std::unique_lock lock(m_mutex);
        while (!m_released && !m_stopping)
            m_releasedChanged.wait_for(lock, std::chrono::milliseconds(pollMs));
    }
    m_answering = true;
    if (!sendAll(connection, m_head.constData(), m_head.size()))
        return;
    const QByteArray filler(64 * 1024, ' ');
    qint64 bodySent = 0;
    while (bodySent < m_bodyBytes) {
        // The last chunk may be short: a body of 100000 bytes goes out as 65536 and then 34464.
        const qint64 chunk = std::min<qint64>(filler.size(), m_bodyBytes - bodySent);
        if (!sendAll(connection, filler.constData(), chunk))
            return;
        bodySent += chunk;
        m_sent += chunk;
    }
}

// False when the client went away or the server stops.
bool FloodingHttpServer::sendAll(int connection, const char *data, qint64 size)
{
    int waitedMs = 0;
    while (size > 0 && !m_stopping) {
        const ssize_t sent = ::send(connection, data, size_t(size), MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            size -= sent;
            waitedMs = 0;
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd wait = {connection, POLLOUT, 0};
        // Ten timed-out polls of 50 ms with nothing sent in between make up the 500 ms. That only
        // wakes the test: the loop goes on, and sends the rest once the client reads again.
        if (::poll(&wait, 1, pollMs) == 0 && (waitedMs += pollMs) >= stallMs)
            settle();
    }
    return size == 0;
}
