// How a VX character looks beyond its motions: the one-frame material
// overrides, the gaze offsets of the eye materials, the expression patterns
// played on material animation slot 1, the parts shown by the resource, by
// the side the camera sees and by game flags, the flip of its motions, the
// outline parameters and the mirrored rasterizer state.
#include <algorithm>
#include <cmath>

#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/setvx/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "render/camera/uCamera.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"

namespace nVX {

namespace {

constexpr u32 PATTERN_SLOT = 1;
constexpr u32 MARK_SLOT = 0;
constexpr u32 CLIP_MARKED = 0x1;
// Constant-data blocks of the character materials.
constexpr u32 UV_BLOCK = 0x6c801222;
constexpr u32 OUTLINE_BLOCK = 0x7d91328e;
constexpr u32 OUTLINE_WORDS = 5;
// Rasterizer states of the shader system's table.
constexpr u32 RASTERIZER_MIRRORED = 0x2ab011dd;
constexpr u32 RASTERIZER_PLAIN = 0x108cf1d0;
constexpr u32 SIDE_JOINT = 4;
constexpr f32 NORMALISE_LIMIT = 1.1920929e-7f;
// Character 10 shows part 74 by its pattern 1 or by story flag 271.
constexpr s32 FLAG_PART_CHARACTER = 10;
constexpr u32 FLAG_PART = 74;
constexpr s32 FLAG_PART_FLAG = 271;

void normalise2(f32& x, f32& z) {
    const f32 length = std::sqrt(x * x + z * z);
    if (length < NORMALISE_LIMIT) return;
    x /= length;
    z /= length;
}

template <class Table>
bool tableRow(const Table* table, s32 n, s32 limit, s32& controlId, s32& animation) {
    const auto* row = n >= 0 && n <= limit ? kxTableRow(table, u32(n)) : nullptr;
    if (row == nullptr) return false;
    controlId = s32(row->id);
    animation = s32(row->no);
    return true;
}

bool isMarked(const nDraw::Material& material) {
    const nDraw::Animation* set = material.getAnimationSet();
    const s16 playing = material.getAnimation(MARK_SLOT);
    nDraw::Animation::Clip clip{};
    return set != nullptr && playing >= 0 && set->getClip(u32(playing), clip) && (clip.mFlags & CLIP_MARKED) != 0;
}

}  // namespace

void uCharacter::forEachMaterial(void (*visit)(nDraw::Material&, void*), void* user) {
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        if (nDraw::Material* material = getMaterial(m)) visit(*material, user);
    }
}

// ---- Material parameters ----

void uCharacter::setMaterialParam(s32 kind, s32 controlId, const KxVector4& value) {
    for (u32 i = 0; i < mMaterialParamNum; ++i) {
        if (mMaterialParams[i].mKind == kind && mMaterialParams[i].mControlId == controlId) {
            mMaterialParams[i].mValue = value;
            return;
        }
    }
    if (mMaterialParamNum < MATERIAL_PARAM_NUM) mMaterialParams[mMaterialParamNum++] = MaterialParam{kind, controlId, value};
}

void uCharacter::applyMaterialParams() {
    const u32 count = std::min(mMaterialParamNum, MATERIAL_PARAM_NUM);
    for (u32 i = 0; i < count; ++i) {
        const MaterialParam& entry = mMaterialParams[i];
        for (u32 m = 0; m < getMaterialNum(); ++m) {
            nDraw::Material* material = getMaterial(m);
            if (material == nullptr || material->getID() != u32(entry.mControlId)) continue;
            if (entry.mKind == PARAM_COLOR) {
                material->setBaseColor(entry.mValue);
                continue;
            }
            if (material->getConstantData(UV_BLOCK) == nullptr) continue;
            const KxVector2 pair{entry.mValue.x, entry.mValue.y};
            if (entry.mKind == PARAM_UV_OFFSET) material->setUVOffset(pair);
            if (entry.mKind == PARAM_UV_SCALE) material->setUVScale(pair);
        }
    }
    mMaterialParamNum = 0;
}

void uCharacter::addEyeOffset(s32 controlId, f32 value[2]) const {
    const rCharacter* resource = getResource();
    if (resource == nullptr) return;
    const s8 side = mScale.x < 0.0f ? s8(-mEyeSideState) : mEyeSideState;
    resource->addEyeOffset(u32(controlId), value, side, mEyeUpDownState);
}

