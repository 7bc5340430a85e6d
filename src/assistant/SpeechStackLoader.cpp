#include "assistant/SpeechStackLoader.h"

#include "assistant/SpeechStack.h"

namespace wenu {

SpeechStackLoader::SpeechStackLoader(QString modulePath)
    : ProgramModule(std::move(modulePath), speechStackEntryName, QStringLiteral("speech"))
{ }

SpeechStack *SpeechStackLoader::stack()
{
    if (m_stack && isLoaded())
        return m_stack;
    m_stack = nullptr;
    if (const auto make = reinterpret_cast<SpeechStackEntry>(entry())) {
        m_stack = make(speechStackInterfaceVersion);
        if (!m_stack)
            fail(QStringLiteral("the module at %1 was built for another version").arg(path()));
    }
    return m_stack;
}

} // namespace wenu
