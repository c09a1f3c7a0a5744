#pragma once
// An input script for unattended runs, one event a line:
//   "FRAME KEY"            the key pressed in that frame and released in the next
//   "FRAME Pointer X Y"    the cursor to (X, Y) in the main window's client area
//   "FRAME Press BUTTON"   a mouse button (Left, Right, Middle) goes down
//   "FRAME Release BUTTON" and up again
// Frames count from 1. Keys by name (Enter, Space, Escape, Up, Down, Left,
// Right, a letter A-Z or a digit) or "vk:0xNN" (a virtual key). '#' starts
// a comment. The file is outside input: lines are bounded in length and
// number, frames and coordinates are range-checked, and a line that is
// malformed, names what is not known or comes earlier than the line before
// is refused with a message naming its line (errors()).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace nInput {

class InputState;

class InputScript {
public:
    static constexpr size_t MAX_LINE_BYTES = 256;
    static constexpr size_t MAX_LINES = 65536;
    static constexpr u32 MAX_FRAME = 0x7FFFFFFF;
    static constexpr u32 MAX_COORDINATE = 32767;
    // Messages kept; later refusals are only counted.
    static constexpr size_t MAX_ERRORS = 100;

    struct Press {
        u32 mFrame;
        u8 mScanCode;
    };
    struct PointerStep {
        enum Kind : u8 { Move, ButtonDown, ButtonUp };
        u32 mFrame;
        Kind mKind;
        u8 mButton;  // ButtonDown, ButtonUp: 0-2 (left, right, middle)
        s32 mX, mY;  // Move: client-area pixels
    };
    // Where the script's cursor positions go.
    using PlaceCursor = std::function<void(s32 x, s32 y)>;

    // Adds the events of `text` (at most MAX_LINES lines are read).
    void parse(std::string_view text);
    // Reads a host file; false when it cannot be read or is larger than
    // MAX_LINES lines of MAX_LINE_BYTES could be.
    bool load(const char* hostPath);
    // Releases the keys the previous call pressed, then plays the events of
    // `frame`: keys and buttons into `state`, cursor moves to `placeCursor`.
    // Frames are to come in rising order.
    void apply(u32 frame, InputState& state, const PlaceCursor& placeCursor = {});

    const std::vector<Press>& presses() const { return mPresses; }
    const std::vector<PointerStep>& pointerSteps() const { return mPointerSteps; }
    // "line N: why", for the first MAX_ERRORS refused lines.
    const std::vector<std::string>& errors() const { return mErrors; }
    size_t refusedLines() const { return mRefused; }
    // The scan code of a key name; 0 when the name is not known.
    static u8 scanCodeOfName(std::string_view name);

private:
    void parseLine(std::string_view line);
    // Empty when the event is taken, else why it is refused.
    std::string parseEvent(u32 frame, std::string_view event);
    std::string parsePointer(u32 frame, std::string_view coordinates);
    std::string parseButton(u32 frame, PointerStep::Kind kind, std::string_view name);
    void refuse(const std::string& why);

    std::vector<Press> mPresses;
    std::vector<PointerStep> mPointerSteps;
    std::vector<std::string> mErrors;
    std::vector<u8> mHeld;
    u32 mLastFrame = 0;
    size_t mNextPress = 0;
    size_t mNextStep = 0;
    size_t mLines = 0;
    size_t mRefused = 0;
};

}  // namespace nInput
