// The QK character's material patterns: the set's material tables name,
// per pattern, the material part and the animation its slot 1 plays.
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"

namespace nQK {

namespace {

constexpr u32 PATTERN_SLOT = 1;
constexpr u32 LOCK_SLOT = 0;
constexpr u32 CLIP_LOCKED = 0x1;

// The table row of pattern p of a table: false past the table's rows.
template <class Table>
bool tableRow(const Table* table, s32 pattern, s32& part, s32& animation) {
    const auto* row = pattern >= 0 ? kxTableRow(table, u32(pattern)) : nullptr;
    if (row == nullptr) return false;
    part = s32(row->id);
    animation = s32(row->no);
    return true;
}

// The clip slot 0 plays locks the material's pattern.
bool isPatternLocked(const nDraw::Material& material) {
    const nDraw::Animation* set = material.getAnimationSet();
    nDraw::Animation::Clip clip{};
    const s16 playing = material.getAnimation(LOCK_SLOT);
    return set != nullptr && playing >= 0 && set->getClip(u32(playing), clip) && (clip.mFlags & CLIP_LOCKED) != 0;
}

}  // namespace

bool uCharacter::findMaterialPattern(s32 pattern, s32& part, s32& animation) const {
    const sAppTable* t = sScenario::getQKTables();
    switch (mId) {
        case 1:
        case 138: return t != nullptr && tableRow(t->mMATERIAL000, pattern, part, animation);
        case 2:
        case 141: return t != nullptr && tableRow(t->mMATERIAL010, pattern, part, animation);
        case 19:
        case 142: return t != nullptr && tableRow(t->mMATERIAL011, pattern, part, animation);
        case 3:
        case 143: return t != nullptr && tableRow(t->mMATERIAL030, pattern, part, animation);
        case 4: return t != nullptr && tableRow(t->mMATERIAL040, pattern, part, animation);
        case 5: return t != nullptr && tableRow(t->mMATERIAL050, pattern, part, animation);
        case 10: return t != nullptr && tableRow(t->mMATERIAL051, pattern, part, animation);
        case 23: return t != nullptr && tableRow(t->mMATERIAL100, pattern, part, animation);
        case 46: return t != nullptr && tableRow(t->mMATERIAL151, pattern, part, animation);
        case 71: return t != nullptr && tableRow(t->mMATERIAL205, pattern, part, animation);
        case 36: return t != nullptr && tableRow(t->mMATERIAL209, pattern, part, animation);
        case 68: return t != nullptr && tableRow(t->mMATERIAL230, pattern, part, animation);
        default:
            part = EVERY_PART;
            animation = pattern;
            return true;
    }
}

void uCharacter::updateMaterialPattern(s32 pattern) {
    s32 part = EVERY_PART;
    s32 animation = -1;
    if (!findMaterialPattern(pattern, part, animation) || animation < 0) return;
    const bool changed = pattern != mAppliedPattern;
    if (changed) mPatternRate = mPatternTime = 0.0f;
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        nDraw::Material* material = getMaterial(m);
        const nDraw::Animation* set = material != nullptr ? material->getAnimationSet() : nullptr;
        if (set == nullptr || (part != EVERY_PART && material->getID() != u32(part))) continue;
        nDraw::Animation::Clip clip{};
        if (set->getClipCount() <= u32(animation) || !set->getClip(u32(animation), clip) || isPatternLocked(*material)) continue;
        const f32 length = f32(clip.mDuration);
        if (mPatternFrames == 0 || (mPatternFrames < 0 && length < mPatternTime)) mPatternTime = length;
        if (material->getAnimation(PATTERN_SLOT) != animation) {
            if (mPatternFrames <= 0 && changed) mPatternTime = length;
            material->setAnimation(PATTERN_SLOT, s16(animation));
        }
        if (mPatternFrames != 0) {
            mPatternRate = length / f32(mPatternFrames);
            material->mAnimationSpeed = mPatternRate;
        }
        material->setAnimationTime(PATTERN_SLOT, mPatternTime);
    }
    mPatternTime += mPatternRate * mDeltaTime;
    if (mPatternTime < 0.0f) mPatternTime = 0.0f;
}

}  // namespace nQK
