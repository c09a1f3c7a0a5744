#include "fx/shadow/uShadow.h"

#include <cmath>

#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/shadow/sShadowResources.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawResource.h"

KX_DEFINE_CLASS_NO_CREATE(uShadow, cUnit, KxDTI::ABSTRACT);

namespace {

// Draw-layer texture formats and flags of the shadow maps.
constexpr u32 kFormatR32Float = 14;
constexpr u32 kFormatR16G16Unorm = 12;
constexpr u32 kFormatR24G8Typeless = 15;
constexpr u32 kVarianceFlags = 0xC0E000;
constexpr u32 kSmallestMip = 8;
// Larger sides than this the device cannot make (a point atlas is 3 faces wide).
constexpr u64 kTextureSideLimit = 16384;

// The caster-hash delay draws from this generator.
KxRandom& refreshRandom() {
    static KxRandom random(KxRandom::DEFAULT_SEED);
    return random;
}

nDraw::Texture* makeTarget(u64 width, u64 height, u32 levels, u32 format, u32 usage, u32 flags) {
    if (width == 0 || height == 0 || width > kTextureSideLimit || height > kTextureSideLimit) return nullptr;
    nDraw::Texture* texture = nDraw::allocate<nDraw::Texture>(u32(width), u32(height), levels, 1u, format, usage, flags,
                                                              nullptr, nullptr);
    return texture;
}

u32 mipLevelsOf(u32 size) {
    u32 levels = 1;
    for (u32 side = size; side > kSmallestMip; side /= 2) ++levels;
    return levels;
}

bool isKnownType(u32 size, u32 type) { return size != 0 && type <= 1; }

void dropTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

nDraw::Texture* holdTexture(nDraw::Texture* texture) {
    if (texture != nullptr) texture->addRef();
    return texture;
}

// The scene empties shadow indexes through the shadow units' class.
const bool kClearerSet = (sScene::setShadowIndexClearer(&uShadow::clearShadowIndex), true);

}  // namespace

uShadow::uShadow() {
    setDrawMode(1);
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
    updateBlurKernel();
    mCacheSnapshot = currentCacheParameters();
    buildRasterizerKeys();
    updateRasterizerStates();
    takeShadowKey();
}

uShadow::~uShadow() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
    releaseResources();
    releaseRasterizerStates();
    if (sShadow* system = sShadow::getInstance(); system != nullptr && mShadowKey != 0) system->releaseKey(mShadowKey);
}

void uShadow::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_SHADOW);
    order = 0;
}

bool uShadow::overlaps(const KxSphere&) { return true; }

void uShadow::apply(cDraw& context, bool first, bool second) {
    ++mApplyCount;
    applyToLightPass(context, first, second);
}

void uShadow::applyAtIndex(cDraw& context, u32 index) {
    mAppliedIndex = s32(index);
    applyToScenePass(context, index);
}

// ---- Pool maps ----

bool uShadow::createSpotMaps(sShadow::Resource& resource) {
    const u32 size = resource.mMapSize;
    if (!isKnownType(size, resource.mMapType)) return false;
    const bool variance = resource.mMapType == 1;
    const u32 format = variance ? kFormatR16G16Unorm : kFormatR32Float;
    const u32 flags = variance ? kVarianceFlags : 0;
    resource.mDepthMap = makeTarget(size, size, variance ? mipLevelsOf(size) : 1, format, nDraw::kUsageRenderTarget, flags);
    if (variance) {
        resource.mpTempMap = makeTarget(size, size, 1, kFormatR16G16Unorm, nDraw::kUsageRenderTarget, kVarianceFlags);
    }
    if (u64(size) <= kTextureSideLimit) {
        resource.mpDepthStencilMap = nDraw::Texture::constructShared("uSpotShadow", "DepthStencil", size, size, 1, 1,
                                                                     kFormatR24G8Typeless, nDraw::kUsageDepthStencil, 0);
    }
    return true;
}

