#pragma once

#include <QByteArray>
#include <QFile>

#include <optional>

// The process's resident memory and its high-water mark (Linux). The mark can
// be reset, so a test can tell what one step cost at its peak.
namespace PeakMemory {

inline std::optional<qint64> statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// Sets the mark to the memory in use now; false where the system does not allow it.
inline bool reset()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Bytes in use at the highest point since the last reset.
inline qint64 peak()
{
    return statusKilobytes("VmHWM").value_or(0) * 1024;
}

inline qint64 inUse()
{
    return statusKilobytes("VmRSS").value_or(0) * 1024;
}

// How far memory rose above its level before step, at its highest during it;
// nothing where the system cannot tell.
template <typename Step>
std::optional<qint64> riseDuring(Step &&step)
{
    const qint64 before = inUse();
    if (!reset())
        return std::nullopt;
    step();
    return peak() - before;
}

inline constexpr qint64 floodBytes = qint64(512) * 1024 * 1024;

// The most reading an answer of at most cap bytes may raise memory: the answer,
// the network stack's buffers and the allocator's slack. AddressSanitizer
// keeps freed blocks aside and shadows those in use, so its builds get four
// times the room; still far below the floods tests send.
inline constexpr qint64 allowedRise(qint64 cap)
{
    const qint64 room = cap + qint64(32) * 1024 * 1024;
#if defined(__has_feature) && __has_feature(address_sanitizer)
    return 4 * room;
#else
    return room;
#endif
}

} // namespace PeakMemory
