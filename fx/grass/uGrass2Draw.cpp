// The painted-ground field's draws: the scene passes (with a Z-prepass
// copy), the secondary (shadow) passes and the point map. Every draw walks
// the collected cells and, per channel and blade setting, draws the
// setting's share of the cell's run from the blade cache's vertex buffer
// with one of the grass system's shared blade patterns.
//
// LOD 2 batches: the shared LOD-2 pattern holds 16-bit indices, so a blade
// past the 8,192nd of a batch would address a vertex beyond 65,535 and wrap
// onto the batch's first blades. Batches therefore hold at most 8,192
// blades (every index 0-65,535 a vertex of the batch's own blades) and the
// base vertex advances by their 65,536 vertices.
#include <algorithm>
#include <cmath>

#include "fx/filter/uFilter.h"
#include "fx/grass/GrassBillboard.h"
#include "fx/grass/rGrass2Setting.h"
#include "fx/grass/sGrass.h"
#include "fx/grass/uGrass.h"
#include "fx/grass/uGrass2.h"
#include "geometry/shape/KxShapeValues.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

nDraw::Texture* bladeTextureOf(const cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<const rTexture*>(resource)->getTexture();
}

// The fixed options of the scene and shadow draws and the value each takes.
constexpr u32 GRASS2_FIXED_OPTIONS[][2] = {
    {2656, 2656}, {2659, 2659}, {2644, 2644}, {2604, 2606}, {2632, 2632}, {2613, 2613}, {1277, 1276}, {2599, 2599},
};

bool isDrawnBladeSetting(const rGrass::cSetting& setting) { return setting.mRatio >= 1.1920929e-7f; }

}  // namespace

struct uGrass2::DrawList {
    Item mItems[ITEM_MAX];
    u32 mCount = 0;
    bool mBillboard = false;
    BillboardBasis mBasis;
};

// ---- Set-up ----

void uGrass2::setupCommonConstants(cDraw& draw) const {
    uGrass::setRasterMode(draw, uGrass::RASTER_BLADES);
    draw.setStreamLayout(0, draw.identityOf(LAYOUT_BLADES));
    draw.bindDefault(2599, 2599);
    if (f32* b = draw.setConstantBuffer(BLOCK_GRASS, true, 32)) {
        const f32 words[9] = {AmbientOcclusionScale, AmbientOcclusionOffset, LightMapScale, LightMapOffset,
                              mFadeParam[0], mFadeParam[1], mFadeRange[0], mFadeRange[1], mNearClipDistance};
        std::copy(words, words + 9, b);
        if (const sGrass* grass = sGrass::getInstance()) b[28] = grass->mLightMaskBlendFactor;
    }
    if (const sGrass* grass = sGrass::getInstance()) {
        f32 map[24];
        grass->writePointMapConstants(map, draw.getViewportNumber());
        draw.setConstants(BLOCK_MAP, map, 24);
    }
}

void uGrass2::setupDraw(cDraw& draw) const {
    setupCommonConstants(draw);
    const sGrass* grass = sGrass::getInstance();
    const bool coverage = grass != nullptr && grass->mUseAlphaToCoverage && (getDrawMode() & SECONDARY_PASSES) == 0;
    draw.setBlendState(
        uFilter::currentState<nDraw::BlendState>(draw, coverage ? BLEND_ALPHA_TO_COVERAGE : BLEND_NORMAL));
    draw.setOpacity(1.0f);
    // Blades cut out by their albedo's alpha at one half.
    draw.setAlphaTest(true, ALPHA_GREATER_EQUAL, 127);
    if (grass != nullptr) draw.setIndexBuffer(grass->getBladeIndices(0));
    draw.setTechnique(draw.identityOf(uGrass::TECHNIQUE), uGrass::PASS_MAIN);
    for (const auto& option : GRASS2_FIXED_OPTIONS) draw.bindDefault(option[0], option[1]);
    draw.bindDefault(OPTION_BILLBOARD, mBillboardMode ? 2617 : 2616);
    draw.bindDefault(OPTION_BLADE_KIND, mBillboardMode ? BLADE_KIND_BILLBOARD : BLADE_KIND);
    const bool standard = mRenderMode == 9;
    draw.bindDefault(2607, standard ? 2608 : 2607);
    draw.bindDefault(2610, standard ? 2611 : 2610);
    const bool variant = (mRenderMode & RENDER_SHADOW_VARIANT) != 0;
    draw.bindDefault(2641, variant ? 2642 : 2641);
    draw.bindDefault(2637, variant ? 2638 : 2637);
    draw.bindDefault(OPTION_SAMPLER, OPTION_SAMPLER + getTextureQuality());
}

