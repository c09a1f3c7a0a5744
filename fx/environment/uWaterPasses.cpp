// uWater's passes before the surface: planar reflection and refraction with
// their water depth masks and blur, caustics over the scene, the shadow
// term, the ripple maps and the foam persistence step.
#include <cmath>
#include <cstring>

#include "app/unit/sUnit.h"
#include "fx/environment/WaterSlots.h"
#include "fx/environment/rRippleAnimation.h"
#include "fx/environment/uWater.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "fx/screen/ScreenTarget.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

namespace nWS = nWaterSlots;

namespace {

constexpr f32 kWaterTargetDistance = 100.0f;
constexpr u32 kWaterClearAll = 0x3F;
constexpr u32 kWaterClearColour = 0x0F;
constexpr u32 kWaterStripTopology = 4;  // the draw layer's triangle strip and list
constexpr u32 kWaterListTopology = 3;
constexpr u32 kWaterBlurPreset = 5;
constexpr u32 kWaterFoamSide = uWater::WAVE_SURFACE_SIDE;
constexpr u32 kWaterFilterBlockWords = 68;
constexpr f32 kWaterByteScale = 1.0f / 255.0f;

void matrixWords(const KxMatrix44& m, f32 (&words)[16]) { std::memcpy(words, m.m, sizeof(words)); }

KxMatrix44 matrixFrom(const f32* words) {
    KxMatrix44 m = KxMatrix44::identity();
    if (words != nullptr) std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

KxMatrix44 translationY(f32 y) {
    KxMatrix44 t = KxMatrix44::identity();
    t.m[3][1] = y;
    return t;
}

void clearColourOf(const KxColor& c, f32 (&out)[4]) {
    out[0] = f32(c.r) * kWaterByteScale;
    out[1] = f32(c.g) * kWaterByteScale;
    out[2] = f32(c.b) * kWaterByteScale;
    out[3] = 0.0f;
}

nDraw::RenderTargetView* colourView(nDraw::Texture* texture) {
    return texture != nullptr ? texture->getRenderTargetView(0) : nullptr;
}

nDraw::DepthStencilView* depthView(nDraw::Texture* texture) {
    return texture != nullptr ? texture->getDepthStencilView(0) : nullptr;
}

void setCamera(cDraw& draw, const KxMatrix44& view, const KxMatrix44& projection, const cDraw::Rect& viewport) {
    f32 v[16], p[16];
    matrixWords(view, v);
    matrixWords(projection, p);
    draw.setCamera(v, p, viewport, kWaterTargetDistance);
}

void setFilterStates(cDraw& draw) {
    using namespace nFilterSlots;
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, BLEND_DEFAULT));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setStencilReference(0);
}

// Block 506 of a 5-tap pass along one axis: the source rectangle, then the
// offsets and weights a row apart.
void writeFilterBlock(cDraw& draw, const f32 (&rect)[4], const f32 (&offsets)[uWater::BLUR_TAPS],
                      const f32 (&weights)[uWater::BLUR_TAPS]) {
    f32* block = draw.setConstantBuffer(nWS::FILTER_BLOCK, true, kWaterFilterBlockWords);
    if (block == nullptr) return;
    std::memcpy(block, rect, sizeof(rect));
    for (u32 i = 0; i < uWater::BLUR_TAPS; ++i) {
        block[4 + 4 * i] = offsets[i];
        block[48 + 4 * i] = weights[i];
    }
}

}  // namespace

// ---- Shared helpers ----

void uWater::blurWeights(f32 sigma, f32 (&weights)[BLUR_TAPS]) {
    const f32 a = -0.5f / (sigma * sigma);
    const f32 e1 = std::exp(a), e2 = std::exp(4.0f * a);
    const f32 w0 = 1.0f / (1.0f + 2.0f * e1 + 2.0f * e2);
    const f32 values[BLUR_TAPS] = {e2 * w0, e1 * w0, w0, e1 * w0, e2 * w0};
    std::memcpy(weights, values, sizeof(values));
}

