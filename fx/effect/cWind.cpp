#include "fx/effect/cWind.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cWind, KxObject, 0);

namespace {

constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;
// The w of a half turn, as cos(pi / 2) rounds in single precision.
constexpr f32 HALF_TURN_W = -4.371139e-8f;

// The shortest turn of +Z onto b, left unnormalised; a half turn about +Y
// when b is nearly opposite.
KxQuaternion turnFromZ(const KxVector3& b) {
    const f32 d = b.z;
    if (d >= -0.999f) {
        const f32 s = std::sqrt(2.0f * d + 2.0f);
        return {-b.y / s, b.x / s, 0.0f, s * 0.5f};
    }
    return {0.0f, 1.0f, 0.0f, HALF_TURN_W};
}

// The rotation of q applied to v as a column vector.
KxVector3 rotate(const KxQuaternion& q, const KxVector3& v) {
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    return {(1.0f - 2.0f * (y * y + z * z)) * v.x + 2.0f * (x * y - w * z) * v.y + 2.0f * (x * z + w * y) * v.z,
            2.0f * (x * y + w * z) * v.x + (1.0f - 2.0f * (x * x + z * z)) * v.y + 2.0f * (y * z - w * x) * v.z,
            2.0f * (x * z - w * y) * v.x + 2.0f * (y * z + w * x) * v.y + (1.0f - 2.0f * (x * x + y * y)) * v.z,
            0.0f};
}

}  // namespace

cWind::Range cWind::Swing::toRange() const {
    const f32 half = std::fabs(mHalfWidth);
    return {mCentre - half, 2.0f * half};
}

cWind::Swing cWind::Swing::fromRange(Range range) {
    return {range.mMin + range.mLength * 0.5f, range.mLength * 0.5f};
}

KxVector3 cWind::windFor(f32 pitchDegrees, f32 yawDegrees, f32 speed) const {
    const f32 pitch = pitchDegrees * DEGREES_TO_RADIANS;
    const f32 yaw = yawDegrees * DEGREES_TO_RADIANS;
    const KxVector3 local{std::sin(yaw), -std::sin(pitch) * std::cos(yaw), std::cos(pitch) * std::cos(yaw), 0.0f};
    return rotate(turnFromZ(mBaseDir), local) * speed;
}

KxVector3 cWind::evaluate(f32 dt) {
    const f32 pitch = kxOscillatorStep(mPitch, dt);
    const f32 yaw = kxOscillatorStep(mYaw, dt);
    const f32 speed = kxOscillatorStep(mSpeed, dt);
    mWindVec = windFor(mPitchRange.at(pitch), mYawRange.at(yaw), mSpeedRange.at(speed));
    return mWindVec;
}

template <KxLogisticWave cWind::*Wave, cWind::Swing cWind::*Field>
void cWind::addOscillator(KxPropertyList& list, const char* const (&names)[5]) {
    using T = cWind;
    list.add(KxProperty::accessor<&T::getCycle<Wave>, &T::setCycle<Wave>>(this, names[0], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getCycleAdd<Wave>, &T::setCycleAdd<Wave>>(this, names[1], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getAmpValue<Wave>, &T::setAmpValue<Wave>>(this, names[2], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getAmpRate<Wave>, &T::setAmpRate<Wave>>(this, names[3], KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getRange<Field>, &T::setRange<Field>>(this, names[4], KX_PROP_TYPE_RANGEF));
}

void cWind::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mBaseDir", KX_PROP_TYPE_VECTOR3, &mBaseDir));
    list.add(KxProperty::accessor<&cWind::getWindDirValue>(this, "mWindDir", KX_PROP_TYPE_VECTOR3));
    static constexpr const char* PITCH[5] = {"mDirPitchCycle", "mDirPitchCycleAdd", "mDirPitchAmpValue",
                                             "mDirPitchAmpRate", "mDirPitchParam"};
    static constexpr const char* YAW[5] = {"mDirYawCycle", "mDirYawCycleAdd", "mDirYawAmpValue", "mDirYawAmpRate",
                                           "mDirYawParam"};
    static constexpr const char* SPEED[5] = {"mSpeedCycle", "mSpeedCycleAdd", "mSpeedAmpValue", "mSpeedAmpRate",
                                             "mSpeedParam"};
    addOscillator<&cWind::mPitch, &cWind::mPitchRange>(list, PITCH);
    addOscillator<&cWind::mYaw, &cWind::mYawRange>(list, YAW);
    addOscillator<&cWind::mSpeed, &cWind::mSpeedRange>(list, SPEED);
}
