// The VX character's state record: written from a character and applied to
// a new one. Records come from save files, so every number is held to what
// it indexes before use: actions go through the action controller's bound,
// positions through the position table's, facial indexes stay within the
// facial list, and floats that are not finite restore as a neutral value.
#include "game/setvx/character/uCharacterState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/setvx/character/uCharacter.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

// The record's fields.
enum Offset : u32 {
    OFFSET_ID = 0,
    OFFSET_ACTION = 2,
    OFFSET_FLAGS = 4,
    OFFSET_PLACEMENT = 8,
    OFFSET_FORCED_TALKING = 12,
    OFFSET_PLAY_FLAG = cCharacterStateRecord::PLAYABLE,
    OFFSET_EYE_SIDE = 14,
    OFFSET_EYE_UP_DOWN = 15,
    OFFSET_ALPHA_VALUE = 16,
    OFFSET_ALPHA = 20,
    OFFSET_STATE = 24,
    OFFSET_POSITION = 28,
    OFFSET_PLACE = 30,
    OFFSET_SHADOW_OFFSET = 32,
    OFFSET_FRAME = 48,
    OFFSET_EXPRESSION_BASE = 52,
    OFFSET_REQUESTED_PATTERN = 53,
    OFFSET_EXPRESSION_SIGN = 54,
    OFFSET_UPPER_FACIAL = 56,
    OFFSET_LOWER_FACIAL = 57,
    OFFSET_CHECK_BG_FADER = 58,
    OFFSET_SCRIPT_POS = 64,
    OFFSET_SCRIPT_POS_START = 80,
    OFFSET_SCRIPT_POS_END = 96,
    OFFSET_SCRIPT_POS_FRAME = 112,
    OFFSET_SCRIPT_POS_LENGTH = 116,
    OFFSET_SCRIPT_ROT_Y = 128,
    OFFSET_NECK = 148,
    OFFSET_POS = 176,
    OFFSET_QUAT = 192,
    OFFSET_SCALE = 208,
};

// Flags word: bit 0 marks a written record.
constexpr u32 FLAG_STORED = 1u << 0;
constexpr u32 FLAG_CANCEL_CAMERA = 1u << 1;

// The shadow character a restored record brings back.
constexpr s32 RESTORED_SHADOW_ANIMATION = 2;
constexpr f32 RESTORED_SHADOW_OPACITY = 0.8f;
constexpr u32 RESTORED_SHADOW_GROUP = 0;

constexpr u32 NO_START_BITS = uCharacter::STATE_NO_START | uCharacter::STATE_START_PENDING;

template <class T>
void write(cCharacterStateRecord* record, u32 offset, T value) {
    static_assert(sizeof(T) <= cCharacterStateRecord::SIZE);
    std::memcpy(record->mBytes + offset, &value, sizeof value);
}

template <class T>
T read(const cCharacterStateRecord* record, u32 offset) {
    T value{};
    std::memcpy(&value, record->mBytes + offset, sizeof value);
    return value;
}

f32 finiteOr(f32 value, f32 fallback) { return std::isfinite(value) ? value : fallback; }

// Three floats and a zero w.
void writePoint(cCharacterStateRecord* record, u32 offset, f32 x, f32 y, f32 z) {
    const f32 values[4] = {x, y, z, 0.0f};
    std::memcpy(record->mBytes + offset, values, sizeof values);
}

// Three floats, each `fallback` where it is not finite; w 0.
KxVector3 readPoint(const cCharacterStateRecord* record, u32 offset, f32 fallback) {
    f32 values[3];
    std::memcpy(values, record->mBytes + offset, sizeof values);
    return KxVector3{finiteOr(values[0], fallback), finiteOr(values[1], fallback), finiteOr(values[2], fallback), 0.0f};
}

// Kind, start, end, the length as the frame, the length: a restored
// change stands at its end.
void writeChange(cCharacterStateRecord* record, u32 offset, const cInterpolator<f32>& change) {
    write<s32>(record, offset, change.mKind);
    write<f32>(record, offset + 4, change.mStart);
    write<f32>(record, offset + 8, change.mEnd);
    write<f32>(record, offset + 12, change.mDuration);
    write<f32>(record, offset + 16, change.mDuration);
}

// The frame and length as the interpolator needs them: a finite positive
// length (else none) and a frame within it.
template <class T>
void keepTiming(cInterpolator<T>& change, f32 frame, f32 length) {
    change.mDuration = std::isfinite(length) && length > 0.0f ? length : 0.0f;
    change.mTime = std::isfinite(frame) ? std::clamp(frame, 0.0f, change.mDuration) : change.mDuration;
}

void readChange(const cCharacterStateRecord* record, u32 offset, cInterpolator<f32>& change) {
    change.mKind = read<s32>(record, offset);
    change.mStart = finiteOr(read<f32>(record, offset + 4), 0.0f);
    change.mEnd = finiteOr(read<f32>(record, offset + 8), 0.0f);
    keepTiming(change, read<f32>(record, offset + 12), read<f32>(record, offset + 16));
}

