#pragma once
// cGUIObjTexture: a polygon that shows a rectangle of one of its layout's
// textures, stretched over its Size or tiled: Tiling 1 repeats the texture
// rectangle in the object's units, 2 keeps the tiles' size on screen
// whatever the object's scale. Tiles are one indexed strip with degenerate
// joins in the GUI system's vertex and index ranges.
#include "gui/object/cGUIObjPolygon.h"

class cGUIObjTexture : public cGUIObjPolygon {
    KX_DECLARE_CLASS(cGUIObjTexture)

public:
    // Indices are 16-bit: four vertices a tile.
    static constexpr u32 TILE_LIMIT = 16384;

    struct TileGrid {
        u32 mColumns = 0, mRows = 0;
        f32 mTileWidth = 1.0f, mTileHeight = 1.0f;
        u32 count() const { return mColumns * mRows; }
    };

    ~cGUIObjTexture() override { cGUIObjTexture::clearDrawBuffer(); }

    void buildPropertyList(KxPropertyList& list) override;
    void clearDrawBuffer() override;
    void draw(nGUI::Draw& draw) override;
    void invalidateVertices() override;
    void setSize(KxVector2 size) override;

    // The texture rectangle as the quads sample it (half a texel inwards
    // with the linear samplers 0 and 1).
    nGUI::TexRect sampledRect() const;
    // The untiled quad, four vertices in strip order.
    void buildTexturedQuad(nGUI::QuadVertex (&out)[4]) const;
    // The tiles of the current Size and rectangle (none past TILE_LIMIT).
    TileGrid tileGrid() const;
    // 4 x count vertices column by column, and 6 x count - 2 strip indices.
    void writeTiles(const TileGrid& grid, nGUI::QuadVertex* vertices, u16* indices) const;

    u32 getSamplerState() const { return mTexWord & 0xF; }
    void setSamplerState(u32 v);
    u32 getTiling() const { return (mTexWord >> 4) & 3; }
    void setTiling(u32 v);
    u32 getTexture() const { return u32(mTextureId); }
    void setTexture(u32 id);
    // Takes the entry of its texture id again, after the layout's entry got
    // another texture (an entry without a loaded texture is not drawn).
    void refreshTexture();
    KxVector4 getTextureRect() const { return mTextureRect; }
    void setTextureRect(KxVector4 rect);
    const nGUI::Texture* getTextureEntry() const { return mpEntry; }
    const sGUI::Range& getIndexRange() const { return mIndexRange; }
    bool isTiled() const { return getTiling() == 1 || getTiling() == 2; }

    s32 mTextureId = -1;
    const nGUI::Texture* mpEntry = nullptr;
    u32 mTexWord = 0;
    KxVector4 mTextureRect{0.0f, 0.0f, 32.0f, 32.0f};
    sGUI::Range mIndexRange;

protected:
    // Binds what a textured draw needs; false without a loaded texture.
    bool beginTextured(nGUI::Draw& draw);

private:
    void drawQuad(nGUI::Draw& draw, sGUI& gui);
    void drawTiles(nGUI::Draw& draw, sGUI& gui);
    void dropIfTiled() {
        if (isTiled()) clearDrawBuffer();
    }
};
