#pragma once
// cParticleGeneratorMassBillboard: billboards in numbers. Its particles move
// as the base generator's; each visible one becomes a 32-byte record of a
// billboard context of the GPU particle system, which the device expands
// into its sprite: one draw a generator and view. Its kind block has the
// billboard kinds' layout.
#include "fx/particle/cParticleGenerator.h"

// The mass-billboard particle: the base node, the running pattern, the
// pattern frame, size and colour in two slots (after fade), the colour the
// slots are made from and the colour curve's blend.
struct alignas(16) cMassBillboardRecord : cParticleNodeBase {
    cParticlePatternState mPattern;
    f32 mFrame[2];
    f32 mSize[2];
    u32 mColor[2];
    u32 mBaseColor;
    u16 mColorBlend;
    u16 mPad;
};
static_assert(sizeof(cMassBillboardRecord) == 176);

class cParticleGeneratorMassBillboard : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorMassBillboard)

public:
    static constexpr u8 DRAW_PLAIN = 20;
    static constexpr u8 DRAW_FADED = 44;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // `drawAlpha` 0-256: the owner's strength for the view.
    void drawPlain(cDraw& draw, s32 drawAlpha);
    void drawFaded(cDraw& draw, s32 drawAlpha);
    // The record of a particle at alpha scale `a`; false when it is transparent.
    bool makeRecord(const cMassBillboardRecord& p, s32 a, u8 (&out)[32]) const;

private:
    bool pushRecord(cDraw& draw, const cMassBillboardRecord& p, s32 a, u32& pushed);
};
