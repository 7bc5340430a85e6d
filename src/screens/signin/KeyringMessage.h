#pragma once

#include <QString>

#include <optional>

namespace wenu {

class ServiceError;

// The sign-in screens' words for a sign-in the system keyring could not keep:
// none runs, it stayed locked, or it failed otherwise. Nothing for other errors.
std::optional<QString> keyringMessage(const ServiceError &error);

// Shown while a sign-in waits for the person to unlock the keyring.
QString keyringWaitMessage();

} // namespace wenu
