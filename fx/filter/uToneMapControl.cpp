#include "fx/filter/uToneMapControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterCurveTable.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawQuery.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uToneMapControl, uFilter, 0);

namespace {

constexpr u32 kToneFormatR32F = 14;
constexpr u32 kToneFormatRGBA8 = 7;
constexpr u32 kToneFormatDepth = 15;
constexpr u32 kToneTriangleStrip = 4;
constexpr u32 kToneQueryLayout = 3;
constexpr u32 kToneViewMask = 0x3FF;
constexpr u32 kToneNotSaved = 0x20000;
constexpr s32 kToneLockRead = 1;

nDraw::Texture* toneShared(const char* name, u32 width, u32 height, u32 format, u32 usage) {
    return nDraw::Texture::constructShared(uToneMapControl::DTI.getName(), name, width, height, 1, 1, format, usage, 0);
}

template <class T>
void toneRelease(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

cDraw::Rect toneShifted(const cDraw::Rect& r, u32 shift) {
    return cDraw::Rect{r.mLeft >> shift, r.mTop >> shift, r.mRight >> shift, r.mBottom >> shift};
}

// The query strip's vertex: position, first and second coordinates, colour.
struct ToneQueryVertex {
    f32 mPosition[2];
    f32 mCoord[2];
    f32 mSecond[2];
    u32 mColour;
};
static_assert(sizeof(ToneQueryVertex) == 28);

}  // namespace

uToneMapControl::uToneMapControl() {
    mPriority = 1;
    std::fill(std::begin(mAvgLuminance), std::end(mAvgLuminance), 1.0f / 0.18f);
    std::fill(std::begin(mCurLuminance), std::end(mCurLuminance), 1.0f / 0.18f);
    std::fill(std::begin(mToneMapFactor), std::end(mToneMapFactor), 1.0f);
    for (auto& scales : mLuminanceScale) std::fill(std::begin(scales), std::end(scales), 1.0f);
    mAdjustCurve = nFilterCurveTable::identityCurve();
    createTextures();
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uToneMapControl::~uToneMapControl() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
    for (nDraw::Texture** texture : {&mpLogScene, &mpLogScene64, &mpLogScene16, &mpLogScene4, &mpLogScene4C,
                                     &mpQueryTarget, &mpQueryDepth}) {
        toneRelease(*texture);
    }
    for (nDraw::Texture*& texture : mpAvgLuminance) toneRelease(texture);
    for (nDraw::Query*& query : mpLuminanceQuery) toneRelease(query);
}

void uToneMapControl::createTextures() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 w = u32(std::max(render->mScreenSize[0], 0)) / 8, h = u32(std::max(render->mScreenSize[1], 0)) / 8;
    mpLogScene = toneShared("LogScene", w, h, kToneFormatR32F, nDraw::kUsageRenderTarget);
    mpLogScene64 = toneShared("LogScene64", 64, 64, kToneFormatR32F, nDraw::kUsageRenderTarget);
    mpLogScene16 = toneShared("LogScene16", 16, 16, kToneFormatR32F, nDraw::kUsageRenderTarget);
    mpLogScene4 = toneShared("LogScene4", 4, 4, kToneFormatR32F, nDraw::kUsageRenderTarget);
    mpLogScene4C = toneShared("LogScene4C", 4, 4, kToneFormatR32F, nDraw::kUsageRenderTarget);
    for (nDraw::Texture*& ring : mpAvgLuminance) {
        ring = nDraw::allocate<nDraw::Texture>(RING_WIDTH, 1u, 1u, 1u, kToneFormatR32F, u32(nDraw::kUsageRenderTarget),
                                               0u, static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
    }
    mpQueryTarget = toneShared("Dummy", QUERY_SIDE, QUERY_SIDE, kToneFormatRGBA8, nDraw::kUsageRenderTarget);
    mpQueryDepth = toneShared("DummyZ", QUERY_SIDE, QUERY_SIDE, kToneFormatDepth, nDraw::kUsageDepthStencil);
    for (nDraw::Query*& query : mpLuminanceQuery) query = nDraw::allocate<nDraw::OcclusionQuery>();
}

void uToneMapControl::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mToneMapType", KX_PROP_TYPE_U32, &mToneMapType));
    list.add(KxProperty::field(this, "mAdjustCurve", KX_PROP_TYPE_HERMITECURVE, &mAdjustCurve));
    list.add(KxProperty::field(this, "mMidGray", KX_PROP_TYPE_F32, &mMidGray));
    list.add(KxProperty::field(this, "mMinLuminance", KX_PROP_TYPE_F32, &mMinLuminance));
    list.add(KxProperty::field(this, "mMaxLuminance", KX_PROP_TYPE_F32, &mMaxLuminance));
    list.add(KxProperty::field(this, "mBtSensitivity", KX_PROP_TYPE_F32, &mBtSensitivity));
    list.add(KxProperty::field(this, "mDkSensitivity", KX_PROP_TYPE_F32, &mDkSensitivity));
    list.add(KxProperty::field(this, "mCenterRegion", KX_PROP_TYPE_F32, &mCenterRegion));
    list.add(KxProperty::field(this, "mCenterWeight", KX_PROP_TYPE_F32, &mCenterWeight));
    list.add(KxProperty::field(this, "mCompressRange", KX_PROP_TYPE_F32, &mCompressRange));
    list.add(KxProperty::fieldArray(this, "mAvgLuminance", KX_PROP_TYPE_F32, mAvgLuminance, SLOT_NUM));
    list.add(KxProperty::fieldArray(this, "mCurLuminance", KX_PROP_TYPE_F32, mCurLuminance, SLOT_NUM));
    list.add(KxProperty::fieldArray(this, "mToneMapFactor", KX_PROP_TYPE_F32, mToneMapFactor, SLOT_NUM));
    list.add(KxProperty::field(this, "mpLogScene", KX_PROP_TYPE_CLASSREF, &mpLogScene, kToneNotSaved));
    list.add(KxProperty::field(this, "mpLogScene64", KX_PROP_TYPE_CLASSREF, &mpLogScene64, kToneNotSaved));
    list.add(KxProperty::field(this, "mpLogScene16", KX_PROP_TYPE_CLASSREF, &mpLogScene16, kToneNotSaved));
    list.add(KxProperty::field(this, "mpLogScene4", KX_PROP_TYPE_CLASSREF, &mpLogScene4, kToneNotSaved));
    list.add(KxProperty::field(this, "mpLogScene4C", KX_PROP_TYPE_CLASSREF, &mpLogScene4C, kToneNotSaved));
    list.add(KxProperty::fieldArray(this, "mpAvgLuminance", KX_PROP_TYPE_CLASSREF, mpAvgLuminance, RING_NUM,
                                    kToneNotSaved));
    list.add(KxProperty::field(this, "mQueryEnable", KX_PROP_TYPE_BOOL, &mQueryEnable));
}

