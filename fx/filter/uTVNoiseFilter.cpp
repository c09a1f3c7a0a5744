#include "fx/filter/uTVNoiseFilter.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uTVNoiseFilter, uFilter, 0);

namespace {

constexpr f32 kTVNoiseMaskFallback = 2.0f;
constexpr u32 kTVNoiseStrip = 4;
constexpr u32 kTVNoiseBandStride = 12;

struct TVNoiseBandVertex {
    f32 mPosition[2];
    u32 mColour;
};
static_assert(sizeof(TVNoiseBandVertex) == kTVNoiseBandStride);

// A fresh draw of the shared generator, from 0 to 1.
f32 tvNoiseUnit() { return KxRandom::toUnit(kxGlobalRandom.next()); }

nDraw::Texture* tvNoiseDrawTexture(cResource* resource) { return uFilter::drawTextureOf(resource); }

cResource* tvNoiseLoad(const char* path) { return uFilter::loadTexture(path); }

}  // namespace

uTVNoiseFilter::uTVNoiseFilter() {
    mPriority = DEFAULT_PRIORITY;
    mpTVNoiseTexture = tvNoiseLoad("system\\filter\\TVNoise_LIN");
    mpTVMaskTexture = tvNoiseLoad("system\\filter\\TVMask_LIN");
}

uTVNoiseFilter::~uTVNoiseFilter() { destroy(); }

void uTVNoiseFilter::destroy() {
    setNoiseTexture(nullptr);
    setMaskTexture(nullptr);
    if (mpTempTexture != nullptr) mpTempTexture->release();
    mpTempTexture = nullptr;
}

void uTVNoiseFilter::setNoiseTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTVNoiseTexture, texture);
}

void uTVNoiseFilter::setMaskTexture(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTVMaskTexture, texture);
}

void uTVNoiseFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uTVNoiseFilter;
    list.add(KxProperty::field(this, "mNoisyUVOffset", KX_PROP_TYPE_VECTOR3, &mNoisyUVOffset));
    list.add(KxProperty::field(this, "mRandomUVOffset", KX_PROP_TYPE_BOOL, &mRandomUVOffset));
    list.add(KxProperty::field(this, "mNoisePower", KX_PROP_TYPE_F32, &mNoisePower));
    list.add(KxProperty::field(this, "mNoisePowerCroma", KX_PROP_TYPE_F32, &mNoisePowerCroma));
    list.add(KxProperty::field(this, "mScaleY", KX_PROP_TYPE_F32, &mScaleY));
    list.add(KxProperty::field(this, "mScaleCrCb", KX_PROP_TYPE_F32, &mScaleCrCb));
    KxProperty noise, mask;
    list.add(KxProperty::initCustom<&T::getNoiseTexture, &T::setNoiseTexture>(noise, this, "mpTVNoiseTexture",
                                                                             "resource", 0));
    list.add(KxProperty::field(this, "mScanlineSize", KX_PROP_TYPE_U32, &mScanlineSize));
    list.add(KxProperty::field(this, "mScanlineAlpha", KX_PROP_TYPE_F32, &mScanlineAlpha));
    list.add(KxProperty::initCustom<&T::getMaskTexture, &T::setMaskTexture>(mask, this, "mpTVMaskTexture",
                                                                           "resource", 0));
    list.add(KxProperty::field(this, "mEnableBlankScan", KX_PROP_TYPE_BOOL, &mEnableBlankScan));
    list.add(KxProperty::field(this, "mBlankSpeed", KX_PROP_TYPE_F32, &mBlankSpeed));
    list.add(KxProperty::field(this, "mBlankAlpha", KX_PROP_TYPE_U8, &mBlankAlpha));
    list.add(KxProperty::field(this, "mBlankSize", KX_PROP_TYPE_F32, &mBlankSize));
    list.add(KxProperty::field(this, "mShockNoiseFreq", KX_PROP_TYPE_F32, &mShockNoiseFreq));
    list.add(KxProperty::field(this, "mHSyncNoiseAmplitude", KX_PROP_TYPE_F32, &mHSyncNoiseAmplitude));
    list.add(KxProperty::field(this, "mVSyncNoiseAmplitude", KX_PROP_TYPE_F32, &mVSyncNoiseAmplitude));
    list.add(KxProperty::field(this, "mShockDetailReduction", KX_PROP_TYPE_F32, &mShockDetailReduction));
    list.add(KxProperty::field(this, "mHSyncBlankWidth", KX_PROP_TYPE_F32, &mHSyncBlankWidth));
    list.add(KxProperty::field(this, "mVSyncBlankWidth", KX_PROP_TYPE_F32, &mVSyncBlankWidth));
    list.add(KxProperty::field(this, "mVSyncBlankColor", KX_PROP_TYPE_VECTOR4, &mVSyncBlankColor));
    // Unnamed separators, not saved, on both sides of the temporary texture.
    list.add(KxProperty::marker(this, "", KX_PROP_TYPE_BUILTIN_COUNT, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mpTempTexture", KX_PROP_TYPE_CLASSREF, &mpTempTexture,
                               KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::marker(this, "", KX_PROP_TYPE_BUILTIN_COUNT, KX_PROP_TRANSIENT));
}

