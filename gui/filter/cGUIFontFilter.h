#pragma once
// Font filters: small file objects of a layout that decorate GUI text. A
// filter never draws by itself: while a text builds its glyph vertices it
// asks each enabled filter how many quads a glyph needs and lets it write
// them, with their indices, into the text's buffer ranges; before a pass is
// drawn the filter binds its texture and per-line values. Kinds: an outline
// (Border), a drop shadow (Shadow), a colour setting (Shading), a texture
// over each line (GradationOverlay) and a texture blended over the glyphs
// (TextureBlend).
//
// The text's draw lists hold three item kinds, taken from the message-tag
// pool: glyph batches (one strip per texture), line items (per-line filter
// values) and command items; nGUI::DrawItem reads and writes their slots.
#include "core/object/KxObject.h"
#include "gui/font/rGUIFont.h"
#include "gui/system/GUIMessageTag.h"

class cResource;
namespace nDraw {
class Texture;
}

namespace nGUI {

class Draw;

namespace DrawItem {
inline constexpr u32 KIND_COMMAND = 23;
inline constexpr u32 KIND_BATCH = 24;
inline constexpr u32 KIND_LINE = 25;

// Glyph batch: texture (s0-s1), glyph count, vertex count, first vertex,
// index count, first index.
inline nDraw::Texture* batchTexture(const MTag* b) { return b->getPointer<nDraw::Texture>(0); }
inline u32& glyphCount(MTag* b) { return b->mSlot[2]; }
inline u32& vertexCount(MTag* b) { return b->mSlot[3]; }
inline u32& firstVertex(MTag* b) { return b->mSlot[6]; }
inline u32& indexCount(MTag* b) { return b->mSlot[7]; }
inline u32& firstIndex(MTag* b) { return b->mSlot[8]; }
// Line item: the line tag (s0-s1) and four values (s2-s3, s6-s7); slots 4
// and 5 stay zero, as they are a command's payload.
inline MTag* lineOf(const MTag* item) { return item->getPointer<MTag>(0); }
inline u32 lineValueSlot(u32 i) { return i < 2 ? 2 + i : 4 + i; }
inline f32 lineValue(const MTag* item, u32 i) { return item->getFloat(lineValueSlot(i)); }
inline void setLineValue(MTag* item, u32 i, f32 v) { item->setFloat(lineValueSlot(i), v); }
// Command item: the command tag (s0-s1) and a reached mark (s2).
inline MTag* commandOf(const MTag* item) { return item->getPointer<MTag>(0); }
}  // namespace DrawItem

// The first glyph batch of `texture` from `head` on, or null.
MTag* findGlyphBatch(MTag* head, const nDraw::Texture* texture);

// What the text code hands a filter while it writes one pass's glyphs.
struct GlyphContext {
    const rGUIFont* mpFont = nullptr;
    u32 mDepth = 0;
    u32 mTextColor = 0xFFFFFFFF;
    u32 mIconColor = 0xFFFFFFFF;
    f32 mCharSize = 0.0f;  // the requested character size, 0 for the font's own
    bool mFlip = false;     // every y is negated (texts drawn in 3D)
    f32 mInset = 0.5f;      // texel inset of the glyph rectangle
    MTag* mpDrawList = nullptr;
    // Where the batch search starts (the line item of the current line, or the list head).
    MTag* mpSearchFrom = nullptr;
    u8* mpVertices = nullptr;
    u16* mpIndices = nullptr;
};

}  // namespace nGUI

class cGUIFontFilter : public KxObject {
    KX_DECLARE_CLASS(cGUIFontFilter)

public:
    // Node kinds of glyphs.
    static constexpr u32 NODE_CHAR = 4;
    static constexpr u32 NODE_ICON = 5;

    void buildPropertyList(KxPropertyList& list) override { buildFilterProperties(list); }

    virtual void buildFilterProperties(KxPropertyList& list) = 0;
    // Sizes a batch for this filter; the index count.
    virtual u32 countBatch(nGUI::MTag* batch);
    virtual bool isEnabled() const { return true; }
    virtual void writeGlyph(nGUI::GlyphContext& context, const nGUI::MTag* node);
    virtual void writeIndices(nGUI::GlyphContext& context, nGUI::MTag* batch);
    virtual void setupLine(nGUI::GlyphContext&, nGUI::MTag*) {}
    virtual void begin(nGUI::Draw&) {}
    virtual void end(nGUI::Draw&) {}
    virtual void applyLine(nGUI::Draw&, const nGUI::MTag*) {}
    virtual bool skipsIcon(u32, u32) const { return true; }
    virtual bool usesLineItems(u32, u32) const { return false; }
    virtual u32 getQuadsPerGlyph() const { return 1; }

