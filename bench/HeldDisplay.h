#pragma once

#include <xcb/xcb.h>

#include <cstdio>

namespace wenu::bench {

// A connection to the X server held for the benchmark's whole run, as a
// desktop's own programs hold theirs. Without one, an X server with no client
// left resets itself each time the program just measured closes, and the
// next one started in turn waits for the reset or cannot connect at all:
// under xvfb-run the bare window's time swung between 110 and 260 ms, and
// some runs failed.
class HeldDisplay
{
public:
    HeldDisplay()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            std::fputs("no X server to hold a connection to: the figures may include its resets\n", stderr);
    }
    ~HeldDisplay() { xcb_disconnect(m_connection); }
    HeldDisplay(const HeldDisplay &) = delete;
    HeldDisplay &operator=(const HeldDisplay &) = delete;

private:
    xcb_connection_t *m_connection;
};

} // namespace wenu::bench
