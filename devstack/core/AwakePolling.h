#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace wenu::devstack {

// Keeps the stand-in's event loop from sleeping for a moment after its work:
// while armed, a zero timer makes each turn poll the sockets without waiting.
// A read's database answer, and a keep-alive client's next request, come a
// few dozen microseconds after the stand-in turned away; a thread that went
// to sleep meanwhile takes longer than that to be woken on a busy or virtual
// machine, and each request cost the stand-in two such wake-ups where the
// database's own clients pay none. Idle for the moment, it sleeps as before.
class AwakePolling : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::microseconds window{300};

    // The main thread's.
    static AwakePolling &instance();
    // Polls rather than sleeps until `window` from now.
    void keepAwake();

private:
    AwakePolling();

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_until;
};

} // namespace wenu::devstack
