#include "fx/shadow/uSpotShadow.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/ShadowShaderSlots.h"

KX_DEFINE_CLASS(uSpotShadow, uShadow, 0);

namespace {

constexpr f32 kSpotDegreesToRadians = 0.017453292f;
constexpr f32 kSpotHalfDegreesToRadians = 3.14159265f / 360.0f;
constexpr f32 kSpotFadeStart = 0.8f;

// Clip space to texture space: (0.5 x + 0.5 w, 0.5 w - 0.5 y, z, w).
KxMatrix44 spotClipToTexture() {
    KxMatrix44 t = KxMatrix44::identity();
    t.m[0][0] = 0.5f;
    t.m[1][1] = -0.5f;
    t.m[3][0] = 0.5f;
    t.m[3][1] = 0.5f;
    return t;
}

}  // namespace

uSpotShadow::uSpotShadow() {
    if (sShadow* shadows = sShadow::getInstance()) shadows->registerShadow(this);
}

uSpotShadow::~uSpotShadow() {
    if (sShadow* shadows = sShadow::getInstance()) shadows->unregisterShadow(this);
}

void uSpotShadow::buildPropertyList(KxPropertyList& list) {
    uShadow::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightPos", KX_PROP_TYPE_VECTOR3, &mLightPos));
    list.add(KxProperty::field(this, "mLightDir", KX_PROP_TYPE_VECTOR3, &mLightDir));
    list.add(KxProperty::field(this, "mLightCone", KX_PROP_TYPE_F32, &mLightCone));
    list.add(KxProperty::field(this, "mLightSpread", KX_PROP_TYPE_F32, &mLightSpread));
    list.add(KxProperty::field(this, "mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable));
    list.add(KxProperty::field(this, "mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(),
                               KX_PROP_REFERENCE));
    mPlacement.addRangeProperties(*this, list);
}

// ---- Following the light ----

void uSpotShadow::followLight() {
    const uLight* target = followedLight(uSpotLight::DTI);
    if (target == nullptr) return;
    const uSpotLight& light = *static_cast<const uSpotLight*>(target);
    mLightDir = light.getWorldDirection();
    mLightPos = light.getWorldPosition();
    mLightCone = light.mCone;
    mLightSpread = light.mSpread;
    mShadowViewDistance = light.mEnd;
    copyRangeFromLight(light);
}

void uSpotShadow::update() {
    followLight();
    if (mManagedType != MANAGED_NONE) mVolume.setup(mLightPos, mLightDir, mLightCone, mShadowViewDistance);
    updateCacheState();
}

void uSpotShadow::addPosition(const KxVector3& offset, const KxVector3&) {
    mPlacement.shift(mLightPos, offset);
}

bool uSpotShadow::overlaps(const KxSphere& sphere) { return overlapsShadowSphere(sphere); }

void uSpotShadow::getShadowSphere(KxSphere& sphere) const {
    const f32 range = mShadowViewDistance;
    const f32 t = std::tan(mLightCone * kSpotHalfDegreesToRadians);
    const KxVector3 centre = mLightPos + mLightDir * (range * 0.5f);
    sphere = KxSphere{{centre.x, centre.y, centre.z}, range * std::sqrt(t * t + 0.25f)};
}

bool uSpotShadow::getRangeOBB(KxOBB& box) const { return mPlacement.getRangeOBB(LimitRangeEnable, box); }

const cLightVolume* uSpotShadow::getLightVolume() const { return mManagedType != MANAGED_NONE ? &mVolume : nullptr; }

bool uSpotShadow::isCacheUnchanged() const {
    bool unchanged = mPlacement.keepRangeAndPosition(mLightPos);
    // Exact compares: each value that moved is copied and counts once.
    auto keep = [&unchanged](f32 value, f32& copy) {
        if (value == copy) return;
        copy = value;
        unchanged = false;
    };
    keep(mLightDir.x, mCachedDir.x);
    keep(mLightDir.y, mCachedDir.y);
    keep(mLightDir.z, mCachedDir.z);
    keep(mLightCone, mCachedCone);
    keep(mLightSpread, mCachedSpread);
    return unchanged;
}

// ---- Maps ----

void uSpotShadow::createResources() {
    createLocalResources(false);
}

void uSpotShadow::computeViewProjection(KxMatrix44& view, KxMatrix44& projection) const {
    const KxVector3 up = std::fabs(mLightDir.y) > 0.9999f ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f}
                                                          : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    view.setLookAtRH(mLightPos, mLightPos + mLightDir, up);
    projection.setPerspectiveFovRH(NearClipDistance, mShadowViewDistance, mLightCone * kSpotDegreesToRadians, 1.0f);
}

void uSpotShadow::renderShadowMap(cDraw& draw) {
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    RenderRecord record;
    computeViewProjection(record.mView, record.mProjection);
    record.mViewport = cDraw::Rect{0, 0, s32(mMapSize), s32(mMapSize)};
    record.mClear = true;
    if (!ShadowMapCacheEnable || mpDepthMapCache == nullptr) {
        record.mpColour = mpDepthMap;
        record.mpDepth = mpDepthStencilMap;
        renderCasters(draw, record, true);
    } else {
        if (!mCacheValid) {
            record.mpColour = mpDepthMapCache;
            record.mpDepth = mpDepthStencilMapCache;
            record.mRenderMode = RENDER_STATIC;
            renderCasters(draw, record, true);
        }
        copyCache(draw);
        record.mpColour = mpDepthMap;
        record.mpDepth = mpDepthStencilMap;
        record.mClear = false;
        record.mRenderMode = RENDER_DYNAMIC;
        renderCasters(draw, record, true);
    }
    finishRendering(draw);
}

void uSpotShadow::buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) {
    downsampleMipChain(draw, map, temp, nShadowShader::kMipDownsampleFilter);
}

