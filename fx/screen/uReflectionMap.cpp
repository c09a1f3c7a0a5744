#include "fx/screen/uReflectionMap.h"

#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uReflectionMap, cUnit, 0);

namespace {

constexpr f32 kReflectionTargetDistance = 100.0f;
constexpr u32 kReflectionClearAll = 0x3F;
constexpr u32 kReflectionSceneIndex = 12;
constexpr u32 kReflectionDepthFormat = 15;
// The blur: technique, vertex layout (x, y, u, v and a colour), sampler
// value and the two directions' pixel works.
constexpr u32 kBlurLayout = 5;
constexpr u32 kBlurVertexBytes = 20;
constexpr u32 kBlurStrip = 4;
constexpr u32 kBlurSamplerValue = 388;
constexpr u32 kBlurHorizontal = 2027;
constexpr u32 kBlurVertical = 2028;
constexpr u32 kBlurWhite = 0xFFFFFFFFu;

void releaseTexture(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

KxVector3 rowOf(const KxMatrix44& m, u32 row) { return {m.m[row][0], m.m[row][1], m.m[row][2], 0.0f}; }

// The package's state object of `slot`.
template <class State>
State* stateOf(const cDraw& draw, u32 slot) {
    return static_cast<State*>(const_cast<void*>(draw.getDefault(slot)));
}

}  // namespace

uReflectionMap::uReflectionMap() { setDrawMode(1); }

uReflectionMap::~uReflectionMap() {
    nScreenTarget::holdResource(mpReflectionMap, nullptr);
    releaseTargets();
}

void uReflectionMap::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uReflectionMap;
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos));
    list.add(KxProperty::field(this, "mNormal", KX_PROP_TYPE_VECTOR3, &mNormal));
    list.add(KxProperty::field(this, "mBlurTap", KX_PROP_TYPE_U32, &mBlurTap));
    list.add(KxProperty::field(this, "mBlurDispersion", KX_PROP_TYPE_F32, &mBlurDispersion));
    KxProperty map;
    list.add(KxProperty::initCustom<&T::getReflectionMap, &T::setReflectionMap>(map, this, "mpReflectionMap",
                                                                               "resource", 0));
}

// ---- Targets ----

void uReflectionMap::releaseTargets() {
    releaseTexture(mpDepthStencil);
    releaseTexture(mpTempTexture);
}

nDraw::Texture* uReflectionMap::mapTexture() const { return nScreenTarget::resourceTexture(mpReflectionMap); }

void uReflectionMap::setReflectionMap(cResource* resource) {
    // Only a texture resource can be the map.
    if (nScreenTarget::resourceTexture(resource) == nullptr) resource = nullptr;
    releaseTargets();
    nScreenTarget::holdResource(mpReflectionMap, resource);
    const nDraw::Texture* texture = mapTexture();
    if (texture == nullptr || texture->getWidth() == 0 || texture->getHeight() == 0) return;
    const u32 w = texture->getWidth(), h = texture->getHeight();
    const char* group = getDTI()->getName();
    mpDepthStencil = nDraw::Texture::constructShared(group, "mpDepthStencil", w, h, 1, 1, kReflectionDepthFormat,
                                                     nDraw::kUsageDepthStencil, 0);
    mpTempTexture = nDraw::Texture::constructShared(group, "mTempTexture", w, h, 1, 1, texture->getFormat(),
                                                    nDraw::kUsageRenderTarget, 0);
}

// ---- The mirrored camera ----

KxVector3 uReflectionMap::mirrorPoint(const KxVector3& point) const {
    const KxVector3 n{mNormal.x, mNormal.y, mNormal.z, 0.0f};
    return point - n * (2.0f * (point - mPos).dot(n));
}

KxMatrix44 uReflectionMap::mirrorView(const KxMatrix44& inverseView) const {
    const KxVector3 n{mNormal.x, mNormal.y, mNormal.z, 0.0f};
    const KxVector3 x = rowOf(inverseView, 0), z = rowOf(inverseView, 2);
    const KxVector3 eye = rowOf(inverseView, 3);
    // The axes are reflected as directions; the up axis is rebuilt from
    // them, so the view stays a rotation and draws with its usual winding.
    const KxVector3 mx = x - n * (2.0f * x.dot(n));
    const KxVector3 mz = z - n * (2.0f * z.dot(n));
    const KxVector3 my = mz.cross(mx);
    const KxVector3 me = mirrorPoint(eye);
    KxMatrix44 view = KxMatrix44::identity();
    const KxVector3 axes[3] = {mx, my, mz};
    for (u32 c = 0; c < 3; ++c) {
        view.m[0][c] = axes[c].x;
        view.m[1][c] = axes[c].y;
        view.m[2][c] = axes[c].z;
        view.m[3][c] = -me.dot(axes[c]);
    }
    return view;
}

// ---- Draw ----

