#pragma once

#include "shell/update/AppcastItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace wenu {

// Reads an RSS appcast with the Sparkle fields. The feed comes from a server we
// do not control, so nesting, item count and text sizes are bounded.
class AppcastReader
{
public:
    struct Result
    {
        QList<AppcastItem> items;
        QString error; // empty on success

        bool operator==(const Result &) const = default;
    };

    static constexpr int maxDepth = 16;
    static constexpr int maxItems = 200;
    static constexpr qsizetype maxTextLength = 64 * 1024;

    static Result read(const QByteArray &feed);
};

} // namespace wenu
