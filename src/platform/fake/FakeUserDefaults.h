#pragma once

#include "platform/UserDefaults.h"

#include <QHash>

namespace wenu {

// User defaults in memory. storedText lets a test plant a value of any shape.
class FakeUserDefaults final : public UserDefaults
{
public:
    QHash<QString, QString> storedText;
    int writes = 0;

protected:
    std::optional<QString> readText(const QString &key) override
    {
        if (!storedText.contains(key))
            return std::nullopt;
        return storedText.value(key);
    }
    void writeText(const QString &key, const QString &text) override
    {
        ++writes;
        storedText.insert(key, text);
    }
};

} // namespace wenu
