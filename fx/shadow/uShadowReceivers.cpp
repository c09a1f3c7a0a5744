// What the shaders receiving a shadow are given: through the light the
// shadow is mapped to (the light pass), or directly in the scene pass.
#include <algorithm>
#include <cstring>

#include "fx/shadow/ShadowReceiverSlots.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uShadow.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/SceneDrawSlots.h"

namespace {

// Bytes 0-367 of the shadow block start at zero.
constexpr u32 kShadowBlockZeroWords = 368 / 4;
constexpr u32 kShadowMapSizeWord = 272 / 4;
constexpr u32 kShadowRangeWord = 288 / 4;
constexpr u32 kShadowGradationWord = 336 / 4;
constexpr u32 kShadowScaleWord = 340 / 4;
constexpr u32 kShadowEpsilonWord = 348 / 4;
constexpr u32 kShadowPowerWord = 352 / 4;
constexpr f32 kShadowShortest = 1.1920929e-7f;

f32 shadowReciprocal(f32 value) {
    // A zero read from a document would write infinity into the block.
    const f32 magnitude = std::max(value < 0.0f ? -value : value, kShadowShortest);
    return (value < 0.0f ? -1.0f : 1.0f) / magnitude;
}

// What a scene-pass slot holds, as its block keeps it.
struct SceneSlotHeld {
    u32 mDescription = 0;  // 0: empty
    u32 mOptions[nShadowReceiverSlots::SCENE_OPTION_NUM] = {};
    bool mRangeLimited = false;
    u32 kind() const { return (mDescription - 1) & 3; }
    bool isLocal() const { return mDescription != 0 && (kind() == nShadowReceiverSlots::kSceneKindSpot || kind() == nShadowReceiverSlots::kSceneKindPoint); }
    bool isLightSpace() const { return mDescription != 0 && kind() == nShadowReceiverSlots::kSceneKindLightSpace; }
    bool sameOptions(const SceneSlotHeld& other) const {
        return std::equal(std::begin(mOptions), std::end(mOptions), std::begin(other.mOptions));
    }
};

void keepSceneOptions(f32* block, const u32* options, bool rangeLimited) {
    using namespace nShadowReceiverSlots;
    const u32 words[SCENE_KEPT_OPTIONS_WORDS] = {options[0] + nShadowReceiverSlots::kSceneOptionBase * options[1],
                                                 options[2] + nShadowReceiverSlots::kSceneOptionBase * options[3],
                                                 options[4] + nShadowReceiverSlots::kSceneOptionBase * (rangeLimited ? 1u : 0u)};
    for (u32 i = 0; i < SCENE_KEPT_OPTIONS_WORDS; ++i) block[SCENE_KEPT_OPTIONS_WORD + i] = f32(words[i]);
}

u32 sceneKeptWord(f32 value) {
    return value >= 0.0f && value < f32(nShadowReceiverSlots::kSceneOptionBase * nShadowReceiverSlots::kSceneOptionBase) ? u32(value) : 0;
}

SceneSlotHeld readSceneSlot(const cDraw& context, u32 slot) {
    using namespace nShadowReceiverSlots;
    f32 block[uShadow::SHADOW_BLOCK_WORDS] = {};
    nSceneSlots::copyBlock(context, sceneHandle(slot, SCENE_BLOCK), block, uShadow::SHADOW_BLOCK_WORDS);
    SceneSlotHeld held;
    const f32 description = block[SCENE_DESCRIPTION_WORD];
    if (!(description >= 1.0f && description < f32(nShadowReceiverSlots::kSceneDescriptionEnd))) return held;
    held.mDescription = u32(description);
    for (u32 i = 0; i < SCENE_KEPT_OPTIONS_WORDS; ++i) {
        const u32 word = sceneKeptWord(block[SCENE_KEPT_OPTIONS_WORD + i]);
        const u32 low = word % nShadowReceiverSlots::kSceneOptionBase, high = word / nShadowReceiverSlots::kSceneOptionBase;
        held.mOptions[2 * i] = low;
        if (2 * i + 1 < SCENE_OPTION_NUM) held.mOptions[2 * i + 1] = high;
        else held.mRangeLimited = high != 0;
    }
    return held;
}

// The scene-pass programs of fixed options take an unmapped shadow, not
// range-limited, in slot 0 or 2 alone; a group's two slots whose second holds a
// spot or point shadow, or two light-space shadows of the same options;
// and slots 0 and 2 of the same options.
bool hasSceneVariant(const SceneSlotHeld (&held)[nShadowReceiverSlots::SCENE_SLOT_NUM]) {
    using namespace nShadowShader;
    u32 mask = 0;
    for (u32 slot = 0; slot < nShadowReceiverSlots::SCENE_SLOT_NUM; ++slot) {
        const SceneSlotHeld& h = held[slot];
        if (h.mDescription == 0) continue;
        // No program of fixed options clips to a range box.
        if (h.mRangeLimited) return false;
        mask |= 1u << slot;
        const u32 mapping = h.mOptions[4];
        // A directional shadow is never drawn by a light's volume: the
        // uniform kind keeps the option's default there.
        const bool unmapped = mapping == kDirectionalVariant || mapping == kSpotUnmappedVariant[0] ||
                              mapping == kSpotUnmappedVariant[1] || mapping == kPointUnmappedVariant[0] ||
                              mapping == kPointUnmappedVariant[1] ||
                              (h.isLightSpace() && mapping == kReceiverOption[6]);
        if (!unmapped) return false;
    }
    auto pairServed = [&](u32 first) {
        const SceneSlotHeld& a = held[first];
        const SceneSlotHeld& b = held[first + 1];
        return b.isLocal() || (a.isLightSpace() && b.isLightSpace() && a.sameOptions(b));
    };
    switch (mask) {
        case 0x0:
        case 0x1:
        case 0x4: return true;
        case 0x3: return pairServed(0);
        case 0xC: return pairServed(2);
        case 0x5: return held[0].sameOptions(held[2]);
        default: return false;
    }
}

}  // namespace

