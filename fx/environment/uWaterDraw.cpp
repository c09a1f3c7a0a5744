// uWater's draw entry, its surface sequence and the constant writers the
// passes share. The water program, the screen filter and the scene
// materials are shader-package objects addressed by number (WaterSlots.h).
#include <cmath>
#include <cstring>

#include "fx/environment/WaterSlots.h"
#include "fx/environment/uWater.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace nWS = nWaterSlots;

uWater::ModelDrawHook uWater::sModelDrawHook = nullptr;
uWater::SwingWindsHook uWater::sSwingWindsHook = nullptr;

namespace {

constexpr f32 kWaterDegreesToRadians = 0.017453292f;
constexpr f32 kWaterQuarterTurn = 1.5707964f;
constexpr f32 kWaterTwoPiDraw = 6.2831855f;
constexpr f32 kWaterByte = 1.0f / 255.0f;
constexpr f32 kWaterAxisEpsilon = 1.1920929e-7f;  // 2^-23
constexpr u32 kWaterCommonBranch = 9;
constexpr u32 kWaterStrip = 4;  // the draw layer's triangle strip
constexpr u32 kWaterQuadVertexBytes = 28;

void writeColour(f32* out, const KxColor& c) {
    out[0] = f32(c.r) * kWaterByte;
    out[1] = f32(c.g) * kWaterByte;
    out[2] = f32(c.b) * kWaterByte;
    out[3] = f32(c.a) * kWaterByte;
}

template <u32 N>
void writeBlock(cDraw& draw, u32 slot, const f32 (&words)[N]) {
    // Without frame memory the block is not written; the draw still runs.
    if (f32* block = draw.writeConstants(slot, N)) std::memcpy(block, words, sizeof(words));
}

nDraw::Texture* textureOf(const cResource* resource) { return uFilter::drawTextureOf(resource); }

KxMatrix44 viewProjectionOf(const cDraw& draw) {
    KxMatrix44 m = KxMatrix44::identity();
    if (const f32* words = draw.getViewProjectionMatrix()) std::memcpy(m.m, words, sizeof(m.m));
    return m;
}

bool isCube(const nDraw::Texture* texture) {
    return texture != nullptr && (texture->getKind() == nDraw::Texture::kKindCube ||
                                  texture->getKind() == nDraw::Texture::kKindCubeSpare);
}

}  // namespace

bool uWater::currentTargetSize(const cDraw& draw, u32& w, u32& h) {
    const nDraw::RenderTargetView* target = draw.getState().mTargets.mpColour[0];
    w = target != nullptr ? target->getWidth() : 0;
    h = target != nullptr ? target->getHeight() : 0;
    return w != 0 && h != 0;
}

// ---- Constant words ----

void uWater::fillWaveBlock(f32 (&block)[WAVE_BLOCK_WORDS]) const {
    std::memset(block, 0, sizeof(block));
    const f32 dirs[4] = {mWaveDir.x, mWaveDir.y, mWaveDir.z, mWaveDir.w};
    const f32 heights[4] = {mWaveHeight.x, mWaveHeight.y, mWaveHeight.z, mWaveHeight.w};
    const f32 scales[4] = {mWaveScale.x, mWaveScale.y, mWaveScale.z, mWaveScale.w};
    for (u32 i = 0; i < 4; ++i) {
        const f32 theta = dirs[i] * kWaterDegreesToRadians;
        block[i] = std::cos(theta);
        block[4 + i] = std::sin(theta);
        block[8 + i] = std::cos(theta + kWaterQuarterTurn);
        block[12 + i] = std::sin(theta + kWaterQuarterTurn);
        block[16 + i] = heights[i];
        block[20 + i] = mWavePhase[i];
        block[24 + i] = kWaterTwoPiDraw / scales[i];
    }
    if (mpModel != nullptr) {
        block[28] = 100.0f;
        block[29] = 100.0f;
    } else {
        block[28] = 1000.0f / f32(mMeshDivX + 1) * mScale.x;
        block[29] = 1000.0f / f32(mMeshDivZ + 1) * mScale.z;
    }
    block[30] = mOceanWaveFactor;
}

