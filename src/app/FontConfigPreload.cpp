#include "app/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

namespace wenu {

FontConfigPreload::FontConfigPreload()
    // Qt's font database calls FcInit() on its first font and then finds it done.
    : m_thread([] { FcInit(); })
{ }

FontConfigPreload::~FontConfigPreload()
{
    wait();
}

void FontConfigPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace wenu