void uGrass2::setupPointMapPass(cDraw& draw) const {
    setupCommonConstants(draw);
    uGrass::setRasterMode(draw, uGrass::RASTER_POINTS);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_WRITE));
    draw.setTechnique(draw.identityOf(uGrass::TECHNIQUE), uGrass::PASS_POINT_MAP);
    if (const sGrass* grass = sGrass::getInstance()) draw.setIndexBuffer(grass->mpBladePointIndices);
    if (f32* b = draw.setConstantBuffer(BLOCK_GRASS, false, 32)) {
        b[4] = mFadeParam[0];
        b[5] = mFadeParam[1];
        b[6] = mFadeRange[0];
        b[7] = mFadeRange[1];
    }
    draw.bindDefault(OPTION_BLADE_KIND, BLADE_KIND);
    draw.bindDefault(OPTION_BILLBOARD, OPTION_BILLBOARD);
    draw.bindDefault(1680, 1680);
    draw.bindDefault(2644, 2645);
}

uGrass2::BillboardBasis uGrass2::billboardBasis(const cDraw& draw) const {
    const f32* world = draw.getInverseViewMatrix();
    const KxVector3 up{world[4], world[5], world[6], 0.0f};
    const KxVector3 forward{world[8], world[9], world[10], 0.0f};
    const f32 pitch = nGrassDraw::billboardPitch(draw.getCameraDirection());
    return {{world[0], world[1], world[2], 0.0f}, up * std::cos(pitch) + forward * std::sin(pitch)};
}

void uGrass2::buildBillboardBlock(const cDraw& draw, const BillboardBasis& basis, const rGrass::cSetting& setting,
                                  KxVector4 (&rows)[rGrass::cSetting::TABLE_ROWS]) {
    const KxVector3 side = basis.mRight * setting.mScale;
    const KxVector3 rise = basis.mUp * (2.0f * setting.mScale * setting.mAspect);
    const bool mirrored = (draw.getDrawState() & MIRRORED) != 0;
    const auto put = [&](u32 row, const KxVector3& v, f32 w) { rows[row] = {v.x, v.y, v.z, w}; };
    for (KxVector4& row : rows) row = {};
    for (u32 form : {0u, 8u}) {
        const u32 a = mirrored ? 1 : 0, b = 1 - a;
        put(form + a, side, setting.mRootWeight);
        put(form + b, side * -1.0f, setting.mRootWeight);
        put(form + 6 + a, side + rise, setting.mTipWeight);
        put(form + 6 + b, side * -1.0f + rise, setting.mTipWeight);
    }
}

// ---- Runs and batches ----

uGrass2::BladeRun uGrass2::bladeRun(const Item& item, u32 channel, const rGrass::cSetting& setting) {
    BladeRun run;
    const rGrass2::Cell& cell = *item.mpCell;
    const u32 count = cell.mCount[channel];
    const f32 begin = std::floor(f32(count) * setting.mBegin);
    const f32 blades = std::floor(f32(count) * setting.mWidth * item.mFraction);
    if (!(begin >= 0.0f) || !(blades > 0.0f)) return run;
    // Begin and width come from the setting: the run stays inside the cell's
    // run and the blades the buffer holds.
    const u64 first = std::min<u64>(u64(cell.mFirst[channel]) + u64(std::fmin(begin, f32(count))), item.mBufferBlades);
    const u64 end = std::min<u64>(u64(cell.mFirst[channel]) + count, item.mBufferBlades);
    const u64 room = end > first ? end - first : 0;
    run.mBlades = u32(std::min<u64>(room, u64(std::fmin(blades, 4294967040.0f))));
    run.mFirstVertex = u32(first) * VERTICES_PER_BLADE;
    return run;
}