// ---- Expression patterns ----

bool uCharacter::findExpressionPattern(s32 n, s32& controlId, s32& animation) const {
    if (mId >= 70 && mId <= 74) {
        controlId = -1;
        animation = n;
        return n >= 0;
    }
    const sAppTable* t = getTables();
    if (t == nullptr) return false;
    switch (mId) {
        case 1: return tableRow(t->mMATERIAL000, n, 31, controlId, animation);
        case 2: return tableRow(t->mMATERIAL010, n, 31, controlId, animation);
        case 3: return tableRow(t->mMATERIAL030, n, 7, controlId, animation);
        case 5: return tableRow(t->mMATERIAL050, n, 31, controlId, animation);
        case 10: return tableRow(t->mMATERIAL051, n, 31, controlId, animation);
        case 21: return tableRow(t->mMATERIAL100, n, 31, controlId, animation);
        case 37: return tableRow(t->mMATERIAL204, n, 3, controlId, animation);
        case 97: return tableRow(t->mMATERIAL314, n, 32, controlId, animation);
        case 98: return tableRow(t->mMATERIAL315, n, 32, controlId, animation);
        default: return false;
    }
}

void uCharacter::playExpressionPattern(s32 pattern) {
    s32 controlId = -1;
    s32 animation = -1;
    if (!findExpressionPattern(pattern, controlId, animation) || animation < 0) return;
    const bool fresh = pattern != mCurrentPattern;
    if (fresh) mExpressionRate = mExpressionFrame = 0.0f;
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        nDraw::Material* material = getMaterial(m);
        const nDraw::Animation* set = material != nullptr ? material->getAnimationSet() : nullptr;
        if (set == nullptr || (controlId != -1 && material->getID() != u32(controlId))) continue;
        nDraw::Animation::Clip clip{};
        if (set->getClipCount() <= u32(animation) || !set->getClip(u32(animation), clip) || isMarked(*material)) continue;
        const f32 g = f32(clip.mDuration);
        if (mExpressionLength == 0 || (mExpressionLength < 0 && mExpressionFrame > g)) mExpressionFrame = g;
        if (material->getAnimation(PATTERN_SLOT) != animation) {
            if (mExpressionLength <= 0 && fresh) mExpressionFrame = g;
            material->setAnimation(PATTERN_SLOT, s16(animation));
        }
        if (mExpressionLength != 0) {
            mExpressionRate = g / f32(mExpressionLength);
            material->mAnimationSpeed = mExpressionRate;
        }
        material->setAnimationTime(PATTERN_SLOT, mExpressionFrame);
    }
    mExpressionFrame = std::max(0.0f, mExpressionFrame + mExpressionRate * mDeltaTime);
}

// ---- Parts ----

void uCharacter::resetPartsDisp(bool resetControls) {
    if (const rCharacter* resource = getResource()) {
        for (u32 part = 0; part < rCharacter::PARTS_NUM; ++part) setPartsDisp(resource->getPartsDisp(part), part);
    }
    if (resetControls) mMaterialCtrl.clearControlIds();
}

void uCharacter::updateSideParts() {
    const rCharacter* resource = getResource();
    const sAppCamera* cameras = sAppCamera::getInstance();
    cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    const uModel::Joint* joint = resource != nullptr ? findJoint(SIDE_JOINT) : nullptr;
    if (joint == nullptr || stage == nullptr || !stage->isKindOf(&uCamera::DTI)) return;
    KxVector3 f{joint->mWorldMatrix.m[2][0], joint->mWorldMatrix.m[2][1], joint->mWorldMatrix.m[2][2], 0.0f};
    const f32 length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (length >= NORMALISE_LIMIT) f = KxVector3{f.x / length, f.y / length, f.z / length, 0.0f};
    normalise2(f.x, f.z);
    const KxMatrix44 view = static_cast<uCamera*>(stage)->getViewMatrix();
    f32 vx = view.m[0][2];
    f32 vz = view.m[2][2];
    normalise2(vx, vz);
    const f32 s = f.z * vx - f.x * vz;
    const f32 threshold = resource->mPartsSideThreshold;
    if (resource->getLeftPartsNo() >= 0) setPartsDisp(s >= threshold, u32(resource->getLeftPartsNo()));
    if (resource->getRightPartsNo() >= 0) setPartsDisp(s < threshold, u32(resource->getRightPartsNo()));
}

