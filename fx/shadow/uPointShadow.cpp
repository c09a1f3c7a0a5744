#include "fx/shadow/uPointShadow.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLocalLights.h"
#include "fx/shadow/ShadowShaderSlots.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uPointShadow, uShadow, 0);

namespace {

constexpr f32 kPointFaceFov = 1.5707964f;
constexpr f32 kPointFadeStart = 0.8f;
constexpr u32 kPointStrip = 4;
constexpr u32 kPointTriangleList = 3;
constexpr u32 kPointBlitLayout = 0xABEE5001;

// An atlas coordinate a s + b.
struct PointAtlasTerm {
    s32 a, b;
    f32 at(u32 s) const { return f32(a * s32(s) + b); }
};
struct PointAtlasRect {
    PointAtlasTerm x0, y0, x1, y1;
};
struct PointAtlasPoint {
    PointAtlasTerm x, y;
};

// Source rectangles of the edge strips, left, right, top, bottom per face; a
// reversed corner order flips the strip.
constexpr PointAtlasRect kPointEdgeSources[6][4] = {
    {{{2, -16}, {1, 8}, {2, -8}, {2, -8}},
     {{2, 8}, {1, 8}, {2, 16}, {2, -8}},
     {{3, -16}, {1, -8}, {3, -8}, {0, 8}},
     {{1, -8}, {1, 8}, {1, -16}, {2, -8}}},
    {{{3, -16}, {1, 8}, {3, -8}, {2, -8}},
     {{1, 8}, {1, 8}, {1, 16}, {2, -8}},
     {{2, 16}, {0, 8}, {2, 8}, {1, -8}},
     {{0, 8}, {2, -8}, {0, 16}, {1, 8}}},
    {{{1, 8}, {0, 16}, {2, -8}, {0, 8}},
     {{1, -8}, {0, 8}, {0, 8}, {0, 16}},
     {{3, -8}, {1, 16}, {2, 8}, {1, 8}},
     {{1, 8}, {1, 8}, {2, -8}, {1, 16}}},
    {{{2, -8}, {1, -16}, {1, 8}, {1, -8}},
     {{0, 8}, {1, -8}, {1, -8}, {1, -16}},
     {{1, 8}, {2, -16}, {2, -8}, {2, -8}},
     {{3, -8}, {2, -8}, {2, 8}, {2, -16}}},
    {{{2, -16}, {0, 8}, {2, -8}, {1, -8}},
     {{0, 8}, {0, 8}, {0, 16}, {1, -8}},
     {{2, 8}, {1, -16}, {3, -8}, {1, -8}},
     {{0, 8}, {1, 8}, {1, -8}, {1, 16}}},
    {{{1, -16}, {0, 8}, {1, -8}, {1, -8}},
     {{1, 8}, {0, 8}, {1, 16}, {1, -8}},
     {{3, -8}, {0, 16}, {2, 8}, {0, 8}},
     {{1, -8}, {2, -8}, {0, 8}, {2, -16}}},
};

// Source points P (inner corner) and Q (tile corner) of the corners:
// top left, top right, bottom left, bottom right per face.
constexpr PointAtlasPoint kPointCornerSources[6][4][2] = {
    {{{{2, -8}, {1, 8}}, {{2, -24}, {1, 8}}},
     {{{2, 8}, {1, 8}}, {{2, 24}, {1, 8}}},
     {{{2, -8}, {2, -9}}, {{2, -24}, {2, -9}}},
     {{{2, 8}, {2, -9}}, {{2, 24}, {2, -9}}}},
    {{{{3, -8}, {1, 8}}, {{3, -24}, {1, 8}}},
     {{{1, 8}, {1, 8}}, {{1, 24}, {1, 8}}},
     {{{3, -8}, {2, -9}}, {{3, -24}, {2, -9}}},
     {{{1, 8}, {2, -9}}, {{1, 24}, {2, -9}}}},
    {{{{3, -9}, {1, 8}}, {{3, -9}, {1, 24}}},
     {{{2, 8}, {1, 8}}, {{2, 8}, {1, 24}}},
     {{{1, 8}, {1, 8}}, {{1, 8}, {1, 24}}},
     {{{2, -9}, {1, 8}}, {{2, -9}, {1, 24}}}},
    {{{{1, 9}, {2, -8}}, {{1, 9}, {2, -24}}},
     {{{2, -9}, {2, -8}}, {{2, -9}, {2, -24}}},
     {{{3, -9}, {2, -8}}, {{3, -9}, {2, -24}}},
     {{{2, 8}, {2, -8}}, {{2, 8}, {2, -24}}}},
    {{{{2, -8}, {0, 8}}, {{2, -24}, {0, 8}}},
     {{{0, 8}, {0, 8}}, {{0, 24}, {0, 8}}},
     {{{2, -8}, {1, -9}}, {{2, -24}, {1, -9}}},
     {{{0, 8}, {1, -9}}, {{0, 24}, {1, -9}}}},
    {{{{1, -8}, {0, 8}}, {{1, -24}, {0, 8}}},
     {{{1, 8}, {0, 8}}, {{1, 24}, {0, 8}}},
     {{{1, -8}, {1, -9}}, {{1, -24}, {1, -9}}},
     {{{1, 8}, {1, -9}}, {{1, 24}, {1, -9}}}},
};

struct PointFaceAxes {
    KxVector3 direction, up;
};
const PointFaceAxes kPointFaceAxes[6] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}},  {{-1, 0, 0, 0}, {0, 1, 0, 0}}, {{0, 1, 0, 0}, {0, 0, -1, 0}},
    {{0, -1, 0, 0}, {0, 0, 1, 0}}, {{0, 0, 1, 0}, {0, 1, 0, 0}},  {{0, 0, -1, 0}, {0, 1, 0, 0}},
};

