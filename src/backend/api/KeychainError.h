#pragma once

#include <QString>

namespace wenu {

// A failed call of the session store, with the keychain's status code and its text.
struct KeychainError
{
    enum class Kind { storeFailed, retrieveFailed, deleteFailed };

    Kind kind = Kind::storeFailed;
    int status = 0;
    QString message;

    // "Keychain store failed (status 7): …"
    QString description() const;

    bool operator==(const KeychainError &) const = default;
};

} // namespace wenu
