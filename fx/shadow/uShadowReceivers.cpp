// What the shaders receiving a shadow are given: through the light the
// shadow is mapped to (the light pass), or directly in the scene pass.
#include <algorithm>
#include <cstring>

#include "fx/shadow/ShadowReceiverSlots.h"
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

void uShadow::applyOptions(cDraw& context, const u32* handles, const u32* words, u32 count) {
    for (u32 i = 0; i < count; ++i) context.setShaderOption(handles[i], words[i]);
}

void uShadow::writeShadowBlock(cDraw& context, u32 slot, bool clipFlag) {
    f32* block = context.writeConstants(slot, SHADOW_BLOCK_WORDS);
    if (block == nullptr) return;
    nSceneSlots::copyDefaults(context, slot, block, SHADOW_BLOCK_WORDS);
    std::fill(block, block + kShadowBlockZeroWords, 0.0f);
    fillShadowConstants(block);
    setReceiverConstants(context, block, clipFlag);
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
    const u32 range = sceneHandle(slot, SCENE_RANGE);
    context.setShaderOption(range, LimitRangeEnable ? RANGE_LIMITED : range);
    u32 options[8] = {};
    getShaderOptions(options);
    u32 handles[SCENE_OPTION_NUM];
    for (u32 i = 0; i < SCENE_OPTION_NUM; ++i) handles[i] = sceneHandle(slot, SCENE_OPTIONS + i);
    applyOptions(context, handles, options + 2, SCENE_OPTION_NUM);
    if (options[7] != 0) context.bindDefault(sceneHandle(slot, SCENE_SAMPLER), options[7]);
    writeShadowBlock(context, sceneHandle(slot, SCENE_BLOCK), false);
    context.bindObject(sceneHandle(slot, SCENE_TEXTURE), mDrawEnable ? mpDepthMap : nullptr);
}

void uShadow::clearShadowIndex(cDraw& context, u32 slot) {
    using namespace nShadowReceiverSlots;
    if (slot >= SCENE_SLOT_NUM) return;
    for (u32 role = SCENE_RANGE; role < SCENE_OPTIONS + SCENE_OPTION_NUM; ++role) {
        const u32 handle = sceneHandle(slot, role);
        context.setShaderOption(handle, handle);
    }
    nSceneSlots::clearIfSet(context, sceneHandle(slot, SCENE_TEXTURE));
}
