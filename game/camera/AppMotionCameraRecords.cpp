// The motion camera's command stack and its records in the save data.
#include <cmath>
#include <cstring>

#include "game/app/sAppSaveData.h"
#include "game/app/sLauncher.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/scenario/sScenario.h"
#include "game/unit/AppStageUnits.h"

namespace {

constexpr f32 SHORTEST_REWIND = 0.001f;
// Save record layout.
constexpr u32 VECTOR_MOVE_SIZE = 64;
constexpr u32 SCALAR_MOVES_AT = 256;
constexpr u32 SCALAR_MOVE_SIZE = 20;
constexpr u32 STACK_AT = 444;
constexpr u32 STACK_POSITION_AT = 572;
constexpr u32 REPEAT_AT = 576;

template <class T>
void put(u8* at, const T& value) {
    std::memcpy(at, &value, sizeof(T));
}

template <class T>
T get(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

void putVector(u8* at, const KxVector3& v) {
    const f32 values[4] = {v.x, v.y, v.z, 0.0f};
    std::memcpy(at, values, sizeof(values));
}

KxVector3 getVector(const u8* at) { return {get<f32>(at), get<f32>(at + 4), get<f32>(at + 8), 0.0f}; }

bool usable(f32 value) { return std::isfinite(value) && std::fabs(value) <= uAppMotionCamera::SAVE_VALUE_LIMIT; }
bool usable(const KxVector3& v) { return usable(v.x) && usable(v.y) && usable(v.z); }

// The duration's frames as the record's u16: truncated, low 16 bits; 0 for
// a value that has no integer.
u16 frameCount(f32 duration) {
    if (!(std::fabs(duration) < 2147483648.0f)) return 0;
    return static_cast<u16>(static_cast<s32>(duration));
}

void putHeader(u8* at, u32 kind, const s32 easing, f32 duration) {
    at[0] = static_cast<u8>(kind);
    at[1] = static_cast<u8>(easing);
    put<u16>(at + 2, frameCount(duration));
}

// A stored move comes back only when its values are usable and its time lies
// within its duration; otherwise it is stopped.
template <class T>
void restoreMove(cInterpolator<T>& move, s32 type, const T& start, const T& end, f32 time, f32 duration) {
    move = cInterpolator<T>{};
    if (!usable(start) || !usable(end) || !usable(time) || !usable(duration) || duration < 0.0f) return;
    move.mKind = type;
    move.mStart = start;
    move.mEnd = end;
    move.mDuration = duration;
    move.mTime = std::fmin(std::fmax(time, 0.0f), duration);
}

u8* saveRecordOf(s32 set) {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr || (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK)) return nullptr;
    return save->getCameraRecord(set == sLauncher::EPISODE_VX ? 0 : 1);
}

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

// The layout of the running scenario's scene, in either set.
template <class Scene>
auto* layoutOf(cUnit* scene) {
    return scene != nullptr && scene->isKindOf(&Scene::DTI) ? static_cast<Scene*>(scene)->getLayout() : nullptr;
}

void playLayoutMotion(u8 motion, u8 type, bool& played) {
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (auto* layout = layoutOf<nQK::uScene>(scene)) {
        layout->playCameraMotion(motion, type);
        played = true;
    } else if (auto* vxLayout = layoutOf<nVX::uScene>(scene)) {
        vxLayout->playCameraMotion(motion, type);
        played = true;
    }
}

}  // namespace

u32 uAppMotionCamera::getCommandSize(u32 kind) {
    if (kind == COMMAND_MARKER) return 4;
    if (kind == COMMAND_EYE || kind == COMMAND_TARGET) return 36;
    if (kind <= COMMAND_TARGET_DISTANCE) return 12;
    return kind == COMMAND_LAYOUT_MOTION ? 6 : 0;
}

bool uAppMotionCamera::pushRecord(const u8* bytes, u32 size) {
    if (mStackPos > STACK_SIZE || mStackPos < size) return false;
    mStackPos -= size;
    std::memcpy(mCommandStack + mStackPos, bytes, size);
    return true;
}

void uAppMotionCamera::pushCommandMarker() {
    const u8 marker[4] = {};
    if (mStackPos > 3) pushRecord(marker, sizeof(marker));
}

bool uAppMotionCamera::pushMoveCommand(u32 kind, const ScalarMove& move) {
    u8 bytes[12];
    putHeader(bytes, kind, move.mKind, move.mDuration);
    put(bytes + 4, move.mStart);
    put(bytes + 8, move.mEnd);
    return pushRecord(bytes, sizeof(bytes));
}

