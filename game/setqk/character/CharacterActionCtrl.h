#pragma once
// nQK::uCharacter::cActionCtrl: plays a character's actions. An action is an
// entry of the character resource's motion list: a timeline and a loop flag.
// The timeline of the current action and up to three blend timelines (the
// lower face, the upper face and a free blend) run on four embedded
// schedulers that only this controller steps; their tracks write the
// properties of the character and its controllers, which is how an action
// chooses motions, sounds and effects (the schedulers: CharacterActionParts.h).
#include "game/setqk/character/CharacterActionParts.h"

namespace nQK {

class uCharacter;

class cCharacterActionCtrl : public CharacterActionParts {
    KX_DECLARE_CLASS(cCharacterActionCtrl)
    friend class CharacterActionParts;

public:
    enum State : s32 { STATE_CONSTRUCTED = 0, STATE_RUNNING = 1, STATE_RELEASED = 3 };
    enum EndState : u8 { END_RUNNING = 0, END_REACHED = 1, END_ENDED = 2 };
    // The move line the embedded schedulers stand on while a timeline is
    // attached, and the one a character that has a controller unit uses.
    static constexpr u32 ATTACH_LINE = BIND_LINE;
    static constexpr u32 CONTROLLED_LINE = 9;

    void buildPropertyList(KxPropertyList& list) override;

    void setOwner(uCharacter* owner) { mpOwner = owner; }
    uCharacter* getOwner() const { return mpOwner; }

    // Switches to entry n of the motion list; nothing without a resource or
    // an entry. The current action again restarts at frame 0.
    void setAction(s32 n);
    // Blend timelines; -1 removes one. Blends 1 and 2 may remap n to the
    // facial description's wait or talk entry.
    void setBlend1(s32 n, bool useWait, bool useTalk);
    void setBlend2(s32 n, bool useWait, bool useTalk);
    void setBlend3(s32 n);
    // The per-frame step: the action timeline, its end, then the blends.
    void update();
    // Lets the timelines go, with the units they made; once.
    void release();
    // The lower (blend 1) and upper (blend 2) facial motion set again from
    // the current expression.
    void reapplyLowerFacial() { setBlend1(mBlendNo1, mUseWaitFacial != 0, mUseTalkFacial != 0); }
    void reapplyUpperFacial() { setBlend2(mBlendNo2, mUseWaitFacial != 0, mUseTalkFacial != 0); }

    f32 getFrameCount() const { return f32(mScheduler.getFrameNum()); }
    f32 getFrame() const { return mScheduler.getFrameF(); }
    bool isBlend1Ended() const;
    bool isBlend2Ended() const;
    bool isBlend3Ended() const;
    bool isLooping() const { return mScheduler.mLoop; }
    bool isActionFinished() const;

    s32 mState = STATE_CONSTRUCTED;
    uCharacter* mpOwner = nullptr;
    u8 mUseWaitFacial = 0;
    u8 mUseTalkFacial = 0;
    u8 mEndState = END_RUNNING;

private:
    // Entry n's timeline and loop flag; false when the entry does not exist.
    bool findEntry(s32 n, rScheduler*& timeline, bool& loop) const;
    void stamp(rScheduler* timeline) const;
    cUnit* findCarriedUnit(rScheduler* timeline) const;
    void releaseSurvivingEffects();
    // Removes blend k (1-3) and puts the timelines below it back on the model.
    void removeBlend(u32 k);
    void startBlend(uScheduler& scheduler, s32 n);
    bool blendEnded(const uScheduler& scheduler, bool inclusive) const;

    void setActionValue(s32 n) { setAction(n); }
    void setBlend1Value(s32 n) { setBlend1(n, false, false); }
    void setBlend2Value(s32 n) { setBlend2(n, false, false); }
    void setBlend3Value(s32 n) { setBlend3(n); }
};

}  // namespace nQK
