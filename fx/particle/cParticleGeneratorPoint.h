#pragma once
// cParticleGeneratorPoint: particles drawn as single points through a point
// context of the GPU particle system, one 32-byte record a visible particle
// and one draw a view. Emission, motion and fading are the base generator's;
// its kind block has the billboard kinds' fade, colour and draw fields.
#include "fx/particle/cParticleGenerator.h"

// The point particle: the base node, the colour in two slots (after fade),
// the colour the slots are made from and the colour curve's blend.
struct alignas(16) cPointRecord : cParticleNodeBase {
    u32 mColor[2];
    u32 mBaseColor;
    u16 mColorBlend;
    u16 mPad;
};
static_assert(sizeof(cPointRecord) == 144);

// The record a point context takes.
struct cGpuPointRecord {
    f32 mPosition[3];
    u32 mColor;
    u32 mZero;
    u32 mFactor;  // low 16 bits
    u8 mUnset[8];
};
static_assert(sizeof(cGpuPointRecord) == 32);

class cParticleGeneratorPoint : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorPoint)

public:
    static constexpr u8 DRAW_PLAIN = 21;
    static constexpr u8 DRAW_FADE = 45;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    void drawPlain(cDraw& draw, s32 viewFactor);
    void drawFade(cDraw& draw, s32 viewFactor);

private:
    // Pushes the point of a particle at alpha scale `a`; false ends the
    // draw (the context could not be begun).
    bool pushPoint(cDraw& draw, const cPointRecord& p, s32 a, const KxVector3& position, u32& pushed);
    void drawPushed(cDraw& draw, u32 pushed);
};
