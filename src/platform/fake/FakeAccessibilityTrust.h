#pragma once

#include "platform/AccessibilityTrust.h"

namespace wenu {

class FakeAccessibilityTrust final : public AccessibilityTrust
{
public:
    bool trusted = true;
    bool isTrusted() override { return trusted; }
};

} // namespace wenu
