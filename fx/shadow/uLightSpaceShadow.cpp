#include "fx/shadow/uLightSpaceShadow.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uGlobalLights.h"
#include "fx/shadow/ShadowMath.h"
#include "fx/shadow/ShadowReceiverSlots.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uLightSpaceShadow, uShadow, 0);

namespace {

constexpr f32 kLightSpaceShortest = 1.1920929e-7f;
constexpr f32 kLightSpaceHuge = 3.4028235e38f;
constexpr double kLightSpaceSinMin = 1e-8;
constexpr u64 kLightSpaceSideLimit = 16384;
constexpr u32 kLightSpaceFormatDepth = 14;
constexpr u32 kLightSpaceFormatVariance = 12;
constexpr u32 kLightSpaceFormatDepthStencil = 15;
constexpr u32 kLightSpaceVarianceFlags = 0xC0E000;

KxVector3 lightSpaceRow(const KxMatrix44& m, u32 row) {
    return KxVector3{m.m[row][0], m.m[row][1], m.m[row][2], 0.0f};
}

// (p, 1) times the matrix, divided by w when |w| is above 2^-23.
KxVector3 lightSpaceProject(const KxMatrix44& m, const KxVector3& p) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
    if (std::fabs(out[3]) > kLightSpaceShortest) return KxVector3{out[0] / out[3], out[1] / out[3], out[2] / out[3], 0};
    return KxVector3{out[0], out[1], out[2], 0.0f};
}

f32 lightSpaceDepth(const KxMatrix44& viewProjection, const KxVector3& p) {
    f32 z = 0.0f, w = 0.0f;
    for (u32 i = 0; i < 3; ++i) {
        const f32 c = i == 0 ? p.x : i == 1 ? p.y : p.z;
        z += c * viewProjection.m[i][2];
        w += c * viewProjection.m[i][3];
    }
    z += viewProjection.m[3][2];
    w += viewProjection.m[3][3];
    return w != 0.0f ? z / w : z;
}

f32 lightSpaceReciprocal(f32 value) { return std::fabs(value) > kLightSpaceShortest ? 1.0f / value : 1.0f; }

// Some direction perpendicular to `axis` (unit length).
KxVector3 lightSpacePerpendicular(const KxVector3& axis) {
    const KxVector3 helper = std::fabs(axis.y) < 0.9f ? KxVector3{0, 1, 0, 0} : KxVector3{1, 0, 0, 0};
    return axis.cross(helper).cross(axis).normalized();
}