s16 signOf(s32 value) { return s16(value > 0 ? 1 : value < 0 ? -1 : 0); }

// A facial index of the record: 0 (none) unless the facial list has it.
u32 facialOrNone(const rCharacter* resource, s8 index) {
    return resource != nullptr && index > 0 && u32(index) <= resource->mFacialMotions.getLength() ? u32(index) : 0;
}

}  // namespace

void uCharacter::storeState(cStateRecord* record) {
    if (record == nullptr) return;
    const uShadowCharacter* shadow = getShadowCharacter();
    mState = shadow != nullptr ? mState | STATE_SHADOW : mState & ~STATE_SHADOW;
    write<u16>(record, OFFSET_ID, u16(mId));
    write<u16>(record, OFFSET_ACTION, u16(mAction));
    write<u32>(record, OFFSET_FLAGS, FLAG_STORED | (getCancelCamera() ? FLAG_CANCEL_CAMERA : 0u));
    write<u32>(record, OFFSET_PLACEMENT, mPlacement);
    write<u8>(record, OFFSET_FORCED_TALKING, (mState & STATE_FORCED_TALKING) != 0 ? 1 : 0);
    write<u8>(record, OFFSET_PLAY_FLAG, mSeCtrl.mPlayFlag ? 1 : 0);
    write<s8>(record, OFFSET_EYE_SIDE, mEyeSideState);
    write<s8>(record, OFFSET_EYE_UP_DOWN, mEyeUpDownState);
    write<f32>(record, OFFSET_ALPHA_VALUE, mAlphaFadeCtrl.getValue());
    write<f32>(record, OFFSET_ALPHA, mAlphaFadeCtrl.getAlpha());
    write<u32>(record, OFFSET_STATE, mState);
    write<s16>(record, OFFSET_POSITION, s16(mPosition));
    write<s16>(record, OFFSET_PLACE, s16(mPlace));
    const KxVector3 offset = shadow != nullptr ? shadow->mViewOffset : KxVector3{};
    writePoint(record, OFFSET_SHADOW_OFFSET, offset.x, offset.y, offset.z);
    write<f32>(record, OFFSET_FRAME, mActionCtrl.getFrame());
    write<s8>(record, OFFSET_EXPRESSION_BASE, mExpressionBase);
    write<s8>(record, OFFSET_REQUESTED_PATTERN, mRequestedPattern);
    write<s16>(record, OFFSET_EXPRESSION_SIGN, signOf(mExpressionLength));
    write<s8>(record, OFFSET_UPPER_FACIAL, s8(mActionCtrl.mUpperFacialIndex));
    write<s8>(record, OFFSET_LOWER_FACIAL, s8(mActionCtrl.mLowerFacialIndex));
    write<u8>(record, OFFSET_CHECK_BG_FADER, mCheckBgFader ? 1 : 0);
    write<s32>(record, OFFSET_SCRIPT_POS, mScriptPos.mKind);
    writePoint(record, OFFSET_SCRIPT_POS_START, mScriptPos.mStart.x, mScriptPos.mStart.y, mScriptPos.mStart.z);
    writePoint(record, OFFSET_SCRIPT_POS_END, mScriptPos.mEnd.x, mScriptPos.mEnd.y, mScriptPos.mEnd.z);
    write<f32>(record, OFFSET_SCRIPT_POS_FRAME, mScriptPos.mDuration);
    write<f32>(record, OFFSET_SCRIPT_POS_LENGTH, mScriptPos.mDuration);
    writeChange(record, OFFSET_SCRIPT_ROT_Y, mScriptRotY);
    writeChange(record, OFFSET_NECK, mNeckConstraint.mRotY);
    writePoint(record, OFFSET_POS, mPos.x, mPos.y, mPos.z);
    const f32 quat[4] = {mQuat.x, mQuat.y, mQuat.z, mQuat.w};
    std::memcpy(record->mBytes + OFFSET_QUAT, quat, sizeof quat);
    writePoint(record, OFFSET_SCALE, mScale.x, mScale.y, mScale.z);
}

