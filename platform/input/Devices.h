#pragma once
// The keyboard and mouse devices over the window system's input state: each
// is acquired, polled and read as the engine's input systems expect, and
// answers "input lost" after a focus loss until it is acquired again.
// Creation fails when the state refuses that kind (tests script it).
#include <memory>

#include "platform/input/InputState.h"

namespace nInput {

// A device that keeps answering "input lost" must not hold the frame.
inline constexpr u32 ACQUIRE_TRIES = 8;

// Calls acquire again while it answers "input lost", a bounded number of
// times; the last answer.
template <class Acquire>
Result acquireRepeated(Acquire&& acquire) {
    Result result = acquire();
    for (u32 i = 1; result == Result::InputLost && i < ACQUIRE_TRIES; ++i) result = acquire();
    return result;
}

class Device {
public:
    Result acquire() { return mState.acquire(mKind); }
    Result poll() { return mState.poll(mKind); }

    // Poll; when that fails, acquire, again while the answer is "input lost"
    // (a bounded number of times). Ok when the state may be read.
    Result prepareRead();

protected:
    Device(InputState& state, DeviceKind kind) : mState(state), mKind(kind) {}
    ~Device() = default;

    InputState& mState;
    DeviceKind mKind;
};

class Keyboard final : public Device {
public:
    static std::unique_ptr<Keyboard> create(InputState& state);
    // The 256 state bytes by scan code (0x80 held).
    Result getState(u8 out[256]) { return mState.keyboardState(out); }

private:
    explicit Keyboard(InputState& state) : Device(state, DeviceKind::Keyboard) {}
};

class Mouse final : public Device {
public:
    static std::unique_ptr<Mouse> create(InputState& state);
    Result getState(MouseState* out) { return mState.mouseState(out); }

private:
    explicit Mouse(InputState& state) : Device(state, DeviceKind::Mouse) {}
};

}  // namespace nInput