uPointShadow::MarginVertex pointMarginVertex(u32 s, f32 x, f32 y, f32 sourceX, f32 sourceY) {
    const f32 width = f32(3 * s), height = f32(2 * s);
    return {2.0f * x / width - 1.0f, 1.0f - y / f32(s), sourceX / width, sourceY / height};
}

// Two triangles over the rectangle (x0, y0)-(x1, y1) whose corners sample
// the four given atlas points.
uPointShadow::MarginVertex* pointQuadVertices(uPointShadow::MarginVertex* out, u32 s, const f32 (&dest)[4],
                                              const f32 (&samples)[4][2]) {
    const f32 corners[4][2] = {{dest[0], dest[1]}, {dest[2], dest[1]}, {dest[0], dest[3]}, {dest[2], dest[3]}};
    static constexpr u32 kPointQuadOrder[6] = {0, 1, 2, 1, 3, 2};
    for (u32 k : kPointQuadOrder) *out++ = pointMarginVertex(s, corners[k][0], corners[k][1], samples[k][0], samples[k][1]);
    return out;
}

uPointShadow::MarginVertex* buildEdgeQuad(uPointShadow::MarginVertex* out, u32 s, const f32 (&dest)[4],
                                          const PointAtlasRect& source) {
    const f32 sx0 = source.x0.at(s), sy0 = source.y0.at(s), sx1 = source.x1.at(s), sy1 = source.y1.at(s);
    const bool direct = std::abs(sx1 - sx0) == std::abs(dest[2] - dest[0]);
    const f32 samples[4][2] = {{sx0, sy0},
                               {direct ? sx1 : sx0, direct ? sy0 : sy1},
                               {direct ? sx0 : sx1, direct ? sy1 : sy0},
                               {sx1, sy1}};
    return pointQuadVertices(out, s, dest, samples);
}

// The inner corner samples P, the tile corner Q, the two others their midpoint.
uPointShadow::MarginVertex* buildCornerQuad(uPointShadow::MarginVertex* out, u32 s, const f32 (&inner)[2],
                                            const f32 (&tile)[2], const PointAtlasPoint (&source)[2]) {
    const f32 p[2] = {source[0].x.at(s), source[0].y.at(s)}, q[2] = {source[1].x.at(s), source[1].y.at(s)};
    const f32 mid[2] = {0.5f * (p[0] + q[0]), 0.5f * (p[1] + q[1])};
    const f32 dest[4] = {inner[0], inner[1], tile[0], tile[1]};
    // Corner order of pointQuadVertices: (inner x, inner y), (tile x, inner y), (inner x, tile y), tile.
    const f32 samples[4][2] = {{p[0], p[1]}, {mid[0], mid[1]}, {mid[0], mid[1]}, {q[0], q[1]}};
    return pointQuadVertices(out, s, dest, samples);
}

}  // namespace

uPointShadow::uPointShadow() {
    mShadowMapType = 1;
    mMapSize = 512;
    updateBlurKernel();
    if (sShadow* shadows = sShadow::getInstance()) shadows->registerShadow(this);
}

uPointShadow::~uPointShadow() {
    if (sShadow* shadows = sShadow::getInstance()) shadows->unregisterShadow(this);
}

