#include "game/setvx/character/CharacterControllers.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/scenario/VXScenario.h"
#include "game/setqk/character/CharacterFadeParts.h"
#include "game/setvx/character/uCharacter.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(nVX::cCharacterFadeCtrl, "nVX::uCharacter::cFadeCtrl", KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterAlphaFadeCtrl, "nVX::uCharacter::cAlphaFadeCtrl", nVX::cCharacterFadeCtrl, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterColorFadeCtrl, "nVX::uCharacter::cColorFadeCtrl", nVX::cCharacterFadeCtrl, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterMaterialCtrl, "nVX::uCharacter::cMaterialCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterMaterial, "nVX::uCharacter::cMaterialCtrl::cMaterial", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterFaceCtrl, "nVX::uCharacter::cFaceCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterQuakeCtrl, "nVX::uCharacter::cQuakeCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterFlashCtrl, "nVX::uCharacter::cFlashCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterSeCtrl, "nVX::uCharacter::cSeCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nVX::cCharacterBgmCtrl, "nVX::uCharacter::cBgmCtrl", KxObject, 0);

namespace nVX {

namespace {

// The scenario manager running now; the VX set's derives from the QK set's,
// whose quake and flash it uses.
nQK::sScenario* runningScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&nQK::sScenario::DTI) ? static_cast<nQK::sScenario*>(current) : nullptr;
}

constexpr u32 FLASH_KIND = 1;

}  // namespace

// ---- Fades ----

void cCharacterFadeCtrl::buildPropertyList(KxPropertyList& list) { nCharacterFade::addTimingProperties(list, this); }

void cCharacterFadeCtrl::start(s32 mode, f32 frames) {
    if (mpOwner == nullptr) return;
    mFrame = 0.0f;
    mMode = mode;
    if (frames <= 0.0f) {
        mFrameMax = 0.0f;
        mSpeed = 0.0f;
        apply();
        return;
    }
    mFrameMax = frames;
    mSpeed = 1.0f;
}

void cCharacterFadeCtrl::update() {
    if (mpOwner == nullptr) return;
    if (mDelay > 0.0f) {
        mDelay -= mpOwner->mDeltaTime;
    } else if (mSpeed != 0.0f) {
        mFrame += mSpeed * mpOwner->mDeltaTime;
        if (mFrame >= mFrameMax) mFrame = mFrameMax = mSpeed = 0.0f;
    }
    apply();
}

void cCharacterFadeCtrl::apply() {
    if (mpOwner != nullptr) setValue(nCharacterFade::fadeValue(mMode == FADE_IN, mFrame, mFrameMax, mDelay));
}

void cCharacterAlphaFadeCtrl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mAlpha", KX_PROP_TYPE_F32, &mAlpha));
    cCharacterFadeCtrl::buildPropertyList(list);
}

void cCharacterAlphaFadeCtrl::setValue(f32 value) {
    if (mpOwner != nullptr) mpOwner->mTransparency = value * mAlpha;
}

f32 cCharacterAlphaFadeCtrl::getValue() const { return mpOwner != nullptr ? mpOwner->mTransparency : 1.0f; }

void cCharacterAlphaFadeCtrl::setAlpha(f32 alpha) { mAlpha = std::clamp(alpha, 0.0f, 1.0f); }

void cCharacterColorFadeCtrl::buildPropertyList(KxPropertyList& list) { nCharacterFade::addColourProperties(list, this); }

void cCharacterColorFadeCtrl::setValue(f32 value) {
    if (mpOwner != nullptr) mpOwner->setBaseColor(nCharacterFade::towardWhite(mColor, value));
}

// ---- Material controls ----

void cCharacterMaterial::buildPropertyList(KxPropertyList& list) { nCharacterMaterial::addControlProperties(list, this); }

void cCharacterMaterial::setBaseUVOffset(KxVector2 offset) {
    if (mpOwner == nullptr || mControlId < 0) return;
    f32 pair[2] = {offset.x, offset.y};
    mpOwner->addEyeOffset(mControlId, pair);
    mUVOffset = KxVector2{pair[0], -pair[1]};
    mpOwner->setMaterialUVOffset(mControlId, KxVector4{pair[0], -pair[1], 0.0f, 0.0f});
}

KxVector2 cCharacterMaterial::getBaseUVScale() const { return nCharacterMaterial::readUVScale(mpOwner, mControlId); }

void cCharacterMaterial::setBaseUVScale(KxVector2 scale) {
    if (mpOwner == nullptr || mControlId < 0) return;
    mpOwner->setMaterialUVScale(mControlId, KxVector4{scale.x, scale.y, 0.0f, 0.0f});
}

KxVector4 cCharacterMaterial::getBaseColor() const { return nCharacterMaterial::readBaseColor(mpOwner, mControlId); }

void cCharacterMaterial::setBaseColor(KxVector4 colour) {
    if (mpOwner == nullptr || mControlId < 0) return;
    mpOwner->setMaterialColor(mControlId, colour);
}

