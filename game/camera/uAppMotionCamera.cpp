#include "game/camera/uAppMotionCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/scenario/sScenario.h"
#include "render/camera/rCameraList.h"

KX_DEFINE_CLASS(uAppMotionCamera, uMotionCamera, 0);

namespace {

constexpr f32 HALF_DEGREES_TO_RADIANS = 0.008726646f;
constexpr f32 INVERSE_360 = 0.0027777778f;
constexpr KxVector3 WORLD_UP{0.0f, 1.0f, 0.0f, 0.0f};
constexpr KxVector3 AXIS_X{1.0f, 0.0f, 0.0f, 0.0f};
// Offsets within a cut record.
constexpr u32 CUT_NEAR = 0;
constexpr u32 CUT_DEPTH_START = 4;
constexpr u32 CUT_DEPTH_END = 8;
constexpr u32 CUT_FAR = 12;
// The game flag that turns pad rotation into an orbit of the eye.
constexpr s32 FLAG_ORBIT_ROTATION = 6;

template <class T>
T readCut(const u8* cut, u32 offset) {
    T value;
    std::memcpy(&value, cut + offset, sizeof(T));
    return value;
}

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

bool orbitRotation() {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, FLAG_ORBIT_ROTATION);
}

// v turned by `degrees` about `axis` through the quaternion (axis·sin h, cos h).
KxVector3 rotateAbout(const KxVector3& v, const KxVector3& axis, f32 degrees) {
    const f32 half = degrees * HALF_DEGREES_TO_RADIANS;
    const KxVector3 u = axis * std::sin(half);
    const f32 w = std::cos(half);
    const KxVector3 tv = v * w + u.cross(v);
    const f32 tw = -u.dot(v);
    return u * -tw + tv * w - tv.cross(u);
}

// An angle brought into 0..360 for the shortest turn.
f32 wrapDegrees(f32 angle) {
    if (angle < 0.0f || angle > 360.0f) angle -= std::floor(angle * INVERSE_360) * 360.0f;
    return angle;
}

}  // namespace

uAppMotionCamera::uAppMotionCamera() = default;

uAppMotionCamera::~uAppMotionCamera() = default;

void uAppMotionCamera::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mRotateDelta", KX_PROP_TYPE_VECTOR2, &mRotateDelta));
    list.add(KxProperty::field(this, "mRotateTarget", KX_PROP_TYPE_VECTOR2, &mRotateTarget));
    list.add(KxProperty::field(this, "mLowerToResetX", KX_PROP_TYPE_F32, &mLowerToResetX));
    list.add(KxProperty::field(this, "mLowerToResetY", KX_PROP_TYPE_F32, &mLowerToResetY));
    list.add(KxProperty::field(this, "mDefaultNear", KX_PROP_TYPE_F32, &mDefaultNear));
    list.add(KxProperty::field(this, "mDefaultFar", KX_PROP_TYPE_F32, &mDefaultFar));
    uMotionCamera::buildPropertyList(list);
}

// ---- Move mechanics ----

template <class T>
void uAppMotionCamera::advance(cInterpolator<T>& move) const {
    move.advance(mDeltaTime);
}

template <class T>
T uAppMotionCamera::apply(const cInterpolator<T>& move) {
    mAppFlags |= FLAG_MOVED;
    mLongestRemaining = std::max({mLongestRemaining, move.mDuration - move.mTime, 0.0f});
    return move.getValue();
}

template <class T>
bool uAppMotionCamera::startMove(cInterpolator<T>& move, const T& start, const T& end, f32 frames, u32 easing,
                                 bool immediate, bool notePendingCut) {
    if (notePendingCut && static_cast<s32>(mCut) != mCurveCut) mAppFlags |= FLAG_CUT_PENDING;
    move.start(static_cast<s32>(easing), start, end, frames);
    if (immediate) move.mTime = std::min(frames, move.mDuration);
    return immediate;
}

