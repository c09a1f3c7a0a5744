// uSky's draw: the optical-depth maps when the air changed, the scatter
// maps with the cloud slab and the starry-sky ramp, then the dome, the
// stars, the sun and the moon into the scene.
#include <cstring>

#include "core/math/KxRandom.h"
#include "fx/environment/SkySlots.h"
#include "fx/environment/rSky.h"
#include "fx/environment/uSky.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

namespace nSS = nSkySlots;

namespace {

constexpr u32 kSkyClearAll = 15;
constexpr u16 kSkyMapPassMask = 1;
constexpr u32 kSkyMapTarget = 0;
constexpr u32 kSkyPassTarget = 1;
constexpr u32 kSkySceneTarget = 14;
constexpr u32 kSkyStripTopology = 4;  // the draw layer's triangle strip and list
constexpr u32 kSkyListTopology = 3;
constexpr u32 kSkyBlurPreset = 5;
constexpr u32 kSkyPriorityMask = 0x7FFFFFF;  // the 27-bit sort priority field
constexpr u32 kSkyBlurBlockWords = 8 + 4 * uSky::CLOUD_BLUR_TAPS;
constexpr f32 kSkyBlurWeights[uSky::CLOUD_BLUR_TAPS] = {0.010333864f, 0.20756121f, 0.5642099f, 0.20756121f,
                                                       0.010333864f};
constexpr f32 kSkyRandomScale = 1.0f / 4294967296.0f;

void setSkyPriority(cDraw& draw, s32 priority) { draw.setPriorityOffset(u32(priority) & kSkyPriorityMask); }

void selectSkyPass(cDraw& draw, u32 pass) {
    draw.setTechnique(draw.identityOf(nSS::SKY_SHADER), pass);
    const bool added = pass == nSS::STARS || pass == nSS::BILLBOARD;
    draw.setBlendState(
        uFilter::currentState<nDraw::BlendState>(draw, added ? nSS::ADD_BY_ALPHA_BLEND : nSS::OPAQUE_BLEND));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, nSS::NO_CULL_RASTER_STATE));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, nSS::NO_DEPTH_STATE));
    draw.setStencilReference(0);
}

cDraw::Rect skyMapRect(const nDraw::Texture* map) {
    return cDraw::Rect{0, 0, s32(map->getWidth()), s32(map->getHeight())};
}

// One quad of the selected pass over the whole of `map`.
void skyQuadOver(cDraw& draw, const nDraw::Texture* map) {
    sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const cDraw::Rect rect = skyMapRect(map);
    const s32 size[2] = {rect.mRight, rect.mBottom};
    render->blit(draw, rect, rect, size, false);
}

KxMatrix44 skyMatrix(const f32* words) {
    KxMatrix44 m = KxMatrix44::identity();
    if (words != nullptr) std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

}  // namespace

void uSky::draw(cDraw& draw) {
    if (mpResource == nullptr) return;
    draw.setConstants(nSS::SKY_BLOCK, getSkyBlock(), SKY_BLOCK_BYTES / 4);
    draw.setStatePreset(mPreComputeLoopCount);
    // The map passes set their maps' viewports; the scene passes draw in the caller's.
    const cDraw::Rect viewport = draw.getViewport();
    if (mDepthMapDirty) drawDepthMaps(draw);
    drawScatterMaps(draw);
    draw.setViewport(viewport);
    drawDome(draw);
    drawStars(draw);
    drawSun(draw);
    drawMoon(draw);
}

void uSky::beginMapBranch(cDraw& draw, const char* name) const {
    draw.setSceneTarget(kSkyMapTarget, false);
    setSkyPriority(draw, s32(mSubScenePriority));
    draw.beginBranch(kSkyMapPassMask, name);
    draw.setSceneTarget(kSkyPassTarget, false);
    setSkyPriority(draw, 0);
}

void uSky::clearMap(cDraw& draw, nDraw::Texture* map) const {
    draw.setRenderTarget(map->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(skyMapRect(map));
    const f32 black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kSkyClearAll, black, 1.0f, 0);
}

void uSky::drawDepthMaps(cDraw& draw) {
    beginMapBranch(draw, "Rayleigh/Mie Depth Map");
    const std::pair<nDraw::Texture*, u32> maps[] = {{mpRayleighDepthMap, nSS::OPTICAL_DEPTH_RAYLEIGH},
                                                    {mpMieDepthMap, nSS::OPTICAL_DEPTH_MIE}};
    for (const auto& [map, pass] : maps) {
        if (map == nullptr) continue;
        clearMap(draw, map);
        selectSkyPass(draw, pass);
        skyQuadOver(draw, map);
    }
    draw.endBranch();
    markDepthMapsDrawn();
}

