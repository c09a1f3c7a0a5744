// The render system's screen quads, recorded into a draw context like any
// draw: the general blit, the display copy with gamma into each swap
// chain's back buffer, the frame caches that freeze a copy of the picture
// on request, and mip generation for render textures.
#include <algorithm>
#include <cstring>

#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/shader/sShader2.h"

namespace {

using nDraw::Texture;

constexpr u32 BLIT_LAYOUT = 0xABEE5001;
constexpr u32 TOPOLOGY_STRIP = 4;
constexpr u32 BLIT_PASS = 0;
constexpr u32 SLOT_SOURCE = 849;
constexpr u32 SLOT_PIXEL_WORK = 1075;
constexpr u32 SLOT_GAMMA_COPY = 1076;
constexpr u32 GAMMA_COPY_WORD = 0x6AE9A434;
constexpr u32 PIXEL_WORK_HASH = 0x95184000;
constexpr u32 SLOT_COPY_BLOCK = 483;
constexpr u32 SLOT_MIP_BLOCK = 384;
constexpr u32 SLOT_BACK_BUFFER = 489;
constexpr u32 SLOT_BACK_BUFFER_ON = 389;
constexpr u32 SLOT_BACK_BUFFER_OFF = 388;
constexpr u32 FINAL_TARGET = 24;
constexpr u32 CLEAR_COLOUR = 15;

struct QuadVertex {
    f32 mX, mY, mU, mV;
};
static_assert(sizeof(QuadVertex) == 16);

// The shader system's default entry of `slot` (value and identity).
sShader2::Slot defaultEntry(u32 slot) {
    const sShader2* shader = sShader2::getInstance();
    const sShader2::Slot* slots = shader != nullptr ? shader->getDefaultSlots() : nullptr;
    return slots != nullptr && slot < shader->getObjectNum() ? slots[slot] : sShader2::Slot{nullptr, slot, 0};
}

void takeDefaultEntry(cDraw& context, u32 slot, u32 source) {
    const sShader2::Slot entry = defaultEntry(source);
    context.setSlot(slot, entry.mpValue, entry.mWord);
}

// Top-left, bottom-left, top-right, bottom-right; y up in clip space.
void recordQuad(cDraw& context, const f32 (&clip)[4], const f32 (&coords)[4]) {
    context.beginDraw();
    QuadVertex* v = static_cast<QuadVertex*>(context.allocVertices(4, sizeof(QuadVertex)));
    if (v != nullptr) {
        const f32 left = clip[0], top = clip[1], right = clip[2], bottom = clip[3];
        v[0] = {left, top, coords[0], coords[1]};
        v[1] = {left, bottom, coords[0], coords[3]};
        v[2] = {right, top, coords[2], coords[1]};
        v[3] = {right, bottom, coords[2], coords[3]};
    }
    context.endDraw();
}

void setScreenQuad(cDraw& context) {
    context.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, BLIT_PASS);
    context.setStreamLayout(0, BLIT_LAYOUT);
    context.setTopology(TOPOLOGY_STRIP);
}

nDraw::RenderTargetView* levelView(Texture* texture, u32 level) {
    return texture != nullptr ? texture->getRenderTargetView(level) : nullptr;
}

}  // namespace

// ---- Blit and display copies ----

