// Lights for a draw: the selection of the lights that reach an object, the
// harmonics block that folds global lights, local lights, shadow regions and
// the ambient light together, and the per-light blocks of local lights.
#include <algorithm>
#include <cstring>

#include "app/unit/cUnit.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxGeomAABB.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/scene/SceneLightKeys.h"
#include "render/scene/SceneUnits.h"
#include "render/shader/sShader2.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kSlotHarmonics = 561;
constexpr u32 kSlotGroup = 562;
constexpr u32 kSlotLocal = 564;
constexpr u32 kSlotLocalDeferred = 565;
constexpr u32 kSlotTypeRanges = 748;
constexpr u32 kSlotEnvironment = 920;
constexpr u32 kSlotHarmonicsSwitch = 1364;
constexpr u32 kSlotNoHarmonics = 1365;
constexpr u32 kNoHarmonicsWord = 0xBEAAB555;
constexpr u32 kEnvironmentWord = 0xF1D7E000;
constexpr u32 kSlotIndexTextureA = 881;
constexpr u32 kSlotIndexTextureB = 889;
constexpr u32 kSlotIndexParamA = 1386;
constexpr u32 kSlotIndexParamB = 1394;
constexpr u32 kLocalLightFloats = 48;
constexpr u32 kDeferredLighting = 0x4000;
constexpr f32 kQueryMargin = 0.04f;

bool isLocal(const cSceneLight* light) { return (light->getLightFlags() & cSceneLight::FLAG_LOCAL) != 0; }
const void* addressOf(const cSceneLight* light) { return dynamic_cast<const void*>(light); }

// The running list of a light gathering.
struct LightList {
    sScene* mpScene;
    cSceneLight** mpOut;
    u32 mCount;
    u32 mMax;
    u32 mGroup;
    u32 mViewportMask;
    KxSphere mSphere;
};

// The running sum of a harmonics accumulation.
struct HarmonicsSum {
    sScene* mpScene;
    cDraw* mpContext;
    u32 mGroup;
    u32 mViewportMask;
    KxSphere mSphere;
    f32 mSum[36];
    bool mAny;
};

// Inserted by priority among all entries. In the tree's order, equal
// priorities fall back to addresses (local lights only), so the result does
// not depend on how the tree reports its leaves; the scan meets lights in
// address order and places a light after its equals.
void insertByPriority(LightList& list, cSceneLight* light, bool byAddress) {
    const u32 priority = light->getPriority();
    u32 at = list.mCount;
    for (u32 i = 0; i < list.mCount; ++i) {
        const cSceneLight* entry = list.mpOut[i];
        if (entry->getPriority() < priority) {
            at = i;
            break;
        }
        if (byAddress && entry->getPriority() == priority && isLocal(entry) &&
            addressOf(entry) >= addressOf(light)) {
            at = i;
            break;
        }
    }
    if (at == list.mCount) {
        if (list.mCount < list.mMax) list.mpOut[list.mCount++] = light;
        return;
    }
    const u32 last = std::min(list.mCount, list.mMax - 1);
    for (u32 i = last; i > at; --i) list.mpOut[i] = list.mpOut[i - 1];
    list.mpOut[at] = light;
    if (list.mCount < list.mMax) ++list.mCount;
}

cSceneLight* lightOf(void* unit) { return unit != nullptr ? dynamic_cast<cSceneLight*>(static_cast<cUnit*>(unit)) : nullptr; }

void setBoxOf(KxGeomAABB& query, const KxSphere& sphere) {
    const f32 r = sphere.r + kQueryMargin;
    query.mAABB = {{sphere.pos.x - r, sphere.pos.y - r, sphere.pos.z - r, 0.0f},
                   {sphere.pos.x + r, sphere.pos.y + r, sphere.pos.z + r, 0.0f}};
}

u32 viewportMaskOf(u32 viewport) { return viewport < 32 ? 1u << viewport : 0u; }

// Sloan's irradiance form of the harmonics: A, B per channel and C.
void writeIrradiance(f32* block, const f32 (&l)[3][12]) {
    constexpr f32 c0 = 0.28209478f, c1 = 0.325735f, c2 = 0.2731371f, c3 = 0.07884789f, c4 = 0.13656855f;
    for (u32 x = 0; x < 3; ++x) {
        f32* a = block + 8 + 4 * x;
        a[0] = -c1 * l[x][3];
        a[1] = -c1 * l[x][1];
        a[2] = c1 * l[x][2];
        a[3] = c0 * l[x][0] - c3 * l[x][6];
        f32* b = block + 20 + 4 * x;
        b[0] = c2 * l[x][4];
        b[1] = -c2 * l[x][5];
        b[2] = 3.0f * c3 * l[x][6];
        b[3] = -c2 * l[x][7];
    }
    f32* c = block + 32;
    c[0] = c4 * l[0][8];
    c[1] = c4 * l[1][8];
    c[2] = c4 * l[2][8];
    c[3] = 1.0f;
}

}  // namespace

