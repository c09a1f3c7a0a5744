// The character state record of the save image: written from a character
// and read back into one. The record comes from a save file, so every
// number it carries passes the bounds of what it indexes before use.
#include <cmath>
#include <cstring>

#include "game/setqk/character/uCharacter.h"
#include "game/setqk/character/uShadowCharacter.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

// The shadow character a restored record brings back.
constexpr s32 RESTORED_SHADOW_ANIMATION = 2;
constexpr f32 RESTORED_SHADOW_OPACITY = 0.8f;
// The requested material patterns the stage knows.
constexpr s32 PATTERN_MAX = 6;

template <class T>
void put(cCharacterStateRecord* record, u32 offset, T value) {
    std::memcpy(record->mBytes + offset, &value, sizeof value);
}

template <class T>
T get(const cCharacterStateRecord* record, u32 offset) {
    T value;
    std::memcpy(&value, record->mBytes + offset, sizeof value);
    return value;
}

template <class V>
void putVector(cCharacterStateRecord* record, u32 offset, const V& v, bool zeroW) {
    const f32 values[4] = {v.x, v.y, v.z, zeroW ? 0.0f : v.w};
    std::memcpy(record->mBytes + offset, values, sizeof values);
}

template <class V = KxVector4>
V getVector(const cCharacterStateRecord* record, u32 offset) {
    f32 values[4];
    std::memcpy(values, record->mBytes + offset, sizeof values);
    return V{values[0], values[1], values[2], values[3]};
}

// kind, start, end, time (written as the length), length.
void putInterpolator(cCharacterStateRecord* record, u32 offset, const cInterpolator<f32>& value) {
    put<u32>(record, offset, u32(value.mKind));
    put<f32>(record, offset + 4, value.mStart);
    put<f32>(record, offset + 8, value.mEnd);
    put<f32>(record, offset + 12, value.mDuration);
    put<f32>(record, offset + 16, value.mDuration);
}

void getInterpolator(const cCharacterStateRecord* record, u32 offset, cInterpolator<f32>& value) {
    value.mKind = s32(get<u32>(record, offset));
    value.mStart = get<f32>(record, offset + 4);
    value.mEnd = get<f32>(record, offset + 8);
    value.mTime = get<f32>(record, offset + 12);
    value.mDuration = get<f32>(record, offset + 16);
}

// A saved float that is not a number, or infinite, counts as `fallback`.
f32 finiteOr(f32 value, f32 fallback) { return std::isfinite(value) ? value : fallback; }

s8 signOf(s32 value) { return s8(value > 0 ? 1 : value < 0 ? -1 : 0); }

// A saved pattern byte: none (-1) unless it names a pattern of the stage.
s8 patternOrNone(s8 pattern) { return pattern >= 0 && pattern <= PATTERN_MAX ? pattern : -1; }

// A saved facial index: 0 (none) unless the resource has that description.
u32 facialOrNone(const rCharacter* resource, s8 saved) {
    const s32 index = saved;
    if (resource == nullptr || index <= 0 || u32(index) > resource->mFacialMotions.getLength()) return 0;
    return u32(index);
}

}  // namespace

void uCharacter::storeState(cStateRecord* record) {
    if (record == nullptr) return;
    std::memset(record->mBytes, 0, sizeof record->mBytes);
    const uShadowCharacter* shadow = getShadowCharacter();
    setStateBit(STATE_SHADOW_CHARACTER, shadow != nullptr);
    put<u16>(record, 0x00, u16(mId));
    put<u16>(record, 0x02, u16(mActionNo));
    put<u32>(record, 0x04, 1u | (getCancelCamera() ? 2u : 0u));
    put<u32>(record, 0x08, mPlacement);
    put<u8>(record, 0x0C, (mState & STATE_FORCED_TALKING) != 0 ? 1 : 0);
    put<u8>(record, 0x0D, mSeCtrl.mPlayFlag ? 1 : 0);
    put<s8>(record, 0x0E, mEyeSideState);
    put<s8>(record, 0x0F, mEyeUpDownState);
    put<f32>(record, 0x10, mAlphaFadeCtrl.getAlpha());
    put<f32>(record, 0x14, mAlphaFadeCtrl.getAlphaScale());
    put<u32>(record, 0x18, mState);
    put<s16>(record, 0x1C, s16(mPositionNo));
    put<s16>(record, 0x1E, s16(mPlaceNo));
    putVector(record, 0x20, shadow != nullptr ? KxVector4{shadow->mViewOffset.x, shadow->mViewOffset.y, shadow->mViewOffset.z, 0.0f} : KxVector4{}, true);
    put<f32>(record, 0x30, mActionCtrl.getFrame());
    put<s8>(record, 0x34, mPatternByte);
    put<s8>(record, 0x35, mRequestedPattern);
    put<s16>(record, 0x36, signOf(mPatternFrames));
    put<s8>(record, 0x38, s8(getUpperFacial()));
    put<s8>(record, 0x39, s8(getLowerFacial()));
    put<u8>(record, 0x3A, mCheckBgFader ? 1 : 0);
    put<u32>(record, 0x40, u32(mScriptPos.mKind));
    putVector(record, 0x50, mScriptPos.mStart, true);
    putVector(record, 0x60, mScriptPos.mEnd, true);
    put<f32>(record, 0x70, mScriptPos.mDuration);
    put<f32>(record, 0x74, mScriptPos.mDuration);
    putInterpolator(record, 0x80, mScriptRotY);
    putInterpolator(record, 0x94, mScriptSpeed);
    putInterpolator(record, 0xA8, mScriptScale);
    putInterpolator(record, 0xBC, mNeckConstraint.mRotY);
    putVector(record, 0xD0, mPos, true);
    putVector(record, 0xE0, mQuat, false);
    putVector(record, 0xF0, mScale, true);
    put<f32>(record, 0x100, mDeltaTimeScale);
}

