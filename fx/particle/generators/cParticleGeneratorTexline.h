#pragma once
// The texture-line generator (list types 3 and 13): every particle a
// textured line strip through its path points or its attached strip, its
// colour ramped from the first to the second colour along the strip and its
// texture coordinates running along one edge of its pattern cell.
#include "fx/particle/generators/cParticleGeneratorLineBase.h"

// The kind block's texture-line fields.
enum : u32 {
    TEXLINE_KIND_PATH_WORD = 624,
    TEXLINE_KIND_SEGMENTS = 628,
    TEXLINE_KIND_COLOR2_CURVE = 630,
    TEXLINE_KIND_COLOR2_PAIR = 632,
    TEXLINE_KIND_PATH_BLOCK = 640,
};

// The draw types of the kind.
enum : u32 {
    TEXLINE_DRAW_PATH = 3,
    TEXLINE_DRAW_ATTACHED = 16,
    TEXLINE_DRAW_PATH_FADED = 28,
    TEXLINE_DRAW_ATTACHED_FADED = 40,
};

// A pattern cell's texture rectangle.
struct cTexlineCell {
    f32 mU0, mV0, mU1, mV1;
};

class cParticleGeneratorTexline : public cParticleGeneratorLineBase {
    KX_DECLARE_CLASS(cParticleGeneratorTexline)

public:
    cParticleGeneratorTexline();

    void start() override;
    void draw(cDraw& draw) override;

    // The particle's cell index in its pattern at the sub-frame `factor`.
    u32 getPatternCell(const cStripLineRecord& p, f32 factor) const;
    // The texture rectangle of that cell: the whole texture without a
    // pattern image, or when the cell lies outside it.
    cTexlineCell getPatternRect(const cStripLineRecord& p, f32 factor) const;

protected:
    void writeStripTexCoords(const cStripLineRecord& p, u8* points, u32 count) const override;
};

// The texture coordinates of `count` points from the cell by the flips of
// the render-state word (bit 26 flip u, 27 flip v, 28 quarter turn).
void texlineWriteTexCoords(cStripPoint* points, u32 count, const cTexlineCell& cell, u32 stateWord);
