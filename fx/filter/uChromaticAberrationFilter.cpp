#include "fx/filter/uChromaticAberrationFilter.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterCurveTable.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uChromaticAberrationFilter, uFilter, 0);

namespace {

constexpr u32 kAberrationFormatRGBA8 = 7;
constexpr u32 kAberrationFormatSRGB = 9;
constexpr u32 kAberrationRenderTarget = 2;

// The scene copy's format of the device's main frame target set, or the
// 8-bit frame format without one.
u32 aberrationFrameFormat(const sRender& render) {
    const nDraw::Scene* primary = render.mpPrimaryScene;
    const nDraw::Texture* copy = primary != nullptr ? primary->getSceneCopy(nFilterSlots::SCENE_COPY_INDEX) : nullptr;
    if (copy != nullptr) return copy->getFormat();
    return render.mSRGBEnable ? kAberrationFormatSRGB : kAberrationFormatRGBA8;
}

void aberrationRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

}  // namespace

uChromaticAberrationFilter::uChromaticAberrationFilter()
    : mToneCurveR(nFilterCurveTable::identityCurve()),
      mToneCurveG(nFilterCurveTable::identityCurve()),
      mToneCurveB(nFilterCurveTable::identityCurve()) {
    mPriority = DEFAULT_PRIORITY;
    mpToneMap = nFilterCurveTable::createToneTable();
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 width = u32(std::max(render->mScreenSize[0], 0)), height = u32(std::max(render->mScreenSize[1], 0));
    const u32 format = aberrationFrameFormat(*render);
    const char* group = getDTI()->getName();
    mpTexture = nDraw::Texture::constructShared(group, "mpTexture", width, height, PYRAMID_LEVELS, 1, format,
                                                kAberrationRenderTarget, 0);
    mpTempTexture[0] = nDraw::Texture::constructShared(group, "mpTexture1", width / 2, height / 2, 1, 1, format,
                                                       kAberrationRenderTarget, 0);
    mpTempTexture[1] = nDraw::Texture::constructShared(group, "mpTexture2", width / 4, height / 4, 1, 1, format,
                                                       kAberrationRenderTarget, 0);
}

uChromaticAberrationFilter::~uChromaticAberrationFilter() {
    releaseResource(mpDistortionTexture);
    aberrationRelease(mpToneMap);
    aberrationRelease(mpTexture);
    aberrationRelease(mpTempTexture[0]);
    aberrationRelease(mpTempTexture[1]);
}

void uChromaticAberrationFilter::setDistortionTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpDistortionTexture, texture);
}

void uChromaticAberrationFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDistortion", KX_PROP_TYPE_F32, &mDistortion));
    list.add(KxProperty::field(this, "mScaler", KX_PROP_TYPE_F32, &mScaler));
    list.add(KxProperty::field(this, "mSoftness", KX_PROP_TYPE_F32, &mSoftness));
    KxProperty distortion;
    list.add(KxProperty::initCustomField(distortion, this, "mpDistortionTexture", "resource", &mpDistortionTexture,
                                         0, 1));
    list.add(KxProperty::field(this, "mUseMask", KX_PROP_TYPE_BOOL, &mUseMask));
    list.add(KxProperty::field(this, "mFocusBegin", KX_PROP_TYPE_F32, &mFocusBegin));
    list.add(KxProperty::field(this, "mFocusEnd", KX_PROP_TYPE_F32, &mFocusEnd));
    list.add(KxProperty::field(this, "mSampleCount", KX_PROP_TYPE_U32, &mSampleCount));
    list.add(KxProperty::field(this, "mToneCurve", KX_PROP_TYPE_BOOL, &mToneCurve));
    list.add(KxProperty::field(this, "mToneCurveR", KX_PROP_TYPE_HERMITECURVE, &mToneCurveR));
    list.add(KxProperty::field(this, "mToneCurveG", KX_PROP_TYPE_HERMITECURVE, &mToneCurveG));
    list.add(KxProperty::field(this, "mToneCurveB", KX_PROP_TYPE_HERMITECURVE, &mToneCurveB));
    const u32 noSave = KX_PROP_TRANSIENT | KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mpToneMap", KX_PROP_TYPE_CLASSREF, &mpToneMap, noSave));
    list.add(KxProperty::field(this, "mpTexture", KX_PROP_TYPE_CLASSREF, &mpTexture, noSave));
    list.add(KxProperty::field(this, "mpTempTexture[0]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[0], noSave));
    list.add(KxProperty::field(this, "mpTempTexture[1]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[1], noSave));
}

cDraw::Rect uChromaticAberrationFilter::levelViewport(const cDraw::Rect& viewport, u32 targetWidth, u32 targetHeight,
                                                      u32 width, u32 height) {
    const f32 p = f32(viewport.mLeft) / f32(targetWidth), q = f32(viewport.mRight) / f32(targetWidth);
    const f32 s = f32(viewport.mTop) / f32(targetHeight), r = f32(viewport.mBottom) / f32(targetHeight);
    return {s32(f32(width) * p), s32(f32(height) * s), s32(f32(width) * q), s32(f32(height) * r)};
}

void uChromaticAberrationFilter::lensWords(f32 p, f32 q, f32 s, f32 r, f32 (&words)[LENS_BLOCK_WORDS]) const {
    const f32 values[LENS_BLOCK_WORDS] = {
        mScaler,
        mScaler,
        (p + q) * mScaler * 0.5f,
        (s + r) * mScaler * 0.5f,
        mDistortion,
        f32(f64(mDistortion) * 0.67),
        f32(f64(mDistortion) * 0.33),
        0.0f,
        mSoftness * 3.0f,
        mSoftness * 2.0f,
        mSoftness,
        0.0f,
    };
    std::copy(std::begin(values), std::end(values), words);
}

void uChromaticAberrationFilter::drawPyramid(cDraw& draw, nDraw::Texture* copy, const cDraw::Rect& viewport,
                                             u32 width, u32 height) {
    using namespace nFilterSlots;
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    // The package's default work is the projector's: the levels take a copy work.
    draw.setShaderObject(PIXEL_WORK, WORK_COPY);
    draw.setTexture(SOURCE_TEXTURE, copy);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::QuadSize size{width, height};
    for (u32 level = 0; level < PYRAMID_LEVELS; ++level) {
        draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_POINT);
        const u32 w = std::max(mpTexture->getWidth() >> level, 1u), h = std::max(mpTexture->getHeight() >> level, 1u);
        draw.setRenderTarget(mpTexture->getRenderTargetView(level), nullptr, 0);
        draw.setViewport(levelViewport(viewport, width, height, w, h));
        draw.drawScreenQuad(viewport, size);
        if (level + 1 == PYRAMID_LEVELS) break;
        // The next level reads a blurred copy of this one.
        nDraw::Texture* temp = mpTempTexture[level];
        if (temp == nullptr) continue;
        draw.setShaderObject(PIXEL_WORK, WORK_BLUR);
        draw.setRenderTarget(temp->getRenderTargetView(0), nullptr, 0);
        draw.setShaderObject(BLIT_SAMPLER, SAMPLER_LINEAR);
        draw.drawQuadToRect(levelViewport(viewport, width, height, temp->getWidth(), temp->getHeight()), viewport,
                            size);
        draw.setShaderObject(PIXEL_WORK, WORK_COPY);
        draw.setTexture(SOURCE_TEXTURE, temp);
    }
}

void uChromaticAberrationFilter::drawToneMap(cDraw& draw) {
    draw.setSceneTarget(TONE_MAP_STAGE, false);
    draw.setBasePriority(TONE_MAP_PRIORITY);
    const KxHermiteCurve* const curves[nFilterCurveTable::CHANNEL_NUM] = {&mToneCurveR, &mToneCurveG, &mToneCurveB,
                                                                         nullptr};
    nFilterCurveTable::draw(draw, mpToneMap, curves, WORK_TONE_CURVE);
}

void uChromaticAberrationFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* copy = scene->getSceneCopy(SCENE_COPY_INDEX);
    if (scene->getReadableDepth() == nullptr || copy == nullptr || mpTexture == nullptr) return;
    if (!draw.pushState(false)) return;
    draw.setScreenPassRaster();
    applyPass(draw);
    draw.copyTarget(copy, 0, 0);
    const cDraw::Rect viewport = draw.getViewport();
    const u32 width = copy->getWidth(), height = copy->getHeight();
    if (width == 0 || height == 0 || !draw.pushState(true)) {
        draw.popState(false);
        return;
    }
    drawPyramid(draw, copy, viewport, width, height);
    if (usesToneMap()) drawToneMap(draw);
    draw.popState(true);

    const f32 p = f32(viewport.mLeft) / f32(width), q = f32(viewport.mRight) / f32(width);
    const f32 s = f32(viewport.mTop) / f32(height), r = f32(viewport.mBottom) / f32(height);
    if (f32* block = draw.setConstantBuffer(SLOT_LENS_BLOCK, true, LENS_BLOCK_WORDS)) {
        f32 words[LENS_BLOCK_WORDS];
        lensWords(p, q, s, r, words);
        std::copy(std::begin(words), std::end(words), block);
    }
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    if (usesToneMap()) {
        draw.setStatePreset(mSampleCount);
        draw.setShaderObject(PIXEL_WORK, WORK_SPLIT_TONED);
        draw.setTexture(SLOT_TONE_MAP, mpToneMap);
    } else {
        draw.setShaderObject(PIXEL_WORK, WORK_SPLIT);
    }
    draw.setShaderObject(SOURCE_SAMPLER, SAMPLER_PYRAMID);
    draw.setTexture(SOURCE_TEXTURE, mpTexture);
    nDraw::Texture* distortion = drawTextureOf(mpDistortionTexture);
    draw.setTexture(SLOT_DISTORTION_TEXTURE, distortion);
    draw.setShaderObject(OPTION_DISTORTION, distortion != nullptr ? VALUE_DISTORTION_TEXTURE : OPTION_DISTORTION);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, copySize(draw, QUAD_SIZE_INDEX));
    draw.setShaderObject(OPTION_DISTORTION, OPTION_DISTORTION);
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.setShaderObject(SOURCE_SAMPLER, SOURCE_SAMPLER);
    draw.popState(false);
}