KxMatrix44 uWater::mirrorView(const KxMatrix44& inverseView, f32 planeY) {
    const KxMatrix44& w = inverseView;
    const KxVector3 x{w.m[0][0], -w.m[0][1], w.m[0][2], 0.0f};
    const KxVector3 z{w.m[2][0], -w.m[2][1], w.m[2][2], 0.0f};
    const KxVector3 y = z.cross(x);
    const KxVector3 eye{w.m[3][0], 2.0f * planeY - w.m[3][1], w.m[3][2], 0.0f};
    KxMatrix44 v = KxMatrix44::identity();
    const KxVector3 axes[3] = {x, y, z};
    for (u32 c = 0; c < 3; ++c) {
        v.m[0][c] = axes[c].x;
        v.m[1][c] = axes[c].y;
        v.m[2][c] = axes[c].z;
        v.m[3][c] = -eye.dot(axes[c]);
    }
    return v;
}

KxMatrix44 uWater::shadowClipMatrix(const KxMatrix44& light, u32 cascade, u32 cascades) {
    KxMatrix44 f = light;
    for (u32 r = 0; r < 4; ++r) {
        if (cascades >= 2) f.m[r][1] = (f.m[r][1] - f.m[r][3] * f32(cascade) / f32(cascades)) * f32(cascades);
        f.m[r][0] = 2.0f * f.m[r][0] - f.m[r][3];
        f.m[r][1] = f.m[r][3] - 2.0f * f.m[r][1];
    }
    return f;
}

KxMatrix44 uWater::rippleProjection(const KxMatrix44& viewProjection) const {
    if (mRippleProjectionMode != 0) return viewProjection;
    KxMatrix44 view, projection;
    const KxVector3 eye{mRippleCenter.x, mRippleCenter.y + 1000.0f, mRippleCenter.z, 0.0f};
    view.setLookAtRH(eye, mRippleCenter, {0.0f, 0.0f, 1.0f, 0.0f});
    projection.setOrthoRH(mRippleScale, mRippleScale, 16.0f, 2000.0f);
    return view * projection;
}

cDraw::Rect uWater::passViewport(const cDraw& draw, const nDraw::Texture* texture) {
    return nScreenTarget::scaledViewport(draw, texture);
}

// ---- Reflection and refraction ----

void uWater::drawPlanarScene(cDraw& draw, nDraw::Texture* map, const KxColor& clearColour, bool xorKey) {
    f32 colour[4];
    clearColourOf(clearColour, colour);
    draw.clear(kWaterClearAll, colour, 1.0f, 0);
    draw.setShaderOption(nWS::CLIP_SWITCH, nWS::CLIP_WATER);
    draw.setTexture(nWS::DEPTH_TEXTURE, mpWaterDepth);
    draw.setTexture(nWS::CAUSTICS_TEXTURE, uFilter::drawTextureOf(mpCausticsTexture));
    // The models' caches keep this view apart from the camera's own.
    const u64 key = draw.getViewKey();
    const u64 identity = u64(reinterpret_cast<uintptr_t>(this));
    draw.setViewKey(xorKey ? key ^ identity : identity);
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.setViewKey(key);
    // The state stack keeps no switches: the scene drawn after the water
    // must not be clipped at it.
    draw.setShaderOption(nWS::CLIP_SWITCH, nWS::CLIP_SWITCH);
    draw.setSceneTarget(nWS::SCENE_COPY_SET, false);
    if (mBlurEnable) blurTarget(draw, map);
}

