#include "game/setqk/character/ShadowCharacterParts.h"

#include <cmath>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "model/resource/rModel.h"
#include "render/camera/uCamera.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"

namespace {

constexpr f32 NORMALISE_LIMIT = 1.1920929e-7f;

}  // namespace

void ShadowCharacterParts::takeModel(uActorModel& shadow, uActorModel& character) {
    shadow.setModel(character.getModel());
    shadow.setMotionList(character.getMotionList(0), 0);
    for (u32 m = 0; m < shadow.getMaterialNum(); ++m) {
        if (nDraw::Material* material = shadow.getMaterial(m))
            material->setBlendState(SHADOW_BLEND_STATE, KxVector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
}

bool ShadowCharacterParts::isLiving(const cUnit& unit) {
    return unit.getBeFlag() == cUnit::BE_NEW || unit.getBeFlag() == cUnit::BE_ALIVE;
}

cUnit* ShadowCharacterParts::keepLiving(cUnit& shadow, cUnit* character) {
    if (character == nullptr || isLiving(*character)) return character;
    mCharacter.set(nullptr);
    mForceEnable = false;
    shadow.requestDelete();
    return nullptr;
}

bool ShadowCharacterParts::followLiving(uActorModel& shadow, uActorModel* character, bool hadCharacter,
                                        bool cancelCamera) {
    if (character != nullptr) follow(shadow, *character, cancelCamera);
    return character != nullptr || !hadCharacter;
}

void ShadowCharacterParts::updateShadowWorldMatrix(uActorModel& shadow, u32 flags, bool hasCharacter) const {
    shadow.uModel::updateWorldMatrixWithFlags(flags | uModel::UPDATE_UNIT_ONLY);
    if (hasCharacter) flatten(shadow);
    if ((flags & uModel::UPDATE_UNIT_ONLY) != 0) return;
    shadow.updateJoints(shadow.getCalcOrder(), shadow.getJointNum(), flags);
    if (shadow.getModel() != nullptr) shadow.mModelStatus |= uModel::STATUS_JOINTS_EVALUATED;
    if ((flags & uModel::UPDATE_CONSTRAINT_PATHS) == 0) shadow.updateBounds();
}

uCamera* ShadowCharacterParts::followCamera(bool cancelCamera) {
    sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras == nullptr) return nullptr;
    if (cancelCamera) return cameras->getMotionCamera();
    cUnit* stage = cameras->getStageCamera();
    return kxCast<uCamera>(stage);
}

void ShadowCharacterParts::follow(uActorModel& shadow, uActorModel& character, bool cancelCamera) const {
    uCamera* camera = followCamera(cancelCamera);
    if (camera == nullptr) return;
    // Row vectors: the character's point into view space, moved by the
    // offset along the view's axes, and back.
    const KxMatrix44 v = camera->getViewMatrix();
    const f32 p[3] = {character.mPos.x + character.mOffsetPos.x, character.mPos.y + character.mOffsetPos.y,
                      character.mPos.z + character.mOffsetPos.z};
    const f32 offset[3] = {mViewOffset.x, mViewOffset.y, mViewOffset.z};
    f32 q[3];
    for (u32 j = 0; j < 3; ++j) q[j] = p[0] * v.m[0][j] + p[1] * v.m[1][j] + p[2] * v.m[2][j] + v.m[3][j] + offset[j];
    f32 world[3];
    for (u32 i = 0; i < 3; ++i) {
        world[i] = 0.0f;
        for (u32 j = 0; j < 3; ++j) world[i] += (q[j] - v.m[3][j]) * v.m[i][j];
    }
    shadow.mPos = KxVector3{world[0], world[1], world[2], 0.0f};
    shadow.mQuat = character.mQuat;
    shadow.mOffsetAngle = KxVector3{character.mOffsetAngle.x, character.mOffsetAngle.y, character.mOffsetAngle.z, 0.0f};
    const uModelMotion& from = character.getMotionLayer(0);
    uModelMotion& to = shadow.getMotionLayer(0);
    to.setMotionNo(from.mMotionNo);
    to.mSpeed = from.mSpeed;
    to.mFrame = to.mPosition = from.mFrame;
    to.mAttr = from.mAttr;
    to.mInterFrame = from.mInterFrame;
    to.mInterCount = from.mInterCount;
    shadow.mTransparency = mOpacity * character.mTransparency;
}

void ShadowCharacterParts::updateMaterials(uActorModel& shadow, uActorModel* character) const {
    for (u32 m = 0; mForceEnable && m < shadow.getMaterialNum(); ++m) {
        nDraw::Material* material = shadow.getMaterial(m);
        const nDraw::Animation* set = material != nullptr ? material->getAnimationSet() : nullptr;
        nDraw::Animation::Clip clip{};
        if (set == nullptr || material->getAnimation(FORCED_SLOT) == mForcedAnimation) continue;
        if (u32(mForcedAnimation) >= set->getClipCount() || !set->getClip(u32(mForcedAnimation), clip)) continue;
        material->setAnimation(FORCED_SLOT, s16(mForcedAnimation));
    }
    for (u32 part = 0; character != nullptr && part < uBaseModel::PART_BITS; ++part)
        shadow.setPartsDisp(character->getPartsDisp(part), part);
    shadow.updateMaterialAnimation();
}

void ShadowCharacterParts::flatten(uActorModel& shadow) const {
    const uCamera* camera = followCamera(false);
    if (camera == nullptr) return;
    f32 n[3] = {camera->mCameraPos.x - shadow.mPos.x, camera->mCameraPos.y - camera->mTargetPos.y,
                camera->mCameraPos.z - shadow.mPos.z};
    const f32 length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length >= NORMALISE_LIMIT) {
        for (f32& c : n) c /= length;
    }
    // S = I + (k - 1) n n^T on the rows of the rotation part.
    const f32 k = mFlattenScale.z;
    // The unit keeps its world matrix to itself; the shadow reshapes its own
    // right after computing it.
    KxMatrix44& world = const_cast<KxMatrix44&>(shadow.worldMatrix());
    for (u32 row = 0; row < 3; ++row) {
        const f32 r[3] = {world.m[row][0], world.m[row][1], world.m[row][2]};
        const f32 along = (r[0] * n[0] + r[1] * n[1] + r[2] * n[2]) * (k - 1.0f);
        for (u32 c = 0; c < 3; ++c) world.m[row][c] = r[c] + along * n[c];
    }
}
