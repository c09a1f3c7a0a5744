#pragma once
// cParticleManager: the base of every particle generator and particle node.
// One instance stands for one entry of the effect list its owning effect
// plays: it links the owner, the owner's joint record and the entry's four
// blocks, unpacks the entry's kind flags, keeps two counters over the shared
// random tables and its own frame counter, resolves the time source of
// curves, decides visibility and boundary behaviour, and starts and stops
// the entry's vibration and sound. The owner drives every kind through the
// virtual operations, in this order: bindListEntry, setParticleBuffer,
// initRandomSeed, start, resetRandom, setupKindData; per update
// prepareFrame, emitStep per whole frame (or refreshParticles), postUpdate;
// draw when isVisible.
#include "core/object/KxObject.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/gpuparticle/sGpuParticle.h"

class cDraw;
class cEffectCurve;
class cEffectJoint;
class cResource;
class uEffect;
struct KxVector3;
struct KxVector4;

class cParticleManager : public KxObject {
    KX_DECLARE_CLASS(cParticleManager)

public:
    // mState bits.
    enum State : u32 {
        STATE_ACTIVE = 1u << 0,
        STATE_VISIBLE = 1u << 1,
        STATE_UPDATING = 1u << 2,
        STATE_VIBRATION = 1u << 4,
        STATE_VIBRATION_STOP = 1u << 5,
        STATE_SOUND = 1u << 6,
        STATE_PREPARED = 1u << 16,
        STATE_FADE_OUT_NOW = 1u << 29,
        STATE_HOLD_RELEASED = 1u << 30,
        STATE_FINISHING = 1u << 31,
        // Cleared by start.
        STATE_START_MASK = 0x3FF70u,
    };
    // mKindFlags bits.
    enum KindFlag : u32 {
        KIND_HOLD = 1u << 28,
        KIND_REFRESH_ALWAYS = 1u << 29,
        KIND_SQUARE_FADE = 1u << 30,
        KIND_DEPTH_TOWARD_CAMERA = 1u << 31,
    };
    // Bounds tests (low nibble of mBoundsFlags).
    enum BoundsTest : u8 { BOUNDS_SPHERE = 1u << 0, BOUNDS_BOX = 1u << 1, BOUNDS_DISTANCE = 1u << 2 };
    // Curve time sources.
    enum TimeSource : u32 {
        TIME_AGE = 0,
        TIME_FRAME = 1,
        TIME_OWNER = 2,
        TIME_PARENT = 3,
        TIME_SYSTEM = 4,
    };
    static constexpr u16 NONE = 0xFFFF;
    static constexpr u32 SEED_MAX = 8;
    static constexpr u32 VIEWPORT_NUM = 8;

    ~cParticleManager() override;

