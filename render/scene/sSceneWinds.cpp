// Grass winds for a draw or a simulation: directional winds first, then the
// local winds reaching a box by priority, with the constants and shader
// switches of wind-animated draws.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "app/unit/cUnit.h"
#include "core/object/KxDTI.h"
#include "geometry/shape/KxGeomAABB.h"
#include "render/device/cDraw.h"
#include "render/scene/SceneDrawSlots.h"
#include "render/scene/SceneUnits.h"
#include "render/scene/SceneWindKind.h"

namespace {

constexpr u32 kSlotWinds = 545;
constexpr u32 kWindFloats = 100;
constexpr u32 kSlotUberSwitch = 1288;
constexpr u32 kSlotNoWinds = 1289;
constexpr u32 kNoWindsWord = 0xFD9F6509;
constexpr u32 kSwitchSlots[3] = {1284, 1285, 1286};
constexpr u32 kSwitchSources[3] = {1281, 1282, 1283};
constexpr u32 kSwitchWords[3] = {0x7D8501, 0x3E648502, 0x820A2503};

// The cross-cast from a unit to its wind side walks the class tree and
// compares type names, and draws ask for the winds of every primitive. For
// one dynamic type the wind side always lies at the same distance from the
// unit, so each thread keeps that distance for the types it last met.
struct WindSide {
    const std::type_info* mpType = nullptr;
    bool mIsWind = false;
    std::ptrdiff_t mDistance = 0;
};
constexpr u32 kWindSideMemo = 4;

cSceneWind* windOf(void* address) {
    if (address == nullptr) return nullptr;
    auto* unit = static_cast<cUnit*>(address);
    thread_local WindSide memo[kWindSideMemo];
    thread_local u32 next = 0;
    const std::type_info* type = &typeid(*unit);
    for (const WindSide& side : memo) {
        if (side.mpType != type) continue;
        return side.mIsWind ? reinterpret_cast<cSceneWind*>(reinterpret_cast<char*>(unit) + side.mDistance) : nullptr;
    }
    cSceneWind* wind = dynamic_cast<cSceneWind*>(unit);
    const std::ptrdiff_t distance = wind != nullptr ? reinterpret_cast<char*>(wind) - reinterpret_cast<char*>(unit) : 0;
    memo[next] = WindSide{type, wind != nullptr, distance};
    next = (next + 1) % kWindSideMemo;
    return wind;
}
const void* addressOf(const cSceneWind* wind) { return dynamic_cast<const void*>(wind); }

bool boxesOverlap(const sScene::Box& a, const sScene::Box& b) {
    return cDynamicBVHCollision::overlaps(a, b);
}

struct WindList {
    sScene* mpScene;
    cSceneWind** mpList;
    u32 mFirst;
    u32 mCount;
    u32 mMax;
    u32 mTypes;
    u32 mGroups;
};

// Local winds by priority into [first, count). Through the tree an equal
// priority falls back to the address, so the order never depends on the
// tree's; the scan keeps table order among equals.
void insertWind(WindList& list, cSceneWind* wind, bool byAddress) {
    for (u32 i = list.mFirst; i < list.mCount; ++i) {
        if (list.mpList[i] == wind) return;
    }
    const u32 priority = wind->getWindPriority();
    u32 at = list.mCount;
    for (u32 i = list.mFirst; i < list.mCount; ++i) {
        const u32 other = list.mpList[i]->getWindPriority();
        if (other < priority || (byAddress && other == priority && addressOf(list.mpList[i]) >= addressOf(wind))) {
            at = i;
            break;
        }
    }
    if (at == list.mCount) {
        if (list.mCount < list.mMax) list.mpList[list.mCount++] = wind;
        return;
    }
    for (u32 i = std::min(list.mCount, list.mMax - 1); i > at; --i) list.mpList[i] = list.mpList[i - 1];
    list.mpList[at] = wind;
    if (list.mCount < list.mMax) ++list.mCount;
}

}  // namespace

bool sScene::passesWindFilter(const cUnit* unit, const cSceneWind* wind, u32 types, u32 groups) const {
    return wind != nullptr && isUnitDrawn(unit) && (wind->getWindType() & types) != 0 &&
           (wind->getWindGroup() & groups) != 0;
}

s32 sScene::windQueryCallback(void*, const KxGeometry*, void* user, void* param) {
    WindList& list = *static_cast<WindList*>(param);
    cSceneWind* wind = windOf(user);
    if (list.mpScene->passesWindFilter(static_cast<cUnit*>(user), wind, list.mTypes, list.mGroups)) {
        insertWind(list, wind, true);
    }
    return 0;
}

