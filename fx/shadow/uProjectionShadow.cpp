#include "fx/shadow/uProjectionShadow.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawState.h"

KX_DEFINE_CLASS(uProjectionShadow, cUnit, 0);

namespace {

// Blend key fields: factor one, operation max, target 0's enable bit.
constexpr u32 kProjectionShadowFactorOne = 1;
constexpr u32 kProjectionShadowOpMax = 4;
constexpr u32 kProjectionShadowTarget0 = 1u << 1;
constexpr u8 kProjectionShadowGroupMasks[uProjectionShadow::GROUP_NUM] = {0x0, 0x5, 0xA, 0xF};
constexpr u8 kProjectionShadowAllChannels = 0xF;
// The channel shaders follow the colour projection's value.
constexpr u32 kProjectionShadowFirstChannel = uProjectionTexture::COLOUR_PROJECTION + 1;

bool projectionShadowLightAlive(const cUnit* unit) {
    return unit != nullptr && (unit->getBeFlag() == cUnit::BE_NEW || unit->getBeFlag() == cUnit::BE_ALIVE);
}

}  // namespace

uProjectionShadow::uProjectionShadow() {
    for (u32 i = 0; i < GROUP_NUM; ++i) mpBlendStates[i] = nDraw::allocate<nDraw::BlendState>(blendKeyOf(i));
}

uProjectionShadow::~uProjectionShadow() {
    for (nDraw::BlendState*& state : mpBlendStates) {
        if (state != nullptr) state->release();
        state = nullptr;
    }
}

nDraw::BlendKey uProjectionShadow::blendKeyOf(u32 group) {
    nDraw::BlendKey key;
    key.mColour = kProjectionShadowTarget0 | kProjectionShadowFactorOne << 9 | kProjectionShadowFactorOne << 17 |
                  kProjectionShadowOpMax << 25;
    key.mAlpha = kProjectionShadowFactorOne | kProjectionShadowFactorOne << 8 | kProjectionShadowOpMax << 16;
    key.mWriteMask[0] = group < GROUP_NUM ? kProjectionShadowGroupMasks[group] : 0;
    for (u32 target = 1; target < 8; ++target) key.mWriteMask[target] = kProjectionShadowAllChannels;
    return key;
}

u32 uProjectionShadow::channelShaderOf(u32 channel) {
    return channel < GROUP_NUM ? kProjectionShadowFirstChannel + channel : 0;
}

void uProjectionShadow::buildPropertyList(KxPropertyList& list) {
    uProjectionTexture::buildPropertyList(list);
    list.add(KxProperty::field(this, "mShadowGroup", KX_PROP_TYPE_U32, &mShadowGroup));
    list.add(KxProperty::field(this, "mChannel", KX_PROP_TYPE_U32, &mChannel));
    list.add(KxProperty::field(this, "mIntensity", KX_PROP_TYPE_F32, &mIntensity));
    list.add(KxProperty::field(this, "mpLight", KX_PROP_TYPE_CLASSREF, mpLight.targetSlot()));
}

void uProjectionShadow::move() {
    uProjectionTexture::move();
    followLight();
}

void uProjectionShadow::followLight() {
    cUnit* light = mpLight.get();
    if (light == nullptr) return;
    if (!projectionShadowLightAlive(light)) {
        mpLight.set(nullptr);
        return;
    }
    if (light->isKindOf(&uInfiniteLight::DTI)) {
        const KxVector3& dir = static_cast<const uInfiniteLight*>(light)->mDir;
        setCameraDir(-dir);
        mProjectionMode = 0;
    } else if (light->isKindOf(&uSpotLight::DTI)) {
        const auto* spot = static_cast<const uSpotLight*>(light);
        setCameraPos(spot->getWorldPosition());
        setCameraDir(spot->getWorldDirection());
        mFar = spot->mEnd;
        mFov = spot->mCone;
        mAspectRatio = 1.0f;
        mProjectionMode = 1;
    }
}

void uProjectionShadow::draw(cDraw& draw) {
    if (mShadowGroup < GROUP_NUM) uProjectionTexture::draw(draw);
}

void uProjectionShadow::applyPass(cDraw& draw) {
    draw.setSceneTarget(SCENE_TARGET, true);
    draw.setBasePriority(SCENE_TARGET_FLAGS >> 5);
}

void uProjectionShadow::applyBlend(cDraw& draw) { draw.setBlendState(getBlendState(mShadowGroup)); }

void uProjectionShadow::applyShader(cDraw& draw) {
    if (const u32 value = channelShaderOf(mChannel)) draw.bindDefault(PROJECTION_OPTION, value);
}