bool sScene::passesLightFilter(const cUnit* unit, const cSceneLight* light, u32 group, u32 viewportMask) const {
    return light != nullptr && (light->getLightGroup() & group) != 0 && isUnitVisible(unit, viewportMask);
}

s32 sScene::lightQueryCallback(void*, const KxGeometry*, void* user, void* param) {
    LightList& list = *static_cast<LightList*>(param);
    cSceneLight* light = lightOf(user);
    if (!list.mpScene->passesLightFilter(static_cast<cUnit*>(user), light, list.mGroup, list.mViewportMask)) return 0;
    if (light->getLightShader() == 0 || !KxCollision::isHitSphereSphere(light->getLightSphere(), list.mSphere)) return 0;
    insertByPriority(list, light, true);
    return 0;
}

u32 sScene::gatherLights(cSceneLight** out, u32 viewport, u32 group, u32 max, const KxSphere& sphere) {
    if (out == nullptr || max == 0) return 0;
    LightList list{this, out, 0, max, group, viewportMaskOf(viewport), sphere};
    const KindRange globals = getKindRange(KIND_GLOBAL_LIGHT);
    for (u32 i = globals.mFirst; i < globals.mFirst + globals.mCount && list.mCount < max; ++i) {
        cSceneLight* light = lightOf(mpUnits[i]);
        if (passesLightFilter(mpUnits[i], light, group, list.mViewportMask) && light->getLightShader() != 0) {
            out[list.mCount++] = light;
        }
    }
    if (mUseBVH && mpTrees[TREE_LIGHTS] != nullptr) {
        KxGeomAABB query;
        setBoxOf(query, sphere);
        mpTrees[TREE_LIGHTS]->traverse(&query, this, &lightQueryCallback, &list, true);
        return list.mCount;
    }
    const KindRange locals = getKindRange(KIND_LOCAL_LIGHT);
    for (u32 i = locals.mFirst; i < locals.mFirst + locals.mCount; ++i) {
        cSceneLight* light = lightOf(mpUnits[i]);
        if (!passesLightFilter(mpUnits[i], light, group, list.mViewportMask)) continue;
        if (light->getLightShader() == 0 || !KxCollision::isHitSphereSphere(light->getLightSphere(), sphere)) continue;
        insertByPriority(list, light, false);
    }
    return list.mCount;
}

// Adds the light's harmonics when it contributes to them.
void sScene::addHarmonics(void* sum, cUnit* unit, cSceneLight* light) {
    HarmonicsSum& total = *static_cast<HarmonicsSum*>(sum);
    if (!passesLightFilter(unit, light, total.mGroup, total.mViewportMask)) return;
    if ((light->getLightFlags() & cSceneLight::FLAG_HARMONICS) == 0) return;
    f32 record[36] = {};
    if (!light->computeHarmonics(*total.mpContext, total.mSphere, record)) return;
    for (u32 i = 0; i < 36; ++i) total.mSum[i] = total.mAny ? total.mSum[i] + record[i] : record[i];
    total.mAny = true;
}

s32 sScene::lightAccumulateCallback(void*, const KxGeometry*, void* user, void* param) {
    HarmonicsSum& total = *static_cast<HarmonicsSum*>(param);
    cSceneLight* light = lightOf(user);
    if (light != nullptr && KxCollision::isHitSphereSphere(light->getLightSphere(), total.mSphere)) {
        total.mpScene->addHarmonics(&total, static_cast<cUnit*>(user), light);
    }
    return 0;
}

