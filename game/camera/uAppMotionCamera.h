#pragma once
// uAppMotionCamera: the game's scene camera. Over the cut playback of its
// base it layers sixteen timed moves (eye, target, up, fov, depth, roll, the
// two offsets, orbits of the eye around the target and of the target around
// the eye, cut progress and frame), pad rotation towards a target angle
// within the cut's limits, the screen quake scaled by the eye-target
// distance, and the up-vector and rotation rules of each episode set. While
// recording, the moves it starts go into a small command stack that a rewind
// plays backwards; the moves and the stack go into the game's save data.
#include "game/util/cInterpolator.h"
#include "render/camera/uMotionCamera.h"

class uAppMotionCamera : public uMotionCamera {
    KX_DECLARE_CLASS(uAppMotionCamera)

public:
    // Bits of mAppFlags.
    enum Flag : u32 {
        FLAG_PAUSED = 0x1,
        FLAG_TARGET_OFFSET = 0x4,
        FLAG_EYE_OFFSET = 0x8,
        FLAG_RESTORED = 0x20,
        FLAG_RECORDING = 0x80,
        FLAG_CUT_PENDING = 0x100,
        FLAG_MOVED = 0x200,
    };
    // Command-stack record kinds; kinds 1-11 name the move they record.
    enum Command : u32 {
        COMMAND_MARKER = 0,
        COMMAND_EYE = 1,
        COMMAND_TARGET = 2,
        COMMAND_FOV = 3,
        COMMAND_DEPTH = 4,
        COMMAND_ROLL = 5,
        COMMAND_EYE_YAW = 6,
        COMMAND_EYE_PITCH = 7,
        COMMAND_EYE_DISTANCE = 8,
        COMMAND_TARGET_YAW = 9,
        COMMAND_TARGET_PITCH = 10,
        COMMAND_TARGET_DISTANCE = 11,
        COMMAND_LAYOUT_MOTION = 12,
    };
    static constexpr u32 STACK_SIZE = 128;
    static constexpr u32 SAVE_RECORD_SIZE = 580;
    static constexpr u32 DEPTH_RECORD_SIZE = 20;
    static constexpr f32 FOV_SCALE = 0.9375f;
    static constexpr f32 RADIANS_TO_DEGREES = 57.295776f;
    // Stored move values beyond this (or not finite) load as stopped moves.
    static constexpr f32 SAVE_VALUE_LIMIT = 1.0e8f;

    using VectorMove = cInterpolator<KxVector3>;
    using ScalarMove = cInterpolator<f32>;

    struct Spherical {
        f32 distance = 0.0f;
        f32 pitch = 0.0f;
        f32 yaw = 0.0f;
    };

    uAppMotionCamera();
    ~uAppMotionCamera() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    KxMatrix44 getViewMatrix() override;

    // ---- Moves: (end, frames, easing, immediate) ----
    void moveCameraPos(const KxVector3& point, f32 frames, u32 easing, bool immediate);
    void moveCameraPosBy(const KxVector3& vector, f32 frames, u32 easing, bool immediate);
    void moveTargetPos(const KxVector3& point, f32 frames, u32 easing, bool immediate);
    void moveTargetPosBy(const KxVector3& vector, f32 frames, u32 easing, bool immediate);
    void moveCameraUp(const KxVector3& up, f32 frames, u32 easing, bool immediate);
    void moveBaseFov(f32 fov, f32 frames, u32 easing, bool immediate);
    void moveDepth(f32 value, f32 frames, u32 easing, bool immediate);
    void moveRoll(f32 degrees, f32 frames, u32 easing, bool immediate);
    void moveCameraYaw(f32 degrees, f32 frames, u32 easing, bool immediate);
    void moveCameraPitch(f32 degrees, f32 frames, u32 easing, bool immediate);
    void moveCameraDistance(f32 distance, f32 frames, u32 easing, bool immediate);
    void moveTargetYaw(f32 degrees, f32 frames, u32 easing, bool immediate);
    void moveTargetPitch(f32 degrees, f32 frames, u32 easing, bool immediate);
    void moveTargetDistance(f32 distance, f32 frames, u32 easing, bool immediate);
    void moveCameraOffset(const KxVector3& vector, f32 frames, u32 easing, bool immediate);
    void moveTargetOffset(const KxVector3& vector, f32 frames, u32 easing, bool immediate);
    void moveCutProgress(f32 progress, f32 frames, u32 easing, bool immediate);
    void moveFrame(f32 frame, f32 frames, u32 easing, bool immediate);
    // With FLAG_CUT_PENDING set only clears it; else stops every move but
    // the offsets (and the frame move unless asked).
    void stopMoves(bool alsoFrame);
    // Any move still short of its duration.
    bool isMoving() const;

