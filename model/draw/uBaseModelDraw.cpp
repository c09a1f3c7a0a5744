// Drawing a model unit into a draw context for one viewport and pass: the
// visibility and LOD decisions, the shadow-receiving and per-primitive
// shader slots, one indexed draw per primitive, material by material, and
// the state resets after the draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/draw/uBaseModel.h"
#include "render/device/DrawCommandCache.h"
#include "render/device/cDraw.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"

using namespace nModelDraw;

namespace {

bool hasAll(u32 word, u32 bits) { return (word & bits) == bits; }

// The view-space depth of a point (row vectors: z = p . column 2).
f32 viewDepth(const cDraw& ctx, f32 x, f32 y, f32 z) {
    const f32* v = ctx.getViewMatrix();
    return -(x * v[2] + y * v[6] + z * v[10] + v[14]);
}

// A primitive's bounding-record sphere in world space; the model's sphere
// when the primitive has no record of its own.
KxSphere primitiveSphere(const rModel::Primitive& prim, const KxMatrix44& world, const KxVector4& modelSphere) {
    if (prim.mpBound == nullptr) return KxSphere{{modelSphere.x, modelSphere.y, modelSphere.z}, modelSphere.w};
    const KxVector4& c = prim.mpBound->mSphere;
    const KxVector3 centre = kxTransformPoint(KxVector3{c.x, c.y, c.z, 0.0f}, world);
    return KxSphere{{centre.x, centre.y, centre.z}, c.w * std::sqrt(kxLargestAxisLengthSq(world))};
}

}  // namespace

// ---- The draw ----

bool uBaseModel::isCacheEnabled() {
    const sUnit* units = sUnit::getInstance();
    return units == nullptr || units->mDrawCommandCacheEnable;
}

u32 uBaseModel::getCacheKind(const cDraw& ctx) const {
    if (mCacheMode == 0) return CACHE_KIND_NONE;
    const u32 pass = ctx.getPassMask();
    if ((pass & PASS_SCENE) != 0) return 0;
    if ((pass & PASS_SHADOW_CAST) != 0) return 2;
    if ((pass & PASS_KIND_4) != 0) return 4;
    if ((pass & PASS_KIND_1) != 0) return 1;
    if ((pass & PASS_KIND_3) != 0) return 3;
    return CACHE_KIND_NONE;
}

void uBaseModel::draw(cDraw& ctx) {
    const bool scenePass = (ctx.getPassMask() & PASS_SCENE) != 0;
    const u32 viewport = ctx.getViewportNumber() % 16;
    if (scenePass) noteDrawStarted(viewport);
    if (mpModel == nullptr || mTransparency == 0.0f || std::isnan(mTransparency)) return;
    const s32 cull = getCullMask(ctx);
    if (cull < 0) return;
    KxVector4 position;
    getDrawPosition(&position);
    prepareDraw(ctx);
    const s32 shadowMask = setupSceneShadow(ctx);
    const u32 kind = getCacheKind(ctx);
    bool drawn = false;
    if (isCacheEnabled() && kind != CACHE_KIND_NONE && mTransparency >= 1.0f) {
        drawn = drawCached(kind, ctx, mpModel, mpMaterials, &position, cull, shadowMask);
    } else if (getFlatTransparency() && scenePass && mTransparency < 1.0f) {
        const u16 passMask = u16(ctx.getPassMask());
        ctx.setPassMask(PASS_FLAT_PREPASS);
        drawPrimitives(ctx, mpModel, mpMaterials, &position, cull, shadowMask);
        ctx.setPassMask(passMask);
    }
    if (!drawn) drawPrimitives(ctx, mpModel, mpMaterials, &position, cull, shadowMask);
    // The slots the per-draw set-up changed, back to the frame's objects.
    ctx.bindDefault(SLOT_RESET_A, SLOT_RESET_A);
    ctx.setSlot(SLOT_AMBIENT_TEXTURE, nullptr, 0);
    if (getDissolveEnable()) ctx.bindDefault(SLOT_DISSOLVE_VARIANT, SLOT_DISSOLVE_VARIANT);
    if (scenePass) noteDrawCompleted(viewport);
}

