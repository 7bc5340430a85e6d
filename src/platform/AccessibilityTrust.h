#pragma once

namespace wenu {

// Whether this program may observe the user's input in other applications.
class AccessibilityTrust
{
public:
    virtual ~AccessibilityTrust() = default;
    virtual bool isTrusted() = 0;
};

} // namespace wenu
