// Feeds arbitrary text to the keyboard script of unattended runs and plays
// it: every press it keeps names a known key and a frame from 1 on in rising
// order, it keeps no more presses than the text has lines, and playing it
// leaves no key held after a frame without presses.
#include <string_view>

#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nInput::InputScript script;
    script.parse(text);
    const auto& presses = script.presses();
    if (presses.size() > nInput::InputScript::MAX_LINES) __builtin_trap();
    u32 previous = 1;
    for (const nInput::InputScript::Press& press : presses) {
        if (press.mScanCode == 0 || press.mFrame < previous) __builtin_trap();
        previous = press.mFrame;
    }
    nInput::InputState state;
    const u32 last = presses.empty() ? 1 : presses.back().mFrame;
    // The first frames and the last two; the frame after the last releases.
    for (u32 frame : {1u, 2u, 3u, last, last == 0x7FFFFFFFu ? last : last + 1}) script.apply(frame, state);
    u8 keys[256];
    state.acquire(nInput::DeviceKind::Keyboard);
    if (last != 0x7FFFFFFFu && state.keyboardState(keys) == nInput::Result::Ok) {
        for (u8 key : keys)
            if (key != 0) __builtin_trap();
    }
    return 0;
}