uGrass2::Batching uGrass2::batching(u32 lod, bool billboard) {
    const u32 level = billboard ? 2 : std::min(lod, 2u);
    const sGrass* grass = sGrass::getInstance();
    return {grass != nullptr ? grass->getBladeIndices(level) : nullptr, LOD_INDICES[level], LOD_BATCH_BLADES[level],
            LOD_BATCH_BLADES[level] * VERTICES_PER_BLADE};
}

u32 uGrass2::prepassPriority(u32 sortKey, f32 viewDepth) {
    // In doubles: near 0x3400000 a float steps by 4 and would merge keys.
    const f64 priority = std::trunc(f64(sortKey) + f64(PREPASS_PRIORITY) - f64(viewDepth));
    return u32(std::clamp(priority, 0.0, f64(PRIORITY_MAX)));
}

void uGrass2::drawBatches(cDraw& draw, u32 blades, u32 indicesPerBlade, u32 batchBlades, u32 first, u32 advance) {
    s32 base = s32(first);
    for (u32 i = 0; i < blades / batchBlades; ++i) {
        draw.drawIndices(batchBlades * indicesPerBlade, 0, base);
        base += s32(advance);
    }
    if (blades % batchBlades != 0) draw.drawIndices(blades % batchBlades * indicesPerBlade, 0, base);
}

// ---- The scene and shadow draws ----

void uGrass2::draw(cDraw& draw) {
    const u32 passes = draw.getPassMask() & getDrawMode();
    const sGrass* grass = sGrass::getInstance();
    if (passes == 0 || mpGrass == nullptr || mpGrass->getClusterNum() == 0) return;
    if (grass != nullptr && grass->mFirstFrame) return;
    draw.pushState(true);
    if ((passes & SCENE_PASSES) != 0) {
        if ((mRenderMode & RENDER_NO_SCENE) == 0) {
            const nDraw::Scene* scene = draw.getScene();
            const bool prepassTarget = scene != nullptr && scene->mpZPrepassDummy != nullptr;
            drawScene(draw, mZPrepassEnable && prepassTarget);
        }
    } else if ((passes & SECONDARY_PASSES) != 0 && (mRenderMode & RENDER_SCENE_SHADOW) != 0) {
        drawShadow(draw);
    }
    draw.popState(true);
}

void uGrass2::collectDrawList(cDraw& draw, DrawList& list) {
    list.mCount = collectCells(draw, list.mItems, ITEM_MAX);
    list.mBillboard = mBillboardMode;
    if (mBillboardMode) list.mBasis = billboardBasis(draw);
}

void uGrass2::bindShadowSource(cDraw& draw, bool shadowed) const {
    const sScene* scene = sScene::getInstance();
    const bool none = ((mRenderMode & RENDER_NO_SHADOW_TEXTURE) != 0 && !mTargetsHeld) || !shadowed;
    nDraw::Texture* source = nullptr;
    u32 option = 2635, second = 2639;
    if (none) {
    } else if ((mRenderMode & RENDER_SCENE_SHADOW) != 0 && scene != nullptr && scene->mpGrassShadowTexture != nullptr) {
        source = scene->mpGrassShadowTexture;
        option = 2636;
        second = 2640;
    } else if (const sGrass* grass = sGrass::getInstance()) {
        source = grass->mpTarget;
        option = (mRenderMode & RENDER_SHADOW_VARIANT) != 0 ? 2638 : 2636;
    }
    draw.setTexture(TEXTURE_SHADOW, source);
    draw.bindDefault(2635, option);
    draw.bindDefault(2639, second);
}

void uGrass2::drawScene(cDraw& draw, bool prepass) {
    sScene* scene = sScene::getInstance();
    const KxVector4* box = mpGrass->mAABB;
    const KxVector3 centre{(box[0].x + box[1].x) * 0.5f + mOffset.x, (box[0].y + box[1].y) * 0.5f + mOffset.y,
                           (box[0].z + box[1].z) * 0.5f + mOffset.z, 0.0f};
    const KxVector3 half{(box[1].x - box[0].x) * 0.5f, (box[1].y - box[0].y) * 0.5f, (box[1].z - box[0].z) * 0.5f,
                         0.0f};
    draw.setSceneTarget(SCENE_TARGET_MAIN, false);
    if (scene != nullptr) {
        const KxSphere sphere{{centre.x, centre.y, centre.z}, half.length()};
        scene->accumulateLights(draw, mLightGroup, mSH ? 3 : 0, sphere);
    }
    const bool shadowed = (draw.getPassFlags() & UNSHADOWED_PASS_FLAGS) == 0 && (getDrawMode() & SECONDARY_PASSES) != 0;
    setupDraw(draw);
    // The scene setup's flag word that keeps depth writes on is 0 here.
    const bool prepassState = prepass;
    draw.setDepthStencilState(
        uFilter::currentState<nDraw::DepthStencilState>(draw, prepassState ? DEPTH_TEST_ONLY : DEPTH_WRITE));
    if (scene != nullptr) scene->applyFog(draw, 1);
    bindShadowSource(draw, shadowed);
    DrawList list;
    collectDrawList(draw, list);
    drawRuns(draw, list, true, prepass);
    draw.bindDefault(OPTION_MASK, OPTION_MASK);
}

