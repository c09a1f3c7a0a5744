#pragma once
// What the texture-line (list types 3 and 13) and line (4 and 14)
// generators share: every particle drawn as one strip through its path
// points (types 3 and 4) or through the strip point set of its slot (13
// and 14, which the chain step moves once a frame). Both kinds read the
// same fields at their own offsets of the kind block, named by a layout;
// the texture line adds a texture pattern and coordinates along one edge of
// its cell, the line may hand one segment a particle to a GPU line context.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardRecords.h"

class cPrim;
struct cStripRampTable;

// The strip line particle record: the path node, then the strip's values.
struct alignas(16) cStripLineRecord : cParticlePathNode {
    u32 mColor[2][2];  // per slot the first and second colour as drawn
    u32 mBaseColor[2];
    u16 mColorBlend[2];
    // The kind's path word: type, point count n, peak point (bits 16-23),
    // colour ramp mode (24-27) and strip kind (28-31).
    u32 mLineWord;
    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    f32 mPatternRandom;

    u32 getPeak() const { return mLineWord >> 16 & 0xFFu; }
    u32 getRampMode() const { return mLineWord >> 24 & 0xFu; }
};

// Where a kind keeps its fields in the kind block.
struct cStripLineLayout {
    u32 mPathWordAt;
    u32 mSegmentsAt;  // bits 0-3: points inserted into every strip segment
    u32 mColor2CurveAt;
    u32 mColor2PairAt;
    u32 mPathBlockAt;
    bool mTextured;
};

// One point of a strip in the draw scratch (64 bytes).
struct cStripPoint {
    f32 mPosition[3];
    u32 mColor;
    u32 mUnused;
    u16 mFactor;
    u16 mPad;
    f32 mU;
    f32 mV;
    u8 mReserved[32];
};
static_assert(sizeof(cStripPoint) == 64);

// The strip vertex of both kinds (32 bytes); the line kind leaves the
// texture coordinates 0.
struct cStripVertex {
    f32 mPosition[3];
    u32 mColor;
    s16 mU;
    s16 mV;
    u16 mKindValue;
    u16 mFactor;
    u8 mReserved[7];
    s8 mPattern;
};
static_assert(sizeof(cStripVertex) == 32);

// The strip kinds of bits 28-31 of the path word.
enum : u32 {
    STRIP_KIND_CHAIN = 0,
    STRIP_KIND_BENT = 1,
    STRIP_KIND_BENT_OFFSETS = 2,
    STRIP_KIND_STRAIGHT = 3,
    STRIP_KIND_NONE = 4,
};

class cParticleGeneratorLineBase : public cParticleGenerator {
public:
    explicit cParticleGeneratorLineBase(const cStripLineLayout& layout) : mLayout(layout) {}

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override { translatePaths(v); }
    void refreshParticles() override;
    void postUpdate() override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    u32 getPathWord() const { return mDrawParam.u32At(mLayout.mPathWordAt); }
    u32 getPointCount() const { return getPathWord() >> 8 & 0xFFu; }
    u32 getStripKind() const { return getPathWord() >> 28; }
    u32 getSegments() const { return mDrawParam.u16At(mLayout.mSegmentsAt) & 0xFu; }
    cEffectBlock pathBlock() const { return mDrawParam.view(mLayout.mPathBlockAt); }
    // Whether the entry draws attached strips (types 13 and 14).
    bool drawsAttachedStrips() const;
    // The points a strip is drawn through after tessellation: n + s (n - 1).
    u32 drawnPointCount() const;
    // The scratch a draw of the kind writes, and what the strip builders
    // write (64-byte points, and the staged points of a tessellation).
    virtual u32 scratchBytes() const { return stripScratchBytes(); }
    u32 stripScratchBytes() const;

    // Colours, factor (and for the texture line the texture coordinates) of
    // the particle's `count` strip points at the start of `points`; false
    // when the strip is fully transparent. The resampled form is for a
    // count other than the particle's n: its peak moves with the count.
    bool writeStripColors(const cStripLineRecord& p, u8* points, s32 alpha, cStripRampTable* ramp = nullptr) const;
    bool writeResampledStripColors(const cStripLineRecord& p, u8* points, s32 alpha, u32 count,
                                   cStripRampTable* ramp = nullptr) const;
    // The particle's strip as a draw of alpha `alpha` writes it into
    // `scratch` (`bytes` long): its points with their colours (and texture
    // coordinates); the point count, 0 when it draws none.
    // `ramp` (optional) keeps a walk's ramp weights from strip to strip.
    u32 prepareDrawnStrip(const cParticleNodeBase* node, u8* scratch, u64 bytes, bool attached, s32 alpha,
                          cStripRampTable* ramp = nullptr) const;

    // The strip builders of both kinds: path or attached strips, with or
    // without the view fade. `scratch` holds `bytes` (null: nothing drawn).
    void drawPathStrips(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawStrips(draw, alpha, scratch, bytes, false, false); }
    void drawAttachedStrips(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawStrips(draw, alpha, scratch, bytes, true, false); }
    void drawPathStripsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawStrips(draw, alpha, scratch, bytes, false, true); }
    void drawAttachedStripsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawStrips(draw, alpha, scratch, bytes, true, true); }

protected:
    // The base start, the axis word of the path type and the colour pairs.
    void startStripLine();
    // The view fade switch (bit 0 of the fade flags at byte 2).
    bool viewFadeOn() const { return (mDrawParam.u8At(2) & 1u) != 0; }
    // The scratch of the draw slot, and its size.
    u8* drawScratch(u64& bytes) const;
    // The kind's texture coordinates of `count` prepared points; nothing
    // for the line kind.
    virtual void writeStripTexCoords(const cStripLineRecord& p, u8* points, u32 count) const = 0;

    const cStripLineLayout& mLayout;

private:
    bool prepareStrip(const cStripLineRecord& p, u8* points, s32 alpha, u32 count, u32 peak,
                      cStripRampTable* ramp = nullptr) const;
    bool stepStripLine(cStripLineRecord& p);
    // The strip points of a particle in the scratch; 0 skips it.
    u32 stripPoints(const cParticleNodeBase* node, u8* scratch, u64 bytes, bool attached, bool& resampled) const;
    void drawStrips(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool attached, bool faded);
    void addStrip(cPrim& prim, const cStripLineRecord& p, const u8* points, u32 count, s32 key);
};
