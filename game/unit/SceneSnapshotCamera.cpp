#include "game/unit/SceneSnapshotCamera.h"

#include <cstring>

#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/unit/SceneBlockBytes.h"

namespace nSnapshotCamera {

namespace {

using namespace nSceneBlockBytes;

constexpr u32 CAMERA_CUT = 0;
constexpr u32 CAMERA_EYE = 16;
constexpr u32 CAMERA_TARGET = 32;
constexpr u32 CAMERA_FOV = 48;
constexpr u32 CAMERA_NEAR = 52;
constexpr u32 CAMERA_FAR = 56;
constexpr f32 SNAP_FRAMES = 0.001f;
constexpr f32 FOV_FRAMES = 0.01f;
constexpr u32 LINEAR = 0;

KxVector3 pointAt(const u8* snapshot, u32 offset, const KxVector3& fallback) {
    const f32 x = get<f32>(snapshot, offset), y = get<f32>(snapshot, offset + 4), z = get<f32>(snapshot, offset + 8);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return fallback;
    return {x, y, z, 0.0f};
}

}  // namespace

bool store(const cUnit* unit, u8* out) {
    if (unit == nullptr || !unit->isKindOf(&uAppMotionCamera::DTI)) return false;
    const auto* camera = static_cast<const uAppMotionCamera*>(unit);
    const KxVector3 eye = camera->getCameraPos();
    const KxVector3 target = camera->getTargetPos();
    const f32 values[11] = {eye.x, eye.y, eye.z, 0.0f, target.x, target.y, target.z, 0.0f,
                            camera->mFov, camera->mNearPlane, camera->mFarPlane};
    const u32 cut = camera->mCut;
    std::memcpy(out + CAMERA_CUT, &cut, 4);
    std::memcpy(out + CAMERA_EYE, values, sizeof values);
    return true;
}

void place(uAppMotionCamera& camera, const u8* snapshot, bool immediate) {
    camera.mCut = get<u32>(snapshot, CAMERA_CUT);
    camera.moveCameraUp({0.0f, 1.0f, 0.0f, 0.0f}, SNAP_FRAMES, LINEAR, immediate);
    camera.moveCameraPos(pointAt(snapshot, CAMERA_EYE, camera.mCameraPos), SNAP_FRAMES, LINEAR, immediate);
    camera.moveTargetPos(pointAt(snapshot, CAMERA_TARGET, camera.mTargetPos), SNAP_FRAMES, LINEAR, immediate);
    camera.mNearPlane = finiteOr(get<f32>(snapshot, CAMERA_NEAR), camera.mNearPlane);
    camera.mFarPlane = finiteOr(get<f32>(snapshot, CAMERA_FAR), camera.mFarPlane);
    camera.moveBaseFov(finiteOr(get<f32>(snapshot, CAMERA_FOV), camera.mFov), FOV_FRAMES, LINEAR, immediate);
}

uPairReasoningCtrl* runningPair() {
    uPairReasoningCtrl* pair = uPairReasoningCtrl::getInstance();
    return pair != nullptr && pair->isRunning() ? pair : nullptr;
}

}  // namespace nSnapshotCamera