// ---- Constants ----

void uSpotShadow::setCasterConstants(cDraw& draw) {
    const f32 range = mShadowViewDistance != 0.0f ? 1.0f / mShadowViewDistance : 0.0f;
    const f32 words[8] = {mLightPos.x, mLightPos.y, mLightPos.z, range, 0.0f, mLightDir.x, mLightDir.y, mLightDir.z};
    draw.setConstants(nShadowShader::kCasterBlock, words, 8);
    draw.setTechnique(draw.identityOf(mShadowMapType == 0 ? nShadowShader::kDepthCasterTechnique
                                                          : nShadowShader::kVarianceCasterTechnique),
                      0);
}

void uSpotShadow::getShaderOptions(u32 (&words)[8]) const {
    using namespace nShadowShader;
    for (u32& word : words) word = 0;
    if (mShadowMapType == 1) {
        for (u32 i = 0; i < 4; ++i) words[i] = kSpotVarianceVariant[i];
    } else {
        words[0] = kReceiverOption[0];
        words[1] = kReceiverOption[1];
        words[2] = kSpotDepthVariant;
        words[3] = mPCFType <= 2 ? kSpotPcfVariant[mPCFType] : kReceiverOption[3];
    }
    words[5] = kLocalFixedVariant;
    const u32 managed = mManagedType != MANAGED_NONE ? 1 : 0;
    words[6] = mMappedToLight ? (managed ? kMappedManagedVariant : kReceiverOption[6]) : kSpotUnmappedVariant[managed];
    words[7] = mMappedToLight ? kMappedSampler : kCommonSampler;
}

void uSpotShadow::setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const {
    KxMatrix44 view, projection;
    computeViewProjection(view, projection);
    if (clipFlag) setClipPlanes(draw, view, projection, mShadowViewDistance);
    if (block == nullptr) return;
    const f32 range = mShadowViewDistance;
    const f32 inverse = range != 0.0f ? 1.0f / range : 0.0f;
    const f32 head[12] = {mLightPos.x, mLightPos.y, mLightPos.z, inverse, 0.0f, mLightDir.x,
                          mLightDir.y, mLightDir.z, range,       range,   range, inverse};
    for (u32 i = 0; i < 12; ++i) {
        if (i != 4) block[i] = head[i];
    }
    const KxMatrix44 shadow = view * projection * spotClipToTexture();
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) block[12 + 4 * r + c] = shadow.m[r][c];
    }
    block[60] = kSpotFadeStart * range;
    block[61] = range;
    block[62] = std::cos((mLightCone - mLightSpread) * kSpotHalfDegreesToRadians);
    block[63] = std::cos(mLightCone * kSpotHalfDegreesToRadians);
    block[90] = mShadowAttn;
}
