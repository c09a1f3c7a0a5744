// The passes every shadow kind renders its map with: caster passes into one
// viewport of a map, the variance blur and mip chain, the finishing step
// that hands the map to the receivers, and the clip planes of a volume.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/unit/sUnit.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "fx/shadow/sShadowResources.h"
#include "fx/shadow/uShadow.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

namespace {

// Pass-mode bits above the scene-target index of the context's mode word.
constexpr u32 kShadowPassModeCasting = 0x20;
constexpr u32 kShadowPassModeReceiving = 0x40;
constexpr u16 kShadowReceiverMaskGroup0 = 4;
constexpr u16 kShadowReceiverMaskGroup1 = 0x100;
constexpr u32 kShadowClearAll = 0x3F;
constexpr u32 kShadowSceneReceives = 0x4;
constexpr u32 kShadowSceneDeferred = 0x4000 | 0x2;
constexpr u32 kShadowStrip = 4;
constexpr u32 kShadowBlitLayout = 0xABEE5001;
constexpr f32 kShadowPlaneNormalMin = 1.1920929e-7f;
constexpr u32 kShadowBlurTapMax = 11;
// Six planes every point lies inside of (distance 1 everywhere).
constexpr f32 kShadowOpenClipPlanes[6][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                             {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
constexpr u32 kShadowBlurWeightRow = 12;
// Texture sides the device makes (a point atlas is three faces wide).
constexpr u64 kShadowOwnMapSideLimit = 16384;
constexpr u32 kShadowDepthStencilFormat = 15;

void setShadowPassMode(cDraw& draw, u32 mode) { draw.setBasePriority(mode >> 5); }

const f32 (&shadowMatrixWords(const KxMatrix44& matrix))[16] {
    return *reinterpret_cast<const f32(*)[16]>(&matrix.m[0][0]);
}

// (x, y, z, w) times the row-vector matrix.
void transformShadowPoint(const KxMatrix44& m, const f32 (&in)[4], f32 (&out)[4]) {
    for (u32 j = 0; j < 4; ++j) {
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
    }
}

KxVector3 shadowPlaneCorner(const KxMatrix44& inverse, f32 x, f32 y, f32 z) {
    const f32 in[4] = {x, y, z, 1.0f};
    f32 out[4];
    transformShadowPoint(inverse, in, out);
    const f32 w = out[3] != 0.0f ? out[3] : 1.0f;
    return KxVector3{out[0] / w, out[1] / w, out[2] / w, 0.0f};
}

void drawShadowQuad(cDraw& draw, f32 uScale, f32 vScale) {
    const f32 strip[16] = {-1, 1, 0, 0, -1, -1, 0, vScale, 1, 1, uScale, 0, 1, -1, uScale, vScale};
    draw.setStreamLayout(0, kShadowBlitLayout);
    draw.setTopology(kShadowStrip);
    draw.writeTargetRecord();
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, sizeof(strip) / 4)) std::memcpy(vertices, strip, sizeof(strip));
    draw.endDraw();
}

// Draws the unit manager's units with the view key XOR-ed for this pass.
void drawShadowUnits(cDraw& draw, u64 keyXor) {
    sUnit* units = sUnit::getInstance();
    if (units == nullptr) return;
    const u64 saved = draw.getViewKey();
    draw.setViewKey(saved ^ keyXor);
    units->draw(draw);
    draw.setViewKey(saved);
}

}  // namespace

u32 uShadow::mipLevelCount(u32 size) {
    u32 levels = 1;
    for (u32 side = size; side > 8; side /= 2) ++levels;
    return levels;
}

// ---- Caster pass ----