bool uAppMotionCamera::pushVectorMoveCommand(u32 kind, const VectorMove& move) {
    u8 bytes[36];
    putHeader(bytes, kind, move.mKind, move.mDuration);
    putVector(bytes + 4, move.mStart);
    putVector(bytes + 20, move.mEnd);
    return pushRecord(bytes, sizeof(bytes));
}

namespace {

// The play type an older layout record takes when a newer play of the same
// motion is merged into it; -1 when the two do not merge.
s32 mergedLayoutType(u8 older, u8 newer) {
    const bool forward = newer == 0 || newer == 7;
    const bool backward = newer == 1 || newer == 8;
    if (forward && (older == 1 || older == 8)) return 2;
    if (forward && older == 3) return newer;
    if (backward && (older == 0 || older == 7)) return 3;
    if (backward && older == 2) return newer;
    return -1;
}

}  // namespace

void uAppMotionCamera::pushLayoutMotionCommand(u8 motion, u8 type) {
    if (!isCommandStackEmpty()) {
        u32 at = mStackPos;
        if (mCommandStack[at] == COMMAND_MARKER) at += getCommandSize(COMMAND_MARKER);
        if (at >= STACK_SIZE) return;
        if (mCommandStack[at] == COMMAND_LAYOUT_MOTION && at + 6 <= STACK_SIZE && mCommandStack[at + 4] == motion) {
            const s32 merged = mergedLayoutType(mCommandStack[at + 5], type);
            if (merged >= 0) {
                mCommandStack[at + 5] = static_cast<u8>(merged);
                return;
            }
        }
    }
    const u8 bytes[6] = {COMMAND_LAYOUT_MOTION, 0, 0, 0, motion, type};
    if (mStackPos >= sizeof(bytes)) pushRecord(bytes, sizeof(bytes));
}

uAppMotionCamera::ScalarMove* uAppMotionCamera::scalarMoveOf(u32 kind) {
    ScalarMove* const moves[] = {&mFovMove,        &mDepthMove,     &mRollMove,
                                 &mEyeYawMove,     &mEyePitchMove,  &mEyeDistanceMove,
                                 &mTargetYawMove,  &mTargetPitchMove, &mTargetDistanceMove};
    return kind >= COMMAND_FOV && kind <= COMMAND_TARGET_DISTANCE ? moves[kind - COMMAND_FOV] : nullptr;
}

uAppMotionCamera::VectorMove* uAppMotionCamera::vectorMoveOf(u32 kind) {
    return kind == COMMAND_EYE ? &mEyeMove : kind == COMMAND_TARGET ? &mTargetMove : nullptr;
}

bool uAppMotionCamera::rewindCommands() {
    if (mStackPos > STACK_SIZE) emptyStack();
    while (!isCommandStackEmpty()) {
        const u8* at = mCommandStack + mStackPos;
        const u32 kind = at[0];
        const u32 size = getCommandSize(kind);
        if (size == 0 || mStackPos + size > STACK_SIZE) {
            emptyStack();
            return false;
        }
        mStackPos += size;
        if (kind == COMMAND_MARKER) return false;
        if (kind == COMMAND_LAYOUT_MOTION) {
            bool played = false;
            playLayoutMotion(at[4], at[5], played);
            if (played) mRepeat = mCutRepeat = false;
            return true;
        }
        const s32 easing = at[1];
        const u16 frames = get<u16>(at + 2);
        const f32 duration = frames != 0 ? static_cast<f32>(frames) : SHORTEST_REWIND;
        if (VectorMove* move = vectorMoveOf(kind)) {
            restoreMove(*move, easing, getVector(at + 20), getVector(at + 4), 0.0f, duration);
        } else if (ScalarMove* scalar = scalarMoveOf(kind)) {
            restoreMove(*scalar, easing, get<f32>(at + 8), get<f32>(at + 4), 0.0f, duration);
        }
    }
    return false;
}

// ---- Save record ----

