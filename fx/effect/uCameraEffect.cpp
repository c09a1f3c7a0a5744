#include "fx/effect/uCameraEffect.h"

#include <cmath>
#include <numbers>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/particle/cParticleGenerator.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"

KX_DEFINE_CLASS(uCameraEffect, uEffect, 0);

namespace {

constexpr f32 PI = std::numbers::pi_v<f32>;

// The angle wrapped into [-π, π).
f32 wrapAngle(f32 angle) {
    const f32 wrapped = std::fmod(angle + PI, 2.0f * PI);
    return (wrapped < 0.0f ? wrapped + 2.0f * PI : wrapped) - PI;
}

// The shift that brings a local coordinate back inside [-extent, extent].
f32 wrapShift(f32 value, f32 extent) {
    if (value < -extent) return 2.0f * extent;
    if (value > extent) return -2.0f * extent;
    return 0.0f;
}

}  // namespace

uCameraEffect::uCameraEffect() { setConstUpdateMode(true); }

void uCameraEffect::buildPropertyList(KxPropertyList& list) {
    uEffect::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRepeatFlag", KX_PROP_TYPE_BOOL, &mRepeatFlag));
    list.add(KxProperty::field(this, "mYAngleFlag", KX_PROP_TYPE_BOOL, &mYAngleFlag));
}

void uCameraEffect::update() {
    uEffect::update();
    // The camera effect follows the camera even before a list plays.
    if (!areGeneratorsSetUp()) updateWorldMatrix();
    if (mRepeatFlag && (mMode & MODE_UNIT_GENERATOR) == 0) wrapParticles();
}

void uCameraEffect::draw(cDraw& draw) { uEffect::draw(draw); }

uCamera* uCameraEffect::findCamera() const {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return nullptr;
    const u32 views = getDrawView();
    for (u32 i = 0; i < sCamera::VIEWPORT_NUM; ++i) {
        if ((views >> i & 1u) == 0) continue;
        if (uCamera* camera = cameras->getViewportCamera(i)) return camera;
    }
    return nullptr;
}

KxMatrix44 uCameraEffect::turnTowards(const KxVector3& d) const {
    if (mYAngleFlag) {
        const f32 yaw = wrapAngle(std::atan2(d.x, d.z));
        const f32 pitch = wrapAngle(-std::atan2(d.y, d.z * std::cos(yaw) + d.x * std::sin(yaw)));
        return KxMatrix44::rotationX(pitch) * KxMatrix44::rotationY(yaw);
    }
    const KxVector3 flat{d.x, 0.0f, d.z, 0.0f};
    const KxVector3 h = d.x == 0.0f && d.z == 0.0f ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f} : flat.normalized();
    const f32 c = h.z;
    if (c < -0.999f) return uCoord::rotationOf({0.0f, 1.0f, 0.0f, -4.371139e-8f});
    const f32 s = std::sqrt(2.0f * c + 2.0f);
    const KxVector3 axis = KxVector3{0.0f, 0.0f, 1.0f, 0.0f}.cross(h) * (1.0f / s);
    return uCoord::rotationOf({axis.x, axis.y, axis.z, s / 2.0f});
}

void uCameraEffect::updateWorldMatrix() {
    KxMatrix44 turn = KxMatrix44::identity();
    KxVector3 eye{};
    if (uCamera* camera = findCamera()) {
        eye = camera->mWorldCameraPos;
        turn = turnTowards(camera->getViewTarget() - eye);
    }
    const KxMatrix44 rotation = uCoord::rotationOf(mQuat) * turn;
    const KxVector3 t = kxTransformDirection(mOfs, turn) + eye;
    mPlacement = rotation;
    mPlacement.m[3][0] = t.x;
    mPlacement.m[3][1] = t.y;
    mPlacement.m[3][2] = t.z;
    mPlacement.m[3][3] = 1.0f;
    mPos = t;
    KxMatrix44 world = mPlacement;
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) world.m[r][c] *= scale[r];
    }
    setEffectWorldMatrix(world);
}

void uCameraEffect::wrapParticles() {
    for (cParticleManager* part = getGeneratorList(); part != nullptr; part = part->mpNext) {
        if (!part->isKindOf(&cParticleGenerator::DTI) || (part->mState & cParticleManager::STATE_ACTIVE) == 0) continue;
        auto* generator = static_cast<cParticleGenerator*>(part);
        // The generator frame's rows carry its axis scales already.
        const KxMatrix44& frame = generator->mMatrix;
        const KxMatrix44 inverse = kxInverseOrIdentity(frame);
        const KxVector3 extent = generator->getShapeHalfExtent();
        for (cParticleNodeBase* node = generator->getLiveHead(); node != nullptr; node = node->mpNext) {
            const KxVector3 local = kxTransformPoint(node->current(), inverse);
            const KxVector3 shift{wrapShift(local.x, extent.x), wrapShift(local.y, extent.y),
                                  wrapShift(local.z, extent.z), 0.0f};
            if (shift.x == 0.0f && shift.y == 0.0f && shift.z == 0.0f) continue;
            node->current() = kxTransformPoint(local + shift, frame);
            node->previous() = kxTransformPoint(kxTransformPoint(node->previous(), inverse) + shift, frame);
        }
    }
}