void uShadow::renderCasters(cDraw& draw, const RenderRecord& record, bool useShadowKey) {
    if (record.mpColour == nullptr || !mDrawEnable) return;
    draw.setSceneTarget(0, true);
    setShadowPassMode(draw, kShadowPassModeCasting);
    const KxVector4 viewer = draw.getCameraPosition();
    beginCasterBranch(draw, record);

    const f32 bias[4] = {mShadowDepthBias, 0.0f, mAlphaThreshold, 0.0f};
    draw.setConstants(nShadowShader::kCasterBiasBlock, bias, 4);
    draw.bindDefault(nShadowShader::kCasterBiasOption,
                     mShadowDepthBias > 0.0f ? nShadowShader::kCasterBiasOn : nShadowShader::kCasterBiasOff);
    setCasterConstants(draw);

    draw.setSceneTarget(1, true);
    setShadowPassMode(draw, kShadowPassModeCasting);
    draw.setCamera(shadowMatrixWords(record.mView), shadowMatrixWords(record.mProjection), record.mViewport, 100.0f);
    draw.setScissorRects(record.mViewport, cDraw::Rect{0, 0, 0, 0});
    draw.setRenderTarget(record.mpColour->getRenderTargetView(0),
                         record.mpDepth != nullptr ? record.mpDepth->getDepthStencilView(0) : nullptr, 0);
    if (record.mClear) {
        const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        draw.clear(kShadowClearAll, white, 1.0f, 0);
    }

    u64 handles[4] = {};
    for (u32 i = 0; i < 3; ++i) {
        if (mpRasterStates[i] != nullptr) mpRasterStates[i]->stamp();
        handles[i] = reinterpret_cast<u64>(mpRasterStates[i]);
    }
    draw.setConstants(nShadowShader::kRasterizerRecordBlock, handles, 8);
    // The casters clip against the plane block: open unless the stable hook
    // tightens it, so no other pass's planes reach these casters.
    draw.setConstants(nShadowShader::kClipPlaneBlock, kShadowOpenClipPlanes, 24);
    // Draws take the last written target record; the branch began without one.
    draw.writeTargetRecord();
    stableShadowHook(draw, record.mpHookData);
    // Casters choose their detail as the viewer sees them, except in the
    // cache build, which must not depend on where the viewer stands.
    if (record.mRenderMode != RENDER_STATIC) draw.setCameraPosition(viewer);

    drawShadowUnits(draw, useShadowKey ? mShadowKey + mCurrentFace : 0);

    if (getKind() != KIND_POINT && mShadowMapType == 1 && record.mRenderMode != RENDER_STATIC) {
        blurMap(draw, record.mpColour, record.mViewport);
        buildMipChain(draw, record.mpColour, mpTempMap);
    }
    draw.endBranch();
}

// ---- Finishing ----

void uShadow::finishRendering(cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || (scene->mSceneFlags & kShadowSceneReceives) == 0 || mMappedToLight) return;
    const u16 receiverMask = mShadowGroup != 0 ? kShadowReceiverMaskGroup1 : kShadowReceiverMaskGroup0;
    auto beginReceivers = [&] {
        draw.setSceneTarget(6, true);
        setShadowPassMode(draw, kShadowPassModeReceiving);
        draw.pushState(true);
        draw.setPassMask(receiverMask);
    };
    const bool deferred = mDeferredShadow && (scene->mSceneFlags & kShadowSceneDeferred) != 0 &&
                          (getKind() == KIND_LIGHT_SPACE || getKind() == KIND_STABLE);
    if (deferred) {
        beginReceivers();
        applyToLightPass(draw, false, true);
        const sScene* scenes = sScene::getInstance();
        const u32 several = scenes != nullptr && scenes->hasMultipleShadows() ? 1 : 0;
        draw.setTechnique(draw.identityOf(nShadowShader::kDeferredTechnique), several * 2 + (mShadowGroup != 0));
        // The depth the pixels can read: the scene's readable copy when it
        // keeps one (a depth target without a shader view reads nothing).
        draw.bindObject(nShadowShader::kDeferredDepth,
                        scene->mpDepthStencilRO != nullptr ? scene->mpDepthStencilRO : scene->mpDepthTarget);
        static constexpr f32 kShadowResolveStrip[12] = {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};
        draw.setStreamLayout(0, draw.identityOf(nShadowShader::kResolveLayout));
        draw.setTopology(kShadowStrip);
        draw.writeTargetRecord();
        draw.beginDraw();
        if (void* vertices = draw.allocVertices(4, 12)) std::memcpy(vertices, kShadowResolveStrip, 48);
        draw.endDraw();
        draw.popState(true);
    }
    beginReceivers();
    if (deferred) {
        const u32 one = 1;
        draw.setConstants(nShadowShader::kFinishingFlagBlock, &one, 1);
    }
    applyToLightPass(draw, true, true);
    drawShadowUnits(draw, mShadowKey);
    draw.popState(true);
}

// ---- Blur ----