void uSky::blurCloud(cDraw& draw, nDraw::Texture* from, nDraw::Texture* to, u32 pass) const {
    draw.setRenderTarget(to->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(skyMapRect(to));
    selectSkyPass(draw, pass);
    if (f32* block = draw.writeConstants(nSS::BLUR_BLOCK, kSkyBlurBlockWords)) {
        // Texel size; the texture offset (0, 0) and scale (1, 1); then a
        // row a tap: texel offset and weight.
        const f32 head[8] = {1.0f / f32(from->getWidth()), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(block, head, sizeof(head));
        for (u32 i = 0; i < CLOUD_BLUR_TAPS; ++i) {
            f32* row = block + 8 + 4 * i;
            row[0] = f32(s32(i) - 2);
            row[1] = kSkyBlurWeights[i];
            row[2] = row[3] = 0.0f;
        }
    }
    draw.setTexture(nSS::SOURCE_TEXTURE, from);
    skyQuadOver(draw, to);
}

void uSky::drawScatterMaps(cDraw& draw) {
    beginMapBranch(draw, "Downscale Scatter Map");
    if (mpRayleighScatterMap != nullptr && mpMieScatterMap != nullptr) {
        // Both maps in one pass of two targets: they share the path through
        // the air, and its quad covers every texel, so nothing is cleared.
        nDraw::RenderTargetView* const targets[2] = {mpRayleighScatterMap->getRenderTargetView(0),
                                                     mpMieScatterMap->getRenderTargetView(0)};
        draw.setRenderTargets(2, targets, nullptr, 0);
        draw.setViewport(skyMapRect(mpRayleighScatterMap));
        selectSkyPass(draw, nSS::SCATTER + (mCorrectHorizon ? 1 : 0));
        draw.setTexture(nSS::RAYLEIGH_DEPTH_TEXTURE, mpRayleighDepthMap);
        draw.setTexture(nSS::MIE_DEPTH_TEXTURE, mpMieDepthMap);
        draw.setStatePreset(mLoopCount);
        skyQuadOver(draw, mpRayleighScatterMap);
    }
    if (mpCloudScatterMap != nullptr) drawCloudMap(draw);
    if (mpStarrySkyColorTexture != nullptr) drawStarryRamp(draw);
    draw.endBranch();
}

void uSky::drawCloudMap(cDraw& draw) {
    if (!drawsClouds()) {
        // Without a slab the map is cleared once and left clear.
        if (!mCloudMapClear) clearMap(draw, mpCloudScatterMap);
        mCloudMapClear = true;
        return;
    }
    clearMap(draw, mpCloudScatterMap);
    mCloudMapClear = false;
    selectSkyPass(draw, nSS::CLOUD_SCATTER);
    draw.setTexture(nSS::RAYLEIGH_DEPTH_TEXTURE, mpRayleighDepthMap);
    draw.setTexture(nSS::MIE_DEPTH_TEXTURE, mpMieDepthMap);
    skyQuadOver(draw, mpCloudScatterMap);
    if (mpTempCloud != nullptr) {
        draw.setStatePreset(kSkyBlurPreset);
        blurCloud(draw, mpCloudScatterMap, mpTempCloud, nSS::CLOUD_BLUR_FIRST);
        blurCloud(draw, mpTempCloud, mpCloudScatterMap, nSS::CLOUD_BLUR_SECOND);
    }
}

void uSky::drawStarryRamp(cDraw& draw) {
    f32 block[RAMP_BLOCK_WORDS] = {};
    for (u32 k = 0; k < 4; ++k) {
        block[4 * k] = mpResource->mStarrySkyColor[k].x;
        block[4 * k + 1] = mpResource->mStarrySkyColor[k].y;
        block[4 * k + 2] = mpResource->mStarrySkyColor[k].z;
    }
    block[15] = mpResource->mStarrySkyParam[0];
    block[16] = mpResource->mStarrySkyParam[1];
    // The ramp follows the description alone: drawn again only when its keys change.
    if (mRampDrawn && std::memcmp(block, mRampBlock, sizeof(block)) == 0) return;
    std::memcpy(mRampBlock, block, sizeof(block));
    mRampDrawn = true;
    draw.setRenderTarget(mpStarrySkyColorTexture->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(cDraw::Rect{0, 0, s32(RAMP_WIDTH), 1});
    draw.setConstants(nSS::RAMP_BLOCK, block, RAMP_BLOCK_WORDS);
    selectSkyPass(draw, nSS::STARRY_SKY_RAMP);
    skyQuadOver(draw, mpStarrySkyColorTexture);
}

void uSky::drawDome(cDraw& draw) {
    if (mpDomeVertices == nullptr || mpDomeIndices == nullptr || mDomeDrawCount == 0) return;
    draw.setSceneTarget(kSkySceneTarget, false);
    setSkyPriority(draw, 0);
    selectSkyPass(draw, nSS::DOME + (mCorrectHorizon ? 1 : 0));
    draw.setStreamLayout(0, draw.identityOf(nSS::DOME_LAYOUT));
    draw.setTopology(kSkyStripTopology);
    draw.setTexture(nSS::RAYLEIGH_DEPTH_TEXTURE, mpRayleighDepthMap);
    draw.setTexture(nSS::MIE_DEPTH_TEXTURE, mpMieDepthMap);
    draw.setTexture(nSS::RAYLEIGH_SCATTER_TEXTURE, mpRayleighScatterMap);
    draw.setTexture(nSS::MIE_SCATTER_TEXTURE, mpMieScatterMap);
    draw.setTexture(nSS::STARRY_SKY_TEXTURE, mpStarrySkyColorTexture);
    draw.setTexture(nSS::CLOUD_SCATTER_TEXTURE, drawsClouds() ? mpCloudScatterMap : nullptr);
    draw.setVertexBuffer(mpDomeVertices, DOME_VERTEX_BYTES, 0);
    draw.setIndexBuffer(mpDomeIndices);
    draw.beginDraw();
    draw.drawIndices(mDomeDrawCount, 0, 0);
    draw.endDraw();
    draw.setVertexBuffer(nullptr, 0, 0);
    draw.setIndexBuffer(nullptr);
}

void uSky::drawStars(cDraw& draw) {
    if (!drawsStars() || mStarNum == 0) return;
    const cDraw::Rect viewport = draw.getViewport();
    f32 block[STAR_BLOCK_WORDS];
    fillStarBlock(block, skyMatrix(draw.getViewProjectionMatrix()), f32(viewport.mRight - viewport.mLeft),
                  f32(viewport.mBottom - viewport.mTop), f32(kxGlobalRandom.next()) * kSkyRandomScale);
    draw.setConstants(nSS::STAR_BLOCK, block, STAR_BLOCK_WORDS);
    draw.setSceneTarget(kSkySceneTarget, false);
    setSkyPriority(draw, STAR_SORT_PRIORITY);
    selectSkyPass(draw, nSS::STARS);
    draw.setStreamLayout(0, draw.identityOf(nSS::STAR_LAYOUT));
    draw.setTopology(kSkyListTopology);
    draw.setTexture(nSS::SOURCE_TEXTURE, uFilter::drawTextureOf(mpStarTexture));
    draw.setVertexBuffer(mpStarVertices, STAR_VERTEX_BYTES, 0);
    draw.setIndexBuffer(mpStarIndices);
    draw.beginDraw();
    draw.drawIndices(mStarNum * 6, 0, 0);
    draw.endDraw();
    draw.setVertexBuffer(nullptr, 0, 0);
    draw.setIndexBuffer(nullptr);
}

void uSky::drawBillboard(cDraw& draw, const cResource* texture, bool moon) {
    const KxVector4 camera = draw.getCameraPosition();
    const KxVector3 eye{camera.x, camera.y, camera.z, 0.0f};
    f32 block[BILLBOARD_BLOCK_WORDS];
    fillBillboardBlock(block, moon, camera.y);
    draw.setConstants(nSS::BILLBOARD_BLOCK, block, BILLBOARD_BLOCK_WORDS);
    draw.setSceneTarget(kSkySceneTarget, false);
    setSkyPriority(draw, STAR_SORT_PRIORITY);
    selectSkyPass(draw, nSS::BILLBOARD);
    draw.setStreamLayout(0, draw.identityOf(nSS::BILLBOARD_LAYOUT));
    draw.setTopology(kSkyStripTopology);
    draw.setTexture(nSS::SOURCE_TEXTURE, uFilter::drawTextureOf(texture));
    const KxVector3 p = moon ? getMoonPosition(eye) : getSunPosition(eye);
    draw.beginDraw();
    if (f32* vertices = static_cast<f32*>(draw.allocVertices(4, BILLBOARD_VERTEX_BYTES))) {
        const f32 corners[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        for (u32 i = 0; i < 4; ++i) {
            const f32 vertex[5] = {p.x, p.y, p.z, corners[i][0], corners[i][1]};
            std::memcpy(vertices + 5 * i, vertex, sizeof(vertex));
        }
    }
    draw.endDraw();
}

void uSky::drawSun(cDraw& draw) {
    if (mpResource->mpSunTexture != nullptr) drawBillboard(draw, mpResource->mpSunTexture, false);
}

void uSky::drawMoon(cDraw& draw) {
    if (mMoonEnable && mpResource->mpMoonTexture != nullptr) drawBillboard(draw, mpResource->mpMoonTexture, true);
}
