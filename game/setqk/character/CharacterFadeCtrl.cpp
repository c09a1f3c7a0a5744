#include "game/setqk/character/CharacterFadeCtrl.h"

#include <algorithm>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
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

void cCharacterFadeCtrl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mFrame", KX_PROP_TYPE_F32, &mFrame));
    list.add(KxProperty::field(this, "mFrameMax", KX_PROP_TYPE_F32, &mFrameMax));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mDelay", KX_PROP_TYPE_F32, &mDelay));
}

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
    const bool in = mDirection == FADE_IN;
    f32 value = 0.0f;
    if (mDelay > 0.0f) {
        value = in ? 0.0f : 1.0f;
    } else if (mFrameMax == 0.0f) {
        value = in ? 1.0f : 0.0f;
    } else {
        const f32 t = mFrame / mFrameMax;
        if (in) {
            value = t < 0.0f ? 0.0f : std::min(t, 1.0f);
        } else {
            value = t > 1.0f ? 0.0f : std::min(1.0f - t, 1.0f);
        }
    }
    applyValue(value);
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

void cCharacterColorFadeCtrl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mColor.r", KX_PROP_TYPE_F32, &mColor.x));
    list.add(KxProperty::field(this, "mColor.g", KX_PROP_TYPE_F32, &mColor.y));
    list.add(KxProperty::field(this, "mColor.b", KX_PROP_TYPE_F32, &mColor.z));
    list.add(KxProperty::field(this, "mColor.a", KX_PROP_TYPE_F32, &mColor.w));
    cCharacterFadeCtrl::buildPropertyList(list);
}

void cCharacterColorFadeCtrl::applyValue(f32 value) {
    if (mpOwner == nullptr) return;
    const KxVector4 colour{mColor.x + (1.0f - mColor.x) * value, mColor.y + (1.0f - mColor.y) * value,
                           mColor.z + (1.0f - mColor.z) * value, 1.0f};
    mpOwner->setBaseColor(colour);
}

}  // namespace nQK
