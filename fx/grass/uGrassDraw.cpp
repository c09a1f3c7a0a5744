// The grass field's main and secondary passes: the shared pattern and the
// field's vertex buffer bound once, per setting its textures, blade shape
// and wind block, per visible cluster its box, wind samples, marks and
// scene winds, then the cluster's blades in base-vertex batches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fx/filter/uFilter.h"
#include "fx/grass/GrassBillboard.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "geometry/shape/KxShapeValues.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 BLOCK_GRASS = 799;
constexpr u32 BLOCK_MATERIAL = 800;
constexpr u32 BLOCK_BLADE_TABLES = 801;
constexpr u32 BLOCK_BILLBOARD = 802;
constexpr u32 BLOCK_WIND = 803;
constexpr u32 BLOCK_CLUSTER_WIND = 804;
constexpr u32 BLOCK_CLUSTER = 805;
constexpr u32 BLOCK_MAP = 806;
constexpr u32 GRASS_TEXTURE_ALBEDO = 1014;
constexpr u32 GRASS_TEXTURE_MASK = 921;
constexpr u32 GRASS_TEXTURE_NORMAL = 905;
constexpr u32 GRASS_TEXTURE_DETAIL_NORMAL = 907;
constexpr u32 GRASS_TEXTURE_SHADING = 912;
constexpr u32 OPTION_MASK = 1427;
constexpr u32 OPTION_LIGHTING = 1429;
constexpr u32 OPTION_EXTRA = 2635;
constexpr u32 LAYOUT_UNCOMPRESSED = 90;
constexpr u32 LAYOUT_COMPRESSED = 91;
constexpr u32 SCENE_TARGET_MAIN = 13;
constexpr u32 SCENE_TARGET_SECONDARY = 6;
constexpr u32 MAIN_PASSES = 0x13;
constexpr u32 SECONDARY_PASSES = 0x104;
constexpr u32 DEPTH_STATE = 2982;
constexpr u32 ALPHA_GREATER_EQUAL = 4;
constexpr u32 TOPOLOGY_POINTS = 0;
constexpr u32 TOPOLOGY_TRIANGLES = 3;

nDraw::Texture* grassTextureOf(const cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<const rTexture*>(resource)->getTexture();
}

// The main pass's options that depend on the shader mode alone, and each
// mode's variant of them (modes above 3 draw as the default mode 1).
constexpr u32 MODE_OPTIONS[5] = {2641, 2637, 2639, 2632, 2631};
constexpr u32 MODE_VARIANTS[4][5] = {
    {2642, 2637, 2639, 2633, 2630},
    {2642, 2637, 2639, 2632, 2631},
    {2641, 2642, 2640, 2632, 2631},
    {2641, 2642, 2639, 2632, 2631},
};

void putGrassRow(f32* row, f32 x, f32 y, f32 z, f32 w) {
    row[0] = x;
    row[1] = y;
    row[2] = z;
    row[3] = w;
}

}  // namespace

void uGrass::billboardCorners(const cDraw& draw, const rGrass::cSetting& setting, KxVector4 (&out)[5]) const {
    const f32 a = setting.mScale;
    const f32 h = a * setting.mAspect * 2.0f;
    KxVector3 right{1, 0, 0, 0}, up{0, 1, 0, 0};
    bool mirrored = false;
    if (!mFixedBillboardEnable) {
        const f32* world = draw.getInverseViewMatrix();
        right = {world[0], world[1], world[2], 0.0f};
        const KxVector3 u{world[4], world[5], world[6], 0.0f};
        const KxVector3 back{world[8], world[9], world[10], 0.0f};
        const f32 pitch = nGrassDraw::billboardPitch(draw.getCameraDirection());
        up = u * std::cos(pitch) + back * std::sin(pitch);
        mirrored = (draw.getDrawState() & 0x100) != 0;
    }
    const f32 side = mFixedBillboardEnable ? -1.0f : (mirrored ? -1.0f : 1.0f);
    const KxVector3 c0 = right * (side * a), c1 = right * (-side * a);
    const KxVector3 corners[4] = {c0, c1, c0 + up * h, c1 + up * h};
    for (u32 i = 0; i < 4; ++i) {
        const f32 w = i < 2 ? setting.mRootWeight : setting.mTipWeight;
        out[1 + i] = {corners[i].x, corners[i].y, corners[i].z, w};
    }
    const KxVector3 across = (c0 - c1).normalized();
    out[0] = {across.x, across.y, across.z, 0.0f};
}