// Non-finite values never reach a constant block.
f32 lightSpaceFinite(f32 value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// The directional kinds draw three cascades unless told otherwise.
uLightSpaceShadow::uLightSpaceShadow() { mCascadeEnable = true; }

void uLightSpaceShadow::buildPropertyList(KxPropertyList& list) {
    uShadow::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightDir", KX_PROP_TYPE_VECTOR3, &mLightDir));
    list.add(KxProperty::field(this, "mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable));
    list.add(KxProperty::field(this, "mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&uShadow::getCascadeEnable, &uShadow::setCascadeEnable>(
        this, "mCascadeEnable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mSmoothCascade", KX_PROP_TYPE_BOOL, &mSmoothCascade));
    list.add(KxProperty::field(this, "mThreshold0", KX_PROP_TYPE_F32, &mThreshold0));
    list.add(KxProperty::field(this, "mThreshold1", KX_PROP_TYPE_F32, &mThreshold1));
    list.add(KxProperty::field(this, "mLSMMaxReduction", KX_PROP_TYPE_F32, &mLSMMaxReduction));
    list.add(KxProperty::field(this, "mLSMReductionCurve", KX_PROP_TYPE_EASECURVE, &mLSMReductionCurve));
    list.add(KxProperty::field(this, "mAdjustNearPlane", KX_PROP_TYPE_BOOL, &mAdjustNearPlane));
    list.add(KxProperty::field(this, "mNearPlaneDistance", KX_PROP_TYPE_F32, &mNearPlaneDistance));
}

void uLightSpaceShadow::update() { followInfiniteLight(*this, mLightDir); }

void uLightSpaceShadow::followInfiniteLight(uShadow& shadow, KxVector3& lightDir) {
    const uLight* target = shadow.followedLight(uInfiniteLight::DTI);
    if (target == nullptr) return;
    const KxVector3& dir = static_cast<const uInfiniteLight*>(target)->mDir;
    lightDir = KxVector3{dir.x, dir.y, dir.z, 0.0f};
}

// ---- Maps ----

void uLightSpaceShadow::createResources() { createDirectionalMaps(*this, mCascadeEnable ? CASCADE_NUM : 1); }

void uLightSpaceShadow::createDirectionalMaps(uShadow& shadow, u32 tiles, bool mipChain) {
    if (!shadow.mInitialised || shadow.mStandBy) return;
    shadow.releaseLentMaps();
    const u64 s = shadow.mMapSize, height = s * (tiles != 0 ? tiles : 1);
    if (s == 0 || s > kLightSpaceSideLimit || height > kLightSpaceSideLimit) return;
    const bool variance = shadow.mShadowMapType == 1;
    const u32 format = variance ? kLightSpaceFormatVariance : kLightSpaceFormatDepth;
    const u32 flags = variance ? kLightSpaceVarianceFlags : 0;
    const char* name = shadow.getDTI()->getName();
    const u32 levels = mipChain && variance ? mipLevelCount(u32(s)) : 1u;
    shadow.mpDepthMap = nDraw::allocate<nDraw::Texture>(u32(s), u32(height), levels, 1u, format,
                                                        nDraw::kUsageRenderTarget, flags, nullptr, nullptr);
    shadow.mpDepthStencilMap = nDraw::Texture::constructShared(name, "DepthStencil", u32(s), u32(height), 1, 1,
                                                               kLightSpaceFormatDepthStencil, nDraw::kUsageDepthStencil, 0);
    if (variance) {
        shadow.mpTempMap = nDraw::Texture::constructShared(name, "TempTexture", u32(s), u32(s), 1, 1, format,
                                                           nDraw::kUsageRenderTarget, flags);
    }
}

// ---- Shadow range and matrices ----

f32 uLightSpaceShadow::persRate() {
    const sRender* render = sRender::getInstance();
    return render != nullptr ? render->mPersRate : 1.0f;
}

uLightSpaceShadow::Camera uLightSpaceShadow::cameraOf(const cDraw& draw) {
    Camera camera;
    std::memcpy(camera.mView.m, draw.getViewMatrix(), sizeof(camera.mView.m));
    std::memcpy(camera.mProjection.m, draw.getProjectionMatrix(), sizeof(camera.mProjection.m));
    std::memcpy(camera.mInverseView.m, draw.getInverseViewMatrix(), sizeof(camera.mInverseView.m));
    std::memcpy(camera.mInverseProjection.m, draw.getInverseProjectionMatrix(), sizeof(camera.mInverseProjection.m));
    camera.mNearClip = draw.getNearClip();
    return camera;
}

void uLightSpaceShadow::computeRange(const Camera& camera, f32 rate, f32& zNear, f32& zFar) const {
    const f32 far0 = camera.mProjection.m[1][1] * mShadowViewDistance * rate;
    const f32* v = camera.mInverseProjection.m[3];
    zNear = mAdjustNearPlane ? mNearPlaneDistance : (v[3] != 0.0f ? -v[2] / v[3] : 0.0f);
    const f32 c = std::fabs(mLightDir.dot(lightSpaceRow(camera.mInverseView, 2)));
    const f32 k = mLSMReductionCurve.evaluate(c);
    zFar = zNear + (far0 - zNear) * (1.0f - k * mLSMMaxReduction);
}

void uLightSpaceShadow::renderRangeOf(cDraw& draw, f32& zNear, f32& zFar) const {
    computeRange(cameraOf(draw), persRate(), zNear, zFar);
}

void uLightSpaceShadow::cascadeRange(u32 cascade, f32 zNear, f32 zFar, f32& start, f32& end) const {
    const f32 starts[CASCADE_NUM] = {0.0f, 0.9f * mThreshold0, 0.9f * mThreshold1};
    const f32 ends[CASCADE_NUM] = {mThreshold0, mThreshold1, 1.0f};
    const u32 i = cascade < CASCADE_NUM ? cascade : CASCADE_NUM - 1;
    const f32 range = zFar - zNear;
    start = zNear + range * starts[i];
    end = zNear + range * ends[i];
}

void uLightSpaceShadow::computeMatrices(const Camera& camera, f32 zn, f32 zf, KxMatrix44& view,
                                        KxMatrix44& projection) const {
    // The camera and the part of its frustum between zn and zf.
    const KxVector3 eye = lightSpaceRow(camera.mInverseView, 3);
    KxVector3 forward = -lightSpaceRow(camera.mInverseView, 2);
    if (forward.length() >= kLightSpaceShortest) forward = forward * (1.0f / forward.length());
    const KxMatrix44 viewProjection = camera.mView * camera.mProjection;
    const KxMatrix44 inverse = kxInverseOrIdentity(viewProjection);
    f32 dn = lightSpaceDepth(viewProjection, eye + forward * zn);
    f32 df = lightSpaceDepth(viewProjection, eye + forward * zf);
    if (!(dn >= 0.0f)) dn = 0.0f;
    if (!(df <= 1.0f)) df = 1.0f;
    KxVector3 body[8];
    for (u32 i = 0; i < 8; ++i) {
        body[i] = lightSpaceProject(inverse, KxVector3{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                       (i & 4) ? df : dn, 0.0f});
    }
    // Up: the viewing direction's part across the light. Looking along
    // the light leaves none; any direction across the light serves then.
    const KxVector3 light = mLightDir;
    KxVector3 up = light.cross(forward.cross(light));
    up = up.length() >= kLightSpaceShortest ? up * (1.0f / up.length()) : lightSpacePerpendicular(light.normalized());
    KxMatrix44 look;
    look.setLookAtRH(eye, eye - light, up);
    f32 yMin = kLightSpaceHuge, yMax = -kLightSpaceHuge;
    for (const KxVector3& p : body) {
        const f32 y = lightSpaceProject(look, p).y;
        yMin = std::fmin(yMin, y);
        yMax = std::fmax(yMax, y);
    }
    // The warp's near and far along up.
    const double nearWarp = double(zn) + std::sqrt(std::fmax(double(zn) * double(zf), 0.0));
    const double along = double(forward.dot(light));
    const double sinAngle = std::fmax(std::sqrt(std::fmax(1.0 - along * along, 0.0)), kLightSpaceSinMin);
    const double n1 = nearWarp / sinAngle;
    const double f1 = n1 + double(yMax - yMin);
    const double depth = f1 - n1 != 0.0 ? f1 - n1 : 1.0;
    const f32 a = f32((f1 + n1) / depth), b = f32(-2.0 * f1 * n1 / depth);
    // The light's view from behind the body and the perspective warp.
    const KxVector3 eye2 = eye + up * (yMin - f32(n1));
    view.setLookAtRH(eye2, eye2 - light, up);
    KxMatrix44 warp{};
    warp.m[0][0] = 1.0f;
    warp.m[1][1] = a;
    warp.m[1][3] = 1.0f;
    warp.m[2][2] = -1.0f;
    warp.m[3][1] = b;
    // Bounds of the warped body; casters towards the light lower z only.
    const KxMatrix44 warped = view * warp;
    f32 lo[3] = {kLightSpaceHuge, kLightSpaceHuge, kLightSpaceHuge};
    f32 hi[3] = {-kLightSpaceHuge, -kLightSpaceHuge, -kLightSpaceHuge};
    for (const KxVector3& p : body) {
        const KxVector3 q = lightSpaceProject(warped, p);
        const f32 c[3] = {q.x, q.y, q.z};
        for (u32 k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], c[k]);
            hi[k] = std::fmax(hi[k], c[k]);
        }
        lo[2] = std::fmin(lo[2], lightSpaceProject(warped, p + light * mBackforwardViewDistance).z);
    }
    // Fit the bounds to the device cube.
    KxMatrix44 fit{};
    const f32 sx = lightSpaceReciprocal(hi[0] - lo[0]), sy = lightSpaceReciprocal(hi[1] - lo[1]);
    const f32 sz = lightSpaceReciprocal(hi[2] - lo[2]);
    fit.m[0][0] = 2.0f * sx;
    fit.m[1][1] = 2.0f * sy;
    fit.m[2][2] = sz;
    fit.m[3][0] = -(hi[0] + lo[0]) * sx;
    fit.m[3][1] = -(hi[1] + lo[1]) * sy;
    fit.m[3][2] = -lo[2] * sz;
    fit.m[3][3] = 1.0f;
    projection = warp * fit;
}

// ---- Rendering ----

void uLightSpaceShadow::renderShadowMap(cDraw& draw) {
    f32 zNear, zFar;
    renderRangeOf(draw, zNear, zFar);
    if (mCascadeEnable) {
        renderCascades(draw, zNear, zFar);
        return;
    }
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    const Camera camera = cameraOf(draw);
    RenderRecord record;
    computeMatrices(camera, zNear, zFar, record.mView, record.mProjection);
    record.mpColour = mpDepthMap;
    record.mpDepth = mpDepthStencilMap;
    record.mViewport = cDraw::Rect{0, 0, s32(mMapSize), s32(mMapSize)};
    record.mClear = true;
    renderCasters(draw, record, true);
    finishRendering(draw);
}

void uLightSpaceShadow::renderCascades(cDraw& draw, f32 zNear, f32 zFar) {
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    const Camera camera = cameraOf(draw);
    const s32 s = s32(mMapSize);
    // The tiles cover the map: one clear of all of it keeps the depth of a
    // target the device has just made defined (as for the point atlas).
    clearWholeMap(draw, mpDepthMap, mpDepthStencilMap);
    RenderRecord record;
    record.mpColour = mpDepthMap;
    record.mpDepth = mpDepthStencilMap;
    record.mClear = true;
    for (u32 i = 0; i < CASCADE_NUM; ++i) {
        f32 start, end;
        cascadeRange(i, zNear, zFar, start, end);
        computeMatrices(camera, start, end, record.mView, record.mProjection);
        record.mViewport = cDraw::Rect{0, s32(i) * s, s, s32(i + 1) * s};
        const u64 saved = draw.getViewKey();
        draw.setViewKey(saved ^ (mShadowKey + 4 * mCurrentFace + i));
        renderCasters(draw, record, false);
        draw.setViewKey(saved);
    }
    finishRendering(draw);
}

// ---- Constants ----

void uLightSpaceShadow::setDirectionalCasterConstants(cDraw& draw, const KxVector3& lightDir, u32 mapType) {
    if (f32* block = draw.writeConstants(nShadowShader::kCasterBlock, 8)) {
        block[5] = -lightDir.x;
        block[6] = -lightDir.y;
        block[7] = -lightDir.z;
    }
    // The casters' techniques are the spot kind's, by map type.
    draw.setTechnique(draw.identityOf(mapType == 0 ? nShadowShader::kDepthCasterTechnique
                                                   : nShadowShader::kVarianceCasterTechnique),
                      0);
    draw.bindDefault(nShadowShader::kDirectionalCasterOption, nShadowShader::kDirectionalCasterOn);
}

void uLightSpaceShadow::setCasterConstants(cDraw& draw) {
    setDirectionalCasterConstants(draw, mLightDir, mShadowMapType);
    // The casters are culled by the occluders of the light's box around the
    // camera's target, not by those the light camera would choose.
    const KxVector4 position = draw.getCameraPosition(), direction = draw.getCameraDirection();
    const f32 distance = draw.getTargetDistance();
    const KxVector3 target{position.x + direction.x * distance, position.y + direction.y * distance,
                           position.z + direction.z * distance, 0.0f};
    const KxVector3 eye = target + mLightDir * mBackforwardViewDistance;
    const KxVector3 up = std::fabs(mLightDir.y) > 0.9999f ? KxVector3{0, 0, 1, 0} : KxVector3{0, 1, 0, 0};
    KxMatrix44 lightView;
    lightView.setLookAtRH(eye, target, up);
    KxMatrix44 box = KxMatrix44::identity();
    box.m[0][0] = lightSpaceReciprocal(mShadowViewSize.x);
    box.m[1][1] = lightSpaceReciprocal(mShadowViewSize.y);
    box.m[2][2] = lightSpaceReciprocal(1.0f - (mShadowViewDistance + mBackforwardViewDistance));
    const KxMatrix44 occluderCamera = lightView * box;
    const KxMatrix44 inverse = kxInverseOrIdentity(occluderCamera);
    draw.setContextFlags(draw.getContextFlags() & ~cDraw::CTX_SELECT_OCCLUDERS);
    draw.selectOccluders(&occluderCamera.m[0][0], &inverse.m[0][0]);
}

u32 uLightSpaceShadow::getReceiverDescription() const {
    using namespace nShadowReceiverSlots;
    if (!mCascadeEnable) return uShadow::getReceiverDescription();
    // Variance cascades have no smooth borders.
    const bool smooth = mSmoothCascade && mShadowMapType != 1;
    return uShadow::getReceiverDescription() + kSceneCascadesBit + (smooth ? kSceneSmoothBit : 0);
}

void uLightSpaceShadow::getShaderOptions(u32 (&words)[8]) const {
    using namespace nShadowShader;
    for (u32& word : words) word = 0;
    const u32 pcf = nShadowMath::pcfVariant(mShadowMapType, mPCFType);
    if (mCascadeEnable && mShadowMapType != 1) {
        for (u32 i = 0; i < 3; ++i) words[i] = mSmoothCascade ? kCascadeSmoothVariant[i] : kCascadeHardVariant[i];
        words[3] = pcf;
    } else if (mCascadeEnable) {
        words[0] = kVarianceCascadeVariant;
        words[1] = words[2] = kVarianceCascadeValue;
    } else {
        for (u32 i = 0; i < 3; ++i) words[i] = kLightSpaceSingleVariant[i];
        words[3] = mShadowMapType == 1 ? kLightSpaceVarianceFilter : pcf;
    }
    words[5] = kReceiverOption[5];
    words[6] = kDirectionalVariant;
    words[7] = kLightSpaceSampler;
}

void uLightSpaceShadow::setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const {
    const Camera camera = cameraOf(draw);
    f32 zNear, zFar;
    computeRange(camera, persRate(), zNear, zFar);
    if (clipFlag) setClipPlanes(draw, camera.mView, camera.mProjection, zFar);
    if (block == nullptr) return;
    const f32 inverseFar = std::fabs(zFar) > kLightSpaceShortest ? 1.0f / zFar : 0.0f;
    block[5] = -mLightDir.x;
    block[6] = -mLightDir.y;
    block[7] = -mLightDir.z;
    block[86] = mShadowDistanceScaledDepthBias * inverseFar;
    KxMatrix44 view, projection;
    if (mCascadeEnable) {
        for (u32 i = 0; i < CASCADE_NUM; ++i) {
            f32 start, end;
            cascadeRange(i, zNear, zFar, start, end);
            computeMatrices(camera, start, end, view, projection);
            nShadowMath::writeFiniteMatrix(block + 12 + 16 * i,
                                  view * projection * nShadowMath::textureMatrix(-1.0f / 6.0f, f32(2 * i + 1) / 6.0f));
        }
        const f32 range = zFar - zNear;
        block[8] = zNear + range * mThreshold0;
        block[9] = zNear + range * mThreshold1;
        block[10] = zFar;
    } else {
        computeMatrices(camera, zNear, zFar, view, projection);
        nShadowMath::writeFiniteMatrix(block + 12, view * projection * nShadowMath::textureMatrix(-0.5f, 0.5f));
        block[8] = block[9] = block[10] = zFar;
    }
    block[11] = inverseFar;
    block[89] = mAdjustNearPlane ? mNearPlaneDistance * inverseFar : 0.0f;
    for (u32 i = 0; i < nShadowShader::kShadowBlockWords; ++i) block[i] = lightSpaceFinite(block[i]);
}