void sScene::accumulateLights(cDraw& context, u32 group, u32 flags, const KxSphere& sphere) {
    const u32 viewportMask = viewportMaskOf(context.getViewportNumber());
    f32 shadowFactors[2] = {0.0f, 0.0f};
    if ((flags & LIGHTS_SHADOW_REGIONS) != 0) {
        const KindRange regions = getKindRange(KIND_SHADOW_REGION);
        for (u32 i = regions.mFirst; i < regions.mFirst + regions.mCount; ++i) {
            cSceneShadowRegion* region = mpUnits[i] != nullptr ? dynamic_cast<cSceneShadowRegion*>(mpUnits[i]) : nullptr;
            if (region == nullptr || !isUnitVisible(mpUnits[i], viewportMask)) continue;
            if (!KxCollision::isHitSphereSphere(region->getRegionSphere(), sphere)) continue;
            f32& factor = shadowFactors[region->getShadowGroup() != 0 ? 1 : 0];
            factor = std::max(factor, region->getFactor(sphere));
        }
    }
    HarmonicsSum total{this, &context, group, viewportMask, sphere, {}, false};
    if ((flags & LIGHTS_HARMONICS) != 0) {
        const KindRange globals = getKindRange(KIND_GLOBAL_LIGHT);
        for (u32 i = globals.mFirst; i < globals.mFirst + globals.mCount; ++i) {
            addHarmonics(&total, mpUnits[i], lightOf(mpUnits[i]));
        }
        if (mUseBVH && mpTrees[TREE_LIGHTS] != nullptr) {
            KxGeomAABB query;
            setBoxOf(query, sphere);
            mpTrees[TREE_LIGHTS]->traverse(&query, this, &lightAccumulateCallback, &total, true);
        } else {
            const KindRange locals = getKindRange(KIND_LOCAL_LIGHT);
            for (u32 i = locals.mFirst; i < locals.mFirst + locals.mCount; ++i) {
                lightAccumulateCallback(this, nullptr, mpUnits[i], &total);
            }
        }
    }
    if (total.mAny) {
        nSceneSlots::resetToDefault(context, kSlotHarmonicsSwitch);
    } else {
        context.setSlot(kSlotHarmonicsSwitch, context.getDefault(kSlotNoHarmonics), kNoHarmonicsWord);
    }
    f32 ambient[5] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    rTexture* environment = nullptr;
    const KindRange ambients = getKindRange(KIND_AMBIENT_LIGHT);
    for (u32 i = ambients.mFirst; i < ambients.mFirst + ambients.mCount; ++i) {
        cSceneAmbientLight* light = mpUnits[i] != nullptr ? dynamic_cast<cSceneAmbientLight*>(mpUnits[i]) : nullptr;
        if (!passesLightFilter(mpUnits[i], lightOf(mpUnits[i]), group, viewportMask) || light == nullptr) continue;
        const KxVector4 colour = light->getAmbientColor();
        ambient[0] = colour.x;
        ambient[1] = colour.y;
        ambient[2] = colour.z;
        ambient[3] = light->getLightMapAtten();
        ambient[4] = light->getEnvMapAtten();
        environment = light->getEnvCubeTexture();
        break;
    }
    if ((flags & LIGHTS_ENVIRONMENT) != 0) {
        nDraw::Texture* cube = environment != nullptr ? environment->getTexture() : nullptr;
        if (cube == nullptr) cube = mpResourceTextures[RES_DEFAULT_CUBE];
        if (cube != nullptr) cube->stamp();
        context.setSlot(kSlotEnvironment, cube, cube != nullptr ? cube->mCRC | kEnvironmentWord : kEnvironmentWord);
    } else if (context.getSlot(kSlotEnvironment).mpValue != nullptr) {
        context.setSlot(kSlotEnvironment, nullptr, 0);
    }
    f32 coefficients[3][12] = {};
    for (u32 x = 0; x < 3; ++x) {
        if (total.mAny) {
            std::memcpy(coefficients[x], total.mSum + 12 * x, sizeof(coefficients[x]));
        } else {
            coefficients[x][0] = ambient[x];
        }
    }
    f32 block[38] = {};
    std::memcpy(block, ambient, sizeof(ambient));
    block[5] = shadowFactors[0];
    block[6] = shadowFactors[1];
    const sRender* render = sRender::getInstance();
    block[7] = render != nullptr ? render->mDeferredLightingDiffuseLuminanceThreshold : 0.0f;
    writeIrradiance(block, coefficients);
    const f32 divisor = render != nullptr ? render->getLightAccumulationDivisor() : 1.0f;
    block[36] = divisor != 0.0f ? 1.0f / divisor : 1.0f;
    block[37] = render != nullptr ? render->getHalfLambertBlend() : 1.0f;
    context.setConstants(kSlotHarmonics, block, 38, true);
}

