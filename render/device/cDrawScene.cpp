// The draw context's clears, target copies and queries, recorded like draws
// in sort order: a clear is a clear command over a full-viewport quad of the
// clear technique, so the executor clears with the device when the viewport
// covers the target and draws the quad otherwise; a copy carries a quad of
// the same kind only so the executor learns which targets are bound.
#include <cmath>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawQuery.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

namespace {

using namespace nDraw;

constexpr u32 VIEWPORT_OVERLAY = 8;
constexpr u32 VIEWPORT_COMMON = 9;
constexpr u32 SCENE_TARGET_CLEAR = 12;
constexpr u32 SCENE_TARGET_AFTER_CLEAR = 1;

constexpr u32 QUAD_LAYOUT = 0x7FA75002;
constexpr u32 QUAD_FLOATS = 7;
constexpr u32 TOPOLOGY_STRIP = 4;
constexpr u32 COPY_PASS = 2;
constexpr u32 RASTER_SLOT = 463;
constexpr u32 OPAQUE_BLEND_SLOT = 399;
constexpr u32 NO_DEPTH_SLOT = 450;
constexpr u32 SLOT_SCENE_SCALE = 385;

// Blend state of the clear quad by colour-target mask.
u32 clearBlendSlot(u32 mask) { return mask == 0 ? 413 : mask == 15 ? OPAQUE_BLEND_SLOT : 489 + mask; }

// Depth-stencil state of the clear quad by the depth and stencil bits.
u32 clearDepthSlot(u32 flags) {
    const bool depth = (flags & ClearCommand::CLEAR_DEPTH) != 0;
    const bool stencil = (flags & ClearCommand::CLEAR_STENCIL) != 0;
    return depth && stencil ? 457 : depth ? 456 : stencil ? 462 : NO_DEPTH_SLOT;
}

// Clears pass 2, or one pass per count of two to four colour targets.
u32 clearPass(u32 colourCount) { return colourCount >= 2 && colourCount <= 4 ? 13 + colourCount : COPY_PASS; }

void fillQuad(f32* vertices, f32 depth, const f32 (&colour)[4]) {
    static constexpr f32 kCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (u32 i = 0; i < 4; ++i) {
        f32* v = vertices + i * QUAD_FLOATS;
        v[0] = kCorners[i][0];
        v[1] = kCorners[i][1];
        v[2] = depth;
        std::memcpy(v + 3, colour, sizeof(colour));
    }
}

}  // namespace

// ---- The screen quad's state ----

void cDraw::refreshTargetRecord() {
    const RenderTargetState* record = mState.mpTargetRecord;
    RenderTargetState live = mState.mTargets;
    live.mFlags &= ~TARGET_CHANGED;
    if (record != nullptr && (mState.mTargets.mFlags & TARGET_CHANGED) == 0 &&
        std::memcmp(record, &live, sizeof(live)) == 0) {
        return;
    }
    RenderTargetState* written = allocRecord<RenderTargetState>();
    if (written == nullptr) return;
    *written = live;
    mState.mTargets.mFlags &= ~TARGET_CHANGED;
    mState.mpTargetRecord = written;
    forgetTargetCopies();
}

void cDraw::setScreenQuadState(u32 pass, u32 blendSlot, u32 depthSlot, u32 stencilReference) {
    setTechnique(SCREEN_QUAD_TECHNIQUE, pass);
    if (mState.mFallback != 0) {
        mState.mFallback = 0;
        mState.mDrawState |= DS_REBIND | DS_RESOLVE;
    }
    setStreamLayout(0, QUAD_LAYOUT);
    setTopology(TOPOLOGY_STRIP);
    if (mState.mOutputEncoding != 0) {
        mState.mOutputEncoding = 0;
        mState.mDrawState |= DS_REBIND | DS_RESOLVE;
    }
    setBlendState(static_cast<BlendState*>(const_cast<void*>(defaultValue(blendSlot))));
    for (u8& factor : mState.mFixed.mBlendFactor) {
        if (factor != 255) markFixedChanged();
        factor = 255;
    }
    setRasterizerState(static_cast<RasterizerState*>(const_cast<void*>(defaultValue(RASTER_SLOT))));
    setDepthStencilState(static_cast<DepthStencilState*>(const_cast<void*>(defaultValue(depthSlot))));
    setStencilReference(u8(stencilReference));
}

