#pragma once
// sEffect: the one effect system. It holds what every effect unit and
// particle generator shares: the kill-number range, the detail tables (LOD
// distance pairs, cull distances, particle volume), the effect frame rate,
// the random numbers of event-driven effects, a frame counter, a temporary
// buffer cut into per-thread slices, the adhesion counter, the particle
// collision settings, the wind and the force vector it gives, the lens-flare
// scales and four groups of multi-region filter units that filter
// generators fill. Counters that job threads share are taken under the
// system's lock, which it always takes.
#include "app/unit/cSystem.h"
#include "core/math/KxRandom.h"
#include "core/math/KxVector.h"
#include "fx/effect/cWind.h"
#include "fx/filter/uMultiFilter.h"

class uEffect;

class sEffect : public cSystem {
    KX_DECLARE_CLASS(sEffect)

public:
    static constexpr u32 EVENT_RANDOM_SEED = 0x19700709;
    static constexpr u32 TEMP_BUFFER_BYTES = 0x80000;
    static constexpr u32 TEMP_SLICE_BYTES = 0x8000;
    static constexpr u32 TEMP_SLICE_NUM = 16;
    static constexpr u32 LOD_TYPE_NUM = 6;
    static constexpr u32 LOD_TYPE_NONE = 6;
    static constexpr u32 CULL_GROUP_NUM = 8;
    static constexpr u32 CULL_GROUP_NONE = 8;
    static constexpr u32 LENS_FLARE_NUM = 8;
    static constexpr u32 FILTER_GROUP_NUM = 4;
    static constexpr u32 FILTER_SLOT_NUM = 8;
    static constexpr u32 FILTER_UNIT_MOVE_LINE = 29;
    static constexpr u32 FILTER_UNIT_GROUP = 16;
    static constexpr u32 ADHESION_LIMIT_MAX = 256;

    // Particle volume levels ("EffectVolume").
    enum Volume : u32 { VOLUME_LOW = 0, VOLUME_MEDIUM = 1, VOLUME_HIGH = 2 };
    // The multi-filter groups, by kind.
    enum FilterKind : u8 { FILTER_BLUR = 0, FILTER_COLOR_CORRECT = 1, FILTER_GOD_RAYS = 2, FILTER_BLOOM = 3 };

    struct LodPair {
        f32 mNear = 2000.0f;
        f32 mFar = 5000.0f;
    };
    struct CullPair {
        f32 mDist = 0.0f;
        f32 mDistSq = 0.0f;
    };
    // The slots hold units the unit manager owns; a dead one is forgotten.
    struct FilterGroup {
        uMultiFilter* mpUnits[FILTER_SLOT_NUM] = {};
        u8 mKind = 0;
        u8 mPass = 5;
        u8 mCapacity = 16;
        u8 mDrawMax = 1;
        u32 mDrawPriority = 0;
    };
    // The template of particle collision queries: the two filter words and
    // the further query arguments, which the collision side copies into its
    // own query parameters (effects sit below the collision library).
    struct CollisionParam {
        u32 mFilter1 = 0x7fffffff;
        u32 mFilter2 = 0x3fffffff;
        u32 mArgs[8] = {0, 0, 10, 0, 1, 1, 0, 1};
    };

    sEffect();
    ~sEffect() override;
    static sEffect* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    // The system phase: the per-run settings back to their defaults.
    virtual bool reset();
    // Counts the frame and, with the wind on, turns it into the force vector.
    void update() override;
    // The frame's pre-step.
    virtual void beginFrame();
    // Forgets the filter units that are no longer alive.
    virtual void pruneFilterUnits();

    // The constant queries, in slot order.
    virtual u32 getEffectMoveLine() { return 8; }
    virtual u32 getUnusedValue0() { return 16; }
    virtual u32 getUnusedValue1() { return 7; }
    virtual u32 getUnusedValue2() { return 15; }
    virtual u32 getModelUnitMoveLine() { return 30; }
    virtual u32 getModelUnitMoveLineLate() { return 31; }
    virtual u32 getFilterUnitMoveLine() { return FILTER_UNIT_MOVE_LINE; }
    virtual u32 getUnusedLine0() { return 30; }
    virtual u32 getUnusedLine1() { return 31; }
    virtual u32 getFilterUnitGroup() { return FILTER_UNIT_GROUP; }
    virtual u32 getLightUnitMoveLine() { return 30; }
    virtual u32 getLightUnitMoveLineLate() { return 31; }
    virtual u32 getAdhesionUnitMoveLine() { return 30; }
    virtual u32 getAdhesionUnitMoveLineLate() { return 31; }
    virtual u32 getGrassWindUnitMoveLine() { return 30; }
    virtual u32 getGrassWindUnitMoveLineLate() { return 31; }

