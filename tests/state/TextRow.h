#pragma once

#include <QString>

// The smallest record the list tests need: an id and one field to change.
struct Row
{
    QString id;
    QString text;
    bool operator==(const Row &) const = default;
};
