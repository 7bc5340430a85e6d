/*
 * Gives ProgramModule the audio module's path, entry name and interface version, and fetches the
 * stack through m_stack.
 */
#include "assistant/AudioStackLoader.h"

#include "assistant/AudioStack.h"

namespace wenu {

AudioStackLoader::AudioStackLoader(QString modulePath)
    : ProgramModule(std::move(modulePath), audioStackEntryName, QStringLiteral("audio input"))
{ }

AudioStack *AudioStackLoader::stack()
{
    return made(m_stack, audioStackInterfaceVersion);
}

} // namespace wenu