bool uWater::fillCausticsBlock(u32 side, f32 (&block)[CAUSTICS_BLOCK_WORDS]) const {
    bool below;
    if (side == 1 && mBelowCausticsEnable) {
        below = true;
    } else if ((side == 0 && mAboveCausticsEnable) || side > 1) {
        below = false;
    } else {
        return false;
    }
    const KxVector4& colour = below ? mBelowCausticsColor : mAboveCausticsColor;
    const KxVector3& d = below ? mBelowCausticsDir : mAboveCausticsDir;
    const f32 range = below ? mBelowCausticsRange : mAboveCausticsRange;
    const f32 scale = below ? mBelowCausticsScale : mAboveCausticsScale;
    const f32 incStart = below ? mBelowCausticsIncStart : mAboveCausticsIncStart;
    const f32 incEnd = below ? mBelowCausticsIncEnd : mAboveCausticsIncEnd;
    const f32 decStart = below ? mBelowCausticsDecStart : mAboveCausticsDecStart;
    const f32 decEnd = below ? mBelowCausticsDecEnd : mAboveCausticsDecEnd;
    std::memset(block, 0, sizeof(block));
    block[0] = colour.x;
    block[1] = colour.y;
    block[2] = colour.z;
    block[3] = colour.w;
    block[4] = 0.5f * (mWorldMin.x + mWorldMax.x);
    block[5] = 0.5f * (mWorldMin.y + mWorldMax.y);
    block[6] = 0.5f * (mWorldMin.z + mWorldMax.z);
    block[7] = range > 0.0f ? 1.0f / range : 0.0f;
    block[8] = scale > 0.0f ? 1.0f / scale : 0.0f;
    const f32 g = 1.0f / (incEnd - incStart);
    block[12] = g;
    block[13] = -incStart * g;
    const f32 f = 1.0f / (decStart - decEnd);
    block[14] = f;
    block[15] = -decEnd * f;
    block[16] = d.x;
    block[17] = d.y;
    block[18] = d.z;
    f32 a[3] = {-d.y, d.x, 0.0f};
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length >= kWaterAxisEpsilon) {
        a[0] /= length;
        a[1] /= length;
    }
    block[20] = a[0];
    block[21] = a[1];
    block[22] = a[2];
    block[24] = a[1] * d.z - a[2] * d.y;
    block[25] = a[2] * d.x - a[0] * d.z;
    block[26] = a[0] * d.y - a[1] * d.x;
    block[28] = -0.0001f;
    block[29] = 3.0f;
    return true;
}

void uWater::fillFogBlock(bool water, f32 (&block)[FOG_BLOCK_WORDS]) const {
    const KxColor& colour = water ? mWaterFogColor : mAirFogColor;
    const f32 start = water ? mWaterFogStart : mAirFogStart;
    const f32 end = water ? mWaterFogEnd : mAirFogEnd;
    std::memset(block, 0, sizeof(block));
    writeColour(block, colour);
    block[4] = 0.5f * (mWorldMin.y + mWorldMax.y);
    block[6] = start < end ? start : 0.0f;
    block[7] = end > start ? 1.0f / (end - start) : 0.0f;
}

void uWater::fillSurfaceFogBlock(f32 (&block)[SURFACE_FOG_BLOCK_WORDS]) const {
    // The fog of the side the camera is not on.
    const bool air = mPlace == 1;
    const KxColor& colour = air ? mAirFogColor : mWaterFogColor;
    const f32 start = air ? mAirFogStart : mWaterFogStart;
    const f32 end = air ? mAirFogEnd : mWaterFogEnd;
    writeColour(block, colour);
    block[4] = start < end ? start : 0.0f;
    block[5] = end > start ? 1.0f / (end - start) : 0.0f;
}

