/*
 * Turns a sign-in that failed at storage into a sentence that tells the person what to do. Other
 * errors give nothing, so callers can fall back on their own wording with value_or.
 */
#include "screens/signin/KeyringMessage.h"

#include "backend/api/ServiceError.h"

namespace wenu {

std::optional<QString> keyringMessage(const ServiceError &error)
{
    const AuthError *auth = error.as<AuthError>();
    if (!auth || auth->kind != AuthError::Kind::storage)
        return std::nullopt;
    switch (auth->keyring) {
    case KeychainError::Reason::noKeyring:
        return QStringLiteral("Wenu keeps your sign-in in the system keyring (Secret Service), and none is running. "
                              "Install or start GNOME Keyring or KWallet, then try again.");
    case KeychainError::Reason::keyringLocked:
        return QStringLiteral("The system keyring stayed locked, so Wenu could not keep your sign-in. "
                              "Unlock it when it asks, then try again.");
    // An unknown reason leaves the switch for the general sentence below, the one that carries the
    // error's own description.
    case KeychainError::Reason::unknown: break;
    }
    return QStringLiteral("Wenu could not keep your sign-in in the system keyring (%1). Try again.")
        .arg(auth->description());
}

QString keyringWaitMessage()
{
    return QStringLiteral("Waiting for the keyring: unlock it in the window it opened to go on.");
}

} // namespace wenu
