#include "gui/filter/cGUIFontFilter.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxSinTable.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/draw/GUIDraw.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIFontFilter, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(cGUIFontFilterBorder, cGUIFontFilter, 0);
KX_DEFINE_CLASS(cGUIFontFilterShadow, cGUIFontFilter, 0);
KX_DEFINE_CLASS(cGUIFontFilterShading, cGUIFontFilter, 0);
KX_DEFINE_CLASS(cGUIFontFilterGradationOverlay, cGUIFontFilter, 0);
KX_DEFINE_CLASS(cGUIFontFilterTextureBlend, cGUIFontFilter, 0);

using nGUI::MTag;
namespace Item = nGUI::DrawItem;

namespace {

constexpr u32 kVertexBytes = 24;
constexpr f32 kTinyHeight = 1.1920929e-7f;

struct Vertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(Vertex) == kVertexBytes);

const rGUIFont::Glyph* glyphOf(const MTag* node) { return node->getPointer<const rGUIFont::Glyph>(2); }

// The draw layer's texture of a font's glyph, or null.
nDraw::Texture* textureOf(const rGUIFont* font, const rGUIFont::Glyph& glyph) {
    return font != nullptr ? font->getTexture(glyph.getTextureIndex()) : nullptr;
}

f32 flipOf(const nGUI::GlyphContext& context) { return context.mFlip ? -1.0f : 1.0f; }

}  // namespace

namespace nGUI {

MTag* findGlyphBatch(MTag* head, const nDraw::Texture* texture) {
    for (MTag* item = head; item != nullptr; item = item->mpNext) {
        if (item->getKind() == DrawItem::KIND_BATCH && DrawItem::batchTexture(item) == texture) return item;
    }
    return nullptr;
}

}  // namespace nGUI

// ---- Shared steps ----

void cGUIFontFilter::writeQuad(u8* out, f32 x0, f32 y0, f32 x1, f32 y1, u32 depth, u32 colour,
                               const rGUIFont::Glyph& glyph, f32 inset, bool turned) {
    const f32 gx = f32(glyph.getX()), gy = f32(glyph.getY());
    const f32 u0 = gx + inset, u1 = gx + glyph.Width - inset;
    const f32 v0 = gy + inset, v1 = gy + glyph.Height - inset;
    const f32 z = f32(depth);
    const Vertex normal[4] = {{x0, y0, z, colour, u0, v0},
                              {x1, y0, z, colour, u1, v0},
                              {x0, y1, z, colour, u0, v1},
                              {x1, y1, z, colour, u1, v1}};
    Vertex quad[4];
    for (u32 i = 0; i < 4; ++i) quad[i] = normal[i];
    if (turned) {
        quad[0].u = u0, quad[0].v = v1;
        quad[1].u = u0, quad[1].v = v0;
        quad[2].u = u1, quad[2].v = v1;
        quad[3].u = u1, quad[3].v = v0;
    }
    std::memcpy(out, quad, sizeof(quad));
}

u32 cGUIFontFilter::blendAlpha(u32 filterColor, u32 textColor) {
    const u32 alpha = (filterColor >> 24) * (textColor >> 24) / 255;
    return (filterColor & 0xFFFFFF) | alpha << 24;
}

u32 cGUIFontFilter::countBatch(MTag* batch) {
    const u32 n = getQuadsPerGlyph() * Item::glyphCount(batch);
    Item::vertexCount(batch) = 4 * n;
    // A batch without quads draws nothing (6n - 2 would wrap around).
    Item::indexCount(batch) = n != 0 ? 6 * n - 2 : 0;
    return Item::indexCount(batch);
}

void cGUIFontFilter::writeIndices(nGUI::GlyphContext& context, MTag* batch) {
    const u32 n = getQuadsPerGlyph() * Item::glyphCount(batch);
    u16* out = context.mpIndices != nullptr ? context.mpIndices + Item::firstIndex(batch) : nullptr;
    u32 v = Item::firstVertex(batch);
    for (u32 q = 0; q < n && out != nullptr; ++q, v += 4) {
        if (q != 0) *out++ = u16(v);
        for (u32 k = 0; k < 4; ++k) *out++ = u16(v + k);
        if (q + 1 != n) *out++ = u16(v + 3);
    }
    Item::indexCount(batch) = n != 0 ? 6 * n - 2 : 0;
}

void cGUIFontFilter::writeGlyph(nGUI::GlyphContext&, const MTag*) {}

u32 cGUIFontFilter::copyColor(const nGUI::GlyphContext& context, const MTag* node, u32 filterColor) {
    return blendAlpha(filterColor, node->getKind() == NODE_ICON ? context.mIconColor : context.mTextColor);
}