void uWater::fillFoamBlock(bool clipMapping, f32 (&block)[FOAM_BLOCK_WORDS]) const {
    std::memset(block, 0, sizeof(block));
    block[0] = 1.0f / mBubbleScale[0];
    block[1] = 1.0f / mBubbleScale[1];
    block[2] = 1.0f / mBubblePhase[0];
    block[3] = 1.0f / mBubblePhase[1];
    if (mBubbleEnd != mBubbleStart) {
        const f32 span = mBubbleEnd - mBubbleStart;
        block[4] = 1.0f / span;
        block[5] = -mBubbleStart / span;
    }
    block[6] = 1.0f / mBubbleMaskScale;
    block[7] = mBubbleMaskOffset;
    block[8] = mBubbleMaskBias;
    block[9] = mBubbleMaskGain;
    block[12] = BubbleOffset.x;
    block[13] = BubbleOffset.y;
    block[14] = MaskingBubbleOffset.x;
    block[15] = MaskingBubbleOffset.y;
    block[16] = mBubbleDir.x;
    block[17] = mBubbleDir.y;
    block[18] = mBubbleDir.z;
    block[19] = mBubbleMaskBlendFactor;
    const f32 sizeX = mWorldMax.x - mWorldMin.x, sizeZ = mWorldMax.z - mWorldMin.z;
    if (clipMapping) {
        const f32 hx = 0.5f * sizeX, hz = 0.5f * sizeZ;
        const f32 cx = 0.5f * (mWorldMin.x + mWorldMax.x), cz = 0.5f * (mWorldMin.z + mWorldMax.z);
        block[20] = -cx / hx;
        block[21] = -cz / hz;
        block[22] = 1.0f / hx;
        block[23] = 1.0f / hz;
        return;
    }
    block[20] = -mWorldMin.x / sizeX;
    block[21] = mWorldMin.z / sizeZ + 1.0f;
    block[22] = 1.0f / sizeX;
    block[23] = -1.0f / sizeZ;
}

void uWater::fillSurfaceBlock(const f32 (&viewport)[4], f32 (&block)[SURFACE_BLOCK_WORDS]) const {
    block[0] = mReflectionScale * 5.0f;
    block[1] = mRefractionScale * 5.0f;
    if (mFluctuationEnd > mFluctuationStart) {
        const f32 span = mFluctuationEnd - mFluctuationStart;
        block[2] = 1.0f / span;
        block[3] = -mFluctuationStart / span;
    } else {
        block[2] = 0.0f;
        block[3] = 1.0f;
    }
    for (u32 i = 0; i < 4; ++i) block[4 + i] = viewport[i];
    f32 colour[4];
    writeColour(colour, mReflectionColor);
    block[8] = colour[0];
    block[9] = colour[1];
    block[10] = colour[2];
    const bool below = mPlace != 0;
    block[11] = below ? mBelowFresnelExp : mAboveFresnelExp;
    block[12] = below ? mBelowFresnelFactor : mAboveFresnelFactor;
    block[13] = below ? mBelowFresnelBias : mAboveFresnelBias;
    block[14] = -mFluctuationBase;
    block[15] = mLightSpecularShininess;
}

// ---- Constant writers ----

void uWater::setWaveConstants(cDraw& draw) {
    f32 block[WAVE_BLOCK_WORDS];
    fillWaveBlock(block);
    writeBlock(draw, nWS::WAVE_BLOCK, block);
}

void uWater::setWorldConstants(cDraw& draw) {
    f32 world[12];
    for (u32 r = 0; r < 3; ++r)
        for (u32 c = 0; c < 4; ++c) world[4 * r + c] = mWorldMatrix.m[c][r];
    writeBlock(draw, nWS::WORLD_BLOCK, world);
}

void uWater::setCausticsConstants(cDraw& draw, u32 side) {
    f32 block[CAUSTICS_BLOCK_WORDS];
    if (!fillCausticsBlock(side, block)) {
        draw.setShaderOption(nWS::CAUSTICS_SWITCH, nWS::NO_CAUSTICS);
        return;
    }
    writeBlock(draw, nWS::CAUSTICS_BLOCK, block);
}

