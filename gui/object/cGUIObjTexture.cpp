#include "gui/object/cGUIObjTexture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/resource/cResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "gui/layout/rGUI.h"

KX_DEFINE_CLASS(cGUIObjTexture, cGUIObjPolygon, 0);

namespace {

f32 rowLength(const KxMatrix44& m, u32 row) {
    const f32* r = m.m[row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
}

// Tiles of `size` across `length`: a remainder of at most epsilon adds none.
u64 tilesAcross(f32 length, f32 size) {
    const f64 whole = std::floor(f64(length) / f64(size));
    if (!(whole < 1e9)) return ~0ull;
    const f64 rest = f64(length) - whole * f64(size);
    return u64(whole) + (rest > f64(cGUIObject::EPSILON) ? 1 : 0);
}

}  // namespace

void cGUIObjTexture::buildPropertyList(KxPropertyList& list) {
    using S = cGUIObjTexture;
    cGUIObjPolygon::buildPropertyList(list);
    list.add(KxProperty::accessor<&S::getSamplerState, &S::setSamplerState>(this, "SamplerState", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getTiling, &S::setTiling>(this, "Tiling", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getTexture, &S::setTexture>(this, "Texture", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&S::getTextureRect, &S::setTextureRect>(this, "mTextureRect", KX_PROP_TYPE_FLOAT4));
}

// ---- Properties ----

void cGUIObjTexture::setSamplerState(u32 v) {
    if ((v & 0xF) == getSamplerState()) return;
    mTexWord = (mTexWord & ~0xFu) | (v & 0xF);
    invalidateVertices();
}

void cGUIObjTexture::setTiling(u32 v) {
    if (v > 2 || v == getTiling()) return;
    mTexWord = (mTexWord & ~(3u << 4)) | v << 4;
    dropIfTiled();
    invalidateVertices();
}

void cGUIObjTexture::refreshTexture() {
    const s32 id = mTextureId;
    mTextureId = -1;
    if (id >= 0) setTexture(u32(id));
}

void cGUIObjTexture::setTexture(u32 id) {
    if (mpLayout == nullptr) {
        mTextureId = -1;
        mpEntry = nullptr;
        return;
    }
    if (s32(id) == mTextureId) return;
    mTextureId = s32(id);
    const nGUI::Texture* entry = mpLayout->findTexture(id);
    mpEntry = entry != nullptr && entry->mpTexture != nullptr && entry->mpTexture->isLoaded() ? entry : nullptr;
}

void cGUIObjTexture::setTextureRect(KxVector4 r) {
    const KxVector4& o = mTextureRect;
    if (r.x == o.x && r.y == o.y && r.z == o.z && r.w == o.w) return;
    mTextureRect = r;
    dropIfTiled();
    invalidateVertices();
}

void cGUIObjTexture::setSize(KxVector2 size) {
    if (size.x == mSize.x && size.y == mSize.y) return;
    mSize = size;
    dropIfTiled();
    invalidateVertices();
}

void cGUIObjTexture::invalidateVertices() {
    invalidateRange(mRange);
    invalidateRange(mIndexRange);
}

void cGUIObjTexture::clearDrawBuffer() {
    sGUI* gui = sGUI::getInstance();
    if (gui == nullptr) return;
    if (mRange.isAllocated()) gui->freeVertexRange(&mRange);
    if (mIndexRange.isAllocated()) gui->freeIndexRange(&mIndexRange);
}

// ---- Geometry ----

nGUI::TexRect cGUIObjTexture::sampledRect() const {
    nGUI::TexRect t{mTextureRect.x, mTextureRect.y, mTextureRect.z, mTextureRect.w};
    if (getSamplerState() <= 1) {
        const f32 du = t.mRight >= t.mLeft ? 0.5f : -0.5f, dv = t.mBottom >= t.mTop ? 0.5f : -0.5f;
        t = nGUI::TexRect{t.mLeft + du, t.mTop + dv, t.mRight - du, t.mBottom - dv};
    }
    return t;
}

void cGUIObjTexture::buildTexturedQuad(nGUI::QuadVertex (&out)[4]) const {
    Rect r;
    getRect(r, mSize.x, mSize.y);
    const nGUI::TexRect t = sampledRect();
    nGUI::writeQuad(out, r, mColours, &t, getReverse());
}

cGUIObjTexture::TileGrid cGUIObjTexture::tileGrid() const {
    TileGrid grid;
    f32 tw = std::fmax(std::fabs(mTextureRect.z - mTextureRect.x), 1.0f);
    f32 th = std::fmax(std::fabs(mTextureRect.w - mTextureRect.y), 1.0f);
    if (getTiling() == 2) {
        const KxVector2 f = factorsOf(getResolutionAdjust());
        tw = std::fmax(tw / (rowLength(mWorld, 0) / f.x), EPSILON);
        th = std::fmax(th / (rowLength(mWorld, 1) / f.y), EPSILON);
    }
    if (!(tw > 0.0f) || !(th > 0.0f)) return grid;
    const u64 columns = tilesAcross(std::fabs(mSize.x), tw), rows = tilesAcross(std::fabs(mSize.y), th);
    if (columns == 0 || rows == 0 || columns > TILE_LIMIT || rows > TILE_LIMIT || columns * rows > TILE_LIMIT) {
        return grid;
    }
    grid = TileGrid{u32(columns), u32(rows), tw, th};
    return grid;
}

void cGUIObjTexture::writeTiles(const TileGrid& grid, nGUI::QuadVertex* vertices, u16* indices) const {
    Rect r;
    getRect(r, mSize.x, mSize.y);
    const nGUI::TexRect t = sampledRect();
    const f32 width = r.mRight - r.mLeft, height = r.mBottom - r.mTop;
    const f32 sx = width >= 0.0f ? 1.0f : -1.0f, sy = height >= 0.0f ? 1.0f : -1.0f;
    const u32 count = grid.count();
    u32 quad = 0, index = 0;
    for (u32 c = 0; c < grid.mColumns; ++c) {
        // The last column and row are cut at the rectangle's edge.
        const f32 across = std::fmin(grid.mTileWidth, std::fabs(width) - f32(c) * grid.mTileWidth);
        const f32 x0 = r.mLeft + sx * f32(c) * grid.mTileWidth, x1 = x0 + sx * across;
        const f32 u1 = t.mLeft + (t.mRight - t.mLeft) * (across / grid.mTileWidth);
        for (u32 row = 0; row < grid.mRows; ++row, ++quad) {
            const f32 down = std::fmin(grid.mTileHeight, std::fabs(height) - f32(row) * grid.mTileHeight);
            const f32 y0 = r.mTop + sy * f32(row) * grid.mTileHeight, y1 = y0 + sy * down;
            const f32 v1 = t.mTop + (t.mBottom - t.mTop) * (down / grid.mTileHeight);
            const nGUI::TexRect tile{t.mLeft, t.mTop, u1, v1};
            nGUI::writeQuad(vertices + 4 * quad, Rect{x0, y0, x1, y1}, mColours, &tile, getReverse());
            const u16 first = u16(4 * quad);
            if (quad > 0) indices[index++] = first;
            for (u16 k = 0; k < 4; ++k) indices[index++] = u16(first + k);
            if (quad + 1 < count) indices[index++] = u16(first + 3);
        }
    }
}

// ---- Drawing ----

bool cGUIObjTexture::beginTextured(nGUI::Draw& draw) {
    if (mpEntry == nullptr) return false;
    setWorld(draw);
    draw.setBlendState(getBlendState());
    draw.setSamplerState(getSamplerState(), true);
    draw.setShaderMode(1);
    draw.setTexture(mpEntry);
    return true;
}

void cGUIObjTexture::draw(nGUI::Draw& draw) {
    sGUI* gui = sGUI::getInstance();
    if (gui != nullptr && beginTextured(draw)) {
        if (isTiled()) {
            drawTiles(draw, *gui);
        } else {
            drawQuad(draw, *gui);
        }
    }
    finishMask(draw);
}

void cGUIObjTexture::drawQuad(nGUI::Draw& draw, sGUI& gui) {
    if (!mRange.isAllocated() && !gui.allocVertexRange(&mRange, nGUI::QUAD_BYTES)) return;
    if (nGUI::isStale(gui, mRange)) {
        if (void* target = nGUI::lockedVertices(gui, mRange)) {
            nGUI::QuadVertex quad[4];
            buildTexturedQuad(quad);
            std::memcpy(target, quad, sizeof(quad));
            nGUI::markWritten(gui, mRange);
        }
    }
    nGUI::drawRange(draw, gui, mRange, 4, nullptr, 0);
}

void cGUIObjTexture::drawTiles(nGUI::Draw& draw, sGUI& gui) {
    if (hasFlag(FLAG_TRANSFORM_CHANGED)) clearDrawBuffer();
    const TileGrid grid = tileGrid();
    const u32 count = grid.count();
    if (count == 0) return;
    const u32 vertexBytes = count * nGUI::QUAD_BYTES, indexCount = 6 * count - 2;
    const u32 indexBytes = indexCount * u32(sizeof(u16));
    if (mRange.getSize() != vertexBytes || !mRange.isAllocated()) {
        if (!gui.allocVertexRange(&mRange, vertexBytes)) return;
    }
    if (mIndexRange.getSize() != indexBytes || !mIndexRange.isAllocated()) {
        if (!gui.allocIndexRange(&mIndexRange, indexBytes)) return;
    }
    if (nGUI::isStale(gui, mRange) || nGUI::isStale(gui, mIndexRange)) {
        void* vertices = nGUI::lockedVertices(gui, mRange);
        void* indices = nGUI::lockedIndices(gui, mIndexRange);
        if (vertices != nullptr && indices != nullptr) {
            // Built aside: the ranges' offsets need not suit the records' alignment.
            std::vector<nGUI::QuadVertex> quads(4 * count);
            std::vector<u16> strip(indexCount);
            writeTiles(grid, quads.data(), strip.data());
            std::memcpy(vertices, quads.data(), vertexBytes);
            std::memcpy(indices, strip.data(), indexBytes);
            nGUI::markWritten(gui, mRange);
            nGUI::markWritten(gui, mIndexRange);
        }
    }
    nGUI::drawRange(draw, gui, mRange, 4 * count, &mIndexRange, indexCount);
}
