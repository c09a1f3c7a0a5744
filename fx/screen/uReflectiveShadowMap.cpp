#include "fx/screen/uReflectiveShadowMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/uFilter.h"
#include "fx/light/uGlobalLights.h"
#include "fx/screen/ScreenTarget.h"
#include "geometry/shape/KxMatrixOps.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uReflectiveShadowMap, cUnit, 0);

namespace {

constexpr u32 kRsmMapFormat = 7;      // RGBA8
constexpr u32 kRsmDepthFormat = 15;   // 24-bit depth, 8-bit stencil, readable
constexpr u32 kRsmReducedFormat = 2;  // four 16-bit floats
constexpr u32 kRsmSceneMask = 0x4000;
constexpr u32 kRsmMapSceneTarget = 0;
constexpr u32 kRsmMapScenePriority = 20;
constexpr u32 kRsmInnerSceneTarget = 1;
constexpr u32 kRsmInnerPriority = 1;
constexpr u32 kRsmLightingTarget = 7;
constexpr u32 kRsmLightingPriority = 99;
constexpr u32 kRsmCompositePriority = 101;
constexpr u32 kRsmGBufferTarget = 4;
constexpr u32 kRsmDeferredFlag = 0x4000;
constexpr u32 kRsmEightBitAccumulation = 3;
constexpr f32 kRsmTargetDistance = 100.0f;
constexpr u32 kRsmClearAll = 0x3F;
// Package objects of the screen passes.
constexpr u32 kRsmClipQuadLayout = 71;
constexpr u32 kRsmPassOption = 1900;
constexpr u32 kRsmBlend = 399;
constexpr u32 kRsmDepthState = 450;
constexpr u32 kRsmRaster = 463;
constexpr u32 kRsmCompositeBlends[2][2] = {{449, 663}, {664, 665}};  // [8-bit stand-in][two targets]
constexpr u32 kRsmFullSampleMask = 0xFFFFFFFFu;
// Texture parameters.
constexpr u32 kRsmGBufferInput = 953;
constexpr u32 kRsmDepthInput = 851;
constexpr u32 kRsmMap0Input = 956;
constexpr u32 kRsmMap1Input = 957;
constexpr u32 kRsmLightInput = 958;
constexpr u32 kRsmReducedInput = 900;
constexpr u32 kRsmStripTopology = 4;
constexpr u32 kRsmClipQuadStride = 12;
constexpr f32 kRsmClipQuad[12] = {-1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};
// Blur passes by blur size, first and second direction.
constexpr u32 kRsmBlurPasses[2][uReflectiveShadowMap::BLUR_SIZE_MAX + 1] = {{2, 3, 4, 0}, {5, 6, 7, 0}};
// Property attribute words.
constexpr u32 kRsmNotStored = KX_PROP_TRANSIENT | KX_PROP_READONLY;

KxMatrix44 rsmMatrix(const f32* words) {
    KxMatrix44 m = KxMatrix44::identity();
    if (words != nullptr) std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

void rsmWords(const KxMatrix44& m, f32 (&words)[16]) { std::memcpy(words, m.m, sizeof(words)); }

// (x, y, z, w) times the matrix, divided by w unless w is 0.
KxVector3 rsmProject(const KxMatrix44& m, f32 x, f32 y, f32 z, f32 w) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + w * m.m[3][c];
    if (out[3] != 0.0f) {
        for (u32 c = 0; c < 3; ++c) out[c] /= out[3];
    }
    return {out[0], out[1], out[2], 0.0f};
}

// ceil(value) while it fits a 32-bit integer; beyond, the value itself.
f32 rsmCeil(f32 value) {
    const f32 rounded = std::ceil(value);
    return std::fabs(rounded) < 2147483648.0f ? rounded : value;
}

KxVector3 rsmScaled(const KxVector3& v, f32 s) { return {v.x * s, v.y * s, v.z * s, 0.0f}; }

void rsmStates(cDraw& draw, u32 blend) {
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, blend));
    draw.setBlendFactor(kRsmFullSampleMask);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, kRsmDepthState));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, kRsmRaster));
}

}  // namespace

uReflectiveShadowMap::uReflectiveShadowMap() { setDrawMode(1); }

uReflectiveShadowMap::~uReflectiveShadowMap() {
    releaseMap();
    releaseReduction();
}

