#pragma once
// A keyboard script for unattended runs: lines "FRAME KEY", each key pressed
// in that frame (frames counted from 1) and released in the next, through
// the window system's input state. Keys by name (Enter, Space, Escape, Up,
// Down, Left, Right, a letter A-Z or a digit) or "vk:0xNN" (a virtual key).
// The file is outside input: lines are bounded in length and number, frame
// numbers are range-checked, and unknown keys, malformed lines and frames
// earlier than the line before are skipped. '#' starts a comment.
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

    struct Press {
        u32 mFrame;
        u8 mScanCode;
    };

    // Adds the presses of `text` (at most MAX_LINES lines are read).
    void parse(std::string_view text);
    // Reads a host file; false when it cannot be read or is larger than
    // MAX_LINES lines of MAX_LINE_BYTES could be.
    bool load(const char* hostPath);
    // Releases what the previous call pressed, then presses the keys of
    // `frame`. Frames are to come in rising order.
    void apply(u32 frame, InputState& state);

    const std::vector<Press>& presses() const { return mPresses; }
    // The scan code of a key name; 0 when the name is not known.
    static u8 scanCodeOfName(std::string_view name);

private:
    void parseLine(std::string_view line);

    std::vector<Press> mPresses;
    std::vector<u8> mHeld;
    size_t mNext = 0;
    size_t mLines = 0;
};

}  // namespace nInput
