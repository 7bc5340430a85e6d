/*
 * Resizes a backing store, then reads its image at page-sized steps on a thread that finish()
 * joins.
 */
#include "shell/window/BackingStorePrefault.h"

#include <QBackingStore>
#include <QImage>

#include <unistd.h>

namespace wenu {

void BackingStorePrefault::start(QBackingStore &store, const QSize &size)
{
    // Resizing can free pixels an earlier reader still uses, and assigning to a joinable
    // std::thread would end the program.
    finish();
    store.resize(size);
    const auto *image = dynamic_cast<const QImage *>(store.paintDevice());
    if (!image || image->isNull())
        return;
    const uchar *bits = image->constBits();
    const qsizetype bytes = image->sizeInBytes();
    const qsizetype page = sysconf(_SC_PAGESIZE);
    m_reader = std::thread([bits, bytes, page] {
        // volatile keeps the unused read from being optimised away.
        for (qsizetype offset = 0; offset < bytes; offset += page)
            (void)*static_cast<const volatile uchar *>(bits + offset);
    });
}

void BackingStorePrefault::finish()
{
    if (m_reader.joinable())
        m_reader.join();
}

} // namespace wenu
