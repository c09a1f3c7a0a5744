// Fog, tone map and shadows for a draw: the scene picks the unit of each
// kind that applies to the context and lets it write its constants, or
// writes neutral values when none applies.
#include <algorithm>

#include "app/unit/cUnit.h"
#include "render/device/cDraw.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/scene/SceneUnits.h"

namespace {

constexpr u32 kSlotFogBlock = 553;
constexpr u32 kFogResets[3] = {1323, 1330, 1303};
constexpr u32 kSlotToneMapBlock = 385;
constexpr u32 kSlotToneMapSwitch = 1072;
constexpr u32 kShadowListSize = 2;

u32 viewportMaskOf(const cDraw& context) {
    const u32 viewport = context.getViewportNumber();
    return viewport < 32 ? 1u << viewport : 0u;
}

// A shadow drawn on its own (not through a light) and seen by the viewport.
cSceneShadow* freeShadowOf(const sScene& scene, cUnit* unit, u32 viewportMask) {
    cSceneShadow* shadow = unit != nullptr ? dynamic_cast<cSceneShadow*>(unit) : nullptr;
    if (shadow == nullptr || shadow->isAttachedToLight() || !scene.isUnitVisible(unit, viewportMask)) return nullptr;
    return shadow;
}

}  // namespace

// The last unit of the kind range drawn in the context's pass and viewport.
cUnit* sScene::lastApplicable(const cDraw& context, u32 kind) const {
    const KindRange range = getKindRange(kind);
    const u32 viewportMask = viewportMaskOf(context);
    cUnit* found = nullptr;
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cUnit* unit = mpUnits[i];
        if (unit == nullptr || (unit->getDrawMode() & context.getPassMask()) == 0) continue;
        if (isUnitVisible(unit, viewportMask)) found = unit;
    }
    return found;
}

void sScene::applyFog(cDraw& context, u32 mask) {
    const KindRange range = getKindRange(KIND_FOG);
    const u32 viewportMask = viewportMaskOf(context);
    cSceneFog* applied = nullptr;
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cUnit* unit = mpUnits[i];
        cSceneFog* fog = unit != nullptr ? dynamic_cast<cSceneFog*>(unit) : nullptr;
        if (fog == nullptr || (unit->getDrawMode() & context.getPassMask()) == 0) continue;
        if (isUnitVisible(unit, viewportMask) && (fog->getFogMask() & mask) != 0) applied = fog;
    }
    if (applied != nullptr) {
        applied->apply(context);
        return;
    }
    for (u32 slot : kFogResets) nSceneSlots::resetToDefault(context, slot);
    // The neutral block starts from the descriptor's defaults, never from
    // what frame memory held before.
    f32 block[20] = {};
    nSceneSlots::copyDefaults(context, kSlotFogBlock, block, 20);
    // No colour, density, start or distance factor.
    for (u32 i : {0u, 1u, 2u, 3u, 6u, 7u}) block[i] = 0.0f;
    context.setConstants(kSlotFogBlock, block, 20, true);
}

void sScene::applyToneMap(cDraw& context) {
    cUnit* unit = lastApplicable(context, KIND_TONE_MAP);
    cSceneToneMap* control = unit != nullptr ? dynamic_cast<cSceneToneMap*>(unit) : nullptr;
    if (control != nullptr) {
        control->apply(context);
        return;
    }
    const f32 neutral[4] = {0.5f, 2.0f, 1.0f, 1.0f};
    context.setConstants(kSlotToneMapBlock, neutral, 4, true);
    nSceneSlots::resetToDefault(context, kSlotToneMapSwitch);
}

bool sScene::applyShadow(cDraw& context, u32 index) {
    const KindRange range = getKindRange(KIND_SHADOW);
    const u32 viewportMask = viewportMaskOf(context);
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cSceneShadow* shadow = freeShadowOf(*this, mpUnits[i], viewportMask);
        if (shadow == nullptr || shadow->getShadowIndex() != index) continue;
        shadow->apply(context, true, true);
        return true;
    }
    return false;
}

