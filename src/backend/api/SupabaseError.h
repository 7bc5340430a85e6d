#pragma once

#include <QString>

namespace wenu {

// The backend service's own failure: an operation that needs a signed-in user
// found none.
struct SupabaseError
{
    enum class Kind { notAuthenticated };

    Kind kind = Kind::notAuthenticated;

    static SupabaseError notAuthenticated() { return {Kind::notAuthenticated}; }

    // "User not authenticated"
    QString description() const;

    bool operator==(const SupabaseError &) const = default;
};

} // namespace wenu
