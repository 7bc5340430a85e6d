/*
 * Refuses both permission requests through coroutines that await nothing, so the user sees no
 * prompt.
 */
#include "assistant/UnavailableSpeechPlatform.h"

namespace wenu {

QCoro::Task<bool> UnavailableSpeechPlatform::requestMicrophoneAccess()
{
    co_return false;
}

QCoro::Task<SpeechAuthorization> UnavailableSpeechPlatform::requestSpeechAuthorization()
{
    co_return SpeechAuthorization::restricted;
}

} // namespace wenu
