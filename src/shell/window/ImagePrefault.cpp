#include "shell/window/ImagePrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace wenu {

namespace {

// Small enough steps that stop() does not wait on the kernel for long.
constexpr quintptr pagesPerStep = 64;

void prefault(quintptr begin, quintptr end, const std::atomic<bool> &stopping, std::atomic<bool> &done)
{
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr step = pagesPerStep * page;
    for (quintptr at = begin & ~(page - 1); at < end; at += step) {
        if (stopping.load(std::memory_order_relaxed))
            return;
        const quintptr stepEnd = std::min(at + step, end);
        // Older kernels refuse it; the reads below then fault the pages in.
        madvise(reinterpret_cast<void *>(at), stepEnd - at, MADV_POPULATE_WRITE);
        for (quintptr byte = at; byte < stepEnd; byte += page)
            (void)*reinterpret_cast<const volatile uchar *>(byte);
    }
    done = true;
}

} // namespace

ImagePrefault::~ImagePrefault()
{
    stop();
}

void ImagePrefault::start(const QImage &image)
{
    if (image.isNull())
        return;
    const bool same = image.constBits() == m_data && image.sizeInBytes() == m_size;
    // A thread not yet joined was not stopped: it is on this memory, or went through it.
    if (same && (m_done || m_thread.joinable()))
        return;
    stop();
    m_data = image.constBits();
    m_size = image.sizeInBytes();
    m_stopping = false;
    m_done = false;
    const auto begin = quintptr(m_data);
    m_thread = std::thread(prefault, begin, begin + quintptr(m_size), std::cref(m_stopping), std::ref(m_done));
}

void ImagePrefault::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    m_thread.join();
}

} // namespace wenu
