// Loads the first 580 fuzzer bytes as the motion camera's save record, then
// rewinds its command stack and runs 120 move steps with moves the remaining
// bytes choose, under either episode set. Every view must stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/uAppMotionCamera.h"

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    // A value in -1000..1000.
    f32 value() { return static_cast<f32>(static_cast<int16_t>(next() | next() << 8)) * (1000.0f / 32768.0f); }
};

void checkFinite(const KxMatrix44& view) {
    for (const auto& row : view.m)
        for (f32 v : row)
            if (!std::isfinite(v)) std::abort();
}

void startMove(uAppMotionCamera& camera, Bytes& in) {
    const uint8_t kind = in.next();
    const f32 frames = static_cast<f32>(in.next() % 40);
    const u32 easing = in.next() % 5;
    const bool immediate = (kind & 0x80) != 0;
    const KxVector3 v{in.value(), in.value(), in.value(), 0.0f};
    switch (kind % 12) {
    case 0: camera.moveCameraPos(v, frames, easing, immediate); break;
    case 1: camera.moveTargetPos(v, frames, easing, immediate); break;
    case 2: camera.moveBaseFov(std::fabs(v.x) * 0.1f, frames, easing, immediate); break;
    case 3: camera.moveRoll(v.x, frames, easing, immediate); break;
    case 4: camera.moveCameraYaw(v.x, frames, easing, immediate); break;
    case 5: camera.moveCameraPitch(v.x * 0.09f, frames, easing, immediate); break;
    case 6: camera.moveCameraDistance(v.x, frames, easing, immediate); break;
    case 7: camera.moveTargetYaw(v.x, frames, easing, immediate); break;
    case 8: camera.moveTargetDistance(v.x, frames, easing, immediate); break;
    case 9: camera.setRotateTarget({v.x * 0.1f, v.y * 0.1f}, frames); break;
    case 10: camera.rewindCommands(); break;
    default: camera.pushCommandMarker(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sLauncher* launcher = kxNew<sLauncher>();
    static sAppFlag* flags = kxNew<sAppFlag>();
    if (size < uAppMotionCamera::SAVE_RECORD_SIZE) return 0;
    u8 record[uAppMotionCamera::SAVE_RECORD_SIZE];
    std::memcpy(record, data, sizeof(record));
    Bytes in{data + sizeof(record), size - sizeof(record)};
    const uint8_t set = in.next();
    launcher->changeEpisodeSet(1 + set % 3);
    flags->setFlag(0, 6, (set & 0x10) != 0);

    uAppMotionCamera* camera = kxNew<uAppMotionCamera>();
    camera->mAppFlags |= uAppMotionCamera::FLAG_RECORDING;
    camera->loadFromSave(record);
    while (camera->rewindCommands()) {
    }
    for (u32 step = 0; step < 120; ++step) {
        if (in.next() & 1) startMove(*camera, in);
        camera->move();
        checkFinite(camera->getViewMatrix());
    }
    kxDelete(camera);
    return 0;
}
