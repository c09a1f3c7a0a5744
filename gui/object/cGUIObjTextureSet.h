#pragma once
// cGUIObjTextureSet: textured quads whose vertices the layout prebuilt in its
// vertex block (one strip, never written at run time), with their rectangles
// in the object's extra data for hit tests and bounds; the top-left colour
// tints the whole set.
#include "gui/object/cGUIObjTexture.h"

namespace nDraw {
class VertexBuffer;
}

class cGUIObjTextureSet : public cGUIObjTexture {
    KX_DECLARE_CLASS(cGUIObjTextureSet)

public:
    // x0, y0, x1, y1.
    struct SetRect {
        f32 x0, y0, x1, y1;
    };

    cGUIObjTextureSet();

    void buildPropertyList(KxPropertyList& list) override;
    void getBoundingBox(nGUI::Box& box) override;
    void draw(nGUI::Draw& draw) override;
    bool hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) override;
    void setExtraData(const void* data) override;
    void setVertexColor(u32 colour) override;
    void computeScissorRect() override;

    u32 getRectCount() const { return mRectCount; }
    SetRect getSetRect(u32 index) const;
    u32 getFirstVertex() const { return mFirstVertex; }
    // Whether the strip lies inside the layout's vertex block.
    bool isStripInside() const { return mStripInside; }

    u32 mRectCount = 0;
    const u8* mpRects = nullptr;
    u32 mFirstVertex = 0;
    nDraw::VertexBuffer* mpSharedVertices = nullptr;
    bool mStripInside = false;

private:
    // Rectangle `index` placed like a polygon quad and grown by the scale margins.
    Rect placedRect(u32 index, f32 scale) const;
};