void uAppMotionCamera::record(u32 kind, const ScalarMove& move) {
    if ((mAppFlags & FLAG_RECORDING) != 0) pushMoveCommand(kind, move);
}

void uAppMotionCamera::record(u32 kind, const VectorMove& move) {
    if ((mAppFlags & FLAG_RECORDING) != 0) pushVectorMoveCommand(kind, move);
}

void uAppMotionCamera::stopEyeOrbit() {
    stop(mEyeYawMove);
    stop(mEyePitchMove);
    stop(mEyeDistanceMove);
}

void uAppMotionCamera::stopTargetOrbit() {
    stop(mTargetYawMove);
    stop(mTargetPitchMove);
    stop(mTargetDistanceMove);
}

// ---- Moves ----

void uAppMotionCamera::moveCameraPos(const KxVector3& point, f32 frames, u32 easing, bool immediate) {
    if (startMove(mEyeMove, getCameraPos(), point, frames, easing, immediate, true)) mCameraPos = point;
    mAppFlags &= ~FLAG_EYE_OFFSET;
    stopEyeOrbit();
    record(COMMAND_EYE, mEyeMove);
}

void uAppMotionCamera::moveCameraPosBy(const KxVector3& vector, f32 frames, u32 easing, bool immediate) {
    moveCameraPos(getCameraPos() + vector, frames, easing, immediate);
}

void uAppMotionCamera::moveTargetPos(const KxVector3& point, f32 frames, u32 easing, bool immediate) {
    if (startMove(mTargetMove, getTargetPos(), point, frames, easing, immediate, true)) mTargetPos = point;
    mAppFlags &= ~FLAG_TARGET_OFFSET;
    record(COMMAND_TARGET, mTargetMove);
}

void uAppMotionCamera::moveTargetPosBy(const KxVector3& vector, f32 frames, u32 easing, bool immediate) {
    moveTargetPos(getTargetPos() + vector, frames, easing, immediate);
}

void uAppMotionCamera::moveCameraUp(const KxVector3& up, f32 frames, u32 easing, bool immediate) {
    if (startMove(mUpMove, mCameraUp, up, frames, easing, immediate, true)) mCameraUp = up;
}

void uAppMotionCamera::moveBaseFov(f32 fov, f32 frames, u32 easing, bool immediate) {
    const f32 end = mFovScale && mFovType != 1 ? fov * FOV_SCALE : fov;
    if (startMove(mFovMove, mFov, end, frames, easing, immediate, true)) mFov = fov;
    record(COMMAND_FOV, mFovMove);
}

void uAppMotionCamera::moveDepth(f32 value, f32 frames, u32 easing, bool immediate) {
    startMove(mDepthMove, getDepth(), value, frames, easing, immediate, true);
    record(COMMAND_DEPTH, mDepthMove);
}

void uAppMotionCamera::moveRoll(f32 degrees, f32 frames, u32 easing, bool immediate) {
    if (startMove(mRollMove, mRoll, degrees, frames, easing, immediate, true)) mRoll = degrees;
    record(COMMAND_ROLL, mRollMove);
}

namespace {

f32& componentOf(uAppMotionCamera::Spherical& spherical, u32 component) {
    return component == 0 ? spherical.distance : component == 1 ? spherical.pitch : spherical.yaw;
}

}  // namespace

void uAppMotionCamera::moveOrbit(bool eye, ScalarMove& move, u32 component, f32 end, f32 frames, u32 easing,
                                 bool immediate, u32 kind) {
    if (static_cast<s32>(mCut) != mCurveCut) mAppFlags |= FLAG_CUT_PENDING;
    const u32 seen = eye ? 1 : 0;
    Spherical now{};
    if (component == 0 || !isActive(move)) now = getSpherical(seen, true);
    f32 start = component != 0 && isActive(move) ? move.getValue() : componentOf(now, component);
    if (kind == COMMAND_EYE_YAW) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        if (cameras != nullptr && cameras->mShortestTurn) {
            start = wrapDegrees(start);
            end = wrapDegrees(end);
            if (end - start > 180.0f) end -= 360.0f;
            if (end - start < -180.0f) end += 360.0f;
        }
    }
    if (startMove(move, start, end, frames, easing, immediate, false)) {
        Spherical placed = getSpherical(seen, true);
        componentOf(placed, component) = end;
        const KxVector3 v = direction(placed.pitch, placed.yaw) * placed.distance;
        (eye ? mCameraPos : mTargetPos) = (eye ? mTargetPos : mCameraPos) + v;
    }
    if (eye) {
        stop(mEyeMove);
        stopTargetOrbit();
    } else {
        stop(mTargetMove);
        stopEyeOrbit();
    }
    record(kind, move);
}