u32 uShadow::buildBlurRows(u32 type, u32 size, const f32* weights, const f32 (&offset)[2], const f32 (&scale)[2],
                           f32 (&rows)[23][4]) {
    std::memset(rows, 0, sizeof(rows));
    rows[0][0] = offset[0];
    rows[0][1] = offset[1];
    rows[0][2] = scale[0];
    rows[0][3] = scale[1];
    f32 taps[kShadowBlurTapMax] = {};
    u32 count = 0;
    if (type <= 3) {
        count = 5 + 2 * type;
        for (u32 i = 0; i < count; ++i) taps[i] = f32(s32(i) - s32(count / 2));
    } else if (type <= 6) {
        // Bilinear taps between texels, one texel apart after the first.
        const u32 side = type - 3;
        count = 2 * side + 1;
        for (u32 k = 0; k < side; ++k) {
            taps[side - 1 - k] = -(1.5f + f32(k));
            taps[side + 1 + k] = 1.5f + f32(k);
        }
    }
    const f32 texel = size != 0 ? 1.0f / f32(size) : 0.0f;
    for (u32 i = 0; i < count; ++i) {
        rows[1 + i][0] = taps[i] * texel;
        rows[kShadowBlurWeightRow + i][0] = weights != nullptr ? weights[i] : 0.0f;
    }
    return count;
}

void uShadow::setBlurConstants(cDraw& draw, u32 size, const f32 (&offset)[2], const f32 (&scale)[2]) {
    f32 rows[nShadowShader::kBlurBlockRows][4];
    const u32 count = buildBlurRows(mVSMBlurType, size, getBlurWeights(), offset, scale, rows);
    draw.setConstants(nShadowShader::kBlurBlock, rows, nShadowShader::kBlurBlockRows * 4);
    draw.bindDefault(nShadowShader::kBlurSampler,
                     mVSMBlurType <= 3 ? nShadowShader::kBlurGaussianSampler : nShadowShader::kBlurBoxSampler);
    draw.setSampleCountOption(count);
}