u32 uBaseModel::getLODMask(const cDraw& ctx, const KxVector4& position) const {
    const KxVector4 camera = ctx.getCameraPosition();
    const f32 dx = position.x - camera.x, dy = position.y - camera.y, dz = position.z - camera.z;
    return lodMask(getLODType(), std::sqrt(dx * dx + dy * dy + dz * dz), mLODLowDist, mLODMidDist);
}

bool uBaseModel::isPrimitiveDrawn(const rModel::Primitive& prim, u32 lodMask, u32 passMask) const {
    return getPartsDisp(prim.getPartsNo()) && prim.isEnabled() && (prim.getLODMask() & lodMask) != 0 &&
           (prim.mPassMask & passMask) != 0;
}

void uBaseModel::setSortPriority(cDraw& ctx, u32 priority) { ctx.setBasePriority(priority & 0x7ffffff); }

f32* uBaseModel::takeBlock(cDraw& ctx, u32 slot, u32 words) {
    if (nDraw::Material::getConstantWords(slot) < words) return nullptr;
    return ctx.writeConstants(slot, words);
}

// ---- Primitives ----

void uBaseModel::drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                s32 cullMask, s32) {
    if ((ctx.getPassMask() & PASS_VELOCITY) != 0) {
        drawMotion(ctx, model, materials, position, cullMask);
        return;
    }
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, PrimitiveLoop{});
}

void uBaseModel::drawMotion(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                            s32 cullMask) {
    // A still unit moves on the screen only with the camera, whose motion
    // the velocity pass already reconstructs from the depth.
    if (!hasMovedSinceLastFrame() || getFixPosition()) return;
    const cDraw::Slot saved = ctx.getSlot(BLOCK_PREVIOUS_CAMERA);
    const auto* previous = static_cast<const f32*>(saved.mpValue);
    if (previous == nullptr) return;
    f32* block = takeBlock(ctx, BLOCK_PREVIOUS_CAMERA, PREVIOUS_CAMERA_WORDS);
    if (block == nullptr) return;
    // The world point q of a vertex was at q W^-1 W' a frame ago (W' the
    // previous world matrix): the previous view-projection after that.
    KxMatrix44 viewProjection;
    std::memcpy(viewProjection.m, previous, sizeof(viewProjection.m));
    const KxMatrix44 placed = kxInverseOrIdentity(worldMatrix()) * mPreviousWorld * viewProjection;
    std::memcpy(block, previous, PREVIOUS_CAMERA_WORDS * sizeof(f32));
    std::memcpy(block, placed.m, sizeof(placed.m));
    PrimitiveLoop loop;
    loop.mLocalLights = false;
    drawPrimitiveLoop(ctx, model, materials, position, cullMask, loop);
    ctx.setSlot(BLOCK_PREVIOUS_CAMERA, saved.mpValue, saved.mWord);
}

