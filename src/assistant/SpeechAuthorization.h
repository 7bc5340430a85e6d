#pragma once

namespace wenu {

// Microphone access, numbered as the log lines print it. On Linux: authorized
// when an audio input device exists, restricted when none does.
enum class MicrophoneAuthorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

// Speech recognition, numbered as the log lines print it. On Linux: authorized
// once the US-English model has loaded, restricted when it cannot load.
enum class SpeechAuthorization { notDetermined = 0, denied = 1, restricted = 2, authorized = 3 };

} // namespace wenu