void uReflectiveShadowMap::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uReflectiveShadowMap;
    auto field = [&](const char* name, u16 type, void* address, u32 flags = 0) {
        list.add(KxProperty::field(this, name, type, address, flags));
    };
    field("mViewDistance", KX_PROP_TYPE_F32, &mViewDistance);
    field("mBackwardViewDistance", KX_PROP_TYPE_F32, &mBackwardViewDistance);
    list.add(KxProperty::accessor<&T::getMapSize, &T::setMapSize>(this, "mMapSize", KX_PROP_TYPE_U32));
    field("mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(), KX_PROP_REFERENCE);
    field("mLightDir", KX_PROP_TYPE_VECTOR3, &mLightDir, kRsmNotStored);
    field("mLightColor", KX_PROP_TYPE_VECTOR3, &mLightColor, kRsmNotStored);
    field("mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable, kRsmNotStored);
    field("mIndirectLighting", KX_PROP_TYPE_BOOL, &mIndirectLighting);
    list.add(KxProperty::accessor<&T::getReductionRatio, &T::setReductionRatio>(this, "mReductionRatio",
                                                                                 KX_PROP_TYPE_U32));
    field("mGatherType", KX_PROP_TYPE_U32, &mGatherType);
    field("mGatherSize", KX_PROP_TYPE_F32, &mGatherSize);
    field("mGatherStep", KX_PROP_TYPE_F32, &mGatherStep);
    field("mDistanceBias", KX_PROP_TYPE_F32, &mDistanceBias);
    field("mLightingIntensity", KX_PROP_TYPE_F32, &mLightingIntensity);
    field("mBlurSize", KX_PROP_TYPE_U32, &mBlurSize);
    field("mBlurFactorDepth", KX_PROP_TYPE_F32, &mBlurFactorDepth);
    field("mBlurFactorNormal", KX_PROP_TYPE_F32, &mBlurFactorNormal);
    field("mUpsamplingType", KX_PROP_TYPE_U32, &mUpsamplingType);
    field("mUpsamplingFactorDepth", KX_PROP_TYPE_F32, &mUpsamplingFactorDepth);
    field("mUpsamplingFactorNormal", KX_PROP_TYPE_F32, &mUpsamplingFactorNormal);
    field("mRSMBuffer0", KX_PROP_TYPE_CLASSREF, &mRSMBuffer0, kRsmNotStored);
    field("mRSMBuffer1", KX_PROP_TYPE_CLASSREF, &mRSMBuffer1, kRsmNotStored);
    field("mGBufferReduction", KX_PROP_TYPE_CLASSREF, &mGBufferReduction, kRsmNotStored);
    field("mDiffuseBufferReduction", KX_PROP_TYPE_CLASSREF, &mDiffuseBufferReduction, kRsmNotStored);
}

// ---- Settings and targets ----

void uReflectiveShadowMap::setMapSize(u32 size) {
    // A zero (or wrapped) size would make no map, and one beyond the
    // device's limit is refused by it: both keep the map as it is.
    const u32 rounded = (size + 31) & ~31u;
    if (rounded == 0 || rounded > MAP_SIZE_MAX || rounded == mMapSize) return;
    mMapSize = rounded;
    releaseMap();
}

void uReflectiveShadowMap::setReductionRatio(u32 ratio) {
    if (ratio == mReductionRatio) return;
    mReductionRatio = ratio;
    releaseReduction();
}

void uReflectiveShadowMap::releaseMap() {
    nScreenTarget::releaseTarget(mRSMBuffer0);
    nScreenTarget::releaseTarget(mRSMBuffer1);
    nScreenTarget::releaseTarget(mpMapDepth);
}

void uReflectiveShadowMap::releaseReduction() {
    nScreenTarget::releaseTarget(mGBufferReduction);
    nScreenTarget::releaseTarget(mDiffuseBufferReduction);
    nScreenTarget::releaseTarget(mpBlurBuffer);
}

f32 uReflectiveShadowMap::reductionFactor(u32 ratio) {
    switch (ratio) {
        case 1: return 0.2f;
        case 2: return 1.0f / 6.0f;
        case 3: return 0.125f;
        default: return 0.25f;
    }
}

void uReflectiveShadowMap::followLight() {
    cUnit* light = mpTargetLight.get();
    if (light != nullptr && light->getBeFlag() != BE_NEW && light->getBeFlag() != BE_ALIVE) {
        mpTargetLight.set(nullptr);
        light = nullptr;
    }
    mTargetLightEnable = false;
    if (light == nullptr || !light->isKindOf(&uInfiniteLight::DTI)) return;
    const auto* directional = static_cast<const uInfiniteLight*>(light);
    mTargetLightEnable = true;
    mLightDir = {directional->mDir.x, directional->mDir.y, directional->mDir.z, 0.0f};
    mLightColor = {directional->mColor.x, directional->mColor.y, directional->mColor.z, 0.0f};
}

void uReflectiveShadowMap::prepareTargets() {
    using nDraw::kUsageRenderTarget;
    if (mRSMBuffer0 == nullptr) mRSMBuffer0 = nScreenTarget::createTarget(mMapSize, mMapSize, kRsmMapFormat, kUsageRenderTarget, 0);
    if (mRSMBuffer1 == nullptr) mRSMBuffer1 = nScreenTarget::createTarget(mMapSize, mMapSize, kRsmMapFormat, kUsageRenderTarget, 0);
    if (mpMapDepth == nullptr)
        mpMapDepth = nScreenTarget::createTarget(mMapSize, mMapSize, kRsmDepthFormat, nDraw::kUsageDepthStencil, 0);
    const f32 r = reductionFactor(mReductionRatio);
    mUpsamplingScale = 0.5f / r;
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 w = u32(f32(render->mScreenSize[0]) * r), h = u32(f32(render->mScreenSize[1]) * r);
    constexpr u32 relative = nDraw::Texture::kFlagScreenRelative;
    for (nDraw::Texture** reduced : {&mGBufferReduction, &mDiffuseBufferReduction, &mpBlurBuffer}) {
        if (*reduced == nullptr) *reduced = nScreenTarget::createTarget(w, h, kRsmReducedFormat, kUsageRenderTarget, relative);
    }
}

bool uReflectiveShadowMap::targetsReady() const {
    return mRSMBuffer0 != nullptr && mRSMBuffer1 != nullptr && mpMapDepth != nullptr && mGBufferReduction != nullptr &&
           mDiffuseBufferReduction != nullptr && mpBlurBuffer != nullptr;
}

// ---- The light camera ----

void uReflectiveShadowMap::lightAxes(const KxVector3& light, KxVector3& right, KxVector3& up) {
    const KxVector3 aside = std::fabs(light.y) > std::fabs(light.z) ? KxVector3{0.0f, 0.0f, 1.0f, 0.0f}
                                                                     : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
    right = aside.cross(light).normalized();
    up = light.cross(right).normalized();
}

uReflectiveShadowMap::LightCamera uReflectiveShadowMap::buildLightCamera(const KxMatrix44& view,
                                                                         const KxMatrix44& projection) const {
    const KxVector3 light{mLightDir.x, mLightDir.y, mLightDir.z, 0.0f};
    KxVector3 right, up;
    lightAxes(light, right, up);
    const KxMatrix44 inverseProjection = kxInverseOrIdentity(projection);
    const KxMatrix44 inverseView = kxInverseOrIdentity(view);

    // How much of the viewer's depth range the map covers.
    const KxVector3 farPoint = rsmProject(inverseProjection, 0.0f, 0.0f, 1.0f, 1.0f);
    const f32 far = -farPoint.z;
    const f32 share = far > mViewDistance ? mViewDistance / far : 1.0f;
    KxVector3 lo{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f}, hi{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    for (u32 i = 0; i < 4; ++i) {
        const f32 x = (i & 1) != 0 ? 1.0f : -1.0f, y = (i & 2) != 0 ? 1.0f : -1.0f;
        const KxVector3 nearCorner = rsmProject(inverseProjection, x, y, 0.0f, 1.0f);
        KxVector3 farCorner = rsmProject(inverseProjection, x, y, 1.0f, 1.0f);
        if (share < 1.0f) farCorner = nearCorner + rsmScaled(farCorner - nearCorner, share);
        for (const KxVector3& p : {nearCorner, farCorner}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 0.0f};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 0.0f};
        }
    }
    const KxVector3 centre = rsmScaled(lo + hi, 0.5f);
    const f32 radius = (hi - centre).length();
    const KxVector3 world = rsmProject(inverseView, centre.x, centre.y, centre.z, 1.0f);

    // Snapped to whole texels across the light, so that the map's texels
    // stay on the same world places while the viewer moves.
    const f32 half = f32(mMapSize / 2);
    f32 u = up.dot(world), v = right.dot(world);
    if (radius > 0.0f && half > 0.0f) {
        const f32 perTexel = half / radius;
        u = rsmCeil(u * perTexel) * radius / half;
        v = rsmCeil(v * perTexel) * radius / half;
    }
    const KxVector3 target = rsmScaled(up, u) + rsmScaled(right, v) + rsmScaled(light, light.dot(world));
    const KxVector3 eye = target + rsmScaled(light, radius + mBackwardViewDistance);
    LightCamera camera;
    camera.mView.setLookAtRH(eye, target, up);
    camera.mProjection.setOrthoRH(2.0f * radius, 2.0f * radius, 0.0f, 2.0f * radius + mBackwardViewDistance);
    camera.mViewport = {0, 0, s32(mMapSize), s32(mMapSize)};
    return camera;
}

