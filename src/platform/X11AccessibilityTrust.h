#pragma once

#include "platform/AccessibilityTrust.h"

#include <memory>

namespace wenu {

class X11Connection;

// Global input can be observed only in an X11 session whose server offers
// XInput2 and the screen-saver extension; never on pure Wayland.
class X11AccessibilityTrust final : public AccessibilityTrust
{
public:
    explicit X11AccessibilityTrust(std::shared_ptr<X11Connection> connection);
    bool isTrusted() override;

private:
    std::shared_ptr<X11Connection> m_connection;
};

} // namespace wenu
