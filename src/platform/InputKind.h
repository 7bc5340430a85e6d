#pragma once

namespace wenu {

// The kinds of input that count as the user being present. Button releases,
// other buttons, key releases and modifier keys alone do not.
enum class InputKind {
    mouseMoved,
    leftMouseDown,
    rightMouseDown,
    keyDown,
    scrollWheel,
    leftMouseDragged,
    rightMouseDragged,
};

inline constexpr InputKind allInputKinds[] = {
    InputKind::mouseMoved,  InputKind::leftMouseDown,    InputKind::rightMouseDown,    InputKind::keyDown,
    InputKind::scrollWheel, InputKind::leftMouseDragged, InputKind::rightMouseDragged,
};

} // namespace wenu