void uBaseModel::drawPrimitiveLoop(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                                   s32 cullMask, const PrimitiveLoop& loop) {
    const u32 passMask = ctx.getPassMask();
    if (model == nullptr || model->mPrimitiveNum == 0) return;
    // A model whose buffers could not be made draws nothing.
    if (model->mpVertexBuffer == nullptr || model->mpIndexBuffer == nullptr) return;
    model->mpIndexBuffer->stamp();
    ctx.setIndexBuffer(model->mpIndexBuffer);
    const f32 depth = viewDepth(ctx, position->x, position->y, position->z);
    const f32 bias = f32(mPriorityBias);
    const f32 radius = mWorldSphere.w;
    const u32 lod = loop.mLodByViewDepth ? lodMask(getLODType(), depth, mLODLowDist, mLODMidDist)
                                         : getLODMask(ctx, *position);
    const u32 translucentBase = translucentKeyBase(depth + bias + radius);
    const u32 opaqueBase = loop.mDistanceOnlyKey ? distanceKey(depth + radius) : opaqueKeyBase(depth + radius, mDrawPriority);
    const bool localLights = loop.mLocalLights && (getLightAttr() & 1) != 0 && (passMask & PASS_LIT) != 0 &&
                             !(loop.mLightsUncachedOnly && mCacheMode != 0 && isCacheEnabled());
    const KxMatrix44& world = worldMatrix();
    const u32 materialNum = materials == mpMaterials ? std::min(mMaterialNum, model->mMaterialNum) : model->mMaterialNum;
    u32 open = ~0u;
    for (u32 i = 0; i < model->mPrimitiveNum; ++i) {
        const rModel::Primitive& prim = model->mpPrimitive[i];
        if (!isPrimitiveDrawn(prim, lod, passMask)) continue;
        const u32 index = prim.getMaterialNo();
        nDraw::Material* material = materials != nullptr && index < materialNum ? materials[index] : nullptr;
        if (material == nullptr ||
            (loop.mCullEach && cullMask != CULL_INSIDE && cullPrimitive(ctx, &prim, cullMask) < 0)) {
            notePrimitiveRecorded(ctx, ctx.getItemCount());
            continue;
        }
        if (index != open) {
            if (open != ~0u) ctx.endMaterial();
            if (loop.mpBinder != nullptr) loop.mpBinder->bindPrimitive(ctx, i, PrimitiveBinder::RESTORE);
            ctx.beginMaterial(material);
            open = index;
            if (passMask == PASS_FLAT_PREPASS && loop.mPrepassBlend) {
                ctx.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(ctx.getSlot(SLOT_PREPASS_BLEND).mpValue)));
                ctx.setBlendFactor(0xffffffff);
            }
        }
        if (f32* block = loop.mPrimitiveBlock ? takeBlock(ctx, BLOCK_PRIMITIVE, 1) : nullptr) {
            const u32 flag = prim.mFlags >> 3 & 1;
            std::memcpy(block, &flag, sizeof(flag));
        }
        setupPrimitiveShader(ctx, &prim);
        setupPrimitiveExtra(ctx, prim, material);
        ctx.setVertexBuffer(model->mpVertexBuffer, prim.mStride, prim.mVertexOffset);
        if (loop.mpSecondStream != nullptr) {
            ctx.setVertexStream(1, loop.mpSecondStream, 4, model->mpExtraOffsets != nullptr ? model->mpExtraOffsets[i] : 0);
        }
        if (loop.mpBinder != nullptr) loop.mpBinder->bindPrimitive(ctx, i, PrimitiveBinder::BIND);
        const u32 target = ctx.getSceneTargetIndex();
        u32 priority = loop.mDistanceOnlyKey ? opaqueBase : prim.mPriority + opaqueBase;
        if (target == TARGET_TRANSLUCENT || target == TARGET_TRANSLUCENT_LIT) {
            priority = prim.mPriority + translucentBase;
            if ((prim.mFlags & 4) != 0) {
                const KxSphere sphere = primitiveSphere(prim, getPrimitiveSortMatrix(prim), mWorldSphere);
                priority = prim.mPriority + translucentKeyBase(bias + viewDepth(ctx, sphere.pos.x, sphere.pos.y, sphere.pos.z));
            }
        }
        setSortPriority(ctx, priority);
        if (localLights) {
            if (sScene* scene = sScene::getInstance()) {
                scene->setupLocalLights(ctx, mLightGroup, getMaxLightNum(), primitiveSphere(prim, world, mWorldSphere));
            }
        }
        const u32 itemsBefore = ctx.getItemCount();
        ctx.beginDraw();
        ctx.drawIndices(prim.mIndexNum, prim.mFirstIndex, s32(prim.mBaseVertex));
        ctx.endDraw();
        notePrimitiveRecorded(ctx, itemsBefore);
        if (loop.mpBinder != nullptr) loop.mpBinder->bindPrimitive(ctx, i, PrimitiveBinder::RESTORE);
    }
    if (open != ~0u) ctx.endMaterial();
}

