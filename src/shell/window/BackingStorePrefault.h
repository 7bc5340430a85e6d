#pragma once

#include <thread>

class QBackingStore;
class QSize;

namespace wenu {

// Faults in a new window's backing store on a thread of its own before the
// first frame. A full-screen translucent window's first frame clears every
// pixel, and the page faults of that fresh shared memory would otherwise fall
// on the main thread just as the window shows. Only read: the pages come in
// zeroed, so the read races with no paint. finish() must run before the
// backing store can be painted, resized or freed.
class BackingStorePrefault
{
public:
    BackingStorePrefault() = default;
    BackingStorePrefault(const BackingStorePrefault &) = delete;
    BackingStorePrefault &operator=(const BackingStorePrefault &) = delete;
    ~BackingStorePrefault() { finish(); }

    // Gives the store its size now, as its first paint would, and starts the
    // reads; nothing if the store is not an image in this process's memory.
    void start(QBackingStore &store, const QSize &size);
    void finish();

private:
    std::thread m_reader;
};

} // namespace wenu
