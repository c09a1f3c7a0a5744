#pragma once
// The polyline generator family: every particle drawn as a ribbon through
// a row of points, either its path points (list type 1: with path type 0
// the particle's position history) or the strip point set of its slot
// (list type 12), which the chain step rebuilds every frame from the
// particle's position and an anchor. cParticleGeneratorPolyline has colour
// and width curves, a second colour and width spread along the ribbon,
// texture patterns or a texture length factor with UV scrolling, GPU
// drawing, subdivision and chains; cParticleGeneratorLitePolyline evaluates
// no curve and draws cell or run ribbons of path points only.
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/generators/BillboardRecords.h"


// The kind block's polyline fields.
enum : u32 {
    POLYLINE_KIND_PATH_TYPE = 624,
    POLYLINE_KIND_POINT_COUNT = 625,
    POLYLINE_KIND_COLOR_MID = 626,
    POLYLINE_KIND_WIDTH_MID = 627,
    POLYLINE_KIND_MODES = 628,  // colour and width gradients, chain mode, subdivisions
    POLYLINE_KIND_COLOR_PAIR2 = 632,
    POLYLINE_KIND_WIDTH = 640,
    POLYLINE_KIND_WIDTH_RATE = 648,
    POLYLINE_KIND_WIDTH2 = 656,
    POLYLINE_KIND_WIDTH2_RATE = 664,
    POLYLINE_KIND_TEX_LENGTH = 672,
    POLYLINE_KIND_COLOR2_CURVE = 680,
    POLYLINE_KIND_WIDTH_CURVE = 682,
    POLYLINE_KIND_WIDTH2_CURVE = 684,
    POLYLINE_KIND_UV_SCROLL = 686,
    POLYLINE_KIND_PATH_BLOCK = 688,
};

// The draw types of the family.
enum : u32 {
    POLYLINE_DRAW_CELL = 1,
    POLYLINE_DRAW_RUN = 12,
    POLYLINE_DRAW_CHAIN_CELL = 15,
    POLYLINE_DRAW_CHAIN_RUN = 19,
    POLYLINE_DRAW_GPU = 24,
    POLYLINE_DRAW_CELL_FADED = 26,
    POLYLINE_DRAW_RUN_FADED = 36,
    POLYLINE_DRAW_CHAIN_CELL_FADED = 39,
    POLYLINE_DRAW_CHAIN_RUN_FADED = 43,
    POLYLINE_DRAW_GPU_FADED = 48,
};

// height / width of the entry's first texture, or width / height with the
// axes exchanged; 1 without a texture (whose reciprocal sizes are 0).
f32 polylineTextureAspect(const cParticleGenerator& g, bool exchanged);

// Motion flags (node mMode) of the family.
enum : u32 {
    POLYLINE_MODE_WIDTH_RATE = 1u << 0,
    POLYLINE_MODE_WIDTH2_RATE = 1u << 1,
    POLYLINE_MODE_COLOR_CURVE = 1u << 17,
    POLYLINE_MODE_COLOR2_CURVE = 1u << 18,
    POLYLINE_MODE_WIDTH_CURVE = 1u << 24,
    POLYLINE_MODE_WIDTH2_CURVE = 1u << 25,
};

// The polyline particle record: the path node, then the ribbon's values.
struct alignas(16) cPolylineRecord : cParticlePathNode {
    static constexpr u32 SCROLL_BYTES = 32;

    u32 mDrawColor[2][2];  // per slot the first and second colour as drawn
    u32 mBaseColor;
    u32 mBaseColor2;
    u16 mColorBlend;
    u16 mColorBlend2;
    u8 mPathType;
    u8 mPointCount;
    u8 mColorMid;
    u8 mGradientChain;  // low nibble colour gradient, high nibble chain mode
    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    f32 mTexLength;  // with a pattern table the pattern curve's random input
    u8 mWidthMid;
    u8 mWidthGradient;
    u16 mUvScrollOffset;
    f32 mWidth[2];
    f32 mWidth2[2];
    f32 mWidthValue;
    f32 mWidthRate;
    f32 mWidth2Value;
    f32 mWidth2Rate;