void uGrass::writeGrassBlock(cDraw& draw, bool pointMap) const {
    f32* b = draw.writeConstants(BLOCK_GRASS, 32);
    if (b == nullptr) return;
    putGrassRow(b, AmbientOcclusionScale, AmbientOcclusionOffset, LightMapScale, LightMapOffset);
    putGrassRow(b + 4, mFadeScale, mFadeSlope, mFadeBegin, mFadeEnd);
    b[8] = mNearClipDistance;
    if (mUVSwitchEnable || pointMap) {
        const f32 pattern = f32(mBillboardPattern != 0 ? mBillboardPattern : 1);
        b[9] = pattern;
        b[10] = 1.0f / pattern;
        b[11] = 0.5f / pattern + 0.5f;
    }
    if (const sGrass* grass = sGrass::getInstance(); grass != nullptr && !pointMap) b[28] = grass->mLightMaskBlendFactor;
}

const f32* uGrass::writeClusterBlock(cDraw& draw, const rGrass::cCluster& cluster, const KxVector3& offset) {
    const KxVector4& o = cluster.mDequantizationCoordOffset;
    f32* block = draw.writeConstants(BLOCK_CLUSTER, 8);
    if (block == nullptr) return nullptr;
    std::memcpy(block, &cluster.mDequantizationCoordScale, 16);
    putGrassRow(block + 4, o.x + offset.x, o.y + offset.y, o.z + offset.z, o.w);
    return block;
}

void uGrass::setRasterMode(cDraw& draw, u32 mode) {
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, RASTERIZER_STATE));
    draw.setTopology(mode == RASTER_POINTS ? TOPOLOGY_POINTS : TOPOLOGY_TRIANGLES);
}

void uGrass::setupCommon(cDraw& draw) const {
    const sGrass* grass = sGrass::getInstance();
    setRasterMode(draw, RASTER_BLADES);
    draw.setIndexBuffer(mpGrass->isChain() ? grass->getBladeIndices(0) : grass->mpQuadIndices);
    draw.setVertexBuffer(mpGrass->getVertexBuffer(), mpGrass->mVertexStride, 0);
    draw.setStreamLayout(0, draw.identityOf(mpGrass->mUseComp ? LAYOUT_COMPRESSED : LAYOUT_UNCOMPRESSED));
    writeGrassBlock(draw, false);
    f32 map[24];
    grass->writePointMapConstants(map, draw.getViewportNumber());
    draw.setConstants(BLOCK_MAP, map, 24);
    setupCommonOptions(draw);
}

void uGrass::setupCommonOptions(cDraw& draw) const {
    // An option bound to itself keeps its default.
    const bool chain = mpGrass->isChain();
    draw.bindDefault(2616, mFixedBillboardEnable ? 2617 : 2616);
    draw.bindDefault(2656, mBillboardSwingEnable && !mFixedBillboardEnable ? 2657 : 2656);
    draw.bindDefault(2644, mpWind.get() != nullptr ? 2644 : 2645);
    draw.bindDefault(2604, chain ? 2606 : 2605);
    draw.bindDefault(2601, chain ? 2603 : 2602);
    draw.bindDefault(2607, !mCurveVariant ? 2607 : chain ? 2609 : 2608);
    draw.bindDefault(2610, !mCurveVariant ? 2610 : chain ? 2612 : 2611);
    draw.bindDefault(1277, 1276);
    draw.bindDefault(2613, mpGrass->mUseComp ? 2614 : 2613);
    draw.bindDefault(2620, mUVSwitchEnable ? 2621 : 2620);
}

