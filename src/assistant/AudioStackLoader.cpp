#include "assistant/AudioStackLoader.h"

#include "assistant/AudioStack.h"

namespace wenu {

AudioStackLoader::AudioStackLoader(QString modulePath)
    : ProgramModule(std::move(modulePath), audioStackEntryName, QStringLiteral("audio input"))
{ }

AudioStack *AudioStackLoader::stack()
{
    if (m_stack && isLoaded())
        return m_stack;
    m_stack = nullptr;
    if (const auto make = reinterpret_cast<AudioStackEntry>(entry())) {
        m_stack = make(audioStackInterfaceVersion);
        if (!m_stack)
            fail(QStringLiteral("the module at %1 was built for another version").arg(path()));
    }
    return m_stack;
}

} // namespace wenu
