#include "fx/filter/uOutlineFilter.h"

#include <cstring>

#include "app/unit/sUnit.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uOutlineFilter, uFilter, 0);
KX_DEFINE_CLASS_NAMED(uOutlineFilter::Detector, "uOutlineFilter::Detector", KxObject, 0);

namespace {

constexpr u32 kOutlineFormat = 7;  // 8-bit RGBA, unsigned normalised
constexpr u32 kOutlineRenderTarget = 2;
constexpr u32 kOutlineClearAll = 15;
// Words of the outline block after the detector ranges and biases.
constexpr u32 kWordColour = 20;
constexpr u32 kWordFade = 36;
constexpr u32 kWordThickness = 39;
constexpr u32 kWordIDTest = 40;
constexpr u32 kWordGeometryType = 41;
constexpr u32 kWordKinds = 44;

void outlineRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

void outlinePutU32(f32& word, u32 value) { std::memcpy(&word, &value, sizeof(word)); }

// The smoothing work of the first pass (`second` false) or the second for
// a filter type and level; 0 where the type selects none.
u32 outlineSmoothWork(s32 type, u32 level, bool second) {
    const u32 step = level == 0 ? 0 : level == 1 ? 1 : 2;
    if (type == 1) {
        static constexpr u32 first[3] = {1849, 1851, 1853}, next[3] = {0, 1850, 1852};
        return second ? next[step] : first[step];
    }
    if (type >= 2 && type <= 4) {
        static constexpr u32 first[3] = {1854, 1855, 1857}, next[3] = {0, 1856, 1858};
        return second ? next[step] : first[step];
    }
    return 0;
}

cDraw::Rect outlineHalved(const cDraw::Rect& r) { return {r.mLeft / 2, r.mTop / 2, r.mRight / 2, r.mBottom / 2}; }

}  // namespace

// ---- Detector ----

void uOutlineFilter::Detector::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_S32, &mType));
    list.add(KxProperty::field(this, "mIDStart", KX_PROP_TYPE_U32, &mIDStart));
    list.add(KxProperty::field(this, "mIDEnd", KX_PROP_TYPE_U32, &mIDEnd));
    list.add(KxProperty::field(this, "mDepthStart", KX_PROP_TYPE_F32, &mDepthStart));
    list.add(KxProperty::field(this, "mDepthEnd", KX_PROP_TYPE_F32, &mDepthEnd));
    list.add(KxProperty::field(this, "mDepthBias", KX_PROP_TYPE_F32, &mDepthBias));
}

// ---- uOutlineFilter ----

uOutlineFilter::uOutlineFilter() {
    mPass = 5;
    mPriority = 0;
    mScreenLayer = 0;
    for (KxVector4& colour : mColor) colour = KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
}

uOutlineFilter::~uOutlineFilter() { releaseTargets(); }

void uOutlineFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uOutlineFilter;
    list.add(KxProperty::accessor<&T::getOutlineType, &T::setOutlineType>(this, "mOutlineType", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mGeometryThick", KX_PROP_TYPE_F32, &mGeometryThick));
    list.add(KxProperty::field(this, "mGeometryIDTest", KX_PROP_TYPE_BOOL, &mGeometryIDTest));
    list.add(KxProperty::fieldArray(this, "mDetector", KX_PROP_TYPE_CLASS, mDetector, DETECTOR_NUM));
    list.add(KxProperty::field(this, "mFadeEnable", KX_PROP_TYPE_BOOL, &mFadeEnable));
    list.add(KxProperty::field(this, "mFadeStart", KX_PROP_TYPE_F32, &mFadeStart));
    list.add(KxProperty::field(this, "mFadeEnd", KX_PROP_TYPE_F32, &mFadeEnd));
    list.add(KxProperty::field(this, "mFadeLimite", KX_PROP_TYPE_F32, &mFadeLimite));
    list.add(KxProperty::field(this, "mFilterType", KX_PROP_TYPE_S32, &mFilterType));
    list.add(KxProperty::field(this, "mFilterLevel", KX_PROP_TYPE_U32, &mFilterLevel));
    list.add(KxProperty::field(this, "mCompositeType", KX_PROP_TYPE_S32, &mCompositeType));
    list.add(KxProperty::field(this, "mMultiColor", KX_PROP_TYPE_BOOL, &mMultiColor));
    list.add(KxProperty::fieldArray(this, "mColor", KX_PROP_TYPE_VECTOR4, mColor, DETECTOR_NUM));
}

void uOutlineFilter::releaseTargets() {
    outlineRelease(mpTemp1);
    outlineRelease(mpTemp2);
    outlineRelease(mpTempMini1);
    outlineRelease(mpTempMini2);
}

void uOutlineFilter::createTargets() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const char* group = getDTI()->getName();
    const u32 w = u32(render->mScreenSize[0] > 0 ? render->mScreenSize[0] : 0);
    const u32 h = u32(render->mScreenSize[1] > 0 ? render->mScreenSize[1] : 0);
    auto make = [&](const char* name, u32 width, u32 height) {
        return nDraw::Texture::constructShared(group, name, width, height, 1, 1, kOutlineFormat, kOutlineRenderTarget, 0);
    };
    mpTemp1 = make("Temp1", w, h);
    mpTemp2 = make("Temp2", w, h);
    mpTempMini1 = make("TempMini1", w / 2, h / 2);
    mpTempMini2 = make("TempMini2", w / 2, h / 2);
}

void uOutlineFilter::setOutlineType(s32 type) {
    if (type == mOutlineType) return;
    mOutlineType = type;
    releaseTargets();
    if (type >= TYPE_SCREEN_FIRST) createTargets();
}

void uOutlineFilter::outlineWords(f32 viewportHeight, f32 projectionYY, f32 (&words)[OUTLINE_BLOCK_WORDS]) const {
    std::memset(words, 0, sizeof(words));
    for (u32 i = 0; i < DETECTOR_NUM; ++i) {
        const Detector& d = mDetector[i];
        const f32 range = d.mDepthEnd - d.mDepthStart;
        words[4 * i + 0] = f32(d.mIDStart) / 255.0f;
        words[4 * i + 1] = f32(d.mIDEnd) / 255.0f;
        words[4 * i + 2] = d.mDepthStart;
        words[4 * i + 3] = 1.0f / range;
        if (d.mType == 2 || d.mType == 3) words[16 + i] = d.mDepthBias;
        words[kWordKinds + i] = f32(d.mType);
    }
    for (u32 i = 0; i < DETECTOR_NUM; ++i) {
        const KxVector4& c = mColor[mMultiColor ? i : 0];
        const f32 rgba[4] = {c.x, c.y, c.z, c.w};
        std::memcpy(&words[kWordColour + 4 * i], rgba, sizeof(rgba));
    }
    words[kWordFade + 0] = mFadeStart;
    words[kWordFade + 1] = 1.0f / (mFadeEnd - mFadeStart);
    words[kWordFade + 2] = mFadeLimite;
    const f32 span = viewportHeight * projectionYY;
    words[kWordThickness] = span != 0.0f ? 2.0f * mGeometryThick / span : 0.0f;
    outlinePutU32(words[kWordIDTest], mGeometryIDTest ? 1u : 0u);
    outlinePutU32(words[kWordGeometryType], mOutlineType == TYPE_GEOMETRY ? 1u : 0u);
}

void uOutlineFilter::switchWords(f32 (&words)[SWITCH_BLOCK_WORDS]) const {
    // A geometry detector has nothing to find on screen: it switches the
    // units' pass on, not the detection quad.
    for (u32 i = 0; i < DETECTOR_NUM; ++i) {
        const s32 kind = mDetector[i].mType;
        words[i] = kind == Detector::KIND_OFF || kind == Detector::KIND_GEOMETRY ? 0.0f : 1.0f;
        words[4 + i] = kind == Detector::KIND_GEOMETRY ? 1.0f : 0.0f;
    }
}