// The ordering key: lights of one shader pair and cookie decode mode meet.
u32 sScene::localLightKey(const cSceneLight* light) const {
    const u32 shader = light->getLightShader();
    u32 first = 0;
    if (mUseApproximateLighting) {
        const bool disabled = (light->getLightFlags() & cSceneLight::FLAG_APPROXIMATE_DISABLE) != 0;
        first = (disabled ? shader : light->getApproximateShader()) & 0xFFF;
    }
    const rTexture* cookie = light->getCookie();
    const nDraw::Texture* texture = cookie != nullptr ? cookie->getTexture() : nullptr;
    const u32 cookieBits = texture == nullptr ? 0x1000u : texture->MiscFlags & 0xFF000u;
    return ((first + (shader & 0xFFF)) & 0xFFFF) << 16 | cookieBits;
}

void sScene::setupLocalLights(cDraw& context, u32 group, u32 max, const KxSphere& sphere) {
    cSceneLight* lights[MAX_LOCAL_LIGHTS] = {};
    const u32 n = gatherLights(lights, context.getViewportNumber(), group, std::min(max, MAX_LOCAL_LIGHTS), sphere);
    // Selection sort: the first smallest key of the rest comes forward.
    for (u32 p = 0; p < n; ++p) {
        u32 best = p;
        for (u32 i = p + 1; i < n; ++i) {
            if (localLightKey(lights[i]) < localLightKey(lights[best])) best = i;
        }
        std::swap(lights[p], lights[best]);
    }
    f32 local[MAX_LOCAL_LIGHTS * kLocalLightFloats] = {};
    f32 deferred[MAX_LOCAL_LIGHTS * kLocalLightFloats] = {};
    const sRender* render = sRender::getInstance();
    const nDraw::Scene* target = context.getScene();
    const bool withDeferred = (render == nullptr || !render->mDeferredLightingForcedForwardRendering) &&
                              target != nullptr && (target->mSceneFlags & kDeferredLighting) != 0;
    nSceneSlots::copyDefaults(context, kSlotLocal, local, sizeof(local) / 4);
    if (withDeferred) nSceneSlots::copyDefaults(context, kSlotLocalDeferred, deferred, sizeof(deferred) / 4);
    for (u32 i = 0; i < n; ++i) {
        if (mUseBruteForceLighting) {
            const u32 flags = lights[i]->getLightFlags();
            lights[i]->setLightFlags(flags & ~cSceneLight::FLAG_APPROXIMATE_DISABLE);
            lights[i]->setupLocalConstants(context, i, true, 0);
            lights[i]->setLightFlags(flags);
        } else {
            lights[i]->setupLocalConstants(context, i, mUseApproximateLighting, 0);
        }
        nSceneSlots::copyBlock(context, kSlotLocal, local + kLocalLightFloats * i, kLocalLightFloats);
        if (withDeferred) nSceneSlots::copyBlock(context, kSlotLocalDeferred, deferred + kLocalLightFloats * i, kLocalLightFloats);
    }
    nSceneSlots::bindBlock(context, kSlotLocal, local, sizeof(local) / 4);
    if (withDeferred) nSceneSlots::bindBlock(context, kSlotLocalDeferred, deferred, sizeof(deferred) / 4);
    const sShader2* shader = sShader2::getInstance();
    if (mUseBruteForceLighting || shader == nullptr || shader->mUseReferenceShader) {
        s32 ranges[10];
        for (u32 g = 0; g < 5; ++g) {
            ranges[2 * g] = 8;
            ranges[2 * g + 1] = 0;
        }
        for (u32 i = 0; i < n; ++i) {
            const u32 identity = mUseApproximateLighting ? lights[i]->getApproximateShader() : lights[i]->getLightShader();
            const s32 g = nSceneLightKeys::groupOf(identity);
            if (g < 0) continue;
            ranges[2 * g] = std::min(ranges[2 * g], s32(i));
            ranges[2 * g + 1] = std::max(ranges[2 * g + 1], s32(i));
        }
        context.setConstants(kSlotTypeRanges, ranges, 10, true);
    }
    for (u32 i = n; i < MAX_LOCAL_LIGHTS; ++i) {
        nSceneSlots::resetToDefault(context, kSlotIndexParamA + i);
        nSceneSlots::resetToDefault(context, kSlotIndexParamB + i);
        nSceneSlots::clearIfSet(context, kSlotIndexTextureA + i);
        nSceneSlots::clearIfSet(context, kSlotIndexTextureB + i);
    }
    setLightGroupConstant(context, group);
}

void sScene::setLightGroupConstant(cDraw& context, u32 group) {
    const f32* block = static_cast<const f32*>(context.getSlot(kSlotGroup).mpValue);
    if (block != nullptr && u32(block[0] * 255.0f) == (group & 255)) return;
    const f32 value = f32(group & 255) * 0.003921569f;
    context.setConstants(kSlotGroup, &value, 1, true);
}