void uGrass2::drawShadow(cDraw& draw) {
    setupDraw(draw);
    draw.setTechnique(draw.identityOf(uGrass::TECHNIQUE), uGrass::PASS_SECONDARY);
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_WRITE));
    draw.setSceneTarget(SCENE_TARGET_SECONDARY, false);
    DrawList list;
    collectDrawList(draw, list);
    drawRuns(draw, list, false, false);
}

void uGrass2::writeCellBlock(cDraw& draw, const rGrass2::Cell& cell) const {
    const f32 block[8] = {cell.mMax.x - cell.mMin.x, cell.mMax.y - cell.mMin.y, cell.mMax.z - cell.mMin.z, 0.0f,
                          cell.mMin.x + mOffset.x,   cell.mMin.y + mOffset.y,   cell.mMin.z + mOffset.z,   0.0f};
    draw.setConstants(BLOCK_CELL, block, 8);
}

void uGrass2::bindSettingTextures(cDraw& draw, const rGrass::cSetting& setting, bool scene) const {
    draw.setTexture(TEXTURE_ALBEDO, bladeTextureOf(setting.getAlbedoMap()));
    if (!scene) return;
    nDraw::Texture* mask = (mRenderMode & RENDER_NO_MASK) != 0 ? nullptr : bladeTextureOf(setting.getMaskMap());
    draw.setTexture(TEXTURE_MASK, mask);
    draw.bindDefault(OPTION_MASK, mask != nullptr ? 2631 : 2630);
    draw.setTexture(TEXTURE_NORMAL, bladeTextureOf(setting.getNormalMap()));
    draw.setTexture(TEXTURE_DETAIL, nullptr);
}

