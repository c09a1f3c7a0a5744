#pragma once
// What the motion controllers of both episode sets' characters share: the
// property front of the character's model layers that the action timelines
// write (layer 0 the body motion, blend layers 1-3 with their frames and
// speeds), the start of a blend motion, the parts display and the event
// byte. Each set's cCharacterMotionCtrl derives from this, starts its own
// layer-0 motions and gives its own motion and blend number reads.
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/animated/uModelMotion.h"

template <class Owner>
class CharacterMotionParts : public KxObject {
public:
    static constexpr u32 PARTS_NUM = 128;

    void setOwner(Owner* owner) { mpOwner = owner; }
    // The attribute word of layer 0's motions; copied into every layer.
    void setMotionAttr(u32 attr) {
        mMotionAttr = attr;
        for (u32 k = 0; mpOwner != nullptr && k < uModel::LAYER_NUM; ++k) mpOwner->getMotionLayer(k).mAttr = attr;
    }
    f32 getFrame() const { return getLayerFrame(0); }
    // Kept below the motion's end.
    void setFrame(f32 frame) {
        if (uModelMotion* base = layer(0)) placeFrame(*base, frame);
    }
    u8 getEvent() const { return mEvent; }
    // Part `index` of the model's parts display; 128 or more names none.
    bool getPartsDisp(u32 index) const { return mpOwner != nullptr && index < PARTS_NUM && mpOwner->getPartsDisp(index); }
    void setPartsDisp(bool on, u32 index) {
        if (mpOwner != nullptr && index < PARTS_NUM) mpOwner->setPartsDisp(on, index);
    }

    Owner* mpOwner = nullptr;
    s32 mBlendNo1 = -1;
    s32 mBlendNo2 = -1;
    s32 mBlendNo3 = -1;
    u32 mMotionAttr = 0;
    u8 mEvent = 0;
    bool mEventEnable = false;

protected:
    // A new blend motion starts at frame 1; the timelines set its frame and
    // speed right after.
    static constexpr f32 BLEND_START_FRAME = 1.0f;

    uModelMotion* layer(u32 k) const {
        return mpOwner != nullptr && k < uModel::LAYER_NUM ? &mpOwner->getMotionLayer(k) : nullptr;
    }
    // The frame and previous frame of a layer, kept below the motion's end.
    static void placeFrame(uModelMotion& motion, f32 frame) {
        const f32 placed = frame > motion.mFrameMax ? motion.mFrameMax - 1.0f : frame;
        motion.mFrame = placed;
        motion.mPosition = placed;
    }
    // Motion n on blend layer k.
    void playBlend(u32 k, u32 n, f32 interpolation) {
        if (mpOwner != nullptr) mpOwner->playMotionLayer(k, n, interpolation, BLEND_START_FRAME, f32(mMotionAttr), 0);
    }
    f32 getLayerFrame(u32 k) const {
        const uModelMotion* motion = layer(k);
        return motion != nullptr ? motion->mFrame : 0.0f;
    }
    void setLayerFrame(u32 k, f32 frame) {
        if (uModelMotion* motion = layer(k)) motion->mFrame = motion->mPosition = frame;
    }
    f32 getLayerSpeed(u32 k) const {
        const uModelMotion* motion = layer(k);
        return motion != nullptr ? motion->mSpeed : 0.0f;
    }
    void setLayerSpeed(u32 k, f32 speed) {
        if (uModelMotion* motion = layer(k)) motion->mSpeed = speed;
    }

    // "MotionNo", "Frame" and "Speed", then each blend layer's number, frame
    // and speed; T gives the motion and blend number accessors.
    template <class T>
    static void addLayerProperties(KxPropertyList& list, T* ctrl) {
        using B = CharacterMotionParts;
        list.add(KxProperty::accessor<&T::getMotionNo, &T::setMotionValue>(ctrl, "MotionNo", KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&B::getFrame, &B::setFrame>(ctrl, "Frame", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&B::getSpeed, &B::setSpeed>(ctrl, "Speed", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&T::getBlend1, &T::setBlend1Value>(ctrl, "BlendNo1", KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&B::getBlendFrame1, &B::setBlendFrame1>(ctrl, "BlendFrame1", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&B::getBlendSpeed1, &B::setBlendSpeed1>(ctrl, "BlendSpeed1", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&T::getBlend2, &T::setBlend2Value>(ctrl, "BlendNo2", KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&B::getBlendFrame2, &B::setBlendFrame2>(ctrl, "BlendFrame2", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&B::getBlendSpeed2, &B::setBlendSpeed2>(ctrl, "BlendSpeed2", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&T::getBlend3, &T::setBlend3Value>(ctrl, "BlendNo3", KX_PROP_TYPE_U32));
        list.add(KxProperty::accessor<&B::getBlendFrame3, &B::setBlendFrame3>(ctrl, "BlendFrame3", KX_PROP_TYPE_F32));
        list.add(KxProperty::accessor<&B::getBlendSpeed3, &B::setBlendSpeed3>(ctrl, "BlendSpeed3", KX_PROP_TYPE_F32));
    }
    // "PartsDisp", "Event" (T's setter) and "mEventEnable".
    template <class T>
    static void addPartsAndEventProperties(KxPropertyList& list, T* ctrl) {
        using B = CharacterMotionParts;
        list.add(KxProperty::arrayAccessor<&B::getPartsDisp, &B::setPartsDisp, &B::getPartsCount, &B::resizeNothing>(
            ctrl, "PartsDisp", KX_PROP_TYPE_BOOL));
        list.add(KxProperty::accessor<&B::getEvent, &T::setEvent>(ctrl, "Event", KX_PROP_TYPE_U8));
        list.add(KxProperty::field(ctrl, "mEventEnable", KX_PROP_TYPE_BOOL, &ctrl->mEventEnable));
    }

private:
    f32 getSpeed() const { return getLayerSpeed(0); }
    void setSpeed(f32 speed) { setLayerSpeed(0, speed); }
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
    u32 getPartsCount() const { return PARTS_NUM; }
    void resizeNothing(u32) {}
};
