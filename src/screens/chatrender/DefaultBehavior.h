#pragma once

#include "model/EnumTraits.h"

#include <QList>
#include <QString>

#include <array>

namespace wenu {

// The icon of a welcome action; the button picks its symbol.
enum class DefaultBehaviorIcon { checkbox, folder, document, sparkles, chart, repeatIcon };

template <>
struct EnumTraits<DefaultBehaviorIcon>
{
    static constexpr std::array<EnumCase<DefaultBehaviorIcon>, 6> cases{{
        {DefaultBehaviorIcon::checkbox, u"checkbox"},
        {DefaultBehaviorIcon::folder, u"folder"},
        {DefaultBehaviorIcon::document, u"document"},
        {DefaultBehaviorIcon::sparkles, u"sparkles"},
        {DefaultBehaviorIcon::chart, u"chart"},
        {DefaultBehaviorIcon::repeatIcon, u"repeatIcon"},
    }};
};

// One welcome action of the empty chat; `id` is also the agent key.
struct DefaultBehavior
{
    QString id;
    DefaultBehaviorIcon icon = DefaultBehaviorIcon::checkbox;
    QString title;
    QString description;
    QString topicTitle; // the topic box while its conversation runs
    QString localPrompt; // asked by the chat itself before anything is sent; may be empty
    // Put before the user's first message, or sent alone without a local prompt.
    QString contextPrefix;

    bool operator==(const DefaultBehavior &) const = default;
};

// The three actions of the empty chat, in the order shown.
const QList<DefaultBehavior> &defaultBehaviors();

} // namespace wenu
