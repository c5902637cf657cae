#pragma once

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Math.h"

namespace qv {

/// One line of an input script: `FRAME tap X Y`, `FRAME move X Y` (the pointer moves, no
/// press), `FRAME press NAME`, `FRAME key back`, `FRAME key space` (and return, tab, left,
/// right, up, down), `FRAME key backspace` (a keyboard erasure), `FRAME pause`, `FRAME resume`,
/// `FRAME text NAME STRING`, `FRAME type STRING` (UTF-8 typed on the keyboard, as the window's
/// text input gives it). Positions are canvas units with the
/// origin at the top-left corner and y growing downwards, as in a screenshot.
struct ScriptEvent {
    enum class Kind { Tap, Press, Back, Pause, Resume, Text, Move, Key, Type, Erase };
    long long frame = 0;
    Kind kind = Kind::Tap;
    Vec2 position{};
    std::string name;
    std::string text;
    /// The key of a Key event.
    qv::Key key = qv::Key::Space;
    int line = 0;
};

struct ScriptResult {
    std::vector<ScriptEvent> events;  // in file order (frames ascending within equal frames)
    std::string error;                // "FILE:LINE: ..." when a line is malformed
};

/// Limits of a script: frames from 1 to kMaxFrames (Options.h), lines of at most kMaxScriptLine
/// bytes, files of at most kMaxScriptBytes.
inline constexpr size_t kMaxScriptLine = 4096;
inline constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

/// Parses a whole script; blank lines and lines starting with '#' are skipped.
ScriptResult parseScript(const std::string& text, const std::string& fileName);

/// Reads and parses a script file. Only a regular file of at most kMaxScriptBytes is read (a
/// directory, a device or a pipe is refused); error says "FILE: why" or "FILE:LINE: why".
ScriptResult readScriptFile(const std::string& path);

}  // namespace qv