bool uShadow::createSpotMaps(sShadow::ViewConsistentResource& cached) {
    const u32 size = cached.mMapSize;
    if (!isKnownType(size, cached.mMapType)) return false;
    const bool variance = cached.mMapType == 1;
    cached.mDepthMapCache = makeTarget(size, size, 1, variance ? kFormatR16G16Unorm : kFormatR32Float,
                                       nDraw::kUsageRenderTarget, variance ? kVarianceFlags : 0);
    cached.mDepthStencilMapCache = makeTarget(size, size, 1, kFormatR24G8Typeless, nDraw::kUsageDepthStencil, 0);
    return true;
}

bool uShadow::createPointMaps(sShadow::Resource& resource) {
    const u64 width = u64(resource.mMapSize) * 3, height = u64(resource.mMapSize) * 2;
    if (!isKnownType(resource.mMapSize, resource.mMapType)) return false;
    const bool variance = resource.mMapType == 1;
    const u32 format = variance ? kFormatR16G16Unorm : kFormatR32Float;
    const u32 flags = variance ? kVarianceFlags : 0;
    resource.mDepthMap = makeTarget(width, height, 1, format, nDraw::kUsageRenderTarget, flags);
    resource.mpTempMap = makeTarget(width, height, 1, format, nDraw::kUsageRenderTarget, flags);
    resource.mpDepthStencilMap = makeTarget(width, height, 1, kFormatR24G8Typeless, nDraw::kUsageDepthStencil, 0);
    return true;
}

bool uShadow::createPointMaps(sShadow::ViewConsistentResource& cached) {
    const u64 width = u64(cached.mMapSize) * 3, height = u64(cached.mMapSize) * 2;
    if (!isKnownType(cached.mMapSize, cached.mMapType)) return false;
    const bool variance = cached.mMapType == 1;
    cached.mDepthMapCache = makeTarget(width, height, 1, variance ? kFormatR16G16Unorm : kFormatR32Float,
                                       nDraw::kUsageRenderTarget, variance ? kVarianceFlags : 0);
    cached.mDepthStencilMapCache = makeTarget(width, height, 1, kFormatR24G8Typeless, nDraw::kUsageDepthStencil,
                                              nDraw::Texture::kFlagDepthShaderView);
    return true;
}

// ---- Viewport resources ----

void uShadow::releaseLentMaps() {
    dropTexture(mpDepthMap);
    dropTexture(mpTempMap);
    dropTexture(mpDepthStencilMap);
    dropTexture(mpDepthMapCache);
    dropTexture(mpDepthStencilMapCache);
}

void uShadow::scheduleCacheRefresh(u32 frames) {
    if (frames == 0) {
        mCacheCountdown = 0;
        mCacheValid = false;
        return;
    }
    if (mCacheCountdown <= 1) mCacheCountdown = frames + 1;
}

void uShadow::assignViewportResources(u32 viewport) {
    sShadow* system = sShadow::getInstance();
    if (system == nullptr) return;
    if (mManagedType == MANAGED_SLOT && system->mManagementEnable) {
        releaseLentMaps();
        cShadowMapBinding binding;
        if (system->getShadowMapBinding(viewport, this, binding)) {
            mMapSize = binding.getMapSize();
            mMapType = binding.getMapType();
            mpDepthMap = holdTexture(binding.getDepthMap());
            mpTempMap = holdTexture(binding.getTempMap());
            mpDepthStencilMap = holdTexture(binding.getDepthStencilMap());
            mpDepthMapCache = holdTexture(binding.getDepthMapCache());
            mpDepthStencilMapCache = holdTexture(binding.getDepthStencilMapCache());
            mShadowAttn = binding.getAttenuation();
            mDrawEnable = binding.isVisible();
            const bool cacheMissing = mpDepthMapCache == nullptr && mpDepthStencilMapCache == nullptr;
            if (ShadowMapCacheEnable && (!system->getShadowMapCacheEnable() || cacheMissing)) mDrawEnable = false;
        } else {
            mShadowAttn = 0.0f;
            mDrawEnable = false;
        }
    } else if (mManagedType == MANAGED_VISIBILITY && system->mManagementEnable) {
        f32 weight = 0.0f;
        mDrawEnable = system->getVisibility(viewport, this, weight);
        mShadowAttn = weight;
    }
    if (viewport == 0) refreshCacheOnSceneChange(*system);
}

