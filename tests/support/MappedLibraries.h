#pragma once

#include <QByteArray>
#include <QFile>

// Whether a library of that file name is mapped into this process (Linux).
inline bool isMapped(const QByteArray &fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/" + fileName);
}