// Records the screen quad and answers its item, which the caller points at
// its own command; null when frame memory could not supply it.
SortItem* cDraw::recordScreenQuad(f32 depth, const f32 (&colour)[4]) {
    beginDraw();
    const u32 before = mTagNum;
    f32* vertices = static_cast<f32*>(allocVertices(4, QUAD_FLOATS * 4));
    if (vertices == nullptr) return nullptr;
    fillQuad(vertices, depth, colour);
    return mTagNum == before + 1 ? &mpItems[before] : nullptr;
}

// ---- Clears ----

void cDraw::clear(u32 flags, const f32 (&colour)[4], f32 depth, u32 stencil) {
    if (rangeRejects()) return;
    mClears.push_back({flags, currentViewport()});
    refreshTargetRecord();
    if (!pushState(false)) return;
    const bool stencilCase = (flags & ClearCommand::CLEAR_STENCIL) != 0;
    setScreenQuadState(clearPass(mState.mTargets.getColourCount()), clearBlendSlot(flags & 15), clearDepthSlot(flags),
                       stencilCase ? stencil & 0xFF : 0);
    if (SortItem* item = recordScreenQuad(depth, colour)) {
        ClearCommand* command = allocRecord<ClearCommand>();
        if (command != nullptr) {
            command->mWord = nextCommandWord(kCommandClear);
            command->mFlags = flags;
            command->mDepth = depth;
            command->mStencil = stencil & 0xFF;
            std::memcpy(command->mColour, colour, sizeof(colour));
            command->mpFallback = static_cast<const DrawCommand*>(item->mpCommand);
            *item = SortItem{getCurrentKey(), command};
        }
    }
    endDraw();
    popState(false);
}

void cDraw::clearOutsideViewport(u32 flags, const f32 (&colour)[4], f32 depth, u32 stencil) {
    if (rangeRejects()) return;
    const s32* v = mState.mTargets.mViewports[0];
    const s32 left = v[0], top = v[1], right = v[2], bottom = v[3];
    const s32 width = mState.mTargets.mWidth;
    const s32 height = mState.mTargets.mHeight;
    if (!pushState(false)) return;
    auto strip = [&](bool wanted, const Rect& rect) {
        if (!wanted) return;
        setViewport(rect);
        clear(flags, colour, depth, stencil);
    };
    strip(top > 0, Rect{0, 0, width, top});
    strip(bottom < height, Rect{0, bottom, width, height});
    strip(left > 0, Rect{0, 0, left, height});
    strip(right < width, Rect{right, 0, width, height});
    popState(false);
}

void cDraw::sceneClearColour(u32 packed, u32 encodeMode, f32 (&out)[4]) const {
    for (u32 i = 0; i < 4; ++i) out[i] = f32((packed >> (8 * i)) & 0xFF) / 255.0f;
    const RenderTargetView* target = mState.mTargets.mpColour[0];
    const sRender* render = sRender::getInstance();
    if (target != nullptr && !target->isSRGB() && render != nullptr && render->mSRGBEnable) {
        for (u32 i = 0; i < 3; ++i) out[i] = std::pow(out[i], 2.2f);
    }
    const f32* scale = static_cast<const f32*>(getSlot(SLOT_SCENE_SCALE).mpValue);
    if (scale == nullptr) return;
    if (isToneScaled(encodeMode)) {
        for (u32 i = 0; i < 3; ++i) out[i] *= scale[0];
    } else if (encodeMode == 2 || encodeMode == 7) {
        for (u32 i = 0; i < 3; ++i) out[i] *= scale[2];
    }
}

