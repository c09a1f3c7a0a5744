#pragma once
// nQK::uCharacter::cMotionCtrl: the property front of a character's model
// layers that the action timelines write: layer 0 carries the body motion,
// layer 1 the lower face, layer 2 the upper face and layer 3 a free blend
// with its own weight. It also keeps the event byte the timelines raise.
#include "core/object/KxObject.h"

class uModelMotion;

namespace nQK {

class uCharacter;

class cCharacterMotionCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterMotionCtrl)

public:
    static constexpr u32 PARTS_NUM = 128;
    static constexpr u32 MIRROR_BIT = 1u << 8;

    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    // Motion n on layer 0, blended by the character's action blend frames;
    // the motion already playing continues from its frame.
    void setMotion(u32 n);
    // Motion n on layer 1, 2 or 3.
    void setBlend1(u32 n);
    void setBlend2(u32 n);
    void setBlend3(u32 n);
    void setFrame(f32 frame);
    f32 getFrame() const;
    f32 getFrameMax() const;
    bool isMotionLooping() const;
    void setEventEnable(bool on) { mEventEnable = on; }
    // The attribute word of layer 0's motions; copied into every layer.
    void setMotionAttr(u32 attr);
    // Part `index` of the model's parts display; 128 or more names none.
    bool getPartsDisp(u32 index) const;
    void setPartsDisp(bool on, u32 index);

    uCharacter* mpOwner = nullptr;
    s32 mBlendNo1 = -1;
    s32 mBlendNo2 = -1;
    s32 mBlendNo3 = -1;
    u32 mMotionAttr = 0;
    u8 mEvent = 0;
    bool mEventEnable = false;

private:
    uModelMotion* layer(u32 k) const;
    void playBlend(u32 k, u32 n, f32 interpolation);
    u32 getMotionNo() const;
    void setMotionValue(u32 n) { setMotion(n); }
    f32 getSpeed() const;
    void setSpeed(f32 speed);
    f32 getLayerFrame(u32 k) const;
    void setLayerFrame(u32 k, f32 frame);
    f32 getLayerSpeed(u32 k) const;
    void setLayerSpeed(u32 k, f32 speed);
    u32 getBlend1() const { return u32(mpOwner != nullptr ? mBlendNo1 : -1); }
    u32 getBlend2() const { return u32(mpOwner != nullptr ? mBlendNo2 : -1); }
    u32 getBlend3() const { return u32(mpOwner != nullptr ? mBlendNo3 : -1); }
    void setBlend1Value(u32 n) { setBlend1(n); }
    void setBlend2Value(u32 n) { setBlend2(n); }
    void setBlend3Value(u32 n) { setBlend3(n); }
    f32 getBlendFrame1() const { return getLayerFrame(1); }
    void setBlendFrame1(f32 f) { setLayerFrame(1, f); }
    f32 getBlendFrame2() const { return getLayerFrame(2); }
    void setBlendFrame2(f32 f) { setLayerFrame(2, f); }
    f32 getBlendFrame3() const { return getLayerFrame(3); }
    void setBlendFrame3(f32 f) { setLayerFrame(3, f); }
    f32 getBlendSpeed1() const { return getLayerSpeed(1); }
    void setBlendSpeed1(f32 s) { setLayerSpeed(1, s); }
    f32 getBlendSpeed2() const { return getLayerSpeed(2); }
    void setBlendSpeed2(f32 s) { setLayerSpeed(2, s); }
    f32 getBlendSpeed3() const { return getLayerSpeed(3); }
    void setBlendSpeed3(f32 s) { setLayerSpeed(3, s); }
    f32 getBlendRate3() const;
    void setBlendRate3(f32 rate);
    u32 getPartsCount() const { return PARTS_NUM; }
    void resizeNothing(u32) {}
    u8 getEvent() const { return mEvent; }
    void setEvent(u8 event) { mEvent = event; }
};

}  // namespace nQK
