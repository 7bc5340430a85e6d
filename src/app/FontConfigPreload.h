#pragma once

#include <thread>

namespace wenu {

// Loads the desktop's font configuration on a thread of its own while the
// program builds what the first frame needs no text for. fontconfig's own
// first load is not safe beside another one, so nothing may measure or draw
// text until wait() has returned.
class FontConfigPreload
{
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

    void wait();

private:
    std::thread m_thread;
};

} // namespace wenu