void uGrass::setupMainOptions(cDraw& draw) const {
    const u32 mode = mShaderMode <= 3 ? mShaderMode : 1;
    for (u32 i = 0; i < 5; ++i) draw.bindDefault(MODE_OPTIONS[i], MODE_VARIANTS[mode][i]);
    const sScene* scene = sScene::getInstance();
    const bool lit = scene != nullptr && scene->mLightingSwitch;
    if (mode <= 1) {
        draw.bindDefault(OPTION_LIGHTING, lit ? 2335 : 1430);
    } else {
        draw.bindDefault(OPTION_LIGHTING, lit ? scene->mLightingObject & 0xFFFu : OPTION_LIGHTING);
    }
    // The extra form: a field that also draws into the point map or the
    // shadows, seen in a pass other than 0x2 and 0x10.
    const bool extra = (getDrawMode() & 0x104) != 0 && (draw.getPassMask() & 0x12) == 0;
    draw.bindDefault(OPTION_EXTRA, !extra ? OPTION_EXTRA : mode == 3 ? 2638 : 2636);
    nDraw::Texture* shading = nullptr;
    if (extra && mode == 3) {
        shading = scene != nullptr ? scene->mpGrassShadowTexture : nullptr;
    } else if (extra) {
        const sGrass* grass = sGrass::getInstance();
        shading = grass != nullptr ? grass->mpTarget : nullptr;
    }
    draw.setTexture(GRASS_TEXTURE_SHADING, shading);
}

void uGrass::bindMainTextures(cDraw& draw, const rGrass::cSetting& setting) const {
    nDraw::Texture* mask = grassTextureOf(setting.getMaskMap());
    draw.setTexture(GRASS_TEXTURE_MASK, mask);
    draw.bindDefault(OPTION_MASK, mask != nullptr ? 2631 : 2630);
    nDraw::Texture* normal = mShaderMode >= 2 ? grassTextureOf(setting.getNormalMap()) : nullptr;
    draw.setTexture(GRASS_TEXTURE_NORMAL, normal);
    draw.setTexture(GRASS_TEXTURE_DETAIL_NORMAL, normal != nullptr ? grassTextureOf(mpDetailNormalMap) : nullptr);
}

void uGrass::setupBladeGeometry(cDraw& draw, const rGrass::cSetting& setting) const {
    if (mpGrass->isChain()) {
        draw.setConstants(BLOCK_BLADE_TABLES, setting.getTables(), 4 * 4 * rGrass::cSetting::TABLE_ROWS);
        return;
    }
    KxVector4 rows[5];
    billboardCorners(draw, setting, rows);
    draw.setConstants(BLOCK_BILLBOARD, rows, 20);
}

void uGrass::drawClusters(cDraw& draw, const cVisibility& v, const rGrass::cSetting& setting, u32 sceneTarget,
                          u32 basePriority, bool main, cClusterBlocks& blocks) const {
    const sGrass* grass = sGrass::getInstance();
    sScene* scene = sScene::getInstance();
    draw.setSceneTarget(sceneTarget, false);
    const f32 h = 1.0f - mHorizontalReduction.evaluate(1.0f - std::fabs(v.mDirection.y));
    const f32* marks = nullptr;
    for (u32 i = 0; i < v.mVisibleNum; ++i) {
        const rGrass::cCluster& cluster = *v.mpVisible[i]->mpData;
        const BladeRun run = bladeRun(v, cluster, setting, visibleFraction(v, cluster, h), basePriority);
        if (run.mCount == 0) continue;
        const f32*& written = blocks.mpCluster[i];
        if (written != nullptr) {
            draw.bindConstants(BLOCK_CLUSTER, written);
        } else {
            written = writeClusterBlock(draw, cluster, v.mOffset);
        }
        if (v.mWind) draw.setConstants(BLOCK_CLUSTER_WIND, cluster.currentWind(), 32);
        const KxVector3 min = cluster.boxMin(), max = cluster.boxMax();
        if (main && scene != nullptr) {
            const KxVector3 c = (min + max) * 0.5f;
            const KxSphere sphere{{c.x, c.y, c.z}, (max - c).length()};
            scene->setupLocalLights(draw, mLightGroup, mMaxLightNum, sphere);
        }
        if (grass != nullptr) {
            const f32*& picked = blocks.mpMarks[i];
            if (picked != nullptr) {
                grass->bindMarks(draw, picked);
                marks = picked;
            } else {
                marks = picked = grass->setupMarks(draw, min, max, marks);
            }
        }
        if (scene != nullptr) {
            const sScene::Box box{{min.x, min.y, min.z, 0.0f}, {max.x, max.y, max.z, 0.0f}};
            scene->setupWinds(draw, v.mWindCount, box, ~0u, mWindGroup, 1.0f, 1.0f, 1.0f);
        }
        draw.setBasePriority(run.mPriority);
        draw.beginDraw();
        cluster.drawBatches(draw, run.mCount * v.mIndicesPerBlade, v.mIndicesPerBatch, run.mFirstVertex,
                            v.mVerticesPerBatch);
        draw.endDraw();
    }
}