void cGUIFontFilter::writeQuads(nGUI::GlyphContext& context, const MTag* node, const f32 (*edges)[4], u32 count,
                                u32 colour) {
    const rGUIFont::Glyph* glyph = glyphOf(node);
    if (glyph == nullptr || context.mpVertices == nullptr) return;
    MTag* batch = nGUI::findGlyphBatch(context.mpSearchFrom != nullptr ? context.mpSearchFrom : context.mpDrawList,
                                       textureOf(context.mpFont, *glyph));
    if (batch == nullptr) return;
    const f32 fontSize = context.mpFont != nullptr ? f32(context.mpFont->getFontSize()) : 0.0f;
    const f32 s = context.mCharSize > 0.0f && fontSize > 0.0f ? context.mCharSize / fontSize : 1.0f;
    const f32 f = flipOf(context);
    const f32 inset = context.mpFont != nullptr && context.mpFont->getIsInsertSpace() ? 0.0f : context.mInset;
    const bool turned = (node->mKind & (1u << 10)) != 0;
    const f32 x = node->getFloat(4), y = node->getFloat(5), w = node->getFloat(6), h = node->getFloat(7);
    u8* out = context.mpVertices + u64{Item::firstVertex(batch) + Item::vertexCount(batch)} * kVertexBytes;
    for (u32 i = 0; i < count; ++i, out += 4 * kVertexBytes) {
        const f32* e = edges[i];
        writeQuad(out, x + e[0] * s, (y + e[1] * s) * f, x + w + e[2] * s, (y + h + e[3] * s) * f, context.mDepth - i,
                  colour, *glyph, inset, turned);
    }
    ++Item::glyphCount(batch);
    Item::vertexCount(batch) = 4 * getQuadsPerGlyph() * Item::glyphCount(batch);
}

// ---- Border ----

