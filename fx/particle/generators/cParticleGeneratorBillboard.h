#pragma once
// The billboard generator family: camera-facing textured quads, one per
// particle (cParticleGeneratorBillboard, its light-weight sibling
// cParticleGeneratorLiteBillboard and the width-and-height
// cParticleGeneratorSizeBillboard), or a chain of sprites along each
// particle's point history (cParticleGeneratorBillboardStrip). Start picks
// the draw type from the kind block's fade switch and GPU mode; the draw
// operation hands the particles to the quad builders, the GPU list or the
// strip sprites.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticleMoveLoop.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/StripSprites.h"

class cPrim;
class rEffectAnim;

// The 48-byte light block at the end of the kind data.
struct cParticleLightBlock {
    f32 mOffset[4];
    u32 mColor;
    f32 mValueA;
    u32 mValueB;
    f32 mOffsetRandom[3];  // x, y, z
    u32 mColorBlend;
    f32 mValueARandom;
};
static_assert(sizeof(cParticleLightBlock) == 48);

// What the four classes share, over the base generator (and the point
// generator, whose kind block has the same fade, colour and draw fields).
// Whether the kind block's fade switch is on.
bool billboardFadeOn(const cParticleGenerator& g);
// The colour mode and the first colour pair of the kind block into the generator.
void billboardCopyColorPair(cParticleGenerator& g);
// The kind block's fade block when particles keep fade directions, else null.
const u8* billboardBirthFadeParams(const cParticleGenerator& g);
// A birth's last steps: the fade direction (from `fadeParams`, null: none)
// and the texture pattern.
void billboardFinishBirth(cParticleGenerator& g, cParticleNodeBase* node, const u8* fadeParams);
// The colour of a new particle: by the kind block's colour curve (its blend
// kept, BILLBOARD_MODE_COLOR_CURVE set when it runs over the life) or the
// first colour pair.
u32 billboardBirthColor(cParticleGenerator& g, cParticleNodeBase* node, u16& blend);
// The colour curve's colour of a particle that follows it, else `base`.
u32 billboardCurveFollow(const cParticleGenerator& g, const cParticleNodeBase* node, u32 base, u16 blend);
// A colour-curve blend from an integer draw: its low byte, or 0 / 256.
u16 billboardCurveBlend(u32 draw);
// The colour curve's value at `time` with the blend.
u32 billboardCurveColor(const cEffectCurve* curve, u32 time, u32 blend);
bool billboardPatternRect(const cParticleGenerator& g, u32 pattern, u32 frame, u16 (&out)[4]);
// Colour by the curve at `curveAt` (kept blend) or the colour pair.
u32 billboardInitColor(cParticleGenerator& g, cParticleNodeBase* node, u16& blend, u32 curveAt, u32 modeFlag,
                       bool second);
// The emit fade of fade modes 1-8 on a new particle's colour.
u32 billboardEmitFade(const cParticleGenerator& g, u32 color, f32 fade);
// Rotation and speed (or the curve's random input) from the ranges at
// `rangesAt` (rotation base, range, speed base, range).
void billboardInitRotation(cParticleGenerator& g, cParticleNodeBase* node, u32 rangesAt, u32 curveAt, bool randomSign,
                           f32& rotation, f32& speed);
// The same from ranges and curve already read (null: none).
void billboardInitRotation(cParticleGenerator& g, cParticleNodeBase* node, const f32 (&ranges)[4],
                           const cEffectCurve* curve, bool randomSign, f32& rotation, f32& speed);
// The current rotation of the curve at `curveAt` (none: kept), `speed`
// its random input.
void billboardRotationOfCurve(const cParticleGenerator& g, const cParticleNodeBase* node, f32& current, f32 speed,
                              u32 curveAt);
