// Drawing a share of sorted tags: the share's constant blocks, the cut into
// runs, each run's scene target and priority, blend and depth-stencil
// states, and the indexed draw that holds the vertices of all its tags.
#include <algorithm>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

using nPrim::TagEntry;
using nPrim::TagItem;

namespace {

constexpr u32 kMaxRunVertices = 65534;
constexpr u32 kMaxRunIndices = 65534;
constexpr u64 kRunStateMask = 0xFFFFFFFF03FFFFFFull;
constexpr u32 kTopologyLineStrip = 2;
constexpr u32 kTopologyTriangleStrip = 4;
constexpr u32 kTopologyPatches = 13;

u32 vertexTypeOf(u64 stateWord) { return u32(stateWord & nPrim::STATE_TYPE_MASK); }
u32 highOf(u64 stateWord) { return u32(stateWord >> 32); }
bool isPatchType(u32 type) { return type == 19 || type == 20; }
// The vertex types of the decals' triangles and patches.
bool isDecalVertexType(u64 stateWord) { return vertexTypeOf(stateWord) == 3 || vertexTypeOf(stateWord) == 19; }

f32 inverseOrZero(f32 span) { return span > 0.0f ? 1.0f / span : 0.0f; }

// Indices a tag takes in a run: its own count for patches, else its
// vertices and the strip cut.
u32 indicesOf(const TagEntry& entry) {
    return isPatchType(vertexTypeOf(entry.mStateWord)) ? entry.mIndexCount : entry.mVertexCount + 1;
}

u32 topologyOf(u32 type) {
    switch (type) {
        case 2: case 3: case 4: case 10: case 11: case 12: case 13: case 17: case 18:
            return kTopologyTriangleStrip;
        case 19: case 20:
            return kTopologyPatches;
        default:
            return kTopologyLineStrip;
    }
}

}  // namespace

void sPrimitive::drawTags(cDraw& draw, const Share& share) {
    if (share.mpItems == nullptr || share.mCount == 0) return;
    draw.setSceneTarget(17, false);
    const u32 threshold = 0x7FFF000 - (std::min(mReductionDist, 0x7FFFu) << 12);
    nDraw::Scene* scene = draw.getScene();
    if (scene != nullptr && scene->mpReadDepth != nullptr) draw.bindObject(968, scene->mpReadDepth);
    nDraw::Texture* screen = sceneTextureB(draw);
    if (screen != nullptr) draw.bindObject(971, screen);
    const bool reduction = scene != nullptr && scene->mpMainTargetReduction != nullptr;
    writeShareBlocks(draw, screen);
    draw.bindDefault(2037, mSceneClampType == 1 ? 2038 : mSceneClampType == 2 ? 2039 : 2037);
    const u32 layouts[] = {2404, 2408, 2409, 2410};
    draw.bindDefault(2404, share.mTag != 0 && mScreenLayout >= 1 && mScreenLayout <= 3 ? layouts[mScreenLayout] : 2404);
    for (u32 slot : {586u, 570u, 579u}) draw.resetSlot(slot);

    ParamCache cache = {};
    Run run = {};
    bool open = false;
    for (u32 k = 0; k < share.mCount; ++k) {
        const TagItem& item = share.mpItems[k];
        if (item.mpEntry == nullptr) continue;
        const TagEntry& entry = *item.mpEntry;
        const u32 vertices = entry.mVertexCount;
        const u32 indices = indicesOf(entry);
        const bool joins = open && item.mKey >> 27 == run.mKind && run.mVertices + vertices <= kMaxRunVertices &&
                           run.mIndices + indices <= kMaxRunIndices && entry.mpParams == run.mpParams &&
                           (entry.mStateWord & kRunStateMask) == (run.mStateWord & kRunStateMask) &&
                           (item.mKey >> 12 & 0x7FFF) >> mDepthDiv == (run.mpFirst->mKey >> 12 & 0x7FFF) >> mDepthDiv;
        if (!joins) {
            if (open && run.mTags > 0 && run.mVertices > 0 && run.mIndices > 0) {
                drawRun(draw, run, share.mIndex, cache, reduction, threshold);
            }
            run = Run{item.mKey >> 27, entry.mStateWord & ~nPrim::STATE_ADD_CLEARED, entry.mpParams, &item, 0, 0, 0};
            open = true;
        }
        ++run.mTags;
        run.mVertices += vertices;
        run.mIndices += indices;
    }
    if (open && run.mTags > 0) drawRun(draw, run, share.mIndex, cache, reduction, threshold);
}

