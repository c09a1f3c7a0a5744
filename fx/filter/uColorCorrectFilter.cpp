#include "fx/filter/uColorCorrectFilter.h"

#include <cmath>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterAttenuation.h"
#include "fx/filter/FilterCurveTable.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uColorCorrectFilter, uFilter, 0);
KX_DEFINE_CLASS_NAMED(uColorCorrectFilter::Corrector, "uColorCorrectFilter::Corrector", KxObject, 0);

namespace {


bool isIdentityToneCurve(const KxHermiteCurve& curve) {
    return std::memcmp(&curve, &cColorCorrectParam::identityCurve(), sizeof(KxHermiteCurve)) == 0;
}

// Bakes the three curves into the tone table, one channel a line.
void drawToneTable(cDraw& draw, cColorCorrectParam& block) {
    using T = uColorCorrectFilter;
    if (block.mpToneMap == nullptr) return;
    draw.setSceneTarget(0, false);
    draw.setBasePriority(T::TONE_TABLE_PRIORITY);
    const KxHermiteCurve* const curves[nFilterCurveTable::CHANNEL_NUM] = {&block.mToneCurveR, &block.mToneCurveG,
                                                                         &block.mToneCurveB, nullptr};
    nFilterCurveTable::draw(draw, block.mpToneMap, curves, T::WORK_DRAW_CURVE);
}

}  // namespace

// ---- cColorCorrectParam ----

const KxHermiteCurve& cColorCorrectParam::identityCurve() { return nFilterCurveTable::identityCurve(); }

cColorCorrectParam::cColorCorrectParam() = default;

nDraw::Texture* cColorCorrectParam::createToneMapTexture() {
    if (mpToneMap != nullptr) {
        mpToneMap->release();
        mpToneMap = nullptr;
    }
    mpToneMap = nFilterCurveTable::createToneTable();
    return mpToneMap;
}

void cColorCorrectParam::releaseTextures() {
    if (mpToneMap != nullptr) {
        mpToneMap->release();
        mpToneMap = nullptr;
    }
    setVolumeTexture(nullptr);
}

void cColorCorrectParam::setVolumeTexture(rTexture* texture) {
    if (texture == mpVolumeColorCorrect) return;
    // Without a resource manager no reference can be counted: keep none.
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return;
    cResource* held = mpVolumeColorCorrect;
    manager->hold(held, texture);
    mpVolumeColorCorrect = static_cast<rTexture*>(held);
}

void cColorCorrectParam::updateColorMatrix() { mColorMatrix = kxCorrectorProduct(mCorrectors); }

void cColorCorrectParam::copySettings(const cColorCorrectParam& other) {
    if (&other == this) return;
    for (u32 i = 0; i < CORRECTOR_NUM; ++i) mCorrectors[i] = other.mCorrectors[i];
    mPos = other.mPos;
    mColorMatrix = other.mColorMatrix;
    mToneCurveR = other.mToneCurveR;
    mToneCurveG = other.mToneCurveG;
    mToneCurveB = other.mToneCurveB;
    mGamma = other.mGamma;
    mStartZ = other.mStartZ;
    mEndZ = other.mEndZ;
    mAttenuationEnable = other.mAttenuationEnable;
    mLightDir = other.mLightDir;
    mAngleStart = other.mAngleStart;
    mAngleEnd = other.mAngleEnd;
    mAngleFloor = other.mAngleFloor;
    mAngleAttenuationEnable = other.mAngleAttenuationEnable;
    mAngleBothSides = other.mAngleBothSides;
    mAngleUseMin = other.mAngleUseMin;
    mEdgeAttenuationEnable = other.mEdgeAttenuationEnable;
    mEdgeFadeWidth = other.mEdgeFadeWidth;
    mEdgeFloor = other.mEdgeFloor;
    mVolumeInterpolateQuality = other.mVolumeInterpolateQuality;
    setVolumeTexture(other.mpVolumeColorCorrect);
}