void uCharacter::restoreState(const cStateRecord* record) {
    if (record == nullptr) return;
    setPosition(read<s16>(record, OFFSET_POSITION), read<s16>(record, OFFSET_PLACE));
    mState = read<u32>(record, OFFSET_STATE);
    if ((mState & STATE_START_PENDING) != 0) mState |= NO_START_BITS;
    setAction(read<u16>(record, OFFSET_ACTION));
    mState = read<u8>(record, OFFSET_FORCED_TALKING) != 0 ? mState | STATE_FORCED_TALKING : mState & ~STATE_FORCED_TALKING;
    mSeCtrl.mPlayFlag = false;
    mPlacement = read<u32>(record, OFFSET_PLACEMENT);
    mAlphaFadeCtrl.setAlpha(finiteOr(read<f32>(record, OFFSET_ALPHA), 1.0f));
    const bool fadedOut = read<f32>(record, OFFSET_ALPHA_VALUE) == 0.0f;
    mAlphaFadeCtrl.start(fadedOut ? cFadeCtrl::FADE_OUT : cFadeCtrl::FADE_IN, 0.0f);
    mState |= NO_START_BITS;
    const f32 frame = read<f32>(record, OFFSET_FRAME);
    mActionCtrl.mRestoredFrame = std::isfinite(frame) && frame >= 0.0f ? frame : 0.0f;
    // Patterns index nothing here: playing one reads the character's table
    // only within its limit.
    mExpressionBase = read<s8>(record, OFFSET_EXPRESSION_BASE);
    mRequestedPattern = read<s8>(record, OFFSET_REQUESTED_PATTERN);
    mExpressionLength = signOf(read<s16>(record, OFFSET_EXPRESSION_SIGN));
    mEyeSideState = read<s8>(record, OFFSET_EYE_SIDE);
    mEyeUpDownState = read<s8>(record, OFFSET_EYE_UP_DOWN);
    const rCharacter* resource = getResource();
    const bool reapply = mActionCtrl.mWaitAllowed || mActionCtrl.mTalkAllowed;
    mActionCtrl.mUpperFacialIndex = facialOrNone(resource, read<s8>(record, OFFSET_UPPER_FACIAL));
    if (reapply) mActionCtrl.setUpperFacial(mActionCtrl.mBlendNo2, mActionCtrl.mWaitAllowed, mActionCtrl.mTalkAllowed);
    mActionCtrl.mLowerFacialIndex = facialOrNone(resource, read<s8>(record, OFFSET_LOWER_FACIAL));
    if (reapply) mActionCtrl.setLowerFacial(mActionCtrl.mBlendNo1, mActionCtrl.mWaitAllowed, mActionCtrl.mTalkAllowed);
    mCheckBgFader = read<u8>(record, OFFSET_CHECK_BG_FADER) != 0;
    if ((mState & STATE_SHADOW) != 0) restoreShadow(readPoint(record, OFFSET_SHADOW_OFFSET, 0.0f));
    mState = getShadowCharacter() != nullptr ? mState | STATE_SHADOW : mState & ~STATE_SHADOW;
}

// The shadow held, or a new one on the companion line; without a unit
// system or a line to put it on, none.
void uCharacter::restoreShadow(const KxVector3& viewOffset) {
    uShadowCharacter* shadow = getShadowCharacter();
    if (shadow == nullptr) {
        shadow = kxNew<uShadowCharacter>();
        sUnit* units = sUnit::getInstance();
        if (shadow == nullptr || units == nullptr || !units->addUnit(COMPANION_LINE, shadow, RESTORED_SHADOW_GROUP)) {
            kxDelete(shadow);
            return;
        }
        shadow->setCharacter(this);
        attachShadowCharacter(shadow);
    }
    shadow->setCancelCamera(getCancelCamera());
    shadow->setMaterialAnimation(RESTORED_SHADOW_ANIMATION);
    shadow->setViewOffset(viewOffset);
    shadow->setOpacity(RESTORED_SHADOW_OPACITY);
}

void uCharacter::restoreScriptPos(const cStateRecord* record) {
    if (record == nullptr) return;
    mScriptPos.mKind = read<s32>(record, OFFSET_SCRIPT_POS);
    mScriptPos.mStart = readPoint(record, OFFSET_SCRIPT_POS_START, 0.0f);
    mScriptPos.mEnd = readPoint(record, OFFSET_SCRIPT_POS_END, 0.0f);
    keepTiming(mScriptPos, read<f32>(record, OFFSET_SCRIPT_POS_FRAME), read<f32>(record, OFFSET_SCRIPT_POS_LENGTH));
}

void uCharacter::restoreScriptRotY(const cStateRecord* record) {
    if (record != nullptr) readChange(record, OFFSET_SCRIPT_ROT_Y, mScriptRotY);
}

void uCharacter::restoreNeck(const cStateRecord* record) {
    if (record != nullptr) readChange(record, OFFSET_NECK, mNeckConstraint.mRotY);
}

void uCharacter::restoreTransform(const cStateRecord* record) {
    if (record == nullptr) return;
    mPos = readPoint(record, OFFSET_POS, 0.0f);
    f32 quat[4];
    std::memcpy(quat, record->mBytes + OFFSET_QUAT, sizeof quat);
    const bool finite = std::all_of(quat, quat + 4, [](f32 v) { return std::isfinite(v); });
    mQuat = finite ? KxQuaternion{quat[0], quat[1], quat[2], quat[3]} : KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
    mScale = readPoint(record, OFFSET_SCALE, 1.0f);
}

}  // namespace nVX
