// The shadow unit's lifecycle: properties and their setters, the shadow
// key, the caster rasterizer states, the map draw and the caster branch.
#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "fx/shadow/uShadow.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

namespace {

// The one-word draw constant telling receivers that several unmapped
// shadows share a group.
constexpr u32 kShadowSeveralSlot = 1557;
constexpr u32 kShadowPassBit = 1;
constexpr u32 kShadowStaticCaster = 0x2000;
constexpr s32 kShadowSlopedDepthBias = 0x3000;
// Rasterizer key words: solid fill, cull mode from bit 3, depth clip, scissor.
constexpr u32 kShadowRasterSolid = 1;
constexpr u32 kShadowRasterCullShift = 3;
constexpr u32 kShadowRasterDepthClip = 0x80;
constexpr u32 kShadowRasterScissor = 0x100;

}  // namespace

void uShadow::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uShadow;
    const u32 hidden = KX_PROP_READONLY | KX_PROP_TRANSIENT;
    list.add(KxProperty::field(this, "mShadowGroup", KX_PROP_TYPE_U16, &mShadowGroup));
    list.add(KxProperty::accessor<&T::getShadowMapType, &T::setShadowMapType>(this, "mShadowMapType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMapSize, &T::setMapSize>(this, "mMapSize", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mShadowViewDistance", KX_PROP_TYPE_F32, &mShadowViewDistance));
    list.add(KxProperty::field(this, "mShadowDepthBias", KX_PROP_TYPE_F32, &mShadowDepthBias));
    list.add(KxProperty::accessor<&T::getSlopeScaledDepthBias, &T::setSlopeScaledDepthBias>(
        this, "mShadowSlopeScaledDepthBias", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mShadowDistanceScaledDepthBias", KX_PROP_TYPE_F32, &mShadowDistanceScaledDepthBias));
    list.add(KxProperty::field(this, "mShadowSlopeDepthBias", KX_PROP_TYPE_F32, &mShadowDistanceScaledDepthBias,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mAlphaThreshold", KX_PROP_TYPE_F32, &mAlphaThreshold));
    list.add(KxProperty::field(this, "mBackforwardViewDistance", KX_PROP_TYPE_F32, &mBackforwardViewDistance));
    list.add(KxProperty::accessor<&T::getStandBy, &T::setStandBy>(this, "mStandBy", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getMappedToLight, &T::setMappedToLight>(this, "mMappedToLight", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getDClipEnable, &T::setDClipEnable>(this, "mDClipEnable", KX_PROP_TYPE_BOOL));
    const u32 kind = getKind();
    if (kind == KIND_LIGHT_SPACE || kind == KIND_STABLE) {
        list.add(KxProperty::field(this, "mDeferredShadow", KX_PROP_TYPE_BOOL, &mDeferredShadow));
    }
    if (kind == KIND_SPOT || kind == KIND_POINT) {
        list.add(KxProperty::accessor<&T::getCacheEnable, &T::setCacheEnable>(this, "ShadowMapCacheEnable",
                                                                             KX_PROP_TYPE_BOOL));
    }
    list.add(KxProperty::accessor<&T::getManagedType, &T::setManagedType>(this, "mManagedType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mPriorityBias", KX_PROP_TYPE_F32, &mPriorityBias));
    list.add(KxProperty::field(this, "mDrawEnable", KX_PROP_TYPE_BOOL, &mDrawEnable, hidden));
    list.add(KxProperty::field(this, "mShadowAttn", KX_PROP_TYPE_F32, &mShadowAttn, hidden));
    list.add(KxProperty::accessor<&T::getVSMBlurType, &T::setVSMBlurType>(this, "mVSMBlurType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getDispersion, &T::setDispersion>(this, "mDispersion", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mVarianceEpsilon", KX_PROP_TYPE_F32, &mVarianceEpsilon));
    list.add(KxProperty::field(this, "mPmaxPower", KX_PROP_TYPE_F32, &mPmaxPower));
    list.add(KxProperty::accessor<&T::getPCFType, &T::setPCFType>(this, "mPCFType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mBorderGradation", KX_PROP_TYPE_F32, &mBorderGradation));
    // The map is the unit's or the pool's, never a document's.
    list.add(KxProperty::accessor<&T::getDepthMapObject, nullptr>(this, "mpDepthMap", KX_PROP_TYPE_CLASSREF,
                                                                  hidden | KX_PROP_REFERENCE));
}

KxObject* uShadow::getDepthMapObject() const { return mpDepthMap; }

void uShadow::init() {
    cUnit::init();
    mInitialised = true;
    if (!mStandBy && mpDepthMap == nullptr) createResources();
}

void uShadow::requestDelete() {
    if (sShadow* system = sShadow::getInstance(); system != nullptr && mShadowKey != 0) system->releaseKey(mShadowKey);
    mShadowKey = 0;
    cUnit::requestDelete();
}

void uShadow::takeShadowKey() {
    u32 identities = 0;
    for (const nDraw::RasterizerState* state : mpRasterStates) identities ^= state != nullptr ? state->mCRC : 0;
    if (sShadow* system = sShadow::getInstance()) mShadowKey = system->registerKey(u64(identities) << 6);
}

void uShadow::draw(cDraw& context) {
    if ((context.getPassMask() & kShadowPassBit) == 0 || mStandBy) return;
    const sScene* scene = sScene::getInstance();
    const f32 several = scene != nullptr && scene->hasMultipleShadows() ? 1.0f : 0.0f;
    context.setConstants(kShadowSeveralSlot, &several, 1);
    renderShadowMap(context);
}

u32 uShadow::casterFilterOf(u32 passBit, u32 renderMode) {
    const u32 mask = passBit | kShadowStaticCaster;
    if (renderMode == 1) return mask | mask << 16;
    if (renderMode == 2) return mask | passBit << 16;
    return 0;
}

void uShadow::beginCasterBranch(cDraw& context, u32) { context.beginBranch(u16(getCasterPassBit()), "ShadowCast"); }

// ---- Resources and their switches ----

void uShadow::releaseResources() {
    releaseLentMaps();
    releaseExtraResources();
}

void uShadow::setShadowMapType(u32 type) {
    if (type == mShadowMapType) return;
    releaseResources();
    mShadowMapType = type;
    createResources();
}

void uShadow::setStandBy(bool on) {
    if (on == mStandBy) return;
    mStandBy = on;
    if (on) {
        releaseResources();
    } else {
        createResources();
    }
}

void uShadow::setCacheEnable(bool on) {
    if (on == ShadowMapCacheEnable) return;
    releaseResources();
    ShadowMapCacheEnable = on;
    createResources();
}

void uShadow::setManagedType(u32 type) {
    if (type == mManagedType) return;
    releaseResources();
    if (type == MANAGED_NONE) mDrawEnable = true;
    mManagedType = type;
    mCacheCountdown = 0;
    mCacheValid = false;
    createResources();
}

// The cascades change the maps' layout, so the maps are made anew.
void uShadow::setCascadeEnable(bool on) {
    if (on == mCascadeEnable) return;
    mCascadeEnable = on;
    remakeResources();
}

void uShadow::setCascadeMode(u32 mode) {
    if (mode != mCascadeMode) {
        mCascadeMode = mode;
        remakeResources();
    }
}

void uShadow::remakeResources() {
    releaseResources();
    createResources();
}

// ---- Rasterizer states ----

void uShadow::buildRasterizerKeys() {
    for (u32 cull = 0; cull < RASTER_NUM; ++cull) {
        nDraw::RasterizerKey& key = mRasterKeys[cull];
        key.mFlags = kShadowRasterSolid | cull << kShadowRasterCullShift | kShadowRasterScissor |
                     (mDClipEnable ? kShadowRasterDepthClip : 0);
        key.mDepthBias = mShadowSlopeScaledDepthBias != 0.0f ? kShadowSlopedDepthBias : 0;
        key.mDepthBiasClamp = 0.0f;
        key.mSlopeScaledDepthBias = mShadowSlopeScaledDepthBias;
    }
}

void uShadow::updateRasterizerStates() {
    for (u32 cull = 0; cull < RASTER_NUM; ++cull) {
        if (mpRasterStates[cull] == nullptr) {
            mpRasterStates[cull] = nDraw::allocate<nDraw::RasterizerState>(mRasterKeys[cull]);
        } else {
            mpRasterStates[cull]->reset(mRasterKeys[cull]);
        }
    }
}

void uShadow::releaseRasterizerStates() {
    for (nDraw::RasterizerState*& state : mpRasterStates) {
        if (state != nullptr) state->release();
        state = nullptr;
    }
}

void uShadow::setDClipEnable(bool on) {
    if (on == mDClipEnable) return;
    mDClipEnable = on;
    buildRasterizerKeys();
    updateRasterizerStates();
}

void uShadow::setSlopeScaledDepthBias(f32 bias) {
    if (bias == mShadowSlopeScaledDepthBias) return;
    mShadowSlopeScaledDepthBias = bias;
    buildRasterizerKeys();
    // Rebuilt from the game thread while the render thread may use the
    // device context.
    sRender* render = sRender::getInstance();
    if (render != nullptr) render->lockDeviceContext();
    updateRasterizerStates();
    if (render != nullptr) render->unlockDeviceContext();
}

// ---- Following the target light ----

const uLight* uShadow::followedLight(const KxDTI& lightClass) {
    cUnit* target = mpTargetLight.get();
    if (target != nullptr && !target->isAlive()) {
        mpTargetLight.set(nullptr);
        target = nullptr;
    }
    if (!mTargetLightEnable || target == nullptr || !target->isKindOf(&lightClass)) return nullptr;
    return static_cast<const uLight*>(target);
}

void uShadow::copyRangeFromLight(const uLight& light) {
    KxOBB box;
    if (!light.getRangeOBB(&box)) {
        LimitRangeEnable = false;
        return;
    }
    LimitRangeEnable = light.getLimitRangeEnable();
    setRangeOBB(box);
}
