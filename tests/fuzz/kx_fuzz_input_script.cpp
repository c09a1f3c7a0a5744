// Feeds arbitrary text to the input script of unattended runs and plays it:
// every key press it keeps names a known key, every pointer step a known
// button or a cursor point in range, frames from 1 on in rising order; it
// keeps no more events and messages than the text has lines, and playing it
// leaves no key held after a frame without presses.
#include <string_view>

#include "platform/input/InputScript.h"
#include "platform/input/InputState.h"

namespace {

using nInput::InputScript;

void checkOrder(u32 frame, u32& previous) {
    if (frame < previous) __builtin_trap();
    previous = frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    script.parse(text);
    const auto& presses = script.presses();
    const auto& steps = script.pointerSteps();
    if (presses.size() + steps.size() > InputScript::MAX_LINES) __builtin_trap();
    if (script.errors().size() > InputScript::MAX_ERRORS || script.errors().size() > script.refusedLines()) __builtin_trap();
    u32 previous = 1;
    for (const InputScript::Press& press : presses) {
        if (press.mScanCode == 0) __builtin_trap();
        checkOrder(press.mFrame, previous);
    }
    previous = 1;
    for (const InputScript::PointerStep& step : steps) {
        if (step.mButton > 2 || step.mX < 0 || step.mY < 0 || u32(step.mX) > InputScript::MAX_COORDINATE ||
            u32(step.mY) > InputScript::MAX_COORDINATE)
            __builtin_trap();
        checkOrder(step.mFrame, previous);
    }
    nInput::InputState state;
    u32 last = presses.empty() ? 1 : presses.back().mFrame;
    if (!steps.empty() && steps.back().mFrame > last) last = steps.back().mFrame;
    const auto place = [](s32 x, s32 y) {
        if (x < 0 || y < 0 || u32(x) > InputScript::MAX_COORDINATE || u32(y) > InputScript::MAX_COORDINATE) __builtin_trap();
    };
    // The first frames and the last two; the frame after the last releases.
    for (u32 frame : {1u, 2u, 3u, last, last == 0x7FFFFFFFu ? last : last + 1}) script.apply(frame, state, place);
    u8 keys[256];
    state.acquire(nInput::DeviceKind::Keyboard);
    if (last != 0x7FFFFFFFu && state.keyboardState(keys) == nInput::Result::Ok) {
        for (u8 key : keys)
            if (key != 0) __builtin_trap();
    }
    return 0;
}