void uGrass2::drawRuns(cDraw& draw, const DrawList& list, bool scene, bool prepass) const {
    sScene* sceneSystem = sScene::getInstance();
    const f32* view = draw.getViewMatrix();
    for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
        const rGrass2Setting* setting = mpGrass->getSetting(c);
        if (setting == nullptr) continue;
        // The billboard blocks of the channel's settings, built once a draw.
        KxVector4 billboard[SETTINGS][rGrass::cSetting::TABLE_ROWS];
        if (list.mBillboard) {
            for (u32 s = 0; s < SETTINGS; ++s) buildBillboardBlock(draw, list.mBasis, setting->mSettingList[s], billboard[s]);
        }
        for (u32 i = 0; i < list.mCount; ++i) {
            const Item& item = list.mItems[i];
            const rGrass2::Cell& cell = *item.mpCell;
            if (cell.mCount[c] == 0) continue;
            writeCellBlock(draw, cell);
            const KxVector3 low{cell.mMin.x + mOffset.x, cell.mMin.y + mOffset.y, cell.mMin.z + mOffset.z, 0.0f};
            const KxVector3 high{cell.mMax.x + mOffset.x, cell.mMax.y + mOffset.y, cell.mMax.z + mOffset.z, 0.0f};
            const KxVector3 centre = (low + high) * 0.5f;
            const KxVector3 grow{0.001f, 0.001f, 0.001f, 0.0f};
            const KxVector3 min = low - grow, max = high + grow;
            if (sceneSystem != nullptr) {
                if (scene) {
                    const KxSphere sphere{{centre.x, centre.y, centre.z}, (max - centre).length()};
                    sceneSystem->setupLocalLights(draw, mLightGroup, mMaxLightNum, sphere);
                }
                const sScene::Box box{{min.x, min.y, min.z, 0.0f}, {max.x, max.y, max.z, 0.0f}};
                sceneSystem->setupWinds(draw, sScene::MAX_WINDS, box, ~0u, mWindGroup, 1.0f, 1.0f, 1.0f);
            }
            const f32 z = centre.x * view[2] + centre.y * view[6] + centre.z * view[10] + view[14];
            draw.setVertexBuffer(item.mpVertexBuffer, VERTICES_PER_BLADE, 0);
            const Batching b = batching(item.mFlags & 3, list.mBillboard);
            for (u32 s = 0; s < SETTINGS; ++s) {
                const rGrass::cSetting& blade = setting->mSettingList[s];
                if (!isDrawnBladeSetting(blade)) continue;
                const BladeRun run = bladeRun(item, c, blade);
                if (run.mBlades == 0) continue;
                bindSettingTextures(draw, blade, scene);
                if (scene) {
                    const u32* block = getSettingBlock(c, s);
                    if (block != nullptr) {
                        draw.setConstants(BLOCK_SETTING, block, mSettingBlockWords);
                    } else {
                        draw.resetSlot(BLOCK_SETTING);
                    }
                }
                if (list.mBillboard) {
                    draw.setConstants(BLOCK_BLADE_TABLES, billboard[s], 4 * rGrass::cSetting::TABLE_ROWS, true);
                } else {
                    draw.setConstants(BLOCK_BLADE_TABLES, blade.getTables(), 16 * rGrass::cSetting::TABLE_ROWS);
                }
                draw.setIndexBuffer(b.mpIndices);
                if (prepass) {
                    // The copy writes the depth the scene draw then only tests.
                    draw.setSceneTarget(SCENE_TARGET_PREPASS, false);
                    draw.setBasePriority(prepassPriority(item.mSortKey, z));
                    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_WRITE));
                    draw.beginDraw();
                    drawBatches(draw, run.mBlades, b.mIndicesPerBlade, b.mBatchBlades, run.mFirstVertex, b.mAdvance);
                    draw.endDraw();
                    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_TEST_ONLY));
                }
                draw.setSceneTarget(scene ? SCENE_TARGET_MAIN : SCENE_TARGET_SECONDARY, false);
                draw.setBasePriority(item.mSortKey);
                draw.beginDraw();
                drawBatches(draw, run.mBlades, b.mIndicesPerBlade, b.mBatchBlades, run.mFirstVertex, b.mAdvance);
                draw.endDraw();
            }
        }
    }
}

// ---- The point map ----

void uGrass2::drawPointMap(cDraw& draw) {
    if (mpGrass == nullptr || mpGrass->getClusterNum() == 0) return;
    setupPointMapPass(draw);
    DrawList list;
    list.mCount = collectCells(draw, list.mItems, ITEM_MAX);
    sScene* scene = sScene::getInstance();
    for (u32 k = 0; k < 2; ++k) {
        if ((getDrawMode() & (k == 0 ? 0x4u : 0x100u)) == 0) continue;
        if (scene != nullptr) scene->applyShadow(draw, k);
        uGrass::setRasterMode(draw, uGrass::RASTER_POINTS);
        uGrass::bindShadowFilter(draw, mPCFType);
        draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, DEPTH_WRITE));
        draw.setStencilReference(u8(6 + k));
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            const rGrass2Setting* setting = mpGrass->getSetting(c);
            if (setting == nullptr) continue;
            for (u32 i = 0; i < list.mCount; ++i) {
                const Item& item = list.mItems[i];
                if (item.mpCell->mCount[c] == 0) continue;
                writeCellBlock(draw, *item.mpCell);
                draw.setBasePriority(item.mSortKey);
                draw.setVertexBuffer(item.mpVertexBuffer, VERTICES_PER_BLADE, 0);
                for (const rGrass::cSetting& blade : setting->mSettingList) {
                    if (!isDrawnBladeSetting(blade)) continue;
                    const BladeRun run = bladeRun(item, c, blade);
                    if (run.mBlades == 0) continue;
                    draw.beginDraw();
                    drawBatches(draw, run.mBlades, 1, POINT_BATCH_INDICES, run.mFirstVertex, POINT_BATCH_VERTICES);
                    draw.endDraw();
                }
            }
        }
    }
}
