#include "fx/grass/uGrass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uWind.h"
#include "fx/grass/sGrass.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/scene/sScene.h"

KX_DEFINE_CLASS(uGrass, cUnit, 0);

namespace {

f32 grassFrameRate() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f;
}

void holdResource(cResource*& field, cResource* next) {
    sResource* manager = sResource::getInstance();
    if (next != nullptr && manager != nullptr) manager->addRef(next);
    cResource* old = field;
    field = next;
    if (old != nullptr && manager != nullptr) manager->release(old);
}

}  // namespace

uGrass::uGrass() {
    mHorizontalReduction.key[0] = 0.0f;
    for (int i = 1; i < KxHermiteCurve::KEY_COUNT; ++i) mHorizontalReduction.key[i] = 1.0f;
    setDrawMode(1);
    if (sGrass* grass = sGrass::getInstance()) grass->registerGrass(this);
    setShaderMode(1);
}

uGrass::~uGrass() {
    sGrass* grass = sGrass::getInstance();
    if (grass != nullptr) grass->unregisterGrass(this);
    if (grass != nullptr && mPointMapHeld) grass->releaseTargets();
    mPointMapHeld = false;
    setGrass(nullptr);
    setDetailNormalMap(nullptr);
}

void uGrass::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uGrass;
    KxProperty custom;
    list.add(KxProperty::initCustom<&T::getGrassValue, &T::setGrassValue>(custom, this, "mpGrass", "resource", 0));
    list.add(KxProperty::field(this, "mVisiblePercent", KX_PROP_TYPE_F32, &mVisiblePercent));
    list.add(KxProperty::field(this, "mPoppingGrass", KX_PROP_TYPE_BOOL, &mPoppingGrass));
    list.add(KxProperty::field(this, "mHorizontalReduction", KX_PROP_TYPE_HERMITECURVE, &mHorizontalReduction));
    list.add(KxProperty::field(this, "mFadeBeginDistance", KX_PROP_TYPE_F32, &mFadeBeginDistance));
    list.add(KxProperty::field(this, "mFadeEndDistance", KX_PROP_TYPE_F32, &mFadeEndDistance));
    list.add(KxProperty::field(this, "mNearClipDistance", KX_PROP_TYPE_F32, &mNearClipDistance));
    list.add(KxProperty::field(this, "mForcedFade", KX_PROP_TYPE_BOOL, &mForcedFade));
    list.add(KxProperty::accessor<&T::getShaderMode, &T::setShaderMode>(this, "mShaderMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mCurveMode", KX_PROP_TYPE_U32, &mCurveMode));
    list.add(KxProperty::field(this, "mPCFType", KX_PROP_TYPE_U32, &mPCFType));
    list.add(KxProperty::field(this, "mFixedBillboardEnable", KX_PROP_TYPE_BOOL, &mFixedBillboardEnable));
    list.add(KxProperty::field(this, "mBillboardSwingEnable", KX_PROP_TYPE_BOOL, &mBillboardSwingEnable));
    list.add(KxProperty::field(this, "mAlphaTestThreshold", KX_PROP_TYPE_F32, &mAlphaTestThreshold));
    list.add(KxProperty::field(this, "mUVSwitchEnable", KX_PROP_TYPE_BOOL, &mUVSwitchEnable));
    list.add(KxProperty::field(this, "mBillboardPattern", KX_PROP_TYPE_U32, &mBillboardPattern));
    list.add(KxProperty::field(this, "AmbientOcclusionScale", KX_PROP_TYPE_F32, &AmbientOcclusionScale));
    list.add(KxProperty::field(this, "AmbientOcclusionOffset", KX_PROP_TYPE_F32, &AmbientOcclusionOffset));
    list.add(KxProperty::field(this, "LightMapScale", KX_PROP_TYPE_F32, &LightMapScale));
    list.add(KxProperty::field(this, "LightMapOffset", KX_PROP_TYPE_F32, &LightMapOffset));
    list.add(KxProperty::field(this, "mLightGroup", KX_PROP_TYPE_U32, &mLightGroup, 0x8000000));
    list.add(KxProperty::accessor<&T::getMaxLightNum, &T::setMaxLightNum>(this, "mMaxLightNum", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSH", KX_PROP_TYPE_BOOL, &mSH));
    list.add(KxProperty::field(this, "mpWind", KX_PROP_TYPE_CLASSREF, mpWind.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mPhase", KX_PROP_TYPE_F32, &mPhase));
    list.add(KxProperty::field(this, "mWindGroup", KX_PROP_TYPE_U32, &mWindGroup));
    list.add(KxProperty::initCustom<&T::getDetailNormalValue, &T::setDetailNormalMap>(custom, this,
                                                                                      "mpDetailNormalMap", "resource", 0));
    list.add(KxProperty::field(this, "mDetailNormalFactor", KX_PROP_TYPE_F32, &mDetailNormalFactor));
    list.add(KxProperty::field(this, "mDetailNormalWrap", KX_PROP_TYPE_F32, &mDetailNormalWrap));
}

// ---- Resources and modes ----

void uGrass::setGrass(rGrass* grass) {
    cResource* held = mpGrass;
    holdResource(held, grass);
    mpGrass = static_cast<rGrass*>(held);
}

void uGrass::setGrassValue(cResource* resource) {
    setGrass(kxCast<rGrass>(resource));
}

void uGrass::setDetailNormalMap(cResource* texture) { holdResource(mpDetailNormalMap, texture); }

void uGrass::setShaderMode(u32 mode) {
    mShaderMode = mode;
    mRasterFlag = false;
    // Point-map shading, point-map use, curve variant, main depth variant.
    static constexpr bool MODES[4][4] = {{1, 1, 0, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 0}};
    if (mode > 3) return;
    mPointMapShading = MODES[mode][0];
    mPointMapUse = MODES[mode][1];
    mCurveVariant = MODES[mode][2];
    mMainDepthVariant = MODES[mode][3];
}

void uGrass::init() {
    mPointMapHeld = mPointMapUse;
    if (mPointMapHeld) {
        if (sGrass* grass = sGrass::getInstance()) grass->acquireTargets();
    }
}

void uGrass::syncPointMap() {
    if (mPointMapUse == mPointMapHeld) return;
    mPointMapHeld = mPointMapUse;
    sGrass* grass = sGrass::getInstance();
    if (grass == nullptr) return;
    if (mPointMapHeld) {
        grass->acquireTargets();
    } else {
        grass->releaseTargets();
    }
}

void uGrass::addPosition(const KxVector3& offset, const KxVector3&) {
    mFieldOffset = {offset.x, offset.y, offset.z, 0.0f};
}

// ---- Move ----

void uGrass::effectiveFade(f32& begin, f32& end) const {
    const sGrass* grass = sGrass::getInstance();
    const bool system = grass != nullptr && grass->mForcedFade && !mForcedFade;
    begin = system ? grass->mFadeBeginDistance : mFadeBeginDistance;
    end = system ? grass->mFadeEndDistance : mFadeEndDistance;
}

void uGrass::move() {
    const sMain* main = sMain::getInstance();
    // A pause holds the field still, except in the frames it steps.
    if ((main != nullptr && main->mPause && main->isPausedThisFrame()) || mpGrass == nullptr) return;
    effectiveFade(mFadeBegin, mFadeEnd);
    mFadeSlope = -1.0f / (mFadeEnd - mFadeBegin);
    mFadeScale = mFadeEnd / (mFadeEnd - mFadeBegin) + 0.5f;
    cUnit* wind = mpWind.get();
    if (wind == nullptr || !wind->isAlive() || !wind->isKindOf(&uWind::DTI)) {
        mpWind.set(nullptr);
        return;
    }
    refreshWind((main != nullptr ? main->mDeltaTime : 1.0f) / grassFrameRate());
}

void uGrass::refreshWind(f32 dt) {
    const auto* wind = static_cast<const uWind*>(mpWind.get());
    mWindTimer += dt;
    mWindPhaseAccumulator = std::fmod(dt * mPhase + mWindPhaseAccumulator, TWO_PI);
    if (mWindTimer > 1.0f) {
        mWindTimer = std::floor(mWindTimer) - 1.0f;
        for (u32 i = 0; i < mpGrass->getClusterNum(); ++i) {
            rGrass::cCluster& cluster = *mpGrass->getCluster(i);
            cluster.mWindIndex ^= 1;
            KxVector4* current = cluster.mWindSamples[cluster.mWindIndex & 1];
            const KxVector4* other = cluster.mWindSamples[(cluster.mWindIndex & 1) ^ 1];
            for (u32 k = 0; k < 4; ++k) current[k] = other[4 + k];
            const KxVector4& o = cluster.mDequantizationCoordOffset;
            const KxVector4& s = cluster.mDequantizationCoordScale;
            const f32 corners[4][2] = {{o.x - s.x, o.z - s.z}, {o.x + s.x, o.z - s.z}, {o.x - s.x, o.z + s.z},
                                       {o.x + s.x, o.z + s.z}};
            for (u32 k = 0; k < 4; ++k) {
                const KxVector4 v = wind->getWind({corners[k][0], 0.0f, corners[k][1], 0.0f});
                current[4 + k] = {v.x, v.y, v.z, 0.0f};
            }
        }
    }
    mWindBlendOut = (std::sin((mWindTimer - 0.5f) * 3.1415927f) + 1.0f) * 0.5f;
    mWindPhaseOut = mWindPhaseAccumulator;
    for (u32 i = 0; i < rGrass::SETTING_COUNT; ++i) {
        mpGrass->getSetting(i).mWindPhase = mWindPhaseOut;
        mpGrass->getSetting(i).mWindBlend = mWindBlendOut;
    }
}

// ---- Visibility ----

uGrass::cVisibility::cVisibility(const uGrass& grass, const KxVector4& camera, const KxVector4& direction,
                                 u32 windCount)
    : mVisiblePercent(grass.mVisiblePercent),
      mPopping(grass.mPoppingGrass),
      mWind(grass.mpWind.get() != nullptr),
      mCamera(camera),
      mDirection(direction),
      mWindCount(windCount),
      mOffset(grass.mFieldOffset) {
    grass.effectiveFade(mFadeBegin, mFadeEnd);
    const bool chain = grass.mpGrass != nullptr && grass.mpGrass->isChain();
    mVerticesPerBlade = chain ? rGrass::CHAIN_VERTICES : rGrass::QUAD_VERTICES;
    mIndicesPerBlade = chain ? rGrass::CHAIN_INDICES : rGrass::QUAD_INDICES;
    mIndicesPerBatch = chain ? CHAIN_BATCH_INDICES : QUAD_BATCH_INDICES;
    mVerticesPerBatch = chain ? CHAIN_BATCH_VERTICES : QUAD_BATCH_VERTICES;
}

void uGrass::walkClusters(cVisibility& v, const cDraw* draw) const {
    if (mpGrass == nullptr || mpGrass->mClusterTree.getRoot() == nullptr) return;
    bool first = true;
    // The tree's nodes in walking order; a dropped node skips its subtree.
    const rGrass::cClusterTree::FlatNode* nodes = mpGrass->mClusterTree.getFlatNodes();
    const u32 count = mpGrass->mClusterTree.getFlatNodeCount();
    const KxVector3 camera{v.mCamera.x, v.mCamera.y, v.mCamera.z, 0.0f};
    // The frustum planes an open subtree's box lies wholly inside: its
    // nodes' boxes lie within it, so they skip those planes.
    constexpr s32 ALL_PLANES = 0x3F;
    struct Inside {
        u32 mEnd;
        s32 mPlanes;
    };
    Inside open[64];
    u32 depth = 0;
    for (u32 at = 0; at < count;) {
        const rGrass::cClusterTree::FlatNode& node = nodes[at];
        const u32 next = at + 1;
        const u32 end = node.mSkip > at ? node.mSkip : next;
        while (depth > 0 && open[depth - 1].mEnd <= at) --depth;
        at = end;
        const KxVector3 min = node.mMin + v.mOffset;
        const KxVector3 max = node.mMax + v.mOffset;
        const KxVector3 c = (min + max) * 0.5f;
        if ((camera - c).length() - (max - c).length() >= v.mFadeEnd) continue;
        const f32 box[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        if (draw != nullptr) {
            const s32 outer = depth > 0 ? open[depth - 1].mPlanes : 0;
            const s32 planes = outer == ALL_PLANES ? outer : draw->cullAabbMasked(box, outer);
            if (planes < 0 || draw->isOccludedAabb(box)) continue;
            // A deeper tree than the list holds tests its lower nodes
            // against the deepest listed planes, which still hold.
            if (end > next && depth < std::size(open)) open[depth++] = {end, planes};
        }
        at = next;
        if (rGrass::cCluster* cluster = node.mpData) {
            const KxVector4& o = cluster->mDequantizationCoordOffset;
            const KxVector4& s = cluster->mDequantizationCoordScale;
            const f32 dx = v.mOffset.x + o.x - camera.x, dz = v.mOffset.z + o.z - camera.z;
            const f32 d = std::sqrt(dx * dx + dz * dz) - std::sqrt(s.x * s.x + s.z * s.z);
            cluster->mCameraDistance = d;
            v.mFarthest = first ? d : std::fmax(v.mFarthest, d);
            v.mNearest = first ? d : std::fmin(v.mNearest, d);
            first = false;
            // The list holds VISIBLE_MAX volumes; further clusters are dropped.
            if (v.mVisibleNum < VISIBLE_MAX) v.mpVisible[v.mVisibleNum++] = node.mpVolume;
        }
    }
}

f32 uGrass::visibleFraction(const cVisibility& v, const rGrass::cCluster& cluster, f32 h) const {
    if (!v.mPopping) return v.mVisiblePercent;
    const f32 f = (1.0f - (cluster.mCameraDistance - v.mFadeBegin) / (v.mFadeEnd - v.mFadeBegin)) *
                  (v.mVisiblePercent * h);
    return std::fmin(std::fmax(f, 0.0f), v.mVisiblePercent);
}

u32 uGrass::clampedBlades(f32 blades) {
    // NaN and negative counts draw nothing; none may pass the run's end.
    constexpr f32 MOST = 4294967040.0f;
    return blades > 0.0f ? u32(blades < MOST ? blades : MOST) : 0;
}

uGrass::BladeRun uGrass::bladeRun(const cVisibility& v, const rGrass::cCluster& cluster,
                                  const rGrass::cSetting& setting, f32 fraction, u32 basePriority) const {
    BladeRun run;
    if (!(fraction > 0.0f)) return run;
    // Begin and width come from the file: the run they give is kept inside
    // the cluster's own blades, so no draw reads past its vertices.
    const u32 runBlades = cluster.mVertexCount / v.mVerticesPerBlade;
    const u32 firstBlade = std::min(clampedBlades(std::floor(f32(runBlades) * setting.mBegin)), runBlades);
    const u32 blades = cluster.mIndexCount / v.mIndicesPerBlade;
    run.mCount = std::min(clampedBlades(std::floor(f32(blades) * fraction * setting.mWidth)), runBlades - firstBlade);
    run.mFirstVertex = v.mVerticesPerBlade * firstBlade;
    const f32 span = v.mFarthest - v.mNearest;
    const f32 spread = span > 0.0f ? 128.0f / span * (cluster.mCameraDistance - v.mNearest) : 0.0f;
    run.mPriority = clampedBlades(std::floor(spread + f32(basePriority)));
    return run;
}

// ---- The point-map pass ----

void uGrass::drawPointMap(cDraw& draw) {
    if (mpGrass == nullptr || mpGrass->mClusterTree.getRoot() == nullptr) return;
    const sGrass* grass = sGrass::getInstance();
    if (grass == nullptr || mpGrass->getVertexBuffer() == nullptr) return;
    cVisibility v(*this, draw.getCameraPosition(), draw.getCameraDirection(), 8);
    walkClusters(v, &draw);
    const bool chain = mpGrass->isChain();
    draw.setStreamLayout(0, draw.identityOf(mpGrass->mUseComp ? 91 : 90));
    draw.setIndexBuffer(chain ? grass->mpBladePointIndices : grass->mpQuadPointIndices);
    draw.setVertexBuffer(mpGrass->getVertexBuffer(), mpGrass->mVertexStride, 0);
    draw.setScreenPassRaster();
    setRasterMode(draw, RASTER_POINTS);
    writeGrassBlock(draw, true);
    setupPointMapOptions(draw);
    sScene* scene = sScene::getInstance();
    // Shadow key 0 with draw-mode bit 0x4, key 1 with bit 0x100.
    for (u32 k = 0; k < 2; ++k) {
        if ((getDrawMode() & (k == 0 ? 0x4u : 0x100u)) == 0) continue;
        if (scene != nullptr) scene->applyShadow(draw, k);
        draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, 2982));
        draw.setStencilReference(u8(6 + k));
        for (u32 j = 0; j < rGrass::SETTING_COUNT; ++j) {
            const rGrass::cSetting& setting = mpGrass->getSetting(j);
            if (setting.mRatio != 0.0f && setting.getAlbedoMap() != nullptr) drawClusterPoints(draw, v, setting, j);
        }
    }
}

void uGrass::setupPointMapOptions(cDraw& draw) const {
    draw.setTechnique(draw.identityOf(TECHNIQUE), PASS_POINT_MAP);
    // The blade kind keys the programs of every pass.
    draw.bindDefault(2601, mpGrass->isChain() ? 2603 : 2602);
    draw.bindDefault(2616, mFixedBillboardEnable ? 2617 : 2616);
    draw.bindDefault(1680, 1680);
    draw.bindDefault(2644, 2645);
    bindShadowFilter(draw, mPCFType);
}

void uGrass::bindShadowFilter(cDraw& draw, u32 pcfType) {
    // PCF types 1-5; other types leave the filter as it is.
    static constexpr u32 FILTERS[5] = {1699, 1702, 2622, 2624, 2626};
    if (pcfType >= 1 && pcfType <= 5) draw.bindDefault(SHADOW_FILTER_OPTION, FILTERS[pcfType - 1]);
}

void uGrass::drawClusterPoints(cDraw& draw, const cVisibility& v, const rGrass::cSetting& setting, u32 index) const {
    const u32 batch = v.mVerticesPerBatch / v.mVerticesPerBlade;
    for (u32 i = 0; i < v.mVisibleNum; ++i) {
        const rGrass::cCluster& cluster = *v.mpVisible[i]->mpData;
        const f32 fraction = visibleFraction(v, cluster, 1.0f);
        const BladeRun run = bladeRun(v, cluster, setting, fraction, 0x3000 + 4096 * index);
        const u32 runBlades = cluster.mVertexCount / v.mVerticesPerBlade;
        const u32 n = std::min(clampedBlades(std::floor(fraction * setting.mWidth * f32(runBlades))),
                               runBlades - run.mFirstVertex / v.mVerticesPerBlade);
        if (n == 0) continue;
        const KxVector3 min = cluster.boxMin(), max = cluster.boxMax();
        const f32 box[6] = {min.x, min.y, min.z, max.x, max.y, max.z};
        if (draw.cullAabb(box) < 0) continue;
        writeClusterBlock(draw, cluster, v.mOffset);
        draw.setBasePriority(run.mPriority);
        draw.beginDraw();
        cluster.drawBatches(draw, n, batch, run.mFirstVertex, v.mVerticesPerBatch);
        draw.endDraw();
    }
}