void sPrimitive::writeShareBlocks(cDraw& draw, const nDraw::Texture* screen) {
    writeScreenMapping(draw, screen);

    const bool parallaxFade = mParallaxFadeEnd > mParallaxFadeStart;
    const f32 fadeScale = parallaxFade ? 1.0f / (mParallaxFadeEnd - mParallaxFadeStart) : 0.0f;
    const f32 fades[15] = {mNearStart,
                           inverseOrZero(mNearEnd - mNearStart),
                           mFarStart,
                           inverseOrZero(mFarEnd - mFarStart),
                           mVolumeScale,
                           mParallaxScale,
                           f32(mParallaxMinLoop),
                           f32(mParallaxMaxLoop),
                           fadeScale,
                           parallaxFade ? -mParallaxFadeStart * fadeScale : 0.0f,
                           mIntensityScale,
                           mRefractZThreshold,
                           mRefractZBlur,
                           mPrimAlphaClip,
                           mDepthCmpLimit};
    draw.setConstants(690, fades, 15);
    const f32 tessellation[2] = {mTessDistMin, mTessDistMax};
    draw.setConstants(691, tessellation, 2);
}

void sPrimitive::writeScreenMapping(cDraw& draw, const nDraw::Texture* screen) {
    const cDraw::Rect viewport{draw.getState().mTargets.mViewports[0][0], draw.getState().mTargets.mViewports[0][1],
                               draw.getState().mTargets.mViewports[0][2], draw.getState().mTargets.mViewports[0][3]};
    const f32 width = f32(viewport.mRight - viewport.mLeft);
    const f32 height = f32(viewport.mBottom - viewport.mTop);
    // Words 9-11 keep the block's earlier values.
    f32* mapping = draw.writeConstants(688, 16);
    if (mapping == nullptr) return;
    mapping[0] = inverseOrZero(width), mapping[1] = -inverseOrZero(height);
    mapping[2] = -inverseOrZero(width), mapping[3] = inverseOrZero(height);
    const bool sized = screen != nullptr && screen->getWidth() > 0 && screen->getHeight() > 0;
    const f32 w = sized ? f32(screen->getWidth()) : 1.0f, h = sized ? f32(screen->getHeight()) : 1.0f;
    mapping[4] = sized ? f32(viewport.mLeft) / w : 0.0f;
    mapping[5] = sized ? f32(viewport.mTop) / h : 0.0f;
    mapping[6] = sized ? f32(viewport.mRight) / w : 0.0f;
    mapping[7] = sized ? f32(viewport.mBottom) / h : 0.0f;
    mapping[8] = mSceneClampRange;
    const f32 virtualW = mVirtualScrW > 0 ? 1.0f / f32(mVirtualScrW) : 0.0f;
    const f32 virtualH = mVirtualScrH > 0 ? 1.0f / f32(mVirtualScrH) : 0.0f;
    mapping[12] = virtualW;
    mapping[13] = -virtualH;
    mapping[14] = -virtualW;
    mapping[15] = virtualH;
}

void sPrimitive::drawRun(cDraw& draw, const Run& run, u32 shareIndex, ParamCache& cache, bool reduction,
                         u32 threshold) {
    const u32 depth = run.mpFirst->mKey >> 12 & 0x7FFF;
    u32 priority = ((32766 - std::min(depth, 32766u)) << 12 & 0x7FFF000) | (shareIndex & 0xFFF);
    u32 target = run.mKind;
    const u32 high = highOf(run.mStateWord);
    if ((high & 0x200001) != 0) {
        target = 21;
        priority = (priority >> 4 & 0x7FF000) | (priority & 0xF8000FFF);
    } else {
        const bool reducible = (high & 0x2) == 0 && (run.mStateWord & 0xFFC0) == 0;
        if (reduction && mAutoReduction && run.mKind != 19 && run.mKind != 23 && reducible && priority > threshold) {
            target = 19;
        }
        if (run.mKind == 23) priority = (mScreenPassLayer << 20) + (priority >> 7 & 0xFFFE0) + (shareIndex & 0x1F);
    }
    draw.setSceneTarget(target, false);
    draw.setBasePriority(priority);
    // The package places screen-pass vertices in pixels of the viewport.
    draw.bindDefault(SLOT_PLACEMENT, run.mKind == SCREEN_KIND ? SLOT_SCREEN_PLACEMENT : SLOT_PLACEMENT);
    setupShaders(draw, run.mStateWord, cache, run.mpParams);
    if (run.mKind == DECAL_KIND && isDecalVertexType(run.mStateWord)) draw.setStreamLayout(0, DECAL_FORMAT);
    setupBlend(draw, run.mStateWord);
    setupDepthStencil(draw, run.mStateWord);
    drawBatch(draw, run.mpFirst, run.mTags, run.mVertices, run.mIndices);
}