void uWater::setFogConstants(cDraw& draw, bool water) {
    const KxColor& colour = water ? mWaterFogColor : mAirFogColor;
    if (colour.a == 0) {
        if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    }
    f32 block[FOG_BLOCK_WORDS];
    fillFogBlock(water, block);
    writeBlock(draw, nWS::PASS_FOG_BLOCK, block);
}

void uWater::setSurfaceFogConstants(cDraw& draw) {
    setCausticsConstants(draw, mPlace == 0 ? 1 : 0);
    f32 block[SURFACE_FOG_BLOCK_WORDS];
    fillSurfaceFogBlock(block);
    writeBlock(draw, nWS::SURFACE_FOG_BLOCK, block);
}

// ---- Geometry ----

void uWater::setWaterPass(cDraw& draw, u32 pass) {
    draw.setTechnique(draw.identityOf(nWS::WATER_SHADER), pass);
    setGeometryStates(draw, pass == nWS::WATER_RIPPLE_HEIGHT ? nWS::RIPPLE_LAYOUT : nWS::GRID_LAYOUT,
                      pass == nWS::WATER_SURFACE ? nWS::SURFACE_DEPTH_STATE : nWS::MAP_DEPTH_STATE);
}

void uWater::setGeometryStates(cDraw& draw, u32 layout, u32 depthState) {
    draw.setStreamLayout(0, draw.identityOf(layout));
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, nWS::OPAQUE_BLEND));
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, nWS::SURFACE_RASTER_STATE));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, depthState));
    draw.setStencilReference(0);
}

void uWater::setAlphaOnly(cDraw& draw) {
    draw.setBlendState(uFilter::currentState<nDraw::BlendState>(draw, nWS::ALPHA_ONLY_BLEND));
}

void uWater::drawGeometry(cDraw& draw) {
    if (mpModel != nullptr) {
        if (sModelDrawHook != nullptr) sModelDrawHook(draw, mpModel);
        return;
    }
    if (mGridVertexBuffer == nullptr || mGridIndexBuffer == nullptr) return;
    draw.setTopology(kWaterStrip);
    // The caller's buffers are taken at beginDraw, so they are bound first.
    draw.setVertexBuffer(mGridVertexBuffer, GRID_VERTEX_BYTES, 0);
    draw.setIndexBuffer(mGridIndexBuffer);
    draw.beginDraw();
    draw.drawIndices(gridIndexCount(mMeshDivX, mMeshDivZ), 0, 0);
    draw.endDraw();
}

// ---- Draw entry ----

void uWater::setWindChoice(cDraw& draw) {
    if (mWindEnable && mMaxWindNum > 0) {
        const f32 box[6] = {mWorldMin.x, mWorldMin.y, mWorldMin.z, mWorldMax.x, mWorldMax.y, mWorldMax.z};
        if (sSwingWindsHook != nullptr && mpSwing != nullptr) sSwingWindsHook(mpSwing, draw, box, mMaxWindNum);
        draw.setShaderOption(nWS::WIND_MODE_SWITCH, nWS::WIND_MODE_WIND);
        return;
    }
    draw.setShaderOption(nWS::WIND_SWITCH, nWS::NO_WIND);
    draw.setShaderOption(nWS::WIND_MODE_SWITCH, nWS::WIND_MODE_SWITCH);
}