    // True for the seven standard model material classes.
    virtual bool isModelMaterialSupported(const KxObject* material) const;
    virtual u32 getCollisionFilter1() const { return mCollision.mFilter1; }
    virtual u32 getCollisionFilter2() const { return mCollision.mFilter2; }
    // A plain effect unit; null when it cannot be made.
    virtual uEffect* newEffect();
    // A 2D screen effect unit from its class allocator; null when none can be had.
    virtual cUnit* newEffect2D();
    // A simple effect from its class allocator; null when none can be had.
    virtual cUnit* newSimpleEffect();

    // ---- Shared values ----
    // mEffectFps when enabled, else the main system's frame rate.
    f32 getEffectFps() const;
    // 0 high, 1 medium, 3 low detail for an LOD type 0-5 and a distance;
    // 0 for every other type.
    u32 getLodLevel(u32 lodType, f32 distance) const;
    // The event generator (under the lock) or the program's global one.
    u32 nextRandom(bool event);
    // Slice n of the temporary buffer; null past the slices or without one.
    u8* getTempSlice(u32 n) const;
    // Slice n when 0 < bytes <= mTempBuffSize; else null.
    u8* getTempBuffer(u32 n, u32 bytes) const;
    // The serial, then one more, under the lock.
    u32 nextSerial();
    void addAdhesion();
    void removeAdhesion();
    bool canAddAdhesion();
    const CollisionParam& getCollisionParam() const { return mCollision; }
    CollisionParam& getCollisionParam() { return mCollision; }
    u32 getFrameCounter() const { return mFrameCounter; }
    u32 getParticleVolume() const { return mParticleVolume; }
    void setParticleVolume(u32 level) { mParticleVolume = level; }
    // The squared distance of a culling group; null for groups without a
    // distance test (8 and every group past the table).
    const CullPair* getCullPair(u32 group) const { return group < CULL_GROUP_NUM ? &mCullDist[group] : nullptr; }

    // ---- Setters with rules ----
    void setKillNoMin(u32 n);
    void setKillNoMax(u32 n);
    void setForceVec(const KxVector3& v);
    void setForceDir(const KxVector3& d);
    void setForcePower(f32 p);
    void setEventRandomSeed(u32 seed);
    u32 getAdhesionLimitMax();
    void setAdhesionLimitMax(u32 n);
    void setAdhesionDivideMax(u32 n) {
        if (n >= 1 && n <= 255) mAdhesionDivideMax = u8(n);
    }
    void setCullDist(f32 distance, u32 group);
    f32 getCullDist(u32 group) const { return group < CULL_GROUP_NUM ? mCullDist[group].mDist : 0.0f; }

    // ---- Multi-filter groups ----
    FilterGroup& getFilterGroup(u32 kind) { return mFilterGroups[kind < FILTER_GROUP_NUM ? kind : 0]; }
    // The group's unit for camera viewport `slot`, made and registered when
    // missing, with the group's pass and priority; null when none could be
    // kept.
    uMultiFilter* filterUnitFor(FilterGroup& group, u32 slot);
    // Files the unit in the unit manager and in slot i; false (the unit
    // asked to delete itself) when it got no capacity.
    bool registerFilterUnit(FilterGroup& group, uMultiFilter* unit, u32 slot);
    // Submit one entry, under the lock, to the kind's unit of every camera
    // viewport its mask names (the blur with its mask texture).
    void requestMultiBlur(const uMultiBlurFilter::Entry& entry, cResource* texture);
    void requestMultiColorCorrect(const uMultiColorCorrectFilter::Entry& entry);
    void requestMultiGodRays(const uMultiGodRaysFilter::Entry& entry);
    void requestMultiBloom(const uMultiBloomFilter::Entry& entry);

    // The landed name of the event generator's draw.
    u32 nextEventRandom() { return nextRandom(true); }