void uShadow::blurMap(cDraw& draw, nDraw::Texture* map, const cDraw::Rect& viewport) {
    if (map == nullptr || mpTempMap == nullptr) return;
    const s32 s = s32(mMapSize);
    const f32 zero[2] = {0.0f, 0.0f}, one[2] = {1.0f, 1.0f};
    setBlurConstants(draw, mMapSize, zero, one);
    draw.setSceneTarget(22, true);
    setShadowPassMode(draw, kShadowPassModeCasting);
    draw.setTechnique(draw.identityOf(nShadowShader::kBlurTechnique), 0);
    const f32 second[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const cDraw::Rect whole{0, 0, s, s};

    draw.bindDefault(nShadowShader::kBlurDirectionOption, nShadowShader::kBlurDirectionFirst);
    draw.bindObject(nShadowShader::kBlurSource, map);
    draw.setRenderTarget(mpTempMap->getRenderTargetView(0), nullptr, 0);
    draw.drawTexturedRect(whole, viewport, {map->getWidth(), map->getHeight()}, 0, second);

    draw.bindDefault(nShadowShader::kBlurDirectionOption, nShadowShader::kBlurDirectionSecond);
    draw.bindObject(nShadowShader::kBlurSource, mpTempMap);
    draw.setRenderTarget(map->getRenderTargetView(0), nullptr, 0);
    draw.drawTexturedRect(viewport, whole, {mMapSize, mMapSize}, 0, second);
}

// ---- Mip chain ----

void uShadow::downsampleMipChain(cDraw& draw, nDraw::Texture* map, nDraw::Texture* temp, u32 option) {
    if (map == nullptr) return;
    draw.setTechnique(draw.identityOf(nShadowShader::kMipTechnique), 0);
    const u32 levels = std::max(map->getLevelCount(), 1u);
    if (levels < 2) return;
    for (u32 i = 1; i < levels; ++i) {
        const u32 w = std::max(map->getWidth() >> i, 1u), h = std::max(map->getHeight() >> i, 1u);
        nDraw::RenderTargetView* level = map->getRenderTargetView(i);
        draw.setRenderTarget(temp != nullptr ? temp->getRenderTargetView(0) : level, nullptr, 0);
        draw.setViewport(cDraw::Rect{0, 0, s32(w), s32(h)});
        const f32 source = f32(i - 1);
        draw.setConstants(nShadowShader::kMipLevelBlock, &source, 1);
        draw.bindDefault(nShadowShader::kMipDownsampleOption, option);
        draw.bindObject(nShadowShader::kMipSource, map);
        drawShadowQuad(draw, 1.0f, 1.0f);
        if (temp == nullptr || temp->getWidth() == 0 || temp->getHeight() == 0) continue;
        // Back from the temp texture's top-left corner into the level.
        draw.setRenderTarget(level, nullptr, 0);
        draw.setViewport(cDraw::Rect{0, 0, s32(w), s32(h)});
        draw.bindDefault(nShadowShader::kMipDownsampleOption, nShadowShader::kMipDownsampleOption);
        draw.bindObject(nShadowShader::kMipSource, temp);
        drawShadowQuad(draw, f32(w) / f32(temp->getWidth()), f32(h) / f32(temp->getHeight()));
    }
}

// ---- Clip planes ----

void uShadow::computeClipPlanes(const KxMatrix44& view, const KxMatrix44& projection, f32 distance,
                                f32 (&planes)[6][4]) {
    const f32 farPoint[4] = {0.0f, 0.0f, -distance, 1.0f};
    f32 clip[4];
    transformShadowPoint(projection, farPoint, clip);
    computeClipPlanesToDepth(view, projection, clip[3] != 0.0f ? clip[2] / clip[3] : clip[2], planes);
}

void uShadow::computeClipPlanesToDepth(const KxMatrix44& view, const KxMatrix44& projection, f32 zFar,
                                       f32 (&planes)[6][4]) {
    const KxMatrix44 inverse = kxInverseOrIdentity(view * projection);
    KxVector3 corner[2][2][2];  // [x][y][z]: -1/1, -1/1, 0/zFar
    KxVector3 centre{};
    for (u32 x = 0; x < 2; ++x) {
        for (u32 y = 0; y < 2; ++y) {
            for (u32 z = 0; z < 2; ++z) {
                corner[x][y][z] = shadowPlaneCorner(inverse, x ? 1.0f : -1.0f, y ? 1.0f : -1.0f, z ? zFar : 0.0f);
                centre = centre + corner[x][y][z] * 0.125f;
            }
        }
    }
    // Three corners on each face: right, left, top, bottom, far, near.
    const KxVector3 faces[6][3] = {
        {corner[1][0][0], corner[1][1][0], corner[1][1][1]}, {corner[0][0][0], corner[0][1][0], corner[0][1][1]},
        {corner[0][1][0], corner[1][1][0], corner[1][1][1]}, {corner[0][0][0], corner[1][0][0], corner[1][0][1]},
        {corner[0][0][1], corner[1][0][1], corner[1][1][1]}, {corner[0][0][0], corner[1][0][0], corner[1][1][0]},
    };
    for (u32 i = 0; i < 6; ++i) {
        KxVector3 normal = (faces[i][1] - faces[i][0]).cross(faces[i][2] - faces[i][0]);
        if (normal.length() >= kShadowPlaneNormalMin) normal = normal * (1.0f / normal.length());
        f32 d = -normal.dot(faces[i][0]);
        // Inward: the volume's centre lies on the positive side.
        if (normal.dot(centre) + d < 0.0f) {
            normal = -normal;
            d = -d;
        }
        planes[i][0] = normal.x;
        planes[i][1] = normal.y;
        planes[i][2] = normal.z;
        planes[i][3] = d;
    }
}

void uShadow::setClipPlanes(cDraw& draw, const KxMatrix44& view, const KxMatrix44& projection, f32 distance) const {
    f32 planes[6][4];
    computeClipPlanes(view, projection, distance, planes);
    draw.setConstants(nShadowShader::kClipPlaneBlock, planes, 24);
}

// ---- What the local kinds share ----

void uShadow::beginFilteredCasterBranch(cDraw& draw, const RenderRecord& record) {
    const u32 pass = getCasterPassBit();
    draw.beginBranch(u16(pass), "ShadowCast");
    draw.mModeFilter = casterFilterOf(pass, record.mRenderMode);
}

void uShadow::beginShadowPassBranch(cDraw& draw, u16 passBits, const char* name) {
    draw.setSceneTarget(0, true);
    setShadowPassMode(draw, kShadowPassModeCasting);
    draw.beginBranch(passBits, name);
}

void uShadow::clearWholeMap(cDraw& draw, nDraw::Texture* target, nDraw::Texture* depth) {
    beginShadowPassBranch(draw, getCasterPassBit(), "ShadowClear");
    draw.setRenderTarget(target->getRenderTargetView(0), depth != nullptr ? depth->getDepthStencilView(0) : nullptr, 0);
    draw.setViewport(cDraw::Rect{0, 0, s32(target->getWidth()), s32(target->getHeight())});
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kShadowClearAll, white, 1.0f, 0);
    draw.endBranch();
}