void uGrass::setupPassState(cDraw& draw, bool main) const {
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setStencilReference(main ? (mMainDepthVariant ? 0 : 1) : 4);
    draw.setAlphaTest(true, ALPHA_GREATER_EQUAL, u32(std::floor(mAlphaTestThreshold * 255.0f)) & 0xFFu);
    sScene* scene = sScene::getInstance();
    if (!main || scene == nullptr) return;
    // The field's sphere: the root box's centre and half diagonal.
    const rGrass::cClusterVolume* root = mpGrass->mClusterTree.getRoot()->mpVolume;
    const KxVector3 c = (root->mAABB[0] + root->mAABB[1]) * 0.5f;
    const KxSphere sphere{{c.x, c.y, c.z}, (root->mAABB[1] - c).length()};
    draw.setSceneTarget(SCENE_TARGET_MAIN, false);
    scene->accumulateLights(draw, mLightGroup, mSH ? 3 : 0, sphere);
    scene->applyFog(draw, 1);
    scene->setupLocalLights(draw, mLightGroup, mMaxLightNum, sphere);
}

void uGrass::drawPass(cDraw& draw, const cVisibility& v, bool main) const {
    draw.setTechnique(draw.identityOf(TECHNIQUE), main ? PASS_MAIN : PASS_SECONDARY);
    setupPassState(draw, main);
    setupCommon(draw);
    if (main) setupMainOptions(draw);
    cClusterBlocks blocks;
    std::fill(blocks.mpCluster, blocks.mpCluster + v.mVisibleNum, nullptr);
    std::fill(blocks.mpMarks, blocks.mpMarks + v.mVisibleNum, nullptr);
    for (u32 i = 0; i < rGrass::SETTING_COUNT; ++i) {
        const rGrass::cSetting& setting = mpGrass->getSetting(i);
        // The ratio only tells whether the setting is drawn at all.
        if (setting.mRatio == 0.0f) continue;
        draw.setTexture(GRASS_TEXTURE_ALBEDO, grassTextureOf(setting.getAlbedoMap()));
        if (main) bindMainTextures(draw, setting);
        setupBladeGeometry(draw, setting);
        if (main) {
            f32 material[12];
            putGrassRow(material, setting.mTranslucent, mDetailNormalFactor, mDetailNormalWrap, setting.mSpecularPower);
            std::memcpy(material + 4, &setting.mBaseColor, 16);
            std::memcpy(material + 8, &setting.mColorRange, 16);
            draw.setConstants(BLOCK_MATERIAL, material, 12);
        }
        draw.setConstants(BLOCK_WIND, &setting.mAmplification, 4);
        drawClusters(draw, v, setting, main ? SCENE_TARGET_MAIN : SCENE_TARGET_SECONDARY, 1001 + 256 * i, main,
                     blocks);
    }
    // The alpha test off again, in its neutral form.
    draw.setScreenPassRaster();
    if (!main) return;
    draw.bindDefault(OPTION_LIGHTING, OPTION_LIGHTING);
    draw.bindDefault(OPTION_MASK, OPTION_MASK);
}

void uGrass::draw(cDraw& draw) {
    const sGrass* grass = sGrass::getInstance();
    if (mpGrass == nullptr || mpGrass->mClusterTree.getRoot() == nullptr || grass == nullptr) return;
    // No vertex bytes make no buffer, and such a field draws nothing.
    if (mpGrass->getVertexBuffer() == nullptr) return;
    const u32 passes = draw.getPassMask() & getDrawMode();
    if (passes == 0) return;
    const u32 windCount = (grass->mWindMask >> (draw.getViewportNumber() & 31) & 1) != 0 ? 8 : 0;
    cVisibility v(*this, draw.getCameraPosition(), draw.getCameraDirection(), windCount);
    walkClusters(v, &draw);
    if ((passes & MAIN_PASSES) != 0) {
        drawPass(draw, v, true);
    } else if ((passes & SECONDARY_PASSES) != 0 && mShaderMode == 3) {
        drawPass(draw, v, false);
    }
}
