#include "game/setqk/character/CharacterMotionCtrl.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/setqk/character/uCharacter.h"

KX_DEFINE_CLASS_NAMED(nQK::cCharacterMotionCtrl, "nQK::uCharacter::cMotionCtrl", KxObject, 0);

namespace nQK {

namespace {

// A new blend motion starts at frame 1; the timelines set its frame and
// speed right after.
constexpr f32 BLEND_START_FRAME = 1.0f;

// The frame and previous frame of a layer, kept below the motion's end.
void placeFrame(uModelMotion& layer, f32 frame) {
    const f32 placed = frame > layer.mFrameMax ? layer.mFrameMax - 1.0f : frame;
    layer.mFrame = placed;
    layer.mPosition = placed;
}

}  // namespace

void cCharacterMotionCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterMotionCtrl;
    list.add(KxProperty::accessor<&T::getMotionNo, &T::setMotionValue>(this, "MotionNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getFrame, &T::setFrame>(this, "Frame", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getSpeed, &T::setSpeed>(this, "Speed", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlend1, &T::setBlend1Value>(this, "BlendNo1", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBlendFrame1, &T::setBlendFrame1>(this, "BlendFrame1", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlendSpeed1, &T::setBlendSpeed1>(this, "BlendSpeed1", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlend2, &T::setBlend2Value>(this, "BlendNo2", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBlendFrame2, &T::setBlendFrame2>(this, "BlendFrame2", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlendSpeed2, &T::setBlendSpeed2>(this, "BlendSpeed2", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlend3, &T::setBlend3Value>(this, "BlendNo3", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBlendFrame3, &T::setBlendFrame3>(this, "BlendFrame3", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlendSpeed3, &T::setBlendSpeed3>(this, "BlendSpeed3", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getBlendRate3, &T::setBlendRate3>(this, "BlendRate3", KX_PROP_TYPE_F32));
    list.add(KxProperty::arrayAccessor<&T::getPartsDisp, &T::setPartsDisp, &T::getPartsCount, &T::resizeNothing>(
        this, "PartsDisp", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getEvent, &T::setEvent>(this, "Event", KX_PROP_TYPE_U8));
    list.add(KxProperty::field(this, "mEventEnable", KX_PROP_TYPE_BOOL, &mEventEnable));
}

uModelMotion* cCharacterMotionCtrl::layer(u32 k) const {
    return mpOwner != nullptr && k < uModel::LAYER_NUM ? &mpOwner->getMotionLayer(k) : nullptr;
}

void cCharacterMotionCtrl::setMotionAttr(u32 attr) {
    mMotionAttr = attr;
    if (mpOwner == nullptr) return;
    for (u32 k = 0; k < uModel::LAYER_NUM; ++k) mpOwner->getMotionLayer(k).mAttr = attr;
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

void cCharacterMotionCtrl::playBlend(u32 k, u32 n, f32 interpolation) {
    if (mpOwner == nullptr) return;
    mpOwner->playMotionLayer(k, n, interpolation, BLEND_START_FRAME, f32(mMotionAttr), 0);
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

void cCharacterMotionCtrl::setFrame(f32 frame) {
    if (uModelMotion* base = layer(0)) placeFrame(*base, frame);
}

f32 cCharacterMotionCtrl::getFrame() const { return getLayerFrame(0); }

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

f32 cCharacterMotionCtrl::getSpeed() const { return getLayerSpeed(0); }
void cCharacterMotionCtrl::setSpeed(f32 speed) { setLayerSpeed(0, speed); }

f32 cCharacterMotionCtrl::getLayerFrame(u32 k) const {
    const uModelMotion* motion = layer(k);
    return motion != nullptr ? motion->mFrame : 0.0f;
}

void cCharacterMotionCtrl::setLayerFrame(u32 k, f32 frame) {
    if (uModelMotion* motion = layer(k)) motion->mFrame = motion->mPosition = frame;
}

f32 cCharacterMotionCtrl::getLayerSpeed(u32 k) const {
    const uModelMotion* motion = layer(k);
    return motion != nullptr ? motion->mSpeed : 0.0f;
}

void cCharacterMotionCtrl::setLayerSpeed(u32 k, f32 speed) {
    if (uModelMotion* motion = layer(k)) motion->mSpeed = speed;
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

bool cCharacterMotionCtrl::getPartsDisp(u32 index) const {
    return mpOwner != nullptr && index < PARTS_NUM && mpOwner->getPartsDisp(index);
}

void cCharacterMotionCtrl::setPartsDisp(bool on, u32 index) {
    if (mpOwner != nullptr && index < PARTS_NUM) mpOwner->setPartsDisp(on, index);
}

}  // namespace nQK
