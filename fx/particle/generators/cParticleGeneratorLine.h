#pragma once
// The line generator (list types 4 and 14): every particle an untextured
// line strip through its path points or its attached strip, or, when the
// entry asks for GPU drawing of path strips, one two-vertex segment a
// particle in the generator's GPU line context.
#include "fx/particle/generators/cParticleGeneratorLineBase.h"


// The kind block's line fields.
enum : u32 {
    LINE_KIND_GPU_BYTE = 24,
    LINE_KIND_PATH_WORD = 80,
    LINE_KIND_SEGMENTS = 84,
    LINE_KIND_COLOR2_CURVE = 86,
    LINE_KIND_COLOR2_PAIR = 88,
    LINE_KIND_PATH_BLOCK = 96,
};

// The draw types of the kind.
enum : u32 {
    LINE_DRAW_PATH = 4,
    LINE_DRAW_ATTACHED = 17,
    LINE_DRAW_GPU = 22,
    LINE_DRAW_PATH_FADED = 29,
    LINE_DRAW_ATTACHED_FADED = 41,
    LINE_DRAW_GPU_FADED = 46,
};

// One vertex of a GPU segment record (two make the 64-byte record).
struct cGpuLineVertex {
    f32 mPosition[3];
    u32 mColor;
    f32 mZero[3];
    u16 mOne;  // 256
    u16 mFactor;
};
static_assert(sizeof(cGpuLineVertex) == 32);

class cParticleGeneratorLine : public cParticleGeneratorLineBase {
    KX_DECLARE_CLASS(cParticleGeneratorLine)

public:
    cParticleGeneratorLine();

    void start() override;
    bool setupKindData() override;
    void draw(cDraw& draw) override;
    u32 scratchBytes() const override;

    // Whether path strips go to the GPU line context (type 4, GPU flag).
    bool drawsGpuSegments() const;
    sGpuParticle::cLineContext* getLineContext() const;
    // The GPU builders: one segment a visible particle.
    void drawGpuSegments(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawGpu(draw, alpha, scratch, bytes, false); }
    void drawGpuSegmentsFaded(cDraw& draw, s32 alpha, u8* scratch, u64 bytes) { drawGpu(draw, alpha, scratch, bytes, true); }

protected:
    void writeStripTexCoords(const cStripLineRecord&, u8*, u32) const override {}

private:
    void drawGpu(cDraw& draw, s32 alpha, u8* scratch, u64 bytes, bool faded);
};