void uOutlineFilter::setUp(cDraw& draw) {
    using namespace nFilterSlots;
    draw.setShaderObject(SOURCE_SAMPLER, SOURCE_SAMPLER);
    for (u32 i = 0; i < DETECTOR_NUM; ++i) {
        const s32 kind = mDetector[i].mType;
        if (kind == Detector::KIND_OFF || kind == Detector::KIND_GEOMETRY) {
            draw.setShaderObject(SLOT_DETECTOR_FIRST + i, DETECTOR_EMPTY);
        } else if (kind >= 1 && kind <= 3) {
            draw.setShaderObject(SLOT_DETECTOR_FIRST + i, DETECTOR_KIND_FIRST + u32(kind) - 1);
        }
    }
    const cDraw::Rect viewport = draw.getViewport();
    const f32* projection = draw.getProjectionMatrix();
    f32 words[OUTLINE_BLOCK_WORDS];
    outlineWords(f32(viewport.mBottom - viewport.mTop), projection != nullptr ? projection[5] : 1.0f, words);
    draw.setConstants(SLOT_OUTLINE_BLOCK, words, OUTLINE_BLOCK_WORDS);
    f32 switches[SWITCH_BLOCK_WORDS];
    switchWords(switches);
    draw.setConstants(SLOT_SWITCH_BLOCK, switches, SWITCH_BLOCK_WORDS);
    if (mCompositeType >= 0 && mCompositeType <= 2) {
        draw.setShaderObject(SLOT_COMPOSITE, COMPOSITE_FIRST + u32(mCompositeType) + (mMultiColor ? 3 : 0));
    }
    applyCompositeBlend(draw);
    draw.setShaderObject(SLOT_FADE, mFadeEnable ? FADE_ON : SLOT_FADE);
}

void uOutlineFilter::applyCompositeBlend(cDraw& draw) const {
    if (mCompositeType < 0 || mCompositeType > 2) return;
    static constexpr u32 blends[3] = {BLEND_ALPHA, BLEND_ADD, BLEND_GUI};
    draw.setBlendState(currentState<nDraw::BlendState>(draw, blends[mCompositeType]));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
}

void uOutlineFilter::draw(cDraw& draw) {
    if (!canDrawScreenPass(draw, true)) return;
    setUp(draw);
    if (mOutlineType == TYPE_GEOMETRY) {
        drawGeometry(draw);
    } else if (mOutlineType == TYPE_STENCIL) {
        drawStencilOutline(draw);
    } else if (mOutlineType >= TYPE_SCREEN_FIRST && mOutlineType <= TYPE_SCREEN_LAST) {
        drawScreenOutline(draw);
    }
    // A pop keeps parameter slots: later draws find their programs only
    // with these back at their defaults.
    using namespace nFilterSlots;
    for (u32 slot : {SOURCE_SAMPLER, PIXEL_WORK, SLOT_FADE, SLOT_COMPOSITE, SLOT_DETECTION, SLOT_FURTHER}) {
        draw.setShaderObject(slot, slot);
    }
    for (u32 i = 0; i < DETECTOR_NUM; ++i) draw.setShaderObject(SLOT_DETECTOR_FIRST + i, SLOT_DETECTOR_FIRST + i);
}

void uOutlineFilter::drawOutlineUnits(cDraw& draw) {
    draw.invertWinding();
    if (sUnit* units = sUnit::getInstance()) units->draw(draw);
    draw.invertWinding();
}

void uOutlineFilter::drawGeometry(cDraw& draw) {
    draw.setSceneTarget(SCENE_INDEX_GEOMETRY_SORT, false);
    draw.setBasePriority(getSortPriority());
    if (!draw.pushState(true)) return;
    draw.setPriorityOffset(1);
    draw.setPassMask(OUTLINE_DRAW_MODE);
    draw.setSceneTarget(SCENE_INDEX_MAIN, false);
    drawOutlineUnits(draw);
    draw.popState(true);
}

