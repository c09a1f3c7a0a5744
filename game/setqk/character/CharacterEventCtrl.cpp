#include "game/setqk/character/CharacterEventCtrl.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/sound/sAppSound.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterSeCtrl, "nQK::uCharacter::cSeCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterBgmCtrl, "nQK::uCharacter::cBgmCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterQuakeCtrl, "nQK::uCharacter::cQuakeCtrl", KxObject, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterFlashCtrl, "nQK::uCharacter::cFlashCtrl", KxObject, 0);

namespace nQK {

namespace {

sScenario* scenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

}  // namespace

// ---- SE ----

cCharacterSeCtrl::~cCharacterSeCtrl() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopSeNowQK(s32(mSeType), s32(mSeNo));
}

void cCharacterSeCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterSeCtrl;
    list.add(KxProperty::accessor<&T::getSeType, &T::setSeType>(this, "mSeType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSeNo", KX_PROP_TYPE_U32, &mSeNo));
    list.add(KxProperty::accessor<&T::getSeType2, &T::setSeType2>(this, "mSeType2", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mSeNo2", KX_PROP_TYPE_U32, &mSeNo2));
    list.add(KxProperty::accessor<&T::getBgm, &T::setBgm>(this, "BGM", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mPlayFlag", KX_PROP_TYPE_BOOL, &mPlayFlag));
    list.add(KxProperty::field(this, "mMarker", KX_PROP_TYPE_S32, &mMarker));
    list.add(KxProperty::event<&T::play>(this, "play"));
    list.add(KxProperty::event<&T::play2>(this, "play2"));
    list.add(KxProperty::event<&T::play>(this, "playScript"));
    list.add(KxProperty::event<&T::stop>(this, "stop"));
    list.add(KxProperty::field(this, "mEnableStopSe", KX_PROP_TYPE_BOOL, &mEnableStopSe));
    list.add(KxProperty::field(this, "mUseCoord", KX_PROP_TYPE_BOOL, &mUseCoord));
    list.add(KxProperty::field(this, "mCheckPlaying", KX_PROP_TYPE_BOOL, &mCheckPlaying));
}

void cCharacterSeCtrl::play(u32 value) {
    if (value == 0) return;
    sAppSound* sound = sAppSound::getInstance();
    if (value == EVENT_STOP) {
        if (sound != nullptr) sound->stopSeQK(s32(mSeType), s32(mSeNo));
        return;
    }
    playSe(value, mSeType, mSeNo);
    if (mFollowSeEnable == 0 || value == EVENT_NO_FOLLOW || mFollowSeNo == -1 || sound == nullptr) return;
    if (sound->isSePlayingQK(s32(mFollowSeType), mFollowSeNo)) return;
    sound->requestSeQK(s32(mFollowSeType), mFollowSeNo, nullptr, true);
    mFollowSeNo = -1;
}

void cCharacterSeCtrl::play2(u32 value) {
    if (value == 0) return;
    if (value == EVENT_STOP) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopSeQK(s32(mSeType2), s32(mSeNo2));
        return;
    }
    playSe(value, mSeType2, mSeNo2);
}

void cCharacterSeCtrl::playSe(u32 value, u32 type, u32 number) {
    sAppSound* sound = sAppSound::getInstance();
    if (!mPlayFlag || value == EVENT_FOLLOW_ONLY || sound == nullptr || mpOwner == nullptr) return;
    const s32 t = s32(type);
    const s32 n = s32(number);
    if (sound->isSePlayingQK(t, n) && (sound->isSeLoopingQK(t, n) || mCheckPlaying)) return;
    if (sound->isSePendingQK(t, n)) return;
    sound->requestSeQK(t, n, mpOwner, mUseCoord);
}

void cCharacterSeCtrl::stop(u32 value) {
    if (!mEnableStopSe || value == 0) return;
    sAppSound* sound = sAppSound::getInstance();
    if (sound != nullptr) {
        if (value == nCharacterSe::STOP_ARMED && mStopSeNo != -1) sound->stopSeNowQK(s32(mStopSeType), mStopSeNo);
        nCharacterSe::stopGroup(*sound, value);
    }
    mStopSeNo = -1;
    mEnableStopSe = false;
}

// ---- Quake ----

void cCharacterQuakeCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterQuakeCtrl;
    list.add(KxProperty::accessor<&T::getEnable, &T::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getPower, &T::setPower>(this, "Power", KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getFrame, &T::setFrame>(this, "Frame", KX_PROP_TYPE_F32));
    list.add(KxProperty::event<&T::start>(this, "start"));
}

void cCharacterQuakeCtrl::arm(bool on) {
    mEnable = on ? 1 : 0;
    mRepeat = 1;
    mTypeOverride = -1;
}

void cCharacterQuakeCtrl::start(u32 value) {
    const s32 type = mTypeOverride >= 0 ? mTypeOverride : mPower;
    if (type < 0) return;
    const bool fires = (mEnable != 0 && value != 0) || (mRepeat != 0 && (value == EVENT_LAST || value == EVENT_REPEAT));
    if (!fires) return;
    if (sScenario* current = scenario()) current->startQuake(type, mFrame);
    if (value == EVENT_REPEAT) return;
    disarm();
    if (value == EVENT_LAST) mRepeat = 0;
}

// ---- Flash ----

void cCharacterFlashCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterFlashCtrl;
    list.add(KxProperty::accessor<&T::getEnable, &T::setEnable>(this, "Enable", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::event<&T::flash>(this, "flash"));
}

void cCharacterFlashCtrl::flash(u32 value) {
    if (value == 0 || (mEnable == 0 && value != EVENT_UNARMED)) return;
    if (sScenario* current = scenario()) current->startFlash(FLASH_KIND);
    mEnable = 0;
}

}  // namespace nQK