bool cColorCorrectParam::curvesChanged() const {
    return !isIdentityToneCurve(mToneCurveR) || !isIdentityToneCurve(mToneCurveG) || !isIdentityToneCurve(mToneCurveB);
}

bool cColorCorrectParam::matrixChanged() const {
    const KxMatrix44 identity = KxMatrix44::identity();
    for (u32 i = 0; i < 4; ++i) {
        for (u32 j = 0; j < 4; ++j) {
            if (mColorMatrix.m[i][j] != identity.m[i][j]) return true;
        }
    }
    return false;
}

// ---- uColorCorrectFilter ----

uColorCorrectFilter::uColorCorrectFilter() {
    mPriority = DEFAULT_PRIORITY;
    mParam.createToneMapTexture();
}

void uColorCorrectFilter::Corrector::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mFactor", KX_PROP_TYPE_VECTOR3, &mFactor));
    list.add(KxProperty::field(this, "mFactor2", KX_PROP_TYPE_VECTOR3, &mFactor2));
}

void uColorCorrectFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uColorCorrectFilter;
    cColorCorrectParam& p = mParam;
    list.add(KxProperty::arrayAccessor<&T::getCorrectorValue, nullptr, &T::getCorrectorCount, &T::resizeNothing>(
        this, "mCorrector", KX_PROP_TYPE_CLASS));
    list.add(KxProperty::accessor<&T::getToneCurveRGB, &T::setToneCurveRGB>(this, "ToneCurveRGB",
                                                                             KX_PROP_TYPE_HERMITECURVE, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mGamma", KX_PROP_TYPE_VECTOR3, &p.mGamma));
    list.add(KxProperty::field(this, "mpToneMap", KX_PROP_TYPE_CLASSREF, &p.mpToneMap, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mToneCurveR", KX_PROP_TYPE_HERMITECURVE, &p.mToneCurveR));
    list.add(KxProperty::field(this, "mToneCurveG", KX_PROP_TYPE_HERMITECURVE, &p.mToneCurveG));
    list.add(KxProperty::field(this, "mToneCurveB", KX_PROP_TYPE_HERMITECURVE, &p.mToneCurveB));
    list.add(KxProperty::field(this, "mVolumeInterpolateQuality", KX_PROP_TYPE_U32, &p.mVolumeInterpolateQuality));
    KxProperty volume;
    list.add(KxProperty::initCustom<&T::getVolumeTexture, &T::setVolumeTexture>(volume, this, "mpVolumeColorCorrect",
                                                                                "resource", 0));
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &p.mPos));
    list.add(KxProperty::accessor<&T::getStartZ, &T::setStartZ>(this, "mStartZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getEndZ, &T::setEndZ>(this, "mEndZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mAttenuationEnable", KX_PROP_TYPE_U32, &p.mAttenuationEnable));
}

void uColorCorrectFilter::setToneCurveRGB(const KxHermiteCurve& curve) {
    mParam.mToneCurveR = curve;
    mParam.mToneCurveG = curve;
    mParam.mToneCurveB = curve;
}

void uColorCorrectFilter::updateAttenuationEnable() {
    mParam.mAttenuationEnable = mParam.mStartZ != 0.0f || mParam.mEndZ != 0.0f ? 1 : 0;
}

void uColorCorrectFilter::setStartZ(f32 value) {
    mParam.mStartZ = value;
    updateAttenuationEnable();
}

void uColorCorrectFilter::setEndZ(f32 value) {
    mParam.mEndZ = value;
    updateAttenuationEnable();
}

void uColorCorrectFilter::move() { mParam.mColorMatrix = kxCorrectorProduct(mCorrector); }

void uColorCorrectFilter::draw(cDraw& draw) {
    if (draw.getScene() == nullptr) return;
    drawCorrection(draw, *this, mParam, 1.0f);
}

void uColorCorrectFilter::drawCorrection(cDraw& draw, const uFilter& owner, cColorCorrectParam& block, f32 strength) {
    using namespace nFilterSlots;
    if (!uFilter::canDrawScreenPass(draw, true)) return;
    bool blend = false;
    strength = filterAttenuatedStrength(draw, block, strength, blend);
    const f32 gamma[3] = {1.0f + (block.mGamma.x - 1.0f) * strength, 1.0f + (block.mGamma.y - 1.0f) * strength,
                          1.0f + (block.mGamma.z - 1.0f) * strength};
    const bool gammaChanged = gamma[0] != 1.0f || gamma[1] != 1.0f || gamma[2] != 1.0f;
    const bool matrixChanged = block.matrixChanged();
    const bool curvesChanged = block.curvesChanged();
    rTexture* volume = block.getVolumeTexture();
    if (!gammaChanged && !matrixChanged && !curvesChanged && volume == nullptr) return;
    nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* copy = scene->getSceneCopy(SCENE_COPY_INDEX);
    // Without a frame copy there is no source: an opaque quad would black the view.
    if (copy == nullptr) return;
    const cDraw::Rect viewport = draw.getViewport();
    // The level saves only the camera slots: the blocks below stay bound
    // after the pop, so each is written, neutral values too, lest a later
    // correction inherit an earlier one's.
    if (!draw.pushState(false)) return;
    if (f32* words = draw.setConstantBuffer(SLOT_GAMMA, true, 3)) {
        for (u32 i = 0; i < 3; ++i) words[i] = 1.0f / gamma[i];
    }
    if (f32* words = draw.setConstantBuffer(SLOT_STRENGTH, true, 4)) {
        const f32 values[4] = {1.0f, 1.0f, 1.0f, blend ? strength : 1.0f};
        std::memcpy(words, values, sizeof(values));
    }
    // Without a tone table (its allocation failed) the curves cannot be
    // baked: they are left out rather than read from nothing, which is black.
    const bool toneTable = curvesChanged && block.mpToneMap != nullptr;
    if (toneTable) drawToneTable(draw, block);
    uFilter::setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    owner.applyPass(draw);
    draw.copyTargetRect(viewport, viewport.mLeft, viewport.mTop, copy, 0, 0);
    draw.setTexture(SOURCE_TEXTURE, copy);
    const sRender* render = sRender::getInstance();
    nDraw::Texture* volumeTexture = volume != nullptr ? volume->getTexture() : nullptr;
    if (volume != nullptr) {
        draw.setTexture(SLOT_VOLUME_TABLE, volumeTexture);
        draw.setShaderObject(SLOT_VOLUME_LOOKUP,
                             block.mVolumeInterpolateQuality == 0 ? SLOT_VOLUME_LOOKUP : VOLUME_LOOKUP_SMOOTH);
        draw.setShaderObject(PIXEL_WORK, render != nullptr && render->mSRGBEnable ? WORK_VOLUME_SRGB : WORK_VOLUME);
    } else if (toneTable) {
        draw.setTexture(SLOT_TONE_TABLE, block.mpToneMap);
        draw.setShaderObject(PIXEL_WORK, WORK_TONE_TABLE);
    } else {
        draw.setShaderObject(PIXEL_WORK, WORK_PLAIN);
    }
    if (f32* words = draw.setConstantBuffer(SLOT_MATRIX, true, 16)) std::memcpy(words, block.mColorMatrix.m, 64);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setViewport(viewport);
    const nDraw::Texture* full = scene->getMainColour();
    const cDraw::QuadSize size = full != nullptr ? cDraw::QuadSize{full->getWidth(), full->getHeight()}
                                                 : cDraw::QuadSize{u32(viewport.mRight), u32(viewport.mBottom)};
    draw.drawScreenQuad(viewport, size);
    // The level keeps only the camera slots: the work goes back to its
    // default, lest the next user of the filter shader draw a correction.
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.popState(false);
}
