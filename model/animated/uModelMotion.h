#pragma once
// uModel::Motion: one motion layer of an animated model. A layer plays one
// motion of one of the model's motion lists: its play position, speed,
// weight and attribute bits, the cross-fade from the pose before the motion
// started, the sequence bits collected while playing, the key-frame channels
// of the motion and the references of root motion. The model binds the
// layer's tracks, blends the layers into its joints and moves itself by the
// root tracks; the layer advances its own position (ends, loops, the carry
// of the root references across a loop) and evaluates its sequence bits and
// key-frame channels.
#include "core/math/KxEaseCurve.h"
#include "core/math/KxTrackCursor.h"
#include "core/object/KxObject.h"
#include "model/resource/rMotionList.h"

class uModelMotion : public KxObject {
    KX_DECLARE_CLASS(uModelMotion)

public:
    static constexpr u16 NO_MOTION = 0xFFFF;
    static constexpr u32 SEQUENCE_PAGES = rMotionList::SEQUENCE_PAGES;
    // mState bits.
    static constexpr u16 STATE_AT_END_NEXT = 1u << 0;
    static constexpr u16 STATE_REBIND = 1u << 1;
    static constexpr u16 STATE_ENDED = 1u << 2;
    static constexpr u16 STATE_CROSS_FADE = 1u << 8;
    // mAttr bits.
    static constexpr u32 ATTR_NO_ROOT_MOTION = 1u << 0;
    static constexpr u32 ATTR_RESET_ROOT = 1u << 1;
    static constexpr u32 ATTR_NO_LOOP = 1u << 2;
    static constexpr u32 ATTR_NO_LOOP_TRANS = 1u << 3;
    static constexpr u32 ATTR_PAUSED = 1u << 4;
    static constexpr u32 ATTR_ABSOLUTE_ROOT = 1u << 5;
    static constexpr u32 ATTR_SCALE_TRACKS = 1u << 6;
    static constexpr u32 ATTR_SET_ROTATION = 1u << 7;
    static constexpr u32 ATTR_MIRROR = 1u << 8;
    static constexpr u32 ATTR_ROOT_ONLY = 1u << 9;
    static constexpr u32 ATTR_ROOT_FROM_STEP_BEFORE = 1u << 10;
    static constexpr u32 ATTR_WHOLE_FRAMES = 1u << 11;
    static constexpr u32 ATTR_NO_LOOP_ROTATION = 1u << 12;
    static constexpr u32 ATTR_ABSOLUTE_SCALED_ROOT = 1u << 13;
    static constexpr u32 ATTR_FULL_EVALUATION = 1u << 14;
    static constexpr u32 ATTR_MIRROR_ROOT = 1u << 15;
    static constexpr u32 ATTR_CONTINUE_STEP = 1u << 16;
    static constexpr u32 ATTR_ADD_OVERRUN = 1u << 17;
    static constexpr u32 ATTR_ADDITIVE = 1u << 18;
    static constexpr u32 ATTR_OVERRIDE = 1u << 19;
    static constexpr u32 ATTR_PLAIN_EVALUATION = 1u << 20;
    static constexpr u32 ATTR_NO_SEQUENCE_AHEAD = 1u << 21;

    // The motion system's work data of one joint: the cursors of its
    // rotation, translation and scale channels (a cursor's weight is the
    // channel's weight; one without a track marks an unanimated channel) and
    // the flag word below.
    struct JointWork {
        KxTrackCursor mRotation;
        KxTrackCursor mTranslation;
        KxTrackCursor mScale;
        u32 mFlags;
    };
    static_assert(sizeof(JointWork) == 104);
    // JointWork::mFlags: a channel's weight is not 0 (bits 0-2), the joint
    // belongs to a joint-type link (bit 3), a channel's weight is exactly 1
    // (bits 4-6).
    static constexpr u32 WORK_ROTATION = 1u << 0;
    static constexpr u32 WORK_TRANSLATION = 1u << 1;
    static constexpr u32 WORK_SCALE = 1u << 2;
    static constexpr u32 WORK_LINKED = 1u << 3;
    static constexpr u32 WORK_CHANNELS = 0x7;
    static constexpr u32 WORK_FULL_SHIFT = 4;

    // One key-frame channel: the current key, its value and the previous
    // one (the 32 bits of an s32 or an f32).
    struct KeyFrameWork {
        u32 mKey;
        u32 mValue;
        u32 mPrevious;
    };
    static_assert(sizeof(KeyFrameWork) == 12);

    uModelMotion() = default;
    // Frees the joint work array.
    ~uModelMotion() override;

    void buildPropertyList(KxPropertyList& list) override;

