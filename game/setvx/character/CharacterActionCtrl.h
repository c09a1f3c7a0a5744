#pragma once
// nVX::uCharacter::cActionCtrl plays a VX character's actions: an action
// is an entry of the character resource's motion table, a timeline whose
// tracks write the properties of the character and its controllers. The
// main timeline and three blend timelines (the lower face, the upper face
// and a free blend) run on four embedded schedulers that only this
// controller steps; the face blends switch between a wait and a talk
// variant while the character talks (the schedulers: CharacterActionParts.h).
//
// nVX::uCharacter::cMotionCtrl is the property face of the model's motion
// layers: layer 0 the body, blend layers 1-3; it starts motions on the model
// and keeps the event byte the timelines raise (what both sets share:
// CharacterMotionParts.h).
#include "game/setqk/character/CharacterActionParts.h"
#include "game/setqk/character/CharacterMotionParts.h"

namespace nVX {

class uCharacter;

class cCharacterActionCtrl : public CharacterActionParts {
    KX_DECLARE_CLASS(cCharacterActionCtrl)
    friend class CharacterActionParts;

public:
    enum Mode : s32 { MODE_IDLE = 0, MODE_RUNNING = 1, MODE_PENDING = 2, MODE_REST = 3 };
    // The lines a timeline is stamped with: the character's own, or the one
    // of a character that has a controlling character.
    static constexpr u32 OWN_LINE = BIND_LINE;
    static constexpr u32 CONTROLLED_LINE = 9;

    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    // Entry n of the motion table on the main timeline; nothing without a
    // resource or the entry.
    void setAction(s32 n);
    // Blend 1 (lower face) and 2 (upper face): with a facial index, the
    // talk or wait motion of its row replaces n; a negative n removes the
    // blend.
    void setLowerFacial(s32 n, bool waitAllowed, bool talkAllowed);
    void setUpperFacial(s32 n, bool waitAllowed, bool talkAllowed);
    void setBlend3(s32 n);
    void update();
    // The character is being deleted: the schedulers let their track units
    // go with them.
    void rest();

    s32 getAction() const { return mActionNo; }
    f32 getFrame() const { return mScheduler.getFrameF(); }
    bool isLooping() const { return mScheduler.mLoop; }

    s32 mMode = MODE_IDLE;
    uCharacter* mpOwner = nullptr;
    // The main frame of a restored state record; while not negative new
    // layer-0 motions start without interpolation.
    f32 mRestoredFrame = -1.0f;
    s32 mPendingAction = -1;
    bool mWaitAllowed = false;
    bool mTalkAllowed = false;

private:
    rScheduler* findTimeline(s32 n, bool& loop) const;
    void stamp(rScheduler* timeline) const;
    void bindBlend(uScheduler& scheduler, s32 n);
    cUnit* findPartner(rScheduler* timeline) const;
    void unbind(uScheduler& scheduler);
    void resetLooks();

    void setActionValue(s32 n) { setAction(n); }
    void setBlend1Value(s32 n) { setLowerFacial(n, false, false); }
    void setBlend2Value(s32 n) { setUpperFacial(n, false, false); }
    void setBlend3Value(s32 n) { setBlend3(n); }
};

class cCharacterMotionCtrl : public CharacterMotionParts<uCharacter> {
    KX_DECLARE_CLASS(cCharacterMotionCtrl)
    friend class CharacterMotionParts<uCharacter>;

public:
    static constexpr u32 FLIP_BIT = 1u << 8;
    static constexpr u32 NO_MOTION = 0xFFFFFFFF;

    void buildPropertyList(KxPropertyList& list) override;

    // Motion m on layer 0; the motion already playing keeps its frame.
    void setMotionNo(u32 m);
    // Blend layer 1 takes the character's blend interpolation frames once;
    // layers 2 and 3 start without interpolation. All hold frame 1.
    void setBlendNo1(u32 m);
    void setBlendNo2(u32 m);
    void setBlendNo3(u32 m);
    void update();

    u32 getMotionNo() const;
    // 0 also forgets the event frame.
    void setEvent(u8 event);

    f32 mEventFrame = -1.0f;

private:
    void setMotionValue(u32 m) { setMotionNo(m); }
    u32 getBlend1() const { return u32(mBlendNo1); }
    u32 getBlend2() const { return u32(mBlendNo2); }
    u32 getBlend3() const { return u32(mBlendNo3); }
    void setBlend1Value(u32 m) { setBlendNo1(m); }
    void setBlend2Value(u32 m) { setBlendNo2(m); }
    void setBlend3Value(u32 m) { setBlendNo3(m); }
};

}  // namespace nVX
