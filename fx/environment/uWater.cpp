#include "fx/environment/uWater.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uWater, cUnit, 0);

uWater::ModelBoundsHook uWater::sModelBoundsHook = nullptr;

namespace {

constexpr const char* kWaterGroup = "uWater";
constexpr const char* kWaterDefaultEnvMap = "system\\texture\\DefaultCube_CM";
constexpr u32 kWaterLoadFlags = 1;
constexpr f32 kWaterTwoPi = 6.2831855f;
constexpr f32 kWaterDegrees = 0.017453292f;
constexpr f32 kWaterFrameEnd = 0.99999f;
constexpr f32 kWaterThresholdFull = 0.9999f;
constexpr u32 kWaterViewportMask = 0x3FF;
// Texture formats of the draw layer.
constexpr u32 kWaterRgba8 = 7;
constexpr u32 kWaterRgba32F = 1;
constexpr u32 kWaterR32F = 14;
constexpr u32 kWaterDepth24S8 = 15;
// Texture flag words; bit 1 marks a size relative to the back buffer.
constexpr u32 kWaterRelative = nDraw::Texture::kFlagScreenRelative;
constexpr u32 kWaterDepthMaskFlags = 0xA0A002;
constexpr u32 kWaterRippleFlags = 0xB0F000;
constexpr u32 kWaterShadowTemp = 256;
// Attribute words of the property list.
constexpr u32 kWaterNotStored = KX_PROP_TRANSIENT;
constexpr u32 kWaterTargetFlags = KX_PROP_TRANSIENT | KX_PROP_READONLY;

nDraw::Texture* waterTexture(u32 w, u32 h, u32 levels, u32 format, u32 usage, u32 flags) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::allocate<nDraw::Texture>(w, h, levels, 1u, format, usage, flags,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

nDraw::Texture* waterShared(const char* name, u32 w, u32 h, u32 format, u32 usage, u32 flags) {
    if (w == 0 || h == 0) return nullptr;
    return nDraw::Texture::constructShared(kWaterGroup, name, w, h, 1, 1, format, usage, flags);
}

void waterRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

void waterReleaseResource(cResource*& resource) {
    if (resource == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->hold(resource, nullptr);
    resource = nullptr;
}

void waterBackBuffer(s32 (&size)[2]) {
    const sRender* render = sRender::getInstance();
    size[0] = render != nullptr ? render->mBackBufferSize[0] : 0;
    size[1] = render != nullptr ? render->mBackBufferSize[1] : 0;
}

void waterWrap(KxVector2& offset) {
    offset.x = std::fmod(offset.x, 1.0f);
    offset.y = std::fmod(offset.y, 1.0f);
}

KxMatrix44 waterRotation(u32 a, u32 b, f32 angle, bool negateFirst) {
    // The 2x2 block [[c, s], [-s, c]] on axes a and b; Ry keeps it mirrored.
    KxMatrix44 m = KxMatrix44::identity();
    const f32 c = std::cos(angle), s = std::sin(angle);
    m.m[a][a] = c;
    m.m[b][b] = c;
    m.m[a][b] = negateFirst ? -s : s;
    m.m[b][a] = negateFirst ? s : -s;
    return m;
}

}  // namespace

// ---- Ripple entries ----

void uWater::Ripple::releaseAnimation() { waterReleaseResource(animation); }

void uWater::Ripple::update(f32 dt) {
    if (animation == nullptr) return;
    step = dt * frameRate;
    if ((flags & RIPPLE_ANIMATING) != 0) {
        const bool loop = (flags & RIPPLE_LOOP) != 0;
        const bool releaseAtEnd = (flags & RIPPLE_RELEASE_AT_END) != 0;
        if ((flags & RIPPLE_BACKWARDS) == 0) {
            frame += step;
            if (frame >= f32(frameCount)) {
                if (loop) {
                    frame -= f32(frameCount);
                } else {
                    frame = f32(lastFrame) + kWaterFrameEnd;
                    if (releaseAtEnd) {
                        releaseAnimation();
                        return;
                    }
                }
            }
        } else {
            frame -= step;
            if (frame < 0.0f) {
                if (loop) {
                    frame += f32(frameCount);
                } else {
                    frame = 0.0f;
                    if (releaseAtEnd) {
                        releaseAnimation();
                        return;
                    }
                }
            }
        }
    }
    x += dt * speedX;
    z += dt * speedZ;
    halfX = std::fmax(halfX + dt * growX, 0.0f);
    strength = std::fmax(strength + dt * growStrength, 0.0f);
    halfZ = std::fmax(halfZ + dt * growZ, 0.0f);
}

bool uWater::startRipple(u32 index, cResource* animation, const RippleStart& start) {
    if (index >= mRipples.size() || animation == nullptr || start.frameCount == 0) return false;
    Ripple& ripple = mRipples[index];
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(ripple.animation, animation);
    } else {
        ripple.animation = animation;
    }
    ripple.flags = start.flags;
    ripple.sequence = start.sequence;
    ripple.frameCount = start.frameCount;
    ripple.lastFrame = u16(start.frameCount - 1);
    ripple.frame = (start.flags & RIPPLE_BACKWARDS) != 0 ? f32(ripple.lastFrame) + kWaterFrameEnd : 0.0f;
    ripple.step = 0.0f;
    ripple.x = start.x;
    ripple.z = start.z;
    ripple.speedX = start.speedX;
    ripple.speedZ = start.speedZ;
    ripple.halfX = start.halfX;
    ripple.strength = start.strength;
    ripple.halfZ = start.halfZ;
    ripple.growX = start.growX;
    ripple.growStrength = start.growStrength;
    ripple.growZ = start.growZ;
    ripple.frameRate = start.frameRate;
    return true;
}

// ---- Life cycle ----

uWater::uWater() {
    setDrawMode(1);
    mWorldMin = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    mWorldMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    if (KxDTI* swing = KxObject::DTI.findByName("cSwing")) mpSwing = swing->newInstance();
}

uWater::~uWater() {
    for (cResource** resource : {&mpModel, &mpDetailMap, &mpDetailMap2, &mpEnvMap, &mpCausticsTexture,
                                 &mpRippleAnimationTexture, &mpBubbleTexture, &mpBubbleTexture2, &mpBubbleMaskTexture})
        waterReleaseResource(*resource);
    releaseTargets();
    for (auto ripple = mRipples.rbegin(); ripple != mRipples.rend(); ++ripple) ripple->releaseAnimation();
    mRipples.clear();
    mRippleVertices.clear();
    mRippleIndices.clear();
    releaseGrid();
    waterReleaseResource(mpTestAnimation);
    waterRelease(mpWaveSurface[0]);
    waterRelease(mpWaveSurface[1]);
    if (mpSwing != nullptr) kxDelete(mpSwing);
    mpSwing = nullptr;
}

void uWater::releaseTargets() {
    for (nDraw::Texture** texture :
         {&mpReflectionMap, &mpRefractionMap, &mpRippleMap, &mpRippleHeightMap, &mpHeightTempMap, &mpShadowMap,
          &mpShadowDepth, &mpTempShadowMap, &mpTempCascadeShadowMap, &mpTempShadowCopy, &mpFilterTempMap,
          &mpDepthStencil, &mpWaterDepth})
        waterRelease(*texture);
}

void uWater::init() {
    if (mpEnvMap == nullptr) {
        if (sResource* manager = sResource::getInstance())
            mpEnvMap = manager->getResource(&rTexture::DTI, kWaterDefaultEnvMap, kWaterLoadFlags);
    }
    if (mpModel == nullptr) buildMesh();
}

// ---- Properties ----

void uWater::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uWater;
    auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    auto resource = [&](const char* name, cResource** address) {
        KxProperty descriptor;
        list.add(KxProperty::initCustomField(descriptor, this, name, "resource", address, 0, 1));
    };
    list.add(KxProperty::accessor<&T::getDynamicReflection, &T::setDynamicReflection>(this, "mDynamicReflection",
                                                                                        KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getDynamicRefraction, &T::setDynamicRefraction>(this, "mDynamicRefraction",
                                                                                        KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getRippleEnable, &T::setRippleEnable>(this, "mRippleEnable", KX_PROP_TYPE_BOOL));
    field("mBubbleEnable", KX_PROP_TYPE_BOOL, &mBubbleEnable);
    field("mAboveCausticsEnable", KX_PROP_TYPE_BOOL, &mAboveCausticsEnable);
    field("mBelowCausticsEnable", KX_PROP_TYPE_BOOL, &mBelowCausticsEnable);
    list.add(KxProperty::accessor<&T::getShadowReceiveEnable, &T::setShadowReceiveEnable>(
        this, "mShadowReceiveEnable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getResolution, &T::setResolution>(this, "mResolution", KX_PROP_TYPE_U32));
    field("mBlurEnable", KX_PROP_TYPE_BOOL, &mBlurEnable);
    field("mBlurDispersion", KX_PROP_TYPE_F32, &mBlurDispersion);
    list.add(KxProperty::accessor<&T::getRippleMapSize, &T::setRippleMapSize>(this, "mRippleMapSize", KX_PROP_TYPE_U32));
    field("mAutoFog", KX_PROP_TYPE_BOOL, &mAutoFog);
    field("mPlace", KX_PROP_TYPE_U32, &mPlace, kWaterTargetFlags);
    field("mReflectionClipOffset", KX_PROP_TYPE_F32, &mReflectionClipOffset);
    field("mRefractionClipOffset", KX_PROP_TYPE_F32, &mRefractionClipOffset);
    field("mVolumeBlendEnable", KX_PROP_TYPE_BOOL, &mVolumeBlendEnable);
    field("mWaterMaskEnable", KX_PROP_TYPE_BOOL, &mWaterMaskEnable);
    field("mPos", KX_PROP_TYPE_VECTOR3, &mPos);
    field("mAngle", KX_PROP_TYPE_VECTOR3, &mAngle);
    field("mScale", KX_PROP_TYPE_VECTOR3, &mScale);
    KxProperty model;
    list.add(KxProperty::initCustom<&T::getModel, &T::setModel>(model, this, "mpModel", "resource", 0));
    list.add(KxProperty::accessor<&T::getMeshDivX, &T::setMeshDivX>(this, "mMeshDivX", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMeshDivZ, &T::setMeshDivZ>(this, "mMeshDivZ", KX_PROP_TYPE_U32));
    field("mWaveDir", KX_PROP_TYPE_VECTOR4, &mWaveDir);
    field("mWaveHeight", KX_PROP_TYPE_VECTOR4, &mWaveHeight);
    field("mWaveSpeed", KX_PROP_TYPE_VECTOR4, &mWaveSpeed);
    field("mWaveScale", KX_PROP_TYPE_VECTOR4, &mWaveScale);
    field("mWindEnable", KX_PROP_TYPE_BOOL, &mWindEnable);
    field("mMaxWindNum", KX_PROP_TYPE_U32, &mMaxWindNum);
    list.add(KxProperty::accessor<&T::getSwing>(this, "mSwing", KX_PROP_TYPE_CLASS));
    field("mOceanWaveEnable", KX_PROP_TYPE_BOOL, &mOceanWaveEnable);
    field("mOceanWaveFactor", KX_PROP_TYPE_F32, &mOceanWaveFactor);
    field("mDetailCoordinate", KX_PROP_TYPE_U32, &mDetailCoordinate);
    field("mDetailHeight", KX_PROP_TYPE_F32, &mDetailHeight);
    field("mDetailSpeed", KX_PROP_TYPE_FLOAT2, mDetailSpeed);
    field("mDetailScale", KX_PROP_TYPE_F32, &mDetailScale);
    field("mDetailHeight2", KX_PROP_TYPE_F32, &mDetailHeight2);
    field("mDetailSpeed2", KX_PROP_TYPE_FLOAT2, mDetailSpeed2);
    field("mDetailScale2", KX_PROP_TYPE_F32, &mDetailScale2);
    field("mFluctuationStart", KX_PROP_TYPE_F32, &mFluctuationStart);
    field("mFluctuationEnd", KX_PROP_TYPE_F32, &mFluctuationEnd);
    field("mReflectionScale", KX_PROP_TYPE_F32, &mReflectionScale);
    field("mRefractionScale", KX_PROP_TYPE_F32, &mRefractionScale);
    field("mFluctuationBase", KX_PROP_TYPE_F32, &mFluctuationBase);
    field("mAboveFresnelExp", KX_PROP_TYPE_F32, &mAboveFresnelExp);
    field("mAboveFresnelBias", KX_PROP_TYPE_F32, &mAboveFresnelBias);
    field("mAboveFresnelFactor", KX_PROP_TYPE_F32, &mAboveFresnelFactor);
    field("mBelowFresnelExp", KX_PROP_TYPE_F32, &mBelowFresnelExp);
    field("mBelowFresnelBias", KX_PROP_TYPE_F32, &mBelowFresnelBias);
    field("mBelowFresnelFactor", KX_PROP_TYPE_F32, &mBelowFresnelFactor);
    field("mWaterFogColor", KX_PROP_TYPE_COLOR, &mWaterFogColor);
    field("mAirFogColor", KX_PROP_TYPE_COLOR, &mAirFogColor);
    field("mWaterFogStart", KX_PROP_TYPE_F32, &mWaterFogStart);
    field("mWaterFogEnd", KX_PROP_TYPE_F32, &mWaterFogEnd);
    field("mAirFogStart", KX_PROP_TYPE_F32, &mAirFogStart);
    field("mAirFogEnd", KX_PROP_TYPE_F32, &mAirFogEnd);
    field("mShadowFogColor", KX_PROP_TYPE_COLOR, &mShadowFogColor);
    field("mReflectionColor", KX_PROP_TYPE_COLOR, &mReflectionColor);
    field("mLightingEnable", KX_PROP_TYPE_BOOL, &mLightingEnable);
    field("mMaxLightNum", KX_PROP_TYPE_U32, &mMaxLightNum);
    field("mLightGroup", KX_PROP_TYPE_U32, &mLightGroup);
    field("mLightSpecularShininess", KX_PROP_TYPE_F32, &mLightSpecularShininess);
    field("mAboveCausticsColor", KX_PROP_TYPE_VECTOR4, &mAboveCausticsColor);
    field("mAboveCausticsDir", KX_PROP_TYPE_VECTOR3, &mAboveCausticsDir);
    field("mAboveCausticsScale", KX_PROP_TYPE_F32, &mAboveCausticsScale);
    field("mAboveCausticsRange", KX_PROP_TYPE_F32, &mAboveCausticsRange);
    field("mAboveCausticsIncStart", KX_PROP_TYPE_F32, &mAboveCausticsIncStart);
    field("mAboveCausticsIncEnd", KX_PROP_TYPE_F32, &mAboveCausticsIncEnd);
    field("mAboveCausticsDecStart", KX_PROP_TYPE_F32, &mAboveCausticsDecStart);
    field("mAboveCausticsDecEnd", KX_PROP_TYPE_F32, &mAboveCausticsDecEnd);
    field("mBelowCausticsColor", KX_PROP_TYPE_VECTOR4, &mBelowCausticsColor);
    field("mBelowCausticsDir", KX_PROP_TYPE_VECTOR3, &mBelowCausticsDir);
    field("mBelowCausticsScale", KX_PROP_TYPE_F32, &mBelowCausticsScale);
    field("mBelowCausticsRange", KX_PROP_TYPE_F32, &mBelowCausticsRange);
    field("mBelowCausticsIncStart", KX_PROP_TYPE_F32, &mBelowCausticsIncStart);
    field("mBelowCausticsIncEnd", KX_PROP_TYPE_F32, &mBelowCausticsIncEnd);
    field("mBelowCausticsDecStart", KX_PROP_TYPE_F32, &mBelowCausticsDecStart);
    field("mBelowCausticsDecEnd", KX_PROP_TYPE_F32, &mBelowCausticsDecEnd);
    list.add(KxProperty::accessor<&T::getRippleProjectionMode, &T::setRippleProjectionMode>(
        this, "mRippleProjectionMode", KX_PROP_TYPE_U32));
    field("mRippleCenter", KX_PROP_TYPE_VECTOR3, &mRippleCenter);
    field("mRippleHeight", KX_PROP_TYPE_F32, &mRippleHeight);
    field("mRippleScale", KX_PROP_TYPE_F32, &mRippleScale);
    field("mRippleDetailScale", KX_PROP_TYPE_F32, &mRippleDetailScale);
    list.add(KxProperty::accessor<&T::getRippleNum, &T::setRippleNum>(this, "mRippleNum", KX_PROP_TYPE_U32));
    field("mBubbleMode", KX_PROP_TYPE_U32, &mBubbleMode);
    field("mBubbleCoordinate", KX_PROP_TYPE_U32, &mBubbleCoordinate);
    field("mBubbleScale", KX_PROP_TYPE_FLOAT2, mBubbleScale);
    field("mBubblePhase", KX_PROP_TYPE_FLOAT2, mBubblePhase);
    field("mBubbleStart", KX_PROP_TYPE_F32, &mBubbleStart);
    field("mBubbleEnd", KX_PROP_TYPE_F32, &mBubbleEnd);
    list.add(KxProperty::accessor<&T::getBubbleOffset, &T::setBubbleOffset>(this, "BubbleOffset", KX_PROP_TYPE_VECTOR2));
    list.add(KxProperty::accessor<&T::getBubbleOffsetSpeed, &T::setBubbleOffsetSpeed>(this, "BubbleOffsetSpeed",
                                                                                      KX_PROP_TYPE_VECTOR2));
    list.add(KxProperty::accessor<&T::getMaskingBubbleOffset, &T::setMaskingBubbleOffset>(
        this, "MaskingBubbleOffset", KX_PROP_TYPE_VECTOR2));
    list.add(KxProperty::accessor<&T::getMaskingBubbleOffsetSpeed, &T::setMaskingBubbleOffsetSpeed>(
        this, "MaskingBubbleOffsetSpeed", KX_PROP_TYPE_VECTOR2));
    field("mBubbleDir", KX_PROP_TYPE_VECTOR3, &mBubbleDir);
    field("mBubbleMaskOffset", KX_PROP_TYPE_F32, &mBubbleMaskOffset);
    field("mBubbleMaskScale", KX_PROP_TYPE_F32, &mBubbleMaskScale);
    list.add(KxProperty::accessor<&T::getBubbleMaskThreshold, &T::setBubbleMaskThreshold>(
        this, "mBubbleMaskThreshold", KX_PROP_TYPE_F32));
    field("mBubbleMapEnable", KX_PROP_TYPE_BOOL, &mBubbleMapEnable);
    field("mBubbleMaskBlendFactor", KX_PROP_TYPE_F32, &mBubbleMaskBlendFactor);
    resource("mpDetailMap", &mpDetailMap);
    resource("mpDetailMap2", &mpDetailMap2);
    resource("mpEnvMap", &mpEnvMap);
    resource("mpCausticsTexture", &mpCausticsTexture);
    resource("mpRippleAnimationTexture", &mpRippleAnimationTexture);
    resource("mpBubbleTexture", &mpBubbleTexture);
    resource("mpBubbleTexture2", &mpBubbleTexture2);
    resource("mpBubbleMaskTexture", &mpBubbleMaskTexture);
    field("mpWaveSurface[0]", KX_PROP_TYPE_CLASSREF, &mpWaveSurface[0], kWaterNotStored);
    field("mpWaveSurface[1]", KX_PROP_TYPE_CLASSREF, &mpWaveSurface[1], kWaterNotStored);
    const struct {
        const char* name;
        nDraw::Texture** address;
    } targets[] = {{"mpReflectionMap", &mpReflectionMap},     {"mpRefractionMap", &mpRefractionMap},
                   {"mpWaterDepth", &mpWaterDepth},           {"mpRippleMap", &mpRippleMap},
                   {"mpRippleHeightMap", &mpRippleHeightMap}, {"mpShadowMap", &mpShadowMap},
                   {"mpTempShadowMap", &mpTempShadowMap},     {"mpTempCascadeShadowMap", &mpTempCascadeShadowMap}};
    for (const auto& target : targets) field(target.name, KX_PROP_TYPE_CLASSREF, target.address, kWaterTargetFlags);
    resource("mpTestAnimation", &mpTestAnimation);
}

// ---- Reflection and refraction targets ----

void uWater::reflectionSize(u32 resolution, const s32 (&backBuffer)[2], u32& w, u32& h) {
    const u32 divisor = resolution == 0 ? 4 : resolution == 1 ? 2 : 1;
    w = backBuffer[0] > 0 ? u32(backBuffer[0]) / divisor : 0;
    h = backBuffer[1] > 0 ? u32(backBuffer[1]) / divisor : 0;
}

void uWater::createPlanarMap(nDraw::Texture*& map) const {
    s32 backBuffer[2];
    waterBackBuffer(backBuffer);
    u32 w, h;
    reflectionSize(mResolution, backBuffer, w, h);
    waterRelease(map);
    map = waterTexture(w, h, 1, kWaterRgba8, nDraw::kUsageRenderTarget, kWaterRelative);
}

void uWater::createSharedSurfaces() {
    s32 backBuffer[2];
    waterBackBuffer(backBuffer);
    u32 w, h;
    reflectionSize(mResolution, backBuffer, w, h);
    if (mpDepthStencil == nullptr)
        mpDepthStencil = waterShared("mpDepthStencil", w, h, kWaterDepth24S8, nDraw::kUsageDepthStencil, kWaterRelative);
    if (mpWaterDepth == nullptr)
        mpWaterDepth = waterShared("mpWaterDepth", w, h, kWaterRgba8, nDraw::kUsageRenderTarget, kWaterDepthMaskFlags);
    if (mpFilterTempMap == nullptr)
        mpFilterTempMap = waterShared("FilterTempMap", w, h, kWaterRgba8, nDraw::kUsageRenderTarget, kWaterRelative);
}

void uWater::releaseSharedSurfaces() {
    waterRelease(mpDepthStencil);
    waterRelease(mpWaterDepth);
    waterRelease(mpFilterTempMap);
}

void uWater::switchPlanarMap(bool on, bool& flag, nDraw::Texture*& map, bool otherOn) {
    if (on == flag) return;
    flag = on;
    if (on) {
        createPlanarMap(map);
        createSharedSurfaces();
        return;
    }
    waterRelease(map);
    if (!otherOn) releaseSharedSurfaces();
}

void uWater::setDynamicReflection(bool on) {
    switchPlanarMap(on, mDynamicReflection, mpReflectionMap, mDynamicRefraction);
}

void uWater::setDynamicRefraction(bool on) {
    switchPlanarMap(on, mDynamicRefraction, mpRefractionMap, mDynamicReflection);
}

void uWater::setResolution(u32 resolution) {
    if (resolution == mResolution) return;
    mResolution = resolution;
    if (mDynamicReflection) createPlanarMap(mpReflectionMap);
    if (mDynamicRefraction) createPlanarMap(mpRefractionMap);
    releaseSharedSurfaces();
    if (mpReflectionMap != nullptr || mpRefractionMap != nullptr) createSharedSurfaces();
}

// ---- Ripple targets and entries ----

void uWater::createRippleTargets() {
    const u32 side = mRippleMapSize;
    // A side the device cannot make leaves the ripples without targets.
    if (side == 0 || side > MAX_TARGET_SIDE) return;
    const bool topDown = mRippleProjectionMode == 0;
    const u32 levels = topDown ? nDraw::countMipLevels(side) : 1;
    mpRippleMap = waterTexture(side, side, levels, kWaterRgba8, nDraw::kUsageRenderTarget, kWaterRippleFlags);
    mpRippleHeightMap = waterShared("HeightMap", side, side, kWaterR32F, nDraw::kUsageRenderTarget, 0);
    if (topDown)
        mpHeightTempMap = waterShared("HeightTempMap", side, side, kWaterRgba8, nDraw::kUsageRenderTarget,
                                      kWaterRippleFlags);
}

void uWater::releaseRippleTargets() {
    waterRelease(mpRippleMap);
    waterRelease(mpRippleHeightMap);
    waterRelease(mpHeightTempMap);
}

void uWater::releaseRippleAnimations() {
    for (Ripple& ripple : mRipples) ripple.releaseAnimation();
}

void uWater::setRippleEnable(bool on) {
    if (on == mRippleEnable) return;
    mRippleEnable = on;
    if (on) {
        releaseRippleTargets();
        createRippleTargets();
        releaseRippleAnimations();
    } else {
        releaseRippleTargets();
    }
}

void uWater::setRippleMapSize(u32 size) {
    if (size == mRippleMapSize) return;
    releaseRippleTargets();
    mRippleMapSize = size;
    if (mRippleEnable) createRippleTargets();
}

void uWater::setRippleProjectionMode(u32 mode) {
    if (mode == mRippleProjectionMode) return;
    mRippleProjectionMode = mode;
    if (!mRippleEnable) return;
    releaseRippleTargets();
    createRippleTargets();
}

void uWater::setRippleNum(u32 count) {
    if (count == mRippleNum) return;
    // The quads' indices are 16-bit, and their scratch must not overflow.
    if (count > MAX_RIPPLES) return;
    releaseRippleAnimations();
    mRipples.assign(count, Ripple{});
    mRippleVertices.assign(size_t(count) * RIPPLE_QUAD_BYTES, 0);
    mRippleIndices.resize(size_t(count) * 6);
    for (u32 i = 0; i < count; ++i) {
        const u16 base = u16(4 * i);
        const u16 quad[6] = {base, u16(base + 1), u16(base + 2), u16(base + 1), u16(base + 2), u16(base + 3)};
        std::memcpy(&mRippleIndices[size_t(i) * 6], quad, sizeof(quad));
    }
    mRippleNum = count;
}

// ---- Shadow reception ----

void uWater::setShadowReceiveEnable(bool on) {
    if (on == mShadowReceiveEnable) return;
    mShadowReceiveEnable = on;
    if (!on) {
        for (nDraw::Texture** texture :
             {&mpShadowMap, &mpShadowDepth, &mpTempShadowMap, &mpTempCascadeShadowMap, &mpTempShadowCopy})
            waterRelease(*texture);
        return;
    }
    s32 backBuffer[2];
    waterBackBuffer(backBuffer);
    const u32 w = backBuffer[0] > 0 ? u32(backBuffer[0]) / 2 : 0;
    const u32 h = backBuffer[1] > 0 ? u32(backBuffer[1]) / 2 : 0;
    const u32 rt = nDraw::kUsageRenderTarget;
    if (mpShadowMap == nullptr) mpShadowMap = waterTexture(w, h, 1, kWaterRgba8, rt, kWaterRelative);
    if (mpShadowDepth == nullptr)
        mpShadowDepth = waterShared("ShadowDepth", w, h, kWaterDepth24S8, nDraw::kUsageDepthStencil, kWaterRelative);
    if (mpTempShadowMap == nullptr)
        mpTempShadowMap = waterShared("TempDepthMap", kWaterShadowTemp, kWaterShadowTemp, kWaterRgba8, rt, 0);
    if (mpTempCascadeShadowMap == nullptr)
        mpTempCascadeShadowMap =
            waterShared("TempCascadeDepthMap", kWaterShadowTemp, 3 * kWaterShadowTemp, kWaterRgba8, rt, 0);
    if (mpTempShadowCopy == nullptr)
        mpTempShadowCopy = waterShared("TempShadowCopy", kWaterShadowTemp, kWaterShadowTemp, kWaterRgba8, rt, 0);
}

// ---- Mesh ----

bool uWater::buildGridMesh(u32 n, u32 m, GridMesh& mesh) {
    const u64 columns = u64(n) + 2, rows = u64(m) + 2;
    if (columns * rows > MAX_INDEXED_VERTICES) return false;
    mesh.mVertexNum = u32(columns * rows);
    mesh.mVertices.assign(size_t(mesh.mVertexNum) * GRID_VERTEX_BYTES, 0);
    u8* out = mesh.mVertices.data();
    for (u32 i = 0; i < m + 2; ++i) {
        for (u32 j = 0; j < n + 2; ++j, out += GRID_VERTEX_BYTES) {
            const f32 position[3] = {f32(j) * 1000.0f / f32(n + 1) - 500.0f, 0.0f,
                                     f32(i) * 1000.0f / f32(m + 1) - 500.0f};
            const u16 coordinate[2] = {u16(j * 32767 / (n + 1)), u16(i * 32767 / (m + 1))};
            std::memcpy(out, position, sizeof(position));
            std::memcpy(out + 12, coordinate, sizeof(coordinate));
        }
    }
    mesh.mIndices.clear();
    mesh.mIndices.reserve(gridIndexCount(n, m));
    const u32 stride = n + 2;
    for (u32 i = 0; i <= m; ++i) {
        for (u32 j = 0; j <= n + 1; ++j) {
            mesh.mIndices.push_back(u16(i * stride + j));
            mesh.mIndices.push_back(u16((i + 1) * stride + j));
        }
        // Degenerate triangles join the next row.
        mesh.mIndices.push_back(u16((i + 1) * stride + n + 1));
        mesh.mIndices.push_back(u16((i + 1) * stride));
    }
    return true;
}

void uWater::releaseGrid() {
    if (mGridVertexBuffer != nullptr) mGridVertexBuffer->release();
    if (mGridIndexBuffer != nullptr) mGridIndexBuffer->release();
    mGridVertexBuffer = nullptr;
    mGridIndexBuffer = nullptr;
}

bool uWater::buildMesh() {
    GridMesh mesh;
    if (!buildGridMesh(mMeshDivX, mMeshDivZ, mesh)) return false;
    releaseGrid();
    mGridVertexBuffer = nDraw::allocate<nDraw::VertexBuffer>(u32(mesh.mVertices.size()), u32(nDraw::kUsageStatic),
                                                             static_cast<const void*>(mesh.mVertices.data()));
    mGridIndexBuffer = nDraw::allocate<nDraw::IndexBuffer>(u32(mesh.mIndices.size() * sizeof(u16)),
                                                           u32(nDraw::kUsageStatic),
                                                           static_cast<const void*>(mesh.mIndices.data()));
    return true;
}

void uWater::setMeshDivX(u32 n) {
    if (n == mMeshDivX) return;
    GridMesh probe;
    if (!buildGridMesh(n, mMeshDivZ, probe)) return;
    mMeshDivX = n;
    if (mpModel == nullptr) buildMesh();
}

void uWater::setMeshDivZ(u32 m) {
    if (m == mMeshDivZ) return;
    GridMesh probe;
    if (!buildGridMesh(mMeshDivX, m, probe)) return;
    mMeshDivZ = m;
    if (mpModel == nullptr) buildMesh();
}

void uWater::setModel(cResource* model) {
    if (sResource* manager = sResource::getInstance()) {
        manager->hold(mpModel, model);
    } else {
        mpModel = model;
    }
    if (mpModel != nullptr) {
        releaseGrid();
    } else {
        buildMesh();
    }
}

// ---- Foam mask ----

void uWater::setBubbleMaskThreshold(f32 threshold) {
    mBubbleMaskThreshold = threshold;
    if (threshold >= kWaterThresholdFull) {
        mBubbleMaskBias = 0.0f;
        mBubbleMaskGain = 1.0f;
        return;
    }
    mBubbleMaskBias = threshold / (threshold - 1.0f);
    mBubbleMaskGain = 1.0f / (1.0f - threshold);
}

// ---- Per frame ----

void uWater::updateWorldMatrix() {
    KxMatrix44 scale = KxMatrix44::identity();
    scale.m[0][0] = mScale.x;
    scale.m[1][1] = mScale.y;
    scale.m[2][2] = mScale.z;
    KxMatrix44 translate = KxMatrix44::identity();
    translate.m[3][0] = mPos.x;
    translate.m[3][1] = mPos.y;
    translate.m[3][2] = mPos.z;
    const KxMatrix44 rz = waterRotation(0, 1, mAngle.z, false);
    const KxMatrix44 rx = waterRotation(1, 2, mAngle.x, false);
    const KxMatrix44 ry = waterRotation(0, 2, mAngle.y, true);
    mWorldMatrix = scale * rz * rx * ry * translate;
}

void uWater::updateWorldBounds() {
    f32 centre[3] = {0.0f, 0.0f, 0.0f};
    f32 half[3] = {mScale.x * 1000.0f, mWaveHeight.x + mWaveHeight.y + 2.0f * mWaveHeight.z, mScale.z * 1000.0f};
    KxVector3 min, max;
    if (mpModel != nullptr && sModelBoundsHook != nullptr && sModelBoundsHook(mpModel, min, max)) {
        centre[0] = 0.5f * (min.x + max.x);
        centre[1] = 0.5f * (min.y + max.y);
        centre[2] = 0.5f * (min.z + max.z);
        half[0] = 0.5f * (max.x - min.x);
        half[1] = 0.5f * (max.y - min.y);
        half[2] = 0.5f * (max.z - min.z);
    }
    const KxMatrix44& w = mWorldMatrix;
    f32 origin[3];
    for (u32 c = 0; c < 3; ++c)
        origin[c] = centre[0] * w.m[0][c] + centre[1] * w.m[1][c] + centre[2] * w.m[2][c] + w.m[3][c];
    f32 lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (u32 corner = 0; corner < 8; ++corner) {
        for (u32 c = 0; c < 3; ++c) {
            f32 value = origin[c];
            for (u32 axis = 0; axis < 3; ++axis) {
                const f32 sign = (corner >> axis & 1u) != 0 ? 1.0f : -1.0f;
                value += sign * half[axis] * w.m[axis][c];
            }
            lo[c] = std::fmin(lo[c], value);
            hi[c] = std::fmax(hi[c], value);
        }
    }
    mWorldMin = {lo[0], lo[1], lo[2], 0.0f};
    mWorldMax = {hi[0], hi[1], hi[2], 0.0f};
}

void uWater::updatePlace() {
    const sCamera* cameras = sCamera::getInstance();
    if (cameras == nullptr) return;
    const u32 mask = getDrawView() & kWaterViewportMask;
    for (u32 i = 0; i < VIEWPORT_NUM; ++i) {
        if ((mask >> i & 1u) == 0) continue;
        uCamera* camera = cameras->getViewportCamera(i);
        if (camera == nullptr) continue;
        const KxMatrix44 view = camera->getViewMatrix();
        const f32 eyeY = -(view.m[3][0] * view.m[1][0] + view.m[3][1] * view.m[1][1] + view.m[3][2] * view.m[1][2]);
        mPlace = 0.5f * mWorldMin.y + 0.5f * mWorldMax.y > eyeY ? 1 : 0;
        return;
    }
}

void uWater::updateWaveSurfaces() {
    if (!mBubbleMapEnable) {
        waterRelease(mpWaveSurface[0]);
        waterRelease(mpWaveSurface[1]);
        return;
    }
    for (nDraw::Texture*& surface : mpWaveSurface) {
        if (surface != nullptr) continue;
        surface = waterTexture(WAVE_SURFACE_SIDE, WAVE_SURFACE_SIDE, 1, kWaterRgba32F, nDraw::kUsageRenderTarget, 0);
        mWaveSurfaceReady = false;
    }
}

void uWater::move() {
    const f32 dt = mDeltaTime;
    updateWorldMatrix();
    updateWorldBounds();
    BubbleOffset.x += dt * BubbleOffsetSpeed.x;
    BubbleOffset.y += dt * BubbleOffsetSpeed.y;
    MaskingBubbleOffset.x += dt * MaskingBubbleOffsetSpeed.x;
    MaskingBubbleOffset.y += dt * MaskingBubbleOffsetSpeed.y;
    waterWrap(BubbleOffset);
    waterWrap(MaskingBubbleOffset);
    const f32 speeds[4] = {mWaveSpeed.x, mWaveSpeed.y, mWaveSpeed.z, mWaveSpeed.w};
    for (u32 i = 0; i < 4; ++i) mWavePhase[i] = std::fmod(mWavePhase[i] + dt * speeds[i], kWaterTwoPi);
    for (u32 c = 0; c < 2; ++c) {
        mDetailOffset[c] = std::fmod(mDetailOffset[c] + dt * mDetailSpeed[c], 1.0f);
        mDetailOffset2[c] = std::fmod(mDetailOffset2[c] + dt * mDetailSpeed2[c], 1.0f);
    }
    for (Ripple& ripple : mRipples) ripple.update(dt);
    if (mAutoFog) updatePlace();
    updateWaveSurfaces();
}

void uWater::addPosition(const KxVector3& offset, const KxVector3& /*second*/) {
    mPos.x += offset.x;
    mPos.y += offset.y;
    mPos.z += offset.z;
    for (Ripple& ripple : mRipples) {
        if (ripple.animation == nullptr) continue;
        ripple.x += offset.x;
        ripple.z += offset.z;
    }
    const f32 directions[4] = {mWaveDir.x, mWaveDir.y, mWaveDir.z, mWaveDir.w};
    const f32 scales[4] = {mWaveScale.x, mWaveScale.y, mWaveScale.z, mWaveScale.w};
    for (u32 i = 0; i < 4; ++i) {
        const f32 theta = directions[i] * kWaterDegrees;
        mWavePhase[i] += (std::cos(theta) * offset.x + std::sin(theta) * offset.z) / (scales[i] / kWaterTwoPi);
    }
}