void uWater::draw(cDraw& draw) {
    if (!mDynamicReflection && mpEnvMap == nullptr && !mLightingEnable) return;
    const f32 box[6] = {mWorldMin.x, mWorldMin.y, mWorldMin.z, mWorldMax.x, mWorldMax.y, mWorldMax.z};
    if (draw.cullAabb(box) == -1) return;
    if (!draw.pushState(false)) return;
    setWorldConstants(draw);
    setWaveConstants(draw);
    setWindChoice(draw);
    const bool model = mpModel != nullptr;
    draw.setShaderOption(nWS::GEOMETRY_SWITCH, model ? nWS::GEOMETRY_MODEL : nWS::GEOMETRY_SWITCH);
    draw.setShaderOption(nWS::GEOMETRY_SWITCH2, model ? nWS::GEOMETRY_MODEL2 : nWS::GEOMETRY_SWITCH2);
    if (draw.getViewportNumber() == kWaterCommonBranch && mpWaveSurface[mWaveSurfaceIndex & 1] != nullptr) {
        if (mBubbleEnable && mBubbleMapEnable) stepFoam(draw);
    } else if ((draw.getPassMask() & 1) != 0) {
        drawSurfaceSequence(draw);
    }
    draw.popState(false);
}

void uWater::drawSurfaceSequence(cDraw& draw) {
    draw.setShaderOption(nWS::LIGHT_SWITCH, nWS::LIGHT_SWITCH);
    draw.setShaderOption(nWS::LIGHT_SWITCH2, nWS::LIGHT_SWITCH2);
    if (sScene* scene = sScene::getInstance()) {
        KxSphere sphere;
        sphere.pos = {0.5f * (mWorldMin.x + mWorldMax.x), 0.5f * (mWorldMin.y + mWorldMax.y),
                      0.5f * (mWorldMin.z + mWorldMax.z)};
        const f32 dx = mWorldMax.x - mWorldMin.x, dy = mWorldMax.y - mWorldMin.y, dz = mWorldMax.z - mWorldMin.z;
        sphere.r = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
        scene->setupLocalLights(draw, mLightGroup, mLightingEnable ? mMaxLightNum : 0, sphere);
    }
    draw.setShaderOption(nWS::FOAM_MAP_SWITCH, nWS::FOAM_MAP_SWITCH);
    nDraw::Texture* foam = mpWaveSurface[mWaveSurfaceIndex & 1];
    if (mBubbleEnable && mBubbleMapEnable && foam != nullptr) {
        draw.setTexture(nWS::FOAM_MAP_TEXTURE, foam);
        draw.setShaderOption(nWS::WIND_MODE_SWITCH, nWS::WIND_MODE_FOAM);
        draw.setShaderOption(nWS::FOAM_MAP_SWITCH, nWS::FOAM_MAP_ON);
    }
    if (draw.getScene() == nullptr && !mDynamicRefraction) return;
    const bool shadowReady = mShadowReceiveEnable && drawShadow(draw);
    if (mDynamicReflection) drawReflection(draw);
    if (mDynamicRefraction) drawRefraction(draw);
    if (mRippleEnable) drawRipples(draw);
    drawSurfacePass(draw, shadowReady);
}

void uWater::drawSurfacePass(cDraw& draw, bool shadowReady) {
    draw.setSceneTarget(nWS::SURFACE_TARGET_SET, false);
    drawCaustics(draw);
    if (!mOceanWaveEnable && !mDynamicRefraction) drawSceneCopy(draw);
    drawSurface(draw);
    bindSurfaceTextures(draw, shadowReady);
    setSurfaceSwitches(draw, shadowReady);
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 1);
    setWaterPass(draw, nWS::WATER_SURFACE);
    drawGeometry(draw);
    if (mWaterMaskEnable) drawWaterMask(draw);
}

// The quad and the water mask write alpha alone: the copy taken after them
// is what the surface refracts, so it keeps the scene's colour.
void uWater::drawSceneCopy(cDraw& draw) {
    nDraw::Scene* scene = draw.getScene();
    draw.setTechnique(draw.identityOf(nWS::SCREEN_QUAD_SHADER), nWS::SCREEN_QUAD_COPY);
    setGeometryStates(draw, nWS::CLEAR_QUAD_LAYOUT, nWS::MAP_DEPTH_STATE);
    setAlphaOnly(draw);
    draw.setTopology(kWaterStrip);
    draw.beginDraw();
    if (u8* vertices = static_cast<u8*>(draw.allocVertices(4, kWaterQuadVertexBytes))) {
        const f32 corners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}};
        for (u32 i = 0; i < 4; ++i) {
            const f32 vertex[7] = {corners[i][0], corners[i][1], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
            std::memcpy(vertices + i * kWaterQuadVertexBytes, vertex, sizeof(vertex));
        }
    }
    draw.drawVertices(4, 0);
    draw.endDraw();
    setWaterPass(draw, nWS::WATER_MASK);
    setAlphaOnly(draw);
    drawGeometry(draw);
    if (scene != nullptr && scene->getFirstColourCopy() != nullptr) draw.copyTarget(scene->getFirstColourCopy(), 0, 0);
}