    // ---- The virtual operations, in slot order ----
    // Links the owner's entry n; false when the entry failed to bind.
    virtual bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo);
    virtual bool setParticleBuffer(void* buffer) {
        mpBuffer = buffer;
        return true;
    }
    virtual void start();
    virtual void resetRandom() { mRandomCounter = mRandomCounter2 = mRandomSeed; }
    virtual void restart();
    virtual void finish(bool flag) {
        if (flag) mKindFlags &= ~KIND_HOLD;
    }
    virtual void prepareFrame();
    virtual u16 getCapacity() { return 0; }
    virtual u16 getLiveCount() { return 0; }
    virtual bool setupKindData() { return true; }
    virtual void updateTransform() = 0;
    virtual void translate(const KxVector3& offset) = 0;
    virtual bool emitStep() = 0;
    virtual void refreshParticles() = 0;
    virtual void postUpdate() = 0;
    virtual void draw(cDraw& draw) = 0;
    virtual bool isVisible(const cDraw& draw);

    // ---- Seeds and curve times ----
    // Picks the seed from the common block's list and rearms both counters.
    void initRandomSeed();
    // The time of a curve by its source; `age` is the particle's age, used
    // by sources 0 and 5-7.
    u32 curveTime(const cEffectCurve* curve, u32 age) const;
    // curveTime minus one except for source 0 and time 0.
    u32 prevCurveTime(const cEffectCurve* curve, u32 age) const;
    // As curveTime without a particle: sources 0 and 5-7 read mFrame.
    u32 ownCurveTime(const cEffectCurve* curve) const;
    // ownCurveTime minus one except for source 1; 0 stays 0.
    u32 prevOwnCurveTime(const cEffectCurve* curve) const;
    // Curve values at the owner's fractional time.
    f32 evalCurveSubFrame(const cEffectCurve* curve, f32 x) const;
    void evalColorCurveSubFrame(u8 (&out)[4], const cEffectCurve* curve, u32 w) const;
    void evalVectorCurveSubFrame(KxVector4& out, const cEffectCurve* curve, const f32* weights) const;
    // The same for any frame counter of the owner's (the joint records').
    static void evalVectorCurveSubFrameOf(KxVector4& out, const cEffectCurve* curve, const f32* weights,
                                          const uEffect* owner, u32 frame);

    // ---- Visibility and boundary ----
    bool isCulled(const cDraw& draw) const;
    bool isCulledInViewport(u32 viewport) const;
    // 0-4; see the boundary types.
    u32 updateBoundaryState();

    // ---- Vibration and sound ----
    void startVibrationAndSound();
    void stopVibrationAndSound();
    // The entry's sound request resource, or null.
    cResource* getSoundRequest() const;

    u8 getBoundsTests() const { return mBoundsFlags & 0xFu; }
    u32 getParticleVolume() const { return mBoundsFlags >> 4; }

    u8 mSeState = 0;
    u8 mSeStopRequest = 0;
    uEffect* mpEffect = nullptr;
    cParticleManager* mpNext = nullptr;
    u32 mState = STATE_ACTIVE | STATE_VISIBLE | STATE_UPDATING;
    u16 mGeneratorNo = NONE;
    u16 mListIndex = NONE;
    cEffectJoint* mpJoint = nullptr;
    u16 mJointSlot = NONE;
    u16 mJointNo = NONE;
    u32 mBufferSize = 0;
    void* mpBuffer = nullptr;
    const void* mpEntry = nullptr;  // the list's entry state of the bound entry
    sGpuParticle::cContext* mpGpuContext = nullptr;  // owned
    cEffectBlock mParam;
    cEffectBlock mDrawParam;
    cEffectBlock mAuxParam;
    cEffectBlock mMotionParam;
    u32 mKindFlags = 27;
    u8 mUnitDrawMode = 0;
    u8 mPrimitiveKind = 17;
    u8 mDrawType = 55;
    u8 mEmitState = 0;
    u32 mRandomCounter = 0;
    u32 mRandomCounter2 = 0;
    u16 mRandomSeed = 0;
    u8 mTypeExtra = 0;
    u8 mBoundsFlags = 2u << 4;
    KxVector3 mBoundsMin{};
    KxVector3 mBoundsMax{};
    f32 mBoundsRadius = 0.0f;
    f32 mCullDistanceSq = 0.0f;
    u32 mFrame = 0;
    u32 mParamFlags = 0;
    u32 mDrawFlags = 0;
    u32 mOwnBufferSize = 0;
    f32 mSubFrame = 1.0f;
    u32 mSubFrame256 = 256;
    u32 mLightValue = 0;
    s32 mVibrationId = -1;
    u32 mSeRequest = 0;

private:
    // The time of a source without the particle's age.
    u32 sourceTime(u32 source, u32 fallback) const;
    static u32 sourceTimeOf(const uEffect* owner, u32 frame, u32 source, u32 fallback);
    static bool subFrameTimesOf(const cEffectCurve* curve, const uEffect* owner, u32 frame, u32& d, u32& k);
    KxVector3 jointPosition() const;
    f32 jointScale() const;
    template <class SphereTest, class BoxTest>
    bool failsBounds(const KxVector3& eye, bool hasEye, SphereTest sphereVisible, BoxTest boxVisible) const;
    // The time d and the frame step k of the sub-frame evaluators; false
    // when the value at d is taken without blending.
    bool subFrameTimes(const cEffectCurve* curve, u32& d, u32& k) const;
};

// The primitive kind of a blend byte: 1 -> 23, 2 -> 19, 3 -> 15, else 17.
u8 effectBlendPrimitiveKind(u8 blend);
