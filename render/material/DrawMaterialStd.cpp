#include "render/material/DrawMaterialStd.h"

#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(nDraw::MaterialStd, nDraw::Material, 0);
KX_DEFINE_CLASS(nDraw::MaterialStdEst, nDraw::MaterialStd, 0);
KX_DEFINE_CLASS(nDraw::MaterialStdPN, nDraw::MaterialStd, 0);
KX_DEFINE_CLASS(nDraw::MaterialStdDM, nDraw::MaterialStd, 0);

namespace nDraw {

namespace {

constexpr u32 PASS_TANGENT_ONLY = 0x4000;
constexpr u32 CTX_EXTRA_PASSES = cDraw::CTX_EXTRA_PASSES;
constexpr u32 CTX_SKIP_GBUFFER = 0x200;
constexpr u32 SCENE_DEFERRED = 0x4000;
constexpr u32 SCENE_TRANSPARENCY = 0x2000;
constexpr u32 SCENE_TANGENTS = 0x100000;
constexpr u32 WHITE = 0xFFFFFFFF;

// Elements 0-3 of the transparency block by render-flag bits 23-24; the
// loader refuses the value 3, which binding reads as row 0.
constexpr f32 TRANSPARENT_ROWS[3][4] = {{1, 0, -0.4f, 0.4f}, {0, 1, 0.4f, -0.4f}, {1, 1, -0.4f, -0.4f}};

// The texture of colour target `position` of scene-target index `index`.
Texture* sceneTexture(const Scene* scene, u32 index, u32 position) {
    return scene != nullptr ? scene->mColorTargets[index][position] : nullptr;
}

// Binds a scene texture with its slot's hash bits; a missing one binds nothing.
void bindTexture(cDraw* draw, u32 slot, Texture* texture, u32 hashBits) {
    if (texture == nullptr) return;
    texture->stamp();
    draw->setSlot(slot, texture, texture->mCRC | hashBits);
}

void bindOwnDefault(cDraw* draw, u32 slot) { draw->setSlot(slot, draw->getDefault(slot), slot); }

bool isColourTarget(u32 target) { return target == 12 || target == 13; }

bool sceneAttributeSet() {
    const sRender* render = sRender::getInstance();
    return render != nullptr && (render->getSceneAttributeBits() & 0x200000) != 0;
}

}  // namespace

u32 MaterialStd::begin(cDraw* draw, u32 requested) {
    u32 passes = Material::begin(draw, requested);
    if (draw == nullptr) return passes;
    if (passes > 0) {
        passes = extendForScene(draw, passes);
        return passes + (tangentPassApplies(draw) ? 1 : 0);
    }
    const u32 target = requested < 25 ? requested : mRenderFlags >> 26 & 31;
    if ((draw->getPassMask() & PASS_TANGENT_ONLY) == 0 || !isColourTarget(target)) return 0;
    if (sScene* scenes = sScene::getInstance()) scenes->applyFog(*draw, 0);
    applyState(draw, 3);
    return 1;
}

bool MaterialStd::tangentPassApplies(const cDraw* draw) const {
    const sRender* render = sRender::getInstance();
    const Scene* scene = draw->getScene();
    return (mOptions & OPT_EXTRA_PASS) != 0 && isColourTarget(draw->getSceneTargetIndex()) && render != nullptr &&
           render->mTangentRendering && scene != nullptr && (scene->mSceneFlags & SCENE_TANGENTS) != 0;
}

u32 MaterialStd::extendForScene(cDraw* draw, u32 passes) {
    const sRender* render = sRender::getInstance();
    const Scene* scene = draw->getScene();
    if (render == nullptr || render->mDeferredLightingForcedForwardRendering || scene == nullptr ||
        (scene->mSceneFlags & SCENE_DEFERRED) == 0) {
        return passes;
    }
    const u32 target = draw->getSceneTargetIndex();
    const bool transparent = target == 17 && (scene->mSceneFlags & SCENE_TRANSPARENCY) != 0 &&
                             (mParameterWord & PW_SCENE_17) != 0;
    if (!transparent && target != 12 && target != 13 && target != 15) return passes;
    if ((draw->getPassMask() & 0x11) == 0) return passes;
    if (!slotHolds(*draw, 0x595, 0x1A1C7593) && !slotHolds(*draw, 0x595, 0x7A331594)) return passes;
    draw->setContextFlags(draw->getContextFlags() & ~CTX_EXTRA_PASSES);
    if (transparent) {
        static constexpr u32 SIZES[3][2] = {{0x598, 0x1E320598}, {0x599, 0x22920599}, {0x59A, 0x9FFED59A}};
        const u32 mode = scene->mTransparentSizeMode == 0 ? 0 : scene->mTransparentSizeMode == 1 ? 1 : 2;
        draw->setSlot(0x597, draw->getDefault(SIZES[mode][0]), SIZES[mode][1]);
        const u32 row = mRenderFlags >> 23 & 3;
        f32* block = newContextBlock(draw, 0x233, 4, true);
        if (block != nullptr) {
            for (u32 i = 0; i < 4; ++i) block[i] = TRANSPARENT_ROWS[row < 3 ? row : 0][i];
            pointContextSlot(draw, 0x233, block);
        }
        bindTexture(draw, 0x384, sceneTexture(scene, 8, 1), 0xF0061000);
        bindTexture(draw, 0x381, sceneTexture(scene, 9, 0), 0x225B6000);
    } else {
        bindOwnDefault(draw, 0x597);
        bindTexture(draw, 0x381, sceneTexture(scene, 7, 0), 0x225B6000);
    }
    switch (scene->mLightAccumulationCount) {
    case 0: draw->setSlot(0x595, draw->getDefault(0x59B), 0x3DCF859B); break;
    case 1: draw->setSlot(0x595, draw->getDefault(0x59C), 0xFA80B59C); break;
    case 2:
        draw->setSlot(0x595, draw->getDefault(0x59D), 0x6820D59D);
        bindTexture(draw, 0x382, sceneTexture(scene, transparent ? 9 : 7, 1), 0x51520000);
        break;
    default: break;
    }
    return passes + 1;
}

bool MaterialStd::beginExtraPass(cDraw* draw, u32 pass) {
    if (draw == nullptr) return false;
    draw->setContextFlags(draw->getContextFlags() | CTX_EXTRA_PASSES);
    if (pass == 1) {
        beginTangentPass(draw);
        return true;
    }
    if (pass != 0) return false;
    return beginGBufferPass(draw);
}

void MaterialStd::beginTangentPass(cDraw* draw) {
    draw->setSceneTarget(11, false);
    applyState(draw, 0);
    for (u32 slot : {0x5C8u, 0x5B6u, 0x5ACu, 0x603u, 0x5D5u, 0x5FDu, 0x607u, 0x611u}) bindOwnDefault(draw, slot);
    draw->setSlot(0x595, draw->getDefault(0x5BE), 0xDC2405BE);
    draw->setSlot(0x621, draw->getDefault(0x919), 0x88F81919);
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C6), 0);
}