    // ---- Fields ----
    u32 mEventRandomSeed = EVENT_RANDOM_SEED;
    f32 mEffectFps = 60.0f;
    bool mEffectFpsEnable = false;
    // Width then height.
    u32 mDefaultScreenSize[2] = {1280, 720};
    u32 mDefaultSizeAdjustType = 3;
    KxVector3 mForceVec{};
    KxVector3 mForceDir{0.0f, 0.0f, 1.0f, 0.0f};
    f32 mForcePower = 0.0f;
    u32 mTempBuffSize = TEMP_SLICE_BYTES;
    bool mOcclusionParticleDraw = true;
    bool mWindMove = false;
    bool mWindDeltaTimeActive = false;
    f32 mWindDeltaTime = 1.0f;
    cWind mWind;
    u16 mKillNoMin = 1;
    u16 mKillNoMax = 1;
    LodPair mLod[LOD_TYPE_NUM];
    u32 mDefaultLODType = LOD_TYPE_NONE;
    u32 mExclusionTrait = 0;
    bool mLifeRateCurveFlag = false;
    bool mVibrationEnable = true;
    u32 mChildUnitLevel = 2;
    CullPair mCullDist[CULL_GROUP_NUM];
    FilterGroup mFilterGroups[FILTER_GROUP_NUM];
    f32 mLensFlareScale[LENS_FLARE_NUM] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    u32 mAdhesionLimitMax = 32;
    u32 mAdhesionLimitCount = 0;
    u8 mAdhesionDivideMax = 16;

    // The current 2D screen offset (x, y, z) that screen GUIs follow while
    // they draw; zero unless an effect sets it.
    const f32* getScreenOffset() const { return mScreenOffset; }
    void setScreenOffset(f32 x, f32 y, f32 z) {
        mScreenOffset[0] = x;
        mScreenOffset[1] = y;
        mScreenOffset[2] = z;
    }
    f32 mScreenOffset[3] = {};

private:
    void registerVolumeOption();
    void resetFilterGroups();
    uMultiFilter* newFilterUnit(u8 kind) const;
    template <class Kind, class Submit>
    void submitFilterEntry(u32 kind, u32 viewMask, Submit submit);

    // Property accessors.
    u32 getKillNoMin() { return mKillNoMin; }
    u32 getKillNoMax() { return mKillNoMax; }
    template <u32 Kind>
    u32 getFilterPass() { return mFilterGroups[Kind].mPass; }
    template <u32 Kind>
    void setFilterPass(u32 v) { mFilterGroups[Kind].mPass = u8(v); }
    template <u32 Kind>
    u32 getFilterNum() { return mFilterGroups[Kind].mCapacity; }
    template <u32 Kind>
    void setFilterNum(u32 v) { mFilterGroups[Kind].mCapacity = u8(v); }
    template <u32 Kind>
    u32 getFilterDrawMax() { return mFilterGroups[Kind].mDrawMax; }
    template <u32 Kind>
    void setFilterDrawMax(u32 v) { mFilterGroups[Kind].mDrawMax = u8(v); }
    template <u32 Kind>
    u32 getFilterDrawPriority() { return mFilterGroups[Kind].mDrawPriority; }
    template <u32 Kind>
    void setFilterDrawPriority(u32 v) { mFilterGroups[Kind].mDrawPriority = v; }
    template <u32 Kind>
    void addFilterProperties(KxPropertyList& list, const char* const (&names)[4]);
    template <u32 Type>
    cWind::Range getLodRange();
    template <u32 Type>
    void setLodRange(cWind::Range range);
    f32 getCullDistValue(u32 group) { return getCullDist(group); }
    u32 getCullCount() { return CULL_GROUP_NUM; }
    u32 getAdhesionDivideMaxValue() { return mAdhesionDivideMax; }
    u32 getEventRandomSeed() { return mEventRandomSeed; }
    bool getOcclusionParticleDraw() { return mOcclusionParticleDraw; }
    void setOcclusionParticleDraw(bool on) { mOcclusionParticleDraw = on; }
    KxVector3 getForceVec() { return mForceVec; }
    KxVector3 getForceDir() { return mForceDir; }
    f32 getForcePower() { return mForcePower; }
    u32 getVolumeValue() { return mParticleVolume; }
    void setVolumeValue(u32 level) { mParticleVolume = level; }

    static sEffect* mpInstance;
    KxRandom mEventRandom{EVENT_RANDOM_SEED};
    u32 mFrameCounter = 0;
    CollisionParam mCollision;
    u8* mpTempBuffer = nullptr;
    u32 mParticleVolume = VOLUME_HIGH;
    u32 mSerial = 0;
};
