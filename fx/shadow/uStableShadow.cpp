#include "fx/shadow/uStableShadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/shadow/ShadowMath.h"
#include "fx/shadow/ShadowReceiverSlots.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/uLightSpaceShadow.h"
#include "geometry/shape/KxMatrixOps.h"

KX_DEFINE_CLASS(uStableShadow, uShadow, 0);

namespace {

constexpr f32 kStableHuge = 3.4028235e38f;
constexpr s32 kStableDepthMargin = 2;
constexpr s32 kStableVarianceMargin = 6;
// The receiver block's word for a map of fewer tiles than the variant's.
constexpr u32 kStableTileCountWord = 0;

// (x, y, z, w) times the row-vector matrix, divided by w (the origin at w 0).
KxVector3 stableProject(const KxMatrix44& m, f32 x, f32 y, f32 z, f32 w) {
    f32 out[4];
    for (u32 j = 0; j < 4; ++j) out[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + w * m.m[3][j];
    if (out[3] == 0.0f) return KxVector3{};
    return KxVector3{out[0] / out[3], out[1] / out[3], out[2] / out[3], 0.0f};
}

KxVector3 stableLerp(const KxVector3& a, const KxVector3& b, f32 t) { return a + (b - a) * t; }

f32 stableClamp01(f32 value) { return std::min(std::max(value, 0.0f), 1.0f); }

}  // namespace

// Cascades are on with three of them by default.
uStableShadow::uStableShadow() {
    mCascadeEnable = true;
    mCascadeMode = 3;
}

void uStableShadow::buildPropertyList(KxPropertyList& list) {
    uShadow::buildPropertyList(list);
    list.add(KxProperty::field(this, "mLightDir", KX_PROP_TYPE_VECTOR3, &mLightDir));
    list.add(KxProperty::field(this, "mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable));
    list.add(KxProperty::field(this, "mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(),
                               KX_PROP_REFERENCE));
    list.add(KxProperty::accessor<&uShadow::getCascadeEnable, &uShadow::setCascadeEnable>(
        this, "mCascadeEnable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&uShadow::getCascadeMode, &uShadow::setCascadeMode>(this, "mCascadeMode",
                                                                                        KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSmoothCascade", KX_PROP_TYPE_BOOL, &mSmoothCascade));
    list.add(KxProperty::field(this, "mShadowDistribution", KX_PROP_TYPE_F32, &mShadowDistribution));
    list.add(KxProperty::field(this, "mCascadeSplitCustomizeEnable", KX_PROP_TYPE_BOOL, &mCascadeSplitCustomizeEnable));
    list.add(KxProperty::field(this, "mThreshold0", KX_PROP_TYPE_F32, &mThreshold0));
    list.add(KxProperty::field(this, "mThreshold1", KX_PROP_TYPE_F32, &mThreshold1));
}

void uStableShadow::update() { uLightSpaceShadow::followInfiniteLight(*this, mLightDir); }

// Without cascades a variance map is filtered through its mip chain.
void uStableShadow::createResources() {
    uLightSpaceShadow::createDirectionalMaps(*this, getPassCount(), !mCascadeEnable);
}

// ---- Fitting ----

void uStableShadow::splitRange(u32 i, u32 n, f32 zNear, f32 zFar, f32& start, f32& end) const {
    const f32 range = zFar - zNear;
    if (mCascadeSplitCustomizeEnable) {
        const f32 t0 = mThreshold0, t1 = std::max(mThreshold1, t0);
        f32 from = 0.0f, to = 1.0f;
        if (n >= 2) {
            const f32 starts[3] = {0.0f, t0, t1}, ends[3] = {t0, t1, 1.0f};
            from = i < 3 ? starts[i] : 0.0f;
            to = i < 3 ? ends[i] : 0.0f;
            // The last of two cascades reaches the range's end, so that
            // nothing past t1 goes without shadow.
            if (n == 2 && i == 1) to = 1.0f;
        }
        start = zNear + range * from;
        end = zNear + range * to;
        return;
    }
    // A near distance of 0 or below has no logarithmic split: uniform then.
    const bool logarithmic = zNear > 0.0f && zFar > 0.0f;
    const f32 lambda = logarithmic ? mShadowDistribution : 1.0f;
    auto split = [&](f32 f) {
        const f32 uniform = zNear + range * f;
        const f32 log = logarithmic ? zNear * std::pow(zFar / zNear, f) : uniform;
        return (uniform - log) * lambda + log;
    };
    const f32 count = f32(n != 0 ? n : 1);
    start = split(f32(i) / count);
    end = split(f32(i + 1) / count);
}

uStableShadow::Cascade uStableShadow::fitCascade(const Camera& camera, u32 i, u32 n) const {
    Cascade cascade;
    // Light axes.
    const KxVector3 d = -mLightDir;
    const KxVector3 h = std::fabs(mLightDir.y) > std::fabs(mLightDir.z) ? KxVector3{0, 0, 1, 0} : KxVector3{0, 1, 0, 0};
    const KxVector3 a1 = nShadowMath::normalisedOrSame(d.cross(h));
    const KxVector3 a2 = nShadowMath::normalisedOrSame(a1.cross(d));
    // The camera's range, shortened to the shadow distance.
    const KxMatrix44 inverseProjection = kxInverseOrIdentity(camera.mProjection);
    const KxMatrix44 inverseView = kxInverseOrIdentity(camera.mView);
    const f32 zNear = camera.mNearClip;
    const f32* r2 = inverseProjection.m[2];
    const f32* r3 = inverseProjection.m[3];
    const f32 qw = r2[3] + r3[3];
    const f32 farClip = qw != 0.0f ? -((r2[2] + r3[2]) / qw) : 0.0f;
    const f32 t = farClip > mShadowViewDistance && farClip != 0.0f ? mShadowViewDistance / farClip : 1.0f;
    const f32 zFar = std::min(mShadowViewDistance, farClip);
    const f32 range = zFar - zNear;
    // Frustum corners in view space.
    static constexpr f32 kStableDevice[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    KxVector3 nearCorner[4], farCorner[4];
    for (u32 k = 0; k < 4; ++k) {
        nearCorner[k] = stableProject(inverseProjection, kStableDevice[k][0], kStableDevice[k][1], 0.0f, 1.0f);
        farCorner[k] = stableProject(inverseProjection, kStableDevice[k][0], kStableDevice[k][1], 1.0f, 1.0f);
        if (t < 1.0f) farCorner[k] = stableLerp(nearCorner[k], farCorner[k], t);
    }
    // The cascade's share of the frustum edges.
    f32 start, end;
    splitRange(i, n, zNear, zFar, start, end);
    cascade.mEnd = end;
    const f32 ds = range != 0.0f ? stableClamp01((start - zNear) / range) : 0.0f;
    const f32 de = range != 0.0f ? stableClamp01((end - zNear) / range) : 0.0f;
    // Bounding box, its sphere and the world centre.
    KxVector3 lo{kStableHuge, kStableHuge, kStableHuge, 0}, hi{-kStableHuge, -kStableHuge, -kStableHuge, 0};
    for (u32 k = 0; k < 4; ++k) {
        for (f32 f : {de, ds}) {
            const KxVector3 p = stableLerp(nearCorner[k], farCorner[k], f);
            lo = KxVector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 0};
            hi = KxVector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 0};
        }
    }
    const KxVector3 c = (lo + hi) * 0.5f;
    const f32 radius = (hi - c).length();
    const KxVector3 centre = stableProject(inverseView, c.x, c.y, c.z, 1.0f);
    // Whole texels along a2 and a1; the depth along the light stays.
    const f32 texel = mMapSize != 0 ? radius / (f32(mMapSize) * 0.5f) : 0.0f;
    auto snap = [&](const KxVector3& axis) {
        const f32 x = centre.dot(axis);
        return texel > 0.0f && std::isfinite(texel) ? std::ceil(x / texel) * texel : x;
    };
    const KxVector3 snapped = a1 * snap(a1) + a2 * snap(a2) + d * centre.dot(d);
    cascade.mCentre = centre;
    cascade.mSnappedCentre = snapped;
    // Depth reach, the eye behind the sphere and the light box.
    const bool variance = mShadowMapType == 1;
    const f32 reach = variance ? radius : (farCorner[0] - c).length();
    const f32 back = radius + mBackforwardViewDistance;
    cascade.mView.setLookAtRH(snapped - d * back, snapped, a2);
    cascade.mProjection.setOrthoRH(2.0f * radius, 2.0f * radius, 0.0f, back + reach);
    // The footprint's corners in light view space.
    const f32 dsStart = mSmoothCascade || variance ? 0.9f * ds : ds;
    const KxMatrix44 toLight = inverseView * cascade.mView;
    for (u32 k = 0; k < 4; ++k) {
        const KxVector3 first = stableLerp(nearCorner[k], farCorner[k], dsStart);
        const KxVector3 last = variance ? stableLerp(nearCorner[k], farCorner[k], de) : farCorner[k];
        const KxVector3 points[2] = {stableProject(toLight, first.x, first.y, first.z, 1.0f),
                                     stableProject(toLight, last.x, last.y, last.z, 1.0f)};
        for (u32 side = 0; side < 2; ++side) {
            f32* out = cascade.mCorners[side * 4 + k];
            out[0] = points[side].x;
            out[1] = points[side].y;
            out[2] = points[side].z;
            out[3] = 0.0f;
        }
    }
    return cascade;
}

// ---- Passes ----

void uStableShadow::renderCascades(cDraw& draw) {
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    const Camera camera = uLightSpaceShadow::cameraOf(draw);
    const u32 n = getPassCount();
    const s32 s = s32(mMapSize);
    // One clear of the whole atlas: each pass's own clear is held to its
    // footprint's scissor, which leaves the rest of a fresh tile undefined.
    clearWholeMap(draw, mpDepthMap, mpDepthStencilMap);
    RenderRecord record;
    record.mpColour = mpDepthMap;
    record.mpDepth = mpDepthStencilMap;
    record.mClear = true;
    for (u32 i = 0; i < n; ++i) {
        const Cascade cascade = fitCascade(camera, i, n);
        record.mView = cascade.mView;
        record.mProjection = cascade.mProjection;
        record.mViewport = cDraw::Rect{0, s32(i) * s, s, s32(i + 1) * s};
        record.mpHookData = cascade.mCorners;
        const u64 saved = draw.getViewKey();
        draw.setViewKey(saved ^ (mShadowKey + 4 * mCurrentFace + i));
        renderCasters(draw, record, false);
        draw.setViewKey(saved);
    }
    finishRendering(draw);
}

bool uStableShadow::tightenProjection(const KxMatrix44& projection, const f32 (&corners)[CORNER_NUM][4],
                                      KxMatrix44& tightened) {
    f32 xMin = kStableHuge, xMax = -kStableHuge, yMin = kStableHuge, yMax = -kStableHuge;
    for (const auto& p : corners) {
        xMin = std::min(xMin, p[0]);
        xMax = std::max(xMax, p[0]);
        yMin = std::min(yMin, p[1]);
        yMax = std::max(yMax, p[1]);
    }
    tightened = projection;
    bool changed = false;
    const f32 width = xMax - xMin, height = yMax - yMin;
    if (width > 0.0f && projection.m[0][0] < 2.0f / width) {
        tightened.m[0][0] = 2.0f / width;
        tightened.m[3][0] = -(xMax + xMin) / width;
        changed = true;
    }
    if (height > 0.0f && projection.m[1][1] < 2.0f / height) {
        tightened.m[1][1] = 2.0f / height;
        tightened.m[3][1] = -(yMax + yMin) / height;
        changed = true;
    }
    return changed;
}

cDraw::Rect uStableShadow::footprintScissor(const KxMatrix44& projection, const f32 (&corners)[CORNER_NUM][4],
                                            const cDraw::Rect& viewport) const {
    f32 xLo = kStableHuge, xHi = -kStableHuge, yLo = kStableHuge, yHi = -kStableHuge;
    for (const auto& p : corners) {
        const KxVector3 q = stableProject(projection, p[0], p[1], p[2], 1.0f);
        xLo = std::min(xLo, q.x);
        xHi = std::max(xHi, q.x);
        yLo = std::min(yLo, q.y);
        yHi = std::max(yHi, q.y);
    }
    const f32 x0 = std::max(std::min(1.0f, xLo), -1.0f), x1 = std::min(std::max(-1.0f, xHi), 1.0f);
    const f32 y0 = std::max(std::min(1.0f, yLo), -1.0f), y1 = std::min(std::max(-1.0f, yHi), 1.0f);
    const f32 hw = f32(viewport.mRight - viewport.mLeft) * 0.5f, hh = f32(viewport.mBottom - viewport.mTop) * 0.5f;
    s32 left = viewport.mLeft + s32((x0 + 1.0f) * hw), right = viewport.mLeft + s32((x1 + 1.0f) * hw);
    s32 top = viewport.mTop - s32((y1 - 1.0f) * hh), bottom = viewport.mTop - s32((y0 - 1.0f) * hh);
    // Room for the caster's rasterisation, and for the blur of a variance map.
    const s32 margin = mShadowMapType == 1 ? kStableVarianceMargin : kStableDepthMargin;
    right = std::min(right + margin, viewport.mRight);
    bottom = std::min(bottom + margin, viewport.mBottom);
    left = std::max(viewport.mLeft, left - margin);
    top = std::max(viewport.mTop, top - margin);
    if (right < left) right = left = 0;
    if (bottom < top) bottom = top = 0;
    return cDraw::Rect{left, top, right, bottom};
}

void uStableShadow::restrictCascadePass(cDraw& draw, const void* data) {
    if (data == nullptr) return;
    const auto& corners = *static_cast<const f32(*)[CORNER_NUM][4]>(data);
    KxMatrix44 projection, view, tightened;
    std::memcpy(projection.m, draw.getProjectionMatrix(), sizeof(projection.m));
    std::memcpy(view.m, draw.getViewMatrix(), sizeof(view.m));
    if (tightenProjection(projection, corners, tightened)) {
        // The box of the tightened projection over device depth 0 to 1.
        f32 planes[6][4];
        computeClipPlanesToDepth(view, tightened, 1.0f, planes);
        draw.setConstants(nShadowShader::kClipPlaneBlock, planes, 24);
    }
    const cDraw::Rect scissor = footprintScissor(projection, corners, draw.getViewport());
    const s32* current = draw.getState().mTargets.mScissors[0];
    if (scissor != cDraw::Rect{current[0], current[1], current[2], current[3]}) {
        draw.setScissorRects(scissor, cDraw::Rect{0, 0, 0, 0});
    }
}

// ---- Constants and options ----

void uStableShadow::setCasterConstants(cDraw& draw) {
    uLightSpaceShadow::setDirectionalCasterConstants(draw, mLightDir, mShadowMapType);
}

void uStableShadow::buildMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp) {
    // A cascade atlas has one level: mips would blend neighbouring tiles.
    if (!mCascadeEnable) downsampleMipChain(draw, map, temp, nShadowShader::kMipDownsampleFilter);
}

void uStableShadow::getShaderOptions(u32 (&words)[8]) const {
    using namespace nShadowShader;
    for (u32& word : words) word = 0;
    const u32 pcf = nShadowMath::pcfVariant(mShadowMapType, mPCFType);
    const bool variance = mShadowMapType == 1;
    if (mCascadeEnable && variance) {
        words[0] = kVarianceCascadeVariant;
        words[1] = words[2] = kVarianceCascadeValue;
    } else if (mCascadeEnable) {
        const u32* three = mSmoothCascade ? kCascadeSmoothVariant : kCascadeHardVariant;
        const u32* two = mSmoothCascade ? kStableTwoCascadeSmoothVariant : kStableTwoCascadeHardVariant;
        if (mCascadeMode == 2 || mCascadeMode == 3) {
            words[0] = mCascadeMode == 2 ? two[0] : three[0];
            words[1] = mCascadeMode == 2 ? two[1] : three[1];
        }
        words[2] = three[2];
        words[3] = pcf;
    } else {
        words[0] = kReceiverOption[0];
        words[1] = kReceiverOption[1];
        words[2] = kSpotDepthVariant;
        words[3] = variance ? kSpotVarianceVariant[3] : pcf;
    }
    words[5] = kReceiverOption[5];
    words[6] = kDirectionalVariant;
    words[7] = kCommonSampler;
}

u32 uStableShadow::getReceiverDescription() const {
    using namespace nShadowReceiverSlots;
    const bool cascades = mCascadeEnable && (mCascadeMode == 2 || mCascadeMode == 3);
    if (!cascades) return uShadow::getReceiverDescription();
    // Variance cascades have no smooth borders; two cascades' tile count is
    // in the block.
    const bool smooth = mSmoothCascade && mShadowMapType != 1;
    return uShadow::getReceiverDescription() + kSceneCascadesBit + (smooth ? kSceneSmoothBit : 0);
}

void uStableShadow::setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const {
    const Camera camera = uLightSpaceShadow::cameraOf(draw);
    if (clipFlag) setClipPlanes(draw, camera.mView, camera.mProjection, mShadowViewDistance);
    if (block != nullptr) writeReceiverBlock(camera, block);
}

void uStableShadow::writeReceiverBlock(const Camera& camera, f32* block) const {
    block[5] = -mLightDir.x;
    block[6] = -mLightDir.y;
    block[7] = -mLightDir.z;
    const f32 inverseDistance = mShadowViewDistance != 0.0f ? 1.0f / mShadowViewDistance : 0.0f;
    const u32 n = mCascadeEnable ? mCascadeMode : 0;
    if (n == 2 || n == 3) {
        f32 ends[3];
        for (u32 i = 0; i < 3; ++i) {
            // Two cascades: the third matrix is the second's, placed below
            // the atlas, and its range is empty.
            const Cascade cascade = fitCascade(camera, std::min(i, n - 1), n);
            const f32 tile = f32(n);
            nShadowMath::writeFiniteMatrix(block + 12 + 16 * i,
                              cascade.mView * cascade.mProjection *
                                  nShadowMath::textureMatrix(-1.0f / (2.0f * tile), f32(2 * i + 1) / (2.0f * tile)));
            ends[i] = cascade.mEnd;
        }
        for (u32 i = 0; i < 3; ++i) block[8 + i] = ends[i];
        // The receivers take three tiles unless told otherwise.
        if (n == 2) block[kStableTileCountWord] = 2.0f;
    } else if (!mCascadeEnable) {
        const Cascade cascade = fitCascade(camera, 0, 1);
        nShadowMath::writeFiniteMatrix(block + 12, cascade.mView * cascade.mProjection * nShadowMath::textureMatrix(-0.5f, 0.5f));
        block[8] = block[9] = block[10] = cascade.mEnd;
    } else {
        return;
    }
    block[11] = inverseDistance;
}