void uWater::drawReflection(cDraw& draw) {
    if (mpReflectionMap == nullptr) return;
    draw.setSceneTarget(nWS::QUAD_SIZE_SET, false);
    const cDraw::Rect viewport = passViewport(draw, mpReflectionMap);
    draw.setSceneTarget(0, false);
    const KxMatrix44 view = mirrorView(matrixFrom(draw.getInverseViewMatrix()), 0.5f * (mWorldMin.y + mWorldMax.y));
    const KxMatrix44 projection = matrixFrom(draw.getProjectionMatrix());
    drawWaterDepth(draw, mpWaterDepth, translationY(-mReflectionClipOffset) * view, projection, viewport);
    draw.beginBranch(nWS::REFLECTION_PASS, "WaterReflection");
    draw.setSceneTarget(nWS::PASS_TARGET_SET, false);
    draw.setRenderTarget(colourView(mpReflectionMap), depthView(mpDepthStencil), 0);
    setCamera(draw, view, projection, viewport);
    // The mirrored view reverses every triangle's winding.
    draw.invertWinding();
    setCausticsConstants(draw, mPlace);
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    setFogConstants(draw, mPlace != 0);
    drawPlanarScene(draw, mpReflectionMap, mPlace != 0 ? mWaterFogColor : mAirFogColor, true);
    draw.invertWinding();
    draw.endBranch();
}

void uWater::drawRefraction(cDraw& draw) {
    if (mpRefractionMap == nullptr) return;
    draw.setSceneTarget(nWS::QUAD_SIZE_SET, false);
    const cDraw::Rect viewport = passViewport(draw, mpRefractionMap);
    draw.setSceneTarget(0, false);
    const KxMatrix44 view = matrixFrom(draw.getViewMatrix());
    const KxMatrix44 projection = matrixFrom(draw.getProjectionMatrix());
    drawWaterDepth(draw, mpWaterDepth, translationY(mRefractionClipOffset) * view, projection, viewport);
    draw.beginBranch(nWS::REFRACTION_PASS, "WaterRefraction");
    draw.setSceneTarget(nWS::PASS_TARGET_SET, false);
    draw.setRenderTarget(colourView(mpRefractionMap), depthView(mpDepthStencil), 0);
    draw.setViewport(viewport);
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    // The side opposite the reflection's.
    const bool below = mPlace != 0;
    setFogConstants(draw, !below);
    setCausticsConstants(draw, below ? 0 : 1);
    drawPlanarScene(draw, mpRefractionMap, below ? mAirFogColor : mWaterFogColor, false);
    draw.endBranch();
}

void uWater::drawWaterDepth(cDraw& draw, nDraw::Texture* target, const KxMatrix44& view, const KxMatrix44& projection,
                            const cDraw::Rect& viewport) {
    if (target == nullptr) return;
    draw.beginBranch(nWS::DEPTH_PASS, "WaterDepth");
    draw.setSceneTarget(nWS::PASS_TARGET_SET, false);
    setCamera(draw, view, projection, viewport);
    setWindChoice(draw);
    draw.setRenderTarget(colourView(target), depthView(mpDepthStencil), 0);
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kWaterClearAll, white, 1.0f, 0);
    setWaterPass(draw, nWS::WATER_MASK);
    drawGeometry(draw);
    draw.endBranch();
}