    // The property setter of the motion number: the motion changes at the
    // next update, continuing at the current frame (with the layer's
    // cross-fade). Answers the new mState.
    u16 setMotionNo(u32 motionNo);
    // 1 once the layer has reached its end (bit 2 of mState).
    u32 isEnded() const { return mState & STATE_ENDED ? 1u : 0u; }
    // The OR of the bits of page `page`'s spans that overlap frames from .. to;
    // 0 when the page is absent.
    u32 getSequenceBits(u32 page, s64 from, s64 to) const;
    // The values of the key-frame channels at `frame`.
    void evaluateKeyFrames(f32 frame);
    // One update's advance by `delta` frames of mDeltaTime: cross-fade, play
    // position, end and loop rules, sequence bits and key-frame channels.
    // Answers true when the cross-fade ended in this advance.
    bool advance(f32 delta);
    // The loop carry of the root references, once per wrap.
    void carryLoopForward();
    void carryLoopBackward();

    // A frame as a whole number: truncated toward zero in 64 bits (frame
    // counts reach 2^32), clamped far past any frame, a NaN giving 0.
    static s64 wholeFrame(f64 frame);

    bool hasMotion() const { return mMotionNo != NO_MOTION; }
    bool isMirrored() const { return (mAttr & ATTR_MIRROR) != 0; }
    bool isRootMirrored() const { return (mAttr & (ATTR_MIRROR | ATTR_MIRROR_ROOT)) != 0; }
    // Forgets the tracks of the bound motion: root samples, cursors and
    // references, sequence pages, key-frame tracks and every joint's work.
    void clearBinding(u32 jointNum);
    // The sequence pages and key-frame tracks of a motion (or of none), the
    // channel count limited to `channels`.
    void takeMotionRecords(const rMotionList::Motion* motion, u32 channels);
    // Every channel's previous value = its value, then value 0 and key 0.
    void restartKeyFrames(u32 channels);

    u16 mMotionNo = NO_MOTION;
    u16 mState = 0;
    u16 mPrevState = 0;
    u32 mAttr = 0;
    f32 mStartFrame = 0.0f;
    f32 mOverrun = 0.0f;
    f32 mLastStep = 1.0f;
    KxQuaternion mStepQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mStepTrans{};
    f32 mInterFrame = 0.0f;
    f32 mInterCount = 0.0f;
    f32 mBlend = 1.0f;
    f32 mPosition = 0.0f;
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mLoopFrame = 0.0f;
    f32 mSpeed = 1.0f;
    f32 mInterWeight = 0.0f;
    f32 mEvalFrame = 0.0f;
    f32 mNextEvalFrame = 0.0f;
    KxEaseCurve mInterCurve{};
    KxQuaternion mPrevQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxQuaternion mBaseQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxQuaternion mRootQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mPrevTrans{};
    KxVector3 mBaseTrans{};
    KxVector3 mRootTrans{};
    KxTrackCursor mRootTransCursor;
    KxTrackCursor mRootQuatCursor;
    const rMotionList::SequencePage* mpSequencePage[SEQUENCE_PAGES] = {};
    u32 mSequence[SEQUENCE_PAGES] = {};
    u32 mPrevSequence[SEQUENCE_PAGES] = {};
    JointWork* mpJointWork = nullptr;
    u32 mKeyFrameNum = 0;
    const rMotionList::KeyFrameTrack* mpKeyFrameTracks = nullptr;
    KeyFrameWork* mpKeyFrameWork = nullptr;

    // Frees the joint work array and forgets it.
    void freeJointWork();

private:
    // Property access.
    u32 getMotionNoValue() const { return mMotionNo; }
    void setMotionNoValue(u32 motionNo) { setMotionNo(motionNo); }
    f32 getFrameValue() const { return mFrame; }
    void setFrameValue(f32 frame) { mPosition = mFrame = frame; }
    u32 getKeyFrameNum() const { return mKeyFrameNum; }
    bool hasKeyFrame(u32 channel) const;
    u32 getKeyFrameValue(u32 channel) const;
    u32 getPrevKeyFrameValue(u32 channel) const;
    u16 getKeyFrameId(u32 channel) const;
    void resizeNothing(u32) {}

    // The parts of an advance.
    void stepCrossFade(f32 delta, bool& ended);
    void updateOverrun(f32 step);
    bool advanceForward(f32 step, s64 lastWhole, s64& reached);
    bool advanceBackward(f32 step, s64& reached);
    void collectSequence(s64 before, s64 reached, bool forward, bool wrapped, s64 lastWhole);
    u32 keyFrameValue(u32 channel, f32 frame);
};
static_assert(sizeof(uModelMotion) == 384);
