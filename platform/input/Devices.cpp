#include "platform/input/Devices.h"

namespace nInput {

namespace {

// A device that keeps answering "input lost" must not hold the frame.
constexpr u32 kAcquireTries = 8;

}  // namespace

Result Device::prepareRead() {
    if (poll() == Result::Ok) return Result::Ok;
    Result result = acquire();
    for (u32 i = 1; result == Result::InputLost && i < kAcquireTries; ++i) result = acquire();
    if (result == Result::False || result == Result::OtherAppHasPriority || result == Result::InputLost) {
        return result;
    }
    return Result::Ok;
}

std::unique_ptr<Keyboard> Keyboard::create(InputState& state) {
    if (!state.canCreate(DeviceKind::Keyboard)) return nullptr;
    return std::unique_ptr<Keyboard>(new Keyboard(state));
}

std::unique_ptr<Mouse> Mouse::create(InputState& state) {
    if (!state.canCreate(DeviceKind::Mouse)) return nullptr;
    return std::unique_ptr<Mouse>(new Mouse(state));
}

}  // namespace nInput
