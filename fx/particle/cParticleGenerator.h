#pragma once
// cParticleGenerator: the base of every particle generator kind. Over the
// manager it owns the particle storage: one buffer, carved by the owning
// effect, of nodes (a kind's node begins with cParticleNodeBase), motion
// records, fade items and 48-byte items laid out as parallel arrays indexed
// by the node index; the live and free lists; the generator frame (matrix
// and axis scales), its colour pairs and flag words. The kinds bind with
// their node size, and build particles through the virtual operations.
#include <cstddef>
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleTruncate.h"
#include "fx/particle/cParticleBirthTable.h"
#include "fx/particle/cParticleManager.h"
#include "fx/particle/cParticleSpawnInfo.h"

class cEffectStripModel;
class rEffectStrip;
class rTexture;
class cUnit;
class cResource;
class cPrim;
struct cEffectHitRecord;
struct cParticlePointSet;
struct cParticleStrandState;
struct cParticleChainData;

// The members every kind's node begins with, in this order.
struct alignas(16) cParticleNodeBase {
    static constexpr u32 FLAG_CURRENT_SLOT = 1u << 24;
    static constexpr u32 FLAG_PREVIOUS_SLOT = 1u << 25;
    static constexpr u32 FLAG_IN_USE = 1u << 26;
    static constexpr u32 FLAG_EMITTED = 1u << 27;
    // Set at birth: the motion record holds a direction; the particle was placed.
    static constexpr u32 FLAG_HAS_DIRECTION = 1u << 7;
    static constexpr u32 FLAG_PLACED = 1u << 8;
    // From the node flag template: the direction stays in joint space.
    static constexpr u32 FLAG_LOCAL_DIRECTION = 1u << 9;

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

    // Kind 0 keeps the spawn's local offset and placement after the common
    // part (where the other kinds keep their speeds); kinds 3, 5 and 6 keep
    // the placement in the fourth vector; kind 3's tail holds the path
    // parameter per slot, then the ease steps and step (u16 each).
    static constexpr u32 LOCAL_OFFSET_AT = 32;
    static constexpr u32 LOCAL_PLACEMENT_AT = 48;
    static constexpr u32 GUIDED_PLACEMENT_AT = 96;
    static constexpr u32 EASE_STEPS_AT = 136;
    static constexpr u32 EASE_STEP_AT = 138;
    KxVector3 getLocalOffset() const { return load<KxVector3>(LOCAL_OFFSET_AT); }
    void setLocalOffset(const KxVector3& v) { store(LOCAL_OFFSET_AT, v); }
    cParticlePlacement getLocalPlacement() const { return load<cParticlePlacement>(LOCAL_PLACEMENT_AT); }
    void setLocalPlacement(const cParticlePlacement& p) { store(LOCAL_PLACEMENT_AT, p); }
    cParticlePlacement getGuidedPlacement() const { return load<cParticlePlacement>(GUIDED_PLACEMENT_AT); }
    void setGuidedPlacement(const cParticlePlacement& p) { store(GUIDED_PLACEMENT_AT, p); }
    u16 getEaseSteps() const { return load<u16>(EASE_STEPS_AT); }
    void setEaseSteps(u16 v) { store(EASE_STEPS_AT, v); }
    u16 getEaseStep() const { return load<u16>(EASE_STEP_AT); }
    void setEaseStep(u16 v) { store(EASE_STEP_AT, v); }
    f32* pathParam() { return &mTail.x; }

private:
    template <class T>
    T load(u32 at) const {
        T value;
        std::memcpy(&value, reinterpret_cast<const u8*>(this) + at, sizeof(T));
        return value;
    }
    template <class T>
    void store(u32 at, const T& value) {
        std::memcpy(reinterpret_cast<u8*>(this) + at, &value, sizeof(T));
    }
};
static_assert(sizeof(cParticleMotionRecord) == 160);
// The plain birth writes the life, bounce, skip and force bytes as one word.
static_assert(offsetof(cParticleMotionRecord, mBounces) == offsetof(cParticleMotionRecord, mLife) + 1 &&
              offsetof(cParticleMotionRecord, mSkipFrames) == offsetof(cParticleMotionRecord, mLife) + 2 &&
              offsetof(cParticleMotionRecord, mForceId) == offsetof(cParticleMotionRecord, mLife) + 3);
// It writes the word, force scale, radius and restitution as one row, and
// the speed, damping, gravity and fall speed as another.
static_assert(offsetof(cParticleMotionRecord, mForceScale) == offsetof(cParticleMotionRecord, mLife) + 4 &&
              offsetof(cParticleMotionRecord, mRadius) == offsetof(cParticleMotionRecord, mLife) + 8 &&
              offsetof(cParticleMotionRecord, mRestitution) == offsetof(cParticleMotionRecord, mLife) + 12 &&
              offsetof(cParticleMotionRecord, mDamping) == offsetof(cParticleMotionRecord, mSpeed) + 4 &&
              offsetof(cParticleMotionRecord, mGravity) == offsetof(cParticleMotionRecord, mSpeed) + 8 &&
              offsetof(cParticleMotionRecord, mFallSpeed) == offsetof(cParticleMotionRecord, mSpeed) + 12);
static_assert(offsetof(cParticleMotionRecord, mSpeed) == cParticleMotionRecord::LOCAL_OFFSET_AT &&
              offsetof(cParticleMotionRecord, mCurveFactors) == cParticleMotionRecord::LOCAL_PLACEMENT_AT &&
              offsetof(cParticleMotionRecord, mFourth) == cParticleMotionRecord::GUIDED_PLACEMENT_AT &&
              offsetof(cParticleMotionRecord, mTail) + 8 == cParticleMotionRecord::EASE_STEPS_AT);

// The texture pattern a new particle asks for; the kind resolves it
// against its animation resource into a cParticlePatternState.
struct cParticlePatternRequest {
    u16 mFlags = 0;
    u32 mPattern = 0;
    f32 mStartFrame = 0.0f;
    f32 mRate = 0.0f;
    f32 mCurveRandom = 0.0f;
};
static_assert(sizeof(cParticlePatternRequest) == 20);

// A particle's running texture pattern.
struct cParticlePatternState {
    static constexpr u16 RUNNING = 1u << 0;
    static constexpr u16 LOOP = 1u << 1;
    static constexpr u16 BACKWARDS = 1u << 2;
    static constexpr u16 END_AT_END = 1u << 3;
    static constexpr u16 NO_BLEND = 1u << 13;
    static constexpr u16 CURVE_FRAME = 1u << 15;
    u16 mFlags = 0;
    u16 mPattern = 0;
    u16 mFrameCount = 0;
    u16 mLastFrame = 0;
    f32 mFrame = 0.0f;
    f32 mRate = 0.0f;
};
static_assert(sizeof(cParticlePatternState) == 16);
// One frame step; false ends the particle.
bool particlePatternStep(cParticlePatternState& state);
// The frame to draw at `factor` between the frames `start` and `end` of
// two updates. Inline: the quad walks take it for every particle, and a
// pattern that does not run or blend draws its start frame.
u32 particleBlendPatternFrame(const cParticlePatternState& state, f32 start, f32 end, f32 factor);
inline u32 particlePatternFrameForDraw(const cParticlePatternState& state, f32 start, f32 end, f32 factor) {
    if ((state.mFlags & cParticlePatternState::RUNNING) == 0 || (state.mFlags & cParticlePatternState::NO_BLEND) != 0) {
        return u32(particleTruncate(start));
    }
    return particleBlendPatternFrame(state, start, end, factor);
}
// A factor in 8.8 fixed point; a value from the list beyond the 32 bits is
// held at the nearest end, one that is not a number reads 0.
inline u32 particleFactorFixed(f32 value) {
    const f32 scaled = value * 256.0f;
    // Inside the 32 bits (never so for a NaN) the conversion alone decides.
    if (std::fabs(scaled) < 2147483648.0f) return u32(s32(scaled));
    if (scaled != scaled) return 0;
    if (!(scaled > -2147483648.0f)) return 0x80000000u;
    return scaled < 2147483647.0f ? u32(s32(scaled)) : 0x7FFFFFFFu;
}