void uWater::blurTarget(cDraw& draw, nDraw::Texture* texture) {
    if (texture == nullptr || mpFilterTempMap == nullptr) return;
    draw.setStatePreset(kWaterBlurPreset);
    f32 weights[BLUR_TAPS];
    blurWeights(mBlurDispersion, weights);
    const cDraw::Rect viewport = draw.getViewport();
    const f32 w = f32(texture->getWidth()), h = f32(texture->getHeight());
    const f32 rect[4] = {f32(viewport.mLeft) / w, f32(viewport.mTop) / h, f32(viewport.mRight) / w,
                         f32(viewport.mBottom) / h};
    const f32 strip[16] = {-1.0f, 1.0f,  rect[0], rect[1], -1.0f, -1.0f, rect[0], rect[3],
                           1.0f,  1.0f,  rect[2], rect[1], 1.0f,  -1.0f, rect[2], rect[3]};
    struct Step {
        nDraw::Texture* target;
        nDraw::Texture* source;
        u32 technique;
        f32 length;
    };
    const Step steps[2] = {{mpFilterTempMap, texture, nWS::BLUR_HORIZONTAL, w}, {texture, mpFilterTempMap, nWS::BLUR_VERTICAL, h}};
    for (const Step& step : steps) {
        draw.setRenderTarget(colourView(step.target), nullptr, 0);
        draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
        setFilterStates(draw);
        draw.setTexture(nFilterSlots::SOURCE_TEXTURE, step.source);
        draw.setShaderOption(nWS::FILTER_TECHNIQUE_SWITCH, step.technique);
        const f32 offsets[BLUR_TAPS] = {-2.0f / step.length, -1.0f / step.length, 0.0f, 1.0f / step.length,
                                        2.0f / step.length};
        writeFilterBlock(draw, rect, offsets, weights);
        draw.drawScreenStrip(strip);
    }
}

// ---- Caustics and shadow ----

void uWater::drawCaustics(cDraw& draw) {
    const u32 side = mPlace;
    nDraw::Texture* caustics = uFilter::drawTextureOf(mpCausticsTexture);
    if (caustics == nullptr || (side == 0 && !mAboveCausticsEnable) || (side == 1 && !mBelowCausticsEnable)) return;
    setCausticsConstants(draw, side);
    if (f32* block = draw.setConstantBuffer(nWS::FILTER_BLOCK, true, 4)) {
        const f32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(block, rect, sizeof(rect));
    }
    draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
    draw.setShaderOption(nWS::FILTER_TECHNIQUE_SWITCH, nWS::CAUSTICS_TECHNIQUE);
    draw.setShaderOption(nWS::FILTER_VERTEX_SWITCH, nWS::FILTER_VERTEX_SWITCH);
    // Laid over the scene already drawn: added by the pattern's amount.
    setFilterStates(draw);
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, nWS::ADD_BY_ALPHA_BLEND));
    nDraw::Scene* scene = draw.getScene();
    draw.setTexture(nWS::DEPTH_TEXTURE, scene != nullptr ? scene->getReadableDepth() : nullptr);
    draw.setTexture(nWS::CAUSTICS_TEXTURE, caustics);
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::QuadSize size{u32(viewport.mRight - viewport.mLeft), u32(viewport.mBottom - viewport.mTop)};
    draw.drawQuadToRect(viewport, viewport, size);
}

bool uWater::drawShadow(cDraw& draw) {
    if (mpShadowMap == nullptr || mPlace != 0) return false;
    draw.setSceneTarget(0, false);
    draw.beginBranch(nWS::SHADOW_PASS, "WaterShadow");
    bool ready = false;
    sScene* scene = sScene::getInstance();
    if (scene != nullptr && scene->applyShadow(draw, 0)) {
        SceneShadow shadow;
        if (readSceneShadow(draw, shadow))
            ready = drawShadowCascades(draw, shadow.cascades, shadow.type, shadow.texture, shadow.lights);
    }
    draw.endBranch();
    return ready;
}

bool uWater::readSceneShadow(const cDraw& draw, SceneShadow& shadow) {
    const auto* record = static_cast<const u32*>(draw.getSlot(nWS::SCENE_SHADOW_RECORD).mpValue);
    const auto* block = static_cast<const f32*>(draw.getSlot(nWS::SCENE_SHADOW_BLOCK).mpValue);
    auto* map = static_cast<nDraw::Resource*>(const_cast<void*>(draw.getSlot(nWS::SCENE_SHADOW_TEXTURE).mpValue));
    if (record == nullptr || block == nullptr || map == nullptr || !map->isKindOf(&nDraw::Texture::DTI)) return false;
    shadow.type = record[0];
    shadow.cascades = record[1];
    shadow.texture = static_cast<nDraw::Texture*>(map);
    for (u32 i = 0; i < 3; ++i)
        std::memcpy(shadow.lights[i].m, block + nWS::SCENE_SHADOW_MATRIX_WORD + 16 * i, sizeof(shadow.lights[i].m));
    return true;
}

