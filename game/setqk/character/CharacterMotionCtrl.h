#pragma once
// nQK::uCharacter::cMotionCtrl: the property front of a character's model
// layers that the action timelines write: layer 0 carries the body motion,
// layer 1 the lower face, layer 2 the upper face and layer 3 a free blend
// with its own weight. It also keeps the event byte the timelines raise
// (what both sets share: CharacterMotionParts.h).
#include "game/setqk/character/CharacterMotionParts.h"

namespace nQK {

class uCharacter;

class cCharacterMotionCtrl : public CharacterMotionParts<uCharacter> {
    KX_DECLARE_CLASS(cCharacterMotionCtrl)
    friend class CharacterMotionParts<uCharacter>;

public:
    static constexpr u32 MIRROR_BIT = 1u << 8;

    void buildPropertyList(KxPropertyList& list) override;

    // Motion n on layer 0, blended by the character's action blend frames;
    // the motion already playing continues from its frame.
    void setMotion(u32 n);
    // Motion n on layer 1, 2 or 3.
    void setBlend1(u32 n);
    void setBlend2(u32 n);
    void setBlend3(u32 n);
    f32 getFrameMax() const;
    bool isMotionLooping() const;
    void setEventEnable(bool on) { mEventEnable = on; }

private:
    u32 getMotionNo() const;
    void setMotionValue(u32 n) { setMotion(n); }
    u32 getBlend1() const { return u32(mpOwner != nullptr ? mBlendNo1 : -1); }
    u32 getBlend2() const { return u32(mpOwner != nullptr ? mBlendNo2 : -1); }
    u32 getBlend3() const { return u32(mpOwner != nullptr ? mBlendNo3 : -1); }
    void setBlend1Value(u32 n) { setBlend1(n); }
    void setBlend2Value(u32 n) { setBlend2(n); }
    void setBlend3Value(u32 n) { setBlend3(n); }
    f32 getBlendRate3() const;
    void setBlendRate3(f32 rate);
    void setEvent(u8 event) { mEvent = event; }
};

}  // namespace nQK