void sRender::blit(cDraw& context, const cDraw::Rect& viewport, const cDraw::Rect& source, const s32 (&sourceSize)[2],
                   bool backBuffer) {
    f32 clip[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    if (!backBuffer) {
        context.setViewport(viewport);
    } else {
        const f32 width = f32(std::max(mBackBufferSize[0], 1));
        const f32 height = f32(std::max(mBackBufferSize[1], 1));
        context.setViewport(cDraw::Rect{0, 0, mBackBufferSize[0], mBackBufferSize[1]});
        takeDefaultEntry(context, SLOT_BACK_BUFFER, SLOT_BACK_BUFFER_ON);
        static constexpr f32 kBlack[4] = {0, 0, 0, 1};
        context.clear(CLEAR_COLOUR, kBlack, 1.0f, 0);
        clip[0] = -1.0f + 2.0f * f32(mPresentRect[0]) / width;
        clip[2] = clip[0] + 2.0f * f32(mPresentRect[2] - mPresentRect[0]) / width;
        clip[1] = 1.0f - 2.0f * f32(mPresentRect[1]) / height;
        clip[3] = clip[1] - 2.0f * f32(mPresentRect[3] - mPresentRect[1]) / height;
    }
    context.setStreamLayout(0, BLIT_LAYOUT);
    context.setTopology(TOPOLOGY_STRIP);
    const f32 width = f32(std::max(sourceSize[0], 1));
    const f32 height = f32(std::max(sourceSize[1], 1));
    const f32 coords[4] = {f32(source.mLeft) / width, f32(source.mTop) / height, f32(source.mRight) / width,
                           f32(source.mBottom) / height};
    recordQuad(context, clip, coords);
    if (backBuffer) takeDefaultEntry(context, SLOT_BACK_BUFFER, SLOT_BACK_BUFFER_OFF);
}

void sRender::drawDisplayCopy(cDraw& context, u32 display) {
    if (display >= mDisplayCount) return;
    context.setRenderTarget(mDisplay[display].mpBackBufferView, nullptr, 0);
    context.setPriorityOffset(~0u);
    context.bindObject(SLOT_SOURCE, mpPrimaryScene != nullptr ? mpPrimaryScene->mResultTextures[FINAL_TARGET] : nullptr);
    const f32 exponent = mGamma != 0.0f ? 1.0f / mGamma : 1.0f;
    context.setConstants(SLOT_COPY_BLOCK, &exponent, 1);
    context.setSlot(SLOT_PIXEL_WORK, context.getDefault(SLOT_GAMMA_COPY), GAMMA_COPY_WORD);
    setScreenQuad(context);
    const cDraw::Rect screen{0, 0, mScreenSize[0], mScreenSize[1]};
    blit(context, screen, screen, mScreenSize, true);
}

// ---- Frame caches ----

u32* sRender::frameCacheState(u32 index) {
    if (index == 0) return &mFrameCacheState;
    return index - 1 < mExtraCacheCount ? &mpExtraCaches[index - 1].mState : nullptr;
}

Texture* sRender::frameCacheTexture(u32 index) const {
    if (index == 0) return mpFrameCacheBuffer;
    return index - 1 < mExtraCacheCount ? mpExtraCaches[index - 1].mpTexture : nullptr;
}

u32 sRender::getFrameCacheState(u32 index) const {
    if (index == 0) return mFrameCacheState;
    return index - 1 < mExtraCacheCount ? mpExtraCaches[index - 1].mState : u32(CACHE_IDLE);
}

void sRender::beginCache(u32 index) {
    if (u32* state = frameCacheState(index)) *state = CACHE_REQUESTED;
}

void sRender::endCache(u32 index) {
    if (u32* state = frameCacheState(index)) *state = CACHE_IDLE;
}

void sRender::releaseFrameCaches() {
    for (u32 i = 0; i < mExtraCacheCount; ++i) {
        if (mpExtraCaches[i].mpTexture != nullptr) mpExtraCaches[i].mpTexture->release();
    }
    delete[] mpExtraCaches;
    mpExtraCaches = nullptr;
    mExtraCacheCount = 0;
}

void sRender::captureFrameCaches(cDraw& context) {
    if (mExtraCacheRequested != mExtraCacheCount) {
        const u32 requested = mExtraCacheRequested;
        releaseFrameCaches();
        mpExtraCaches = requested != 0 ? new FrameCache[requested] : nullptr;
        for (u32 i = 0; i < requested; ++i) {
            mpExtraCaches[i] = FrameCache{nDraw::allocate<Texture>(u32(mScreenSize[0]), u32(mScreenSize[1]), 1u, 1u,
                                                                   mSRGBEnable ? 9u : 7u, 2u, 0u,
                                                                   static_cast<Texture*>(nullptr),
                                                                   static_cast<const void*>(nullptr)),
                                          CACHE_IDLE};
        }
        mExtraCacheCount = requested;
        mExtraCacheRequested = requested;
    }
    Texture* picture = mpPrimaryScene != nullptr ? mpPrimaryScene->mColorTargets[FINAL_TARGET][0] : nullptr;
    const cDraw::Rect screen{0, 0, mScreenSize[0], mScreenSize[1]};
    for (u32 index = 0; index <= mExtraCacheCount; ++index) {
        u32* state = frameCacheState(index);
        if (state == nullptr || *state != CACHE_REQUESTED) continue;
        *state = CACHE_CAPTURED;
        if (!context.pushState(false)) continue;
        context.setRenderTarget(levelView(frameCacheTexture(index), 0), nullptr, 0);
        context.bindObject(SLOT_SOURCE, picture);
        setScreenQuad(context);
        context.bindDefault(SLOT_PIXEL_WORK, SLOT_PIXEL_WORK);
        blit(context, screen, screen, mScreenSize, false);
        context.popState(false);
    }
}

void sRender::drawFrameCache(cDraw& context, const cDraw::Rect* destination, const cDraw::Rect* source, u32 index) {
    const u32* state = frameCacheState(index);
    Texture* texture = frameCacheTexture(index);
    if (state == nullptr || *state != CACHE_CAPTURED || texture == nullptr) return;
    context.bindDefault(SLOT_PIXEL_WORK, SLOT_PIXEL_WORK);
    setScreenQuad(context);
    context.bindObject(SLOT_SOURCE, texture);
    const cDraw::Rect screen{0, 0, mScreenSize[0], mScreenSize[1]};
    blit(context, destination != nullptr ? *destination : screen, source != nullptr ? *source : screen, mScreenSize,
         false);
}

// ---- Mip generation ----

void sRender::generateMipmaps(cDraw& context, Texture* texture, Texture* scratch, u32 function, bool clearLast) {
    if (texture == nullptr) return;
    setScreenQuad(context);
    const u32 levels = std::max(texture->getLevelCount(), 1u);
    static constexpr f32 kWhole[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    for (u32 level = 1; level < levels; ++level) {
        const s32 width = s32(std::max(texture->getWidth() >> level, 1u));
        const s32 height = s32(std::max(texture->getHeight() >> level, 1u));
        const cDraw::Rect rect{0, 0, width, height};
        context.setRenderTarget(scratch != nullptr ? levelView(scratch, 0) : levelView(texture, level), nullptr, 0);
        context.setViewport(rect);
        if (clearLast && width == 1 && height == 1) {
            static constexpr f32 kWhite[4] = {1, 1, 1, 1};
            context.clear(CLEAR_COLOUR, kWhite, 1.0f, 0);
        } else {
            const f32 sourceLevel = f32(level - 1);
            context.setConstants(SLOT_MIP_BLOCK, &sourceLevel, 1);
            context.setSlot(SLOT_PIXEL_WORK, context.getDefault(function & 0xFFF), function ^ PIXEL_WORK_HASH);
            context.bindObject(SLOT_SOURCE, texture);
            static constexpr f32 kAll[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            recordQuad(context, kWhole, kAll);
        }
        if (scratch == nullptr) continue;
        // The used corner of the scratch surface into level i.
        context.setRenderTarget(levelView(texture, level), nullptr, 0);
        context.setViewport(rect);
        context.bindDefault(SLOT_PIXEL_WORK, SLOT_PIXEL_WORK);
        context.bindObject(SLOT_SOURCE, scratch);
        const f32 corner[4] = {0.0f, 0.0f, f32(width) / f32(std::max(scratch->getWidth(), 1u)),
                               f32(height) / f32(std::max(scratch->getHeight(), 1u))};
        recordQuad(context, kWhole, corner);
    }
}
