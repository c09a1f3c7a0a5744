#pragma once
// cSubPanelButtonAnime: a sub-panel button that shows itself only through
// the sequences of its animation instance. Each of twelve display states has
// an idle, an enter and a leave sequence; a state change plays the old
// state's leave, the new one's enter, then its idle, one step a frame.
#include "core/object/KxObject.h"

class cGUIInstance;
class cGUIInstAnimation;
class cGUIObject;
class cResource;
class uAppGUI;

class cSubPanelButtonAnime : public KxObject {
    KX_DECLARE_CLASS(cSubPanelButtonAnime)

public:
    static constexpr u32 STATE_NUM = 12;
    static constexpr u32 NO_SEQUENCE = 555555;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 RECORD_BYTES = 32;
    enum SequenceSlot : u32 { SLOT_IDLE = 0, SLOT_ENTER = 1, SLOT_LEAVE = 2 };
    // Steps of the sequence chain; 0 is at rest.
    enum Step : s32 { RNO_IDLE = 0, RNO_LEAVE = 1, RNO_LEAVING = 2, RNO_ENTER = 3, RNO_ENTERING = 4, RNO_TO_IDLE = 5 };
    static constexpr s32 RNO_NUM = 6;

    cSubPanelButtonAnime() = default;
    ~cSubPanelButtonAnime() override;
    cSubPanelButtonAnime(const cSubPanelButtonAnime&) = delete;
    cSubPanelButtonAnime& operator=(const cSubPanelButtonAnime&) = delete;
    void buildPropertyList(KxPropertyList& list) override;

    // ---- Slots ----
    virtual void init(uAppGUI* owner, cGUIInstance* instance);
    // As init, then the caption: object `objectNo` of the instance's
    // animation shows message `messageNo` of the message file at `path`.
    virtual void initWithCaption(uAppGUI* owner, cGUIInstance* instance, const char* path, s32 objectNo, s32 messageNo);
    virtual void update() {}
    virtual void stepAnimation();
    virtual void onEnterStart() {}
    virtual void onLeaveStart() {}
    virtual void onIdleStart() {}
    virtual void setDefaultSequences() = 0;
    virtual bool isAnimating() const { return mRno != RNO_IDLE; }
    // After a restored record changed the instance's animation: objects
    // found in the old tree must be looked up again.
    virtual void onObjectsRebuilt() {}

    // ---- State ----
    void setCaption(s32 messageNo);
    // Nothing for the current state or one outside 0-11; state 0 hides at
    // once, `skipLeave` starts at the new state's enter sequence.
    void setState(s32 state, bool skipLeave);
    void setStateProperty(s32 state) { setState(state, false); }
    s32 getState() const { return mState; }
    void setVisible(bool visible);
    void setPosition(f32 x, f32 y);
    f32 getPosX() const;
    f32 getPosY() const;
    // The 32-byte animation record.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // The sequence of `state`'s slot, NO_SEQUENCE outside the table.
    u32 sequenceOf(s32 state, u32 slot) const;
    cGUIInstAnimation* getAnimation() const;
    // The instance's current sequence, NO_SEQUENCE without an animation.
    u32 getSequenceId() const;
    bool isSequenceFinished() const;
    // Puts the instance on `sequence` (NO_SEQUENCE plays nothing).
    void playSequence(u32 sequence);
    cGUIObject* findObject(s32 objectNo) const;

    s32 mRno = RNO_IDLE;
    s32 mState = 0;
    s32 mStateOld = 0;
    s32 mCaptionNo = 0;
    s32 mCaptionObjectNo = 0;
    uAppGUI* mpParent = nullptr;
    cGUIInstance* mpInst = nullptr;
    cGUIObject* mpObjMess = nullptr;
    cResource* mpCaption = nullptr;
    u32 mAnimSeq[STATE_NUM][3] = {};

protected:
    void setupBase(uAppGUI* owner, cGUIInstance* instance);

private:
    void releaseCaption();
    // Plays `sequence` with its start hook and waits in step `waiting`;
    // without a sequence goes on at step `skipped`.
    void startStep(u32 sequence, void (cSubPanelButtonAnime::*onStart)(), s32 waiting, s32 skipped);
};