bool uWater::drawShadowCascades(cDraw& draw, u32 cascades, u32 type, nDraw::Texture* shadowTexture,
                                const KxMatrix44 (&lights)[3]) {
    if (mpShadowMap == nullptr || mpTempShadowMap == nullptr || mpTempShadowCopy == nullptr || shadowTexture == nullptr ||
        type > 3 || cascades == 0 || cascades > 3)
        return false;
    nDraw::Texture* term = cascades >= 2 ? mpTempCascadeShadowMap : mpTempShadowMap;
    if (term == nullptr) return false;
    const cDraw::Rect viewport = passViewport(draw, mpShadowMap);
    const KxMatrix44 view = matrixFrom(draw.getViewMatrix());
    const KxMatrix44 projection = matrixFrom(draw.getProjectionMatrix());
    draw.setSceneTarget(nWS::PASS_TARGET_SET, false);
    setWaveConstants(draw);
    setWorldConstants(draw);
    f32 weights[BLUR_TAPS];
    blurWeights(2.0f, weights);
    const f32 side = f32(mpTempShadowMap->getWidth());
    const f32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    f32 across[BLUR_TAPS], down[BLUR_TAPS];
    for (u32 i = 0; i < BLUR_TAPS; ++i) {
        across[i] = (f32(i) - 2.0f) / side;
        down[i] = (f32(i) - 2.0f) / f32(term->getHeight());
    }
    const s32 tile = s32(mpTempShadowMap->getWidth());
    const cDraw::Rect whole{0, 0, tile, tile};
    const cDraw::QuadSize size{u32(tile), u32(tile)};
    for (u32 j = 0; j < cascades; ++j) {
        if (f32* block = draw.writeConstants(nWS::SHADOW_FOG_BLOCK, 5)) {
            block[3] = f32(j) / f32(cascades);
            block[4] = 1.0f / f32(cascades);
        }
        draw.setRenderTarget(colourView(mpTempShadowMap), nullptr, 0);
        setCamera(draw, KxMatrix44::identity(), shadowClipMatrix(lights[j], j, cascades), whole);
        const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(kWaterClearColour, clear, 1.0f, 0);
        draw.setTexture(nWS::DEPTH_TEXTURE, shadowTexture);
        setWaterPass(draw, nWS::WATER_SHADOW_TERM);
        drawGeometry(draw);
        struct Step {
            nDraw::Texture* source;
            nDraw::Texture* target;
            u32 technique;
            const f32 (&offsets)[BLUR_TAPS];
            cDraw::Rect destination;
        };
        // Several cascades stack their terms a tile apart.
        const cDraw::Rect slice = cascades >= 2 ? cDraw::Rect{0, tile * s32(j), tile, tile * s32(j + 1)} : whole;
        const Step steps[2] = {{mpTempShadowMap, mpTempShadowCopy, nWS::BLUR_HORIZONTAL, across, whole},
                               {mpTempShadowCopy, term, nWS::BLUR_VERTICAL, down, slice}};
        for (const Step& step : steps) {
            draw.setRenderTarget(colourView(step.target), nullptr, 0);
            draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
            setFilterStates(draw);
            draw.setTexture(nFilterSlots::SOURCE_TEXTURE, step.source);
            draw.setShaderOption(nWS::FILTER_TECHNIQUE_SWITCH, step.technique);
            writeFilterBlock(draw, rect, step.offsets, weights);
            draw.drawQuadToRect(step.destination, whole, size);
        }
    }
    draw.setRenderTarget(colourView(mpShadowMap), depthView(mpShadowDepth), 0);
    setCamera(draw, view, projection, viewport);
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kWaterClearAll, clear, 1.0f, 0);
    draw.setTexture(nWS::SHADOW_TERM_TEXTURE, term);
    draw.setTechnique(draw.identityOf(nWS::SCREEN_SHADOW_SHADER), 0);
    // The nearest water under a pixel gives its term.
    setGeometryStates(draw, nWS::GRID_LAYOUT, nWS::SURFACE_DEPTH_STATE);
    draw.setShaderOption(nWS::SHADOW_TERM_SWITCH, nWS::SHADOW_TERM_ON);
    draw.setShaderOption(nWS::SHADOW_SPACE_SWITCH, nWS::SHADOW_SPACE_LIGHT);
    draw.setShaderOption(nWS::SHADOW_SAMPLE_SWITCH, nWS::SHADOW_SAMPLE_SWITCH);
    draw.setShaderOption(nWS::SHADOW_CASCADE_SWITCH, type >= 2         ? nWS::SHADOW_OTHER_TYPE
                                                     : cascades >= 2 ? nWS::SHADOW_CASCADES
                                                                     : nWS::SHADOW_ONE_CASCADE);
    drawGeometry(draw);
    return true;
}

