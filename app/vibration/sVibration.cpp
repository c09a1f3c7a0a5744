#include "app/vibration/sVibration.h"

#include <algorithm>
#include <cmath>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "app/system/KxCameraHooks.h"
#include "app/unit/uCoord.h"
#include "core/math/KxSinTable.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(sVibration, cSystem, 0);

sVibration* sVibration::mpInstance = nullptr;

namespace {

// Resources outside a manager (tests, tools) are not counted.
void holdResource(rVibration* resource) {
    if (sResource* manager = sResource::getInstance()) manager->addRef(resource);
}

void dropResource(rVibration* resource) {
    if (sResource* manager = sResource::getInstance()) manager->release(resource);
}

// Full strength up to `near`, none from `far` on, linear between.
f32 attenuate(f32 distance, f32 near, f32 far) {
    if (distance <= near) return 1.0f;
    if (distance >= far) return 0.0f;
    return (far - distance) / (far - near);
}

f32 ramp(f32 start, f32 end, f32 t) { return (1.0f - t) * start + t * end; }

// The translation of the unit's joint matrix; false when the unit has none.
bool jointPosition(cUnit* unit, s32 joint, KxVector3& out) {
    if (unit == nullptr || !unit->isAlive() || !unit->isKindOf(&uCoord::DTI)) return false;
    const KxMatrix44* matrix = static_cast<uCoord*>(unit)->getWorldMatrix(joint);
    if (matrix == nullptr) return false;
    out = {matrix->m[3][0], matrix->m[3][1], matrix->m[3][2], 0.0f};
    return true;
}

// Follows a unit while it lives; afterwards the last position stays.
void followUnit(cUnitRef& unit, s32 joint, u8& mode, KxVector3& position) {
    if (mode != sVibration::MODE_UNIT) return;
    cUnit* target = unit.get();
    if (target != nullptr && target->isAlive()) {
        jointPosition(target, joint, position);
        return;
    }
    mode = sVibration::MODE_POINT;
    unit.set(nullptr);
}

}  // namespace

sVibration::sVibration() { mpInstance = this; }

sVibration::~sVibration() {
    reset();
    if (mpInstance == this) mpInstance = nullptr;
}

// ---- Requests ----

sVibration::Request* sVibration::start(u32 list, u32 priority, u32 masks, rVibration* resource) {
    rVibration* source = resource != nullptr ? resource : mpVibration;
    if (source == nullptr || list >= source->mListNum) return nullptr;
    const u32 padKind = source->getPadKind(list);
    const u32 cameraKind = source->getCameraKind(list);
    if (padKind == rVibration::PAD_NONE && cameraKind == rVibration::CAMERA_NONE) return nullptr;
    Request* slot = std::find_if(std::begin(mRequests), std::end(mRequests),
                                 [](const Request& request) { return request.mParts == 0; });
    if (slot == std::end(mRequests)) return nullptr;

    Request& request = *slot;
    holdResource(source);
    dropResource(request.mpResource);
    request = Request{};
    request.mpResource = source;
    request.mListNo = list;
    request.mPriority = priority;
    request.mId = static_cast<s32>(mVibrationId);
    mVibrationId = (mVibrationId + 1) & 0x7FFFFFFFu;
    if (padKind == rVibration::PAD_CURVES) {
        request.mParts |= PART_PAD;
        request.mPadMask = static_cast<u16>(masks);
        request.mLowCurve = request.mHighCurve = PHASE_PLAYING;
    } else if (padKind == rVibration::PAD_ONE_SHOT_A || padKind == rVibration::PAD_ONE_SHOT_B) {
        request.mParts |= PART_PAD;
        request.mPadMask = static_cast<u16>(masks);
        request.mPadEnd = PHASE_PLAYING;
        request.mOneShot = true;
    }
    if (cameraKind != rVibration::CAMERA_NONE) {
        request.mParts |= PART_CAMERA;
        request.mCameraMask = static_cast<u16>(masks >> 16);
        request.mCamera = PHASE_PLAYING;
    }
    std::fill(std::begin(request.mFactors), std::end(request.mFactors), 1.0f);
    return &request;
}