void uPointShadow::buildPropertyList(KxPropertyList& list) {
    uShadow::buildPropertyList(list);
    list.add(KxProperty::field(this, "mShadowDistanceBias", KX_PROP_TYPE_F32, &mShadowDistanceBias));
    list.add(KxProperty::field(this, "mLightPos", KX_PROP_TYPE_VECTOR3, &mLightPos));
    list.add(KxProperty::field(this, "mTargetLightEnable", KX_PROP_TYPE_BOOL, &mTargetLightEnable));
    list.add(KxProperty::field(this, "mpTargetLight", KX_PROP_TYPE_CLASSREF, mpTargetLight.targetSlot(),
                               KX_PROP_REFERENCE));
    mPlacement.addRangeProperties(*this, list);
}

// ---- Following the light ----

KxVector3 uPointShadow::getLightPosition(const cUnit& light) const {
    const KxVector3& position = static_cast<const uPointLight&>(light).getWorldPosition();
    return KxVector3{position.x, position.y, position.z, 0.0f};
}

void uPointShadow::followLight() {
    const uLight* target = followedLight(uPointLight::DTI);
    if (target == nullptr) return;
    mLightPos = getLightPosition(*target);
    mShadowViewDistance = static_cast<const uPointLight*>(target)->mEnd;
    copyRangeFromLight(*target);
}

void uPointShadow::update() {
    followLight();
    if (mManagedType != MANAGED_NONE) mVolume.setup(mLightPos, mShadowViewDistance);
    updateCacheState();
}

void uPointShadow::addPosition(const KxVector3& offset, const KxVector3&) {
    mPlacement.shift(mLightPos, offset);
}

bool uPointShadow::overlaps(const KxSphere& sphere) { return overlapsShadowSphere(sphere); }

void uPointShadow::getShadowSphere(KxSphere& sphere) const {
    sphere = KxSphere{{mLightPos.x, mLightPos.y, mLightPos.z}, mShadowViewDistance};
}

bool uPointShadow::getRangeOBB(KxOBB& box) const { return mPlacement.getRangeOBB(LimitRangeEnable, box); }

const cLightVolume* uPointShadow::getLightVolume() const {
    return mManagedType != MANAGED_NONE ? &mVolume : nullptr;
}

void uPointShadow::createResources() {
    createLocalResources(true);
}

// ---- Faces ----

void uPointShadow::computeFaceView(u32 face, KxMatrix44& view) const {
    const PointFaceAxes& axes = kPointFaceAxes[face % FACE_NUM];
    view.setLookAtLH(mLightPos, mLightPos + axes.direction, axes.up);
}

void uPointShadow::computeFaceProjection(KxMatrix44& projection) const {
    projection.setPerspectiveFovLH(NearClipDistance, mShadowViewDistance, kPointFaceFov, 1.0f);
}

cDraw::Rect uPointShadow::faceViewport(u32 face, u32 s) {
    const s32 left = s32((face % 3) * s), top = s32((face / 3) * s), m = s32(MARGIN);
    return cDraw::Rect{left + m, top + m, left + s32(s) - m, top + s32(s) - m};
}

void uPointShadow::setFacePassConstants(cDraw& draw, u32 face) {
    u32 words[6] = {};
    if (face == 0) {
        const f32 head[4] = {mLightPos.x, mLightPos.y, mLightPos.z, mShadowViewDistance};
        std::memcpy(words, head, sizeof(head));
        words[4] = 1;
    } else if (const void* defaults = draw.getDefault(nShadowShader::kFacePassBlock)) {
        std::memcpy(words, defaults, sizeof(words));
    }
    words[5] = 1;
    draw.setConstants(nShadowShader::kFacePassBlock, words, 6, true);
}

void uPointShadow::renderFaces(cDraw& draw, nDraw::Texture* target, nDraw::Texture* depth, bool clear, u32 mode) {
    if (mode == RENDER_DYNAMIC) copyCache(draw);
    // The face passes clear only their inner squares, through the clear
    // quad, whose depth test does not pass on a depth target the device has
    // just made; one clear of the whole atlas first leaves every texel defined.
    if (clear && target != nullptr) clearWholeMap(draw, target, depth);
    RenderRecord record;
    record.mpColour = target;
    record.mpDepth = depth;
    record.mClear = clear;
    record.mRenderMode = mode;
    computeFaceProjection(record.mProjection);
    for (u32 face = 0; face < FACE_NUM; ++face) {
        computeFaceView(face, record.mView);
        mCurrentFace = face;
        record.mViewport = faceViewport(face, mMapSize);
        setFacePassConstants(draw, face);
        renderCasters(draw, record, true);
    }
    mCurrentFace = 0;
    draw.bindDefault(nShadowShader::kFacePassBlock, nShadowShader::kFacePassBlock);
}