// The current rotation from the previous one by the curve or the speed,
// which then decays by `damping`. Inline: every live particle of the
// billboard kinds takes it each frame.
inline void billboardUpdateRotation(const cParticleGenerator& g, cParticleNodeBase* node, f32 previous, f32& current,
                                    f32& speed, u32 curveAt, f32 damping) {
    if ((node->mFlags & 1u << 3) != 0) {
        node->mMode &= ~(BILLBOARD_MODE_SPIN | BILLBOARD_MODE_ROTATION_CURVE);
        current = previous;
    }
    if ((node->mMode & BILLBOARD_MODE_ROTATION_CURVE) != 0) {
        billboardRotationOfCurve(g, node, current, speed, curveAt);
    } else if ((node->mMode & BILLBOARD_MODE_SPIN) != 0) {
        current = previous + speed;
        speed *= damping;
    }
}
// The current colour slot from the base colour and the particle's fade.
u32 billboardFadedColor(const cParticleGenerator& g, const cParticleNodeBase* node, u32 base);
// Whether the owner's colour hook runs on the particles (kind flags 24-27).
// Inline: every birth and step of the billboard kinds asks it.
inline bool billboardOwnerColorHooked(const cParticleGenerator& g) {
    constexpr u32 kBillboardOwnerColorBits = 0xFu << 24;
    return (g.mKindFlags & kBillboardOwnerColorBits) != 0 && g.mpEffect != nullptr;
}
// The update of a billboard kind: the move and fade, then `step` (called
// with the node, false ends the particle) on every particle they keep.
// `ownParticleOnly`: the step reads and writes its own particle alone, so
// unless the owner's colour hook sees the particles it may run inside the
// move loop.
// `inlineStep` stands for `step` where the move loop takes it inline, which
// it only does while the owner's colour hook is off: a step may leave the
// hook out there.
template <class Step, class InlineStep>
bool billboardUpdateWith(cParticleGenerator& g, bool ownParticleOnly, const Step& step, const InlineStep& inlineStep) {
    struct cStep final : cParticleGenerator::cKindStep {
        const Step* mpStep;
        bool step(cParticleNodeBase* node) const override { return (*mpStep)(node); }
    } kindStep;
    kindStep.mpStep = &step;
    kindStep.mOwnParticleOnly = ownParticleOnly && !billboardOwnerColorHooked(g);
    return g.updateParticlesWith(kindStep, inlineStep);
}
template <class Step>
bool billboardUpdateWith(cParticleGenerator& g, bool ownParticleOnly, const Step& step) {
    return billboardUpdateWith(g, ownParticleOnly, step, step);
}
// The owner's colour hook on a particle when the kind flags ask for it:
// its current colours of `slots` (count 1, or 2 for a strip) and factor,
// the results written into both slots.
void billboardAdjustOwnerColors(cParticleGenerator& g, cParticleNodeBase& node, u32* const (&slots)[2], u32 count);
template <class Record>
void billboardAdjustOwnerColor(cParticleGenerator& g, Record& p) {
    if (!billboardOwnerColorHooked(g)) return;
    u32* const slots[2] = {&p.mColor[0], &p.mColor[1]};
    billboardAdjustOwnerColors(g, p, slots, 1);
}
// A birth's first steps: the base, the pattern into `fields`, the state
// words and the factor; false when the base refuses the particle.
bool billboardBeginBirth(cParticleGenerator& g, cParticleNodeBase* node, cParticleSpawnInfo* spawn,
                         const cParticlePatternFields& fields);
// The size, rotation and vertex value slots of a Billboard-layout record
// (Billboard, LiteBillboard, BillboardStrip: their kind blocks share the
// offsets of these fields).
struct cBillboardShapeRefs {
    f32 (*mpShape)[2][4];
    f32* mpRotationSpeed;
    f32* mpValueRate;
};
// The kind block's fields the shape of a Billboard-layout birth reads,
// looked up once for the births of an emission step.
struct cBillboardShapeBirth {
    const cEffectCurve* mpRotationCurve = nullptr;
    f32 mRotation[4] = {};  // rotation base, range, speed base, range
    f32 mValue[4] = {};     // value base, range, rate base, range
    bool mRandomSign = false;
    bool mLite = false;
};
cBillboardShapeBirth billboardShapeBirth(const cParticleGenerator& g, bool lite);
// Birth: growth into the size, the rotation and its speed, the vertex
// value and its rate (LiteBillboard: no rotation curve, value 1, no rate).
void billboardFillShape(cParticleGenerator& g, cParticleNodeBase* node, const cBillboardShapeRefs& shape,
                        const cBillboardShapeBirth& birth);
// One update of the same fields; false ends the particle.
bool billboardStepShape(cParticleGenerator& g, cParticleNodeBase* node, const cBillboardShapeRefs& shape, bool lite,
                        f32 damping);
// The kind block's rotation damping, which a pass looks up once.
f32 billboardRotationDamping(const cParticleGenerator& g);
// Whether every curve and sub-block the kind block names lies inside the
// list: the curves at the 16-bit offsets `curves16` and 32-bit offsets
// `curves32` (0 ends a list), the fade block and the light sub-block at
// `lightAt` (0: none). The kind's own fields are read through the block's
// bounded view: a field past the list reads as 0, as an absent one.
bool billboardKindBlockSound(const cEffectBlock& kind, const u32* curves16, const u32* curves32, u32 lightAt);
// Whether the curve a kind block names at `offset` (0: none) lies inside the list.
inline bool kindCurveSound(const cEffectBlock& kind, u32 offset, u32 keySize) {
    return offset == 0 || kind.curveAt(offset, keySize) != nullptr;
}
// Six floats ({base, range} for x, y, z) of a kind block from `at`; zero past it.
struct cKindRanges {
    f32 v[6];
    cKindRanges(const cEffectBlock& kind, u32 at) {
        for (u32 i = 0; i < 6; ++i) v[i] = kind.f32At(at + 4 * i);
    }
};
// The quad walk of Billboard and LiteBillboard.
void billboardDrawQuads(cParticleGenerator& g, cDraw& draw, s32 viewFactor, bool faded);

class cParticleGeneratorBillboard : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorBillboard)