void uOutlineFilter::drawStencilOutline(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    const nDraw::Texture* sizeCopy = scene->getSceneCopy(QUAD_SIZE_INDEX);
    if (sizeCopy == nullptr || scene->getReadableStencil() == nullptr || !draw.pushState(false)) return;
    draw.setSceneTarget(SCENE_INDEX_SCREEN, false);
    draw.setBasePriority(getSortPriority());
    const f32 switches[SWITCH_BLOCK_WORDS] = {1, 1, 1, 1, 0, 0, 0, 0};
    draw.setConstants(SLOT_SWITCH_BLOCK, switches, SWITCH_BLOCK_WORDS);
    draw.setTexture(SLOT_STENCIL_TEXTURE, scene->getReadableStencil());
    // The fade variant reads the depth too.
    draw.setTexture(DEPTH_TEXTURE, scene->getReadableDepth());
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, WORK_STENCIL);
    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setScreenPassRaster();
    draw.drawScreenQuad(draw.getViewport(), cDraw::QuadSize{sizeCopy->getWidth(), sizeCopy->getHeight()});
    draw.popState(false);
}

nDraw::Texture* uOutlineFilter::smooth(cDraw& draw, nDraw::Texture* depth, cDraw::Rect& viewport,
                                       cDraw::QuadSize& size) {
    using namespace nFilterSlots;
    if (!draw.pushState(false)) return mpTemp1;
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_DEFAULT));
    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    auto pass = [&](nDraw::Texture* source, nDraw::Texture* target, const cDraw::Rect& to, const cDraw::Rect& from,
                    cDraw::QuadSize of) {
        draw.setTexture(SOURCE_TEXTURE, source);
        draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
        draw.drawQuadToRect(to, from, of);
    };
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, WORK_PRE_PASS);
    draw.setTexture(DEPTH_TEXTURE, depth);
    pass(mpTemp1, mpTemp2, viewport, viewport, size);
    nDraw::Texture* first = mpTemp1;
    nDraw::Texture* second = mpTemp2;
    if (mFilterType == 3 || mFilterType == 4) {
        // The reduction is a plain copy (the filter shader's default work
        // is the projector's): the pre-pass's copy.
        draw.setShaderObject(PIXEL_WORK, WORK_PRE_PASS);
        draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_LINEAR);
        const cDraw::Rect half = outlineHalved(viewport);
        pass(mpTemp2, mpTempMini2, half, viewport, size);
        viewport = half;
        size = cDraw::QuadSize{size.mWidth / 2, size.mHeight / 2};
        first = mpTempMini1;
        second = mpTempMini2;
    }
    if (const u32 work = outlineSmoothWork(mFilterType, mFilterLevel, false)) draw.setShaderObject(PIXEL_WORK, work);
    pass(second, first, viewport, viewport, size);
    nDraw::Texture* result = first;
    if (mFilterLevel != 0) {
        draw.setShaderObject(PIXEL_WORK, outlineSmoothWork(mFilterType, mFilterLevel, true));
        pass(first, second, viewport, viewport, size);
        result = second;
    }
    draw.popState(false);
    return result;
}