void uPointShadow::renderShadowMap(cDraw& draw) {
    if (mpDepthMap == nullptr || !mDrawEnable) return;
    if (!ShadowMapCacheEnable || mpDepthMapCache == nullptr) {
        renderFaces(draw, mpDepthMap, mpDepthStencilMap, true, RENDER_ALL);
    } else {
        if (!mCacheValid) renderFaces(draw, mpDepthMapCache, mpDepthStencilMapCache, true, RENDER_STATIC);
        renderFaces(draw, mpDepthMap, mpDepthStencilMap, false, RENDER_DYNAMIC);
    }
    fillMargins(draw);
    if (mShadowMapType == 1) blurAtlas(draw);
    finishRendering(draw);
}

// ---- Margins and blur ----

void uPointShadow::buildMarginVertices(u32 s, MarginVertex (&vertices)[MARGIN_VERTEX_NUM]) {
    MarginVertex* out = vertices;
    const f32 m = f32(MARGIN), size = f32(s);
    for (u32 face = 0; face < FACE_NUM; ++face) {
        const f32 cs = f32(face % 3) * size, rs = f32(face / 3) * size;
        const f32 edges[4][4] = {
            {cs, rs + m, cs + m, rs + size - m},
            {cs + size - m, rs + m, cs + size, rs + size - m},
            {cs + m, rs, cs + size - m, rs + m},
            {cs + m, rs + size - m, cs + size - m, rs + size},
        };
        for (u32 e = 0; e < 4; ++e) out = buildEdgeQuad(out, s, edges[e], kPointEdgeSources[face][e]);
        const f32 inner[4][2] = {{cs + m, rs + m}, {cs + size - m, rs + m}, {cs + m, rs + size - m},
                                 {cs + size - m, rs + size - m}};
        const f32 tile[4][2] = {{cs, rs}, {cs + size, rs}, {cs, rs + size}, {cs + size, rs + size}};
        for (u32 c = 0; c < 4; ++c) out = buildCornerQuad(out, s, inner[c], tile[c], kPointCornerSources[face][c]);
    }
}

void uPointShadow::fillMargins(cDraw& draw) {
    if (mpTempMap == nullptr) return;
    const u32 s = mMapSize;
    const cDraw::Rect atlas{0, 0, s32(3 * s), s32(2 * s)};
    beginShadowPassBranch(draw, getCasterPassBit(), "ShadowFillMargin");
    draw.setTechnique(draw.identityOf(nShadowShader::kCopyTechnique), nShadowShader::kCopyColourPass);
    draw.setStreamLayout(0, kPointBlitLayout);
    // The whole atlas into the temp texture first, so margins read faces only.
    draw.setRenderTarget(mpTempMap->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(atlas);
    draw.bindObject(nShadowShader::kCopySource, mpDepthMap);
    static constexpr f32 kPointCopyStrip[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
    draw.setTopology(kPointStrip);
    draw.writeTargetRecord();
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, 16)) std::memcpy(vertices, kPointCopyStrip, sizeof(kPointCopyStrip));
    draw.endDraw();

    draw.setRenderTarget(mpDepthMap->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(atlas);
    draw.bindObject(nShadowShader::kCopySource, mpTempMap);
    MarginVertex margins[MARGIN_VERTEX_NUM];
    buildMarginVertices(s, margins);
    draw.setTopology(kPointTriangleList);
    draw.writeTargetRecord();
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(MARGIN_VERTEX_NUM, sizeof(MarginVertex))) {
        std::memcpy(vertices, margins, sizeof(margins));
    }
    draw.endDraw();
    draw.bindObject(nShadowShader::kCopySource, nullptr);
    draw.endBranch();
}

