#pragma once
// cParticleGeneratorHit: particles are spheres that start at a radius, grow
// by a fixed step each update up to a limit and end when the radius falls
// below zero. The radius pair is the unscaled radius times the generator's
// uniform scale; the kind draws nothing.
#include "fx/particle/cParticleGenerator.h"

struct alignas(16) cHitRecord : cParticleNodeBase {
    f32 mRadius[2];
    f32 mBaseRadius;
    f32 mGrowth;
    f32 mLimit;
};
static_assert(sizeof(cHitRecord) == 160);

class cParticleGeneratorHit : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorHit)

public:
    static constexpr u8 DRAW_NONE = 54;
    // The particle's second flag word: still growing.
    static constexpr u32 FLAG2_GROWING = 1u;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void translate(const KxVector3& v) override;
    void postUpdate() override {}
    void draw(cDraw&) override {}
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // One update of a particle's radius; false when it shrank below zero.
    bool growParticle(cHitRecord& p) const;

private:
    // Growth, start radius and range: the motion kind's data when it has
    // some, else the entry's main block.
    void readSphere(f32& growth, f32& start, f32& range) const;
};