void uBaseModel::collectPrimitives(cDraw& ctx, nDraw::CommandCache* target, rModel* model, s32 cullMask, u32 lodMask) {
    if (target == nullptr || model == nullptr) return;
    const CacheEntry* entry = nullptr;
    for (const CacheEntry& e : mCache) {
        if (e.mpCommands == target) entry = &e;
    }
    if (entry == nullptr) return;
    const u32 passMask = ctx.getPassMask();
    u32 n = 0;
    for (u32 i = 0; i < model->mPrimitiveNum && n < entry->mSerialNum; ++i) {
        const rModel::Primitive& prim = model->mpPrimitive[i];
        if (!isPrimitiveDrawn(prim, lodMask, passMask)) continue;
        const u16 serial = entry->mpSerials[n++];
        if (serial == NO_SERIAL) continue;
        target->setEnabled(serial, cullMask == CULL_INSIDE || cullPrimitive(ctx, &prim, cullMask) >= 0);
    }
}

// ---- Recording the primitives' serials ----

uBaseModel::SerialSink*& uBaseModel::recordingSerials() {
    thread_local SerialSink* sink = nullptr;
    return sink;
}

void uBaseModel::notePrimitiveRecorded(const cDraw& ctx, u32 firstItem) {
    SerialSink* sink = recordingSerials();
    if (sink == nullptr || sink->mCount >= sink->mCapacity) return;
    u16 serial = NO_SERIAL;
    if (const nDraw::SortItem* item = ctx.getItem(firstItem)) {
        const u32 word = *static_cast<const u32*>(item->mpCommand);
        if (nDraw::isDrawCommandKind(nDraw::commandKindOf(word))) serial = u16(nDraw::commandSerialOf(word));
    }
    sink->mpSerials[sink->mCount++] = serial;
}

// ---- Shader slots ----

void uBaseModel::setupPrimitiveShader(cDraw& ctx, const rModel::Primitive* prim) {
    const u32 drawMode = getDrawMode();
    const u32 target = ctx.getSceneTargetIndex();
    const nDraw::Scene* scene = ctx.getScene();
    if (scene == nullptr || (prim->mPassMask & drawMode & 0x104) == 0) {
        ctx.bindDefault(SLOT_SCENE_VARIANT, SLOT_SCENE_VARIANT);
    } else if ((scene->mSceneFlags & 4) == 0) {
        const bool shadowA = (drawMode & MODE_SHADOW_A) != 0;
        const u32 object = target == TARGET_TRANSLUCENT_LIT ? (shadowA ? 0x6d5 : 0x6d6) : (shadowA ? 0x6d3 : 0x6d4);
        ctx.bindDefault(SLOT_SCENE_VARIANT, object);
    } else {
        static constexpr u32 kVariants[4] = {0x5cf, 0x7e8, 0x7e9, 0x7ea};
        u32 i = 0;
        if (target == TARGET_TRANSLUCENT_LIT && getMultiShadowReceive()) {
            i = (drawMode & MODE_SHADOW_A) == 0 ? 2 : (drawMode & MODE_SHADOW_B) == 0 ? 1 : 3;
        }
        ctx.bindDefault(SLOT_SCENE_VARIANT, kVariants[i]);
        if (f32* block = takeBlock(ctx, BLOCK_SCENE_VARIANT, 3)) {
            block[0] = (drawMode & MODE_SHADOW_A) != 0 ? 1.0f : 0.0f;
            block[1] = (drawMode & MODE_SHADOW_B) != 0 ? 1.0f : 0.0f;
            block[2] = target == TARGET_TRANSLUCENT_LIT && !getMultiShadowReceive() ? 1.0f : 0.0f;
        }
    }
    ctx.setStreamLayout(0, prim->mVertexFormat);
    ctx.setTopology(prim->getTopologyCode());
    const bool formatVariant = prim->mVertexFormat == FORMAT_VARIANT_A || prim->mVertexFormat == FORMAT_VARIANT_B;
    ctx.bindDefault(SLOT_FORMAT_VARIANT, formatVariant ? 0x65b : SLOT_FORMAT_VARIANT);
    bindWeightsVariant(ctx, *prim);
}