void uCharacter::updateFlagParts() {
    const rCharacter* resource = getResource();
    sAppFlag* flags = sAppFlag::getInstance();
    if (resource == nullptr || flags == nullptr) return;
    if (resource->mReverseFlagType >= 0 && resource->mReverseFlagNo >= 0)
        flags->setFlag(u32(resource->mReverseFlagType), resource->mReverseFlagNo, mScale.x < 0.0f);
    if (mId == FLAG_PART_CHARACTER) {
        const sLauncher* launcher = sLauncher::getInstance();
        const bool vx = launcher != nullptr && launcher->getEpisodeSet() == sLauncher::EPISODE_VX;
        if (mRequestedPattern == 1 || (vx && flags->getFlag(5, FLAG_PART_FLAG))) setPartsDisp(true, FLAG_PART);
    }
    s32 remembered = -1;
    for (u32 i = 0; i < resource->mScriptPartsDisp.getLength(); ++i) {
        const auto* rule = static_cast<const rCharacter::ScriptPartsDisp*>(resource->mScriptPartsDisp.get(i));
        if (rule == nullptr || rule->mFlagType < 0 || rule->mFlagNo < 0 || rule->getPartsNo() < 0) continue;
        if (!flags->getFlag(u32(rule->mFlagType), rule->mFlagNo)) continue;
        const u32 part = u32(rule->getPartsNo());
        const s32 other = rule->getAnotherPartsNo();
        if (getPartsDisp(part) == rule->mDefaultVisibility) {
            setPartsDisp(!rule->mDefaultVisibility, part);
            if (other >= 0) {
                setPartsDisp(rule->mDefaultVisibility, u32(other));
                remembered = other;
            }
        } else if (other >= 0 && other != remembered &&
                   getMotionLayer(0).mFrame < getMotionLayer(0).mFrameMax - 1.0f &&
                   getPartsDisp(u32(other)) == rule->mDefaultVisibility) {
            setPartsDisp(!rule->mDefaultVisibility, u32(other));
        }
    }
}

// ---- Flip, outline and drawing ----

void uCharacter::setFlip(bool on) {
    const u32 attr = on ? mMotionCtrl.mMotionAttr | cMotionCtrl::FLIP_BIT : mMotionCtrl.mMotionAttr & ~cMotionCtrl::FLIP_BIT;
    mMotionCtrl.setMotionAttr(attr);
}

f32 uCharacter::getOutlineWord(u32 word) const {
    const u32 count = getMaterialNum();
    const nDraw::Material* last = count > 0 ? getMaterial(count - 1) : nullptr;
    const f32* block = last != nullptr && nDraw::Material::getConstantWords(OUTLINE_BLOCK) >= OUTLINE_WORDS
                           ? last->getConstantData(OUTLINE_BLOCK)
                           : nullptr;
    return block != nullptr ? block[word] : 0.0f;
}

void uCharacter::setOutlineWord(u32 word, f32 value) {
    if (nDraw::Material::getConstantWords(OUTLINE_BLOCK) < OUTLINE_WORDS) return;
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        const nDraw::Material* material = getMaterial(m);
        if (f32* block = material != nullptr ? material->getConstantData(OUTLINE_BLOCK) : nullptr) block[word] = value;
    }
}

KxVector4 uCharacter::getOutlineColor() const {
    const u32 count = getMaterialNum();
    const nDraw::Material* last = count > 0 ? getMaterial(count - 1) : nullptr;
    return last != nullptr ? last->getBaseColor() : KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
}

void uCharacter::setOutlineColor(KxVector4 colour) {
    forEachMaterial([](nDraw::Material& material, void* user) { material.setBaseColor(*static_cast<KxVector4*>(user)); },
                    &colour);
}

void uCharacter::draw(cDraw& ctx) {
    u32 state = mScale.x < 0.0f ? RASTERIZER_MIRRORED : RASTERIZER_PLAIN;
    forEachMaterial([](nDraw::Material& material, void* user) { material.setRasterizerState(*static_cast<u32*>(user)); },
                    &state);
    uAppModel::draw(ctx);
}

}  // namespace nVX
