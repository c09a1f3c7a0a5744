// Placement of a QK character on the numbered positions of the numbered
// places, its shadow model in step, and the scripted position, rotation,
// scale and speed changes (advanced by the frame step).
#include <cmath>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/CharacterPlacementParts.h"
#include "game/setqk/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr s32 COURT_PLACE = 1;
constexpr f32 SCALE_MATCH = 0.001f;

bool isCourtPlace(s32 place) { return place == 1 || place == 7 || place == 23; }

// The positions a court place shows mirrored.
bool isMirroredPosition(s32 id, s32 position) {
    if (position == 1 || position == 3 || position == 5 || position == 7) return true;
    return (id == 2 && position == 50) || (id == 162 && position == 16);
}

const APP_TABLE_POSITION::LIST* positionRow(s32 position) {
    const sAppTable* tables = sScenario::getQKTables();
    return position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, u32(position)) : nullptr;
}

uScene* currentScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

}  // namespace

uScene* uCharacter::findScene() { return currentScene(); }

uAppLayout* uCharacter::findLayout() const {
    if (const uScene* scene = currentScene()) {
        if (uAppLayout* layout = scene->getLayout()) return layout;
    }
    sAppUnit* units = sAppUnit::getInstance();
    cUnit* unit = units != nullptr ? units->findUnitOfClass(sAppUnit::LINE_LAYOUT, &uAppLayout::DTI, 0) : nullptr;
    return static_cast<uAppLayout*>(unit);
}

void uCharacter::applyConditionalPosition(s32& position, s32& place) const {
    const rCharacter* resource = getResource();
    const auto* entry = resource != nullptr ? resource->findConditionalPosition(s16(place), s16(position)) : nullptr;
    if (entry == nullptr) return;
    place = entry->mResultPlace;
    position = entry->mResultPosition;
}

const rCharacter::cCoordinateByPosition* uCharacter::findCoordinateEntry(s32 place, s32 position) const {
    const rCharacter* resource = getResource();
    if (resource == nullptr) return nullptr;
    const uAppLayout* layout = findLayout();
    return resource->findCoordinate(place, position, layout != nullptr ? u32(layout->getCameraPosition()) : 0);
}

bool uCharacter::findCoordinate(s32 place, s32 position, KxVector3& point, f32& rotation, f32& scale) const {
    return nCharacterPlacement::placementOf(findCoordinateEntry(place, position), positionRow(position), point, rotation,
                                            scale);
}

bool uCharacter::getCoordinate(KxVector3& point, f32& rotation, f32& scale) const {
    return findCoordinate(mPlaceNo, mPositionNo, point, rotation, scale);
}

void uCharacter::stopScriptMoves() {
    mScriptPos.mStart = KxVector3{};
    mScriptRotY.mStart = 0.0f;
    mScriptScale.mStart = 1.0f;
    stopScriptChange(mScriptPos);
    stopScriptChange(mScriptRotY);
    stopScriptChange(mScriptScale);
}

void uCharacter::setUniformScale(f32 x, f32 yz) {
    mScale = KxVector3{x, yz, yz, 0.0f};
    updateShadowTransform();
}

void uCharacter::setPosition(s32 position, s32 place) {
    applyConditionalPosition(position, place);
    bool bustUp = false;
    f32 sign = 1.0f;
    if (isCourtPlace(place)) {
        const auto* row = positionRow(position);
        bustUp = row != nullptr && row->bustup != 0;
        const rCharacter* resource = getResource();
        const bool reversible = resource != nullptr && resource->mReverseFlagType >= 0 && resource->mReverseFlagNo >= 0;
        if (reversible && isMirroredPosition(mId, position)) sign = -1.0f;
    }
    mPlacement = bustUp ? mPlacement | PLACEMENT_BUST_UP : mPlacement & ~PLACEMENT_BUST_UP;
    setLODType(bustUp ? 1 : -1);
    setCancelCamera(bustUp);
    mPositionNo = position;
    mPlaceNo = place;
    KxVector3 point{};
    f32 rotation = 0.0f;
    f32 scale = 1.0f;
    findCoordinate(place, position, point, rotation, scale);
    setTransform(point, rotation, 0.0f);
    if (mId == 98 && position == 3 && place == 32) {
        mScale = KxVector3{1.0f, 1.0f, 0.9f, 0.0f};
        updateShadowTransform();
    } else {
        setUniformScale(scale * sign, scale);
    }
    stopScriptMoves();
}

void uCharacter::requestPosition(s32 position, bool deferred) {
    if (!deferred) {
        setPosition(position, COURT_PLACE);
        return;
    }
    mPositionNo = position;
    mState |= STATE_REPLACE;
}

void uCharacter::applyRequestedPosition() {
    if ((mState & STATE_REPLACE) == 0) return;
    setPosition(mPositionNo, COURT_PLACE);
    mState &= ~STATE_REPLACE;
}