void uReflectiveShadowMap::setupLightCamera(const cDraw& draw, LightCamera& camera) const {
    camera = buildLightCamera(rsmMatrix(draw.getViewMatrix()), rsmMatrix(draw.getProjectionMatrix()));
}

void uReflectiveShadowMap::fillLightingBlock(const LightCamera& camera, f32 (&words)[LIGHTING_BLOCK_WORDS]) const {
    // Clip space to the map's texture space: u = 0.5x + 0.5w, v = -0.5y + 0.5w.
    KxMatrix44 toTexture = KxMatrix44::identity();
    toTexture.m[0][0] = 0.5f;
    toTexture.m[1][1] = -0.5f;
    toTexture.m[3][0] = 0.5f;
    toTexture.m[3][1] = 0.5f;
    const KxMatrix44 m = camera.mView * camera.mProjection * toTexture;
    const KxMatrix44 inverse = kxInverseOrIdentity(m);
    std::memcpy(words, m.m, 16 * sizeof(f32));
    std::memcpy(words + 16, inverse.m, 16 * sizeof(f32));
    const f32 size = f32(mMapSize);
    const f32 tail[] = {size,
                        size,
                        1.0f / size,
                        1.0f / size,
                        mLightColor.x,
                        mLightColor.y,
                        mLightColor.z,
                        mGatherSize * 0.5f,
                        mGatherStep,
                        mViewDistance,
                        mDistanceBias,
                        mLightingIntensity,
                        mBlurFactorDepth,
                        mBlurFactorNormal,
                        mUpsamplingFactorDepth,
                        mUpsamplingFactorNormal,
                        mUpsamplingScale};
    static_assert(32 + std::size(tail) == LIGHTING_BLOCK_WORDS);
    std::memcpy(words + 32, tail, sizeof(tail));
}