    // One GUI quad of four vertices at `out`.
    static void writeQuad(u8* out, f32 x0, f32 y0, f32 x1, f32 y1, u32 depth, u32 colour, const rGUIFont::Glyph& glyph,
                          f32 inset, bool turned);
    // The filter colour: its R, G, B with its alpha scaled by the text's.
    static u32 blendAlpha(u32 filterColor, u32 textColor);

protected:
    // Quads of the glyph, one a depth step from the pass's depth down, in
    // `colour`: quad i moves the glyph rectangle's left, top, right and
    // bottom edges by edges[i] (font pixels, scaled to the text). With
    // `count` 0 the glyph only counts.
    void writeQuads(nGUI::GlyphContext& context, const nGUI::MTag* node, const f32 (*edges)[4], u32 count,
                    u32 colour);
    // The colour of a glyph node's copies: the filter's, under the text's alpha.
    static u32 copyColor(const nGUI::GlyphContext& context, const nGUI::MTag* node, u32 filterColor);
};

class cGUIFontFilterBorder : public cGUIFontFilter {
    KX_DECLARE_CLASS(cGUIFontFilterBorder)

public:
    void buildFilterProperties(KxPropertyList& list) override;
    void writeGlyph(nGUI::GlyphContext& context, const nGUI::MTag* node) override;
    u32 getQuadsPerGlyph() const override;

    u32 getType() const { return mWord & 0xF; }
    void setType(u32 v) { mWord = (mWord & ~0xFu) | (v & 0xF); }
    // Signed 12 bits.
    s32 getDistance() const { return s32(mWord << 16) >> 20; }
    void setDistance(s32 v) { mWord = (mWord & ~0xFFF0u) | (u32(v) & 0xFFF) << 4; }
    u32 getColor() const { return mColor; }
    void setColor(u32 v) { mColor = v; }

    u32 mWord = 1u << 4;
    u32 mColor = 0xFF000000;
};

class cGUIFontFilterShadow : public cGUIFontFilter {
    KX_DECLARE_CLASS(cGUIFontFilterShadow)

public:
    cGUIFontFilterShadow() { updateOffset(); }
    void buildFilterProperties(KxPropertyList& list) override;
    void writeGlyph(nGUI::GlyphContext& context, const nGUI::MTag* node) override;

    u32 getDistance() const { return mWord & 0xFFF; }
    void setDistance(u32 v);
    u32 getRotation() const { return (mWord >> 12) & 0x3FF; }
    void setRotation(u32 v);
    u32 getColor() const { return mColor; }
    void setColor(u32 v) { mColor = v; }
    f32 getOffsetX() const { return mOffsetX; }
    f32 getOffsetY() const { return mOffsetY; }

    u32 mWord = 5u | 45u << 12;
    f32 mOffsetX = 0.0f;
    f32 mOffsetY = 0.0f;
    u32 mColor = 0xFF000000;

private:
    void updateOffset();
};

// Counts as one quad a glyph but writes none, so its pass draws nothing.
class cGUIFontFilterShading : public cGUIFontFilter {
    KX_DECLARE_CLASS(cGUIFontFilterShading)

public:
    void buildFilterProperties(KxPropertyList& list) override;
    void writeGlyph(nGUI::GlyphContext&, const nGUI::MTag*) override {}

    u32 getColor() const { return mColor; }
    void setColor(u32 v) { mColor = v; }

    u32 mColor = 0xFF000000;
};

// The base of the two texture filters: one plain quad a glyph in the text's
// colour, the texture bound while the pass draws, line items for the
// per-line values.
class cGUIFontFilterTextured : public cGUIFontFilter {
public:
    ~cGUIFontFilterTextured() override;
    bool isEnabled() const override { return mpTexture != nullptr; }
    void writeGlyph(nGUI::GlyphContext& context, const nGUI::MTag* node) override;
    void begin(nGUI::Draw& draw) override;
    void end(nGUI::Draw& draw) override;
    bool skipsIcon(u32, u32) const override { return mpTexture == nullptr; }
    bool usesLineItems(u32, u32) const override { return true; }

    cResource* getTexture() const { return mpTexture; }
    // Releases the old texture and keeps a reference to the new one.
    void setTexture(cResource* texture);
    nDraw::Texture* getDeviceTexture() const;
    // The texture's width and height in texels (0 without one).
    void getTextureSize(u32& width, u32& height) const;

    cResource* mpTexture = nullptr;
};

class cGUIFontFilterGradationOverlay : public cGUIFontFilterTextured {
    KX_DECLARE_CLASS(cGUIFontFilterGradationOverlay)

public:
    void buildFilterProperties(KxPropertyList& list) override;
    void setupLine(nGUI::GlyphContext& context, nGUI::MTag* item) override;
    void applyLine(nGUI::Draw& draw, const nGUI::MTag* item) override;
};

class cGUIFontFilterTextureBlend : public cGUIFontFilterTextured {
    KX_DECLARE_CLASS(cGUIFontFilterTextureBlend)

public:
    void buildFilterProperties(KxPropertyList& list) override;
    void setupLine(nGUI::GlyphContext& context, nGUI::MTag* item) override;
    void applyLine(nGUI::Draw& draw, const nGUI::MTag* item) override;

    u32 getType() const { return mType; }
    void setType(u32 v) { mType = v & 0xF; }

    u32 mType = 1;
};