bool MaterialStd::beginGBufferPass(cDraw* draw) {
    const sScene* scenes = sScene::getInstance();
    if (scenes != nullptr && scenes->mUseBruteForceLighting) {
        const u32 identity = scenes->getBruteForceIdentity();
        draw->setSlot(0x595, draw->getDefault(identity), identity ^ 0x23990000);
    } else {
        bindOwnDefault(draw, 0x595);
    }
    if ((draw->getContextFlags() & CTX_SKIP_GBUFFER) != 0) return false;
    const u32 target = draw->getSceneTargetIndex();
    const Scene* scene = draw->getScene();
    if (target == 17) {
        draw->setSceneTarget(8, false);
        const s32 priority = s32(draw->getState().mSceneWord) >> 5;
        draw->setBasePriority(u32(-priority - 4096));
        applyState(draw, 2);
        if (scene == nullptr || scene->mTransparentSizeMode != 0) {
            setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C3), 0);
        } else {
            setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x292), u8((mRenderFlags >> 23 & 3) + 2));
        }
        setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    } else if (target == 15) {
        draw->setSceneTarget(5, false);
        applyState(draw, 1);
        setContextBlend(draw, slotObject<BlendState>(*draw, 0x1B0), WHITE);
        draw->setSlot(0x750, draw->getDefault(0x752), 0x9AC50752);
        return true;
    } else {
        draw->setSceneTarget(4, false);
        applyState(draw, 1);
        setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    }
    if ((mOptions & OPT_SCENE_ATTRIBUTE) != 0 && sceneAttributeSet()) {
        draw->setSlot(0x750, draw->getDefault(0x751), 0x86C27751);
    } else {
        bindOwnDefault(draw, 0x750);
    }
    return true;
}

void MaterialStd::endExtraPass(cDraw* draw, u32) {
    if (draw != nullptr && draw->getSceneTargetIndex() == 11) bindOwnDefault(draw, 0x621);
}

}  // namespace nDraw