s32 sVibration::request(u32 list, u32 priority, u32 masks, rVibration* resource) {
    lock();
    const Request* started = start(list, priority, masks, resource);
    const s32 id = started != nullptr ? started->mId : -1;
    unlock();
    return id;
}

s32 sVibration::requestAt(u32 list, u32 priority, const KxVector3& position, u32 masks, rVibration* resource) {
    lock();
    Request* started = start(list, priority, masks, resource);
    if (started != nullptr) {
        started->mListenerMode = MODE_VIEWPORT_CAMERA;
        started->mSourceMode = MODE_POINT;
        started->mSourcePos = position;
        updateAttenuation(*started);
    }
    const s32 id = started != nullptr ? started->mId : -1;
    unlock();
    return id;
}

s32 sVibration::requestOnUnit(u32 list, u32 priority, cUnit* unit, s32 joint, u32 masks, rVibration* resource) {
    if (unit == nullptr || !unit->isAlive()) return -1;
    lock();
    Request* started = start(list, priority, masks, resource);
    if (started != nullptr) {
        started->mListenerMode = MODE_VIEWPORT_CAMERA;
        started->mSourceMode = MODE_UNIT;
        started->mSourceUnit.set(unit);
        started->mSourceJoint = joint;
        updateAttenuation(*started);
    }
    const s32 id = started != nullptr ? started->mId : -1;
    unlock();
    return id;
}

void sVibration::end(Request& request) {
    dropResource(request.mpResource);
    request = Request{};
}

void sVibration::stop(s32 id) {
    if (id < 0) return;
    for (Request& request : mRequests) {
        if (request.mParts != 0 && request.mId == id) end(request);
    }
}

void sVibration::stopAll() {
    for (Request& request : mRequests) {
        if (request.mParts != 0) end(request);
    }
}

void sVibration::reset() {
    setVibration(nullptr);
    stopAll();
    mVibrationId = 0;
    resetOutputs();
}

void sVibration::setVibration(rVibration* resource) {
    holdResource(resource);
    dropResource(mpVibration);
    mpVibration = resource;
}

// ---- The frame step ----

u64 sVibration::getClock() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mTimer : 0;
}

bool sVibration::isPaused() const {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mPause && main->isPausedThisFrame();
}

u32 sVibration::stepOf(const Request& request) const {
    const sMain* main = sMain::getInstance();
    const f32 fps = main != nullptr ? main->mFps : 0.0f;
    const f32 rate = fps > 0.0f ? request.mpResource->mBaseFps / fps : 1.0f;
    return static_cast<u32>(rate * static_cast<f32>(mDeltaTime));
}

void sVibration::update() {
    kxTraceCall("sVibration", "update");
    const u64 now = getClock();
    const u64 delta = mHasClock && now > mClock ? now - mClock : 0;
    mDeltaTime = static_cast<u32>(static_cast<f32>(delta) * mDeltaTimeScale);
    mClock = now;
    mHasClock = true;
    for (Request& request : mRequests) {
        if (request.mParts != 0) advance(request, stepOf(request));
    }
    rebuildOutputs();
}

void sVibration::advance(Request& request, u32 step) {
    if (isPaused()) {
        updateAttenuation(request);
        return;
    }
    f32 fade = 1.0f;
    if (request.mFinishing) {
        const u32 faded = std::min<u32>(request.mFadeElapsed + step, request.mFadeLength);
        request.mFadeElapsed = static_cast<u16>(faded);
        if (faded >= request.mFadeLength) {
            end(request);
            return;
        }
        fade = static_cast<f32>(request.mFadeLength - faded) / static_cast<f32>(request.mFadeLength);
    }
    if ((request.mParts & PART_PAD) != 0) advancePad(request, fade);
    if ((request.mParts & PART_CAMERA) != 0) advanceCamera(request, fade);
    if (request.mParts == 0) {
        end(request);
        return;
    }
    request.mElapsed += step;
    updateAttenuation(request);
}

