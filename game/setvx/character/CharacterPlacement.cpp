// Placement of a VX character on the numbered positions of the numbered
// places, the mirror of the court's positions, the scripted move and turn
// (advanced by the frame step), the neck and band turns and the look-down
// cuts of the stage camera.
#include <algorithm>

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/character/CharacterPlacementParts.h"
#include "game/setvx/character/CharacterMath.h"
#include "game/setvx/character/uCharacter.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr s32 COURT_PLACE = 1;
constexpr s32 BAND_CHARACTER = 21;
// Character 97 keeps this width whatever its scale.
constexpr s32 NARROW_CHARACTER = 97;
constexpr f32 NARROW_WIDTH = 0.76f;
// The frames of the turn that puts the body at its angle at once.
constexpr f32 INSTANT_TURN = 0.01f;

bool isCourtPlace(s32 place) { return place == 1 || place == 7; }
bool isMirroredPosition(s32 position) { return position == 1 || position == 3 || position == 5 || position == 7; }

// Row `position` of the set's position table; null outside its rows.
const APP_TABLE_POSITION::LIST* positionRow(s32 position) {
    const sAppTable* tables = uCharacter::getTables();
    return position >= 0 && tables != nullptr ? kxTableRow(tables->mPOSITION, u32(position)) : nullptr;
}

uScene* currentScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

// A scene that keeps a look-down state answers it; others never look down.
template <class Scene>
bool inLookDownState(const Scene* scene) {
    if constexpr (requires { scene->isLookDownCut(); }) return scene->isLookDownCut();
    else return false;
}

}  // namespace

uAppLayout* uCharacter::findLayout() const {
    if (const uScene* scene = currentScene()) {
        if (uAppLayout* layout = scene->getLayout()) return layout;
    }
    sAppUnit* units = sAppUnit::getInstance();
    cUnit* unit = units != nullptr ? units->findUnitOfClass(sAppUnit::LINE_LAYOUT, &uAppLayout::DTI, 0) : nullptr;
    return static_cast<uAppLayout*>(unit);
}

bool uCharacter::findPlacement(s32 place, s32 position, KxVector3& point, f32& angle, f32& scale) const {
    const rCharacter* resource = getResource();
    const u32 camera = u32(AppStageParts::cameraPositionOf(findLayout(), 0));
    const auto* record = resource != nullptr ? resource->findCoordinate(place, position, camera) : nullptr;
    return nCharacterPlacement::placementOf(record, positionRow(position), point, angle, scale);
}

bool uCharacter::getPositionPlacement(KxVector3& point, f32& angle, f32& scale) const {
    return findPlacement(mPlace, mPosition, point, angle, scale);
}

void uCharacter::setScaleSigned(f32 s, f32 sign) {
    mScale = KxVector3{s * sign, s, s, 0.0f};
    if (mId == NARROW_CHARACTER) mScale.x = sign * s < 0.0f ? -NARROW_WIDTH : NARROW_WIDTH;
}

void uCharacter::cancelScript() {
    mScriptPos.mStart = KxVector3{};
    mScriptPos.mTime = mScriptPos.mDuration = 0.0f;
    mScriptRotY.mStart = 0.0f;
    mScriptRotY.mTime = mScriptRotY.mDuration = 0.0f;
}