// ---- Ripples ----

u32 uWater::buildRippleQuads() {
    u32 quads = 0;
    if (mpRippleAnimationTexture == nullptr || mRippleVertices.empty()) return 0;
    const f32 y = mPos.y;
    for (const Ripple& ripple : mRipples) {
        const auto* animation = dynamic_cast<const rRippleAnimation*>(ripple.animation);
        // A frame outside the sheet's tables (or not a number) draws no quad.
        if (animation == nullptr || !(ripple.frame >= 0.0f && ripple.frame < 65536.0f)) continue;
        const rRippleAnimation::Rect* rect = animation->getFrame(ripple.sequence, u32(ripple.frame));
        if (rect == nullptr) continue;
        const f32 x0 = rect->mX, y0 = rect->mY, x1 = x0 + rect->mWidth, y1 = y0 + rect->mHeight;
        const f32 vertices[4][6] = {{ripple.x - ripple.halfX, y, ripple.z - ripple.halfZ, ripple.strength, x0, y0},
                                    {ripple.x + ripple.halfX, y, ripple.z - ripple.halfZ, ripple.strength, x1, y0},
                                    {ripple.x - ripple.halfX, y, ripple.z + ripple.halfZ, ripple.strength, x0, y1},
                                    {ripple.x + ripple.halfX, y, ripple.z + ripple.halfZ, ripple.strength, x1, y1}};
        std::memcpy(&mRippleVertices[size_t(quads) * RIPPLE_QUAD_BYTES], vertices, sizeof(vertices));
        ++quads;
    }
    return quads;
}