// The fade items by fade mode: frames (1, 2, 5, 6), curve (3, 4) and
// envelope (7, 8). The value comes first in every item.
struct cParticleFadeFrames {
    f32 mValue;
    u16 mFadeIn;
    u16 mHold;
    u16 mFadeOut;
    u16 mCounter;
    u16 mRepeats;
    u8 mPhase;
    u8 mFlags;
};
static_assert(sizeof(cParticleFadeFrames) == 16);
struct cParticleFadeCurve {
    f32 mValue;
    f32 mWeight;
    u16 mFadeOut;
    u16 mCounter;
    u8 mPhase;
    u8 mPad[3];
};
static_assert(sizeof(cParticleFadeCurve) == 16);
struct cParticleFadeEnvelope {
    f32 mValue;
    u16 mCounter;
    u8 mPhase;
    u8 mPad;
    u16 mFadeOut;
    u16 mLife;
    u16 mStep;
    u16 mPad2;
    cEffectEnvelope mEnvelope;
};
static_assert(sizeof(cParticleFadeEnvelope) == 48);

// The bounds of the synchronised units a generator drives; a caller clears
// the presence bytes, the query writes only the parts present.
struct cParticleSynchroBounds {
    KxVector3 mCentre;
    KxVector3 mBoxMin;
    KxVector3 mBoxMax;
    f32 mRadius;
    f32 mDistanceLimit;
    u8 mHasSphere;
    u8 mHasBox;
    u8 mHasDistance;
    u8 mBoundaryType;
};

// The fade direction of a fade parameter block (its axis type turned by its
// Euler angles): slot 0 local, slots 1 and 2 through the rows of `rows`.
void particleFadeDirection(KxVector4 (&out)[3], const u8* params, const KxMatrix44& rows);

// Where x falls in a rising table of running sums: i plus the fraction
// into entry i, searched from `start`; `count` when x lies past the end.
f32 locateInCumulative(const f32* table, u32 count, f32 x, u32 start);

// Bytes of one motion record of a declared motion kind (0 for 9-15).
u32 particleMotionRecordBytes(u32 kind);
// The strip resource bound in `slot` of a list entry's state, or null.
const rEffectStrip* particleEntryStrip(const void* entry, u32 slot);
// The resource bound in `slot` of a list entry's state, or null.
cResource* particleEntryResource(const void* entry, u32 slot);
// The same when it is a texture, else null.
rTexture* particleEntryTexture(const void* entry, u32 slot);
// The three third-texture parameters of a list entry's state (the values the
// draw's texture-parameter block and the decals' parameter set take), or
// null without a state.
const f32* particleEntryThirdTextureParams(const void* entry);

class cParticleGenerator : public cParticleManager {
    KX_DECLARE_CLASS(cParticleGenerator)

public:
    // mFlags3 bits.
    static constexpr u16 FLAGS3_CURRENT_FRAME = 1u << 8;
    static constexpr u16 FLAGS3_PREVIOUS_FRAME = 1u << 9;
    static constexpr u16 FLAGS3_FREE_ON_DESTROY = 1u << 10;
    static constexpr u16 FLAGS3_FACING_ROTATION = 1u << 11;
    static constexpr u16 FLAGS3_WORLD_BASIS = 1u << 12;
    static constexpr u16 FLAGS3_ROTATE_FIRST = 1u << 13;
    static constexpr u16 FLAGS3_KIND_DATA = 1u << 14;
    // The largest particle buffer one generator may ask for.
    static constexpr u32 BUFFER_SIZE_MAX = 0x10000000;
    static constexpr u32 LOD_TYPE_NONE = 6;
    // Emission modes (mKindFlags bits 8-11).
    static constexpr u32 EMIT_SINGLE = 1;
    // mFlags4 bits.
    static constexpr u32 FLAGS4_SERIAL_BY_STEP = 1u << 25;
    // Pattern flags: the bits that ask for drawn flips, and the bit a
    // mirrored particle turns over.
    static constexpr u32 PATTERN_FLIP_BITS = 1u << 11 | 1u << 4 | 1u << 10;
    static constexpr u32 PATTERN_MIRROR_BIT = 1u << 8;
    // Node mode bits of the per-particle initialisers.
    static constexpr u32 NODE_GROWTH_RATE = 1u << 8;
    static constexpr u32 NODE_SPIN = 1u << 10;
    static constexpr u32 NODE_SCROLL_U = 1u << 11;
    static constexpr u32 NODE_SCROLL_V = 1u << 12;
    // Set by the path code of path type 5 at birth and on the owner's chain
    // reset; the chain step lays the chain out anew and clears it.
    static constexpr u32 NODE_CHAIN_RESET = 1u << 13;
    static constexpr u32 NODE_FACTOR_CURVE = 1u << 16;
    static constexpr u32 NODE_PATTERN_CURVE = 1u << 19;
    static constexpr u32 NODE_GROWTH_CURVE = 1u << 20;
    static constexpr u32 NODE_ROTATION_CURVE = 1u << 21;
    static constexpr u32 NODE_VECTOR_CURVE = 1u << 23;
    static constexpr u32 NODE_SCROLL_U_CURVE = 1u << 29;
    static constexpr u32 NODE_SCROLL_V_CURVE = 1u << 30;
    static constexpr u32 NODE_MIRRORED = 0x4000;
    // Node flag from the template: the direction axis type is not the
    // default (6), so particle directions follow that axis.
    static constexpr u16 NODE_DIRECTION_AXIS = 1u << 14;
    // Node frame flag (mFlags) that stops the pattern.
    static constexpr u32 NODE_STOPS_PATTERN = 1u << 2;
    // Node mFlags2 bit the emit step sets from mNodeFlag13 every frame.
    static constexpr u32 NODE_FLAG2_13 = 1u << 13;

    cParticleGenerator();
    ~cParticleGenerator() override;

