/*
 * Words a failure by asking whichever error the variant holds.
 */
#include "assistant/AssistantError.h"

namespace wenu {

QString AssistantError::localizedDescription() const
{
    return std::visit([](const auto &error) { return error.localizedDescription(); }, m_error);
}

} // namespace wenu