void uToneMapControl::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_TONE_MAP);
    order = 0;
}

void uToneMapControl::apply(cDraw& context) {
    const u32 slot = context.getViewportNumber();
    const f32 f = mToneMapType != 0 && slot < SLOT_NUM ? mToneMapFactor[slot] : 1.0f;
    const f32 c = mCompressRange;
    const f32 words[4] = {1.0f / (c * f), c * f, 1.0f / f, f};
    context.setConstants(TONE_MAP_BLOCK_SLOT, words, 4, true);
    const bool known = mToneMapType >= 1 && mToneMapType <= 4;
    context.setShaderObject(SLOT_OPERATOR, known ? OPERATOR_FIRST + mToneMapType - 1 : SLOT_OPERATOR);
}

void uToneMapControl::adapt(u32 slot) {
    f32 t = mAvgLuminance[slot];
    if (!std::isfinite(t)) t = 1.0f / mMidGray;
    const f32 l = mCurLuminance[slot];
    f32 a = l + (t - l) * (t > l ? mDkSensitivity : mBtSensitivity);
    a = std::min(std::max(a, mMinLuminance), mMaxLuminance);
    mCurLuminance[slot] = a;
    if (mMaxLuminance > mMinLuminance) {
        const f32 lo = std::log(mMinLuminance + 1.0f);
        const f32 span = std::log(mMaxLuminance + 1.0f) - lo;
        const f32 x = (std::log(a + 1.0f) - lo) / span;
        a = std::exp(mAdjustCurve.evaluate(x) * span + lo) - 1.0f;
    }
    mToneMapFactor[slot] = 1.0f / std::max(a * mMidGray, 0.001f);
}

