#include "game/setvx/character/CharacterJointConstraint.h"

#include "core/object/KxDefineClass.h"
#include "game/setvx/character/CharacterMath.h"

KX_DEFINE_CLASS_NAMED(nVX::cCharacterJointConstraint, "nVX::uCharacter::cJointConstraint", uActorModel::Constraint, 0);

namespace nVX {

namespace {

f32 toDegrees(f32 radians) { return radians * DEGREES_PER_RADIAN; }
f32 toRadians(f32 degrees) { return degrees * RADIANS_PER_DEGREE; }

}  // namespace

cCharacterJointConstraint::cCharacterJointConstraint() : CharacterJointParts(Units{&toDegrees, &toRadians, false}) {}

void cCharacterJointConstraint::turnBack(f32 frames, s32 kind) {
    if (!reverseTurn(kind) || frames < 0.0f) return;
    mRotY.mDuration = frames;
    mRotY.mTime = 0.0f;
}

}  // namespace nVX