bool sScene::applyShadowOfKey(cDraw& context, u64 key) {
    if (key == 0) return false;
    const KindRange range = getKindRange(KIND_SHADOW);
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cSceneShadow* shadow = mpUnits[i] != nullptr ? dynamic_cast<cSceneShadow*>(mpUnits[i]) : nullptr;
        if (shadow == nullptr || shadow->getShadowKey() != key || !isUnitDrawn(mpUnits[i])) continue;
        shadow->apply(context, false, false);
        return true;
    }
    return false;
}

void sScene::selectShadows(cDraw& context, u32 indexMask, u32 count0, u32 count1, const KxSphere& sphere) {
    const u32 capacity[2] = {std::min(count0, kShadowListSize), std::min(count1, kShadowListSize)};
    cSceneShadow* lists[2][kShadowListSize] = {};
    u32 counts[2] = {0, 0};
    const KindRange range = getKindRange(KIND_SHADOW);
    const u32 viewportMask = viewportMaskOf(context);
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cSceneShadow* shadow = freeShadowOf(*this, mpUnits[i], viewportMask);
        // Shadow indexes other than 0 and 1 have no list.
        const u32 e = shadow != nullptr ? shadow->getShadowIndex() : 2;
        if (e > 1 || (indexMask & (1u << e)) == 0 || capacity[e] == 0 || !shadow->overlaps(sphere)) continue;
        cSceneShadow** list = lists[e];
        u32 at = counts[e];
        for (u32 j = 0; j < counts[e]; ++j) {
            if (list[j]->getOrder() > shadow->getOrder()) {
                at = j;
                break;
            }
        }
        if (at >= capacity[e]) continue;
        for (u32 j = std::min(counts[e], capacity[e] - 1); j > at; --j) list[j] = list[j - 1];
        list[at] = shadow;
        if (counts[e] < capacity[e]) ++counts[e];
    }
    for (u32 e = 0; e < 2; ++e) {
        for (u32 j = 0; j < kShadowListSize; ++j) {
            if (j < counts[e]) {
                lists[e][j]->applyAtIndex(context, 2 * e + j);
            } else {
                clearShadowIndex(context, 2 * e + j);
            }
        }
    }
}

void sScene::setShadowIndexClearer(ShadowIndexClearer clearer) { spShadowIndexClearer = clearer; }

void sScene::clearShadowIndex(cDraw& context, u32 index) {
    if (spShadowIndexClearer != nullptr) spShadowIndexClearer(context, index);
}

void sScene::clearShadows(cDraw& context) {
    for (u32 index = 0; index < 4; ++index) clearShadowIndex(context, index);
}

cUnit* sScene::findShadowForLight(const cUnit* light) const {
    if (light == nullptr) return nullptr;
    const KindRange range = getKindRange(KIND_SHADOW);
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cSceneShadow* shadow = mpUnits[i] != nullptr ? dynamic_cast<cSceneShadow*>(mpUnits[i]) : nullptr;
        if (shadow == nullptr || !shadow->isAttachedToLight() || shadow->getAttachedLight() != light) continue;
        if (isUnitDrawn(mpUnits[i])) return mpUnits[i];
    }
    return nullptr;
}

bool sScene::hasMultipleShadows() const {
    u32 counts[2] = {0, 0};
    const KindRange range = getKindRange(KIND_SHADOW);
    for (u32 i = range.mFirst; i < range.mFirst + range.mCount; ++i) {
        cSceneShadow* shadow = mpUnits[i] != nullptr ? dynamic_cast<cSceneShadow*>(mpUnits[i]) : nullptr;
        if (shadow == nullptr || shadow->isAttachedToLight() || !isUnitDrawn(mpUnits[i])) continue;
        if (shadow->getShadowIndex() < 2) ++counts[shadow->getShadowIndex()];
    }
    return counts[0] > 1 || counts[1] > 1;
}