void sPrimitive::setupBlend(cDraw& draw, u64 stateWord) {
    u32 mode = u32(stateWord >> nPrim::STATE_BLEND_SHIFT & nPrim::STATE_BLEND_MASK);
    if ((draw.getPassMask() & 0x2) != 0 || (highOf(stateWord) & 0x40) != 0) mode += cBlendState::ALTERNATE_OFFSET;
    draw.bindDefault(2092, mode == 14 || mode == 15 ? 2093 : 2092);
    const u32 slot = mBlendState.slotOf(mode);
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getSlot(slot).mpValue)));
}

void sPrimitive::setupDepthStencil(cDraw& draw, u64 stateWord) {
    const u32 high = highOf(stateWord);
    // Rows by D1 (high bit 3) and D2 (high bit 4): the plain slot, then
    // the stencil slots of stencil modes 0 and 1.
    static constexpr u32 kStates[4][3] = {{454, 707, 708}, {451, 711, 712}, {450, 705, 706}, {456, 709, 710}};
    const u32 row = ((high >> 3 & 1) << 1) | (high >> 4 & 1);
    const bool stencil = (high & 0x2000) != 0;
    // A stencil mode other than 0 or 1 has no column: it acts as 0.
    const u32 column = stencil ? (mPrimStencilFunc == 1 ? 2 : 1) : 0;
    draw.setDepthStencilState(
        static_cast<nDraw::DepthStencilState*>(const_cast<void*>(draw.getSlot(kStates[row][column]).mpValue)));
    draw.setStencilReference(stencil ? mPrimStencilRef : 0);
    const bool solid = isPatchType(vertexTypeOf(stateWord)) || (high & 0x20000) != 0;
    draw.setRasterizerState(
        static_cast<nDraw::RasterizerState*>(const_cast<void*>(draw.getSlot(solid ? 464 : 479).mpValue)));
}

u32 primitiveTopologyOf(u32 vertexType) { return topologyOf(vertexType); }

u32 primitiveWriteIndices(u16* out, const TagItem* first, u32 tags) {
    if (tags == 0) return 0;
    const bool patches = topologyOf(vertexTypeOf(first->mpEntry->mStateWord)) == kTopologyPatches;
    u16* index = out;
    u32 next = 0;
    for (u32 t = 0; t < tags; ++t) {
        const TagEntry& entry = *first[t].mpEntry;
        if (patches) {
            // Quads of four vertices: triangles {0, 1, 2} and {2, 1, 3}; a
            // lone triangle of three vertices takes only the first. A tag
            // with fewer than four vertices a quad is a strip of quads that
            // share their edges (2 q + 2 vertices): each quad starts two on.
            static constexpr u16 kCorners[2][3] = {{0, 1, 2}, {2, 1, 3}};
            const u32 step = entry.mVertexCount >= 4 * (entry.mIndexCount / 6) ? 4 : 2;
            u32 base = next;
            for (u32 triangle = 0; triangle < entry.mIndexCount / 3; ++triangle) {
                for (u16 corner : kCorners[triangle & 1]) *index++ = u16(base + corner);
                if ((triangle & 1) != 0) base += step;
            }
            next += entry.mVertexCount;
        } else {
            for (u32 v = 0; v < entry.mVertexCount; ++v) *index++ = u16(next++);
            *index++ = 0xFFFF;
        }
    }
    return u32(index - out);
}

u32 sPrimitive::drawBatch(cDraw& draw, const TagItem* first, u32 tags, u32 vertices, u32 indices) {
    if (tags == 0 || indices == 0 || vertices == 0 || !mDrawPrimitive) return 0;
    draw.setTopology(topologyOf(vertexTypeOf(first->mpEntry->mStateWord)));
    draw.beginDraw();
    u16* index = nullptr;
    u8* out = static_cast<u8*>(draw.allocIndexedVertices(0, vertices, indices, nPrim::VERTEX_BYTES, &index));
    // Without vertex or index memory the run is dropped.
    const bool written = out != nullptr && index != nullptr;
    if (written) {
        const u32 count = primitiveWriteIndices(index, first, tags);
        std::fill(index + count, index + indices, u16(0xFFFF));
        for (u32 t = 0; t < tags; ++t) {
            const TagEntry& entry = *first[t].mpEntry;
            const u32 bytes = entry.mVertexCount * nPrim::VERTEX_BYTES;
            if (entry.mpVertices != nullptr) std::memcpy(out, entry.mpVertices, bytes);
            out += bytes;
        }
    }
    draw.endDraw();
    return written ? tags : 0;
}