    // ---- The virtual operations beyond the manager's ----
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    // Empties the live list and links every node into the free list.
    bool setParticleBuffer(void* buffer) override;
    void finish(bool immediate) override;
    u16 getCapacity() override { return mCapacity; }
    u16 getLiveCount() override { return mLiveCount; }
    void start() override;
    void resetRandom() override;
    void restart() override;
    void prepareFrame() override;
    bool setupKindData() override { return prepareKindData(0); }
    void updateTransform() override;
    // Moves the generator frame and the kind's own positions.
    void translate(const KxVector3& v) override;
    // One frame: transform, emission, birth, move and the end test; false
    // once the generator has ended.
    bool emitStep() override;
    void refreshParticles() override;
    void postUpdate() override {}
    bool isVisible(const cDraw& draw) override;
    // The common birth of a particle; the kinds override it and call it
    // first. False refuses the particle (the caller frees the node).
    virtual bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    // The common birth as the kinds call it: the combined birth when the
    // emission step's table allows it, else the general one.
    bool initCommonParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
        return mBirthTableHeld && mBirthTable.mPlainBirth ? initPlainParticle(node, spawn)
                                                          : cParticleGenerator::initParticle(node, spawn);
    }
    // The move loop of the update kind, then the fade pass; false when no
    // particle is left.
    virtual bool updateParticles();
    // What a kind steps on each particle after its move and fade; false ends
    // the particle. A step that reads and writes its own particle alone (no
    // owner hook) may run inside the move loop, each particle in its turn.
    struct cKindStep {
        bool mOwnParticleOnly = false;
        // The frame's particle count takes every particle the step visits,
        // the ones it ends included (the hit kind's count).
        bool mCountsEnded = false;
        virtual bool step(cParticleNodeBase* node) const = 0;

    protected:
        ~cKindStep() = default;
    };
    // updateParticles, then `kindStep` on every particle it keeps (the ones
    // the step ends freed, uncounted unless it counts them); false, with no step taken, when
    // none is left after the move and fade.
    bool updateParticlesThen(const cKindStep* kindStep);
    // The same with `step`, what kindStep.step calls, taken inline in the
    // simple kinds' loop (ParticleMoveLoop.h).
    template <class Step>
    bool updateParticlesWith(const cKindStep& kindStep, const Step& step);
    // One move step of one node without freeing it; false: it ended.
    bool stepParticle(cParticleNodeBase* node, cParticleMotionRecord* record);
    // Places one live node again for this frame without advancing it.
    void refreshParticle(cParticleNodeBase* node);

    // ---- Motion by kind (a result whose low byte is 0 ends the particle) ----
    u32 moveLocal(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveBallistic(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveDamped(cParticleNodeBase* node, cParticleMotionRecord* record, bool collide);
    u32 moveStripPath(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveChain(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveCurveOffset(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveAxis(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveBallisticSimple(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveDampedSimple(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 moveOrbit(cParticleNodeBase* node, cParticleMotionRecord* record, bool collide);
    // Turns a guided particle into a ballistic one leaving along `displacement`.
    void releaseParticle(cParticleNodeBase* node, cParticleMotionRecord* record, const KxVector3& displacement);
    void advanceStripDistance(cParticleMotionRecord* record, u32 slot);
    // The per-frame step of the kind data of declared kinds 3 and 4.
    u32 updateKindData(bool refresh);
    // The chain record of motion kind 4 in the kind data; null when the
    // kind data lacks room for it and its n points.
    u8* kindChain() const;
    // The first kind-data step of kind 4: flag word, curve times, chain set-up.
    void setupKindChain();
    // The later steps: the curve times again, then the chain step.
    void stepKindChain();
    // Where the kind-data chain hangs: the generator frame's position.
    KxVector3 kindChainAnchor() const;
    // Stores the times of the chain curves present among `mask` (bits
    // 0x4-0x20); answers their bits.
    u32 storeKindChainCurveTimes(u8* chain, u32 mask) const;
    // The direction and the frame flags at the end of a free-flight step.
    void finishMotionStep(cParticleNodeBase* node, cParticleMotionRecord* record);

    // ---- Collision (the block is the motion block's collision block) ----
    u32 collideGroundPlane(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& from,
                           const KxVector3& displacement, KxVector3& to, KxVector3& next);
    u32 collideWorld(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& from,
                     const KxVector3& displacement, KxVector3& to, KxVector3& next);
    // Reflects the displacement into `next`, lifts `to` off the surface and
    // uses a bounce; 0x20, with 0x2000 when the block asks.
    u32 bounceParticle(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& point,
                       const KxVector3& normal, const KxVector3& displacement, f32 radius, bool swept,
                       KxVector3& to, KxVector3& next);
    // The final hit by the block's end mode; the frame flags it asks for.
    u32 endParticleCollision(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& point,
                             const KxVector3& normal, f32 radius, bool swept, KxVector3& to);
    // Starts `list` at `point` facing `normal` as a child of the owner;
    // nothing past the system's child generation limit.
    void spawnHitEffect(cResource* list, u32 groupMask, u32 materialMask, const KxVector3& normal,
                        const KxVector3& point, u32 placement);

    // ---- Positions ----
    KxVector3& emissionShapeOffset(KxVector3& out, u32 serial, u32 type, u32 count, const f32* shapeBlock,
                                   u16* groupCounter);
    // The shape sized by the common block's vector curve (at +182).
    KxVector3& curveShapeOffset(KxVector3& out, u32 serial, u16* groupCounter);
    // The offset of a new particle: the curve shape when the common block
    // names a shape curve, else the shape with the common block's sizes.
    KxVector3& commonShapeOffset(KxVector3& out, u32 serial, u16* groupCounter);
    // The placement's strip point plus `offset`, in strip space; false
    // (position = offset) when the placement names no element of the strip.
    bool sampleCommonStrip(const rEffectStrip& strip, const cParticlePlacement& placement, const KxVector3& offset,
                           KxVector3& position, KxVector3& normal) const;
    KxVector3& placeOnCommonStrip(KxVector3& out, const cParticlePlacement& placement, const KxVector3& offset) const;
    // Positions of the guided kinds; 0x400 at or past the path's end.
    u32 stripPathPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot) const;
    u32 chainPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot, u32 frameSet) const;
    u32 curveOffsetPosition(const cParticleMotionRecord* record, const KxVector3& shape, KxVector3& out) const;
    u32 axisPosition(cParticleMotionRecord* record, KxVector3& out, u32 slot) const;
    // The strip path's arc-length table; false when there is none to build.
    bool buildPathTable(bool refresh);
    // Entries of the arc-length table the path uses (0 when it does not fit).
    u32 pathTableCount() const;
    f32* pathTable() const;
    // The model a per-owner strip path follows: the owner's parent when it
    // is a model unit; null otherwise.
    const cEffectStripModel* pathModel() const;
    // The path's points on that model, after the table in the kind data;
    // null when the kind data has no room for them.
    KxVector4* pathModelPoints() const;

    // ---- Fade ----
    // The phase of a frames item, and of the curve and envelope items' end.
    enum FadePhase : u8 { FADE_DELAY = 0, FADE_IN = 1, FADE_HOLD = 2, FADE_OUT = 3, FADE_ENDED = 4 };
    u16 scaleFadeFrames(u32 count) const;
    void initFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item);
    void initFadeDelayed(cParticleNodeBase* node, cParticleFadeFrames& item);
    void initFadeCurve(cParticleNodeBase* node, cParticleFadeCurve& item);
    void initFadeEnvelope(cParticleNodeBase* node, cParticleFadeEnvelope& item);
    // Inline in ParticleFadeFrames.h.
    inline bool updateFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item);
    bool updateFadeDelayed(cParticleNodeBase* node, cParticleFadeFrames& item);
    bool updateFadeCurve(cParticleNodeBase* node, cParticleFadeCurve& item);
    bool updateFadeEnvelope(cParticleNodeBase* node, cParticleFadeEnvelope& item);
    s32 remainingLifeFrames(const cParticleFadeFrames& item) const;
    // Starts the fade item of a node by the fade mode; its first value.
    f32 startFadeItem(cParticleNodeBase* node);
    // Its body, inline in ParticleFadeFrames.h.
    inline f32 beginFadeItem(cParticleNodeBase* node);
    // Runs the fade step of the fade mode on every live particle and frees
    // those whose fade is over.
    void updateFadePass();
    f32 getFadeValue(const cParticleNodeBase* node) const {
        f32 value;
        std::memcpy(&value, getFadeItem(node->mIndex), sizeof(value));
        return value;
    }
    // The 48 bytes of `given`, or of the type block's fade parameter block
    // (zero when it has none); false when they ask for the occlusion
    // particle draw and the effect system has it off.
    bool getFadeParams(u8 (&out)[48], const u8* given) const;

    // ---- Pattern, factor and draw state ----
    // `rgba` scaled in place by `fade` (0..1) as the fade mode says: odd
    // modes 1-7 the alpha, even modes 2-8 the colour channels.
    u32 applyFadeToColor(u32& rgba, f32 fade) const;
    // The same for a fade mode known to fade: the alpha when `alpha` (odd
    // modes), else the colour channels.
    static u32 fadedColorOfMode(u32 rgba, f32 fade, bool alpha);
    // The generator fade direction interpolated from the previous frame's
    // to the current's; (0, 0, 1, 0) without a fade block.
    KxVector4 getFadeDirection(f32 factor) const;
    // True when the point's projected depth in the primitive's current view
    // lies outside 0..1.
    static bool projectDepth(const cPrim& prim, const KxVector3& point);
    // The same test against a view-projection matrix taken once per walk.
    static bool projectDepthWith(const f32* viewProjection, const KxVector3& v) {
        constexpr f32 kProjectDepthBias = 5e-7f;
        const f32* m = viewProjection;
        const f32 z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
        const f32 w = v.x * m[3] + v.y * m[7] + v.z * m[11] + m[15] + kProjectDepthBias;
        const f32 depth = z / w;
        return !(depth >= 0.0f && depth <= 1.0f);
    }
    // Inline: every birth of most kinds takes it; the pattern of an
    // animation resource is drawn out of line.
    inline void initParticlePattern(cParticleNodeBase* node, cParticlePatternRequest& out);
    bool updateParticlePattern(cParticleNodeBase* node, cParticlePatternState& state, f32 curveRandom);
    // Inline: every birth of most kinds takes it; a factor curve's birth is
    // out of line.
    inline void initParticleFactor(cParticleNodeBase* node);
    void updateParticleFactor(cParticleNodeBase* node);
    // The pattern and factor curves of the draw block (null without), and
    // the two steps with them: a pass over every live particle looks them
    // up once.
    const cEffectCurve* particlePatternCurve() const;
    const cEffectCurve* particleFactorCurve() const;
    // Inline: every update of every particle takes it; a pattern that does
    // not run, on a particle that neither stops it nor follows the curve,
    // stays as it is.
    bool updateParticlePattern(cParticleNodeBase* node, cParticlePatternState& state, f32 curveRandom,
                               const cEffectCurve* curve) {
        if ((state.mFlags & cParticlePatternState::RUNNING) == 0 && (node->mFlags & NODE_STOPS_PATTERN) == 0 &&
            ((node->mMode & NODE_PATTERN_CURVE) == 0 || curve == nullptr)) {
            return true;
        }
        return stepParticlePattern(node, state, curveRandom, curve);
    }
    bool stepParticlePattern(cParticleNodeBase* node, cParticlePatternState& state, f32 curveRandom,
                             const cEffectCurve* curve);
    // Inline: every update of every particle takes it.
    void updateParticleFactor(cParticleNodeBase* node, const cEffectCurve* curve) {
        updateParticleFactor(node, curve, (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0,
                             particleFactorFixed);
    }
    // The same into the node's current slot `current`, the 8.8 form taken
    // from `fixed` (particleFactorFixed or a memo of it).
    template <class Fixed>
    void updateParticleFactor(cParticleNodeBase* node, const cEffectCurve* curve, u32 current, const Fixed& fixed) {
        if ((node->mMode & NODE_FACTOR_CURVE) != 0 && curve != nullptr) followFactorCurve(node, *curve);
        node->mFactor88[current] = fixed(node->mFactor);
    }
    // The factor from the curve of a particle that follows it.
    void followFactorCurve(cParticleNodeBase* node, const cEffectCurve& curve);
    void transformParticlePositions();
    bool isTessellated() const;
    // The list's bounds block when the owner's list has one, else the
    // generator's own bounds; false when neither defines any.
    bool getSynchroBounds(cParticleSynchroBounds& out) const;
    // Inline: every birth takes it.
    inline void pickTexturePattern(cParticleNodeBase* node);
    // The point light's type: the type block's when below 3, else 1.
    u32 pointLightType() const;
    // The generator's sort key, larger for nearer generators (0..32766).
    u32 calcDrawDepth(const cDraw& draw) const;
    // The six draw constants of the type block's draw constant block;
    // false without one.
    bool copyDrawConstants(f32 (&out)[6]) const;
    // The point a generator's draws sort by: the owner's or the joint's
    // position, moved toward the camera when the kind asks for it.
    KxVector3 drawReferencePoint(const cDraw& draw) const;
    // Attaches the draw constant and light records to the batch and answers
    // its sort key: the primitive renderer's depth key, or a fixed one.
    s32 setupDrawState(cDraw& draw, cPrim& prim) const;
    // The batch's textures (the first alone with the owner's texture omit
    // mode), the third texture's parameters and the point light.
    void setupDrawMaterial(cPrim& prim) const;
    u32 selectSingleTexture(cPrim& prim) const;
    // Whether the owner effect draws lit: it exists and the light word is set.
    bool ownerHasLight() const { return mpEffect != nullptr && mLightValue != 0; }
    // The owner's light block as the batch's tenth parameter (the billboard
    // kinds' owner-light entries carry it); nothing without command memory.
    void attachOwnerLight(cPrim& prim) const;
    // The same block as the ninth parameter, where the polygon kinds' lit
    // quads find it.
    void attachOwnerLightPolygon(cPrim& prim) const;
    void attachOwnerLightAt(cPrim& prim, u32 slot) const;
    void setTessellationHeightBlock(cPrim& prim) const;
    void setTessellationDisplaceBlock(cPrim& prim) const;
    // The joint position and the owner's divisions, then `tail`, into
    // `slot`; the owner must exist.
    void setTessellationBlock(cPrim& prim, u32 slot, const f32* tail, u32 tailCount) const;
    // Animates the low and high draw constants by the block's curve and
    // writes them back into the list, which every effect playing it shares.
    void refreshDrawConstants();
    // Every live particle's motion direction, normalised, into both of its
    // node's direction members (the path kinds' nodes).
    void copyMotionDirection();
    // The points of every live particle whose history was reset (frame flag
    // 0x800), by the builder of the first live particle's path type.
    void reseedStripHistory(const cEffectBlock& path, bool follow);

    // ---- Emission ----
    // Particles to emit this frame in the counted mode; advances the state.
    u32 countEmission();
    // The same in the single-particle mode: 0 or 1.
    u32 countSingleEmission();
    bool initParticlePosition(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleSpawnInfo* spawn);
    // Its body, which the common birth takes inline (ParticleEmission.cpp).
    inline bool placeParticle(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleSpawnInfo* spawn);
    // Places the spawn on the entry's strip; true when position and
    // direction are already in world space, which only samplers on a model
    // give: the strip-space samplers built so far answer false.
    bool placeOnStrip(cParticleSpawnInfo* spawn, KxVector3& position, KxVector3& direction, u32 serial);
    // Puts a new particle onto the world geometry met by a segment through
    // it; false (the particle is refused) on no contact or a zero segment.
    // Without the world's collision service nothing is ever met.
    bool spawnCollisionTest(KxVector3& position, KxVector3& offset, KxVector3& direction, bool hasDirection);
    u32 getEmitMode() const { return mKindFlags >> 8 & 0xFu; }
    u32 getMotionKind() const { return mKindFlags >> 20 & 0xFu; }
    u8 getLodSkip() const { return u8(mFlags4 >> 8); }
    u8 getLodCarry() const { return u8(mFlags4 >> 16); }

    // ---- Birth by motion kind ----
    // The generator's own buffer: fade block, kind data, `extra` bytes.
    bool prepareKindData(u32 extra);
    void randomizeKindData();
    void initParticleMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleSpawnInfo* spawn);
    // The common birth of a particle placed at the joint row and moved by a
    // simple free-flight kind, the placement and motion steps in one body:
    // the same particle as the general birth under the table's mPlainBirth.
    bool initPlainParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    // The same two inline (ParticlePlainBirth.h), for the kinds' own births.
    bool plainBirth(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    // The plain birth from the table's template (mPlainTemplate), inline too.
    bool templateBirth(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    cParticlePlainMotion drawPlainMotion(u32 counter, const KxVector3& direction) const;
    KxVector3 drawPlainDirection(u32 counter, u32& next, u32 flags);
    bool initCommonParticleInline(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    // Ranges are six floats: base x, range x, base y, range y, base z, range z;
    // a curve offset is measured from the type block (0: none).
    void initParticleRotation(cParticleRotationNode* node, const f32* angleRanges, const f32* speedRanges,
                              u32 curveOffset);
    void initRotationPair(cParticleNodeBase* node, KxVector3& angles, KxVector3& speeds, const f32* angleRanges,
                          const f32* speedRanges, u32 curveOffset);
    void initVectorPair(cParticleNodeBase* node, KxVector3& value, KxVector3& rate, const f32* valueRanges,
                        const f32* rateRanges, u32 curveOffset);
    // Inline: every birth of most kinds takes it; a growth curve's birth is
    // out of line.
    inline f32 initParticleGrowth(cParticleNodeBase* node, f32 floor);
    // The node's scroll area at `areaOffset` from the scroll block at
    // `blockOffset` in the type block; true when a per-life curve steps.
    bool initParticleUvScroll(cParticleNodeBase* node, u32 blockOffset, u32 areaOffset);

    // ---- Colours ----
    // A colour of pair 1 or 2 by the colour mode (mFlags4 bits 0-7).
    u32 pickColor1(u32& out) { return pickColor(out, mColorA1, mColorB1); }
    u32 pickColor2(u32& out) { return pickColor(out, mColorA2, mColorB2); }
    // Inline: every birth takes it; a blend of the pair is out of line.
    inline u32 pickColor(u32& out, u32 a, u32 b);
    static constexpr u32 COLOUR_BLEND_BITS = 0xF;
    static constexpr u32 COLOUR_PICK_EITHER = 1u << 5;

    // ---- Chains ----
    // Fills a chain record from its parameter block: length and physical
    // values, the driving directions, the anchor and the first points. The
    // caller set the flag word's mode, point count, root ramp and curve
    // bits and the curve times. `recordBytes` is the room the record has:
    // strands past it are neither laid nor stepped.
    void setupStrand(cParticleStrandState* chain, const cEffectBlock& params, const KxVector3& anchor,
                            const KxVector3& direction, u32 nodeFlags, u32 recordBytes);
    // One frame of a chain: set up again first on the owner's chain reset;
    // the root follows the anchor, the length and the directions their
    // rules, the chain solver steps the points and they end relative to the
    // root. Answers the point count (the strand count of multi-strand chains).
    u32 stepStrand(cParticleStrandState* chain, const cEffectBlock& params, const KxVector3& anchor,
                            const KxVector3& direction, u32 nodeFlags, u32 recordBytes);

    // The draw state's plane axis (bits 0-3), rotation order (4-7) and
    // direction axis type (8-11) from a kind word; an axis type other than
    // 6 sets NODE_DIRECTION_AXIS in the node flag template.
    void applyAxisWord(u32 word);
    // The base translate, which also moves the positions the generator
    // keeps attached to its frame (chain anchor, orbit centres).
    void translateAttached(const KxVector3& v) { cParticleGenerator::translate(v); }
    // The base translate, then every live particle's positions and, by the
    // path type, its point history, path target or strip point set.
    void translatePaths(const KxVector3& v) {
        cParticleGenerator::translate(v);
        translateStripParticles(v);
    }
    // The base refresh, then, while the generator updates, both direction
    // slots of every live rotation node (its first kind words) reset to its
    // normalised motion direction.
    void refreshDirections();
    // Whether the particles follow the frame every step (the kind flags ask
    // to refresh always, or the joint moves every frame): their previous
    // direction slot then takes the current direction too.
    bool isFollowing() const;

    // ---- Spline tessellation and trail cut ----
    // r points into every segment of the n points (16 bytes apart) by the
    // cubic through each window of four; only x, y, z of the 32- or 64-byte
    // output elements are written. Answers n + r (n - 1); fewer than three
    // points are copied as they are and answer n.
    u32 tessellateSpline32(void* out, const KxVector3* points, u32 n, u32 r) const;
    u32 tessellateSpline(void* out, const KxVector3* points, u32 n, u32 r) const;
    // The first run of long steps among m steps of points 16, 32 or 64
    // bytes apart: out (first, last); false with (m, 0) when none is long.
    bool findTrailCut16(const void* points, u32 m, u32* out) const;
    bool findTrailCut32(const void* points, u32 m, u32* out) const;
    bool findTrailCut(const void* points, u32 m, u32* out) const;
    // A step is long past this squared length: 0.1 at unit scale.
    f32 trailCutThreshold() const;

    // ---- Paths (the path word names the type and the point count n) ----
    // The path state at birth and per move step from the kind's path block;
    // types 7 and above go to the owner's hooks. updateParticlePath answers
    // 0 to end the particle.
    void initParticlePath(cParticlePathNode* node, const cEffectBlock& path, const cParticleSpawnInfo* spawn);
    u8 updateParticlePath(cParticlePathNode* node, const cEffectBlock& path);
    // Whether the path state of the node's type and count fits its extra area.
    bool pathFits(const cParticlePathNode* node) const;
    // Binds the path word a kind gives its nodes (byte 0 the type, byte 1
    // the point count n, bits 28-31 the sub-type), after the kind laid out
    // its path nodes: false, keeping the word bound before, when the nodes
    // are not path nodes or the state of that type and count does not fit
    // their extra area.
    bool bindParticlePath(u32 pathWord);
    // List 0 and 1 the points of slots 0 and 1, list 2 the history (or the
    // chain record), list 3 what follows it.
    KxVector3* pathList(cParticlePathNode* node, u32 list) const;
    // The trail's points: history minus the particle's position per slot.
    void buildTrailPoints(cParticlePathNode* node, bool follow);
    // The spinning point's row of n points along the turned path axis, the
    // last the value away before the growth's scaling.
    void buildSpinPoints(cParticlePathNode* node, const cEffectBlock& path, bool follow);
    // The rigid shape: the path block's template points turned and scaled.
    void buildShapePoints(cParticlePathNode* node, const cEffectBlock& path, bool follow);
    // The spinning offset: the spin row plus the jitter list, scaled by the offset.
    void buildOffsetPoints(cParticlePathNode* node, const cEffectBlock& path, bool follow);
    // New random offsets for the inner points; the ends carry none.
    void jitterOffsetPoints(cParticlePathNode* node, const cEffectBlock& path);

    // ---- Strip points (n history points per slot in the node's extra area) ----
    // The history at the particle's position, between the previous and the
    // current update by mSubFrame; nothing when n does not fit the node.
    // Each answers the count written (0 or n).
    u32 interpolateHistoryPoints16(const cParticleNodeBase* node, void* out, u32 n) const;
    u32 interpolateHistoryPoints32(const cParticleNodeBase* node, void* out, u32 n) const;
    u32 interpolateHistoryPoints(const cParticleNodeBase* node, void* out, u32 n) const;
    // Then cut to the first run of long steps, moved to the start: its count.
    u32 interpolateAndClip16(const cParticleNodeBase* node, void* out, u32 n) const;
    u32 interpolateAndClip32(const cParticleNodeBase* node, void* out, u32 n) const;
    u32 interpolateAndClip(const cParticleNodeBase* node, void* out, u32 n) const;
    // Interpolated, then tessellated when n > 3; the buffer holds the spline
    // and the n staged 16-byte points after it; 0 when that passes outBytes.
    u32 interpolateAndTessellate32(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n, u32 r) const;
    u32 interpolateAndTessellate(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n, u32 r) const;
    // Interpolated and cut, two or three points made four, then tessellated;
    // fewer than four history points are only cut. The buffer as above.
    u32 buildSmoothStrip32(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n, u32 r) const;
    u32 buildSmoothStrip(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n, u32 r) const;
    // One strip point set per particle slot at the end of the own buffer:
    // `bytes` (0: none, the sets pointer null) hold mCapacity 24-byte
    // headers, then from the next 16-byte boundary one array of
    // particleStripPointBytes(chainMode, n) bytes per slot. False, with no
    // sets, when they do not fit those bytes or the own buffer.
    bool setupStripPointSets(u32 chainMode, u32 n, u32 bytes);
    // The bytes setupStripPointSets needs.
    u32 stripPointSetBytes(u32 chainMode, u32 n) const;
    // The chain drivers: the kernel of the chain mode on every live
    // particle's set, from its blended position to its anchor placed
    // through the generator frame. `path` is the kind's path block.
    void stepDynamicChains(const cEffectBlock& path);
    void shapeBentChains(const cEffectBlock& path);
    void shapeNoisyChains(const cEffectBlock& path);
    void shapeStraightChains();
    // The attached strip tracker's points (at most its own count).
    void gatherStripPoints(const cParticleNodeBase* node, void* out, u32 n) const;
    u32 tessellateAttachedPoints(const cParticleNodeBase* node, void* out, u32 n, u32 r) const;
    // Whether two history arrays of n points fit the node's extra area.
    bool stripHistoryFits(u32 n) const;

    // ---- Rotation, growth and texture scroll (after the move, per node) ----
    // Frame flag 0x8 holds the rotation for the rest of the life; else the
    // vector curve at `curveOffset` in the type block (0: none) or the
    // angular speed, which decays by `damping` (times the restitution in
    // an update that bounced with frame flag 0x2000).
    void updateParticleRotation(cParticleRotationNode* node, u32 curveOffset, f32 damping);
    // The same rule on a vector pair the caller keeps; `speed` holds three floats.
    void updateRotationVector(cParticleNodeBase* node, KxVector3& current, const KxVector3& previous, f32* speed,
                              u32 curveOffset, f32 damping);
    // False once the grown value fell below `floor` (the floor is stored).
    bool updateParticleGrowth(cParticleNodeBase* node, f32 floor);
    // The scroll area at `areaOffset` in the node from the scroll block at
    // `blockOffset` in the type block; nothing when either does not fit.
    void updateParticleUvScroll(cParticleNodeBase* node, u32 blockOffset, u32 areaOffset);

    // ---- Storage ----
    // Sizes the particle buffer for nodes of nodeBytes and extra areas of
    // extraBytes; false when round16(nodeBytes) is 0, and (changing nothing)
    // when a stride, an offset or the total leaves its field or the limit.
    // `form` names the node record the kind keeps, which the services that
    // write a form's own members ask for (a stride says nothing of it).
    enum NodeForm : u8 { NODE_FORM_BASE = 0, NODE_FORM_ROTATION = 1, NODE_FORM_PATH = 2 };
    bool computeBufferLayout(u32 nodeBytes, u32 extraBytes, NodeForm form = NODE_FORM_BASE);
    NodeForm getNodeForm() const { return mNodeForm; }
    // Frees a live node; answers the node that followed it.
    cParticleNodeBase* freeParticle(cParticleNodeBase* node);
    // Moves the live nodes `first` .. `last` (linked in that order, their
    // synchro units released) onto the free list's tail at once, in their
    // order: what freeing them one by one does.
    void freeParticleRun(cParticleNodeBase* first, cParticleNodeBase* last);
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
    // Inline: every birth takes it.
    inline cParticleNodeBase* takeFreeNode();
    void translateParticles(const KxVector3& v);
    void translateStripParticles(const KxVector3& v);
    // The index mask of distance thinning: 0, 1 or 3.
    u32 getLodLevel(const cDraw& draw) const;
    // The texture-pattern frame to draw between the frame keys of two
    // updates at `fraction`: blended or the first by the state's flags.
    static u32 interpolatePatternFrame(const cParticlePatternState& state, const f32 (&keys)[2], f32 fraction);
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
    // Inline, the shortcut of a birth without angles or blend: the axis the
    // table holds (mirroring turns no zero angle but the first axis types'
    // pitch, pi - 0); the turn of any other out of line.
    KxVector3& calcParticleDirection(KxVector3& out, const KxVector3& angles, const KxVector3& target, u32 flags) {
        const u32 axisType = mFlags3 >> 4 & 0xFu;
        const bool mirrored = (mNodeInitWord & NODE_MIRRORED) != 0;
        if ((flags & cParticleNodeBase::FLAG_HAS_DIRECTION) == 0 && mBirthTableHeld && !(mirrored && axisType <= 1) &&
            angles.x == 0.0f && angles.y == 0.0f && angles.z == 0.0f) {
            out = (flags & cParticleNodeBase::FLAG_LOCAL_DIRECTION) != 0 ? mBirthTable.mAxisScaled
                                                                          : mBirthTable.mAxisTurned;
            return out;
        }
        return calcTurnedDirection(out, angles, target, flags);
    }
    KxVector3& calcTurnedDirection(KxVector3& out, const KxVector3& angles, const KxVector3& target, u32 flags);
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
    NodeForm mNodeForm = NODE_FORM_BASE;
    // The path word bound by bindParticlePath, which the kind gives its nodes.
    u32 mPathWord = 0;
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
    // Set by a move loop that already gave every live node bit 13 of
    // mFlags2, so the emit step needs no pass of its own.
    bool mNodeFlag13Stamped = false;
    // The birth fields of this frame; read by births inside the emission
    // loop, refetched by a birth outside it.
    cParticleBirthTable mBirthTable;
    bool mBirthTableHeld = false;

    // What a kind looks up once for the births of an emission step, after
    // the birth table is built.
    virtual void prepareBirths() {}
    // The `count` births of an emission step, each by initParticle; a kind
    // that knows its birth runs the loop with it (ParticleBirthLoop.h).
    virtual void emitBirths(u32 count);
    template <class Birth>
    void runBirthLoop(u32 count, const Birth& birth);

private:
    // takeFreeNode without the new head's back link, which closeFreeHead
    // sets: a birth loop sets it once, after its last take, rather than
    // writing the next node's cold line on every take. Nothing reads the
    // back link of a free node in between.
    inline cParticleNodeBase* takeFreeHead();
    inline void closeFreeHead();
    // The out-of-line births of the inline steps above.
    void initParticleFactorByCurve(cParticleNodeBase* node, const cEffectCurve* curve);
    f32 initParticleGrowthByCurve(cParticleNodeBase* node, f32 floor, const cEffectCurve* curve);
    u32 blendColor(u32& out, u32 a, u32 b);
    // The pattern flags' random flips (bits 11, 4, 10 ask for them, in that order).
    u32 drawPatternFlips(u32 flags);
    void initPatternOfAnimation(cParticleNodeBase* node, cParticlePatternRequest& out, u32 flags);

    void buildBirthTable();
    void buildPlainTemplate(cParticleBirthTable& t);
    void buildFixedDraws(cParticleBirthTable& t) const;
    // The type block's fields of the table, beside their other readers.
    void buildDrawBirthFields(cParticleBirthTable& t) const;
    const cParticleBirthTable& birthTable() {
        if (!mBirthTableHeld) buildBirthTable();
        return mBirthTable;
    }
    void releaseOwnBuffer();
    // The window or pause of a cycle: drawn, or grown and clamped.
    u16 drawCycleLength(u32 baseAt, f32 growth, f32& accumulated);
    u16 drawStartDelay() const;
    // The emission states both modes share: reset (0), start delay (1;
    // true once it has run out) and the re-delay of a loop (6).
    void armEmission();
    bool waitStartDelay();
    void armLoopDelay();
    void endEmissionCycle();
    u32 thinEmission(u32 count);
    void setLodCounters(u32 skip, u32 carry);
    void resetEmissionLoopState();
    void emitParticles(u32 count);
    void rotateFadeDirection();
    void setupAttachJoint();
    void startTypeBlock();
    // The strip element of a new particle by the common block's pick flags;
    // false when the chosen part has none.
    bool pickStripVertex(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial);
    bool pickStripSegment(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial);
    bool pickStripTriangle(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial);
    u32 pickStripIndex(u32 serial, u32 count);
    // The parent model a placement follows (placement bit 26); null for none.
    const cEffectStripModel* placementModel(const cParticlePlacement& placement) const;
    void storeStripPick(cParticleSpawnInfo* spawn, u32 part, u32 element, u32 count, bool closed);
    // True when the sample is in world space (on the owner's parent model).
    bool sampleStrip(const rEffectStrip& strip, u32 surface, const cParticlePlacement& placement,
                     const KxVector3& offset, KxVector3& position, KxVector3& normal) const;
    // Inline: the common birth's last step.
    void initFadeValue(cParticleNodeBase* node, cParticleSpawnInfo* spawn) { spawn->mFadeValue = startFadeItem(node); }
    u16 drawFadeCount(u32 at);
    void drawFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item);
    // The drawn counts into the item (inline in ParticleFadeFrames.h).
    inline void setFadeFrames(cParticleFadeFrames& item, u32 fadeIn, u32 hold, u32 fadeOut) const;
    // Inline in ParticleFadeFrames.h.
    inline void enterFadeFrames(cParticleFadeFrames& item);
    inline void leaveFadeHold(cParticleFadeFrames& item);
    // The fade-out factor of the curve and envelope items; `ended` once over.
    f32 fadeOutFactor(const cParticleNodeBase* node, u8& phase, u16& counter, u16 fadeOut, bool& ended) const;
    // One fade step of a live particle by the fade mode, a freshly written
    // value squared when the generator asks (start bit 30); false: the fade
    // is over.
    bool stepFade(cParticleNodeBase* node);
    // stepFade of the frames modes (1, 2, 5, 6), whose step writes its value
    // every time; inline (ParticleFadeFrames.h) for the move loop that takes it.
    inline bool stepFadeFrames(cParticleNodeBase* node);
    // The generator's words the frames fade step reads, taken once by a
    // loop in which nothing else writes them.
    struct cFadeFramesMode {
        bool mHold;
        bool mOutNow;
        bool mSquare;
    };
    cFadeFramesMode fadeFramesMode() const {
        return {(mKindFlags & KIND_HOLD) != 0, (mState & STATE_FADE_OUT_NOW) != 0, (mKindFlags & KIND_SQUARE_FADE) != 0};
    }
    inline bool updateFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item, const cFadeFramesMode& mode);
    inline bool stepFadeFrames(cParticleNodeBase* node, cParticleFadeFrames& item, const cFadeFramesMode& mode);
    template <u32 Kind>
    u32 moveOfKind(cParticleNodeBase* node, cParticleMotionRecord* record);
    template <class Run>
    static bool withUpdateKind(u32 kind, const Run& run);
    // Bit 13 of the node's mFlags2 from mNodeFlag13 (the emit step's last step).
    void stampNodeFlag13(cParticleNodeBase* node) const { stampNodeFlag2(node, nodeFlag13Bit()); }
    u32 nodeFlag13Bit() const { return mNodeFlag13 != 0 ? NODE_FLAG2_13 : 0; }
    // Bit 13 of mFlags2 set to `bit` (NODE_FLAG2_13 or 0).
    static void stampNodeFlag2(cParticleNodeBase* node, u32 bit) {
        node->mFlags2 = (node->mFlags2 & ~NODE_FLAG2_13) | bit;
    }
    // The loop's first steps: slots swapped, aged, frame flags reset.
    inline void beginNodeStep(cParticleNodeBase* node);
    inline KxVector3 beginNodeFrame(cParticleNodeBase* node);
    inline KxVector3 beginNodeFrame(cParticleNodeBase* node, u32 flagTemplate);
    // Clears the frame's count; false when nothing moves this frame (not
    // updating, no particle, or a record smaller than the kind reads).
    inline bool readyToMove(u32 kind);
    // How the move loop takes the fade step: not at all, as a frames item,
    // or by the fade mode.
    enum MoveLoopFade : u32 { MOVE_FADE_NONE, MOVE_FADE_FRAMES, MOVE_FADE_BY_MODE };
    // The move loop; with a fade each survivor takes its fade step at once
    // and then `kindStep` when given, for the kinds whose step reads and
    // writes its own particle alone. True when one outlived move and fade.
    // The loop and the simple kinds' choice of it are in ParticleMoveLoop.h;
    // `step` is a cParticleVirtualStep or a cParticleInlineStep.
    template <u32 Kind, MoveLoopFade Fade, class Step>
    bool runMoveLoop(const Step& step);
    // The loop of simple kind `kind` (9, 10) with the fade of the fade mode.
    template <class Step>
    bool runSimpleMoveLoop(u32 kind, const Step& step);
    // `kindStep` on every live particle in a pass of its own.
    void runKindStepPass(const cKindStep& kindStep);
    u32 moveCustom(cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    // The free-flight steps: ballistic, or damped when `damped`.
    u32 moveFree(cParticleNodeBase* node, cParticleMotionRecord* record, bool damped, bool collide);
    u32 moveSimple(cParticleNodeBase* node, cParticleMotionRecord* record, bool damped);
    template <bool Store>
    u32 moveSimpleFrom(cParticleNodeBase* node, cParticleMotionRecord* record, bool damped, const KxVector3& from);
    template <bool Store>
    u32 moveSimpleFrom(cParticleNodeBase* node, cParticleMotionRecord* record, bool damped, const KxVector3& from,
                       u8 life);
    u32 moveOrbitKind(cParticleNodeBase* node, cParticleMotionRecord* record);
    u32 moveSimpleOrbitKind(cParticleNodeBase* node, cParticleMotionRecord* record);
    u32 moveGuided(u32 kind, cParticleNodeBase* node, cParticleMotionRecord* record, bool refresh);
    u32 guidedPosition(u32 kind, cParticleNodeBase* node, cParticleMotionRecord* record, KxVector3& out, u32 slot,
                       bool previousTime);
    KxVector3 evalShapeValue(const cParticleNodeBase* node, const cParticleMotionRecord* record, bool previousTime,
                             bool& ended) const;
    KxVector3 evalMotionDirection(const cParticleNodeBase* node, cParticleMotionRecord* record, bool previous);
    f32 evalMotionSpeed(const cParticleNodeBase* node, const cParticleMotionRecord* record) const;
    u32 beginFreeStep(cParticleNodeBase* node, cParticleMotionRecord* record, KxVector3& next);
    void followMotionCurves(cParticleNodeBase* node, cParticleMotionRecord* record);
    u32 collideFreeStep(cParticleNodeBase* node, cParticleMotionRecord* record, const KxVector3& from,
                        KxVector3& next, u32& flags);
    u32 endFreeStep(cParticleNodeBase* node, cParticleMotionRecord* record, const KxVector3& next, u32 flags,
                    bool followFrame);
    // The contact test of a move from `from` by `displacement`: the radius
    // and skip rules, then the ground plane or the world. Answers the
    // collision's frame flags (bit 0: the particle ends) and may move `to`
    // and replace the next displacement `next`.
    u32 collideParticle(cParticleNodeBase* node, cParticleMotionRecord* record, const KxVector3& from,
                        const KxVector3& displacement, KxVector3& to, KxVector3& next);
    void shiftPathHistory(cParticlePathNode* node);
    void updatePathTether(cParticlePathNode* node);
    KxVector3 tetherAnchor(const KxVector3& localOffset, const cParticlePlacement& placement) const;
    void initPathChain(cParticlePathNode* node, const cEffectBlock& path);
    void updatePathChain(cParticlePathNode* node, const cEffectBlock& path);
    // The oriented point (type 5) by its sub-type; its state starts the extra area.
    void initPathOriented(cParticlePathNode* node, const cEffectBlock& path);
    void updatePathOriented(cParticlePathNode* node, const cEffectBlock& path);
    void* orientedState(cParticlePathNode* node) const;
    // The emission shape's offset from the six floats of `shape` and its type and parameter fields.
    KxVector3 orientedShapePoint(cParticlePathNode* node, const cEffectBlock& shape, u32 typeAt, u32 paramAt);
    // The frame's world direction and orientation angles from the
    // particle's direction; false when the path or the particle has none.
    bool frameFromParticle(cParticlePathNode* node, const cEffectBlock& path, KxVector3& world,
                           KxVector3& angles) const;
    KxVector3 frameDirectionOf(const KxVector3& angles) const;
    void initPathFrame(cParticlePathNode* node, const cEffectBlock& path);
    void updatePathFrame(cParticlePathNode* node, const cEffectBlock& path);
    void drawDriftCountdown(cParticlePathNode* node, const cEffectBlock& path);
    void initPathFrameDrift(cParticlePathNode* node, const cEffectBlock& path);
    void updatePathFrameDrift(cParticlePathNode* node, const cEffectBlock& path);
    void initPathStrand(cParticlePathNode* node, const cEffectBlock& path);
    void initStrandLength(cParticlePathNode* node, const cEffectBlock& path);
    void initStrandDirection(cParticlePathNode* node, const cEffectBlock& path, bool second);
    void stepStrandDirection(cParticlePathNode* node, const cEffectBlock& path, bool second);
    void strandTurnAxis(KxVector3& out, const KxVector3& angles, const cEffectBlock& path, bool second) const;
    KxVector3 strandWorldDirection(cParticlePathNode* node, const cEffectBlock& path, bool second) const;
    // The particle's distance from the shape point through the joint's second matrix.
    f32 strandDistance(cParticlePathNode* node) const;
    void switchOffStrandDirection(cParticlePathNode* node, u32 modes);
    void updatePathStrand(cParticlePathNode* node, const cEffectBlock& path);
    // A path vector kept in two slots: the curve's value with the stored
    // factors `rates` when there is a curve, else the previous slot plus the rates.
    void stepPathVector(const cParticleNodeBase* node, KxVector3 (&values)[2], const cEffectCurve* curve,
                        const f32 (&rates)[3]) const;
    // Stores the times of the path chain's curves present among `mask`; answers their flag bits.
    u32 storePathChainCurveTimes(cParticlePathNode* node, const cEffectBlock& path, u32 mask);
    // The motion record's direction, normalised when long enough.
    KxVector3 pathDirection(const cParticlePathNode* node) const;
    void initPathSpin(cParticlePathNode* node, const cEffectBlock& path);
    void initPathShape(cParticlePathNode* node, const cEffectBlock& path);
    void* spinState(cParticlePathNode* node) const;
    void initPathSpinOffset(cParticlePathNode* node, const cEffectBlock& path);
    bool updatePathSpinOffset(cParticlePathNode* node, const cEffectBlock& path);
    void drawOffsetCountdown(cParticlePathNode* node, const cEffectBlock& path);
    void updatePathShape(cParticlePathNode* node, const cEffectBlock& path);
    // False once a value falling by its rate reached 0.
    bool updatePathSpin(cParticlePathNode* node, const cEffectBlock& path);
    const KxVector3* stripHistory(const cParticleNodeBase* node, u32 slot, u32 n) const;
    u32 interpolateHistory(const cParticleNodeBase* node, void* out, u32 stride, u32 n) const;
    u32 cutToLongRun(void* points, u32 stride, u32 n) const;
    u32 splineByStride(void* out, u32 stride, const KxVector3* points, u32 n, u32 r) const;
    static u64 stripStageOffset(u32 stride, u32 n, u32 r);
    static bool stripStageFits(u32 stride, u32 n, u32 r, u64 outBytes);
    u32 interpolateAndTessellateStride(const cParticleNodeBase* node, void* out, u64 outBytes, u32 stride, u32 n,
                                       u32 r) const;
    u32 buildSmoothStripStride(const cParticleNodeBase* node, void* out, u64 outBytes, u32 stride, u32 n,
                               u32 r) const;
    const cParticlePointSet* stripTracker(const cParticleNodeBase* node) const;
    // The set and the chain parameters of a live particle of chain mode
    // `chainMode`; false when either is missing or does not fit.
    bool chainOf(cParticleNodeBase* node, u32 chainMode, cParticlePointSet*& set, cParticleChainData*& chain) const;
    KxVector3 chainAnchor(const cParticleChainData& chain) const;
    template <class Kernel>
    void forEachChain(u32 chainMode, const Kernel& kernel);
    // The response to a contact and its child effect; `world` is null for the plane.
    u32 respondToHit(cParticleMotionRecord* record, const cEffectBlock& block, const KxVector3& point,
                     const KxVector3& normal, const KxVector3& displacement, bool swept, KxVector3& to,
                     KxVector3& next, const cEffectHitRecord* world);
    void spawnCollisionChild(const cEffectBlock& block, bool bounce, const KxVector3& point, const KxVector3& normal,
                             const cEffectHitRecord* world);
    f32 collisionSweepRadius(const cParticleMotionRecord* record) const { return mUniformScale * record->mRadius; }
    KxVector3 placeThroughFrame(const KxVector3& p) const;
    KxVector3 frameDisplacement() const;
    KxVector3& placeGuidedOffset(KxVector3& out, const cParticleMotionRecord* record, KxVector3 offset) const;
    bool stripPlacementInside(const rEffectStrip& strip, u32 surface, const cParticlePlacement& placement) const;
    KxVector4 pathScale() const;
    void initCommonMotion(cParticleMotionRecord* record, cParticleDrawSource& draw);
    void initLocalMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleSpawnInfo* spawn,
                         cParticleDrawSource& draw);
    void initBallisticMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleDrawSource& draw,
                             u32 kind);
    void initSimpleMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleDrawSource& draw, u32 kind);
    void initOrbitMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleDrawSource& draw);
    void initGuidedMotion(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleSpawnInfo* spawn,
                          cParticleDrawSource& draw, u32 kind);
    void drawGuidedTarget(cParticleNodeBase* node, cParticleMotionRecord* record, cParticleDrawSource& draw,
                          KxVector3& value);
    void drawGuidedCountdown(cParticleMotionRecord* record, cParticleDrawSource& draw);
    KxVector3 drawCurveVector(const cParticleNodeBase* node, cParticleMotionRecord* record, cParticleDrawSource& draw,
                              const cEffectCurve& curve);
    // The path's total length: the arc-length table's last entry (0 without one).
    f32 pathLength() const;
    f32 drawMotionSpeed(const cParticleNodeBase* node, cParticleMotionRecord* record, f32 g);
    // Drawn gravity times the owner's coefficient and, when asked, the joint's Y scale.
    f32 scaleBirthGravity(const cParticleMotionRecord* record, f32 gravity) const;
    // The rotation rule shared by the node and pair forms.
    void drawRotation(cParticleNodeBase* node, KxVector3& angles, KxVector3& speeds, const f32* angleRanges,
                      const f32* speedRanges, u32 curveOffset, bool rangesAlways, bool halfTurn);
    u32 kindDataBytes(u32 kind) const;
    u32 stepClothStrands(cParticleStrandState& chain, const KxVector3& force1, const KxVector3* force2, f32 segment,
                         bool wind);
    u64 pathSampleCount(const rEffectStrip* path) const;
    // The joint's world matrix; the identity without a joint.
    const KxMatrix44& jointWorld() const;
    KxVector3 jointScaleVector() const;
    // Capacity at reduced particle volume.
    void thinCapacity();
    void scaledRotation(KxMatrix44& out, const KxVector3& angles, const KxVector3& scale) const;
    // Rotation rows of particle matrices: the following, world-basis or
    // facing step after the base M.
    void orientParticleMatrix(KxMatrix44& m, u32 flags, const KxVector3& direction, bool stretch) const;
    // True when that step is the product with the generator's own matrix.
    bool orientsByGeneratorBasis(u32 flags) const;
    // The following and facing steps, out of line: most particles take the
    // product alone.
    [[gnu::noinline]] void orientParticleMatrixTurned(KxMatrix44& m, u32 flags, const KxVector3& direction,
                                                      bool stretch) const;
};

// Inline: every update fades each live particle's colour through it.
inline u32 cParticleGenerator::applyFadeToColor(u32& rgba, f32 fade) const {
    const u32 mode = getFadeMode();
    if (mode == 0 || mode > 8) return rgba;
    rgba = fadedColorOfMode(rgba, fade, (mode & 1u) != 0);
    return rgba;
}

inline u32 cParticleGenerator::fadedColorOfMode(u32 rgba, f32 fade, bool alpha) {
    const u32 k = u32(particleTruncate(fade * 256.0f));
    // Odd modes fade the alpha, even ones the colour channels: each byte
    // (b x k) >> 8, its low 8 bits kept. In the word, not through a byte
    // array, whose byte stores a word load would wait on.
    const auto scaled = [k](u32 word, u32 shift) { return ((word >> shift & 0xFFu) * k >> 8 & 0xFFu) << shift; };
    if (alpha) return (rgba & 0x00FFFFFFu) | scaled(rgba, 24);
    return (rgba & 0xFF000000u) | scaled(rgba, 0) | scaled(rgba, 8) | scaled(rgba, 16);
}

inline void cParticleGenerator::pickTexturePattern(cParticleNodeBase* node) {
    u32 pattern = mPatternBase;
    if (mPatternRange != 0) pattern = mPatternBase + effectRandomInteger(mRandomCounter2) % mPatternRange;
    node->mFlags = (node->mFlags & ~0xFF0000u) | (pattern & 0xFFu) << 16;
}

inline void cParticleGenerator::initParticleFactor(cParticleNodeBase* node) {
    constexpr u32 kFactorFlags4Ranges = 1u << 27;
    const cParticleBirthTable& t = birthTable();
    const cEffectCurve* curve = t.mpFactorCurve;
    if (curve != nullptr && (mFlags4 & kFactorFlags4Ranges) == 0) {
        initParticleFactorByCurve(node, curve);
        return;
    }
    if (t.mFactorFixed) {
        ++mRandomCounter2;
        node->mFactor88[0] = node->mFactor88[1] = t.mFactorDrawn88;
        node->mFactor = t.mFactorDrawn;
        return;
    }
    const f32 v = effectRandomFloat(mRandomCounter2, mTypePair[0], mTypePair[1]);
    node->mFactor88[0] = node->mFactor88[1] = particleFactorFixed(v);
    node->mFactor = v;
}

inline f32 cParticleGenerator::initParticleGrowth(cParticleNodeBase* node, f32 floor) {
    constexpr u32 kGrowthFlags4Ranges = 1u << 27;
    const cParticleBirthTable& t = birthTable();
    const cEffectCurve* curve = t.mpGrowthCurve;
    if (curve != nullptr && (mFlags4 & kGrowthFlags4Ranges) == 0) return initParticleGrowthByCurve(node, floor, curve);
    u32& counter = mRandomCounter2;
    f32 drawn;
    f32 rate;
    if (t.mGrowthFixed) {
        drawn = t.mGrowthDrawn;
        rate = t.mGrowthRateDrawn;
        counter += 2;
    } else {
        drawn = effectRandomFloat(counter, t.mGrowth[0], t.mGrowth[1]);
        rate = effectRandomFloat(counter, t.mGrowthRate[0], t.mGrowthRate[1]);
    }
    // std::max(drawn, floor): the drawn value unless it is below the floor.
    const f32 value = drawn < floor ? floor : drawn;
    if (rate != 0.0f) node->mMode |= NODE_GROWTH_RATE;
    node->mGrowth[0] = node->mGrowth[1] = value;
    node->mGrowthRate = rate;
    return value;
}

inline u32 cParticleGenerator::pickColor(u32& out, u32 a, u32 b) {
    if ((mFlags4 & COLOUR_BLEND_BITS) != 0) return blendColor(out, a, b);
    out = (mFlags4 & COLOUR_PICK_EITHER) == 0 || (effectRandomInteger(mRandomCounter2) & 1u) != 0 ? a : b;
    return out;
}

inline void cParticleGenerator::initParticlePattern(cParticleNodeBase* node, cParticlePatternRequest& out) {
    const cParticleBirthTable& t = birthTable();
    u32 flags = t.mPatternFlags;
    if ((flags & PATTERN_FLIP_BITS) != 0) flags = drawPatternFlips(flags);
    if ((node->mMode & NODE_MIRRORED) != 0) flags ^= PATTERN_MIRROR_BIT;
    out = {};
    if (t.mpAnimation != nullptr) {
        initPatternOfAnimation(node, out, flags);
        return;
    }
    out.mFlags = u16(flags);
}

inline cParticleNodeBase* cParticleGenerator::takeFreeNode() {
    cParticleNodeBase* node = takeFreeHead();
    closeFreeHead();
    return node;
}

inline void cParticleGenerator::closeFreeHead() {
    if (mpFreeHead != nullptr) mpFreeHead->mpPrev = nullptr;
}

inline cParticleNodeBase* cParticleGenerator::takeFreeHead() {
    cParticleNodeBase* node = mpFreeHead;
    if (node == nullptr) return nullptr;
    mpFreeHead = node->mpNext;
    if (mpFreeHead == nullptr) mpFreeTail = nullptr;
    node->mpPrev = mpLiveTail;
    node->mpNext = nullptr;
    if (mpLiveTail != nullptr) mpLiveTail->mpNext = node;
    else mpLiveHead = node;
    mpLiveTail = node;
    node->mFlags |= cParticleNodeBase::FLAG_IN_USE;
    return node;
}
