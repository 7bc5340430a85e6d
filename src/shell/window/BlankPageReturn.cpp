#include "shell/window/BlankPageReturn.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace wenu {

namespace {

qsizetype firstWholePage(const uchar *data, qsizetype pageSize)
{
    const auto address = quintptr(data);
    const auto page = quintptr(pageSize);
    return qsizetype((address + page - 1) / page * page - address);
}

bool isZero(const uchar *bytes, qsizetype size)
{
    for (qsizetype offset = 0; offset < size; offset += qsizetype(sizeof(quint64))) {
        quint64 word;
        std::memcpy(&word, bytes + offset, sizeof word);
        if (word != 0)
            return false;
    }
    return true;
}

// Shared memory (the X server's image of the window) drops the pages; the
// heap, where the image lives when the server shares none, reads zeros after.
void handBack(uchar *start, qsizetype length)
{
    if (madvise(start, std::size_t(length), MADV_REMOVE) != 0)
        madvise(start, std::size_t(length), MADV_DONTNEED);
}

} // namespace

QList<PageRun> blankPageRuns(const uchar *data, qsizetype size, qsizetype pageSize)
{
    QList<PageRun> runs;
    if (!data || size <= 0 || pageSize <= 0 || pageSize % qsizetype(sizeof(quint64)) != 0)
        return runs;
    const qsizetype first = firstWholePage(data, pageSize);
    const qsizetype count = size > first ? (size - first) / pageSize : 0;
    if (count == 0)
        return runs;
    // Reading a page of shared memory that was handed back gives it memory again.
    std::vector<unsigned char> resident(std::size_t(count), 1);
    mincore(const_cast<uchar *>(data + first), std::size_t(count * pageSize), resident.data());
    for (qsizetype index = 0; index < count; ++index) {
        const qsizetype begin = first + index * pageSize;
        if (!(resident[std::size_t(index)] & 1) || !isZero(data + begin, pageSize))
            continue;
        if (!runs.isEmpty() && runs.last().end == begin)
            runs.last().end += pageSize;
        else
            runs.push_back({begin, begin + pageSize});
    }
    return runs;
}

BlankPageReturn::BlankPageReturn(std::function<const QImage *()> image, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_image(std::move(image))
    , m_clock(clock)
{ }

void BlankPageReturn::notePaint()
{
    // One timer at a time rather than one per paint: it looks again when due.
    m_lastPaint = m_clock.monotonic();
    if (!m_timer || !m_timer->isActive())
        m_timer = m_clock.singleShot(idleTime, this, [this] { check(); });
}

void BlankPageReturn::aboutToPaint()
{
    if (m_returnedBytes == 0)
        return;
    m_returnedBytes = 0;
    const Pages whole = pages();
    if (whole.count == 0)
        return;
    // Older kernels refuse it; the paint then faults the pages in itself.
    madvise(whole.data + whole.first, std::size_t(whole.count * whole.pageSize), MADV_POPULATE_WRITE);
    // Should nothing be painted after all, the pages still go back.
    notePaint();
}

void BlankPageReturn::check()
{
    const Clock::Duration idle = m_clock.monotonic() - m_lastPaint;
    if (idle < idleTime) {
        m_timer = m_clock.singleShot(idleTime - idle, this, [this] { check(); });
        return;
    }
    returnSlice(0);
}

BlankPageReturn::Pages BlankPageReturn::pages() const
{
    Pages result;
    const QImage *image = m_image();
    if (!image || image->isNull())
        return result;
    // Paints run on this thread too, so none is under way; bits() would detach the image.
    result.data = const_cast<uchar *>(image->constBits());
    result.size = image->sizeInBytes();
    result.pageSize = qsizetype(sysconf(_SC_PAGESIZE));
    result.first = firstWholePage(result.data, result.pageSize);
    result.count = result.size > result.first ? (result.size - result.first) / result.pageSize : 0;
    return result;
}

void BlankPageReturn::returnSlice(qsizetype firstPage)
{
    const Pages whole = pages();
    if (firstPage >= whole.count)
        return;
    const qsizetype count = qMin(pagesPerSlice, whole.count - firstPage);
    uchar *slice = whole.data + whole.first + firstPage * whole.pageSize;
    for (const PageRun &run : blankPageRuns(slice, count * whole.pageSize, whole.pageSize)) {
        handBack(slice + run.begin, run.end - run.begin);
        m_returnedBytes += run.end - run.begin;
    }
    // A paint in between puts the rest off until painting pauses again.
    m_timer = m_clock.singleShot(sliceGap, this, [this, next = firstPage + count] {
        if (m_clock.monotonic() - m_lastPaint >= idleTime)
            returnSlice(next);
        else
            check();
    });
}

} // namespace wenu