    // ---- Positions ----
    // The eye (target) as the next playback will have it, plus its offset
    // while that is applied.
    KxVector3 getCameraPos() const;
    KxVector3 getTargetPos() const;
    // Kind 0 the target seen from the eye, 1 the eye seen from the target,
    // 2 half the eye-to-target vector; other kinds (0, 0, 0). With `bake`
    // the offsets are folded into the eye and the target.
    Spherical getSpherical(u32 kind, bool bake);
    // Mode 0 places the target, 1 the eye, others both about their middle.
    void setFromSpherical(u32 mode, const Spherical& spherical);
    // (cos p·sin y, sin p, cos p·cos y) for degrees p and y.
    static KxVector3 direction(f32 pitch, f32 yaw);

    // ---- The current cut ----
    f32 getDepth() const;
    // The running fov move's value, else the cut's fov at the current frame;
    // 0 without a cut.
    f32 getFov() const;
    // The frame count of cut `cut`; 0 without a list or that cut.
    f32 getCutLength(u32 cut) const;
    f32 getCutProgress() const;
    void setCutProgress(f32 progress);
    u32 getRotateLimitMinX() const { return cutLimit(16); }
    u32 getRotateLimitMaxX() const { return cutLimit(18); }
    u32 getRotateLimitMaxY() const { return cutLimit(20); }
    u32 getRotateLimitMinY() const { return cutLimit(22); }
    void applyFovScale();
    void setNearPlaneFromCut(u32 cut);

    // ---- Pad rotation ----
    void setRotateTarget(const KxVector2& angles, f32 frames);
    void resetRotation(f32 frames) { setRotateTarget({}, frames); }
    bool isRotating() const { return mRotateDelta.x != 0.0f || mRotateDelta.y != 0.0f; }
    void clampRotation();
    void setPause(bool on);

    // ---- Command stack and save record ----
    static u32 getCommandSize(u32 kind);
    void pushCommandMarker();
    bool pushMoveCommand(u32 kind, const ScalarMove& move);
    bool pushVectorMoveCommand(u32 kind, const VectorMove& move);
    void pushLayoutMotionCommand(u8 motion, u8 type);
    // Plays the newest step backwards; true when it ended at a layout motion.
    bool rewindCommands();
    bool isCommandStackEmpty() const { return mStackPos == STACK_SIZE; }
    void clearCommandStack() { emptyStack(); }
    u32 getStackPosition() const { return mStackPos; }
    const u8* getCommandStack() const { return mCommandStack; }
    // Into and out of the current set's place in the save data; the record
    // forms take the place itself.
    void storeToSave();
    void loadFromSave();
    void storeToSave(u8 (&record)[SAVE_RECORD_SIZE]) const;
    void loadFromSave(const u8 (&record)[SAVE_RECORD_SIZE]);
    void storeDepthToSave();
    void loadDepthFromSave();
    void storeDepthToSave(u8 (&record)[DEPTH_RECORD_SIZE]) const;
    void loadDepthFromSave(const u8 (&record)[DEPTH_RECORD_SIZE]);

    // Sets or clears bit n%32 of word n/32.
    static void setBit(u32* words, u32 n, bool on);