void sVibration::advancePad(Request& request, f32 fade) {
    if (request.mLowCurve == PHASE_DONE && request.mHighCurve == PHASE_DONE && request.mPadEnd == PHASE_DONE) {
        request.mParts &= static_cast<u8>(~PART_PAD);
        return;
    }
    rVibration::PadBlock block;
    if (request.mpResource->getPadKind(request.mListNo) != rVibration::PAD_CURVES ||
        !request.mpResource->getPadBlock(request.mListNo, block)) {
        return;
    }
    const auto curve = [&](u8& phase, f32& level, f32 startLevel, f32 endLevel, u32 time) {
        if (phase != PHASE_PLAYING) return;
        if (time == 0) {
            phase = PHASE_DONE;
        } else if (request.mElapsed < time) {
            const f32 t = static_cast<f32>(request.mElapsed) / static_cast<f32>(time);
            level = ramp(startLevel, endLevel, t) * fade;
        } else {
            level = endLevel * fade;
            phase = PHASE_DONE;
        }
    };
    curve(request.mLowCurve, request.mLowLevel, block.mLowStart, block.mLowEnd, block.mLowTime);
    curve(request.mHighCurve, request.mHighLevel, block.mHighStart, block.mHighEnd, block.mHighTime);
}

void sVibration::advanceCamera(Request& request, f32 fade) {
    if (request.mCamera == PHASE_DONE) {
        request.mParts &= static_cast<u8>(~PART_CAMERA);
        return;
    }
    if (request.mpResource->getCameraKind(request.mListNo) != rVibration::CAMERA_SHAKE) return;
    rVibration::CameraBlock block;
    const bool hasBlock = request.mpResource->getCameraBlock(request.mListNo, block);
    if (!hasBlock || request.mElapsed >= block.mDuration) {
        request.mEyeOffset = {};
        request.mCamera = PHASE_DONE;
    } else {
        // A period of 0 has no shake.
        f32 s = 0.0f;
        if (block.mPeriod != 0) {
            const f32 turns = static_cast<f32>(request.mElapsed) / static_cast<f32>(block.mPeriod);
            s = fade * kxSinTable[kxSinTableIndex(turns)];
        }
        const u64 left = block.mDuration - request.mElapsed;
        if (left < block.mTail) s *= static_cast<f32>(left) / static_cast<f32>(block.mTail);
        request.mEyeOffset = {s * block.mAmplitude[0], s * block.mAmplitude[1], s * block.mAmplitude[2], 0.0f};
    }
    if (hasBlock) request.mTargetRatio = block.mTargetRatio;
}

// ---- Attenuation ----

KxVector3 sVibration::viewportListener(const Request& request, u32 no) const {
    if (request.mListenerMode == MODE_VIEWPORT_CAMERA) {
        KxVector3 eye;
        if (kxViewportCameraEye(no, eye)) return eye;
    }
    return request.mListenerPos;
}

void sVibration::updateAttenuation(Request& request) {
    if (request.mListenerMode == MODE_NONE) return;
    followUnit(request.mListenerUnit, request.mListenerJoint, request.mListenerMode, request.mListenerPos);
    followUnit(request.mSourceUnit, request.mSourceJoint, request.mSourceMode, request.mSourcePos);
    const rVibration* resource = request.mpResource;
    rVibration::PadBlock pad;
    if ((request.mParts & PART_PAD) != 0 && resource->getPadBlock(request.mListNo, pad) && pad.mAttenuation < 0) {
        for (u32 i = 0; i < PAD_NUM; ++i) {
            if ((request.mPadMask >> i & 1u) == 0) continue;
            const u32 no = std::min<u32>(mPadViewportNo[i], CAMERA_NUM - 1);
            const f32 distance = (viewportListener(request, no) - request.mSourcePos).length();
            request.mFactors[i] = attenuate(distance, pad.mNear, pad.mFar);
        }
    }
    rVibration::CameraBlock camera;
    if ((request.mParts & PART_CAMERA) != 0 && resource->getCameraBlock(request.mListNo, camera) &&
        camera.mAttenuation < 0) {
        for (u32 c = 0; c < CAMERA_NUM; ++c) {
            if ((request.mCameraMask >> c & 1u) == 0) continue;
            const f32 distance = (viewportListener(request, c) - request.mSourcePos).length();
            request.mFactors[PAD_NUM + c] = attenuate(distance, camera.mNear, camera.mFar);
        }
    }
}

