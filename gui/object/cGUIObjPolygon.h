#pragma once
// cGUIObjPolygon: a quad of four corner colours, written into a range of the
// GUI system's shared vertex buffers and rewritten only when the range is
// stale for the buffer set in use. With a Mask it draws itself as the mask
// shape of its subtree (mask-texture layers widen the scissor to its
// ScissorSize rectangle meanwhile). A quad whose four alphas are 0 leaves
// the draw list.
#include "core/math/KxRect.h"
#include "gui/object/GUIQuad.h"

class cGUIObjPolygon : public cGUIObj2D {
    KX_DECLARE_CLASS(cGUIObjPolygon)

public:
    static constexpr u32 WHITE = 0xFFFFFFFF;
    static constexpr u32 REVERSE = 1u << 12;
    static constexpr u32 SCISSOR_DIRTY = 0x1;
    static constexpr u32 SCISSOR_WAS_ON = 0x2;
    enum Corner : u32 { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    cGUIObjPolygon();
    ~cGUIObjPolygon() override;

    void buildPropertyList(KxPropertyList& list) override;
    bool isDrawable() const override { return true; }
    void getBoundingBox(nGUI::Box& box) override;
    void getMaskBoundingBox(nGUI::Box& box) override;
    void clearDrawBuffer() override;
    void beginDraw(nGUI::Draw& draw) override;
    void draw(nGUI::Draw& draw) override;
    void endDraw(nGUI::Draw& draw) override;
    void updateWorldMatrix(const KxMatrix44& parent) override;
    bool hitTest(const KxVector3& point, f32 scale, const nGUI::Ray* ray) override;
    void reset() override;
    void invalidateVertices() override;

    // ---- Slots of the polygon kinds ----
    virtual void setVertexColor(u32 colour);
    virtual void setSize(KxVector2 size);
    virtual void computeScissorRect();

    // The quad as it is written: four vertices in strip order.
    void buildQuad(nGUI::QuadVertex (&out)[4]) const;
    void setVertexColorAt(u32 colour, u32 corner);

    u32 getBlendState() const { return (mWord >> 4) & 0xFF; }
    void setBlendState(u32 v) { mWord = (mWord & ~(0xFFu << 4)) | (v & 0xFF) << 4; }
    KxVector2 getSize() const { return mSize; }
    bool getReverse() const { return (mWord & REVERSE) != 0; }
    void setReverse(bool on);
    u32 getMask() const { return mWord & 0xF; }
    void setMask(u32 v) { mWord = (mWord & ~0xFu) | (v & 0xF); }
    KxSize getScissorSize() const { return mScissorSize; }
    void setScissorSize(KxSize size);
    template <u32 C>
    u32 getCorner() const { return mColours[C]; }
    template <u32 C>
    void setCorner(u32 colour) { setVertexColorAt(colour, C); }
    // A pair of corners, compared with the first.
    template <u32 A, u32 B>
    void setPair(u32 colour);
    u32 getVertexColor() const { return mColours[TOP_LEFT]; }
    u8 getVertexAlpha() const { return u8(mColours[TOP_LEFT] >> 24); }
    void setVertexAlpha(u8 alpha);
    void setVertexRGB(u32 colour);
    const sGUI::Range& getVertexRange() const { return mRange; }
    const nGUI::Draw::Rect& getScissorRect() const { return mScissorRect; }

    u32 mColours[4] = {WHITE, WHITE, WHITE, WHITE};
    KxVector2 mSize{32.0f, 32.0f};
    sGUI::Range mRange;
    u32 mWord = 1u << 4;
    u32 mPolygonFlags = SCISSOR_DIRTY;
    KxSize mScissorSize{128, 128};
    nGUI::Draw::Rect mScissorRect;
    nGUI::Draw::Rect mSavedScissorRect;

protected:
    // Mask kinds: layers of the mask texture, or stencil masks.
    static bool isLayerMask(u32 mask) { return mask == 3 || mask == 6 || mask == 7 || mask == 8; }
    static bool isStencilMask(u32 mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 5; }
    // From writing the mask shape to testing against it (Mask 0: nothing).
    void finishMask(nGUI::Draw& draw) const;
    void setWorld(nGUI::Draw& draw) const;
    void updateDrawable();
    void invalidateRange(sGUI::Range& range);
    // The Size rectangle grown by the hit test's scale margins.
    cGUIObj2D::Rect hitRect(f32 scale) const;
};

template <u32 A, u32 B>
void cGUIObjPolygon::setPair(u32 colour) {
    if (colour == mColours[A]) return;
    mColours[A] = mColours[B] = colour;
    updateDrawable();
    invalidateVertices();
}