void uWater::drawSurface(cDraw& draw) {
    f32 detail[8] = {mDetailOffset[0], mDetailOffset[1],  mDetailHeight,  1.0f / mDetailScale,
                     mDetailOffset2[0], mDetailOffset2[1], mDetailHeight2, 1.0f / mDetailScale2};
    writeBlock(draw, nWS::DETAIL_BLOCK, detail);
    if (mRippleEnable && mpRippleAnimationTexture != nullptr) {
        f32 projection[20] = {mPos.y};
        const KxMatrix44 p = rippleProjection(viewProjectionOf(draw));
        std::memcpy(projection + 4, p.m, sizeof(p.m));
        writeBlock(draw, nWS::RIPPLE_BLOCK, projection);
        draw.setTexture(nWS::RIPPLE_TEXTURE, mpRippleMap);
    } else {
        draw.setTexture(nWS::RIPPLE_TEXTURE, nullptr);
    }
    u32 place = mPlace == 1 ? 1 : 0;
    if (f32* block = draw.writeConstants(nWS::PLACE_BLOCK, 1)) std::memcpy(block, &place, sizeof(place));
    if (!mDynamicRefraction) setSurfaceFogConstants(draw);
    if (mBubbleEnable) {
        f32 foam[FOAM_BLOCK_WORDS];
        fillFoamBlock(false, foam);
        writeBlock(draw, nWS::FOAM_BLOCK, foam);
    }
    f32 shadowFog[4];
    writeColour(shadowFog, mShadowFogColor);
    shadowFog[3] = 0.0f;
    writeBlock(draw, nWS::SHADOW_FOG_BLOCK, shadowFog);
    const cDraw::Rect rect = draw.getViewport();
    f32 viewport[4] = {f32(rect.mLeft), f32(rect.mTop), f32(rect.mRight), f32(rect.mBottom)};
    u32 w, h;
    if (currentTargetSize(draw, w, h)) {
        viewport[0] /= f32(w);
        viewport[1] /= f32(h);
        viewport[2] /= f32(w);
        viewport[3] /= f32(h);
    }
    f32 surface[SURFACE_BLOCK_WORDS];
    fillSurfaceBlock(viewport, surface);
    writeBlock(draw, nWS::SURFACE_BLOCK, surface);
}

void uWater::bindSurfaceTextures(cDraw& draw, bool shadowReady) {
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* env = textureOf(mpEnvMap);
    nDraw::Texture* flat = mDynamicReflection ? mpReflectionMap : (isCube(env) ? nullptr : env);
    draw.setTexture(nWS::REFLECTION_TEXTURE, flat);
    draw.setTexture(nWS::CUBE_REFLECTION_TEXTURE, !mDynamicReflection && isCube(env) ? env : nullptr);
    nDraw::Texture* source = scene != nullptr ? scene->getFirstColourCopy() : nullptr;
    draw.setTexture(nWS::REFRACTION_TEXTURE, mDynamicRefraction ? mpRefractionMap : source);
    draw.setTexture(nWS::DEPTH_TEXTURE, scene != nullptr ? scene->getReadableDepth() : nullptr);
    draw.setTexture(nWS::DETAIL_TEXTURE, textureOf(mpDetailMap));
    draw.setTexture(nWS::DETAIL_TEXTURE2, textureOf(mpDetailMap2));
    draw.setTexture(nWS::CAUSTICS_TEXTURE, textureOf(mpCausticsTexture));
    draw.setTexture(nWS::FOAM_TEXTURE, textureOf(mpBubbleTexture));
    draw.setTexture(nWS::FOAM_TEXTURE2, textureOf(mpBubbleTexture2 != nullptr ? mpBubbleTexture2 : mpBubbleTexture));
    draw.setTexture(nWS::FOAM_MASK_TEXTURE, textureOf(mpBubbleMaskTexture));
    draw.setTexture(nWS::SHADOW_TEXTURE, shadowReady ? mpShadowMap : nullptr);
}

