#pragma once
// The model generator: every particle shows one part (primitive) of the
// entry's model, chosen by a part value that may step through the parts
// like a flip-book, with its texture shifted by a pattern and up to three
// scrolling texture layers.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/ModelParticleParts.h"

class rEffectAnim;
class cPrim;
class cUnit;
struct cModelUnitState;
struct cModelBatchSetup;
struct cBillboardFade;

// The kind's fields of the main block.
enum : u32 {
    MODEL_KIND_UNIT_WORD = 24,   // bit 16: unit mode
    MODEL_KIND_RATE_WORD = 64,   // bit 8: the curve at 68 gives a rate
    MODEL_KIND_COLOR_CURVE = 66,
    MODEL_KIND_PART_CURVE = 68,
    MODEL_KIND_PATH = 80,
    MODEL_KIND_SIZE = 208,
    MODEL_KIND_GROWTH = 232,
    MODEL_KIND_GROWTH_DAMPING = 256,
    MODEL_KIND_ROTATION = 272,
    MODEL_KIND_ANGULAR_SPEED = 296,
    MODEL_KIND_AXES = 320,
    MODEL_KIND_PART_CLAMP = 324,
    MODEL_KIND_PART_RATE = 328,
    MODEL_KIND_FLAGS = 332,
    MODEL_KIND_DEPTH_OFFSET = 336,
    MODEL_KIND_SHADING = 340,
    MODEL_KIND_ANGULAR_DAMPING = 344,
    MODEL_KIND_STRETCH = 348,
    MODEL_KIND_PRIORITY = 352,
    MODEL_KIND_LIGHT_RADIUS = 356,
    MODEL_KIND_RANGE_LOW = 360,
    MODEL_KIND_RANGE_HIGH = 364,
    MODEL_KIND_ROTATION_CURVE = 368,
    MODEL_KIND_SIZE_CURVE = 370,
    MODEL_KIND_UV_SCROLL = 372,
    MODEL_KIND_LAYERS = 374,
    MODEL_KIND_PATTERN = 376,
    MODEL_KIND_PATTERN_MASK = 378,
    MODEL_KIND_LAYER_BYTE = 379,
    MODEL_KIND_RANGE_MODE = 380,
    MODEL_KIND_RANGE_CURVE = 382,
    MODEL_KIND_END = 384,
};

// The pattern block.
enum : u32 {
    MODEL_PATTERN_FLAGS = 128,
    MODEL_PATTERN_NUMBER = 130,
    MODEL_PATTERN_NUMBER_RANGE = 131,
    MODEL_PATTERN_START = 132,
    MODEL_PATTERN_START_RANGE = 134,
    MODEL_PATTERN_RATE = 136,
    MODEL_PATTERN_CLAMP = 140,
    MODEL_PATTERN_END = 144,
    MODEL_LAYER_RECORD_BYTES = 48,
};

// The draw types of the kind.
enum : u32 {
    MODEL_DRAW_UNFADED = 5,
    MODEL_DRAW_FADED = 30,
    MODEL_DRAW_UNITS = 55,
};

// Model flags (main block u32 332) the draw reads.
enum : u32 {
    MODEL_FLAG_UNIT_DRAW_8 = 1u << 20,
    MODEL_FLAG_UNIT_DRAW_200 = 1u << 21,
    MODEL_FLAG_UNIT_DRAW_4 = 1u << 24,
    MODEL_FLAG_UNIT_DRAW_100 = 1u << 25,
    MODEL_FLAG_DEPTH_OFFSET = 1u << 28,
    MODEL_FLAG_FRAME_FIRST = 1u << 29,
    MODEL_FLAG_ORIENT_EACH = 1u << 30,
};

// Particle mode bits of the kind.
enum : u32 {
    MODEL_MODE_CHANGED = 3u << 0,
    MODEL_MODE_SKIP_PART_STEP = 1u << 2,
    MODEL_MODE_PART_RUNNING = 1u << 3,
    MODEL_MODE_UV_SCROLL = 1u << 4,
    MODEL_MODE_GROWTH_DAMPING = 1u << 15,
    MODEL_MODE_COLOR_CURVE = 1u << 17,
    MODEL_MODE_PATTERN_CURVE = 1u << 19,
    MODEL_MODE_PART_CURVE = 1u << 24,
    MODEL_MODE_RATE_CURVE = 1u << 25,
    MODEL_MODE_RANGE_CURVE = 1u << 26,
};