bool uShadow::isMappedToLight(const cUnit* light) const {
    return mMappedToLight && light != nullptr && mpTargetLight.get() == light;
}

void uShadow::fillShadowConstants(f32* block) const {
    if (mShadowMapType == 0) {
        f32* size = block + kShadowMapSizeWord;
        if (mpDepthMap != nullptr && mpDepthMap->getWidth() != 0 && mpDepthMap->getHeight() != 0) {
            const f32 w = f32(mpDepthMap->getWidth());
            const f32 h = f32(mpDepthMap->getHeight());
            size[0] = w;
            size[1] = h;
            size[2] = 1.0f / w;
            size[3] = 1.0f / h;
        } else {
            std::fill(size, size + 4, 1.0f);
        }
    }
    KxOBB box;
    if (LimitRangeEnable && getRangeOBB(box)) {
        const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
        const KxVector3 centre{box.coord.m[3][0], box.coord.m[3][1], box.coord.m[3][2], 0.0f};
        for (u32 i = 0; i < 3; ++i) {
            const KxVector3 axis{box.coord.m[i][0], box.coord.m[i][1], box.coord.m[i][2], 0.0f};
            const f32 inverse = shadowReciprocal(extent[i]);
            f32* row = block + kShadowRangeWord + 4 * i;
            row[0] = axis.x * inverse;
            row[1] = axis.y * inverse;
            row[2] = axis.z * inverse;
            row[3] = -centre.dot(axis) * inverse;
        }
    }
    block[kShadowGradationWord] = shadowReciprocal(mBorderGradation);
    block[kShadowScaleWord] = 1024.0f;
    if (mShadowMapType == 1) {
        block[kShadowEpsilonWord] = mVarianceEpsilon;
        block[kShadowPowerWord] = mPmaxPower;
    }
}

f32* uShadow::writeShadowBlock(cDraw& context, u32 slot, bool clipFlag) {
    f32* block = context.writeConstants(slot, SHADOW_BLOCK_WORDS);
    if (block == nullptr) return nullptr;
    nSceneSlots::copyDefaults(context, slot, block, SHADOW_BLOCK_WORDS);
    std::fill(block, block + kShadowBlockZeroWords, 0.0f);
    fillShadowConstants(block);
    setReceiverConstants(context, block, clipFlag);
    return block;
}

void uShadow::applyToLightPass(cDraw& context, bool clipFlag, bool rangeFlag) {
    using namespace nShadowReceiverSlots;
    const u32 record[2] = {getKind(), getCascadeWord()};
    context.setConstants(LIGHT_RECORD, record, 2);
    context.setShaderOption(LIGHT_RANGE, LimitRangeEnable && rangeFlag ? RANGE_LIMITED : LIGHT_RANGE);
    u32 options[8] = {};
    getShaderOptions(options);
    for (u32 i = 0; i < 6; ++i) {
        const u32 word = LIGHT_OPTION_WORDS[i];
        context.setShaderOption(LIGHT_OPTIONS[word], options[word]);
    }
    if (options[7] != 0) context.bindDefault(LIGHT_SAMPLER, options[7]);
    writeShadowBlock(context, LIGHT_BLOCK, clipFlag);
    context.bindObject(LIGHT_TEXTURE, mDrawEnable ? mpDepthMap : nullptr);
    for (u32 other : LIGHT_OTHER_TEXTURES) nSceneSlots::clearIfSet(context, other);
}