void uCharacter::setPosition(s32 position, s32 place) {
    const rCharacter* resource = getResource();
    if (const auto* conditional = resource != nullptr ? resource->findConditionalPosition(s16(place), s16(position)) : nullptr) {
        place = conditional->mResultPlace;
        position = conditional->mResultPosition;
    }
    bool bustUp = false;
    f32 sign = 1.0f;
    if (isCourtPlace(place)) {
        const auto* row = positionRow(position);
        bustUp = row != nullptr && row->bustup != 0;
        const bool reversible = resource != nullptr && resource->mReverseFlagType >= 0 && resource->mReverseFlagNo >= 0;
        if (reversible && isMirroredPosition(position)) sign = -1.0f;
    }
    mPlacement = bustUp ? mPlacement | PLACEMENT_BUST_UP : mPlacement & ~PLACEMENT_BUST_UP;
    setLODType(bustUp ? 1 : -1);
    setCancelCamera(bustUp);
    mPosition = position;
    mPlace = place;
    KxVector3 point{};
    f32 angle = 0.0f;
    f32 s = 1.0f;
    findPlacement(place, position, point, angle, s);
    setPlacement(point, angle, 0.0f);
    // 97 keeps its width on either side.
    mScale = KxVector3{s * sign, s, s, 0.0f};
    if (mId == NARROW_CHARACTER) mScale.x = NARROW_WIDTH;
    cancelScript();
}

void uCharacter::requestPosition(s32 position, bool deferred) {
    if (!deferred) {
        setPosition(position, COURT_PLACE);
        return;
    }
    mPosition = position;
    mState |= STATE_REPLACE;
}

void uCharacter::setPlacement(const KxVector3& point, f32 angleY, f32 angleX) {
    if (isBustUp()) {
        setAngleY(angleY * RADIANS_PER_DEGREE);
    } else {
        KxVector3 angles = getAngle();
        angles.y = angleY * RADIANS_PER_DEGREE;
        angles.x = angleX * RADIANS_PER_DEGREE;
        setAngle(angles);
    }
    mPos = KxVector3{point.x, point.y, point.z, 0.0f};
}

void uCharacter::setPlacementDirect(f32 x, f32 y, f32 z, f32 angleY) {
    mPlacement &= ~PLACEMENT_BUST_UP;
    setPlacement(KxVector3{x, y, z, 0.0f}, angleY, 0.0f);
    mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mPosition = -1;
}

void uCharacter::resetFacing() {
    KxVector3 point{};
    f32 angle = 0.0f;
    f32 scale = 1.0f;
    if (getPositionPlacement(point, angle, scale)) setAngleY(angle * RADIANS_PER_DEGREE);
    mScriptRotY.mTime = mScriptRotY.mDuration = 0.0f;
    mScriptRotYStop = false;
    mNeckConstraint.stop();
    mEyeSideState = 0;
    mEyeUpDownState = 0;
}

// ---- Scripted move and turn ----

void uCharacter::startScriptMove(const KxVector3& point, f32 frames, s32 kind, bool resume) {
    mScriptPos.mStart = mPos;
    mScriptPos.mEnd = point;
    startScriptChange(mScriptPos, mScriptPosStop, frames, kind, resume);
}

void uCharacter::startScriptRotY(f32 angle, f32 frames, s32 kind, bool resume) {
    if (mScriptRotY.mDuration != 0.0f) {
        mScriptRotY.mStart = mScriptRotY.getValue();
    } else {
        mScriptRotY.mStart = nCharacterPlacement::shortWayStart(getAngle().y * DEGREES_PER_RADIAN, angle);
    }
    mScriptRotY.mEnd = angle;
    startScriptChange(mScriptRotY, mScriptRotYStop, frames, kind, resume);
}

void uCharacter::advanceScript() {
    if (!mScriptPosStop) mScriptPos.mTime = std::min(mScriptPos.mTime + mDeltaTime, mScriptPos.mDuration);
    if (!mScriptRotYStop) mScriptRotY.mTime = std::min(mScriptRotY.mTime + mDeltaTime, mScriptRotY.mDuration);
    // A finished move keeps its end until something sets the length back.
    if (mScriptPos.mDuration != 0.0f) {
        const KxVector3 at = mScriptPos.getValue();
        mPos = KxVector3{at.x, at.y, at.z, 0.0f};
    }
    if (mScriptRotY.mDuration != 0.0f) setAngleY(mScriptRotY.getValue() * RADIANS_PER_DEGREE);
}