void uToneMapControl::handBack() {
    const f32* scales = mLuminanceScale[RING_NUM - 1];
    if (mQueryEnable) {
        for (u32 i = 0; i < SLOT_NUM; ++i) {
            if (mpLuminanceQuery[i] == nullptr) continue;
            const u32 count = mpLuminanceQuery[i]->getResult(nullptr);
            if (count != nDraw::Query::NO_RESULT) mAvgLuminance[i] = countToLuminance(count, scales[i]);
        }
        return;
    }
    nDraw::Texture* ring = mpAvgLuminance[RING_NUM - 1];
    if (ring == nullptr) return;
    const nDraw::Texture::LockedRect locked = ring->lock(0, kToneLockRead, nullptr);
    if (locked.mpData == nullptr) return;
    const f32* texels = static_cast<const f32*>(locked.mpData);
    for (u32 i = 0; i < SLOT_NUM; ++i) mAvgLuminance[i] = scales[i] * texels[i];
    ring->unlock(0);
}

void uToneMapControl::move() {
    // Entry 0 (last frame's draw) goes to the back of the ring.
    std::rotate(std::begin(mpAvgLuminance), std::begin(mpAvgLuminance) + 1, std::end(mpAvgLuminance));
    f32 first[SLOT_NUM];
    std::memcpy(first, mLuminanceScale[0], sizeof(first));
    std::memmove(mLuminanceScale[0], mLuminanceScale[1], sizeof(mLuminanceScale[0]) * (RING_NUM - 1));
    std::memcpy(mLuminanceScale[RING_NUM - 1], first, sizeof(first));
    handBack();
    const u32 served = getDrawView() & kToneViewMask;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if ((served >> i & 1u) != 0) adapt(i);
    }
}

void uToneMapControl::draw(cDraw& draw) {
    if (draw.getScene() != nullptr) drawLuminance(draw);
}

void uToneMapControl::reduce(cDraw& draw, nDraw::Texture* target, nDraw::Texture* source, const cDraw::Rect& from) {
    using namespace nFilterSlots;
    if (target == nullptr || source == nullptr) return;
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, source);
    const cDraw::Rect whole{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw.setViewport(whole);
    draw.drawScreenQuad(from, cDraw::QuadSize{source->getWidth(), source->getHeight()});
}