public:
    // The kind block's fields a birth reads.
    struct cBirth {
        cBillboardShapeBirth mShape;
        const cEffectCurve* mpColorCurve = nullptr;
        // The fade parameters whose directions a birth stores; null when none.
        const u8* mpFadeParams = nullptr;
        // Without a pattern resource or flips, the pattern flags and draw
        // flags of a birth (by its mirror bit) are the step's own.
        bool mStillPattern = false;
        u16 mPatternFlags[2] = {};
        u32 mDrawFlags[2] = {};
        // With a still pattern, the plain template birth's fixed fade and
        // no draw that differs between births (every range zero, no curve,
        // no picked pattern or colour, no owner hook), every birth of the
        // step writes the billboard fields `mSettledRecord` holds after its
        // common birth, and advances the second counter by `mSettledDraws`.
        bool mSettled = false;
        u32 mSettledDraws = 0;
        cBillboardRecord mSettledRecord{};
    };

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void updateTransform() override;
    // The base's move of the generator, then both position keys of every
    // live particle by the offset.
    void translate(const KxVector3& v) override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    void prepareBirths() override;
    void emitBirths(u32 count) override;

    // The light sub-block's flags (and, with a light block, its values).
    void setupLight();
    const cParticleLightBlock* getLight() const { return mpLight; }

    void drawQuads(cDraw& draw, s32 viewFactor) { billboardDrawQuads(*this, draw, viewFactor, false); }
    void drawQuadsFaded(cDraw& draw, s32 viewFactor) { billboardDrawQuads(*this, draw, viewFactor, true); }
    void drawGpu(cDraw& draw, s32 viewFactor) { drawGpuList(draw, viewFactor, false); }
    void drawGpuFaded(cDraw& draw, s32 viewFactor) { drawGpuList(draw, viewFactor, true); }
    // The quad (128 bytes) a particle draws at the view factor into `out`,
    // without the renderer; false for one that draws nothing.
    bool writeParticleQuad(u8* out, const cParticleNodeBase& node, s32 viewFactor) const;
    // The quads of every live particle that draws, back to back from `out`
    // (room for 128 bytes a live particle), as writeParticleQuad writes
    // each; the count written.
    u32 writeParticleQuads(u8* out, s32 viewFactor) const;

protected:
    // The light sub-block of the kind block by type code; invalid without one.
    cEffectBlock lightBlock() const;
    // Light flags, draw-state, owner light and the colour pair: what start
    // does after the base for every class but LiteBillboard.
    void startColorsAndLight(bool ownerLight);
    // The kind data with the light block when the light is on.
    bool prepareLightData();
    // The fade direction (from `fadeParams`, null: none) and the texture
    // pattern of a new particle.
    void finishBirth(cParticleNodeBase* node, const u8* fadeParams);
    const u8* birthFadeParams() const;
    cBirth makeBirth() const;
    // The fields of this emission step's births; a birth outside one reads them anew.
    const cBirth& birth();

    cBirth mBirth;
    void updateLight();

    cParticleLightBlock* mpLight = nullptr;

private:
    void drawGpuList(cDraw& draw, s32 viewFactor, bool faded);
    bool initBillboard(cParticleNodeBase* node, cParticleSpawnInfo* spawn);
    bool beginBillboardBirth(cBillboardRecord* p, cParticleSpawnInfo* spawn);
    void storeStillPattern(cBillboardRecord* p, const cBirth& b, u32 mirrored) const;
    void fillBirthDraws(cBillboardRecord* p, const cBirth& b, f32 fadeValue);
    void settleBirth(cBirth& b);
    bool settledBirth(cBillboardRecord* p, cParticleSpawnInfo* spawn);
};

class cParticleGeneratorLiteBillboard : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorLiteBillboard)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    void prepareBirths() override;

private:
    // The shape fields of this emission step's births.
    cBillboardShapeBirth mShapeBirth;
};

class cParticleGeneratorSizeBillboard : public cParticleGeneratorBillboard {
    KX_DECLARE_CLASS(cParticleGeneratorSizeBillboard)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // (g0 s0) + f ((g1 s1) - (g0 s0)) over the four size values.
    static KxVector4 interpolateSize(const cSizeBillboardRecord& p, f32 f);
    void drawQuads(cDraw& draw, s32 viewFactor);
    void drawQuadsFaded(cDraw& draw, s32 viewFactor);
};

class cParticleGeneratorBillboardStrip : public cParticleGeneratorBillboard {
    KX_DECLARE_CLASS(cParticleGeneratorBillboardStrip)

public:
    static constexpr u32 PATH_BLOCK_AT = 704;

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void refreshParticles() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The strip loops over a scratch buffer of 64 bytes a point.
    void drawStrips(cDraw& draw, s32 viewFactor, u8* scratch);
    void drawStripsFaded(cDraw& draw, s32 viewFactor, u8* scratch);
    static bool interpolateSpriteParams(const cBillboardStripRecord& p, cStripSpriteParams& out, f32 f, s32 k,
                                        s32 fade);
    // The drawing thread's scratch slice, or null.
    u8* drawScratch(const cDraw& draw) const;

private:
    void drawStripLoop(cDraw& draw, s32 viewFactor, u8* scratch, bool faded);
};

// The sprites of one strip particle: one billboard quad per sprite into the batch.
void particleBuildStripSprites(const cBillboardStripRecord& p, cPrim& prim, const KxVector4* points, u32 count,
                               u64 rect, const cStripSpriteParams& params);