void uShadow::applyToScenePass(cDraw& context, u32 slot) {
    using namespace nShadowReceiverSlots;
    if (slot >= SCENE_SLOT_NUM) return;
    u32 options[8] = {};
    getShaderOptions(options);
    if (options[7] != 0) context.bindDefault(sceneHandle(slot, SCENE_SAMPLER), options[7]);
    if (f32* block = writeShadowBlock(context, sceneHandle(slot, SCENE_BLOCK), false)) {
        KxOBB box;
        const bool clipped = LimitRangeEnable && getRangeOBB(box);
        block[SCENE_DESCRIPTION_WORD] = f32(getReceiverDescription() + (clipped ? kSceneRangeBit : 0));
        keepSceneOptions(block, options + 2, LimitRangeEnable);
    }
    context.bindObject(sceneHandle(slot, SCENE_TEXTURE), mDrawEnable ? mpDepthMap : nullptr);
    chooseScenePrograms(context);
}

void uShadow::clearShadowIndex(cDraw& context, u32 slot) {
    using namespace nShadowReceiverSlots;
    if (slot >= SCENE_SLOT_NUM) return;
    for (u32 role = SCENE_RANGE; role < SCENE_OPTIONS + SCENE_OPTION_NUM; ++role) {
        const u32 handle = sceneHandle(slot, role);
        context.setShaderOption(handle, handle);
    }
    nSceneSlots::clearIfSet(context, sceneHandle(slot, SCENE_TEXTURE));
    // The default block describes no shadow.
    nSceneSlots::resetToDefault(context, sceneHandle(slot, SCENE_BLOCK));
    chooseScenePrograms(context);
}

u32 uShadow::getReceiverDescription() const {
    const u32 kind = getKind();
    const bool point = kind == KIND_POINT;
    // The filter numbers of "shadow_filter.glsl"; a spot's or directional
    // shadow's types 3 and above take the 3 x 3 taps, a point's its fourth.
    constexpr u32 kPcfFilters[3] = {nShadowReceiverSlots::kSceneFilterTap, nShadowReceiverSlots::kSceneFilterPcf2, nShadowReceiverSlots::kSceneFilterPcf3};
    const u32 filter = mShadowMapType == 1 ? nShadowReceiverSlots::kSceneFilterVariance
                       : mPCFType < 3      ? kPcfFilters[mPCFType]
                       : point             ? nShadowReceiverSlots::kSceneFilterPcf4
                                           : nShadowReceiverSlots::kSceneFilterPcf3;
    const u32 receiverKind = kind == KIND_SPOT ? nShadowReceiverSlots::kSceneKindSpot : point ? nShadowReceiverSlots::kSceneKindPoint : nShadowReceiverSlots::kSceneKindLightSpace;
    return 1 + receiverKind + 4 * filter;
}

void uShadow::chooseScenePrograms(cDraw& context) {
    using namespace nShadowReceiverSlots;
    SceneSlotHeld held[SCENE_SLOT_NUM];
    for (u32 slot = 0; slot < SCENE_SLOT_NUM; ++slot) held[slot] = readSceneSlot(context, slot);
    const bool exact = hasSceneVariant(held);
    for (u32 slot = 0; slot < SCENE_SLOT_NUM; ++slot) {
        const u32 range = sceneHandle(slot, SCENE_RANGE);
        const bool own = exact && held[slot].mDescription != 0;
        // The range option stays the shadow's in either form.
        context.setShaderOption(range, held[slot].mRangeLimited ? RANGE_LIMITED : range);
        for (u32 i = 0; i < SCENE_OPTION_NUM; ++i) {
            const u32 handle = sceneHandle(slot, SCENE_OPTIONS + i);
            u32 value = handle;
            if (own && held[slot].mOptions[i] != 0) value = held[slot].mOptions[i];
            if (!exact && i == 0) value = nShadowShader::kGeneralReceiverVariant;
            context.setShaderOption(handle, value);
        }
    }
}
