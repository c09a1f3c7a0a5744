#include "game/setqk/model/uCameraFollowModel.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"

KX_DEFINE_CLASS(nQK::uCameraFollowModel, nQK::uAppModel, 0);

namespace nQK {

namespace {

constexpr f32 PI = 3.14159265358979f;

bool isScene(const ::sScenario& s, u32 scenario, u32 chapter, std::initializer_list<u32> scenes) {
    if (s.mScenarioNo != scenario || s.mChapterNo != chapter) return false;
    for (u32 scene : scenes)
        if (s.mSceneNo == scene) return true;
    return false;
}

}  // namespace

uCameraFollowModel::uCameraFollowModel() { mUpdateDrawView = false; }

void uCameraFollowModel::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_REFERENCE));
    uAppModel::buildPropertyList(list);
}

f32 uCameraFollowModel::getScaleDivisor() {
    const ::sScenario* current = ::sScenario::getCurrent();
    if (current == nullptr || !current->isKindOf(&nQK::sScenario::DTI)) return 16.0f;
    return isScene(*current, 3, 203, {30, 40}) || isScene(*current, 2, 202, {80, 85, 100}) ? 28.0f : 16.0f;
}

KxQuaternion uCameraFollowModel::inverseViewRotation(const KxMatrix44& view) {
    // W is the transpose of the view's rotation block.
    auto W = [&view](int r, int c) { return view.m[c][r]; };
    const f32 trace = W(0, 0) + W(1, 1) + W(2, 2);
    KxQuaternion q{};
    if (trace > 0.0f) {
        const f32 r = std::sqrt(trace + 1.0f);
        const f32 s = 0.5f / r;
        q = {(W(1, 2) - W(2, 1)) * s, (W(2, 0) - W(0, 2)) * s, (W(0, 1) - W(1, 0)) * s, r * 0.5f};
    } else if (W(0, 0) >= W(1, 1) && W(0, 0) >= W(2, 2)) {
        const f32 r = std::sqrt(1.0f + W(0, 0) - W(1, 1) - W(2, 2));
        const f32 s = 0.5f / r;
        q = {r * 0.5f, (W(0, 1) + W(1, 0)) * s, (W(2, 0) + W(0, 2)) * s, (W(1, 2) - W(2, 1)) * s};
    } else if (W(1, 1) >= W(2, 2)) {
        const f32 r = std::sqrt(1.0f + W(1, 1) - W(0, 0) - W(2, 2));
        const f32 s = 0.5f / r;
        q = {(W(0, 1) + W(1, 0)) * s, r * 0.5f, (W(1, 2) + W(2, 1)) * s, (W(2, 0) - W(0, 2)) * s};
    } else {
        const f32 r = std::sqrt(1.0f + W(2, 2) - W(0, 0) - W(1, 1));
        const f32 s = 0.5f / r;
        q = {(W(2, 0) + W(0, 2)) * s, (W(1, 2) + W(2, 1)) * s, r * 0.5f, (W(0, 1) - W(1, 0)) * s};
    }
    return q;
}

void uCameraFollowModel::follow(uAppMotionCamera& camera) {
    f32 d = camera.getFov();
    if (d == 0.0f) d = (camera.mTargetPos - camera.mCameraPos).length();
    d += 10.0f;
    const KxVector3 eye = camera.getCameraPos();
    const KxVector3 direction = (camera.getTargetPos() - eye).normalized();
    mPos = eye + direction * d;
    mPos.w = 0.0f;
    const f32 extent = std::tan(camera.mFov * PI / 360.0f) * d / getScaleDivisor();
    mScale = {extent, extent, 1.0f, 0.0f};
    mQuat = inverseViewRotation(camera.getViewMatrix());
}

void uCameraFollowModel::move() {
    cUnit* camera = mpCamera.get();
    if (camera != nullptr && camera->isKindOf(&uAppMotionCamera::DTI)) follow(*static_cast<uAppMotionCamera*>(camera));
    uAppModel::move();
}

}  // namespace nQK
