#include "fx/filter/uBokehFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uBokehFilter, uDOFFilter, 0);

namespace {

constexpr f32 kBokehHexS = 0.866025f;
constexpr f32 kBokehHexH = 0.433013f;
constexpr u32 kBokehPresetCounts[uBokehFilter::PRESET_NUM] = {21, 25, 19};
constexpr f32 kBokehHexagon[19][2] = {
    {0, 0},
    {kBokehHexS, 0.5f}, {kBokehHexS, -0.5f}, {0, -1}, {-kBokehHexS, -0.5f}, {-kBokehHexS, 0.5f}, {0, 1},
    {kBokehHexH, 0.75f}, {kBokehHexS, 0}, {kBokehHexH, -0.75f}, {-kBokehHexH, -0.75f}, {-kBokehHexS, 0},
    {-kBokehHexH, 0.75f},
    {0, 0.5f}, {kBokehHexH, 0.25f}, {kBokehHexH, -0.25f}, {0, -0.5f}, {-kBokehHexH, -0.25f}, {-kBokehHexH, 0.25f},
};
// The 5 x 5 grid without its corners, and the whole grid, as pattern bits.
constexpr u32 kBokehGridNoCorners = 0x0EFFFEE;
constexpr u32 kBokehGridAll = 0x1FFFFFF;
constexpr u32 kBokehSmallZFormat = 14;
constexpr u32 kBokehPrefilterFormat = 2;
constexpr u32 kBokehFormatRGBA8 = 7;
constexpr u32 kBokehFormatSRGB = 9;
constexpr u32 kBokehClearColour = 0xF;
// Word 5 of the tap block carries the tap count for the gathers.
constexpr u32 kBokehTapCountWord = 5;

KxVector2 bokehGridPoint(u32 i) { return KxVector2{1.0f - 0.5f * f32(i % 5), 1.0f - 0.5f * f32(i / 5)}; }

// The grid points of the set bits of `bits`, in bit order.
u32 bokehGridTaps(u32 bits, KxVector2 (&taps)[uBokehFilter::TAP_MAX]) {
    u32 count = 0;
    for (u32 i = 0; i < uBokehFilter::TAP_MAX && (bits >> i) != 0; ++i) {
        if ((bits >> i & 1) != 0) taps[count++] = bokehGridPoint(i);
    }
    return count;
}

cDraw::Rect bokehLevelViewport(u32 width, u32 height, const f32 (&fractions)[4]) {
    return cDraw::Rect{s32(std::floor(f32(width) * fractions[0])), s32(std::floor(f32(height) * fractions[1])),
                       s32(std::ceil(f32(width) * fractions[2])), s32(std::ceil(f32(height) * fractions[3]))};
}

}  // namespace

struct uBokehFilter::Layers {
    cDraw::Rect mViewport;
    f32 mFractions[4];
    cDraw::QuadSize mTargetSize;
    nDraw::Texture* mpHalf;
    nDraw::Texture* mpDepth;
    nDraw::Texture* mpPrefilter;
    nDraw::Texture* mpResult;
    f32 mNearRows[TAP_MAX][4];
    f32 mFarRows[TAP_MAX][4];
};

uBokehFilter::uBokehFilter() = default;

uBokehFilter::~uBokehFilter() {
    releaseTexture(mpNearTexture);
    releaseTexture(mpFarTexture);
    releaseTexture(mpSmallZ);
    releaseTexture(mpInflateZ);
}

void* uBokehFilter::allocate(size_t size, size_t alignment) {
    return allocateOf(DTI, size, alignment);
}

void uBokehFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uBokehFilter;
    const u32 noSave = KX_PROP_TRANSIENT | KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mGradateColor", KX_PROP_TYPE_VECTOR3, &mGradateColor));
    list.add(KxProperty::field(this, "mNearBlurLimit", KX_PROP_TYPE_F32, &mNearBlurLimit));
    list.add(KxProperty::field(this, "mFarBlurLimit", KX_PROP_TYPE_F32, &mFarBlurLimit));
    list.add(KxProperty::accessor<&T::getFocal, &T::setFocal>(this, "mFocal", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getNear, &T::setNear>(this, "mNear", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getFar, &T::setFar>(this, "mFar", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mAperture", KX_PROP_TYPE_F32, &mAperture));
    list.add(KxProperty::field(this, "mFocalLength", KX_PROP_TYPE_F32, &mFocalLength));
    list.add(KxProperty::field(this, "mCoCScale", KX_PROP_TYPE_F32, &mCoCScale, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mCoCBias", KX_PROP_TYPE_F32, &mCoCBias, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mLowCoCScale", KX_PROP_TYPE_F32, &mLowCoCScale));
    list.add(KxProperty::field(this, "mPreset", KX_PROP_TYPE_U32, &mPreset));
    list.add(KxProperty::field(this, "mPattern", KX_PROP_TYPE_U32, &mPattern));
    list.add(KxProperty::field(this, "mMipScale", KX_PROP_TYPE_F32, &mMipScale));
    list.add(KxProperty::field(this, "mMipBias", KX_PROP_TYPE_F32, &mMipBias));
    list.add(KxProperty::field(this, "mMipScaleNear", KX_PROP_TYPE_F32, &mMipScaleNear));
    list.add(KxProperty::field(this, "mMipScaleFar", KX_PROP_TYPE_F32, &mMipScaleFar));
    list.add(KxProperty::field(this, "mAlphaScale", KX_PROP_TYPE_F32, &mAlphaScale));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &mScale));
    list.add(KxProperty::field(this, "mScaleNear", KX_PROP_TYPE_F32, &mScaleNear));
    list.add(KxProperty::field(this, "mScaleFar", KX_PROP_TYPE_F32, &mScaleFar));
    list.add(KxProperty::field(this, "mDisableNear", KX_PROP_TYPE_BOOL, &mDisableNear));
    list.add(KxProperty::field(this, "mDisableFar", KX_PROP_TYPE_BOOL, &mDisableFar));
    list.add(KxProperty::field(this, "mUseFarReduction", KX_PROP_TYPE_BOOL, &mUseFarReduction));
    list.add(KxProperty::field(this, "mCorrectReductionNoise", KX_PROP_TYPE_BOOL, &mCorrectReductionNoise));
    list.add(KxProperty::field(this, "mFast", KX_PROP_TYPE_BOOL, &mFast));
    list.add(KxProperty::field(this, "mFP16", KX_PROP_TYPE_BOOL, &mFP16));
    list.add(KxProperty::field(this, "mDithering", KX_PROP_TYPE_BOOL, &mDithering));
    list.add(KxProperty::fieldArray(this, "mTapPattern", KX_PROP_TYPE_FLOAT2, mTapPattern, TAP_MAX));
    list.add(KxProperty::field(this, "mTapCount", KX_PROP_TYPE_U32, &mTapCount));
    list.add(KxProperty::field(this, "mpNearTexture", KX_PROP_TYPE_CLASSREF, &mpNearTexture, noSave));
    list.add(KxProperty::field(this, "mpFarTexture", KX_PROP_TYPE_CLASSREF, &mpFarTexture, noSave));
    list.add(KxProperty::field(this, "mpTempTexture[0]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[0], noSave));
    list.add(KxProperty::field(this, "mpTempTexture[1]", KX_PROP_TYPE_CLASSREF, &mpTempTexture[1], noSave));
    list.add(KxProperty::field(this, "mpInflateZ", KX_PROP_TYPE_CLASSREF, &mpInflateZ, noSave));
    list.add(KxProperty::field(this, "mpSmallZ", KX_PROP_TYPE_CLASSREF, &mpSmallZ, noSave));
}

void uBokehFilter::updateTapPattern() {
    KxVector2 taps[TAP_MAX] = {};
    if (mPreset == 2) {
        for (u32 i = 0; i < kBokehPresetCounts[2]; ++i) taps[i] = KxVector2{kBokehHexagon[i][0], kBokehHexagon[i][1]};
        mTapCount = kBokehPresetCounts[2];
    } else if (mPreset < PRESET_NUM) {
        mTapCount = bokehGridTaps(mPreset == 0 ? kBokehGridNoCorners : kBokehGridAll, taps);
    } else {
        mPattern |= CENTRE_TAP_BIT;
        mTapCount = bokehGridTaps(mPattern, taps);
    }
    std::copy(std::begin(taps), std::end(taps), mTapPattern);
}

void uBokehFilter::prepareTargets() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 ws = u32(std::max(render->mScreenSize[0], 0)), hs = u32(std::max(render->mScreenSize[1], 0));
    const char* group = DTI.getName();
    const u32 layerFormat = render->mSRGBEnable ? kBokehFormatSRGB : kBokehFormatRGBA8;
    if (mpSmallZ == nullptr) mpSmallZ = makeSharedTarget(group, "tt1", ws / 4, hs / 4, 1, kBokehSmallZFormat);
    if (mpInflateZ == nullptr) mpInflateZ = makeSharedTarget(group, "tt2", ws / 5, hs / 5, 1, kBokehSmallZFormat);
    if (mpTempTexture[0] == nullptr) {
        mpTempTexture[0] = makeSharedTarget(group, "tt3", ws / 2, hs / 2, PREFILTER_LEVELS, kBokehPrefilterFormat);
    }
    if (mDisableNear) releaseTexture(mpNearTexture);
    else if (mpNearTexture == nullptr) mpNearTexture = makeSharedTarget(group, "tt4", ws / 3, hs / 3, 1, layerFormat);
    if (mDisableFar) releaseTexture(mpFarTexture);
    else if (mpFarTexture == nullptr) mpFarTexture = makeSharedTarget(group, "tt5", ws / 3, hs / 3, 1, layerFormat);
}

void uBokehFilter::setTapConstants(cDraw& draw, f32 mipScale, const f32 (*taps)[4]) const {
    f32* block = draw.setConstantBuffer(SLOT_TAP_BLOCK, false, TAP_BLOCK_WORDS);
    if (block == nullptr) return;
    const u32 count = std::min(mTapCount, TAP_MAX);
    std::memset(block, 0, 4 * TAP_BLOCK_ROW_WORD);
    block[0] = mMipBias;
    block[1] = mipScale;
    block[2] = mAlphaScale;
    block[3] = 0.25f;
    block[4] = 0.0f;
    block[kBokehTapCountWord] = f32(count);
    std::memcpy(block + TAP_BLOCK_ROW_WORD, taps, sizeof(f32[4]) * count);
}

cDraw::Rect uBokehFilter::snappedSource(const f32 (&fractions)[4], const cDraw::QuadSize& target,
                                        const cDraw::QuadSize& bound) {
    const s32 left = s32(f32(target.mWidth) * fractions[0]) / 3 * 3;
    const s32 top = s32(f32(target.mHeight) * fractions[1]) / 3 * 3;
    const s32 right = (s32(f32(target.mWidth) * fractions[2]) + 2) / 3 * 3;
    const s32 bottom = (s32(f32(target.mHeight) * fractions[3]) + 2) / 3 * 3;
    return cDraw::Rect{left, top, std::min(right, s32(bound.mWidth)), std::min(bottom, s32(bound.mHeight))};
}

void uBokehFilter::drawLayerPass(cDraw& draw, nDraw::Texture* target, u32 level, const Layers& layers, f32 outside) {
    const u32 width = std::max(target->getWidth() >> level, 1u), height = std::max(target->getHeight() >> level, 1u);
    draw.setRenderTarget(target->getRenderTargetView(level), nullptr, 0);
    draw.setViewport(bokehLevelViewport(width, height, layers.mFractions));
    draw.drawScreenQuad(layers.mViewport, layers.mTargetSize);
    const f32 colour[4] = {outside, outside, outside, outside};
    draw.clearOutsideViewport(kBokehClearColour, colour, 1.0f, 0);
}

void uBokehFilter::drawPrefilter(cDraw& draw, const Layers& layers) {
    using namespace nFilterSlots;
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setTexture(SOURCE_TEXTURE, layers.mpHalf);
    draw.setTexture(DEPTH_TEXTURE, layers.mpDepth);
    draw.setShaderObject(PIXEL_WORK, WORK_PREFILTER);
    draw.setShaderObject(SLOT_PREFILTER_OPTION, SLOT_PREFILTER_OPTION);
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_DEFAULT));
    const u32 levels = std::min(std::max(layers.mpPrefilter->getLevelCount(), 1u), PREFILTER_LEVELS);
    for (u32 level = 0; level < levels; ++level) drawLayerPass(draw, layers.mpPrefilter, level, layers, 0.0f);
    if (mUseFarReduction && !mDisableFar && mpFarTexture != nullptr) {
        setTapConstants(draw, mMipScaleFar * mMipScale, layers.mFarRows);
        draw.setTexture(SOURCE_TEXTURE, layers.mpPrefilter);
        draw.setShaderObject(PIXEL_WORK, WORK_FAR_GATHER);
        draw.setShaderObject(SLOT_GATHER_OPTION, SLOT_GATHER_OPTION);
        draw.setShaderObject(SLOT_NOISE_OPTION, mCorrectReductionNoise ? NOISE_OPTION_ON : SLOT_NOISE_OPTION);
        drawLayerPass(draw, mpFarTexture, 0, layers, 0.0f);
    }
}