void uAppMotionCamera::moveCameraYaw(f32 degrees, f32 frames, u32 easing, bool immediate) {
    moveOrbit(true, mEyeYawMove, 2, degrees, frames, easing, immediate, COMMAND_EYE_YAW);
}

void uAppMotionCamera::moveCameraPitch(f32 degrees, f32 frames, u32 easing, bool immediate) {
    moveOrbit(true, mEyePitchMove, 1, degrees, frames, easing, immediate, COMMAND_EYE_PITCH);
}

void uAppMotionCamera::moveCameraDistance(f32 distance, f32 frames, u32 easing, bool immediate) {
    moveOrbit(true, mEyeDistanceMove, 0, distance, frames, easing, immediate, COMMAND_EYE_DISTANCE);
}

void uAppMotionCamera::moveTargetYaw(f32 degrees, f32 frames, u32 easing, bool immediate) {
    moveOrbit(false, mTargetYawMove, 2, degrees, frames, easing, immediate, COMMAND_TARGET_YAW);
}

void uAppMotionCamera::moveTargetPitch(f32 degrees, f32 frames, u32 easing, bool immediate) {
    moveOrbit(false, mTargetPitchMove, 1, degrees, frames, easing, immediate, COMMAND_TARGET_PITCH);
}

void uAppMotionCamera::moveTargetDistance(f32 distance, f32 frames, u32 easing, bool immediate) {
    moveOrbit(false, mTargetDistanceMove, 0, distance, frames, easing, immediate, COMMAND_TARGET_DISTANCE);
}

void uAppMotionCamera::moveCameraOffset(const KxVector3& vector, f32 frames, u32 easing, bool immediate) {
    stop(mFrameMove);
    if (startMove(mEyeOffsetMove, mCameraOffset, vector, frames, easing, immediate, false)) mCameraOffset = vector;
}

void uAppMotionCamera::moveTargetOffset(const KxVector3& vector, f32 frames, u32 easing, bool immediate) {
    stop(mFrameMove);
    if (startMove(mTargetOffsetMove, mTargetOffset, vector, frames, easing, immediate, false)) {
        mTargetOffset = vector;
    }
}

void uAppMotionCamera::moveCutProgress(f32 progress, f32 frames, u32 easing, bool immediate) {
    stop(mFrameMove);
    const f32 end = std::clamp(progress, 0.0f, 1.0f);
    if (startMove(mCutProgressMove, getCutProgress(), end, frames, easing, immediate, false)) setCutProgress(end);
}

void uAppMotionCamera::moveFrame(f32 frame, f32 frames, u32 easing, bool immediate) {
    if ((mAppFlags & FLAG_CUT_PENDING) != 0) {
        mAppFlags &= ~FLAG_CUT_PENDING;
    } else {
        stopMoves(false);
    }
    stop(mEyeOffsetMove);
    stop(mTargetOffsetMove);
    const f32 start = isActive(mFrameMove) ? mFrameMove.getValue() : mFrame;
    startMove(mFrameMove, start, frame, frames, easing, immediate, false);
}

