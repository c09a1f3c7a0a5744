#include "game/setqk/character/CharacterJointConstraint.h"

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterJointConstraint, "nQK::uCharacter::cJointConstraint", uActorModel::Constraint, 0);

namespace nQK {

namespace {

f32 toDegrees(f32 radians) { return radians * DEGREES_PER_RADIAN; }
f32 toRadians(f32 degrees) { return degrees / DEGREES_PER_RADIAN; }

}  // namespace

bool splitEuler(const KxMatrix44& r, u16 order, KxVector3& out) {
    switch (order) {
        case uCoord::ORDER_XYZ: out = r.toEulerXYZ(); return true;
        case uCoord::ORDER_XZY: out = r.toEulerXZY(); return true;
        case uCoord::ORDER_YXZ: out = r.toEulerYXZ(); return true;
        case uCoord::ORDER_YZX: out = r.toEulerYZX(); return true;
        case uCoord::ORDER_ZXY: out = r.toEulerZXY(); return true;
        case uCoord::ORDER_ZYX: out = r.toEulerZYX(); return true;
        default: return false;
    }
}

cCharacterJointConstraint::cCharacterJointConstraint() : CharacterJointParts(Units{&toDegrees, &toRadians, true}) {}

void cCharacterJointConstraint::returnToAnimation(f32 frames, s32 kind) {
    if (!reverseTurn(kind)) return;
    if (frames >= 0.0f) mRotY.mDuration = frames;
    mRotY.mTime = 0.0f;
}

}  // namespace nQK
