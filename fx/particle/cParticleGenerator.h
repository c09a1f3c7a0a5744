#pragma once
// cParticleGenerator: the base of every particle generator kind. Over the
// manager it owns the particle storage: one buffer, carved by the owning
// effect, of nodes (a kind's node begins with cParticleNodeBase), motion
// records, fade items and 48-byte items laid out as parallel arrays indexed
// by the node index; the live and free lists; the generator frame (matrix
// and axis scales), its colour pairs and flag words. The kinds bind with
// their node size, and build particles through the virtual operations.
#include "core/math/KxMatrix44.h"
#include "fx/particle/cParticleManager.h"

class cParticleSpawnInfo;
class cUnit;
struct cParticlePointSet;

// The members every kind's node begins with, in this order.
struct alignas(16) cParticleNodeBase {
    static constexpr u32 FLAG_CURRENT_SLOT = 1u << 24;
    static constexpr u32 FLAG_PREVIOUS_SLOT = 1u << 25;
    static constexpr u32 FLAG_IN_USE = 1u << 26;
    static constexpr u32 FLAG_EMITTED = 1u << 27;

    cParticleNodeBase* mpPrev;
    cParticleNodeBase* mpNext;
    u16 mIndex;
    u16 mSerial;
    u32 mFlags;
    u32 mMode;
    u32 mAge;
    u32 mKind0;
    u32 mFlags2;
    u32 mKind1[2];
    KxVector3 mPos[2];
    f32 mGrowth[2];
    f32 mGrowthRate;
    u32 mKind2;
    cUnit* mpSynchroUnit;
    u32 mFactor88[2];
    f32 mFactor;
    f32 mFactorRandom;
    u32 mKind3[2];

    KxVector3& current() { return mPos[(mFlags & FLAG_CURRENT_SLOT) != 0 ? 1 : 0]; }
    KxVector3& previous() { return mPos[(mFlags & FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0]; }
};
static_assert(sizeof(cParticleNodeBase) == 128);

// The node of the kinds with rotation.
struct alignas(16) cParticleRotationNode : cParticleNodeBase {
    KxVector3 mRotation[2];
    u32 mKind4[8];
    f32 mAngularSpeed[3];
};
static_assert(sizeof(cParticleRotationNode) == 208);

// The node of the kinds with a path; the path's points lie in the extra area.
struct alignas(16) cParticlePathNode : cParticleNodeBase {
    u32 mKind4[7];
    u32 mPath;  // byte 0 path type, byte 1 point count, bits 28-31 sub-type
    KxVector3 mDirection[2];

    u32 getPathType() const { return mPath & 0xFFu; }
    u32 getPointCount() const { return mPath >> 8 & 0xFFu; }
};
static_assert(sizeof(cParticlePathNode) == 192);

// One particle's motion record; its size depends on the declared kind
// (particleMotionRecordBytes), so only the members of that kind exist.
struct alignas(16) cParticleMotionRecord {
    KxVector3 mDirection;
    u8 mLife;
    u8 mBounces;
    u8 mSkipFrames;
    u8 mForceId;
    f32 mForceScale;
    f32 mRadius;
    f32 mRestitution;
    // Kinds 1-6 and 8 from here; kind 0 keeps its local point and words here.
    f32 mSpeed;
    f32 mDamping;
    f32 mGravity;
    f32 mFallSpeed;
    f32 mCurveFactors[3];
    f32 mSpeedCurveFactor;
    f32 mGravityCurveFactor;
    u16 mMotionFlags;
    u16 mCountdown;
    f32 mDistance[2];
    KxVector3 mVelocity;  // kinds 3-6: the origin
    KxVector3 mFourth;    // acceleration, placement part, target vector or base position
    KxVector3 mAngles;    // offset angles or orbit plane angles
    KxVector3 mTail;      // plane spin, shape factors, or path parameters and ease steps
    f32 mOrbitRadius;
    f32 mOrbitRadiusSpeed;
    f32 mOrbitAngle;
    f32 mOrbitAngleSpeed;
};
static_assert(sizeof(cParticleMotionRecord) == 160);

// Bytes of one motion record of a declared motion kind (0 for 9-15).
u32 particleMotionRecordBytes(u32 kind);

class cParticleGenerator : public cParticleManager {
    KX_DECLARE_CLASS(cParticleGenerator)

public:
    // mFlags3 bits.
    static constexpr u16 FLAGS3_CURRENT_FRAME = 1u << 8;
    static constexpr u16 FLAGS3_PREVIOUS_FRAME = 1u << 9;
    static constexpr u16 FLAGS3_FREE_ON_DESTROY = 1u << 10;
    static constexpr u16 FLAGS3_WORLD_BASIS = 1u << 12;
    static constexpr u16 FLAGS3_ROTATE_FIRST = 1u << 13;
    static constexpr u16 FLAGS3_KIND_DATA = 1u << 14;
    // The largest particle buffer one generator may ask for.
    static constexpr u32 BUFFER_SIZE_MAX = 0x10000000;
    static constexpr u32 LOD_TYPE_NONE = 6;

