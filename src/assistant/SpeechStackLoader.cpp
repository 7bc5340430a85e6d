#include "assistant/SpeechStackLoader.h"

#include "assistant/SpeechStack.h"

namespace wenu {

SpeechStackLoader::SpeechStackLoader(QString modulePath)
    : ProgramModule(std::move(modulePath), speechStackEntryName, QStringLiteral("speech"))
{ }

SpeechStack *SpeechStackLoader::stack()
{
    return made(m_stack, speechStackInterfaceVersion);
}

} // namespace wenu
