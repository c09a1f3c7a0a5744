#pragma once
// cParticleGeneratorAdhesion: polygon particles that are not drawn but each
// drive a decal unit. After all generators of the effect have stepped,
// postUpdate keeps one unit per live particle and, whenever the particle
// changed, collects the static triangles under the particle's quad and
// hands them to the unit with a texture projection (one decal along the
// plane axis, or one per triangle along its normal); between projections
// it refreshes the decals' colour, texture rectangle and factor only.
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"

// The kind block's adhesion fields (the polygon family's up to 751).
enum : u32 {
    ADHESION_KIND_MODE = 752,
    ADHESION_KIND_FLAGS = 753,
    ADHESION_KIND_PARAM_MODE = 754,
    ADHESION_KIND_PARAM_COUNT = 755,
    ADHESION_KIND_PARAM_VALUE = 756,
    ADHESION_KIND_NEAR = 760,
    ADHESION_KIND_DEPTH = 764,
};

constexpr u32 ADHESION_DRAW_NONE = 50;
// mFlags4 bit 28: the units count against the effect system's adhesion limit.
constexpr u32 ADHESION_LIMITED = 1u << 28;
// Bytes a collected triangle takes in the temporary buffer: its record and
// its place in the order array.
constexpr u32 ADHESION_TRIANGLE_BYTES = 52;

class cParticleGeneratorAdhesion : public cParticleGeneratorPolygon {
    KX_DECLARE_CLASS(cParticleGeneratorAdhesion)

public:
    void start() override;
    void draw(cDraw&) override {}
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    void postUpdate() override;

    // The most triangles one unit receives (the effect system's, at start).
    u32 mDivideMax = 16;

    // The particle's decal values at the draw instant.
    struct cDecalValues {
        f32 mRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // left, top, right, bottom
        u32 mColor = 0;
        u32 mPattern = 0;
        f32 mWidth = 0.0f, mHeight = 0.0f;
        u16 mFactor = 0;
    };
    cDecalValues decalValues(const cPolygonRecord& p) const;

private:
    cUnit* unitOf(cPolygonRecord& p);
    void writeUnitState(cUnit* unit) const;
    void project(cPolygonRecord& p, cUnit* unit, const cDecalValues& values);
    void setupDecal(cUnit* unit, u32 decal, const KxMatrix44& projection, const KxVector3& direction,
                    const cPolygonRecord& p, const cDecalValues& values) const;
};