void uCharacter::restoreState(const cStateRecord* record) {
    if (record == nullptr) return;
    setPosition(get<s16>(record, 0x1C), get<s16>(record, 0x1E));
    mState = get<u32>(record, 0x18);
    if ((mState & STATE_NO_START_LATCH) != 0) mState |= STATE_NO_START | STATE_NO_START_LATCH;
    setAction(get<u16>(record, 0x02));
    setStateBit(STATE_FORCED_TALKING, get<u8>(record, 0x0C) != 0);
    mSeCtrl.mPlayFlag = false;
    mPlacement = get<u32>(record, 0x08);
    mAlphaFadeCtrl.setAlpha(finiteOr(get<f32>(record, 0x14), 1.0f));
    mAlphaFadeCtrl.start(get<f32>(record, 0x10) == 0.0f ? cFadeCtrl::FADE_OUT : cFadeCtrl::FADE_IN, 0.0f);
    mState |= STATE_NO_START | STATE_NO_START_LATCH;
    const f32 frame = get<f32>(record, 0x30);
    mActionCtrl.mStartFrame = std::isfinite(frame) && frame >= 0.0f ? frame : 0.0f;
    mPatternByte = patternOrNone(get<s8>(record, 0x34));
    mRequestedPattern = patternOrNone(get<s8>(record, 0x35));
    mPatternFrames = get<s16>(record, 0x36) > 0 ? 1 : get<s16>(record, 0x36) < 0 ? -1 : 0;
    mEyeSideState = get<s8>(record, 0x0E);
    mEyeUpDownState = get<s8>(record, 0x0F);
    const rCharacter* resource = getResource();
    setUpperFacial(facialOrNone(resource, get<s8>(record, 0x38)));
    setLowerFacial(facialOrNone(resource, get<s8>(record, 0x39)));
    mCheckBgFader = get<u8>(record, 0x3A) != 0;
    mShadowCharacter.set(nullptr);
    if ((mState & STATE_SHADOW_CHARACTER) != 0) {
        auto* shadow = kxNew<uShadowCharacter>();
        sUnit* units = sUnit::getInstance();
        if (shadow != nullptr && units != nullptr && units->addUnit(COMPANION_LINE, shadow, shadow->getDefaultUnitGroup())) {
            shadow->setCharacter(this);
            attachShadowCharacter(shadow);
            shadow->setMaterialAnimation(RESTORED_SHADOW_ANIMATION);
            const KxVector4 offset = getVector(record, 0x20);
            shadow->setViewOffset(KxVector3{offset.x, offset.y, offset.z, 0.0f});
            shadow->setOpacity(RESTORED_SHADOW_OPACITY);
        } else {
            kxDelete(shadow);
        }
    }
    setStateBit(STATE_SHADOW_CHARACTER, mShadowCharacter.get() != nullptr);
    mState &= ~STATE_ACTION_CHANGED;
    mDeltaTimeScale = finiteOr(get<f32>(record, 0x100), 1.0f);
}

void uCharacter::restoreScriptPos(const cStateRecord* record) {
    if (record == nullptr) return;
    mScriptPos.mKind = s32(get<u32>(record, 0x40));
    mScriptPos.mStart = getVector<KxVector3>(record, 0x50);
    mScriptPos.mEnd = getVector<KxVector3>(record, 0x60);
    mScriptPos.mTime = get<f32>(record, 0x70);
    mScriptPos.mDuration = get<f32>(record, 0x74);
}

void uCharacter::restoreScriptRotY(const cStateRecord* record) {
    if (record != nullptr) getInterpolator(record, 0x80, mScriptRotY);
}

void uCharacter::restoreScriptSpeed(const cStateRecord* record) {
    if (record != nullptr) getInterpolator(record, 0x94, mScriptSpeed);
}

void uCharacter::restoreScriptScale(const cStateRecord* record) {
    if (record != nullptr) getInterpolator(record, 0xA8, mScriptScale);
}

void uCharacter::restoreNeck(const cStateRecord* record) {
    if (record != nullptr) getInterpolator(record, 0xBC, mNeckConstraint.mRotY);
}

void uCharacter::restoreTransform(const cStateRecord* record) {
    if (record == nullptr) return;
    mPos = getVector<KxVector3>(record, 0xD0);
    mPos.w = 0.0f;
    mQuat = getVector<KxQuaternion>(record, 0xE0);
    mScale = getVector<KxVector3>(record, 0xF0);
    mScale.w = 0.0f;
}

}  // namespace nQK