namespace {

template <class Camera, class Visit>
void forEachSavedMove(Camera& camera, Visit&& visit) {
    decltype(&camera.mEyeMove) const vectors[] = {&camera.mEyeMove, &camera.mTargetMove, &camera.mEyeOffsetMove, &camera.mTargetOffsetMove};
    for (u32 i = 0; i < 4; ++i) visit(*vectors[i], i * VECTOR_MOVE_SIZE);
    decltype(&camera.mFovMove) const scalars[] = {&camera.mFovMove,       &camera.mRollMove,       &camera.mDepthMove,
                             &camera.mEyeYawMove,    &camera.mEyePitchMove,   &camera.mEyeDistanceMove,
                             &camera.mTargetYawMove, &camera.mTargetPitchMove, &camera.mTargetDistanceMove};
    for (u32 i = 0; i < 9; ++i) visit(*scalars[i], SCALAR_MOVES_AT + i * SCALAR_MOVE_SIZE);
}

void storeMove(u8* at, const cInterpolator<KxVector3>& move) {
    put<u32>(at, static_cast<u32>(move.mKind));
    putVector(at + 16, move.mStart);
    putVector(at + 32, move.mEnd);
    put(at + 48, move.mDuration);
    put(at + 52, move.mDuration);
}

void storeMove(u8* at, const cInterpolator<f32>& move) {
    put<u32>(at, static_cast<u32>(move.mKind));
    put(at + 4, move.mStart);
    put(at + 8, move.mEnd);
    put(at + 12, move.mDuration);
    put(at + 16, move.mDuration);
}

void loadMove(const u8* at, cInterpolator<KxVector3>& move) {
    restoreMove(move, get<s32>(at), getVector(at + 16), getVector(at + 32), get<f32>(at + 48), get<f32>(at + 52));
}

void loadMove(const u8* at, cInterpolator<f32>& move) {
    restoreMove(move, get<s32>(at), get<f32>(at + 4), get<f32>(at + 8), get<f32>(at + 12), get<f32>(at + 16));
}

}  // namespace

void uAppMotionCamera::storeToSave(u8 (&record)[SAVE_RECORD_SIZE]) const {
    forEachSavedMove(*this, [&](const auto& move, u32 at) { storeMove(record + at, move); });
    std::memcpy(record + STACK_AT, mCommandStack, STACK_SIZE);
    put<u32>(record + STACK_POSITION_AT, mStackPos);
    record[REPEAT_AT] = mRepeat && mCutRepeat ? 1 : 0;
}

void uAppMotionCamera::loadFromSave(const u8 (&record)[SAVE_RECORD_SIZE]) {
    forEachSavedMove(*this, [&](auto& move, u32 at) { loadMove(record + at, move); });
    std::memcpy(mCommandStack, record + STACK_AT, STACK_SIZE);
    mStackPos = get<u32>(record + STACK_POSITION_AT);
    if (mStackPos > STACK_SIZE) emptyStack();
    if (record[REPEAT_AT] != 0) mRepeat = mCutRepeat = true;
    markRestored();
}

void uAppMotionCamera::markRestored() {
    mAppFlags |= FLAG_RESTORED;
    const bool eyeOrbit = isActive(mEyePitchMove) || isActive(mEyeYawMove) || isActive(mEyeDistanceMove);
    const bool targetOrbit = isActive(mTargetPitchMove) || isActive(mTargetYawMove) || isActive(mTargetDistanceMove);
    if (eyeOrbit || targetOrbit || isActive(mEyeMove)) mAppFlags &= ~FLAG_EYE_OFFSET;
    if (eyeOrbit || targetOrbit || isActive(mTargetMove)) mAppFlags &= ~FLAG_TARGET_OFFSET;
}

void uAppMotionCamera::storeToSave() {
    if (u8* place = saveRecordOf(episodeSet())) storeToSave(*reinterpret_cast<u8(*)[SAVE_RECORD_SIZE]>(place));
}

void uAppMotionCamera::loadFromSave() {
    if (const u8* place = saveRecordOf(episodeSet())) {
        loadFromSave(*reinterpret_cast<const u8(*)[SAVE_RECORD_SIZE]>(place));
    } else {
        markRestored();
    }
}

void uAppMotionCamera::storeDepthToSave(u8 (&record)[DEPTH_RECORD_SIZE]) const { storeMove(record, mDepthMove); }

void uAppMotionCamera::loadDepthFromSave(const u8 (&record)[DEPTH_RECORD_SIZE]) { loadMove(record, mDepthMove); }

void uAppMotionCamera::storeDepthToSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save != nullptr) storeDepthToSave(save->getDepthRecord());
}

void uAppMotionCamera::loadDepthFromSave() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save != nullptr) loadDepthFromSave(save->getDepthRecord());
}