void uReflectionMap::draw(cDraw& draw) {
    nDraw::Texture* map = mapTexture();
    if (map == nullptr) return;
    // A map that is not a render target, or without its depth, has nothing
    // to draw into.
    if (map->getRenderTargetView(0) == nullptr || mpDepthStencil == nullptr) return;
    draw.setSceneTarget(0, false);
    draw.setBasePriority(0);
    draw.beginBranch(REFLECTION_PASS, "uReflectionMap");
    draw.setSceneTarget(kReflectionSceneIndex, false);
    renderScene(draw, map);
    draw.setSceneTarget(nFilterSlots::SCENE_COPY_INDEX, false);
    draw.setBasePriority(0);
    if (runsBlur(mBlurTap)) blur(draw);
    draw.endBranch();
}

void uReflectionMap::renderScene(cDraw& draw, nDraw::Texture* map) {
    f32 projection[16];
    std::memcpy(projection, draw.getProjectionMatrix(), sizeof(projection));
    const KxMatrix44 view = mirrorView(nScreenTarget::matrixOfWords(draw.getInverseViewMatrix()));
    f32 viewWords[16];
    std::memcpy(viewWords, view.m, sizeof(viewWords));
    draw.setRenderTarget(map->getRenderTargetView(0), mpDepthStencil->getDepthStencilView(0), 0);
    draw.setCamera(viewWords, projection, cDraw::Rect{0, 0, s32(map->getWidth()), s32(map->getHeight())},
                   kReflectionTargetDistance);
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kReflectionClearAll, clear, 1.0f, 0);
    // The models' caches keep this view apart from the camera's own.
    const u64 key = draw.getViewKey();
    draw.setViewKey(key ^ u64(reinterpret_cast<uintptr_t>(this)));
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.setViewKey(key);
}

// ---- Blur ----

uReflectionMap::BlurTaps uReflectionMap::blurTaps(u32 tap, f32 dispersion, f32 width) {
    BlurTaps taps;
    if (!runsBlur(tap)) return taps;
    const s32 k = s32(tap / 2);
    const f32 twoVariance = 2.0f * dispersion * dispersion;
    f32 all[MAX_BLUR_TAP + 1];
    f32 sum = 0.0f;
    for (s32 i = -k; i <= k; ++i) {
        all[i + k] = std::exp(-f32(i * i) / twoVariance);
        sum += all[i + k];
    }
    // An even count leaves out the last tap, which still counts in the sum.
    taps.mCount = tap;
    for (u32 j = 0; j < tap; ++j) {
        taps.mOffsets[j] = (f32(j) - f32(k)) / width;
        taps.mWeights[j] = all[j] / sum;
    }
    return taps;
}

void uReflectionMap::writeBlurBlock(cDraw& draw, const BlurTaps& taps) {
    f32* block = draw.setConstantBuffer(BLUR_BLOCK, true, BLUR_BLOCK_WORDS);
    if (block == nullptr) return;
    // Rows past the used taps weigh nothing.
    std::memset(block, 0, BLUR_BLOCK_WORDS * sizeof(f32));
    block[2] = 1.0f;
    block[3] = 1.0f;
    for (u32 j = 0; j < taps.mCount; ++j) {
        block[4 * (BLUR_OFFSET_ROW + j)] = taps.mOffsets[j];
        block[4 * (BLUR_WEIGHT_ROW + j)] = taps.mWeights[j];
    }
}

void uReflectionMap::drawBlurQuad(cDraw& draw) {
    struct Vertex {
        f32 x, y, u, v;
        u32 colour;
    };
    static_assert(sizeof(Vertex) == kBlurVertexBytes);
    const Vertex quad[4] = {{-1, 1, 0, 0, kBlurWhite}, {-1, -1, 0, 1, kBlurWhite}, {1, 1, 1, 0, kBlurWhite},
                            {1, -1, 1, 1, kBlurWhite}};
    draw.setStreamLayout(0, draw.identityOf(kBlurLayout));
    draw.setTopology(kBlurStrip);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, kBlurVertexBytes)) std::memcpy(vertices, quad, sizeof(quad));
    draw.endDraw();
}

void uReflectionMap::blur(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Texture* map = mapTexture();
    if (map == nullptr || mpTempTexture == nullptr || mpTempTexture->getRenderTargetView(0) == nullptr) return;
    const BlurTaps taps = blurTaps(mBlurTap, mBlurDispersion, f32(map->getWidth()));
    draw.setRenderTarget(mpTempTexture->getRenderTargetView(0), nullptr, 0);
    draw.setStatePreset(mBlurTap);
    draw.setBlendState(stateOf<nDraw::BlendState>(draw, BLEND_DEFAULT));
    draw.setBlendFactor(kBlurWhite);
    draw.setDepthStencilState(stateOf<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(stateOf<nDraw::RasterizerState>(draw, RASTER_STATE));
    writeBlurBlock(draw, taps);
    struct Pass {
        nDraw::Texture* target;
        nDraw::Texture* source;
        u32 work;
    };
    const Pass passes[2] = {{mpTempTexture, map, kBlurHorizontal}, {map, mpTempTexture, kBlurVertical}};
    for (const Pass& pass : passes) {
        draw.setRenderTarget(pass.target->getRenderTargetView(0), nullptr, 0);
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(SOURCE_SAMPLER, kBlurSamplerValue);
        draw.setShaderObject(PIXEL_WORK, pass.work);
        draw.setTexture(SOURCE_TEXTURE, pass.source);
        drawBlurQuad(draw);
    }
}
