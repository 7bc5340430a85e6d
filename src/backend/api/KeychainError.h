#pragma once

#include <QString>

namespace wenu {

// A failed call of the session store, with the keychain's status code and its text.
struct KeychainError
{
    enum class Kind { storeFailed, retrieveFailed, deleteFailed };

    // What the store could tell of the cause: no Secret Service runs at all,
    // or the keyring stayed locked (its unlock prompt was dismissed or could
    // not be shown).
    enum class Reason { unknown, noKeyring, keyringLocked };

    Kind kind = Kind::storeFailed;
    int status = 0;
    QString message;
    Reason reason = Reason::unknown;

    // "Keychain store failed (status 7): …"
    QString description() const;

    bool operator==(const KeychainError &) const = default;
};

} // namespace wenu