void uOutlineFilter::drawScreenOutline(cDraw& draw) {
    using namespace nFilterSlots;
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    const nDraw::Texture* sizeCopy = scene->getSceneCopy(QUAD_SIZE_INDEX);
    // A texture that could not be made leaves the pass undrawn.
    if (depth == nullptr || sizeCopy == nullptr || mpTemp1 == nullptr || mpTemp2 == nullptr ||
        mpTempMini1 == nullptr || mpTempMini2 == nullptr) {
        return;
    }
    draw.setShaderObject(SLOT_DETECTION, SLOT_DETECTION + u32(mOutlineType - TYPE_SCREEN_FIRST));
    draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, DEPTH_STATE));
    draw.setRasterizerState(currentState<nDraw::RasterizerState>(draw, RASTER_STATE));
    draw.setSceneTarget(SCENE_INDEX_SCREEN, false);
    draw.setBasePriority(getSortPriority());
    nDraw::DepthStencilView* noted = draw.getState().mTargets.mpDepth;
    const cDraw::Rect full = draw.getViewport();
    const cDraw::QuadSize screen{sizeCopy->getWidth(), sizeCopy->getHeight()};

    draw.beginBranch(OUTLINE_DRAW_MODE, "Outline");
    draw.setSceneTarget(SCENE_INDEX_DETECT, false);
    draw.setRenderTarget(mpTemp1->getRenderTargetView(0), noted, 0);
    draw.setViewport(full);
    f32 switches[SWITCH_BLOCK_WORDS];
    switchWords(switches);
    const bool detect = switches[0] != 0.0f || switches[1] != 0.0f || switches[2] != 0.0f || switches[3] != 0.0f;
    const bool geometry = switches[4] != 0.0f || switches[5] != 0.0f || switches[6] != 0.0f || switches[7] != 0.0f;
    if (detect) {
        draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_DEFAULT));
        draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
        draw.setShaderObject(PIXEL_WORK, WORK_DETECT);
        draw.setTexture(SLOT_STENCIL_TEXTURE, scene->getReadableStencil());
        draw.setTexture(DEPTH_TEXTURE, depth);
        draw.drawScreenQuad(full, screen);
    } else {
        const f32 zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        draw.clear(kOutlineClearAll, zero, 1.0f, 0);
    }
    if (geometry) {
        draw.setSceneTarget(SCENE_INDEX_MAIN, false);
        draw.setRenderTarget(mpTemp1->getRenderTargetView(0), noted, 0);
        // The units write one channel a detector, alpha included: the
        // slot's own blend (by alpha) would drop the first three.
        draw.setShaderObject(SLOT_UNIT_EDGE_BLEND, BLEND_DEFAULT);
        drawOutlineUnits(draw);
        draw.setShaderObject(SLOT_UNIT_EDGE_BLEND, SLOT_UNIT_EDGE_BLEND);
    }
    draw.setSceneTarget(SCENE_INDEX_SMOOTH, false);
    draw.setConstants(SLOT_SWITCH_BLOCK, switches, SWITCH_BLOCK_WORDS);
    cDraw::Rect viewport = full;
    cDraw::QuadSize size = screen;
    nDraw::Texture* outline = mFilterType != 0 ? smooth(draw, depth, viewport, size) : mpTemp1;
    draw.endBranch();

    if (!draw.pushState(false)) return;
    draw.setSceneTarget(SCENE_INDEX_SCREEN, false);
    draw.setBasePriority(getSortPriority());
    draw.setShaderObject(SLOT_FURTHER, SLOT_FURTHER);
    // The detection's overwrite gives way to the composite's blend again.
    applyCompositeBlend(draw);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    u32 work = WORK_COMPOSITE_SMOOTHED;
    u32 sampler = SAMPLER_POINT;
    if (mFilterType == 0) {
        work = WORK_COMPOSITE;
    } else if (mFilterType == 3) {
        sampler = SAMPLER_LINEAR;
    } else if (mFilterType == 4) {
        work = WORK_COMPOSITE_WITH_PRE;
        sampler = SAMPLER_LINEAR;
        draw.setTexture(SECOND_TEXTURE, mpTemp2);
    }
    draw.setShaderObject(PIXEL_WORK, work);
    draw.setShaderObject(SOURCE_SAMPLER, sampler);
    draw.setTexture(DEPTH_TEXTURE, depth);
    draw.setTexture(SOURCE_TEXTURE, outline);
    draw.setTexture(SLOT_SCENE_TEXTURE, scene->getSceneCopy(SCENE_INDEX_SCREEN));
    draw.setViewport(full);
    draw.drawScreenQuad(viewport, size);
    draw.popState(false);
}