void uCharacter::setBustUpPosition(const KxVector3& point, f32 scale, f32 angle, s32 position, s32 place) {
    applyConditionalPosition(position, place);
    setLODType(1);
    mPlacement |= PLACEMENT_BUST_UP;
    setCancelCamera(true);
    mPositionNo = position;
    mPlaceNo = place;
    const auto* entry = findCoordinateEntry(place, position);
    const KxVector3 at = entry != nullptr ? entry->mCoordinate : point;
    const f32 rotation = entry != nullptr ? entry->mRotY : angle;
    const f32 size = entry != nullptr ? entry->mScale : scale;
    setTransform(at, rotation, 0.0f);
    setUniformScale(size, size);
    stopScriptMoves();
}

void uCharacter::placeAt(f32 x, f32 y, f32 z, f32 angle) {
    mPlacement &= ~PLACEMENT_BUST_UP;
    setTransform(KxVector3{x, y, z, 0.0f}, angle, 0.0f);
    mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mPositionNo = -1;
}

void uCharacter::placeAt(const KxVector3& point, f32 scale, f32, f32 angle, s32, s32) {
    placeAt(point.x, point.y, point.z, angle);
    mScale = KxVector3{scale, scale, scale, 0.0f};
}

void uCharacter::setTransform(const KxVector3& point, f32 yaw, f32 pitch) {
    if (isBustUp()) {
        setAngleY(yaw / DEGREES_PER_RADIAN);
    } else {
        KxVector3 angles = getAngle();
        angles.y = yaw / DEGREES_PER_RADIAN;
        angles.x = pitch / DEGREES_PER_RADIAN;
        setAngle(angles);
    }
    mPos = KxVector3{point.x, point.y, point.z, 0.0f};
}

void uCharacter::resetFacing() {
    stopScriptChange(mScriptRotY);
    mScriptRotYHold = false;
    mNeckConstraint.stop();
    KxVector3 point{};
    f32 rotation = 0.0f;
    f32 scale = 1.0f;
    if (getCoordinate(point, rotation, scale)) setAngleY(rotation / DEGREES_PER_RADIAN);
    mEyeSideState = 0;
    mEyeUpDownState = 0;
}

bool uCharacter::getCameraOffset(s32 position, KxVector3& cameraOffset, KxVector3& targetOffset, f32& frames) const {
    const rCharacter* resource = getResource();
    const auto* entry = resource != nullptr ? resource->findCameraOffset(position) : nullptr;
    if (entry == nullptr) return false;
    cameraOffset = entry->mCameraOffset;
    targetOffset = entry->mTargetOffset;
    frames = entry->mFrame;
    return true;
}

void uCharacter::updateLookDownCut() {
    const rCharacter* resource = getResource();
    const uScene* scene = currentScene();
    if (resource == nullptr || scene == nullptr) return;
    if (scene->isLookDownCut()) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
        const s32 cut = stage != nullptr && stage->isKindOf(&uAppMotionCamera::DTI)
                            ? s32(static_cast<const uAppMotionCamera*>(stage)->mCut)
                            : -1;
        mpLookDownCut = resource->findLookDownCutPosition(s16(mPositionNo), s16(mActionNo), s16(cut));
        return;
    }
    if (mpLookDownCut == nullptr) return;
    setPosition(mPositionNo, mPlaceNo);
    mpLookDownCut = nullptr;
}

void uCharacter::applyLookDownCut() {
    if (mpLookDownCut == nullptr) return;
    stopScriptChange(mScriptPos);
    stopScriptChange(mScriptRotY);
    stopScriptChange(mScriptScale);
    mNeckConstraint.stop();
    mPos = mpLookDownCut->mCoordinate;
    mPos.w = 0.0f;
    setAngleY(mpLookDownCut->mAngle / DEGREES_PER_RADIAN);
    const f32 scale = mpLookDownCut->mScale;
    if (mId == 120) {
        mScale = KxVector3{0.9f, 1.06f, 1.06f, 0.0f};
        updateShadowTransform();
    } else {
        setUniformScale(scale, scale);
    }
}

void uCharacter::updateShadowTransform() {
    const rCharacter* resource = getResource();
    uAppModel* shadow = getShadowModel();
    if (resource == nullptr || shadow == nullptr) return;
    shadow->mScale = mScale;
    const KxVector3& offset = resource->mShadowOffset;
    shadow->mOffsetPos = KxVector3{offset.x * mScale.x, offset.y * mScale.y, offset.z * mScale.z, 0.0f};
}

// ---- Scripted changes ----

void uCharacter::startScriptMove(const KxVector3& point, f32 frames, s32 kind, bool immediate) {
    mScriptPos.mStart = mPos;
    mScriptPos.mEnd = point;
    startScriptChange(mScriptPos, mScriptPosHold, frames, kind, immediate);
}

void uCharacter::startScriptMoveBy(const KxVector3& offset, f32 frames, s32 kind, bool immediate) {
    startScriptMove(KxVector3{mPos.x + offset.x, mPos.y + offset.y, mPos.z + offset.z, 0.0f}, frames, kind, immediate);
}