void uWater::drawRipples(cDraw& draw) {
    if (mpRippleMap == nullptr || mpRippleHeightMap == nullptr) return;
    const u32 quads = buildRippleQuads();
    const KxMatrix44 projection = rippleProjection(matrixFrom(draw.getViewProjectionMatrix()));
    draw.setSceneTarget(0, false);
    draw.beginBranch(nWS::RIPPLE_PASS, "Ripple");
    draw.setSceneTarget(nWS::PASS_TARGET_SET, false);
    const s32 side = s32(mRippleMapSize);
    const cDraw::Rect whole{0, 0, side, side};
    if (quads > 0) {
        nDraw::Texture* sheet = uFilter::drawTextureOf(mpRippleAnimationTexture);
        if (f32* block = draw.writeConstants(nWS::RIPPLE_BLOCK, 20)) {
            block[0] = mRippleHeight;
            block[1] = mRippleDetailScale;
            block[2] = sheet != nullptr && sheet->getWidth() != 0 ? 1.0f / f32(sheet->getWidth()) : 0.0f;
            block[3] = sheet != nullptr && sheet->getHeight() != 0 ? 1.0f / f32(sheet->getHeight()) : 0.0f;
            std::memcpy(block + 4, projection.m, sizeof(projection.m));
        }
        draw.setRenderTarget(colourView(mpRippleHeightMap), nullptr, 0);
        draw.setViewport(whole);
        const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(kWaterClearColour, zero, 1.0f, 0);
        setWaterPass(draw, nWS::WATER_RIPPLE_HEIGHT);
        draw.setTopology(kWaterListTopology);
        draw.setTexture(nFilterSlots::SOURCE_TEXTURE, sheet);
        draw.beginDraw();
        u16* indices = nullptr;
        if (void* vertices = draw.allocIndexedVertices(0, 4 * quads, 6 * quads, RIPPLE_VERTEX_BYTES, &indices)) {
            std::memcpy(vertices, mRippleVertices.data(), size_t(quads) * RIPPLE_QUAD_BYTES);
            std::memcpy(indices, mRippleIndices.data(), size_t(quads) * 6 * sizeof(u16));
        }
        draw.endDraw();
        draw.setRenderTarget(colourView(mpRippleMap), nullptr, 0);
        draw.setTechnique(draw.identityOf(nFilterSlots::FILTER_SHADER), 0);
        draw.setShaderOption(nWS::FILTER_VERTEX_SWITCH, nWS::FILTER_VERTEX_SWITCH);
        draw.setShaderOption(nWS::FILTER_TECHNIQUE_SWITCH, nWS::RIPPLE_NORMALS);
        setFilterStates(draw);
        draw.setTexture(nFilterSlots::SOURCE_TEXTURE, mpRippleHeightMap);
        draw.drawQuadToRect(whole, whole, cDraw::QuadSize{mRippleMapSize, mRippleMapSize});
    } else {
        draw.setRenderTarget(colourView(mpRippleMap), nullptr, 0);
        draw.setViewport(whole);
        const f32 flat[4] = {128.0f / 255.0f, 128.0f / 255.0f, 1.0f, 1.0f};
        draw.clear(kWaterClearColour, flat, 1.0f, 0);
    }
    if (mRippleProjectionMode == 0) {
        const f32 mip[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.1f};
        if (f32* block = draw.writeConstants(nWS::MIP_BLOCK, 5)) std::memcpy(block, mip, sizeof(mip));
        if (sRender* render = sRender::getInstance())
            render->generateMipmaps(draw, mpRippleMap, mpHeightTempMap, draw.identityOf(nWS::MIP_SOURCE_SHADER), false);
    }
    draw.endBranch();
}

// ---- Foam persistence ----

void uWater::stepFoam(cDraw& draw) {
    f32 foam[FOAM_BLOCK_WORDS];
    fillFoamBlock(true, foam);
    if (f32* block = draw.writeConstants(nWS::FOAM_BLOCK, FOAM_BLOCK_WORDS)) std::memcpy(block, foam, sizeof(foam));
    draw.setSceneTarget(0, false);
    const cDraw::Rect whole{0, 0, s32(kWaterFoamSide), s32(kWaterFoamSide)};
    auto drawInto = [&](nDraw::Texture* target) {
        draw.setRenderTarget(colourView(target), nullptr, 0);
        draw.setViewport(whole);
        setWaterPass(draw, nWS::WATER_FOAM_STEP);
        drawGeometry(draw);
    };
    if (!mWaveSurfaceReady) {
        mWaveSurfaceReady = true;
        drawInto(mpWaveSurface[mWaveSurfaceIndex & 1]);
    }
    nDraw::Texture* previous = mpWaveSurface[mWaveSurfaceIndex & 1];
    draw.setTexture(nWS::FOAM_MAP_TEXTURE, previous);
    mWaveSurfaceIndex ^= 1;
    nDraw::Texture* next = mpWaveSurface[mWaveSurfaceIndex & 1];
    if (next != nullptr) drawInto(next);
}