void uAppMotionCamera::stopMoves(bool alsoFrame) {
    if ((mAppFlags & FLAG_CUT_PENDING) != 0) {
        mAppFlags &= ~FLAG_CUT_PENDING;
        return;
    }
    stop(mEyeMove);
    stop(mTargetMove);
    stop(mFovMove);
    stop(mDepthMove);
    stop(mRollMove);
    stopEyeOrbit();
    stop(mCutProgressMove);
    stopTargetOrbit();
    stop(mUpMove);
    if (alsoFrame) stop(mFrameMove);
}

bool uAppMotionCamera::isMoving() const {
    return isRunning(mEyeMove) || isRunning(mTargetMove) || isRunning(mUpMove) || isRunning(mFovMove) ||
           isRunning(mDepthMove) || isRunning(mRollMove) || isRunning(mEyePitchMove) || isRunning(mEyeYawMove) ||
           isRunning(mEyeDistanceMove) || isRunning(mCutProgressMove) || isRunning(mEyeOffsetMove) ||
           isRunning(mTargetOffsetMove) || isRunning(mTargetPitchMove) || isRunning(mTargetYawMove) ||
           isRunning(mTargetDistanceMove) || isRunning(mFrameMove);
}

// ---- Positions ----

bool uAppMotionCamera::isCutPending() const {
    const rCameraList* list = getCameraList();
    return static_cast<s32>(mCut) != mCurveCut && list != nullptr && list->getCut(mCut) != nullptr;
}

KxVector3 uAppMotionCamera::getCameraPos() const {
    KxVector3 eye = isCutPending() ? getCameraList()->evalCutEye(mCut, mFrame) : mCameraPos;
    if ((mAppFlags & FLAG_EYE_OFFSET) != 0) eye = eye + mCameraOffset;
    return eye;
}

KxVector3 uAppMotionCamera::getTargetPos() const {
    KxVector3 target = isCutPending() ? getCameraList()->evalCutTarget(mCut, mFrame) : mTargetPos;
    if ((mAppFlags & FLAG_TARGET_OFFSET) != 0) target = target + mTargetOffset;
    return target;
}

uAppMotionCamera::Spherical uAppMotionCamera::getSpherical(u32 kind, bool bake) {
    const KxVector3 eye = getCameraPos();
    const KxVector3 target = getTargetPos();
    if (bake) {
        mCameraPos = eye;
        mTargetPos = target;
        mAppFlags &= ~(FLAG_EYE_OFFSET | FLAG_TARGET_OFFSET);
    }
    KxVector3 v;
    switch (kind) {
    case 0: v = target - eye; break;
    case 1: v = eye - target; break;
    case 2: v = (target - eye) * 0.5f; break;
    default: return {};
    }
    Spherical result;
    result.distance = v.length();
    // An empty vector looks straight down.
    const f32 cosine = result.distance > 0.0f ? std::clamp(v.y / result.distance, -1.0f, 1.0f) : -1.0f;
    result.pitch = std::clamp(90.0f - std::acos(cosine) * RADIANS_TO_DEGREES, -90.0f, 90.0f);
    result.yaw = std::atan2(v.x, v.z) * RADIANS_TO_DEGREES;
    if (result.yaw < 0.0f) result.yaw += 360.0f;
    return result;
}

void uAppMotionCamera::setFromSpherical(u32 mode, const Spherical& spherical) {
    const KxVector3 v = direction(spherical.pitch, spherical.yaw) * spherical.distance;
    if (mode == 0) {
        mTargetPos = mCameraPos + v;
    } else if (mode == 1) {
        mCameraPos = mTargetPos + v;
    } else {
        const KxVector3 middle = (mCameraPos + mTargetPos) * 0.5f;
        mCameraPos = middle - v;
        mTargetPos = middle + v;
    }
}

KxVector3 uAppMotionCamera::direction(f32 pitch, f32 yaw) {
    const f32 p = pitch * DEGREES_TO_RADIANS;
    const f32 y = yaw * DEGREES_TO_RADIANS;
    return {std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y), 0.0f};
}

// ---- The current cut ----

const u8* uAppMotionCamera::currentCut() const {
    const rCameraList* list = getCameraList();
    return list != nullptr ? list->getCut(mCut) : nullptr;
}