void uCharacter::startScriptRotateBy(f32 delta, f32 frames, s32 kind, bool immediate) {
    const f32 start = hasScriptChange(mScriptRotY) ? mScriptRotY.getValue() : getAngle().y * DEGREES_PER_RADIAN;
    mScriptRotY.mStart = start;
    mScriptRotY.mEnd = start + delta;
    startScriptChange(mScriptRotY, mScriptRotYHold, frames, kind, immediate);
}

void uCharacter::startScriptRotateTo(f32 angle, f32 frames, s32 kind, bool immediate) {
    f32 start = 0.0f;
    if (hasScriptChange(mScriptRotY)) {
        start = mScriptRotY.getValue();
    } else {
        start = nCharacterPlacement::shortWayStart(getAngle().y * DEGREES_PER_RADIAN, angle);
    }
    mScriptRotY.mStart = start;
    mScriptRotY.mEnd = angle;
    startScriptChange(mScriptRotY, mScriptRotYHold, frames, kind, immediate);
}

void uCharacter::startScriptScale(f32 scale, f32 frames, s32 kind, bool immediate) {
    mScriptScale.mStart = std::fabs(mScale.x);
    mScriptScale.mEnd = scale;
    startScriptChange(mScriptScale, mScriptScaleHold, frames, kind, immediate);
}

void uCharacter::startScriptSpeed(f32 speed, f32 frames, s32 kind, bool immediate) {
    mScriptSpeed.mStart = mActionCtrl.getSpeed();
    mScriptSpeed.mEnd = speed;
    startScriptChange(mScriptSpeed, mScriptSpeedHold, frames, kind, immediate);
}

bool uCharacter::moveToCoordinate(u32 cameraPosition, f32 frames, s32 kind, bool hold, bool immediate, s32 position) {
    const rCharacter* resource = getResource();
    if (position < 0) position = mPositionNo;
    const auto* entry = resource != nullptr ? resource->findCoordinate(COURT_PLACE, position, cameraPosition) : nullptr;
    if (entry == nullptr) return false;
    mScriptPos.mStart = mPos;
    mScriptPos.mEnd = entry->mCoordinate;
    startScriptChange(mScriptPos, mScriptPosHold, frames, kind, immediate);
    mScriptPosHold = hold;
    startScriptRotateTo(entry->mRotY, frames, kind, immediate);
    mScriptRotYHold = hold;
    const f32 target = mScale.x < 0.0f ? -entry->mScale : entry->mScale;
    if (std::fabs(mScale.x - target) > SCALE_MATCH) {
        mScriptScale.mStart = std::fabs(mScale.x);
        mScriptScale.mEnd = std::fabs(target);
        startScriptChange(mScriptScale, mScriptScaleHold, frames, kind, immediate);
    } else {
        stopScriptChange(mScriptScale);
        setUniformScale(target, entry->mScale);
    }
    mScriptScaleHold = hold;
    return true;
}

void uCharacter::advanceScriptChanges() {
    const f32 step = mDeltaTime;
    auto advance = [step](auto& value, bool hold) {
        if (hold) return;
        value.mTime += step;
        if (value.mTime > value.mDuration) value.mTime = value.mDuration;
    };
    advance(mScriptPos, mScriptPosHold);
    advance(mScriptRotY, mScriptRotYHold);
    advance(mScriptSpeed, mScriptSpeedHold);
    advance(mScriptScale, mScriptScaleHold);
    if (hasScriptChange(mScriptPos)) {
        mPos = mScriptPos.getValue();
        mPos.w = 0.0f;
    }
    if (hasScriptChange(mScriptRotY)) setAngleY(mScriptRotY.getValue() / DEGREES_PER_RADIAN);
    if (hasScriptChange(mScriptSpeed)) mActionCtrl.setSpeed(mScriptSpeed.getValue());
    if (hasScriptChange(mScriptScale)) {
        const f32 size = mScriptScale.getValue();
        setUniformScale(mScale.x < 0.0f ? -size : size, size);
    }
}

bool uCharacter::isScriptMoving() const {
    if (isScriptChangeRunning(mScriptPos) || isScriptChangeRunning(mScriptRotY) || isScriptChangeRunning(mScriptScale)) {
        return true;
    }
    for (const cJointConstraint* constraint : {&mNeckConstraint, &mBandConstraint}) {
        if (constraint->hasJoint() && constraint->isRotating()) return true;
    }
    return false;
}

f32 uCharacter::getNeckLeftOffset() const { return getResource() != nullptr ? getResource()->mNeckLeftOffset : 0.0f; }
f32 uCharacter::getNeckRightOffset() const { return getResource() != nullptr ? getResource()->mNeckRightOffset : 0.0f; }
f32 uCharacter::getBodyLeftOffset() const { return getResource() != nullptr ? getResource()->mBodyLeftOffset : 0.0f; }
f32 uCharacter::getBodyRightOffset() const { return getResource() != nullptr ? getResource()->mBodyRightOffset : 0.0f; }

}  // namespace nQK
