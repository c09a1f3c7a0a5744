#include "platform/input/Devices.h"

namespace nInput {

Result Device::prepareRead() {
    if (poll() == Result::Ok) return Result::Ok;
    const Result result = acquireRepeated([this] { return acquire(); });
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
