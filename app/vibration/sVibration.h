#pragma once
// sVibration: plays vibration requests described by rVibration resources:
// pad rumble (a low and a high motor level for pads 0-3) and camera shake (an
// eye and a target offset for the cameras of viewports 0-7). Each frame every
// request advances on its own clock, in the resource's time units, and the
// pad and camera outputs are rebuilt from the requests of the highest
// priority still playing: pad levels combine by maximum, camera offsets by
// sum. A request may be attenuated by the distance between its source (a
// fixed point or a unit's joint) and the camera of the listening viewport.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "app/vibration/rVibration.h"
#include "core/math/KxMatrix44.h"

class cUnit;

class sVibration : public cSystem {
    KX_DECLARE_CLASS(sVibration)

public:
    static constexpr u32 REQUEST_NUM = 8;
    static constexpr u32 PAD_NUM = 4;
    static constexpr u32 CAMERA_NUM = 8;

    // Where a request's listener and source are.
    enum Mode : u8 {
        MODE_NONE = 0,
        MODE_VIEWPORT_CAMERA = 1,  // listener only: the camera of the target's viewport
        MODE_POINT = 2,
        MODE_UNIT = 3,
    };
    // The parts of a request (0: the slot is free).
    static constexpr u8 PART_PAD = 0x1;
    static constexpr u8 PART_CAMERA = 0x2;

    enum Phase : u8 { PHASE_PLAYING = 1, PHASE_DONE = 2 };

    struct Request {
        rVibration* mpResource = nullptr;  // counted
        u32 mListNo = 0;
        u32 mPriority = 0;
        s32 mId = -1;
        u32 mElapsed = 0;
        u16 mPadMask = 0;
        u16 mCameraMask = 0;
        u8 mParts = 0;
        u8 mListenerMode = MODE_NONE;
        u8 mSourceMode = MODE_NONE;
        u16 mFadeLength = 0;
        u16 mFadeElapsed = 0;
        u8 mLowCurve = PHASE_DONE;
        u8 mHighCurve = PHASE_DONE;
        u8 mPadEnd = PHASE_DONE;
        u8 mCamera = PHASE_DONE;
        bool mFinishing = false;
        bool mOneShot = false;
        f32 mFactors[PAD_NUM + CAMERA_NUM] = {};
        f32 mLowLevel = 0.0f;
        f32 mHighLevel = 0.0f;
        f32 mTargetRatio = 0.0f;
        KxVector3 mEyeOffset;
        KxVector3 mListenerPos;
        KxVector3 mSourcePos;
        cUnitRef mListenerUnit{nullptr};
        s32 mListenerJoint = -1;
        cUnitRef mSourceUnit{nullptr};
        s32 mSourceJoint = -1;
    };

    struct PadOutput {
        bool mActive = false;
        f32 mLowLevel = 0.0f;
        f32 mHighLevel = 0.0f;
        bool mOneShot = false;
    };
    struct CameraOutput {
        KxVector3 mEyeOffset;
        KxVector3 mTargetOffset;
        bool mActive = false;
    };

    // Becomes the instance.
    sVibration();
    ~sVibration() override;
    static sVibration* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;

    // Start pattern `list` of `resource` (null: mpVibration). `masks` holds
    // the camera mask in the high and the pad mask in the low 16 bits. Each
    // answers the request's id, or -1 when nothing starts.
    s32 request(u32 list, u32 priority, u32 masks, rVibration* resource = nullptr);
    // The source fixed at `position`.
    s32 requestAt(u32 list, u32 priority, const KxVector3& position, u32 masks, rVibration* resource = nullptr);
    // The source following the unit's joint; -1 for a unit that is not alive.
    s32 requestOnUnit(u32 list, u32 priority, cUnit* unit, s32 joint, u32 masks, rVibration* resource = nullptr);
    // Ends the request with that id at once (negative ids do nothing).
    void stop(s32 id);
    void stopAll();
    // Drops mpVibration, ends every request, restarts the ids, clears the outputs.
    virtual void reset();
    void clear() override { reset(); }
    void update() override;

    // The view matrix of viewport `no` with camera output `no` applied to the
    // eye and target of a camera with that view and up vector.
    virtual KxMatrix44 applyCameraVibration(u32 no, const KxMatrix44& view, const KxVector3& eye,
                                            const KxVector3& target, const KxVector3& up);
    virtual u32 getDefaultPadMask() { return 1; }
    virtual u32 getDefaultCameraMask() { return 1; }
    // The main system's millisecond clock.
    virtual u64 getClock();

    // max(speed, the pad output's level x 65535), truncated, when pad
    // vibration is on and the output active; else `speed`.
    u32 mergePadLow(u32 pad, u32 speed) const { return mergePad(pad, speed, &PadOutput::mLowLevel); }
    u32 mergePadHigh(u32 pad, u32 speed) const { return mergePad(pad, speed, &PadOutput::mHighLevel); }

    const PadOutput& getPadOutput(u32 pad) const { return mPadOutputs[pad]; }
    const CameraOutput& getCameraOutput(u32 no) const { return mCameraOutputs[no]; }
    const Request& getRequest(u32 slot) const { return mRequests[slot]; }
    rVibration* getVibration() const { return mpVibration; }
    // Takes a reference to the new resource and releases the old one.
    void setVibration(rVibration* resource);

    // The debug events.
    void requestFromTemplate();
    void finishAll();

    u32 mPadViewportNo[PAD_NUM] = {};
    u32 mVibReqType = 0;
    u32 mVibPad = 1;
    u32 mVibCamera = 1;
    u32 mVibListNo = 0;
    u32 mVibPriority = 0;
    KxVector3 mVibPos;
    cUnitRef mpVibUnit;
    s32 mVibUnitParentNo = -1;
    f32 mVibFinishTime = 1.0f;
    bool mPadVibrationEnable = true;
    bool mCameraVibrationEnable = true;
    u32 mVibrationId = 0;
    u32 mDeltaTime = 0;
    f32 mDeltaTimeScale = 1.0f;

private:
    // Takes a slot and fills it, under the lock held by the caller; null
    // when nothing starts.
    Request* start(u32 list, u32 priority, u32 masks, rVibration* resource);
    // Ends the request and frees its slot.
    void end(Request& request);
    void advance(Request& request, u32 step);
    void advancePad(Request& request, f32 fade);
    void advanceCamera(Request& request, f32 fade);
    void updateAttenuation(Request& request);
    // The listener of viewport `no`: its camera's eye, else the stored point.
    KxVector3 viewportListener(const Request& request, u32 no) const;
    void rebuildOutputs();
    void resetOutputs();
    u32 stepOf(const Request& request) const;
    bool isPaused() const;
    u32 mergePad(u32 pad, u32 speed, f32 PadOutput::*level) const;

    u32 getPadVibrationNum() const { return countParts(PART_PAD); }
    u32 getCameraVibrationNum() const { return countParts(PART_CAMERA); }
    u32 countParts(u8 part) const;
    u32 getPadViewportNo(u32 index) const { return index < PAD_NUM ? mPadViewportNo[index] : 0; }
    void setPadViewportNo(u32 value, u32 index);
    u32 getPadViewportCount() const { return PAD_NUM; }

    static sVibration* mpInstance;

    rVibration* mpVibration = nullptr;
    Request mRequests[REQUEST_NUM];
    u64 mClock = 0;
    bool mHasClock = false;
    PadOutput mPadOutputs[PAD_NUM];
    CameraOutput mCameraOutputs[CAMERA_NUM];
};