u32 uReflectiveShadowMap::gatherVariant() const {
    return GATHER_OPTION + (mGatherType < GATHER_VARIANTS ? mGatherType : 0);
}

u32 uReflectiveShadowMap::firstBlurPass() const { return kRsmBlurPasses[0][std::min(mBlurSize, BLUR_SIZE_MAX)]; }

u32 uReflectiveShadowMap::secondBlurPass() const { return kRsmBlurPasses[1][std::min(mBlurSize, BLUR_SIZE_MAX)]; }

u32 uReflectiveShadowMap::compositeBlend(const nDraw::Scene& scene) {
    const bool standIn = scene.mLightAccumulationFormatMode == s32(kRsmEightBitAccumulation);
    const bool two = scene.mLightAccumulationCount >= 2;
    return kRsmCompositeBlends[standIn ? 1 : 0][two ? 1 : 0];
}

// ---- Draw ----

void uReflectiveShadowMap::draw(cDraw& draw) {
    if ((draw.getPassMask() & 1) == 0 || mpTargetLight.get() == nullptr || !mTargetLightEnable || !targetsReady())
        return;
    LightCamera camera;
    setupLightCamera(draw, camera);
    drawMapScene(draw, camera);
    drawIndirectLighting(draw, camera);
}

void uReflectiveShadowMap::drawMapScene(cDraw& draw, const LightCamera& camera) {
    draw.setSceneTarget(kRsmMapSceneTarget, false);
    draw.setBasePriority(kRsmMapScenePriority);
    const KxVector4 viewer = draw.getCameraPosition();
    draw.beginBranch(kRsmSceneMask, "ReflectiveShadowMapScene");
    if (f32* block = draw.setConstantBuffer(SCENE_BLOCK, true, 8)) {
        block[5] = mLightDir.x;
        block[6] = mLightDir.y;
        block[7] = mLightDir.z;
    }
    draw.setSceneTarget(kRsmInnerSceneTarget, false);
    draw.setBasePriority(kRsmInnerPriority);
    f32 view[16], projection[16];
    rsmWords(camera.mView, view);
    rsmWords(camera.mProjection, projection);
    draw.setCamera(view, projection, camera.mViewport, kRsmTargetDistance);
    nDraw::RenderTargetView* const colours[2] = {nScreenTarget::colourView(mRSMBuffer0), nScreenTarget::colourView(mRSMBuffer1)};
    draw.setRenderTargets(2, colours, mpMapDepth->getDepthStencilView(0), 0);
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kRsmClearAll, clear, 1.0f, 0);
    // The drawn units choose their detail as the viewer sees them.
    draw.setCameraPosition(viewer);
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.endBranch();
}