void uBaseModel::bindWeightsVariant(cDraw& ctx, const rModel::Primitive& prim) {
    const u32 kind = prim.getVertexKind();
    if (kind == 0) return;
    u32 a = 0x54a, b = 0x552;
    if (kind == 16) {
        a = 0x545, b = 0x54d;
    } else if (kind == 32) {
        a = 0x546, b = 0x54e;
    } else if (kind == 48 || kind == 64 || prim.mVertexFormat == FORMAT_VARIANT_A) {
        a = 0x548, b = 0x550;
    }
    ctx.bindDefault(SLOT_TRANSFORM, a);
    ctx.bindDefault(SLOT_TRANSFORM_B, b);
}

s32 uBaseModel::setupSceneShadow(cDraw& ctx) {
    const u32 drawMode = getDrawMode();
    const bool shadowA = (drawMode & MODE_SHADOW_A) != 0;
    const bool shadowB = (drawMode & MODE_SHADOW_B) != 0;
    const bool castA = hasAll(drawMode, MODE_SHADOW_A | MODE_SHADOW_A_CAST);
    const bool castB = hasAll(drawMode, MODE_SHADOW_B | MODE_SHADOW_B_CAST);
    const bool scenePass = (ctx.getPassMask() & PASS_SCENE) != 0;
    const nDraw::Scene* scene = ctx.getScene();
    sScene* scenes = sScene::getInstance();
    ctx.bindDefault(SLOT_SHADOW, castA || castB ? OBJECT_SHADOW_ON : OBJECT_SHADOW_OFF);
    s32 shadowMask = -1;
    if (scene != nullptr && (scene->mSceneFlags & 4) == 0) {
        if (scenePass && (shadowA || shadowB) && scenes != nullptr && ctx.pushState(false)) {
            if (scenes->applyShadow(ctx, shadowA ? 0 : 1)) {
                shadowMask = getCullMask(ctx);
                if (shadowMask >= 0) {
                    if (f32* block = takeBlock(ctx, BLOCK_SHADOW_PLANES, SHADOW_PLANE_WORDS)) {
                        std::memcpy(block, ctx.getFrustumPlanes(), SHADOW_PLANE_WORDS * sizeof(f32));
                    }
                }
            }
            ctx.popState(false);
        }
        if (shadowMask < 0) ctx.bindDefault(SLOT_SHADOW, SLOT_SHADOW);
    }
    if (getMultiShadowReceive()) {
        for (u32 i = 0; i < 4; ++i) {
            const bool on = i < 2 ? castA : castB;
            ctx.bindDefault(SLOT_MULTI_SHADOW[i], on ? OBJECT_SHADOW_ON : OBJECT_SHADOW_OFF);
        }
        if (scene != nullptr && (scene->mSceneFlags & 4) != 0 && scenePass && scenes != nullptr) {
            if (shadowA || shadowB) {
                const KxSphere sphere{{mWorldSphere.x, mWorldSphere.y, mWorldSphere.z}, mWorldSphere.w};
                scenes->selectShadows(ctx, (shadowA ? 1u : 0u) + (shadowB ? 2u : 0u), getMaxNumGroup0MultiShadowReceive(),
                                      getMaxNumGroup1MultiShadowReceive(), sphere);
            } else {
                scenes->clearShadows(ctx);
            }
        }
    } else {
        for (u32 slot : SLOT_MULTI_SHADOW) ctx.bindDefault(slot, slot);
    }
    if (f32* block = takeBlock(ctx, BLOCK_AMBIENT_MASK, 4)) {
        const bool masked = scene != nullptr && scene->mpAmbientMask != nullptr &&
                            (mAmbientMask.x != 0.0f || mAmbientMask.y != 0.0f || mAmbientMask.z != 0.0f ||
                             mAmbientMask.w != 0.0f);
        const KxVector4 value = masked ? mAmbientMask : KxVector4{0.0f, 0.0f, 0.0f, 0.0f};
        block[0] = value.x;
        block[1] = value.y;
        block[2] = value.z;
        block[3] = value.w;
    }
    return shadowMask;
}
