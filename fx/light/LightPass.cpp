// The deferred light pass of one light: into the translucent light
// accumulation when the scene target set has it, then into the main one.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fx/light/LightPassSlots.h"
#include "fx/light/cLightDrawHandler.h"
#include "fx/light/uLight.h"
#include "fx/shadow/uShadow.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/scene/sScene.h"

namespace {

constexpr f32 kLightPassShortest = 1.1920929e-7f;

bool lightPassIsDark(const uLight& light) {
    return std::fabs(light.mColor.x) < kLightPassShortest && std::fabs(light.mColor.y) < kLightPassShortest &&
           std::fabs(light.mColor.z) < kLightPassShortest;
}

// The handler's cull comes last; a light's draw has culled its sphere
// against the frustum before reading anything else of it.
bool lightPassRefuses(const cLightDrawHandler& handler, cDraw& draw, const uLight& light) {
    const sRender* render = sRender::getInstance();
    if (render != nullptr && render->mDeferredLightingForcedForwardRendering) return true;
    if (light.mKeyA == 0 || (light.mGroup & 0xFF) == 0) return true;
    if ((draw.getPassFlags() & (cDraw::PASS_LIGHT_SHADOWED | cDraw::PASS_LIGHT)) == 0) return true;
    const nDraw::Scene* targets = draw.getScene();
    if (targets == nullptr || (targets->mSceneFlags & nLightPassSlots::SCENE_DEFERRED) == 0) return true;
    return handler.isCulled(draw, light) || lightPassIsDark(light);
}

// The visible shadow mapped to the light, applied to the pass.
bool lightPassApplyMappedShadow(cDraw& draw, const uLight& light) {
    if ((draw.getPassFlags() & cDraw::PASS_LIGHT_SHADOWED) == 0) return false;
    const sScene* scene = sScene::getInstance();
    uShadow* shadow = scene != nullptr ? dynamic_cast<uShadow*>(scene->findShadowForLight(&light)) : nullptr;
    if (shadow == nullptr) return false;
    shadow->applyToLightPass(draw, false, false);
    // Bound as the package's programs are keyed (the draw layer's word).
    draw.bindDefault(nLightPassSlots::SHADOW, nLightPassSlots::SHADOW_MAPPED);
    return true;
}

// One of four variants by the light's shadow-group weights; without
// either group the group mask is not read.
void lightPassBindGroupVariant(cDraw& draw, const uLight& light, bool shadowed) {
    using namespace nLightPassSlots;
    const u32 index = (light.mShadowGroup0 > 0.0f ? 1u : 0u) | (light.mShadowGroup1 > 0.0f ? 2u : 0u);
    const u32 variant = (shadowed ? GROUP_SHADOWED : GROUP) + index;
    // Without a group the programs key as the plain light's; a group's
    // variant is bound as the package's programs are keyed.
    if (index == 0) {
        nSceneSlots::bindVariant(draw, GROUP, variant, variant);
    } else {
        draw.bindDefault(GROUP, variant);
    }
    const nDraw::Scene* targets = draw.getScene();
    draw.bindObject(TEXTURE_GROUP, index != 0 && targets != nullptr ? targets->mpLightMask : nullptr);
}

void lightPassBindTextures(cDraw& draw, bool translucent) {
    const nDraw::Scene* targets = draw.getScene();
    if (targets == nullptr) return;
    draw.bindObject(nLightPassSlots::TEXTURE_GBUFFER, translucent ? targets->mpGBufferTrans : targets->mpGBuffer);
    draw.bindObject(nLightPassSlots::TEXTURE_DEPTH, translucent ? targets->mpDSFBufferTrans : targets->mpDepthStencilRO);
}

// Sort items of one light stay together: its address above the selector bits.
void lightPassSortByLight(cDraw& draw, const uLight& light) {
    draw.setPriorityOffset(u32(reinterpret_cast<std::uintptr_t>(&light) >> 5));
}

// Where no local light reaches: the sum of the global approximate lights.
void lightPassWriteGlobalHarmonics(cDraw& draw, const uLight& light) {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return;
    const KxSphere nowhere{{FLT_MAX, FLT_MAX, FLT_MAX}, kLightPassShortest};
    scene->accumulateLights(draw, light.mGroup, sScene::LIGHTS_HARMONICS, nowhere);
}

}  // namespace

void drawLightPass(const cLightDrawHandler& handler, cDraw& draw, uLight& light) {
    using namespace nLightPassSlots;
    if (lightPassRefuses(handler, draw, light)) return;
    const bool shadowed = lightPassApplyMappedShadow(draw, light);
    light.bindToDraw(draw, 0, false);
    // The light function bound as the package's programs are keyed (the
    // draw layer's binding word, which the program caches carry), and the
    // light's rows in a block of the pass's own.
    draw.bindDefault(uLight::PARAM_FUNCTION, light.mKeyA & 0xFFF);
    draw.setConstants(LIGHT_ROWS, light.getBlock(uLight::FORM_A, light.getHalf()), LIGHT_ROW_FLOATS);
    lightPassBindGroupVariant(draw, light, shadowed);
    if ((draw.getScene()->mSceneFlags & SCENE_TRANSLUCENT) != 0) {
        lightPassBindTextures(draw, true);
        draw.setSceneTarget(TARGET_TRANSLUCENT, false);
        lightPassSortByLight(draw, light);
        handler.drawVolume(draw, light, true);
    }
    lightPassBindTextures(draw, false);
    const sRender* render = sRender::getInstance();
    const bool alternate = render != nullptr && (render->getFlags() & RENDER_ALTERNATE_MAIN) != 0;
    nSceneSlots::bindVariant(draw, MAIN, alternate ? MAIN_ALTERNATE : MAIN, alternate ? MAIN_ALTERNATE : MAIN);
    lightPassWriteGlobalHarmonics(draw, light);
    const nDraw::Scene* targets = draw.getScene();
    draw.bindObject(TEXTURE_MASK, targets != nullptr ? targets->mpAmbientMask : nullptr);
    draw.setSceneTarget(TARGET_MAIN, false);
    lightPassSortByLight(draw, light);
    handler.drawVolume(draw, light, false);
    nSceneSlots::resetToDefault(draw, SHADOW);
}