void uShadow::refreshCacheOnSceneChange(const sShadow& system) {
    if (!ShadowMapCacheEnable || getBeFlag() != BE_ALIVE || !getDraw() || !system.mContinuousShadowMapCacheValidation) {
        return;
    }
    if (mCacheCountdown != 1 || !mCacheValid) return;
    if (system.getCacheHash(0, mShadowGroup) == u32(mCacheHash)) return;
    const u32 r = refreshRandom().next();
    scheduleCacheRefresh((r >> 16) % (system.mToleranceFrameLengthUpdateShadowMapCache + 1));
    if (mCacheCountdown == 0 && mDrawEnable) mCacheCountdown = 1;
}

// ---- Map size and blur ----

void uShadow::setMapSize(u32 size) {
    const u32 rounded = u32((u64(size) + 31) & ~u64(31));
    if (rounded == mMapSize) return;
    mMapSize = rounded;
    releaseLentMaps();
    // A resized shadow keeps casting: its maps are made again at the new size.
    createResources();
    updateBlurKernel();
}

void uShadow::setVSMBlurType(u32 type) {
    if (type == mVSMBlurType) return;
    mVSMBlurType = type;
    updateBlurKernel();
}

void uShadow::setDispersion(f32 dispersion) {
    if (dispersion == mDispersion) return;
    mDispersion = dispersion;
    updateBlurKernel();
}

void uShadow::updateBlurKernel() {
    for (f32& weight : mBlurWeights) weight = 0.0f;
    if (mVSMBlurType <= 3) {
        const u32 taps = 5 + 2 * mVSMBlurType;
        const s32 half = s32(taps - 1) / 2;
        const f32 spread = 2.0f * mDispersion * mDispersion;
        f32 sum = 0.0f;
        for (s32 k = -half; k <= half; ++k) {
            mBlurWeights[k + half] = std::exp(-f32(k * k) / spread);
            sum += mBlurWeights[k + half];
        }
        // A dispersion of 0 leaves only the centre (the other taps are 0 or not numbers).
        for (u32 i = 0; i < taps; ++i) {
            mBlurWeights[i] = sum > 0.0f && std::isfinite(sum) ? mBlurWeights[i] / sum : (s32(i) == half ? 1.0f : 0.0f);
        }
        mBlurWeightCount = taps;
        return;
    }
    if (mVSMBlurType <= 6) {
        const u32 taps = 2 * (mVSMBlurType - 3) + 1;
        const f32 parts = f32(4 * (mVSMBlurType - 3) + 1);
        for (u32 i = 0; i < taps; ++i) mBlurWeights[i] = (i == taps / 2 ? 1.0f : 2.0f) / parts;
        mBlurWeightCount = taps;
        return;
    }
    mBlurWeightCount = 1;
}

// ---- Cache ----

uShadow::CacheSnapshot uShadow::currentCacheParameters() const {
    return {mShadowGroup,   mShadowDepthBias, mShadowSlopeScaledDepthBias, mShadowViewDistance,
            NearClipDistance, mAlphaThreshold, mBorderGradation};
}

void uShadow::updateCacheState() {
    if (!ShadowMapCacheEnable) return;
    const CacheSnapshot now = currentCacheParameters();
    if (!(now == mCacheSnapshot)) {
        mCacheSnapshot = now;
        mCacheCountdown = 0;
        mCacheValid = false;
    }
    if (!isCacheUnchanged()) {
        mCacheCountdown = 0;
        mCacheValid = false;
    }
    if (mCacheValid && mCacheCountdown > 1) {
        if (mCacheCountdown-- == 2) {
            mCacheCountdown = 0;
            mCacheValid = false;
        }
    }
    if (mCacheValid) return;
    const bool managed = mManagedType != MANAGED_NONE;
    const bool drawable = managed ? mDrawnInViewport : mDrawEnable;
    if (getBeFlag() != BE_ALIVE || !getDraw() || !isShown() || !drawable) return;
    if (mCacheCountdown != 0) {
        mCacheValid = true;
        sShadow* system = sShadow::getInstance();
        mCacheHash = s32(system != nullptr ? system->getCacheHash(0, mShadowGroup) : sShadow::NO_HASH);
    }
    mCacheCountdown = 1;
}
