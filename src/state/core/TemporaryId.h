#pragma once

#include <QString>
#include <QUuid>

namespace wenu {

// The id an optimistic row carries until the backend's list replaces it.
inline QString temporaryId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace wenu
