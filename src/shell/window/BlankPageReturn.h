#pragma once

#include "base/Clock.h"

#include <QImage>
#include <QList>
#include <QObject>

#include <functional>

namespace wenu {

// A run of whole pages of memory, as byte offsets from where it starts.
struct PageRun
{
    qsizetype begin;
    qsizetype end;

    bool operator==(const PageRun &) const = default;
};

// The whole pages of [data, data + size) that hold memory, all of it zero
// bytes, merged into runs. A page the range only partly covers is never among
// them; a page without memory is not even read.
QList<PageRun> blankPageRuns(const uchar *data, qsizetype size, qsizetype pageSize);

// Hands the pages of the panel's screen-sized image that hold only transparent
// pixels back to the system once painting has paused: most of the screen shows
// nothing, and its pixels would otherwise stay resident for good. A page handed
// back reads as transparent pixels again.
class BlankPageReturn : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration idleTime = std::chrono::seconds(2);
    // The pages are looked at a slice at a time, with the event loop free in
    // between: handing back each page costs the kernel some microseconds.
    static constexpr qsizetype pagesPerSlice = 128;
    static constexpr Clock::Duration sliceGap = std::chrono::milliseconds(1);

    // image gives the image painted into, or none while there is no such image.
    explicit BlankPageReturn(std::function<const QImage *()> image, Clock &clock = Clock::current(),
                             QObject *parent = nullptr);

    // Something was painted: the pages are handed back idleTime after the last
    // paint, and a return under way stops.
    void notePaint();
    // A paint is about to start: the pages handed back are mapped in again in
    // one go, which costs less than the paint faulting them in one by one.
    void aboutToPaint();

    // The bytes handed back since the pages were last mapped in.
    qsizetype returnedBytes() const { return m_returnedBytes; }

private:
    void check();
    void returnSlice(qsizetype firstPage);
    // The whole pages of the image: its pixels, the page size, where its first
    // whole page starts and how many there are.
    struct Pages
    {
        uchar *data = nullptr;
        qsizetype pageSize = 0;
        qsizetype first = 0;
        qsizetype count = 0;
    };
    Pages pages() const;

    std::function<const QImage *()> m_image;
    Clock &m_clock;
    Clock::TimerPtr m_timer;
    Clock::Duration m_lastPaint{};
    qsizetype m_returnedBytes = 0;
};

} // namespace wenu
