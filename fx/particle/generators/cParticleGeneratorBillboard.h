#pragma once
// Least form of the billboard generator (type code 0): particles of the
// rotation node that move through the generator base's update and are
// drawn as world billboards (vertex format 4) of the primitive renderer,
// one quad of four 32-byte vertices each. Its size is the particle's
// growth in world units and its colour the one picked from the first
// colour pair at birth, scaled by the fade value and the view's
// transparency. The billboard family replaces it with its own
// initialisation, update and drawing.
#include "fx/particle/cParticleGenerator.h"

class cPrim;

// The four world-billboard vertices (128 bytes) of a particle at p.
void particleWorldBillboardQuad(u8* out, const KxVector3& p, u32 colour, f32 width, f32 height, u16 factor);
// The colour of a particle: `colour` (R in the low byte) with the alpha
// byte (fade modes 1, 3, 5, 7) or the colour bytes (2, 4, 6, 8) scaled by
// the fade value, and the alpha by the view's transparency (256 = 1).
u32 particleFadedColour(u32 colour, u32 fadeMode, f32 fade, u32 drawAlpha);

class cParticleGeneratorBillboard : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorBillboard)

public:
    static constexpr u32 VERTEX_FORMAT = 4;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    // The move, then each particle's growth (never below 0: a particle that
    // shrank away stays until its life or fade ends it).
    bool updateParticles() override;
    void draw(cDraw& draw) override;
    // The particle's quad at its sub-frame position into `out` (128 bytes);
    // false for a particle faded out entirely.
    bool writeParticleQuad(u8* out, const cParticleNodeBase& node, u32 drawAlpha) const;
    KxVector3 drawPosition(const cParticleNodeBase& node) const;
    // The colour picked from pair 1 at birth, kept in the node's first kind word.
    static u32& pickedColour(cParticleNodeBase& node) { return static_cast<cParticleRotationNode&>(node).mKind4[0]; }
    static u32 pickedColour(const cParticleNodeBase& node) {
        return static_cast<const cParticleRotationNode&>(node).mKind4[0];
    }

private:
    bool drawParticle(cPrim& prim, const cParticleNodeBase& node, u32 drawAlpha);
};
