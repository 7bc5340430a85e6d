#pragma once

#include "platform/InputKind.h"

#include <QObject>

#include <optional>

namespace wenu {

// How long the user has given no input.
class IdleTime : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Seconds since the last input of that kind; absent when nothing is known.
    virtual std::optional<double> secondsSince(InputKind kind) = 0;
    // The smallest of the kinds; absent when no kind is known.
    std::optional<double> secondsSinceLastInput();

Q_SIGNALS:
    // Input of one of the kinds came, as soon as the desktop says so; a
    // desktop that says nothing at once leaves it to secondsSince.
    void inputSeen();
};

} // namespace wenu