    cParticleGenerator();
    ~cParticleGenerator() override;

    // ---- The virtual operations beyond the manager's ----
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    // Empties the live list and links every node into the free list.
    bool setParticleBuffer(void* buffer) override;
    void finish(bool immediate) override;
    u16 getCapacity() override { return mCapacity; }
    u16 getLiveCount() override { return mLiveCount; }
    void updateTransform() override {}
    // Moves the generator frame and the kind's own positions.
    void translate(const KxVector3& v) override;
    // Least form until emission is built: running until finished.
    bool emitStep() override { return (mState & (STATE_ACTIVE | STATE_FINISHING)) == STATE_ACTIVE; }
    void refreshParticles() override {}
    void postUpdate() override {}
    // The kinds initialise their particles over this one (emission builds it).
    virtual void initParticle(cParticleNodeBase* node, const cParticleSpawnInfo* spawn);
    virtual void updateParticles() {}

    // ---- Storage ----
    // Sizes the particle buffer for nodes of nodeBytes and extra areas of
    // extraBytes; false when round16(nodeBytes) is 0, and (changing nothing)
    // when a stride, an offset or the total leaves its field or the limit.
    bool computeBufferLayout(u32 nodeBytes, u32 extraBytes);
    // Frees a live node; answers the node that followed it.
    cParticleNodeBase* freeParticle(cParticleNodeBase* node);
    void freeAllParticles();
    cParticleNodeBase* getNode(u32 index) const {
        return reinterpret_cast<cParticleNodeBase*>(static_cast<u8*>(mpBuffer) + index * mNodeStride);
    }
    cParticleMotionRecord* getMotionRecord(u32 index) const {
        return reinterpret_cast<cParticleMotionRecord*>(static_cast<u8*>(mpBuffer) + mMotionOffset +
                                                        index * mMotionBytes);
    }
    u8* getFadeItem(u32 index) const { return static_cast<u8*>(mpBuffer) + mFadeItemOffset + index * mFadeItemBytes; }
    cParticleNodeBase* getLiveHead() const { return mpLiveHead; }
    cParticleNodeBase* getFreeHead() const { return mpFreeHead; }
    cParticleNodeBase* getLiveTail() const { return mpLiveTail; }
    cParticleNodeBase* getFreeTail() const { return mpFreeTail; }
    // Takes the free list's head onto the live list's tail; null when none is free.
    cParticleNodeBase* takeFreeNode();
    void translateParticles(const KxVector3& v);
    void translateStripParticles(const KxVector3& v);
    // The index mask of distance thinning: 0, 1 or 3.
    u32 getLodLevel(const cDraw& draw) const;
    static u32 calcExtraBufferSize(u32 count, u32 pathType, u32 subType);
    u32 getDeclaredMotionKind() const { return mKindFlags >> 16 & 0xFu; }
    u32 getTypeCode() const { return mKindFlags & 0xFFu; }
    u32 getFadeMode() const { return mKindFlags >> 12 & 0xFu; }
    // The half extents of the common block's emission box.
    KxVector3 getShapeHalfExtent() const;