    u32 getColorGradient() const { return mGradientChain & 0xFu; }
    u32 getChainMode() const { return mGradientChain >> 4; }
};

class cParticleGeneratorPolyline : public cParticleGenerator {
    KX_DECLARE_CLASS(cParticleGeneratorPolyline)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void translate(const KxVector3& v) override;
    void refreshParticles() override;
    void postUpdate() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    // The ten draw routines; `alpha` is the view factor (1..256), `scratch`
    // the draw context's temporary buffer of `scratchBytes` (null: nothing drawn).
    void drawCellRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawRunRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawChainCellRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawChainRunRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawGpuRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawCellRibbonsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawRunRibbonsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawChainCellRibbonsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawChainRunRibbonsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);
    void drawGpuRibbonsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes);

    // Colour, width and factor (and U and V for runs) of n ribbon points of
    // 64 bytes (32 for the GPU forms); false when the ribbon is transparent
    // (or, for cells, its frame lies outside the pattern table).
    // The AllPoints forms take n = the particle's point count and its
    // gradient middles as stored.
    bool prepareRunRibbon(const cPolylineRecord& p, u8* points, s32 alpha, u32 n) const;
    bool prepareCellRibbon(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha, u32 n) const;
    bool prepareCellRibbonAllPoints(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha) const;
    bool prepareGpuRibbon(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha, u32 n) const;
    bool prepareGpuRibbonAllPoints(const cPolylineRecord& p, u8* points, u64& cell, s32 alpha) const;

    // The drawn points after subdivision and the scratch bytes a draw needs.
    u32 drawnPointCount() const;
    u32 scratchBytes() const;
    cEffectBlock pathBlock() const { return mDrawParam.view(POLYLINE_KIND_PATH_BLOCK); }
    u32 getPointCount() const { return mDrawParam.u8At(POLYLINE_KIND_POINT_COUNT); }
    u32 getChainMode() const { return mDrawParam.u32At(POLYLINE_KIND_MODES) >> 8 & 0xFu; }
    u32 getSubdivisions() const { return mDrawParam.u32At(POLYLINE_KIND_MODES) >> 12 & 0xFu; }
    sGpuParticle::cPolylineContext* getStripContext() const;

protected:
    bool bindPolyline(uEffect* owner, u32 index, u16 generatorNo, bool lite);
    void startPolyline(bool lite);
    bool initPolyline(cPolylineRecord& p, cParticleSpawnInfo* spawn, bool lite);
    bool stepPolyline(cPolylineRecord& p, bool lite);
    bool updatePolylines(bool lite);
    void drawByType(cDraw& draw, bool lite);

private:
    struct cRibbonFrame;
    void drawCpuRibbons(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes, bool chain, bool cell, bool faded);
    void drawGpu(cDraw& draw, s32 alpha, u8* scratch, u64 scratchBytes, bool faded);
    u32 ribbonPoints(const cParticleNodeBase* node, u8* scratch, u64 scratchBytes, bool chain, bool clip,
                     u32 stride, bool& allPoints) const;
    bool prepareRibbon(const cPolylineRecord& p, u8* points, u32 stride, s32 alpha, u32 n, bool allPoints) const;
    void prepareRunCoordinates(const cPolylineRecord& p, u8* points, u32 n) const;
    // The particle's pattern cell; false when its frame lies outside the table.
    bool ribbonCell(const cPolylineRecord& p, u64& cell) const;
};

class cParticleGeneratorLitePolyline : public cParticleGeneratorPolyline {
    KX_DECLARE_CLASS(cParticleGeneratorLitePolyline)

public:
    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    void start() override;
    bool setupKindData() override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;
};
