#pragma once

#include <QString>

namespace wenu::devstack {

// The hosted auth service's check of an address: at most 255 characters, one
// "@", a local part of at most 64 of the characters e-mail allows, and a domain
// of at least two labels, none of them empty.
class EmailAddress
{
public:
    static bool isValid(const QString &address);
};

} // namespace wenu::devstack