// ---- Outputs ----

void sVibration::resetOutputs() {
    for (PadOutput& output : mPadOutputs) output = PadOutput{};
    for (CameraOutput& output : mCameraOutputs) output = CameraOutput{};
}

void sVibration::rebuildOutputs() {
    u32 padPriority = 0;
    u32 cameraPriority = 0;
    for (const Request& request : mRequests) {
        if ((request.mParts & PART_PAD) != 0) padPriority = std::max(padPriority, request.mPriority);
        if ((request.mParts & PART_CAMERA) != 0) cameraPriority = std::max(cameraPriority, request.mPriority);
    }
    resetOutputs();
    for (Request& request : mRequests) {
        if ((request.mParts & PART_PAD) != 0 && request.mPriority == padPriority) {
            for (u32 i = 0; i < PAD_NUM; ++i) {
                if ((request.mPadMask >> i & 1u) == 0) continue;
                PadOutput& output = mPadOutputs[i];
                output.mActive = true;
                output.mLowLevel = std::max(output.mLowLevel, request.mFactors[i] * request.mLowLevel);
                output.mHighLevel = std::max(output.mHighLevel, request.mFactors[i] * request.mHighLevel);
                output.mOneShot = request.mOneShot;
            }
        }
        request.mOneShot = false;
    }
    for (const Request& request : mRequests) {
        if ((request.mParts & PART_CAMERA) == 0 || request.mPriority != cameraPriority) continue;
        for (u32 c = 0; c < CAMERA_NUM; ++c) {
            if ((request.mCameraMask >> c & 1u) == 0) continue;
            CameraOutput& output = mCameraOutputs[c];
            const f32 factor = request.mFactors[PAD_NUM + c];
            output.mActive = true;
            output.mEyeOffset = output.mEyeOffset + factor * request.mEyeOffset;
            output.mTargetOffset = output.mTargetOffset + factor * request.mTargetRatio * request.mEyeOffset;
        }
    }
}

u32 sVibration::mergePad(u32 pad, u32 speed, f32 PadOutput::*level) const {
    if (pad >= PAD_NUM || !mPadVibrationEnable || !mPadOutputs[pad].mActive) return speed;
    const f32 scaled = std::clamp(mPadOutputs[pad].*level * 65535.0f, 0.0f, 65535.0f);
    return std::max(speed, static_cast<u32>(scaled));
}

KxMatrix44 sVibration::applyCameraVibration(u32 no, const KxMatrix44& view, const KxVector3& eye,
                                            const KxVector3& target, const KxVector3& up) {
    const CameraOutput& output = mCameraOutputs[std::min<u32>(no, CAMERA_NUM - 1)];
    // The camera's axes: the columns of the view matrix's rotation.
    const KxVector3 axes[3] = {{view.m[0][0], view.m[1][0], view.m[2][0], 0.0f},
                               {view.m[0][1], view.m[1][1], view.m[2][1], 0.0f},
                               {view.m[0][2], view.m[1][2], view.m[2][2], 0.0f}};
    const auto along = [&](const KxVector3& offset) {
        return axes[0] * offset.x + axes[1] * offset.y + axes[2] * offset.z;
    };
    KxMatrix44 shaken;
    shaken.setLookAtRH(eye + along(output.mEyeOffset), target + along(output.mTargetOffset), up);
    return shaken;
}

// ---- Debug events and properties ----