void uBokehFilter::drawNearLayer(cDraw& draw, const Layers& layers) {
    using namespace nFilterSlots;
    setTapConstants(draw, mMipScaleNear * mMipScale, layers.mNearRows);
    draw.setTexture(SOURCE_TEXTURE, layers.mpDepth);
    draw.setTexture(DEPTH_TEXTURE, layers.mpDepth);
    draw.setShaderObject(PIXEL_WORK, WORK_DEPTH_REDUCTION);
    drawLayerPass(draw, mpSmallZ, 0, layers, 1.0f);
    draw.setTexture(SOURCE_TEXTURE, mpSmallZ);
    draw.setShaderObject(PIXEL_WORK, WORK_DEPTH_INFLATION);
    drawLayerPass(draw, mpInflateZ, 0, layers, 1.0f);
    draw.setTexture(SOURCE_TEXTURE, layers.mpPrefilter);
    draw.setTexture(DEPTH_TEXTURE, mpInflateZ);
    draw.setShaderObject(PIXEL_WORK, WORK_NEAR_GATHER);
    draw.setShaderObject(SLOT_GATHER_OPTION, GATHER_OPTION_NEAR);
    drawLayerPass(draw, mpNearTexture, 0, layers, 0.0f);
}

void uBokehFilter::drawComposites(cDraw& draw, const Layers& layers, bool nearRan) {
    using namespace nFilterSlots;
    const bool farOn = !mDisableFar && mpFarTexture != nullptr;
    if (!farOn && !nearRan) return;
    draw.setRenderTarget(layers.mpResult->getRenderTargetView(0), nullptr, 0);
    draw.setBlendState(currentState<nDraw::BlendState>(draw, BLEND_LAYER));
    draw.setBlendFactor(kxDefaultBlendFactor.toWord());
    const cDraw::QuadSize resultSize{layers.mpResult->getWidth(), layers.mpResult->getHeight()};
    const cDraw::Rect snapped = snappedSource(layers.mFractions, resultSize, layers.mTargetSize);
    if (farOn) {
        draw.setViewport(layers.mViewport);
        if (!mUseFarReduction) {
            if (nearRan) setTapConstants(draw, mMipScaleFar * mMipScale, layers.mFarRows);
            draw.setTexture(SOURCE_TEXTURE, layers.mpPrefilter);
            draw.setTexture(DEPTH_TEXTURE, layers.mpDepth);
            draw.setShaderObject(PIXEL_WORK, WORK_FAR_GATHER);
            draw.setShaderObject(SLOT_GATHER_OPTION, SLOT_GATHER_OPTION);
            draw.setShaderObject(SLOT_NOISE_OPTION, SLOT_NOISE_OPTION);
            draw.drawScreenQuad(layers.mViewport, layers.mTargetSize);
        } else {
            draw.setTexture(SOURCE_TEXTURE, mpFarTexture);
            draw.setTexture(DEPTH_TEXTURE, layers.mpDepth);
            draw.setShaderObject(PIXEL_WORK, WORK_FAR_COMPOSITE);
            draw.drawScreenQuad(snapped, layers.mTargetSize);
        }
    }
    if (nearRan) {
        draw.setShaderObject(PIXEL_WORK, WORK_NEAR_COMPOSITE);
        draw.setTexture(SOURCE_TEXTURE, mpNearTexture);
        draw.setViewport(layers.mViewport);
        draw.drawScreenQuad(snapped, layers.mTargetSize);
    }
}

void uBokehFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    Layers layers{};
    layers.mpHalf = scene->getHalfReduction();
    layers.mpDepth = scene->getReadableDepth();
    layers.mpPrefilter = mpTempTexture[0];
    layers.mpResult = scene->mColorTargets[SCENE_COPY_INDEX][0];
    const nDraw::Texture* frame = scene->getMainColour();
    if (layers.mpHalf == nullptr || layers.mpDepth == nullptr || layers.mpPrefilter == nullptr) return;
    if (layers.mpResult == nullptr || frame == nullptr) return;
    if (!draw.pushState(false)) return;
    applyPass(draw);
    const nDraw::Texture* target = scene->mColorTargets[draw.getSceneTargetIndex()][0];
    if (target == nullptr) target = layers.mpResult;
    layers.mViewport = draw.getViewport();
    layers.mTargetSize = cDraw::QuadSize{target->getWidth(), target->getHeight()};
    const f32 wt = f32(layers.mTargetSize.mWidth), ht = f32(layers.mTargetSize.mHeight);
    const cDraw::Rect& v = layers.mViewport;
    const f32 fractions[4] = {f32(v.mLeft) / wt, f32(v.mTop) / ht, f32(v.mRight) / wt, f32(v.mBottom) / ht};
    std::copy(std::begin(fractions), std::end(fractions), layers.mFractions);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());

    const Focus focus = calcFocus(draw);
    f32 scale = 0.0f, bias = 0.0f;
    calcLensConstants(draw, focus.mFocal, scale, bias);
    if (f32* block = draw.setConstantBuffer(SLOT_FILTER_BLOCK, false, FILTER_BLOCK_WORDS)) {
        writeFocusWords(block, focus);
        writeLensWords(block, scale, bias, *layers.mpPrefilter, frame->getWidth(), frame->getHeight());
    }
    const f32 a = f32(layers.mpPrefilter->getHeight()) / f32(std::max(layers.mpPrefilter->getWidth(), 1u));
    const u32 count = std::min(mTapCount, TAP_MAX);
    for (u32 i = 0; i < count; ++i) {
        const f32 sx = mScale * mTapPattern[i].x * a, sy = mScale * mTapPattern[i].y;
        const f32 nearRow[4] = {sx * mScaleNear, sy * mScaleNear, 0.0f, 0.0f};
        const f32 farRow[4] = {sx * mScaleFar, sy * mScaleFar, 0.0f, 0.0f};
        std::memcpy(layers.mNearRows[i], nearRow, sizeof(nearRow));
        std::memcpy(layers.mFarRows[i], farRow, sizeof(farRow));
    }
    draw.setStatePreset(count);
    draw.setShaderObject(VERTEX_WORK, VERTEX_WORK);
    setTapConstants(draw, mMipScaleFar * mMipScale, layers.mFarRows);

    drawPrefilter(draw, layers);
    const bool nearRan = !mDisableNear && mpNearTexture != nullptr && mpSmallZ != nullptr && mpInflateZ != nullptr;
    if (nearRan) drawNearLayer(draw, layers);
    drawComposites(draw, layers, nearRan);
    draw.popState(false);
}