void cDraw::resetAlphaState() {
    const u32 mask = (0xFFu << 3) | (0xFFu << 11) | DS_ALPHA_TEST | DS_RESET;
    const u32 off = (7u << 3) | DS_RESET;
    if ((mState.mDrawState & mask) != off) mState.mDrawState = (mState.mDrawState & ~mask) | off | DS_REBIND;
}

void cDraw::clearScene(Scene* scene, u32 colour, bool always) {
    const u32 viewport = getViewportNumber();
    if (viewport == VIEWPORT_OVERLAY || viewport == VIEWPORT_COMMON) return;
    setSceneTarget(SCENE_TARGET_CLEAR, true);
    setBasePriority(0);
    resetAlphaState();
    f32 floats[4];
    sceneClearColour(colour, scene != nullptr ? (scene->mSceneFlags >> 20) & 0xF : 0, floats);
    const bool opaque = floats[3] > 0.0f;
    if (opaque || always) clear(always ? (opaque ? 63 : 48) : 15, floats, 1.0f, 0);
    setSceneTarget(SCENE_TARGET_AFTER_CLEAR, true);
}

// ---- Copies ----

void cDraw::copyTargetRect(const Rect& rect, s32 x, s32 y, Texture* texture, u32 source, u32 subresource) {
    if (rangeRejects()) return;
    if (rect.mRight <= rect.mLeft || rect.mBottom <= rect.mTop || texture == nullptr) return;
    const RenderTargetState& targets = mState.mTargets;
    const bool fromDepth = (source & 4) != 0;
    const RenderTargetView* colour = fromDepth ? nullptr : targets.mpColour[source & 3];
    if (!fromDepth && colour != nullptr && colour->mpOwner == texture) return;
    if (fromDepth && targets.mpDepth != nullptr && targets.mpDepth->mpOwner == texture) return;
    refreshTargetRecord();
    texture->stamp();
    if (!pushState(false)) return;
    setScreenQuadState(COPY_PASS, OPAQUE_BLEND_SLOT, NO_DEPTH_SLOT, 0);
    static constexpr f32 kNoColour[4] = {0, 0, 0, 0};
    if (SortItem* item = recordScreenQuad(0.0f, kNoColour)) {
        CopyCommand* command = allocRecord<CopyCommand>();
        if (command != nullptr) {
            command->mWord = nextCommandWord(kCommandCopy);
            command->mpDestination = texture;
            command->mDestinationSubresource = subresource;
            command->mSource = source;
            command->mSourceRect[0] = rect.mLeft;
            command->mSourceRect[1] = rect.mTop;
            command->mSourceRect[2] = rect.mRight;
            command->mSourceRect[3] = rect.mBottom;
            command->mDestinationX = x;
            command->mDestinationY = y;
            command->mpPreceding = static_cast<const DrawCommand*>(item->mpCommand);
            *item = SortItem{getCurrentKey(), command};
        }
    }
    endDraw();
    popState(false);
}

void cDraw::copyTarget(Texture* texture, u32 source, u32 subresource) {
    if (texture == nullptr) return;
    copyTargetRect(Rect{0, 0, s32(texture->getWidth()), s32(texture->getHeight())}, 0, 0, texture, source, subresource);
}

// ---- Queries ----

void cDraw::recordQuery(Query* query, u32 subKind) {
    if (query == nullptr) return;
    query->stamp();
    QueryCommand* command = allocRecord<QueryCommand>();
    if (command == nullptr) return;
    // No serial and no state-log position: the command counter stays.
    command->mWord = makeCommandWord(kCommandQuery);
    command->mSubKind = subKind;
    command->mpQuery = query;
    addItem(getCurrentKey(), command);
}

void cDraw::beginQuery(Query* query) { recordQuery(query, QueryCommand::QUERY_BEGIN); }

void cDraw::endQuery(Query* query) { recordQuery(query, QueryCommand::QUERY_END); }
