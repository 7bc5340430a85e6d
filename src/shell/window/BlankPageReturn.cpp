#include "shell/window/BlankPageReturn.h"

#include "shell/window/ImagePrefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace wenu {

namespace {

// The pages [data, data + size) covers whole: where the first starts, and how many.
struct WholePages
{
    qsizetype first = 0;
    qsizetype count = 0;
};

WholePages wholePages(const uchar *data, qsizetype size, qsizetype pageSize)
{
    const auto address = quintptr(data);
    const auto page = quintptr(pageSize);
    const auto first = qsizetype((address + page - 1) / page * page - address);
    return {first, size > first ? (size - first) / pageSize : 0};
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
    const auto [first, count] = wholePages(data, size, pageSize);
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
    if (const QImage *image = m_image())
        mapInImageMemory(*image);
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
    result.pageSize = qsizetype(sysconf(_SC_PAGESIZE));
    const auto [first, count] = wholePages(result.data, image->sizeInBytes(), result.pageSize);
    result.first = first;
    result.count = count;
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