u32 uAppMotionCamera::cutLimit(u32 offset) const {
    const u8* cut = currentCut();
    return cut != nullptr ? readCut<u16>(cut, offset) : 0;
}

f32 uAppMotionCamera::getDepth() const {
    if (isActive(mDepthMove)) return mDepthMove.getValue();
    const u8* cut = currentCut();
    if (cut == nullptr) return 0.0f;
    const f32 start = static_cast<f32>(readCut<s32>(cut, CUT_DEPTH_START));
    const s32 end = readCut<s32>(cut, CUT_DEPTH_END);
    const u32 length = readCut<u32>(cut, rCameraList::CUT_FRAME_COUNT);
    if (start == 0.0f || end == 0 || length == 0) return start;
    const f32 frames = static_cast<f32>(length);
    return start + (static_cast<f32>(end) - start) * std::min(frames, mFrame) / frames;
}

f32 uAppMotionCamera::getFov() const {
    if (isRunning(mFovMove)) return mFovMove.getValue();
    const rCameraList* list = getCameraList();
    return list != nullptr ? list->evalCutFov(mCut, mFrame) : 0.0f;
}

f32 uAppMotionCamera::getCutLength(u32 cut) const {
    const rCameraList* list = getCameraList();
    const u8* record = list != nullptr ? list->getCut(cut) : nullptr;
    return record != nullptr ? static_cast<f32>(readCut<u32>(record, rCameraList::CUT_FRAME_COUNT)) : 0.0f;
}

f32 uAppMotionCamera::getCutProgress() const {
    const f32 length = getCutLength(mCut);
    if (length == 0.0f) return mFrame > 0.0f ? 1.0f : 0.0f;
    return std::clamp(mFrame / length, 0.0f, 1.0f);
}

void uAppMotionCamera::setCutProgress(f32 progress) { mFrame = getCutLength(mCut) * std::clamp(progress, 0.0f, 1.0f); }

void uAppMotionCamera::applyFovScale() {
    if (mFovScale && mFovType != 1) mFov *= FOV_SCALE;
}

void uAppMotionCamera::setNearPlaneFromCut(u32 cut) {
    const rCameraList* list = getCameraList();
    const u8* record = list != nullptr ? list->getCut(cut) : nullptr;
    const s32 value = record != nullptr ? readCut<s32>(record, CUT_NEAR) : 0;
    mNearPlane = value != 0 ? static_cast<f32>(value) : mDefaultNear;
}

// ---- Pad rotation ----

void uAppMotionCamera::setRotateTarget(const KxVector2& angles, f32 frames) {
    if (std::fabs(mRotationX - angles.x) < mLowerToResetX && std::fabs(mRotationY - angles.y) < mLowerToResetY) return;
    if (frames == 0.0f) {
        mRotationX = angles.x;
        mRotationY = angles.y;
        return;
    }
    mRotateTarget = angles;
    mRotateDelta = {(angles.x - mRotationX) * (1.0f / frames), (angles.y - mRotationY) * (1.0f / frames)};
}

void uAppMotionCamera::clampRotation() {
    if (isRotating() && mRotateTarget.x == 0.0f && mRotateTarget.y == 0.0f) return;
    mRotationX = std::clamp(mRotationX, -static_cast<f32>(getRotateLimitMinX()), static_cast<f32>(getRotateLimitMaxX()));
    mRotationY = std::clamp(mRotationY, -static_cast<f32>(getRotateLimitMinY()), static_cast<f32>(getRotateLimitMaxY()));
}

void uAppMotionCamera::setPause(bool on) {
    if (on) {
        mSavedSpeed = mSpeed;
        mSpeed = 0.0f;
        mAppFlags |= FLAG_PAUSED;
    } else {
        mSpeed = mSavedSpeed;
        mSavedSpeed = 0.0f;
        mAppFlags &= ~FLAG_PAUSED;
    }
}

