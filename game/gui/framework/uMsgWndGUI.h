#pragma once
// uMsgWndGUI: the message window (GUI id 0, and id 37 for the upper window).
// Least forms: the
// window's sub-states (0 closed, 1 opening, 2 shown, 5-7 being hidden, 6 the
// closed state of the judging wait), its fades and the tag's changes end
// after mFadeFrames moves, the name id shown, the window's text offsets, its
// next-icon mark, the overlay's visibility, the caption id and the window's
// record in the game block. They draw nothing yet.
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"

class uMsgWndGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgWndGUI)

public:
    enum SubState : s32 { CLOSED = 0, OPENING = 1, SHOWN = 2, HIDING = 5, JUDGE_CLOSED = 6, HIDING_LAST = 7 };
    static constexpr u32 RECORD_BYTES = 80;

    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }

    void move() override;
    void show(bool atOnce);
    // `mode` 0 closes to the closed state, 1 to the judging wait's state.
    void hide(bool atOnce, s32 mode = 0);
    bool isShown() const { return mSubState == SHOWN && !mNameTagHiding; }
    bool isBusy() const { return mSubState == OPENING || isHiding() || mNameTagBusyFrames > 0; }
    bool isHiding() const { return mSubState >= HIDING && mSubState <= HIDING_LAST && mSubState != JUDGE_CLOSED; }
    // Sub-states 5-7: the window is on its way out (or closed for judging).
    bool isInHideStates() const { return mSubState >= HIDING && mSubState <= HIDING_LAST; }
    // The name tag by the speaker rules and without them; both change it.
    void setSpeaker(s32 nameId) { setNameTag(nameId); }
    void setNameTag(s32 nameId);
    void refreshNameTag() { ++mNameTagRefreshes; }
    // Writes the speaker-less name and hides the tag.
    void hideNameTag(s32 noSpeakerNameId);

    s32 mSubState = CLOSED;
    s32 mFadeFrames = 1;
    s32 mFrames = 0;
    s32 mNameId = -1;
    bool mNameTagVisible = false;
    bool mNameTagHiding = false;
    s32 mNameTagBusyFrames = 0;
    u32 mNameTagRefreshes = 0;
    u32 mOpens = 0;
    u32 mQuickOpens = 0;
    f32 mTextOffsetX = 0.0f;
    f32 mTextOffsetY = 0.0f;
    u8 mNextIconMark = 0;
    bool mOverlayVisible = false;
    // Bit 14 of the window's panel, which the together text clears.
    u32 mPanelBits = 0;
    s32 mCaptionId = 0;
    cStateRecord<RECORD_BYTES> mRecord;

    // ---- What the script players' window commands use ----
    // The window's name tag: a change (animated: busy for mFadeFrames
    // moves) and a plain write of the name.
    void changeName(s32 nameId, bool animated);
    void setName(s32 nameId) { mNameId = nameId; }
    // The testimony's statement marks.
    void showStatementMarks(bool on) { mStatementMarks = on; }
    // The end of a choice display.
    void endChoice() { ++mChoiceEnds; }
    bool mStatementMarks = false;
    // 2 while the window is raised for the upper text, 0 otherwise.
    s32 mRaisedMode = 0;
    u32 mChoiceEnds = 0;

    // ---- What the window's child GUIs read of it ----
    // The opacity 0..1, the base coordinate (its y lifts the name tag and the
    // next icon), the text-shown byte and the variant (0 main, 1 second).
    f32 mAlphaScale = 0.0f;
    f32 mBaseCoord[3] = {};
    u8 mTextShown = 0;
    s32 mVariant = 0;

private:
    s32 mHideTarget = CLOSED;
};