void uTVNoiseFilter::move() {
    if (mRandomUVOffset) {
        const f32 a = tvNoiseUnit();
        const f32 b = tvNoiseUnit();
        mNoisyUVOffset = KxVector3{b, a, 0.0f, 0.0f};
    }
    mBlankPosition -= mBlankSpeed;
    const f32 r = tvNoiseUnit();
    if (mShockFrames > 0) {
        mHSyncNoise = r * mShockHAmplitude;
        mVSyncNoise = (1.0f + 0.1f * tvNoiseUnit()) * mShockVAmplitude;
        mDetail = (1.0f + 0.1f * tvNoiseUnit()) * mShockDetailReduction;
        --mShockFrames;
        return;
    }
    if (r < mShockNoiseFreq) {
        mShockFrames = s32(kxGlobalRandom.next() & SHOCK_FRAMES_MASK);
        mShockHAmplitude = (2.0f * tvNoiseUnit() - 1.0f) * mHSyncNoiseAmplitude;
        mShockVAmplitude = (2.0f * tvNoiseUnit() - 1.0f) * mVSyncNoiseAmplitude;
        mShockPhase = tvNoiseUnit();
    }
    mHSyncNoise = mVSyncNoise = mDetail = 0.0f;
}

void uTVNoiseFilter::maskTiling(u32 width, u32 height, f32& across, f32& down) const {
    const nDraw::Texture* mask = tvNoiseDrawTexture(mpTVMaskTexture);
    if (mask == nullptr || mask->getWidth() == 0 || mask->getHeight() == 0) {
        across = down = kTVNoiseMaskFallback;
        return;
    }
    across = f32(width) / f32(mask->getWidth());
    down = f32(height) / f32(mask->getHeight());
}

void uTVNoiseFilter::noiseWords(f32 (&words)[NOISE_BLOCK_WORDS]) const {
    // A texture that could not be made reads as black: the shader leaves
    // its term out rather than darken or shift the picture.
    const f32 hasNoise = tvNoiseDrawTexture(mpTVNoiseTexture) != nullptr ? 1.0f : 0.0f;
    const f32 hasMask = tvNoiseDrawTexture(mpTVMaskTexture) != nullptr ? 1.0f : 0.0f;
    const f32 values[NOISE_BLOCK_WORDS] = {
        mNoisePower, mNoisePower * mNoisePowerCroma, mScaleY, mScaleCrCb,
        mNoisyUVOffset.x, mNoisyUVOffset.y, f32(mScanlineSize), mScanlineAlpha,
        mHSyncNoise, mVSyncNoise, mDetail, mShockPhase,
        mHSyncBlankWidth + 1.0f, mVSyncBlankWidth + 1.0f, hasNoise, hasMask,
        mVSyncBlankColor.x, mVSyncBlankColor.y, mVSyncBlankColor.z, mVSyncBlankColor.w,
    };
    std::memcpy(words, values, sizeof(values));
}

void uTVNoiseFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    nDraw::Texture* copy = draw.getScene()->getSceneCopy(SCENE_COPY_INDEX);
    if (copy == nullptr || copy->getWidth() == 0 || copy->getHeight() == 0) return;
    draw.setShaderObject(SOURCE_SAMPLER, SOURCE_SAMPLER);
    if (!draw.pushState(false)) return;
    applyPass(draw);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    draw.copyTarget(copy, 0, 0);
    draw.setTexture(SOURCE_TEXTURE, copy);
    draw.setTexture(SLOT_NOISE_TEXTURE, tvNoiseDrawTexture(mpTVNoiseTexture));
    draw.setTexture(SLOT_MASK_TEXTURE, tvNoiseDrawTexture(mpTVMaskTexture));
    const cDraw::Rect viewport = draw.getViewport();
    const f32 w = f32(copy->getWidth()), h = f32(copy->getHeight());
    if (f32* clamp = draw.setConstantBuffer(SLOT_CLAMP_BLOCK, false, 4)) {
        const f32 rect[4] = {(f32(viewport.mLeft) + 0.5f) / w, (f32(viewport.mTop) + 0.5f) / h,
                             (f32(viewport.mRight) - 0.5f) / w, (f32(viewport.mBottom) - 0.5f) / h};
        std::memcpy(clamp, rect, sizeof(rect));
    }
    if (f32* block = draw.setConstantBuffer(SLOT_NOISE_BLOCK, false, NOISE_BLOCK_WORDS)) {
        f32 words[NOISE_BLOCK_WORDS];
        noiseWords(words);
        std::memcpy(block, words, sizeof(words));
    }
    f32 across = 0.0f, down = 0.0f;
    maskTiling(u32(viewport.mRight - viewport.mLeft), u32(viewport.mBottom - viewport.mTop), across, down);
    draw.setTechnique(draw.identityOf(SHADER), 0);
    draw.setViewport(viewport);
    draw.drawOffsetScreenQuad(0.0f, 0.0f, kxDefaultBlendFactor.toWord(), 0.0f, 0.0f, across, down);
    if (mEnableBlankScan) drawBand(draw, copy->getHeight());
    draw.popState(false);
}

void uTVNoiseFilter::drawBand(cDraw& draw, u32 targetHeight) {
    using namespace nFilterSlots;
    // The band restarts at the top once it has left the bottom.
    if (mBlankPosition < -mBlankSize) mBlankPosition = f32(targetHeight);
    setScreenPassStates(draw, BLEND_BAND, kxDefaultBlendFactor.toWord());
    draw.setStreamLayout(0, draw.identityOf(SLOT_BAND_LAYOUT));
    draw.setTopology(kTVNoiseStrip);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, WORK_BAND);
    const f32 h = f32(targetHeight), p = mBlankPosition;
    const f32 s = 2.0f * p / h - 1.0f, u = (2.0f * p + mBlankSize) / h - 1.0f;
    const u32 colour = u32(mBlankAlpha) << 24;
    const TVNoiseBandVertex strip[4] = {{{-1.0f, s}, colour}, {{-1.0f, u}, colour}, {{1.0f, s}, colour}, {{1.0f, u}, colour}};
    draw.beginDraw();
    if (void* vertices = draw.allocVertices(4, kTVNoiseBandStride)) std::memcpy(vertices, strip, sizeof(strip));
    draw.endDraw();
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
}
