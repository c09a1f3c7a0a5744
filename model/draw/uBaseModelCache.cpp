// Drawing a model unit from its draw-command cache: the entry of the draw's
// key (pass kind, viewport, LOD and material-animation phase) and view,
// locked without waiting, recorded when it holds no valid command object,
// and replayed with its primitives' visibility recomputed.
#include <algorithm>
#include <cmath>

#include "core/memory/KxAllocator.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/draw/uBaseModel.h"
#include "render/device/DrawCommandCache.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

using namespace nModelDraw;

namespace {

constexpr u32 STAMP_TEXTURES = 32;

// An entry's frame field: the render frame number plus one, so that 0
// (a cleared entry) never reads as "used in this frame".
u32 frameStamp() { return u32(sRender::getFrameNumber()) + 1; }

bool tryLock(uBaseModel::CacheEntry& entry) {
    u32 expected = uBaseModel::CACHE_FREE;
    return entry.mLock.compare_exchange_strong(expected, uBaseModel::CACHE_IN_USE, std::memory_order_acquire);
}

void unlock(uBaseModel::CacheEntry& entry) { entry.mLock.exchange(uBaseModel::CACHE_FREE, std::memory_order_release); }

void restoreSlot(cDraw& ctx, u32 slot, const cDraw::Slot& saved) { ctx.setSlot(slot, saved.mpValue, saved.mWord); }

// Clears the recording sink of this thread however the recording ends.
struct SinkScope {
    explicit SinkScope(uBaseModel::SerialSink* sink) { uBaseModel::recordingSerials() = sink; }
    ~SinkScope() { uBaseModel::recordingSerials() = nullptr; }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

}  // namespace

void uBaseModel::releaseEntry(CacheEntry& entry) {
    if (entry.mpCommands != nullptr) entry.mpCommands->release();
    entry.mpCommands = nullptr;
    if (entry.mpSerials != nullptr) kxAllocatorOf(&DTI)->free(entry.mpSerials);
    entry.mpSerials = nullptr;
    entry.mSerialNum = 0;
}

bool uBaseModel::drawCached(u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials,
                            const KxVector4* position, s32 cullMask, s32 shadowMask) {
    const u32 lod = getLODMask(ctx, *position);
    ctx.setSceneTarget(TARGET_CACHE, true);
    const u32 phase = mMaterialAnimating.load(std::memory_order_relaxed) != 0 ? (u32(sRender::getFrameNumber()) & 1) + 1 : 0;
    const u32 key = phase | (kind & 7) << 2 | ((ctx.getViewportNumber() + 1) & 15) << 5 | (lod & 7) << 9;
    const u64 viewKey = ctx.getViewKey();
    CacheEntry* entry = lockEntry(key, viewKey);
    if (entry == nullptr) entry = recycleEntry(key, viewKey);
    if (entry == nullptr) return false;

    const cDraw::Slot lighting = ctx.getSlot(SLOT_LIGHTING);
    const u32 variant = passVariant(ctx, kind);
    ctx.bindDefault(SLOT_LIGHTING, variant);
    if (kind == 0) {
        ctx.bindDefault(SLOT_CACHE_A, SLOT_CACHE_A);
        ctx.bindDefault(SLOT_CACHE_B, OBJECT_CACHE_B);
    }
    ctx.bindDefault(SLOT_CACHE_C, SLOT_CACHE_C);
    if (entry->mpCommands != nullptr && !entry->mpCommands->isValid(ctx)) releaseEntry(*entry);
    bool recorded = true;
    if (entry->mpCommands == nullptr) recorded = recordEntry(*entry, kind, ctx, model, materials, position, shadowMask);
    restoreSlot(ctx, SLOT_LIGHTING, lighting);
    if (!recorded) {
        unlock(*entry);
        return false;
    }
    const bool replayed = entry->mpCommands == nullptr ||
                          replayEntry(*entry, kind, ctx, model, materials, position, cullMask, shadowMask, lod);
    unlock(*entry);
    return replayed;
}

uBaseModel::CacheEntry* uBaseModel::lockEntry(u32 key, u64 viewKey) {
    for (CacheEntry& entry : mCache) {
        if (entry.mKey.load(std::memory_order_relaxed) != key || entry.mViewKey.load(std::memory_order_relaxed) != viewKey) {
            continue;
        }
        // In use by another draw: that draw keeps it, this one recycles.
        if (!tryLock(entry)) return nullptr;
        // Taken over between the look and the lock: not this key any more.
        if (entry.mKey.load(std::memory_order_relaxed) != key || entry.mViewKey.load(std::memory_order_relaxed) != viewKey) {
            unlock(entry);
            return nullptr;
        }
        return &entry;
    }
    return nullptr;
}

uBaseModel::CacheEntry* uBaseModel::recycleEntry(u32 key, u64 viewKey) {
    const u32 stamp = frameStamp();
    while (mFreeEntryCountdown.load(std::memory_order_relaxed) >= 0) {
        const s32 index = mFreeEntryCountdown.fetch_sub(1, std::memory_order_relaxed) - 1;
        if (index < 0) return nullptr;
        CacheEntry& entry = mCache[index];
        if (!tryLock(entry)) continue;
        if (entry.mFrame.exchange(stamp) == stamp) {
            unlock(entry);
            continue;
        }
        entry.mKey.store(key, std::memory_order_relaxed);
        entry.mViewKey.store(viewKey, std::memory_order_relaxed);
        entry.mDepthFlag = 0;
        releaseEntry(entry);
        return &entry;
    }
    return nullptr;
}

u32 uBaseModel::passVariant(const cDraw& ctx, u32 kind) const {
    const nDraw::Scene* scene = ctx.getScene();
    const sRender* render = sRender::getInstance();
    if (kind != 0 || scene == nullptr || render == nullptr) return OBJECT_LIGHTING_OTHER;
    if (!render->mDeferredLightingHybridLighting || render->mDeferredLightingForcedForwardRendering) {
        return OBJECT_LIGHTING_OTHER;
    }
    const s32 mode = scene->mLightAccumulationCount;
    return mode >= 0 && mode < 3 ? OBJECT_LIGHTING_MODE[mode] : OBJECT_LIGHTING_OTHER;
}

bool uBaseModel::recordEntry(CacheEntry& entry, u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials,
                             const KxVector4* position, s32 shadowMask) {
    const cDraw::Slot fogA = ctx.getSlot(SLOT_FOG_A);
    const cDraw::Slot fogB = ctx.getSlot(SLOT_FOG_B);
    const cDraw::Slot fogBlock = ctx.getSlot(BLOCK_FOG);
    const cDraw::Slot lighting = ctx.getSlot(SLOT_LIGHTING);
    const u32 primitives = model != nullptr ? model->mPrimitiveNum : 0;
    SerialSink sink;
    if (primitives != 0) {
        sink.mpSerials = static_cast<u16*>(kxAllocatorOf(&DTI)->allocTagged(u64(primitives) * sizeof(u16), 16, DTI.getId()));
        sink.mCapacity = sink.mpSerials != nullptr ? primitives : 0;
    }
    // Without the serials a replay could not cull primitive by primitive.
    if (primitives != 0 && sink.mpSerials == nullptr) return false;
    if (kind == 0) ctx.setPriorityRange(1, 0, TARGET_TRANSLUCENT, 0x7ffffff);
    ctx.beginCapture();
    {
        SinkScope scope(&sink);
        drawPrimitives(ctx, model, materials, position, CULL_INSIDE, shadowMask);
    }
    restoreSlot(ctx, SLOT_FOG_A, fogA);
    restoreSlot(ctx, SLOT_FOG_B, fogB);
    if (fogBlock.mpValue != nullptr) {
        restoreSlot(ctx, BLOCK_FOG, fogBlock);
    } else {
        ctx.bindDefault(BLOCK_FOG, BLOCK_FOG);
    }
    ctx.bindDefault(SLOT_CACHE_C, SLOT_CACHE_C);
    if (kind == 0) {
        restoreSlot(ctx, SLOT_LIGHTING, lighting);
        ctx.bindDefault(SLOT_CACHE_A, SLOT_CACHE_A);
        ctx.bindDefault(SLOT_CACHE_B, OBJECT_CACHE_B);
        entry.mDepthFlag = ctx.endPriorityRange() ? 1 : 0;
    }
    const bool programMissing = (ctx.getContextFlags() & cDraw::CTX_NO_SHADER) != 0;
    u32 captured = 0;
    entry.mpCommands = ctx.endCapture(&captured);
    entry.mpSerials = sink.mpSerials;
    entry.mSerialNum = sink.mCount;
    // Draws were recorded, or a draw found no program, but no command object
    // came of it: the caller draws directly rather than losing the model.
    if (entry.mpCommands == nullptr) {
        releaseEntry(entry);
        return captured == 0 && !programMissing;
    }
    return true;
}

bool uBaseModel::replayEntry(CacheEntry& entry, u32 kind, cDraw& ctx, rModel* model, nDraw::Material** materials,
                             const KxVector4* position, s32 cullMask, s32 shadowMask, u32 lodMask) {
    if (getVFCullLevel() >= 2) collectPrimitives(ctx, entry.mpCommands, model, cullMask, lodMask);
    const KxVector4 camera = ctx.getCameraPosition();
    const f32 dx = position->x - camera.x, dy = position->y - camera.y, dz = position->z - camera.z;
    setSortPriority(ctx, opaqueKeyBase(std::sqrt(dx * dx + dy * dy + dz * dz) + mWorldSphere.w, mDrawPriority));
    stampResourcesUsed(model);
    if (!ctx.replayCache(entry.mpCommands)) {
        releaseEntry(entry);
        return false;
    }
    if (kind == 0 && entry.mDepthFlag != 0) {
        ctx.setPriorityRange(16, 0, 24, 0x7ffffff);
        drawPrimitives(ctx, model, materials, position, cullMask, shadowMask);
        ctx.endPriorityRange();
    }
    entry.mFrame.exchange(frameStamp());
    return true;
}

void uBaseModel::stampResourcesUsed(rModel* model) {
    if (model != nullptr) {
        if (model->mpIndexBuffer != nullptr) model->mpIndexBuffer->stamp();
        if (model->mpVertexBuffer != nullptr) model->mpVertexBuffer->stamp();
    }
    for (u32 i = 0; i < mMaterialNum; ++i) {
        nDraw::Material* material = mpMaterials[i];
        if (material == nullptr) continue;
        material->stamp();
        nDraw::Texture* textures[STAMP_TEXTURES];
        const u32 count = material->collectTextures(textures, STAMP_TEXTURES);
        for (u32 t = 0; t < count; ++t) textures[t]->stamp();
    }
}