void uWater::setSurfaceSwitches(cDraw& draw, bool /*shadowReady*/) {
    const bool detail = mpDetailMap != nullptr && mDetailHeight > 0.0f;
    const bool detail2 = detail && mpDetailMap2 != nullptr && mDetailHeight2 > 0.0f;
    draw.setShaderOption(nWS::DETAIL_SWITCH, !detail ? nWS::DETAIL_NONE : detail2 ? nWS::DETAIL_TWO : nWS::DETAIL_ONE);
    draw.setShaderOption(nWS::DETAIL_COORDINATE_SWITCH, mDetailCoordinate == 0 ? nWS::DETAIL_COORDINATE_0 : nWS::DETAIL_COORDINATE_1);
    const nDraw::Texture* env = textureOf(mpEnvMap);
    const bool flat = mDynamicReflection || (env != nullptr && !isCube(env));
    draw.setShaderOption(nWS::REFLECTION_SWITCH, flat ? nWS::REFLECTION_SWITCH : nWS::REFLECTION_CUBE);
    draw.setShaderOption(nWS::REFRACTION_SWITCH,
                         mDynamicRefraction ? nWS::REFRACTION_SWITCH : mOceanWaveEnable ? nWS::REFRACTION_OCEAN : nWS::REFRACTION_COPY);
    draw.setShaderOption(nWS::SHADOW_SWITCH, mpShadowMap != nullptr ? nWS::SHADOW_SWITCH : nWS::SHADOW_NONE);
    draw.setShaderOption(nWS::VOLUME_SWITCH, mVolumeBlendEnable ? nWS::VOLUME_SWITCH : nWS::VOLUME_OFF);
    if (!mBubbleEnable) {
        draw.setShaderOption(nWS::FOAM_SWITCH, nWS::FOAM_SWITCH);
    } else {
        draw.setShaderOption(nWS::FOAM_SWITCH, mBubbleMode == 2 ? nWS::FOAM_MODE_2 : mBubbleMode == 0 ? nWS::FOAM_MODE_0 : nWS::FOAM_MODE_OTHER);
        draw.setShaderOption(nWS::FOAM_COORDINATE_SWITCH, mBubbleCoordinate == 0 ? nWS::FOAM_COORDINATE_0 : nWS::FOAM_COORDINATE_1);
    }
    const bool ripples = mRippleEnable && mpRippleAnimationTexture != nullptr;
    draw.setShaderOption(nWS::RIPPLE_SWITCH, !ripples ? nWS::RIPPLE_NONE : mRippleProjectionMode == 0 ? nWS::RIPPLE_SWITCH : nWS::RIPPLE_SCREEN);
    draw.setShaderOption(nWS::CAUSTICS_SWITCH, nWS::NO_CAUSTICS);
}

void uWater::drawWaterMask(cDraw& draw) {
    nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr) return;
    if (scene->mColorTargets[nWS::WATER_MASK_TARGET_SET][0] != nullptr) {
        draw.setSceneTarget(nWS::WATER_MASK_TARGET_SET, false);
        setWaterPass(draw, nWS::WATER_MASK);
        drawGeometry(draw);
        return;
    }
    if (scene->getReadableDepth() == nullptr) return;
    const cDraw::Rect rect = draw.getViewport();
    draw.copyTargetRect(rect, rect.mLeft, rect.mTop, scene->getReadableDepth(), 4, 0);
}