    // ---- Matrices and directions ----
    KxMatrix44& buildParticleMatrix(KxMatrix44& out, u32 flags, const KxVector3& angles, const KxVector3& direction,
                                    f32 scale) const;
    KxMatrix44& buildParticleMatrixScaled(KxMatrix44& out, u32 flags, const KxVector3& angles,
                                          const KxVector3& direction, const KxVector3& scale) const;
    KxMatrix44& buildModelParticleMatrix(KxMatrix44& out, u32 flags, const KxVector3& angles,
                                         const KxVector3& direction, const KxVector3& scale) const;
    KxVector3& calcParticleDirection(KxVector3& out, const KxVector3& angles, const KxVector3& target, u32 flags);
    KxVector3& getFacingDirection(KxVector3& out, const KxVector3& v) const;
    KxVector3& calcInitialRotation(KxVector3& out, const cParticleNodeBase& node) const;

    cParticleNodeBase* mpLiveHead = nullptr;
    cParticleNodeBase* mpLiveTail = nullptr;
    cParticleNodeBase* mpFreeHead = nullptr;
    cParticleNodeBase* mpFreeTail = nullptr;
    u32 mNodeInitWord = 0;
    u32 mFadeItemOffset = 0;
    u32 mMotionOffset = 0;
    u32 mExtra48Offset = 0;
    u16 mCapacity = 0;
    u16 mLiveCount = 0;
    u16 mNodeBytes = 0;
    u16 mNodeStride = 0;
    u16 mFadeItemBytes = 0;
    u16 mMotionBytes = 0;
    u16 mExtra48Bytes = 0;
    u16 mNodeFlagTemplate = 0;
    u16 mAttachJoint = 0;
    u16 mEmitWait = 0;
    u16 mShapeParam = 0;
    u8 mShapeType = 0;
    u8 mDirectionMode = 0;
    u32 mFlags2 = 0;
    u16 mFlags3 = FLAGS3_PREVIOUS_FRAME;
    u8 mPatternBase = 0;
    u8 mPatternRange = 0;
    const u8* mpChildBlock = nullptr;
    u32 mFrameFlags = 0;
    f32 mRandomScale = 1.0f;
    f32 mUniformScale = 1.0f;
    KxMatrix44 mMatrix = KxMatrix44::identity();
    KxVector4 mAxisScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector4 mWindVector{};
    KxVector4 mRandomRate3{1.0f, 1.0f, 1.0f, 0.0f};
    u32 mColorA1 = 0;
    u32 mColorB1 = 0;
    u32 mColorA2 = 0;
    u32 mColorB2 = 0;
    const u8* mpColorKeys1 = nullptr;
    const u8* mpColorKeys2 = nullptr;
    f32 mTypePair[2] = {1.0f, 0.0f};
    const u8* mpTypePair = nullptr;
    u32 mFlags4 = 0;
    u32 mEmitCount = 0;
    u32 mEmitStepCount = 0;
    f32 mWindowGrowth = 0.0f;
    f32 mPauseGrowth = 0.0f;
    u16 mRateCurveArg = 0;
    u16 mCyclesLeft = 0;
    f32 mStretchRate = 0.01f;
    u8* mpOwnBuffer = nullptr;
    u8* mpFadeBlock = nullptr;
    u8* mpKindData = nullptr;
    u8* mpPointLightBlock = nullptr;
    cParticlePointSet* mpStripTrackers = nullptr;
    u8 mNodeFlag13 = 0;

private:
    void releaseOwnBuffer();
    // Capacity at reduced particle volume.
    void thinCapacity();
    void scaledRotation(KxMatrix44& out, const KxVector3& angles, const KxVector3& scale) const;
    // Rotation rows of particle matrices: the following, world-basis or
    // facing step after the base M (steps 2-4).
    void orientParticleMatrix(KxMatrix44& m, u32 flags, const KxVector3& direction, bool stretch) const;
};
