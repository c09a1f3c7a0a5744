#include "game/setqk/character/CharacterMotionCtrl.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/uCharacter.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterMotionCtrl, "nQK::uCharacter::cMotionCtrl", KxObject, 0);

namespace nQK {

void cCharacterMotionCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterMotionCtrl;
    addLayerProperties(list, this);
    list.add(KxProperty::accessor<&T::getBlendRate3, &T::setBlendRate3>(this, "BlendRate3", KX_PROP_TYPE_F32));
    addPartsAndEventProperties(list, this);
}

void cCharacterMotionCtrl::setMotion(u32 n) {
    uModelMotion* base = layer(0);
    if (base == nullptr) return;
    f32 interpolation = mpOwner->getActionBlendFrames();
    if ((mpOwner->mState & uCharacter::STATE_NO_START) != 0) interpolation = mpOwner->mScriptInterpolationFrame;
    f32 frame = 0.0f;
    if (n == base->mMotionNo) {
        if ((base->mState & uModelMotion::STATE_CROSS_FADE) != 0) return;
        frame = base->mFrame;
    }
    mpOwner->playMotion(n, interpolation, 0.0f, base->mSpeed, mMotionAttr);
    mEvent = 0;
    placeFrame(*base, frame);
}

void cCharacterMotionCtrl::setBlend1(u32 n) {
    if (mpOwner == nullptr) return;
    playBlend(1, n, mpOwner->getBlend1Frames());
    mpOwner->mBlend1Frames = 0.0f;
    mBlendNo1 = s32(n);
}

void cCharacterMotionCtrl::setBlend2(u32 n) {
    playBlend(2, n, 0.0f);
    mBlendNo2 = s32(n);
}

void cCharacterMotionCtrl::setBlend3(u32 n) {
    playBlend(3, n, 0.0f);
    mBlendNo3 = s32(n);
}

f32 cCharacterMotionCtrl::getFrameMax() const {
    const uModelMotion* base = layer(0);
    return base != nullptr ? base->mFrameMax : 0.0f;
}

bool cCharacterMotionCtrl::isMotionLooping() const {
    const uModelMotion* base = layer(0);
    return base != nullptr && (base->mAttr & uModelMotion::ATTR_NO_LOOP) == 0;
}

u32 cCharacterMotionCtrl::getMotionNo() const {
    const uModelMotion* base = layer(0);
    return base != nullptr ? base->mMotionNo : 0;
}

f32 cCharacterMotionCtrl::getBlendRate3() const {
    const uModelMotion* motion = layer(3);
    return motion != nullptr ? motion->mBlend : 0.0f;
}

void cCharacterMotionCtrl::setBlendRate3(f32 rate) {
    if (mpOwner == nullptr) return;
    const f32 v = std::clamp(rate, 0.0f, 1.0f);
    mpOwner->getMotionLayer(3).mBlend = v;
    mpOwner->getMotionLayer(0).mBlend = 1.0f - v;
}

}  // namespace nQK