    bool mFovScale = true;
    u32 mAppFlags = 0;
    // The word the stage keeps beside the cut in its save block; the camera
    // itself does not read it.
    u32 mCutWord = 0;
    f32 mSavedSpeed = 0.0f;
    KxVector3 mTargetOffset{};
    KxVector3 mCameraOffset{};
    f32 mDefaultNear = 35.0f;
    f32 mDefaultFar = 40000.0f;
    f32 mRotationX = 0.0f;
    f32 mRotationY = 0.0f;
    f32 mQuakeDistanceMin = 500.0f;
    f32 mQuakeDistanceMax = 1500.0f;
    f32 mQuakeScaleMin = 1.0f;
    f32 mQuakeScaleMax = 10.0f;
    KxVector2 mRotateDelta{};
    KxVector2 mRotateTarget{};
    f32 mLowerToResetX = 1.0f;
    f32 mLowerToResetY = 1.0f;

    VectorMove mEyeMove;
    VectorMove mTargetMove;
    VectorMove mUpMove;
    ScalarMove mFovMove;
    ScalarMove mDepthMove;
    ScalarMove mRollMove;
    ScalarMove mEyePitchMove;
    ScalarMove mEyeYawMove;
    ScalarMove mEyeDistanceMove;
    ScalarMove mCutProgressMove;
    VectorMove mEyeOffsetMove;
    VectorMove mTargetOffsetMove;
    // Set by the place layout for a camera-position change: its offset
    // moves then run linear.
    bool mEyeOffsetFreeMove = false;
    bool mTargetOffsetFreeMove = false;
    ScalarMove mTargetPitchMove;
    ScalarMove mTargetYawMove;
    ScalarMove mTargetDistanceMove;
    ScalarMove mFrameMove;
    f32 mLongestRemaining = 0.0f;

private:
    template <class T>
    static bool isActive(const cInterpolator<T>& move) {
        return move.mDuration != 0.0f;
    }
    template <class T>
    static bool isRunning(const cInterpolator<T>& move) {
        return move.mDuration != 0.0f && move.mTime < move.mDuration;
    }
    template <class T>
    static void stop(cInterpolator<T>& move) {
        move.mTime = 0.0f;
        move.mDuration = 0.0f;
    }
    template <class T>
    void advance(cInterpolator<T>& move) const;
    // The move's value, with FLAG_MOVED and the longest remaining time.
    template <class T>
    T apply(const cInterpolator<T>& move);
    // Steps 1-4 of every move start; true when `immediate` took effect.
    template <class T>
    bool startMove(cInterpolator<T>& move, const T& start, const T& end, f32 frames, u32 easing, bool immediate,
                   bool notePendingCut);
    void record(u32 kind, const ScalarMove& move);
    void record(u32 kind, const VectorMove& move);

    bool isCutPending() const;
    const u8* currentCut() const;
    u32 cutLimit(u32 offset) const;
    void stopEyeOrbit();
    void stopTargetOrbit();
    // An orbit move of the eye around the target (else of the target around
    // the eye) in one of the components distance, pitch, yaw.
    void moveOrbit(bool eye, ScalarMove& move, u32 component, f32 end, f32 frames, u32 easing, bool immediate,
                   u32 kind);
    void applyOrbits();
    void stepRotation();
    void returnUpToWorld();
    // The view's eye and target after quake, offsets and pad rotation.
    void rotatedView(KxVector3& eye, KxVector3& target, KxVector3& up);

    ScalarMove* scalarMoveOf(u32 kind);
    VectorMove* vectorMoveOf(u32 kind);
    bool pushRecord(const u8* bytes, u32 size);
    // After a load: restored state, and the offsets dropped under orbits and
    // eye or target moves.
    void markRestored();
    void emptyStack() { mStackPos = STACK_SIZE; }

    u8 mCommandStack[STACK_SIZE] = {};
    u32 mStackPos = STACK_SIZE;
};