void sVibration::requestFromTemplate() {
    const u32 masks = mVibCamera << 16 | (mVibPad & 0xFFFFu);
    if (mVibReqType == 1) {
        requestAt(mVibListNo, mVibPriority, mVibPos, masks, mpVibration);
    } else if (mVibReqType == 2) {
        requestOnUnit(mVibListNo, mVibPriority, mpVibUnit.get(), mVibUnitParentNo, masks, mpVibration);
    } else {
        request(mVibListNo, mVibPriority, masks, mpVibration);
    }
}

void sVibration::finishAll() {
    if (mVibFinishTime <= 0.001f) return;
    const u16 length = static_cast<u16>(std::min(mVibFinishTime * 1000.0f, 65535.0f));
    for (Request& request : mRequests) {
        if (request.mParts == 0 || request.mFinishing) continue;
        request.mFinishing = true;
        request.mFadeLength = length;
        request.mFadeElapsed = 0;
    }
}

u32 sVibration::countParts(u8 part) const {
    return static_cast<u32>(std::count_if(std::begin(mRequests), std::end(mRequests),
                                          [part](const Request& request) { return (request.mParts & part) != 0; }));
}

void sVibration::setPadViewportNo(u32 value, u32 index) {
    if (index >= PAD_NUM) return;
    if (value < CAMERA_NUM) {
        mPadViewportNo[index] = value;
    } else {
        // Stepping past either end wraps to the other.
        mPadViewportNo[index] = mPadViewportNo[index] == 0 ? CAMERA_NUM - 1 : 0;
    }
}

void sVibration::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPadVibrationEnable", KX_PROP_TYPE_BOOL, &mPadVibrationEnable));
    list.add(KxProperty::field(this, "mCameraVibrationEnable", KX_PROP_TYPE_BOOL, &mCameraVibrationEnable));
    KxProperty resource;
    list.add(KxProperty::initCustom<&sVibration::getVibration, &sVibration::setVibration>(
        resource, this, "mpVibration", "resource", 0));
    list.add(KxProperty::field(this, "mVibrationId", KX_PROP_TYPE_U32, &mVibrationId, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&sVibration::getPadVibrationNum>(this, "mPadVibrationNum", KX_PROP_TYPE_U32));
    list.add(
        KxProperty::accessor<&sVibration::getCameraVibrationNum>(this, "mCameraVibrationNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mDeltaTime", KX_PROP_TYPE_U32, &mDeltaTime));
    list.add(KxProperty::field(this, "mDeltaTimeScale", KX_PROP_TYPE_F32, &mDeltaTimeScale));
    list.add(KxProperty::arrayAccessor<&sVibration::getPadViewportNo, &sVibration::setPadViewportNo,
                                       &sVibration::getPadViewportCount>(this, "mPadViewportNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mVibReqType", KX_PROP_TYPE_U32, &mVibReqType));
    list.add(KxProperty::field(this, "mVibListNo", KX_PROP_TYPE_U32, &mVibListNo));
    list.add(KxProperty::field(this, "mVibPriority", KX_PROP_TYPE_U32, &mVibPriority));
    list.add(KxProperty::field(this, "mVibPad", KX_PROP_TYPE_U32, &mVibPad));
    list.add(KxProperty::field(this, "mVibCamera", KX_PROP_TYPE_U32, &mVibCamera));
    list.add(KxProperty::field(this, "mVibPos", KX_PROP_TYPE_VECTOR3, &mVibPos));
    list.add(KxProperty::field(this, "mpVibUnit", KX_PROP_TYPE_CLASSREF, mpVibUnit.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mVibUnitParentNo", KX_PROP_TYPE_S32, &mVibUnitParentNo));
    list.add(KxProperty::field(this, "mVibFinishTime", KX_PROP_TYPE_F32, &mVibFinishTime));
    list.add(KxProperty::event<&sVibration::requestFromTemplate>(this, "Request"));
    list.add(KxProperty::event<&sVibration::stopAll>(this, "Stop"));
    list.add(KxProperty::event<&sVibration::finishAll>(this, "Finish"));
}
