#pragma once
// Blends two source textures into a render-target texture on the GPU every
// frame, level by level and, for cube maps, face by face, with one factor,
// in a branch of its own ("Texture Blend").
#include "app/unit/cUnit.h"

class cResource;
namespace nDraw {
class Texture;
}

class uTextureBlend : public cUnit {
    KX_DECLARE_CLASS(uTextureBlend)

public:
    static constexpr u32 TECHNIQUE = 2979;
    static constexpr u32 LAYOUT = 85;
    static constexpr u32 VERTEX_BYTES = 28;
    static constexpr u32 FACTOR_BLOCK = 790;
    static constexpr u32 LEVEL_BLOCK = 384;
    // The sources' texture parameters: 2D, then cube.
    static constexpr u32 SOURCE_2D[2] = {1010, 1011};
    static constexpr u32 SOURCE_CUBE[2] = {1012, 1013};
    static constexpr u32 CUBE_FACES = 6;
    // The corner directions of each cube face (+X, -X, +Y, -Y, +Z, -Z),
    // top-left, top-right, bottom-left, bottom-right; a 2D target uses face 0.
    static const f32 FACE_CORNERS[CUBE_FACES][4][3];

    uTextureBlend();
    ~uTextureBlend() override;
    void buildPropertyList(KxPropertyList& list) override;
    // Nothing without the three textures, for a volume destination, one
    // that is no render target, or sources of another kind than it.
    void draw(cDraw& draw) override;

    // Each holds one reference on its texture resource (or none).
    void setDestTex(cResource* resource);
    void setSrcTex0(cResource* resource);
    void setSrcTex1(cResource* resource);
    cResource* getDestTex() const { return mpDestTex; }
    cResource* getSrcTex0() const { return mpSrcTex0; }
    cResource* getSrcTex1() const { return mpSrcTex1; }

    u32 mBlendMode = 0;  // kept with the unit; nothing reads it
    f32 mBlendFactor = 0.5f;

private:
    void drawLevels(cDraw& draw, nDraw::Texture* dest, bool cube);
    void drawFace(cDraw& draw, u32 face);

    cResource* mpDestTex = nullptr;
    cResource* mpSrcTex0 = nullptr;
    cResource* mpSrcTex1 = nullptr;
};
