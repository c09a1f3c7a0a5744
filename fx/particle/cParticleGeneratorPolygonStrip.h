#pragma once
// cParticleGeneratorPolygonStrip: ribbons. Each particle carries a
// cross-section (a segment of its width along an axis of its own rotated
// frame) and remembers it over its last N updates; drawn, the remembered
// cross-sections become a strip of quads from the newest to the oldest,
// coloured from a head to a tail colour by arc length. The history, the
// strip area, the walk and the vertices are the pieces of
// fx/particle/generators/PolygonStrip*; this class runs them on its
// particles.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/PolygonStripRecord.h"
#include "fx/particle/generators/PolygonStripVertices.h"

// The strip fields of the kind block.
enum : u32 {
    POLYGON_STRIP_VERTEX_WORD = 0x0C,
    POLYGON_STRIP_HEAD_CURVE = 0x42,
    POLYGON_STRIP_HISTORY = 0x270,     // N
    POLYGON_STRIP_MODES = 0x271,       // tail colour mode bits 0-3, s bits 4-7
    POLYGON_STRIP_BYTE = 0x272,
    POLYGON_STRIP_STEPS = 0x273,       // m
    POLYGON_STRIP_ORIENTATION = 0x274,
    POLYGON_STRIP_TAIL_CURVE = 0x276,
    POLYGON_STRIP_ROTATION_CURVE = 0x278,
    POLYGON_STRIP_WIDTH_CURVE = 0x27A,
    POLYGON_STRIP_PIVOT = 0x27C,
    POLYGON_STRIP_TAIL_PAIR = 0x280,
    POLYGON_STRIP_DAMPING = 0x288,
    POLYGON_STRIP_FREEZE = 0x28C,
    POLYGON_STRIP_FREEZE_RANGE = 0x28E,
    POLYGON_STRIP_ROTATION = 0x290,
    POLYGON_STRIP_ROTATION_SPEED = 0x2A8,
    POLYGON_STRIP_WIDTH = 0x2C0,
    POLYGON_STRIP_WIDTH_RATE = 0x2C8,
    POLYGON_STRIP_END = 0x2D0,
};

class cParticleGeneratorPolygonStrip : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorPolygonStrip)

public:
    static constexpr u8 DRAW_PLAIN = 8;
    static constexpr u8 DRAW_FADED = 32;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void refreshParticles() override;
    void postUpdate() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    u32 getHistoryLength() const { return mDrawParam.u8At(POLYGON_STRIP_HISTORY); }
    u32 getTailMode() const { return mDrawParam.u8At(POLYGON_STRIP_MODES) & 0xFu; }
    u32 getSplit() const { return mDrawParam.u8At(POLYGON_STRIP_MODES) >> 4; }
    u32 getSteps() const { return mDrawParam.u8At(POLYGON_STRIP_STEPS); }
    // The strip area a draw works in (the owner's temporary slice).
    u32 stripAreaBytes() const;

    // The cross-section of the particle's current (or previous) copies into
    // the matching edge pair.
    void computeEdges(cPolygonStripRecord& p) const { computeEdgesOf(p, currentOf(p)); }
    void computePreviousEdges(cPolygonStripRecord& p) const { computeEdgesOf(p, previousOf(p)); }
    // Every history entry becomes the current cross-section; the fill
    // count restarts and the freeze countdown is drawn.
    void fillHistory(cPolygonStripRecord& p);
    // One update's cross-section into the history (refilled first on the
    // owner's chain reset); the strip freezes when its countdown ends.
    void pushHistory(cPolygonStripRecord& p);
    // False ends the particle.
    bool updateParticle(cPolygonStripRecord& p);

    void drawPlain(cDraw& draw, s32 viewFactor) { drawStrips(draw, viewFactor, false); }
    void drawFaded(cDraw& draw, s32 viewFactor) { drawStrips(draw, viewFactor, true); }
    // The strip points of a particle gathered into the area; their count.
    u32 gatherStripPoints(cPolygonStripRecord& p, const cPolygonStripArea& area) const;
    // The particle's texture rectangle and corner coordinates.
    cPolygonStripTexCorners getTexRect(const cPolygonStripRecord& p) const;

    static u32 currentOf(const cParticleNodeBase& p) {
        return (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    }
    static u32 previousOf(const cParticleNodeBase& p) {
        return (p.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    }

private:
    void computeEdgesOf(cPolygonStripRecord& p, u32 slot) const;
    void drawStrips(cDraw& draw, s32 viewFactor, bool faded);
    void adjustOwnerColors(cPolygonStripRecord& p);
    f32 ownerTimeRate() const;
};
