#include "game/setqk/character/CharacterFadeCtrl.h"

#include <algorithm>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/CharacterFadeParts.h"
#include "game/setqk/character/uCharacter.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(nQK::cCharacterFadeCtrl, "nQK::uCharacter::cFadeCtrl", KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterAlphaFadeCtrl, "nQK::uCharacter::cAlphaFadeCtrl", nQK::cCharacterFadeCtrl, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterColorFadeCtrl, "nQK::uCharacter::cColorFadeCtrl", nQK::cCharacterFadeCtrl, 0);

namespace nQK {

namespace {

// The main system's frame delta: one frame at the nominal rate.
f32 frameDelta() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mDeltaTime : 1.0f;
}

}  // namespace

void cCharacterFadeCtrl::buildPropertyList(KxPropertyList& list) { nCharacterFade::addTimingProperties(list, this); }

void cCharacterFadeCtrl::start(s32 direction, f32 frames) {
    mFrame = 0.0f;
    mDirection = direction;
    if (frames > 0.0f) {
        mFrameMax = frames;
        mSpeed = 1.0f;
        return;
    }
    mFrameMax = 0.0f;
    mSpeed = 0.0f;
    apply();
}

void cCharacterFadeCtrl::update() {
    if (mDelay > 0.0f) {
        mDelay -= mpOwner != nullptr ? mpOwner->mDeltaTime : 1.0f;
        apply();
        return;
    }
    if (mSpeed != 0.0f) {
        mFrame += mSpeed * frameDelta();
        if (mFrame >= mFrameMax) mFrame = mFrameMax = mSpeed = 0.0f;
    }
    apply();
}

bool cCharacterFadeCtrl::isFading() { return mSpeed != 0.0f || mDelay > 0.0f; }

void cCharacterFadeCtrl::apply() {
    applyValue(nCharacterFade::fadeValue(mDirection == FADE_IN, mFrame, mFrameMax, mDelay));
}

// ---- Alpha ----

bool cCharacterAlphaFadeCtrl::isFading() {
    if ((mSpeed == 0.0f && mDelay <= 0.0f) || mFrameMax <= 0.0f) return false;
    if (mFrame <= 0.0f) return true;
    return mDirection == FADE_IN ? getAlpha() < 1.0f - END_MARGIN : getAlpha() > END_MARGIN;
}

void cCharacterAlphaFadeCtrl::applyValue(f32 value) {
    if (mpOwner == nullptr) return;
    mpOwner->mTransparency = value * mAlphaScale;
    if (uAppModel* shadow = mpOwner->getShadowModel()) shadow->mTransparency = value * mAlphaScale * 0.5f;
}

f32 cCharacterAlphaFadeCtrl::getAlpha() { return mpOwner != nullptr ? mpOwner->mTransparency : 1.0f; }

void cCharacterAlphaFadeCtrl::setAlpha(f32 alpha) { mAlphaScale = std::clamp(alpha, 0.0f, 1.0f); }

// ---- Colour ----

void cCharacterColorFadeCtrl::buildPropertyList(KxPropertyList& list) { nCharacterFade::addColourProperties(list, this); }

void cCharacterColorFadeCtrl::applyValue(f32 value) {
    if (mpOwner != nullptr) mpOwner->setBaseColor(nCharacterFade::towardWhite(mColor, value));
}

}  // namespace nQK