namespace {

// One axis of the rotation step; true when it reached its target.
bool stepAxis(f32& angle, f32 delta, f32 target, f32 step) {
    angle += delta * step;
    if ((delta > 0.0f && angle > target) || (delta < 0.0f && angle < target)) angle = target;
    return angle == target;
}

}  // namespace

void uAppMotionCamera::stepRotation() {
    if (!isRotating()) return;
    const bool x = stepAxis(mRotationX, mRotateDelta.x, mRotateTarget.x, mDeltaTime);
    const bool y = stepAxis(mRotationY, mRotateDelta.y, mRotateTarget.y, mDeltaTime);
    if (x && y) {
        mRotateDelta = {};
        clampRotation();
    }
}

// ---- The frame step ----

void uAppMotionCamera::applyOrbits() {
    const bool eye = isActive(mEyeDistanceMove) || isActive(mEyePitchMove) || isActive(mEyeYawMove);
    const bool target = isActive(mTargetDistanceMove) || isActive(mTargetPitchMove) || isActive(mTargetYawMove);
    if (!eye && !target) return;
    mAppFlags |= FLAG_MOVED;
    ScalarMove* moves[3] = {eye ? &mEyeDistanceMove : &mTargetDistanceMove, eye ? &mEyePitchMove : &mTargetPitchMove,
                            eye ? &mEyeYawMove : &mTargetYawMove};
    Spherical spherical = getSpherical(eye ? 1 : 0, false);
    for (u32 component = 0; component < 3; ++component) {
        if (isActive(*moves[component])) componentOf(spherical, component) = apply(*moves[component]);
    }
    const KxVector3 v = direction(spherical.pitch, spherical.yaw) * spherical.distance;
    if (eye) {
        mCameraPos = mTargetPos + v;
    } else {
        mTargetPos = mCameraPos + v;
    }
}

void uAppMotionCamera::returnUpToWorld() {
    if ((mAppFlags & FLAG_MOVED) == 0 || isActive(mUpMove)) return;
    const sScenario* scenario = sScenario::getCurrent();
    const bool easeInOut = scenario != nullptr && scenario->mScenarioNo == 2 && scenario->mChapterNo == 2 &&
                           scenario->mSceneNo == 0;
    moveCameraUp(WORLD_UP, std::max(mLongestRemaining, 0.01f), easeInOut ? 3 : 0, false);
}

void uAppMotionCamera::move() {
    mAppFlags &= ~FLAG_MOVED;
    mLongestRemaining = 0.0f;
    if (getCameraList() != nullptr && static_cast<s32>(mCut) != mCurveCut) {
        if ((mAppFlags & FLAG_RESTORED) == 0) {
            stopMoves(false);
            mRoll = 0.0f;
        }
        if (mSpeed == 0.0f && !isRotating()) mRotationX = mRotationY = 0.0f;
    }
    if ((mAppFlags & FLAG_RESTORED) != 0 && mRepeat && mCutRepeat) mFrame = 0.0f;
    if (const u8* cut = currentCut()) {
        const s32 nearPlane = readCut<s32>(cut, CUT_NEAR);
        const s32 farPlane = readCut<s32>(cut, CUT_FAR);
        mNearPlane = nearPlane != 0 ? static_cast<f32>(nearPlane) : mDefaultNear;
        mFarPlane = farPlane != 0 ? static_cast<f32>(farPlane) : mDefaultFar;
    }
    stepRotation();
    if (isActive(mCutProgressMove)) {
        advance(mCutProgressMove);
        setCutProgress(apply(mCutProgressMove));
    }
    if (isActive(mFrameMove)) {
        advance(mFrameMove);
        mFrame = apply(mFrameMove);
    }
    uMotionCamera::move();
    // Only a fov the cut has just written is scaled; one the cut left alone
    // would shrink a little more every frame.
    const u8* played = currentCut();
    if (played != nullptr && isShown() && rCameraList::getFrameCount(played) != 1) applyFovScale();
    for (VectorMove* move : {&mEyeMove, &mTargetMove, &mUpMove, &mEyeOffsetMove, &mTargetOffsetMove}) advance(*move);
    for (ScalarMove* move : {&mFovMove, &mRollMove, &mDepthMove, &mEyeYawMove, &mEyePitchMove, &mEyeDistanceMove,
                             &mTargetYawMove, &mTargetPitchMove, &mTargetDistanceMove}) {
        advance(*move);
    }
    if (isActive(mEyeMove)) mCameraPos = apply(mEyeMove);
    if (isActive(mTargetMove)) mTargetPos = apply(mTargetMove);
    if (isActive(mFovMove)) mFov = apply(mFovMove);
    if (isActive(mEyeOffsetMove)) mCameraOffset = apply(mEyeOffsetMove);
    if (isActive(mTargetOffsetMove)) mTargetOffset = apply(mTargetOffsetMove);
    if (isActive(mRollMove)) mRoll = apply(mRollMove);
    applyOrbits();
    if (episodeSet() == sLauncher::EPISODE_QK) returnUpToWorld();
    if (isActive(mUpMove)) {
        mCameraUp = mUpMove.getValue();
        mAppFlags &= ~FLAG_MOVED;
    }
    mAppFlags &= ~FLAG_RESTORED;
}

