#pragma once
// cParticleGeneratorFilter: particles as moving, fading sources of screen
// filters. It draws nothing; each frame after the update every live
// particle becomes one request of the entry's filter kind (radial blur,
// colour correction, god rays or bloom) that the effect system hands to
// the multi-region filter units of the owner's draw views.
#include "fx/filter/uMultiFilter.h"
#include "fx/particle/ParticleKindMath.h"
#include "fx/particle/cParticleGenerator.h"

// The filter fields of the kind block (offsets from its start).
enum : u32 {
    FILTER_KIND_FADE = 0x3E,
    FILTER_KIND_MODE = 0x40,  // low byte the mode; flags FILTER_FLAG_*
    FILTER_KIND_PRIORITY = 0x42,
    FILTER_KIND_COLOR_CURVE = 0x44,
    FILTER_KIND_EXTRA_FIRST = 0x46,
    FILTER_KIND_EXTRA_SECOND = 0x48,
    FILTER_KIND_OCCLUSION_RADIUS = 0x4C,
    FILTER_KIND_WINDOW = 0x50,
    FILTER_KIND_FIELDS = 0x60,
    FILTER_KIND_END = 0xB0,
};
enum : u32 {
    FILTER_FLAG_EXTRA = 0x100,
    FILTER_FLAG_GROWS = 0x200,
    FILTER_FLAG_OCCLUSION = 0x400,
    FILTER_FLAG_OCCLUSION_WIDTH = 0x800,
};
enum : u32 { FILTER_MODE_BLUR = 0, FILTER_MODE_COLOR_CORRECT = 1, FILTER_MODE_GOD_RAYS = 2, FILTER_MODE_BLOOM = 3 };

class cParticleGeneratorFilter : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorFilter)

public:
    static constexpr u8 DRAW_NONE = 52;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void translate(const KxVector3& v) override;
    void postUpdate() override;
    void draw(cDraw&) override {}
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    // False ends the particle.
    bool updateParticle(cFilterParticle& p);

    u32 getFilterMode() const { return mDrawParam.u8At(FILTER_KIND_MODE); }
    // Whether this frame's requests may go out: the owner alive, drawn and
    // shown on a drawn move line, the generator visible.
    bool isQueueing() const;

    // The four request builders: one request per live particle, the same
    // record reused from particle to particle.
    void queueBlur();
    void queueColorCorrect();
    void queueGodRays();
    void queueBloom();

    // A particle's values between its two copies at the sub-frame factor.
    struct cBlended {
        KxVector3 mPosition;
        cFilterParticle::Range mWindow;
        KxVector4 mColor;  // after the owner's hook
        f32 mIntensity;
        f32 mGrowth;
    };
    cBlended blend(const cFilterParticle& p);
    // The angle fade of the fade sub-block: the particle's fade direction
    // interpolated, and the sub-block's two-sided and use-the-smaller bits;
    // off without fade data.
    struct cAngleFade {
        bool mOn = false;
        KxVector3 mDirection{};
        bool mTwoSided = false;
        bool mUseMin = false;
    };
    cAngleFade angleFade(const cFilterParticle& p) const;

private:
    // The request header's fixed part; the per-particle words are written
    // by beginParticle.
    void fillHead(cMultiFilterEntryHead& head) const;
    void beginParticle(cMultiFilterEntryHead& head, const cFilterParticle& p) const;
    template <class Build>
    void forEachParticle(cMultiFilterEntryHead& head, const Build& build);
};