// The texture of the material whose index is mControlId (the first for a
// negative id), as the texture resource of the model's material data.
cResource* cCharacterMaterial::getTexture() const {
    const u32 count = mpOwner != nullptr ? mpOwner->getMaterialNum() : 0;
    const u32 index = mControlId < 0 ? 0 : u32(mControlId);
    return index < count ? nCharacterMaterial::findBaseTexture(*mpOwner, index) : nullptr;
}

void cCharacterMaterial::setTexture(cResource* texture) {
    if (mpOwner != nullptr) nCharacterMaterial::setBaseTexture(*mpOwner, mControlId, texture);
}

// ---- Face, quake and flash ----

void cCharacterFaceCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterFaceCtrl;
    list.add(KxProperty::accessor<&T::getSet, &T::set>(this, "set", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFacialIndex", KX_PROP_TYPE_U32, &mFacialIndex));
}

void cCharacterFaceCtrl::set(u32 value) {
    if (value != APPLY || mpOwner == nullptr) return;
    mpOwner->mActionCtrl.mUpperFacialIndex = mFacialIndex;
    mpOwner->mActionCtrl.mLowerFacialIndex = mFacialIndex;
}

void cCharacterQuakeCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterQuakeCtrl;
    list.add(KxProperty::accessor<&T::getPower, &T::setPower>(this, "Power", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getFrame, &T::setFrame>(this, "Frame", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getEnable, &T::setEnable>(this, "Enable", KX_PROP_TYPE_U32));
    list.add(KxProperty::event<&T::start>(this, "start"));
}

void cCharacterQuakeCtrl::start(u32 value) {
    if (mPower < 0) return;
    if (!((value == START_ENABLED && mEnable != 0) || value == START_ALWAYS)) return;
    if (nQK::sScenario* scenario = runningScenario()) scenario->startQuake(mPower, mFrame);
    mEnable = 0;
}

void cCharacterFlashCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterFlashCtrl;
    list.add(KxProperty::accessor<&T::getEnable, &T::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::event<&T::flash>(this, "flash"));
}

void cCharacterFlashCtrl::flash(u32 value) {
    if (!mEnable || value == 0) return;
    if (nQK::sScenario* scenario = runningScenario()) scenario->startFlash(FLASH_KIND);
    mEnable = false;
}

// ---- Sound ----

cCharacterSeCtrl::~cCharacterSeCtrl() {
    if (mSeNo >= OWN_SE_LIMIT) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopSeNowVX(s32(mSeType), s32(mSeNo));
}

void cCharacterSeCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterSeCtrl;
    list.add(KxProperty::accessor<&T::getSeType, &T::setSeType>(this, "mSeType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSeNo", KX_PROP_TYPE_U32, &mSeNo));
    list.add(KxProperty::accessor<&T::getBgm, &T::setBgm>(this, "BGM", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mPlayFlag", KX_PROP_TYPE_BOOL, &mPlayFlag));
    list.add(KxProperty::field(this, "mMarker", KX_PROP_TYPE_S32, &mMarker));
    list.add(KxProperty::event<&T::play>(this, "play"));
    list.add(KxProperty::event<&T::stop>(this, "stop"));
    list.add(KxProperty::field(this, "mUseCoord", KX_PROP_TYPE_BOOL, &mUseCoord));
    list.add(KxProperty::field(this, "mCheckPlaying", KX_PROP_TYPE_BOOL, &mCheckPlaying));
}

void cCharacterSeCtrl::play(u32 value) {
    if (value == 0) return;
    if (value == PLAY_STOP) {
        sAppSound* sound = sAppSound::getInstance();
        if (sound != nullptr && sound->isSePlayingVX(s32(mSeType), s32(mSeNo))) sound->stopSeVX(s32(mSeType), s32(mSeNo));
        return;
    }
    if (mPlayFlag && value != PLAY_SECOND_ONLY) playMain();
    if (mSecondArmed && value != PLAY_MAIN_ONLY && mSecondNo != -1) playSecond();
}

void cCharacterSeCtrl::playMain() {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr || mpOwner == nullptr) return;
    const s32 type = s32(mSeType);
    const s32 number = s32(mSeNo);
    const bool playing = (sound->isSeLoopingVX(type, number) || mCheckPlaying) && sound->isSePlayingVX(type, number);
    if (playing || sound->isSePendingVX(type, number)) return;
    sound->requestSeVX(type, number, mpOwner, mUseCoord);
}

void cCharacterSeCtrl::playSecond() {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (!sound->isSePlayingVX(s32(mSecondType), mSecondNo)) sound->requestSeVX(s32(mSecondType), mSecondNo, nullptr, true);
    mSecondNo = -1;
}

void cCharacterSeCtrl::stop(u32 value) {
    if (!mStopArmed) return;
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (value == STOP_ARMED && mStopNo != -1) sound->stopSeNowVX(s32(mStopType), mStopNo);
        nCharacterSe::stopGroup(*sound, value);
    }
    mStopNo = -1;
    if (value != 0) mStopArmed = false;
}

}  // namespace nVX
