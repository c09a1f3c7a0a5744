#pragma once
// cParticleNode: the curve-driven particles of an effect-list entry of type
// 25. It keeps no particle records: every particle is a function of its
// index, the seed word and the node's phase (a per-particle phase offset,
// four cubic curves over the life, a box or ellipsoid volume placed by the
// node's matrix) and is evaluated afresh at every draw into a GPU particle
// stream context. The node fades as one pseudo-particle in its buffer.
// cParticleNodeInfinite hands the simulation to the device: it seeds a
// simulated context once and afterwards uploads its matrix, time and colour
// keys only; its particles cycle until it is finished from outside.
//
// The node reuses the generator base for the fade routines, the draw depth
// and the draw constants, and overrides every virtual operation; it uses
// none of the base's particle lists.
#include "fx/particle/cParticleGenerator.h"


class cParticleNode : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleNode)

public:
    // mNodeMode bits.
    static constexpr u8 NODE_ENDLESS = 1u << 0;
    static constexpr u8 NODE_START_AT_ZERO = 1u << 1;
    static constexpr u8 NODE_PATTERN_ANIM = 1u << 2;
    static constexpr u8 NODE_SIMULATED = 1u << 3;
    static constexpr u32 VIEW_NUM = 8;
    static constexpr u32 RECORD_BYTES = 32;
    // Owner mode bit set when no context can be had.
    static constexpr u32 OWNER_MODE_NO_CONTEXT = 1u << 27;

    // Four keys of four floats.
    struct Curve {
        KxVector4 mKey[4];
    };

    cParticleNode();

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    bool setParticleBuffer(void* buffer) override {
        mpBuffer = buffer;
        return true;
    }
    void start() override;
    void resetRandom() override;
    void restart() override;
    void finish(bool immediate) override;
    void prepareFrame() override;
    u16 getCapacity() override { return mCapacity; }
    u16 getLiveCount() override { return mLiveCount; }
    bool setupKindData() override;
    void updateTransform() override;
    void translate(const KxVector3& v) override;
    bool emitStep() override;
    void refreshParticles() override { updateTransform(); }
    void postUpdate() override;
    void draw(cDraw& draw) override;
    bool isVisible(const cDraw& draw) override { return cParticleManager::isVisible(draw); }

    // A curve at life parameter t in the node's form.
    KxVector4 evalCurve(const Curve& curve, f32 t) const;
    // The pseudo-particle's fade.
    void beginFade();
    bool stepFade();
    void resetCycles();
    // Writes the N particles considered in a view at draw factor f; the
    // number of records written.
    u32 writeParticles(cDraw& draw, f32 factor, u32 count);
    // The draw factor of a view: the owner's alpha for it.
    f32 drawFactor(const cDraw& draw) const;
    u32 viewCount(const cDraw& draw, u32 of) const;

    Curve mCentreCurve{};
    Curve mExtentCurve{};
    Curve mColorCurve{};
    Curve mShapeCurve{};
    u64 mDrawDesc = 0;
    f32 mFade = 1.0f;
    f32 mBaseScale = 1.0f;
    f32 mDrawScale = 1.0f;
    f32 mRate = 0.0f;
    f32 mPhase = -1.0f;
    s32 mPatternOrigin[2] = {0, 0};
    u16 mCellSize = 0;
    u16 mColumns = 0;
    u16 mPatternNum = 0;
    u8 mPatternMax = 0;
    u8 mNodeMode = NODE_ENDLESS;
    u16 mPeriod = 0;
    u16 mCycleNum = 0;
    u16 mCycleLeft = 0;
    u16 mDelay = 0;
    u16 mParamWord = 0;
    u8 mCurveForm = 0;
    u8 mWriterKind = 0;
    u8 mVolumeShape = 0;
    f32 mViewFactor[VIEW_NUM] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

protected:
    // Start steps 1 and 2: the manager's start and the entry's values.
    void setupFromEntry();
    // The pattern grid of the entry's animation resource; false without one.
    bool takePatternGrid();
    void takeSingleFrame();
    void setEndless();
    bool isCycling() const;
    // The emission states 0-2 and 6; the node kinds differ in state 2.
    virtual void beginEmission();
    bool runEmissionState();

private:
    template <bool Ellipsoid, bool FourKey, bool Pattern, bool Cycling>
    u32 writeParticlesOf(cDraw& draw, f32 factor, u32 count);
    template <bool FourKey>
    KxVector4 evalCurveOf(const Curve& curve, f32 t) const;
    KxVector3 toWorld(const KxVector3& local) const;
    cParticleNodeBase* pseudoParticle() const { return static_cast<cParticleNodeBase*>(mpBuffer); }
};

class cParticleNodeInfinite : public cParticleNode {
    KX_DECLARE_CLASS(cParticleNodeInfinite)

public:
    static constexpr f32 SEED_WRAP_TIME = 65535.0f;

    cParticleNodeInfinite();

    void start() override;
    void resetRandom() override;
    void restart() override;
    bool setupKindData() override;
    void postUpdate() override;
    void draw(cDraw& draw) override;

    // Fills the simulated context: parameters, keys and one seed per particle.
    void seed();
    sGpuParticle::cInfiniteContext* getSimContext() const;

protected:
    void beginEmission() override;
};