bool uCharacter::moveToCoordinate(u32 cameraPosition, f32 frames, s32 kind, bool paused, bool resume, s32 position) {
    const rCharacter* resource = getResource();
    if (resource == nullptr) return false;
    const auto* record = resource->findCoordinate(COURT_PLACE, position >= 0 ? position : mPosition, cameraPosition);
    if (record == nullptr) return false;
    mScriptPos.mStart = mPos;
    mScriptPos.mEnd = record->mCoordinate;
    startScriptChange(mScriptPos, mScriptPosStop, frames, kind, resume);
    mScriptPosStop = paused;
    startScriptRotY(record->mRotY, frames, kind, resume);
    mScriptRotYStop = paused;
    setScaleSigned(record->mScale, mScale.x < 0.0f ? -1.0f : 1.0f);
    return true;
}

// ---- Neck and band ----

void uCharacter::turnTowardPosition(f32 neckAngle, f32 bodyOffset, f32 frames, s32 kind, bool resume, s32 position) {
    if (getResource() == nullptr) return;
    mNeckConstraint.start(neckAngle, frames, kind, resume);
    if (position >= 0) mPosition = position;
    KxVector3 point{};
    f32 angle = 0.0f;
    f32 scale = 1.0f;
    getPositionPlacement(point, angle, scale);
    startScriptRotY(angle + bodyOffset, frames, kind, resume);
}

void uCharacter::turnNeckBack(s32 position, f32 frames, s32 kind) {
    KxVector3 point{};
    f32 angle = 0.0f;
    f32 scale = 1.0f;
    findPlacement(mPlace, position, point, angle, scale);
    if (frames == 0.0f) {
        mNeckConstraint.stop();
        startScriptRotY(angle, INSTANT_TURN, kind, true);
        return;
    }
    mNeckConstraint.turnBack(frames, kind);
    startScriptRotY(angle, frames, kind, false);
}

void uCharacter::startBandTurn(f32 angle, f32 frames, s32 kind, bool resume) {
    if (mId == BAND_CHARACTER && getResource() != nullptr) mBandConstraint.start(angle, frames, kind, resume);
}

void uCharacter::returnBandTurn(f32 frames, s32 kind) {
    if (frames == 0.0f) {
        mBandConstraint.stop();
        return;
    }
    mBandConstraint.turnBack(frames, kind);
}

// ---- Look-down cuts ----

void uCharacter::updateLookDownCut() {
    const rCharacter* resource = getResource();
    const uScene* scene = currentScene();
    if (resource == nullptr || scene == nullptr) return;
    if (!inLookDownState(scene)) {
        if (mpLookDownCut != nullptr) {
            setPosition(mPosition, mPlace);
            mpLookDownCut = nullptr;
        }
        return;
    }
    const sAppCamera* cameras = sAppCamera::getInstance();
    const cUnit* stage = cameras != nullptr ? cameras->getStageCamera() : nullptr;
    if (stage == nullptr || !stage->isKindOf(&uAppMotionCamera::DTI)) return;
    const s32 cut = s32(static_cast<const uAppMotionCamera*>(stage)->mCut);
    mpLookDownCut = resource->findLookDownCutPosition(s16(mPosition), s16(mAction), s16(cut));
}

void uCharacter::applyLookDownCut() {
    if (mpLookDownCut == nullptr) return;
    mScriptPos.mTime = mScriptPos.mDuration = 0.0f;
    mScriptRotY.mTime = mScriptRotY.mDuration = 0.0f;
    mNeckConstraint.stop();
    const KxVector3& at = mpLookDownCut->mCoordinate;
    mPos = KxVector3{at.x, at.y, at.z, 0.0f};
    setAngleY(mpLookDownCut->mAngle * RADIANS_PER_DEGREE);
    const f32 s = mpLookDownCut->mScale;
    mScale = KxVector3{s, s, s, 0.0f};
    if (mId == NARROW_CHARACTER) mScale.x = s < 0.0f ? -NARROW_WIDTH : NARROW_WIDTH;
}

}  // namespace nVX