// A scrolling texture layer: the (u, v) offsets of both halves, speeds,
// decay; laid out as the UV-scroll record so the draw reads both alike.
struct cModelTextureLayer {
    static constexpr u32 SCROLL_U = 0x800;
    static constexpr u32 SCROLL_V = 0x1000;
    f32 mUv[2][2];
    f32 mSpeedU;
    f32 mSpeedV;
    u32 mFlags;
    f32 mDecay;
};
static_assert(sizeof(cModelTextureLayer) == 32);

struct alignas(16) cModelRecord : cParticleRotationNode {
    static constexpr u32 LAYER_BYTES = 32;

    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    f32 mPatternRandom;
    u8 mPatternMask;
    u16 mPartFlags;
    KxVector3 mSize[2];
    u32 mColor[2];
    f32 mShading;
    u16 mUvScrollOffset;  // of the scroll record, 0: none
    u16 mLayerOffset;     // of the first layer record, 0: none
    u16 mPartWord;        // bits 0-7 part index, 8-9 layers stepped, 10-11 animated layer
    u16 mColorBlend;
    u32 mBaseColor;
    f32 mPartValue;
    f32 mPartRate;  // or the curve's random blend
    KxVector3 mGrowthVector;
    f32 mRange[2][2];
    KxVector3 mDirection[2];

    u32 partIndex() const { return mPartWord & 0xFFu; }
    u32 steppedLayers() const { return mPartWord >> 8 & 3u; }
    cModelTextureLayer* layers() {
        return mLayerOffset != 0 ? reinterpret_cast<cModelTextureLayer*>(reinterpret_cast<u8*>(this) + mLayerOffset)
                                 : nullptr;
    }
};

class cParticleGeneratorModel : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorModel)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    // The material check (outside unit mode), then the kind data.
    bool setupKindData() override;
    void translate(const KxVector3& v) override { translateAttached(v); }
    void refreshParticles() override { refreshDirections(); }
    // Draw types 5 and 30 at the owner's view alpha; unit mode's units draw themselves.
    void draw(cDraw& draw) override;
    void drawWith(cDraw& draw, s32 viewAlpha);
    // Every visible particle as its part of the model: at the view alpha,
    // or scaled by the entry's distance and view-angle fade.
    void drawModels(cDraw& draw, s32 viewAlpha);
    void drawModelsFaded(cDraw& draw, s32 viewAlpha);
    // Binds the model, its lights, the depth bias and the generator's shader range.
    void setupModelBatch(cDraw& draw, cPrim& prim);
    cModelBatchSetup modelBatchSetup() const;
    u32 lerpParticleColor(const cModelRecord& p) const;
    KxVector3 lerpParticlePosition(const cModelRecord& p) const;
    KxVector3 lerpParticleScale(const cModelRecord& p) const;
    void lerpParticleRange(const cModelRecord& p, f32 (&out)[2]) const;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
    // Once per frame after the updates: each particle's shading from the
    // owner, or in unit mode each particle's unit placed and shown from it.
    void postUpdate() override;
    void updateUnits();
    // The unit a particle drives: its live one, or a new one filed with the
    // unit system; null when none can be had.
    cUnit* unitOf(cModelRecord& p);
    cModelUnitState unitState(const cModelRecord& p) const;

    void initModelPart(cModelRecord& p);
    void initTextureLayers(cModelRecord& p);
    // One pattern and part step; false ends the particle.
    bool updateModelPart(cModelRecord& p);
    void updateTextureLayers(cModelRecord& p);
    bool moveParticle(cModelRecord& p);

    bool isUnitMode() const { return (mDrawParam.u32At(MODEL_KIND_UNIT_WORD) & 1u << 16) != 0; }
    cResource* getModel() const;
    const rEffectAnim* getPattern() const;
    u32 getPartCount() const;
    // The part index of parts number `partNo`: 0 when no primitive carries it.
    u32 findPartIndex(u32 partNo) const;

private:
    template <bool Faded, bool Oriented, bool Uvs>
    void drawParticles(cDraw& draw, cPrim& prim, s32 viewAlpha, u32 level, const cBillboardFade* fade);
    void drawModelsWith(cDraw& draw, s32 viewAlpha, bool faded);
    u32 layerAreaBytes() const;
    void setPartIndex(cModelRecord& p, u32 index) { p.mPartWord = u16((p.mPartWord & ~0xFFu) | (index & 0xFFu)); }
};
