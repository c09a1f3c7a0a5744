#include "fx/shadow/uUniformShadow.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/shadow/ShadowMath.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uLightSpaceShadow.h"

KX_DEFINE_CLASS(uUniformShadow, uShadow, 0);

namespace {

constexpr f32 kUniformStraightDown = 0.9999f;

}  // namespace

void uUniformShadow::buildPropertyList(KxPropertyList& list) {
    uShadow::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightDir", KX_PROP_TYPE_VECTOR3, &mLightDir));
    list.add(KxProperty::field(this, "mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable));
    list.add(KxProperty::field(this, "mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mShadowViewSize", KX_PROP_TYPE_VECTOR4, &mShadowViewSize));
}

void uUniformShadow::update() { uLightSpaceShadow::followInfiniteLight(*this, mLightDir); }

void uUniformShadow::createResources() { uLightSpaceShadow::createDirectionalMaps(*this, 1, true); }

// ---- Light box ----

f32 uUniformShadow::getTexelSize() const {
    if (mMapSize == 0) return 0.0f;
    const f32 s = f32(mMapSize);
    return 2.0f * std::min(mShadowViewSize.y / s, mShadowViewSize.x / s);
}

KxVector3 uUniformShadow::targetOf(const cDraw& draw) {
    const KxVector4 position = draw.getCameraPosition(), direction = draw.getCameraDirection();
    const f32 distance = draw.getTargetDistance();
    return KxVector3{position.x + direction.x * distance, position.y + direction.y * distance,
                     position.z + direction.z * distance, 0.0f};
}

uUniformShadow::LightBox uUniformShadow::computeLightBox(const KxVector3& target) const {
    LightBox box;
    const f32 u = getTexelSize();
    // A box of no extent has no texels to snap to (and no shadow).
    if (!(mShadowViewSize.x > 0.0f && mShadowViewSize.y > 0.0f && u > 0.0f)) return box;
    const KxVector3& light = mLightDir;
    const KxVector3 h = std::fabs(light.y) > kUniformStraightDown ? KxVector3{0, 0, 1, 0} : KxVector3{0, 1, 0, 0};
    const KxVector3 a1 = nShadowMath::normalisedOrSame(light.cross(h));
    const KxVector3 a2 = nShadowMath::normalisedOrSame(a1.cross(light));
    const f32 x2 = std::floor(target.dot(a2) / u) * u, x1 = std::floor(target.dot(a1) / u) * u;
    box.mCentre = light * target.dot(light) + a2 * x2 + a1 * x1;
    box.mView.setLookAtRH(box.mCentre + light * mBackforwardViewDistance, box.mCentre, a2);
    const f32 depth = getBoxDepth();
    const f32 w = depth != 1.0f ? 1.0f / (1.0f - depth) : 0.0f;
    box.mProjection = KxMatrix44{};
    box.mProjection.m[0][0] = 1.0f / mShadowViewSize.x;
    box.mProjection.m[1][1] = 1.0f / mShadowViewSize.y;
    box.mProjection.m[2][2] = w;
    box.mProjection.m[3][2] = w;
    box.mProjection.m[3][3] = 1.0f;
    box.mValid = true;
    return box;
}

// ---- Pass ----

void uUniformShadow::renderMap(cDraw& draw) {
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    const LightBox box = computeLightBox(targetOf(draw));
    if (!box.mValid) return;
    RenderRecord record;
    record.mpColour = mpDepthMap;
    record.mpDepth = mpDepthStencilMap;
    record.mView = box.mView;
    record.mProjection = box.mProjection;
    record.mViewport = cDraw::Rect{0, 0, s32(mMapSize), s32(mMapSize)};
    record.mClear = true;
    renderCasters(draw, record, true);
    finishRendering(draw);
}

// ---- Constants and options ----

void uUniformShadow::setCasterConstants(cDraw& draw) {
    uLightSpaceShadow::setDirectionalCasterConstants(draw, mLightDir, mShadowMapType);
    // The bias follows the map type: a variance map takes none.
    draw.bindDefault(nShadowShader::kCasterBiasOption,
                     mShadowMapType == 0 ? nShadowShader::kCasterBiasOn : nShadowShader::kCasterBiasOff);
}

void uUniformShadow::buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) {
    downsampleMipChain(draw, map, temp, nShadowShader::kMipDownsampleFilter);
}

void uUniformShadow::getShaderOptions(u32 (&words)[8]) const {
    using namespace nShadowShader;
    for (u32& word : words) word = 0;
    words[0] = kReceiverOption[0];
    words[1] = kReceiverOption[1];
    words[2] = kSpotDepthVariant;
    const u32 pcf = nShadowMath::pcfVariant(mShadowMapType, mPCFType);
    words[3] = mShadowMapType == 1 ? kSpotVarianceVariant[3] : pcf;
    words[5] = kReceiverOption[5];
    words[6] = kReceiverOption[6];
    words[7] = kCommonSampler;
}

void uUniformShadow::setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const {
    const LightBox box = computeLightBox(targetOf(draw));
    if (clipFlag && box.mValid) setClipPlanes(draw, box.mView, box.mProjection, getBoxDepth());
    if (block != nullptr) writeReceiverBlock(box, block);
}

void uUniformShadow::writeReceiverBlock(const LightBox& box, f32* block) const {
    const f32 depth = getBoxDepth();
    block[5] = -mLightDir.x;
    block[6] = -mLightDir.y;
    block[7] = -mLightDir.z;
    if (box.mValid) {
        nShadowMath::writeFiniteMatrix(block + 12, box.mView * box.mProjection * nShadowMath::textureMatrix(-0.5f, 0.5f));
    }
    block[8] = block[9] = block[10] = depth;
    block[11] = depth != 0.0f ? 1.0f / depth : 0.0f;
}