void uShadow::copyCache(cDraw& draw) {
    if (mpDepthMap == nullptr || mpDepthMapCache == nullptr) return;
    beginShadowPassBranch(draw, 1, "CopyShadowMapCache");
    const cDraw::Rect whole{0, 0, s32(mpDepthMap->getWidth()), s32(mpDepthMap->getHeight())};
    draw.setRenderTarget(mpDepthMap->getRenderTargetView(0),
                         mpDepthStencilMap != nullptr ? mpDepthStencilMap->getDepthStencilView(0) : nullptr, 0);
    draw.setViewport(whole);
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kShadowClearAll, white, 1.0f, 0);
    const u32 copy = draw.identityOf(nShadowShader::kCopyTechnique);
    draw.setTechnique(copy, nShadowShader::kCopyColourPass);
    draw.bindObject(nShadowShader::kCopySource, mpDepthMapCache);
    drawShadowQuad(draw, 1.0f, 1.0f);
    draw.bindObject(nShadowShader::kCopySource, nullptr);
    // The depth pass's own states mask colour and write depth unconditionally.
    draw.setTechnique(copy, nShadowShader::kCopyDepthPass);
    draw.bindObject(nShadowShader::kCopySource, mpDepthStencilMapCache);
    drawShadowQuad(draw, 1.0f, 1.0f);
    draw.bindObject(nShadowShader::kCopySource, nullptr);
    draw.endBranch();
}

bool uShadow::takeOwnMaps(bool atlas) {
    releaseLentMaps();
    const u64 width = u64(mMapSize) * (atlas ? 3 : 1), height = u64(mMapSize) * (atlas ? 2 : 1);
    if (mMapSize == 0 || width > kShadowOwnMapSideLimit || height > kShadowOwnMapSideLimit) return false;
    sShadow::Resource maps(mMapSize, mShadowMapType);
    if (!(atlas ? createPointMaps(maps) : createSpotMaps(maps)) || maps.mDepthMap == nullptr) return false;
    mpDepthMap = std::exchange(maps.mDepthMap, nullptr);
    mpTempMap = std::exchange(maps.mpTempMap, nullptr);
    mpDepthStencilMap = std::exchange(maps.mpDepthStencilMap, nullptr);
    if (!ShadowMapCacheEnable) return true;
    sShadow::ViewConsistentResource cached(mMapSize, mShadowMapType);
    if (atlas ? createPointMaps(cached) : createSpotMaps(cached)) {
        mpDepthMapCache = std::exchange(cached.mDepthMapCache, nullptr);
        mpDepthStencilMapCache = std::exchange(cached.mDepthStencilMapCache, nullptr);
    }
    // The cache copy samples the cache depth: the own one can always be sampled.
    if (!atlas && mpDepthStencilMapCache != nullptr) {
        mpDepthStencilMapCache->release();
        mpDepthStencilMapCache = nDraw::allocate<nDraw::Texture>(mMapSize, mMapSize, 1u, 1u, kShadowDepthStencilFormat,
                                                                 nDraw::kUsageDepthStencil,
                                                                 nDraw::Texture::kFlagDepthShaderView, nullptr, nullptr);
    }
    return true;
}

void uShadow::createLocalResources(bool atlas) {
    mCacheCountdown = 0;
    mCacheValid = false;
    if (!mInitialised || mStandBy || mManagedType == MANAGED_SLOT) return;
    takeOwnMaps(atlas);
}

bool uShadow::overlapsShadowSphere(const KxSphere& sphere) const {
    KxSphere own;
    getShadowSphere(own);
    return KxCollision::isHitSphereSphere(own, sphere);
}
