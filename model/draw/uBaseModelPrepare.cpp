// The per-draw set-up of a model unit: the once-a-frame material refresh,
// the world transform, the scene textures, lights, opacity, and the
// dissolve, noise and object-space constants (the inverse by cofactors,
// the identity for a singular world matrix).
#include <cstring>

#include "app/main/sMain.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/shape/KxShapeValues.h"
#include "model/draw/ModelDrawKeys.h"
#include "model/draw/ModelDrawSlots.h"
#include "model/draw/uBaseModel.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

using namespace nModelDraw;

void uBaseModel::bindTexture(cDraw& ctx, u32 slot, nDraw::Texture* texture, u32 handle) {
    if (texture == nullptr) {
        ctx.setSlot(slot, nullptr, 0);
        return;
    }
    texture->stamp();
    ctx.setSlot(slot, texture, texture->mCRC | handle);
}

void uBaseModel::prepareDraw(cDraw& ctx) {
    refreshMaterialsOnce();
    bindWorldTransform(ctx);
    ctx.bindDefault(SLOT_SETUP_A, SLOT_SETUP_A);
    nDraw::Scene* scene = ctx.getScene();
    bindTexture(ctx, SLOT_SCENE_TEXTURE_A, scene != nullptr ? scene->mpLightMask : nullptr, HANDLE_SCENE_TEXTURE_A);
    if ((ctx.getPassMask() & PASS_LIT) != 0) setupLights(ctx);
    ctx.setOpacity(mTransparency);
    bindTexture(ctx, SLOT_SCENE_TEXTURE_B, scene != nullptr ? scene->mpReadDepth : nullptr, HANDLE_SCENE_TEXTURE_B);
    if (getDissolveEnable() && (ctx.getPassMask() & (PASS_SHADOW_CAST | PASS_KIND_4)) == 0) setupDissolve(ctx);
    ctx.bindDefault(SLOT_SETUP_B, SLOT_SETUP_B);
    if ((getFlagA() & FLAG_A_NOISE) != 0) writeNoise(ctx);
    if ((getFlagA() & FLAG_A_OBJECT_SPACE) != 0) writeObjectSpace(ctx, worldMatrix());
}

void uBaseModel::refreshMaterialsOnce() {
    const u32 frame = u32(sRender::getFrameNumber());
    u32 last = mLastRenderFrame.load(std::memory_order_relaxed);
    // Of the draws of one frame only the one that swaps the frame in refreshes.
    while (last != frame) {
        if (!mLastRenderFrame.compare_exchange_weak(last, frame)) continue;
        for (u32 i = 0; i < mMaterialNum; ++i) {
            if (mpMaterials[i] != nullptr) mpMaterials[i]->refreshAnimatedParameters();
        }
        mMaterialRefreshes.fetch_add(1, std::memory_order_relaxed);
        return;
    }
}

void uBaseModel::bindWorldTransform(cDraw& ctx) {
    if (getFixPosition()) {
        ctx.bindDefault(SLOT_TRANSFORM, OBJECT_FIXED_TRANSFORM);
        return;
    }
    ctx.bindDefault(SLOT_TRANSFORM, OBJECT_WORLD_TRANSFORM);
    if (f32* block = takeBlock(ctx, BLOCK_WORLD, WORLD_WORDS)) writeTransposedRows(worldMatrix(), block);
}

void uBaseModel::setupLights(cDraw& ctx) {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return;
    const KxVector4 receiver = getLightReceiverSphere();
    const KxSphere sphere{{receiver.x, receiver.y, receiver.z}, receiver.w};
    scene->accumulateLights(ctx, mLightGroup, (getLightAttr() & 4) != 0 ? 7 : 5, sphere);
    const KxSphere bounds{{mWorldSphere.x, mWorldSphere.y, mWorldSphere.z}, mWorldSphere.w};
    scene->setupLocalLights(ctx, mLightGroup, getMaxLightNum(), bounds);
}

void uBaseModel::setupDissolve(cDraw& ctx) {
    const u32 words = nDraw::Material::getConstantWords(BLOCK_DISSOLVE);
    if (words != 0) {
        if (f32* block = ctx.writeConstants(BLOCK_DISSOLVE, words)) {
            if (const void* defaults = ctx.getDefault(BLOCK_DISSOLVE)) std::memcpy(block, defaults, 4u * words);
        }
    }
    const nDraw::Scene* scene = ctx.getScene();
    const bool depthVariant = ctx.getState().mpMainDepth != nullptr && scene != nullptr && scene->mAltAntiAliasMode == 0;
    ctx.bindDefault(SLOT_DISSOLVE_VARIANT, depthVariant ? OBJECT_DISSOLVE_DEPTH : OBJECT_DISSOLVE_PLAIN);
    const sScene* scenes = sScene::getInstance();
    bindTexture(ctx, SLOT_DISSOLVE_TEXTURE, scenes != nullptr ? scenes->mpDissolveTexture : nullptr, HANDLE_DISSOLVE_TEXTURE);
}

void uBaseModel::writeNoise(cDraw&) {
    const sMain* main = sMain::getInstance();
    const u32 ticks = main != nullptr ? main->mFrameTimer : 0;
    for (u32 i = 0; i < mMaterialNum; ++i) {
        nDraw::Material* material = mpMaterials[i];
        if (material == nullptr) continue;
        f32 offsets[8] = {};
        f32 period = 120.0f;
        // Parameters smaller than the words read or written are left alone.
        if (const f32* source = material->getConstantData(PARAM_NOISE_SOURCE)) {
            if (nDraw::Material::getConstantWords(PARAM_NOISE_SOURCE) >= NOISE_SOURCE_WORDS) {
                std::memcpy(offsets, source, sizeof(offsets));
                period = source[NOISE_PERIOD_WORD];
            }
        }
        f32 values[NOISE_VALUE_WORDS];
        noiseValues(offsets, period, ticks, values);
        f32* out = material->getConstantData(PARAM_NOISE_VALUES);
        if (out != nullptr && nDraw::Material::getConstantWords(PARAM_NOISE_VALUES) >= NOISE_VALUE_WORDS) {
            std::memcpy(out, values, sizeof(values));
        }
    }
}

void uBaseModel::writeObjectSpace(cDraw& ctx, const KxMatrix44& world) {
    f32* block = takeBlock(ctx, BLOCK_OBJECT_SPACE, OBJECT_SPACE_WORDS);
    if (block == nullptr) return;
    const KxVector3 offset = mpModel != nullptr ? mpModel->mPositionOffset : KxVector3{};
    block[0] = offset.x;
    block[1] = offset.y;
    block[2] = offset.z;
    block[3] = mpModel != nullptr ? mpModel->mPositionScale : 1.0f;
    writeTransposedRows(world, block + 4);
    writeTransposedRows(kxInverseOrIdentity(world), block + 16);
}