u32 sScene::collectWinds(cSceneWind** list, u32 max, const Box& box, u32 types, u32 groups, bool exactType,
                         u32& directional) {
    max = std::min(max, MAX_WINDS);
    u32 count = 0;
    const KindRange globals = getKindRange(KIND_DIRECTIONAL_WIND);
    for (u32 i = globals.mFirst; i < globals.mFirst + globals.mCount && count < max; ++i) {
        cSceneWind* wind = windOf(mpUnits[i]);
        if (!passesWindFilter(mpUnits[i], wind, types, groups)) continue;
        const bool directionalWind = exactType ? wind->getWindType() == cSceneWind::TYPE_DIRECTION
                                               : nSceneWind::isDirectional(wind);
        if (directionalWind) list[count++] = wind;
    }
    directional = count;
    WindList local{this, list, count, count, max, types, groups};
    if (mUseBVH && mpTrees[TREE_WINDS] != nullptr) {
        KxGeomAABB query;
        query.mAABB = box;
        mpTrees[TREE_WINDS]->traverse(&query, this, &windQueryCallback, &local, true);
    } else {
        const KindRange winds = getKindRange(KIND_WIND);
        for (u32 i = winds.mFirst; i < winds.mFirst + winds.mCount; ++i) {
            cSceneWind* wind = windOf(mpUnits[i]);
            Box bounds;
            if (wind == nullptr || !wind->getBounds(bounds) || !passesWindFilter(mpUnits[i], wind, types, groups)) {
                continue;
            }
            if (boxesOverlap(bounds, box)) insertWind(local, wind, false);
        }
    }
    // Point winds from the front of the local range, the others from its back.
    cSceneWind* ordered[MAX_WINDS] = {};
    u32 front = 0;
    u32 back = local.mCount - count;
    for (u32 i = count; i < local.mCount; ++i) {
        cSceneWind* wind = list[i];
        const bool point = exactType ? wind->getWindType() == cSceneWind::TYPE_POINT
                                     : nSceneWind::isPoint(wind);
        ordered[point ? front++ : --back] = wind;
    }
    std::copy(ordered, ordered + (local.mCount - count), list + count);
    return local.mCount;
}

u32 sScene::gatherWinds(u32 max, const Box& box, cSceneWind** out, u32 types, u32 groups) {
    if (out == nullptr) return 0;
    u32 directional = 0;
    return collectWinds(out, max, box, types, groups, false, directional);
}

void sScene::setupWinds(cDraw& context, u32 max, const Box& box, u32 types, u32 groups, f32 frequencyScale,
                        f32 directionScale, f32 localScale) {
    if (max == 0 || types == 0 || groups == 0) {
        nSceneSlots::bindVariant(context, kSlotUberSwitch, kSlotNoWinds, kNoWindsWord);
        return;
    }
    cSceneWind* winds[MAX_WINDS] = {};
    u32 directional = 0;
    const u32 n = collectWinds(winds, max, box, types, groups, true, directional);
    u32 points = 0;
    f32 block[kWindFloats] = {};
    for (u32 i = 0; i < n; ++i) {
        const cSceneWind* wind = winds[i];
        if (i >= directional && wind->getWindType() == cSceneWind::TYPE_POINT) ++points;
        f32* record = block + 4 + 4 * i;
        record[0] = wind->getAmplification() * (i < directional ? directionScale : localScale);
        record[1] = wind->getFrequency() * frequencyScale;
        record[2] = wind->getElapsedPhase();
        const KxVector4 a = wind->getShapeBase();
        const KxVector4 b = wind->getShapeExtent();
        const f32 shapeA[4] = {a.x, a.y, a.z, a.w};
        const f32 shapeB[4] = {b.x, b.y, b.z, b.w};
        std::copy(shapeA, shapeA + 4, block + 36 + 4 * i);
        std::copy(shapeB, shapeB + 4, block + 68 + 4 * i);
    }
    block[0] = f32(directional);
    block[1] = f32(directional + points);
    block[2] = f32(n);
    // Draws gather the winds of every primitive, mostly the same ones: a
    // block the context already holds word for word is kept (every block of
    // the slot has at least its described 100 words).
    const void* held = context.getSlot(kSlotWinds).mpValue;
    if (held == nullptr || std::memcmp(held, block, sizeof(block)) != 0) {
        context.setConstants(kSlotWinds, block, kWindFloats, true);
    }
    const bool uber = mUberWindThreshold < s32(n);
    const bool present[3] = {directional != 0, points != 0, n != directional + points};
    for (u32 k = 0; k < 3; ++k) {
        if (uber || present[k]) {
            nSceneSlots::bindVariant(context, kSwitchSlots[k], kSwitchSources[k], kSwitchWords[k]);
        } else {
            nSceneSlots::resetToDefault(context, kSwitchSlots[k]);
        }
    }
    nSceneSlots::resetToDefault(context, kSlotUberSwitch);
}
