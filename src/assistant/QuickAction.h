#pragma once

#include "assistant/AgentType.h"

#include <QString>
#include <QStringList>

namespace wenu {

// The action type and the fields a quick action's conversation must collect.
struct QuickActionTarget
{
    QString actionType;
    QStringList requiredFields;

    bool operator==(const QuickActionTarget &) const = default;
};

} // namespace wenu