void uReflectiveShadowMap::drawIndirectLighting(cDraw& draw, const LightCamera& camera) {
    const sRender* render = sRender::getInstance();
    const nDraw::Scene* scene = draw.getScene();
    if (render == nullptr || render->mDeferredLightingForcedForwardRendering || scene == nullptr ||
        (scene->mSceneFlags & kRsmDeferredFlag) == 0 || !mIndirectLighting)
        return;
    nDraw::Texture* gbuffer = scene->mColorTargets[kRsmGBufferTarget][0];
    if (gbuffer == nullptr) return;
    nDraw::Texture* depth = scene->getReadableDepth();
    draw.setSceneTarget(kRsmLightingTarget, false);
    draw.setBasePriority(kRsmLightingPriority);
    f32 words[LIGHTING_BLOCK_WORDS];
    fillLightingBlock(camera, words);
    if (f32* block = draw.setConstantBuffer(LIGHTING_BLOCK, true, LIGHTING_BLOCK_WORDS))
        std::memcpy(block, words, sizeof(words));

    draw.beginBranch(1, "Indirect diffuse lighting");
    draw.setStreamLayout(0, draw.identityOf(kRsmClipQuadLayout));
    draw.bindDefault(kRsmPassOption, kRsmPassOption);
    draw.setViewport({0, 0, s32(mGBufferReduction->getWidth()), s32(mGBufferReduction->getHeight())});
    rsmStates(draw, kRsmBlend);
    draw.setTexture(kRsmGBufferInput, gbuffer);
    draw.setTexture(kRsmDepthInput, depth);
    drawScreenPass(draw, mGBufferReduction, PASS_REDUCE);

    draw.setTexture(kRsmMap0Input, mRSMBuffer0);
    draw.setTexture(kRsmMap1Input, mRSMBuffer1);
    draw.setTexture(kRsmGBufferInput, mGBufferReduction);
    draw.setTexture(kRsmDepthInput, nullptr);
    draw.bindDefault(GATHER_OPTION, gatherVariant());
    drawScreenPass(draw, mDiffuseBufferReduction, PASS_GATHER);

    draw.setTexture(kRsmLightInput, mDiffuseBufferReduction);
    drawScreenPass(draw, mpBlurBuffer, firstBlurPass());
    draw.setTexture(kRsmLightInput, mpBlurBuffer);
    drawScreenPass(draw, mDiffuseBufferReduction, secondBlurPass());
    draw.endBranch();

    // The composite adds the light into the frame's accumulation targets.
    draw.setSceneTarget(kRsmLightingTarget, false);
    draw.setBasePriority(kRsmCompositePriority);
    rsmStates(draw, compositeBlend(*scene));
    draw.setTexture(kRsmGBufferInput, gbuffer);
    draw.setTexture(kRsmDepthInput, depth);
    draw.setTexture(kRsmReducedInput, mGBufferReduction);
    draw.setTexture(kRsmLightInput, mDiffuseBufferReduction);
    draw.setStreamLayout(0, draw.identityOf(kRsmClipQuadLayout));
    draw.setTechnique(draw.identityOf(LIGHTING_TECHNIQUE), mUpsamplingType == 0 ? PASS_UPSAMPLE : PASS_UPSAMPLE_EDGE);
    drawClipQuad(draw);
    for (u32 input : {kRsmGBufferInput, kRsmDepthInput, kRsmReducedInput, kRsmLightInput}) draw.setTexture(input, nullptr);
    draw.bindDefault(kRsmPassOption, kRsmPassOption);
}

void uReflectiveShadowMap::drawScreenPass(cDraw& draw, nDraw::Texture* target, u32 pass) {
    draw.setRenderTarget(nScreenTarget::colourView(target), nullptr, 0);
    draw.setTechnique(draw.identityOf(LIGHTING_TECHNIQUE), pass);
    drawClipQuad(draw);
}

void uReflectiveShadowMap::drawClipQuad(cDraw& draw) {
    draw.setTopology(kRsmStripTopology);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, kRsmClipQuadStride)) std::memcpy(vertices, kRsmClipQuad, sizeof(kRsmClipQuad));
    draw.endDraw();
}