// ---- The view ----

void uAppMotionCamera::rotatedView(KxVector3& eye, KxVector3& target, KxVector3& up) {
    const f32 distance = std::clamp((mTargetPos - mCameraPos).length(), mQuakeDistanceMin, mQuakeDistanceMax);
    const f32 scale = (distance - mQuakeDistanceMin) / (mQuakeDistanceMax - mQuakeDistanceMin) *
                          (mQuakeScaleMax - mQuakeScaleMin) +
                      mQuakeScaleMin;
    const sAppEffect* effect = sAppEffect::getInstance();
    KxVector3 shift{};
    if (effect != nullptr) {
        const KxVector3 quake = effect->getQuakeOffset(0) * scale;
        const KxMatrix44 base = uMotionCamera::getViewMatrix();
        const auto column = [&](int c) { return quake.x * base.m[0][c] + quake.y * base.m[1][c] + quake.z * base.m[2][c]; };
        shift = {column(0), column(1), column(2), 0.0f};
        const s32 type = effect->getQuakeType(0);
        if (type >= 5 && type <= 7) shift = {0.0f, 2.0f * shift.y, 0.0f, 0.0f};
    }
    target = mTargetPos + shift;
    if ((mAppFlags & FLAG_TARGET_OFFSET) != 0) target = target + mTargetOffset;
    eye = mCameraPos;
    if ((mAppFlags & FLAG_EYE_OFFSET) != 0) eye = eye + mCameraOffset;
    clampRotation();
    up = mCameraUp;
    const s32 set = episodeSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return;
    if (set == sLauncher::EPISODE_VX && !isActive(mUpMove)) up = WORLD_UP;
    if (orbitRotation()) {
        eye = target + rotateAbout(rotateAbout(eye - target, WORLD_UP, mRotationX), AXIS_X, -mRotationY);
        if (set == sLauncher::EPISODE_VX) up = WORLD_UP;
        return;
    }
    const KxVector3 axis = (target - eye).cross(WORLD_UP).normalized();
    target = eye + rotateAbout(rotateAbout(target - eye, WORLD_UP, -mRotationX), axis, mRotationY);
}

KxMatrix44 uAppMotionCamera::getViewMatrix() {
    KxVector3 eye;
    KxVector3 target;
    KxVector3 up;
    rotatedView(eye, target, up);
    KxMatrix44 view;
    view.setLookAtRH(eye, target, up);
    return mRoll != 0.0f ? rollView(view, mRoll, eye) : view;
}

void uAppMotionCamera::setBit(u32* words, u32 n, bool on) {
    const u32 bit = 1u << (n % 32);
    words[n / 32] = on ? words[n / 32] | bit : words[n / 32] & ~bit;
}
