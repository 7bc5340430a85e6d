#pragma once

namespace wenu {

// How the chat input takes the user's words: dictation or typing.
enum class ChatInputMode { voice, text };

} // namespace wenu
