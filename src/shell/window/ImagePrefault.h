#pragma once

#include <QImage>

#include <atomic>
#include <thread>

namespace wenu {

// Maps in all of an image's memory in one call: a paint faulting fresh shared
// memory in page by page costs several times more.
void mapInImageMemory(const QImage &image);

// Maps in and reads every page of an image on a thread of its own while the
// program gets on with building its window. A page's first touch by the
// program costs microseconds even after the kernel has mapped it in (on a
// machine whose page tables the hypervisor keeps); for a screen-sized image
// that was most of the first frame's paint.
class ImagePrefault
{
public:
    ImagePrefault() = default;
    ~ImagePrefault();
    ImagePrefault(const ImagePrefault &) = delete;
    ImagePrefault &operator=(const ImagePrefault &) = delete;

    // Starts on the image's memory, which must stay until stop(); memory it
    // is on, or went through, is left as it is.
    void start(const QImage &image);
    // Returns once the thread has let go of the image: what it had no time
    // for is faulted in by the paint, as without it.
    void stop();

private:
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_done{false};
    const uchar *m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace wenu
