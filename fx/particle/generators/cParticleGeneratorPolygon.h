#pragma once
// The polygon generator family: textured quads lying in a plane of each
// particle's own rotated frame. cParticleGeneratorPolygon is the full kind
// (colour curve, pattern or texture scroll, width and height curves or
// rates, fade directions); cParticleGeneratorLitePolygon evaluates no
// curve and draws its one quad per particle in the particle's matrix;
// cParticleGeneratorAxisPolygon adds a per-particle axis that scales the
// quad along three axes. Start copies the mode word's plane axis, rotation
// order and direction axis into the draw state and picks the draw type.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/PolygonQuads.h"
#include "fx/particle/generators/PolygonRecords.h"

// The kind block's polygon fields.
enum : u32 {
    POLYGON_KIND_ROTATION = 624,
    POLYGON_KIND_ROTATION_SPEED = 648,
    POLYGON_KIND_MODE = 672,
    POLYGON_KIND_DAMPING = 676,
    POLYGON_KIND_UV_SCROLL = 680,
    POLYGON_KIND_ROTATION_CURVE = 684,
    POLYGON_KIND_WIDTH_CURVE = 688,
    POLYGON_KIND_HEIGHT_CURVE = 692,
    POLYGON_KIND_SUBDIV_DISTANCE = 696,
    POLYGON_KIND_AXIS_CURVE = 700,
    POLYGON_KIND_WIDTH = 704,
    POLYGON_KIND_HEIGHT = 712,
    POLYGON_KIND_WIDTH_RATE = 720,
    POLYGON_KIND_HEIGHT_RATE = 728,
    POLYGON_KIND_CORNER_SCALE = 736,
    POLYGON_KIND_AXIS = 752,
    POLYGON_KIND_AXIS_SPEED = 776,
    POLYGON_KIND_END = 800,
};

// The draw types of the family.
enum : u32 {
    POLYGON_DRAW_QUADS = 2,
    POLYGON_DRAW_AXIS_QUADS = 11,
    POLYGON_DRAW_QUADS_FADED = 27,
    POLYGON_DRAW_AXIS_QUADS_FADED = 35,
};

// Flips and the pattern of a new particle; true when the entry has no
// pattern image (the pattern state cleared), false after a store.
bool particleStorePolygonPattern(cPolygonRecord& p, const rEffectAnim* anim, const cParticlePatternRequest& setup);

// What the polygon kinds share with the cloth: the pattern image of the
// entry, the fade switch of the kind block, the owner-light flag at start
// and on the draw's batch, the normalised velocity direction, and the birth
// and step of a width or height (curve, or start range and rate).
const rEffectAnim* polygonPatternImage(const cParticleGenerator& g);
bool polygonFadeOn(const cParticleGenerator& g);
void polygonStartOwnerLight(cParticleGenerator& g);
void polygonAttachOwnerLight(cParticleGenerator& g, cDraw& draw);
KxVector3 polygonVelocityDirection(const cParticleGenerator& g, const cParticleNodeBase& n);
void polygonInitExtent(cParticleGenerator& g, cPolygonRecord& p, u32 curveAt, u32 rangeAt, u32 rateAt,
                       u32 curveFlag, u32 rateFlag, f32 (&slots)[2], f32& rate);
// False ends the particle.
bool polygonStepExtent(const cParticleGenerator& g, cPolygonRecord& p, const cEffectCurve* curve, u32 curveFlag,
                       u32 rateFlag, f32 (&slots)[2], f32 rate);

class cParticleGeneratorPolygon : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorPolygon)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void refreshParticles() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The quads of the live particles: uniform growth, with the fade or not.
    void buildVertices(cDraw& draw, s32 viewFactor);
    void buildFadeVertices(cDraw& draw, s32 viewFactor);
    // The quad (128 bytes) a particle draws at the view factor into `out`,
    // in its own matrix and undivided, without the renderer; false for one
    // that draws nothing.
    bool writeParticleQuad(u8* out, const cParticleNodeBase& node, s32 viewFactor) const;
    // The edge frame of the plane axis: edge start and end offsets, the
    // signed plane axis and that axis times `distance`.
    void calcEdgeFrame(KxMatrix44& out, const KxMatrix44& frame, f32 halfLength, f32 distance) const;
    // The mode word's packed quad params and the kind block's corner scales.
    cParticleQuadParams quadParams() const;
    u32 planeAxis() const { return mFlags2 >> 20 & 0xFu; }
    // The adhesion kind's state of a new particle: no projections yet,
    // project at the next unit step (17 with kind byte 753 bit 0), and at
    // every step (bit 4) while the particle turns.
    void initAdhesionState(cPolygonRecord& p) const;

protected:
    bool bindPolygon(uEffect* owner, u32 index, u16 generatorNo, u32 recordBytes, bool scroll);
    // Start after the base: draw state nibbles, colour pair; the draw type
    // and owner light are the caller's.
    void startPolygon();
    // The birth steps the full kinds share; false when the base refuses.
    bool initPolygon(cPolygonRecord& p, cParticleSpawnInfo* spawn, bool lite);
    // One update of a record; false ends it.
    bool stepPolygon(cPolygonRecord& p, bool lite);
    void updateFadeDirections();
    void storeFadeDirection(const cPolygonRecord& p);
    KxMatrix44 currentMatrix(const cPolygonRecord& p) const;
};

class cParticleGeneratorLitePolygon : public cParticleGeneratorPolygon {
    KX_DECLARE_CLASS(cParticleGeneratorLitePolygon)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
};

class cParticleGeneratorAxisPolygon : public cParticleGeneratorPolygon {
    KX_DECLARE_CLASS(cParticleGeneratorAxisPolygon)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The quads of the live particles: growth times the axis.
    void buildVertices(cDraw& draw, s32 viewFactor);
    void buildFadeVertices(cDraw& draw, s32 viewFactor);
};