void uToneMapControl::drawLuminance(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* quarter = scene->getQuarterReduction();
    const u32 s = draw.getViewportNumber();
    // Without its log textures or the slot's ring texel the measurement has
    // nothing to hand back.
    if (quarter == nullptr || s >= SLOT_NUM || mpLogScene == nullptr || mpAvgLuminance[0] == nullptr) return;
    if (!draw.pushState(false)) return;
    draw.setScreenPassRaster();
    draw.setSceneTarget(MEASURE_SCENE_INDEX, false);
    draw.setBasePriority(MEASURE_PRIORITY);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const u32 shader = draw.identityOf(SHADER);
    const cDraw::Rect viewport = draw.getViewport();
    const cDraw::Rect vp4 = toneShifted(viewport, 2), vp8 = toneShifted(viewport, 3);

    draw.setTechnique(shader, VARIANT_LOG);
    draw.setRenderTarget(mpLogScene->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, quarter);
    draw.setViewport(vp8);
    draw.drawScreenQuad(vp4, cDraw::QuadSize{quarter->getWidth(), quarter->getHeight()});

    const s32 mx = (vp8.mRight - vp8.mLeft - s32(f32(vp8.mRight - vp8.mLeft) * mCenterRegion)) / 2;
    const s32 my = (vp8.mBottom - vp8.mTop - s32(f32(vp8.mBottom - vp8.mTop) * mCenterRegion)) / 2;
    const cDraw::Rect centre{vp8.mLeft + mx, vp8.mTop + my, vp8.mRight - mx, vp8.mBottom - my};
    const cDraw::Rect all64{0, 0, 64, 64}, all16{0, 0, 16, 16};
    for (u32 pass = 0; pass < 2; ++pass) {
        // The plain copy into the 64 x 64 start of the chain.
        draw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, 0);
        reduce(draw, mpLogScene64, mpLogScene, pass == 0 ? vp8 : centre);
        draw.setTechnique(shader, VARIANT_REDUCE);
        reduce(draw, mpLogScene16, mpLogScene64, all64);
        reduce(draw, pass == 0 ? mpLogScene4 : mpLogScene4C, mpLogScene16, all16);
    }

    const f32 y = 4.0f * mCurLuminance[s];
    mLuminanceScale[0][s] = y;
    if (f32* block = draw.setConstantBuffer(SLOT_AVERAGE_BLOCK, false, 4)) {
        const f32 words[4] = {mCenterWeight, 1.0f / std::max(y, 0.01f), 0.0f, 0.0f};
        std::memcpy(block, words, sizeof(words));
    }
    draw.setTechnique(shader, VARIANT_AVERAGE);
    draw.setRenderTarget(mpAvgLuminance[0]->getRenderTargetView(0), nullptr, 0);
    draw.setTexture(SOURCE_TEXTURE, mpLogScene4);
    draw.setTexture(SECOND_TEXTURE, mpLogScene4C);
    draw.setViewport(cDraw::Rect{s32(s), 0, s32(s) + 1, 1});
    draw.drawScreenQuad(cDraw::Rect{0, 0, 4, 4}, cDraw::QuadSize{4, 4});
    if (mQueryEnable) drawQuery(draw, s);
    draw.popState(false);
}

void uToneMapControl::drawQuery(cDraw& draw, u32 slot) {
    using namespace nFilterSlots;
    nDraw::Query* query = mpLuminanceQuery[slot];
    if (query == nullptr || mpQueryTarget == nullptr || mpQueryDepth == nullptr) return;
    draw.setRenderTarget(mpQueryTarget->getRenderTargetView(0), mpQueryDepth->getDepthStencilView(0), 0);
    draw.setStreamLayout(0, draw.identityOf(kToneQueryLayout));
    draw.setTopology(kToneTriangleStrip);
    draw.setTexture(SOURCE_TEXTURE, mpAvgLuminance[0]);
    draw.setTechnique(draw.identityOf(SHADER), VARIANT_QUERY);
    draw.setViewport(cDraw::Rect{0, 0, s32(QUERY_SIDE), s32(QUERY_SIDE)});
    const f32 u = f32(slot) / f32(RING_WIDTH), du = 1.0f / f32(QUERY_SIDE);
    const u32 white = kxDefaultBlendFactor.toWord();
    const ToneQueryVertex strip[4] = {{{-1, 1}, {u, 0}, {0, 0}, white},
                                      {{-1, -1}, {u, 0}, {0, 1}, white},
                                      {{1, 1}, {u, 0}, {du, 0}, white},
                                      {{1, -1}, {u, 0}, {du, 1}, white}};
    draw.beginQuery(query);
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, sizeof(ToneQueryVertex))) std::memcpy(vertices, strip, sizeof(strip));
    draw.endDraw();
    draw.endQuery(query);
}