void uPointShadow::blurAtlas(cDraw& draw) {
    if (mpTempMap == nullptr) return;
    const u32 s = mMapSize;
    beginShadowPassBranch(draw, getCasterPassBit(), "ShadowCubeBlur");
    draw.setTechnique(draw.identityOf(nShadowShader::kBlurTechnique), 0);
    draw.setStreamLayout(0, kPointBlitLayout);
    draw.setTopology(kPointStrip);
    struct PointBlurPass {
        nDraw::Texture* target;
        nDraw::Texture* source;
        u32 direction, size;
    };
    const PointBlurPass passes[2] = {{mpTempMap, mpDepthMap, nShadowShader::kBlurDirectionFirst, 3 * s},
                                     {mpDepthMap, mpTempMap, nShadowShader::kBlurDirectionSecond, 2 * s}};
    for (const PointBlurPass& pass : passes) {
        draw.setRenderTarget(pass.target->getRenderTargetView(0), nullptr, 0);
        draw.bindDefault(nShadowShader::kBlurDirectionOption, pass.direction);
        draw.bindObject(nShadowShader::kBlurSource, pass.source);
        for (u32 face = 0; face < FACE_NUM; ++face) {
            const u32 c = face % 3, r = face / 3;
            const f32 low[2] = {f32(c) / 3.0f, f32(r) / 2.0f}, high[2] = {f32(c + 1) / 3.0f, f32(r + 1) / 2.0f};
            setBlurConstants(draw, pass.size, low, high);
            draw.setViewport(cDraw::Rect{s32(c * s), s32(r * s), s32((c + 1) * s), s32((r + 1) * s)});
            const f32 strip[16] = {-1, 1, low[0], low[1], -1, -1, low[0], high[1],
                                   1,  1, high[0], low[1], 1, -1, high[0], high[1]};
            draw.writeTargetRecord();
            draw.beginDraw();
            if (void* vertices = draw.allocVertices(4, 16)) std::memcpy(vertices, strip, sizeof(strip));
            draw.endDraw();
        }
    }
    draw.endBranch();
}

// ---- Constants ----

void uPointShadow::setCasterConstants(cDraw& draw) {
    const f32 range = mShadowViewDistance != 0.0f ? 1.0f / mShadowViewDistance : 0.0f;
    const f32 words[8] = {mLightPos.x, mLightPos.y, mLightPos.z, range, 0.0f, 0.0f, 0.0f, 0.0f};
    draw.setConstants(nShadowShader::kCasterBlock, words, 8);
    draw.setTechnique(draw.identityOf(nShadowShader::kVarianceCasterTechnique), 0);
}

void uPointShadow::getShaderOptions(u32 (&words)[8]) const {
    using namespace nShadowShader;
    for (u32& word : words) word = 0;
    words[0] = words[1] = kPointCubeLightVariant;
    words[2] = kPointCubeSceneVariant;
    words[4] = mShadowMapType == 1 ? kPointVarianceFilter : kPointPcfVariant[mPCFType < 3 ? mPCFType : 3];
    words[5] = kLocalFixedVariant;
    const u32 managed = mManagedType != MANAGED_NONE ? 1 : 0;
    words[6] = mMappedToLight ? (managed ? kMappedManagedVariant : kReceiverOption[6]) : kPointUnmappedVariant[managed];
    words[7] = kCommonSampler;
}

void uPointShadow::setReceiverConstants(cDraw& draw, f32* block, bool clipFlag) const {
    const f32 range = mShadowViewDistance;
    if (clipFlag) {
        const f32 planes[6][4] = {{1, 0, 0, range - mLightPos.x}, {-1, 0, 0, range + mLightPos.x},
                                  {0, 1, 0, range - mLightPos.y}, {0, -1, 0, range + mLightPos.y},
                                  {0, 0, 1, range - mLightPos.z}, {0, 0, -1, range + mLightPos.z}};
        draw.setConstants(nShadowShader::kClipPlaneBlock, planes, 24);
    }
    if (block == nullptr) return;
    const f32 inverse = range != 0.0f ? 1.0f / range : 0.0f;
    const f32 s = f32(mMapSize != 0 ? mMapSize : 1);
    const f32 head[12] = {mLightPos.x, mLightPos.y, mLightPos.z, inverse, mShadowDistanceBias, 0, 0, 0,
                          range,       range,       range,       inverse};
    for (u32 i = 0; i < 12; ++i) {
        if (i < 5 || i >= 8) block[i] = head[i];
    }
    block[60] = kPointFadeStart * range;
    block[61] = range;
    block[64] = f32(MARGIN) / (3.0f * s);
    block[65] = f32(MARGIN) / (2.0f * s);
    block[66] = (s - 2.0f * f32(MARGIN)) / (3.0f * s);
    block[67] = (s - 2.0f * f32(MARGIN)) / (2.0f * s);
    block[90] = mShadowAttn;
}