void cGUIFontFilterBorder::buildFilterProperties(KxPropertyList& list) {
    using S = cGUIFontFilterBorder;
    list.add(KxProperty::accessor<&S::getType, &S::setType>(this, "Type", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getDistance, &S::setDistance>(this, "Distance", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&S::getColor, &S::setColor>(this, "Color", KX_PROP_TYPE_COLOR));
}

u32 cGUIFontFilterBorder::getQuadsPerGlyph() const {
    const u32 type = getType();
    return type <= 1 ? 4 : (type <= 3 ? 8 : 0);
}

void cGUIFontFilterBorder::writeGlyph(nGUI::GlyphContext& context, const MTag* node) {
    const u32 colour = copyColor(context, node, mColor);
    const f32 d = f32(getDistance());
    const f32 k = d * kxSinTable[512];
    // Type 0 stretches the glyph towards each corner; the others move copies.
    const f32 stretched[4][4] = {{-d, -d, 0, 0}, {0, -d, d, 0}, {-d, 0, 0, d}, {0, 0, d, d}};
    const f32 diagonal[4][4] = {{-d, -d, -d, -d}, {d, -d, d, -d}, {-d, d, -d, d}, {d, d, d, d}};
    const f32 eight[8][4] = {{-d, -d, -d, -d}, {d, -d, d, -d}, {-d, d, -d, d}, {d, d, d, d},
                             {-d, 0, -d, 0},   {0, -d, 0, -d}, {0, d, 0, d},   {d, 0, d, 0}};
    const f32 circle[8][4] = {{-d, 0, -d, 0}, {-k, -k, -k, -k}, {0, -d, 0, -d}, {k, -k, k, -k},
                              {d, 0, d, 0},   {k, k, k, k},     {0, d, 0, d},   {-k, k, -k, k}};
    switch (getType()) {
        case 0: writeQuads(context, node, stretched, 4, colour); break;
        case 1: writeQuads(context, node, diagonal, 4, colour); break;
        case 2: writeQuads(context, node, eight, 8, colour); break;
        case 3: writeQuads(context, node, circle, 8, colour); break;
        default: writeQuads(context, node, nullptr, 0, colour); break;
    }
}

// ---- Shadow ----

void cGUIFontFilterShadow::buildFilterProperties(KxPropertyList& list) {
    using S = cGUIFontFilterShadow;
    list.add(KxProperty::accessor<&S::getDistance, &S::setDistance>(this, "Distance", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getRotation, &S::setRotation>(this, "Rotation", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getColor, &S::setColor>(this, "Color", KX_PROP_TYPE_COLOR));
}

void cGUIFontFilterShadow::setDistance(u32 v) {
    mWord = (mWord & ~0xFFFu) | (v & 0xFFF);
    updateOffset();
}

void cGUIFontFilterShadow::setRotation(u32 v) {
    mWord = (mWord & ~(0x3FFu << 12)) | (v & 0x3FF) << 12;
    updateOffset();
}

void cGUIFontFilterShadow::updateOffset() {
    const u32 index = u32(f32(getRotation()) * 11.377778f);
    const f32 distance = f32(getDistance());
    mOffsetX = distance * kxSinTable[(index + 1024) % KX_SIN_TABLE_SIZE];
    mOffsetY = distance * kxSinTable[index % KX_SIN_TABLE_SIZE];
}

void cGUIFontFilterShadow::writeGlyph(nGUI::GlyphContext& context, const MTag* node) {
    const f32 moved[1][4] = {{mOffsetX, mOffsetY, mOffsetX, mOffsetY}};
    writeQuads(context, node, moved, 1, copyColor(context, node, mColor));
}

// ---- Shading ----

void cGUIFontFilterShading::buildFilterProperties(KxPropertyList& list) {
    using S = cGUIFontFilterShading;
    list.add(KxProperty::accessor<&S::getColor, &S::setColor>(this, "Color", KX_PROP_TYPE_COLOR));
}

// ---- The texture filters ----

cGUIFontFilterTextured::~cGUIFontFilterTextured() { setTexture(nullptr); }

void cGUIFontFilterTextured::setTexture(cResource* texture) {
    if (texture == mpTexture) return;
    sResource* manager = sResource::getInstance();
    if (texture != nullptr && manager != nullptr) manager->addRef(texture);
    if (mpTexture != nullptr && manager != nullptr) manager->release(mpTexture);
    mpTexture = texture;
}

nDraw::Texture* cGUIFontFilterTextured::getDeviceTexture() const {
    if (mpTexture == nullptr || !mpTexture->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(mpTexture)->getTexture();
}

void cGUIFontFilterTextured::getTextureSize(u32& width, u32& height) const {
    width = height = 0;
    if (mpTexture == nullptr || !mpTexture->isKindOf(&rTexture::DTI)) return;
    width = static_cast<rTexture*>(mpTexture)->getWidth();
    height = static_cast<rTexture*>(mpTexture)->getHeight();
}

void cGUIFontFilterTextured::writeGlyph(nGUI::GlyphContext& context, const MTag* node) {
    const f32 plain[1][4] = {{0, 0, 0, 0}};
    writeQuads(context, node, plain, 1, node->getKind() == NODE_ICON ? context.mIconColor : context.mTextColor);
}

void cGUIFontFilterTextured::begin(nGUI::Draw& draw) {
    draw.setShaderMode(2);
    draw.setFilterTexture(getDeviceTexture());
}

void cGUIFontFilterTextured::end(nGUI::Draw& draw) { draw.setShaderMode(1); }

namespace {

template <class S>
void addTextureProperty(KxPropertyList& list, S* filter) {
    KxProperty custom;
    list.add(KxProperty::initCustom<&S::getTexture, &S::setTexture>(custom, filter, "Texture", "resource", 0));
}

f32 inverse(u32 size) { return size != 0 ? 1.0f / f32(size) : 0.0f; }

}  // namespace

void cGUIFontFilterGradationOverlay::buildFilterProperties(KxPropertyList& list) { addTextureProperty(list, this); }

void cGUIFontFilterGradationOverlay::setupLine(nGUI::GlyphContext& context, MTag* item) {
    const MTag* line = Item::lineOf(item);
    if (line == nullptr) return;
    const f32 f = flipOf(context);
    f32 height = line->getFloat(1);
    if (height < kTinyHeight) height = 1.0f;
    const f32 values[4] = {0.0f, 0.0f, f * line->getFloat(3), f / height};
    for (u32 i = 0; i < 4; ++i) Item::setLineValue(item, i, values[i]);
}

void cGUIFontFilterGradationOverlay::applyLine(nGUI::Draw& draw, const MTag* item) {
    const f32 values[4] = {Item::lineValue(item, 0), Item::lineValue(item, 1), Item::lineValue(item, 2),
                           Item::lineValue(item, 3)};
    draw.setFilterBlock(values, 4);
}

void cGUIFontFilterTextureBlend::buildFilterProperties(KxPropertyList& list) {
    using S = cGUIFontFilterTextureBlend;
    list.add(KxProperty::accessor<&S::getType, &S::setType>(this, "Type", KX_PROP_TYPE_U32));
    addTextureProperty(list, this);
}

void cGUIFontFilterTextureBlend::setupLine(nGUI::GlyphContext& context, MTag* item) {
    const MTag* line = Item::lineOf(item);
    const f32 f = flipOf(context);
    if (mType == 0 && line != nullptr) {
        Item::setLineValue(item, 0, 0.0f);
        Item::setLineValue(item, 1, f * line->getFloat(1));
    } else if (mType == 1) {
        u32 width, height;
        getTextureSize(width, height);
        const f32 values[4] = {1.0f, 1.0f, inverse(width), f * inverse(height)};
        for (u32 i = 0; i < 4; ++i) Item::setLineValue(item, i, values[i]);
    }
}

void cGUIFontFilterTextureBlend::applyLine(nGUI::Draw& draw, const MTag* item) {
    const f32 values[4] = {Item::lineValue(item, 0), Item::lineValue(item, 1), Item::lineValue(item, 2),
                           Item::lineValue(item, 3)};
    if (mType == 0) {
        u32 width, height;
        getTextureSize(width, height);
        const f32 invH = draw.is3D() ? -inverse(height) : inverse(height);
        const f32 block[8] = {2.0f, 2.0f, inverse(width), invH, values[0], values[1], values[2], values[3]};
        draw.setFilterBlock(block, 8);
    } else if (mType == 1) {
        draw.setFilterBlock(values, 4);
    }
    // Other types: the block stays unwritten.
}
