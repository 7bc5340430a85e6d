#include "shell/window/ImagePrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace wenu {

namespace {

// Small enough steps that stop() does not wait on the kernel for long.
constexpr quintptr pagesPerStep = 64;

quintptr pageSize()
{
    return quintptr(sysconf(_SC_PAGESIZE));
}

// The image's memory from the start of its first page.
struct Span
{
    quintptr begin = 0;
    quintptr end = 0;
};

Span pagesOf(const uchar *data, qsizetype size)
{
    return {quintptr(data) & ~(pageSize() - 1), quintptr(data) + quintptr(size)};
}

// Older kernels refuse it; the pages are then faulted in as they are first touched.
void populate(quintptr begin, quintptr end)
{
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
}

void prefault(Span span, const std::atomic<bool> &stopping, std::atomic<bool> &done)
{
    const quintptr page = pageSize();
    const quintptr step = pagesPerStep * page;
    for (quintptr at = span.begin; at < span.end; at += step) {
        if (stopping.load(std::memory_order_relaxed))
            return;
        const quintptr stepEnd = std::min(at + step, span.end);
        populate(at, stepEnd);
        for (quintptr byte = at; byte < stepEnd; byte += page)
            (void)*reinterpret_cast<const volatile uchar *>(byte);
    }
    done = true;
}

} // namespace

void mapInImageMemory(const QImage &image)
{
    if (image.isNull())
        return;
    const Span span = pagesOf(image.constBits(), image.sizeInBytes());
    populate(span.begin, span.end);
}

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
    m_thread = std::thread(prefault, pagesOf(m_data, m_size), std::cref(m_stopping), std::ref(m_done));
}

void ImagePrefault::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    m_thread.join();
}

} // namespace wenu
