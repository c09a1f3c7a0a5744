#include "platform/input/PadDevices.h"

#include <cstring>

namespace nInput {

namespace {

// Up to four hex digits after the tag; 0 when the tag is missing or no digit follows.
u32 hexAfter(const char* text, const char* tag) {
    const char* at = std::strstr(text, tag);
    if (at == nullptr) return 0;
    at += std::strlen(tag);
    u32 value = 0;
    for (u32 i = 0; i < 4; ++i) {
        const char c = at[i];
        u32 digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<u32>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<u32>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<u32>(c - 'A' + 10);
        } else {
            break;
        }
        value = value << 4 | digit;
    }
    return value;
}

}  // namespace

void Joystick::close() {
    if (!mOpen) return;
    mOpen = false;
    mBoard.closeJoystick(mInfo.mInstanceId);
}

std::unique_ptr<JoystickSystem> JoystickSystem::create(PadBoard& board) {
    if (!board.canCreateJoysticks()) return nullptr;
    return std::unique_ptr<JoystickSystem>(new JoystickSystem(board));
}

Result JoystickSystem::enumerate(bool forceFeedbackOnly, const std::function<bool(const JoystickInfo&)>& visitor) {
    for (const JoystickInfo& info : mBoard.joysticks(forceFeedbackOnly)) {
        if (!visitor(info)) break;
    }
    return Result::Ok;
}

std::unique_ptr<Joystick> JoystickSystem::open(u32 instanceId) {
    for (const JoystickInfo& info : mBoard.joysticks(false)) {
        if (info.mInstanceId != instanceId) continue;
        if (mBoard.openJoystick(instanceId) != Result::Ok) return nullptr;
        return std::unique_ptr<Joystick>(new Joystick(mBoard, info));
    }
    return nullptr;
}

bool DeviceCatalog::listDeviceIds(const std::function<bool(const char*)>& visitor) {
    for (const std::string& id : mBoard.deviceIds()) {
        if (!visitor(id.c_str())) break;
    }
    return true;
}

std::optional<u32> parseXInputDeviceId(const char* text) {
    if (text == nullptr || std::strstr(text, "IG_") == nullptr) return std::nullopt;
    return hexAfter(text, "PID_") << 16 | hexAfter(text, "VID_");
}

}  // namespace nInput
