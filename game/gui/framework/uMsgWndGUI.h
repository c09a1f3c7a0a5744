#pragma once
// uMsgWndGUI: the message window (GUI id 0, and id 37 for the upper window).
// Its opacity fades in and out through the window routine (the low byte of
// mRno), the style sub-state (the next byte) follows the speaker, and its
// 80-byte record carries both, the opacity, the base coordinate, the marker
// and text bytes and the records of its name tag, next icon and caption.
// The players' older calls keep the window's
// sub-states (0 closed, 1 opening, 2 shown, 5-7 being hidden, 6 the
// closed state of the judging wait), its fades and the tag's changes end
// after mFadeFrames moves, the name id shown, the window's text offsets, its
// next-icon mark, the overlay's visibility and the caption id. The window
// draws nothing yet.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class uMsgCaptionGUI;
class uNameTagGUI;
class uNextIconGUI;

class uMsgWndGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgWndGUI)

public:
    enum SubState : s32 { CLOSED = 0, OPENING = 1, SHOWN = 2, HIDING = 5, JUDGE_CLOSED = 6, HIDING_LAST = 7 };
    static constexpr u32 RECORD_BYTES = 80;

    enum Routine : u8 {
        RNO_NEW = 0,
        RNO_OPENING = 1,
        RNO_CLOSING = 2,
        RNO_CAPTION_EFFECT = 3,
        RNO_WINDOW_EFFECT = 4,
        RNO_IDLE = 5,
        RNO_FLASHING = 6,
    };
    enum Style : u8 {
        STYLE_NEW = 0,
        STYLE_PICTURE = 1,
        STYLE_RESTYLE = 2,
        STYLE_FOLLOW = 3,
        STYLE_HELD = 4,
        STYLE_CLOSING = 5,
        STYLE_CLOSE_WAIT = 6,
        STYLE_CLOSED = 7,
    };
    // Window sequences.
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 SEQ_PICTURE = 1000015;
    static constexpr u32 SEQ_CAPTION_EFFECT = 1000016;
    static constexpr u32 SEQ_WINDOW_EFFECT = 1000017;

    // `variant` 0: the main window; 1: the second window.
    explicit uMsgWndGUI(s32 variant = 0);

    // The save slot; see the class comment. Routine and sub-state values
    // outside their tables restore the idle ones, the opacity is clamped to
    // 0..1 and floats that are not finite restore as 0.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    // Fades in (instant: at once); a window with a hidden caption marks its
    // text shown already.
    void open(bool instant);
    void close(bool instant);
    // Open, fully opaque and not on the closing sequence.
    bool isSteady() const;
    // False once the window and its name tag have settled.
    bool isChanging() const;
    bool isClosing() const { return getStyle() >= STYLE_CLOSING && getStyle() <= STYLE_CLOSED; }
    bool isFlashing() const { return getRoutine() == RNO_FLASHING; }
    void startWindowEffect() { setRoutine(RNO_WINDOW_EFFECT); }
    // Finds the window's instances: the main or second window by variant
    // (the other one hidden), the marker and the flash.
    void init() override;
    // The caption for speech line `id` (30: no change at all): the caption
    // effect, and the caption hidden or showing text `id` at its lower place.
    void setSpeaker(s32 id);
    void refreshCaption();
    void setCaptionText(s32 id);
    // The window sequence and name-tag visibility for the tag's name id:
    // a no-name id hides the tag, a speaker shows it.
    void applyStyle();
    void restartStyle();
    // The closed state at once: the empty name and the hidden sequence at
    // its end.
    void hideInstantly();
    // Plays the flash sequence (routine 6) when the window has a flash.
    void flash();
    // The testimony marker of the main window for the scenario's statement
    // count, standing 20 units further left for each statement; counts above
    // 10 use the entry of 10.
    void setTestimonyMarker(bool shown);

    u8 getRoutine() const { return u8(mRno & 0xFFu); }
    void setRoutine(u8 routine) { mRno = (mRno & ~0xFFu) | routine; }
    u8 getStyle() const { return u8(mRno >> 8 & 0xFFu); }
    void setStyle(u8 style) { mRno = (mRno & ~0xFF00u) | u32(style) << 8; }

    // The children the window saves with itself (null when absent).
    void attachChildren(uNameTagGUI* tag, uNextIconGUI* icon, uMsgCaptionGUI* caption);
    uNameTagGUI* getNameTag() const;
    uNextIconGUI* getNextIcon() const;
    uMsgCaptionGUI* getCaption() const;

    f32 mBasePos[2] = {0.0f, -89.0f};
    f32 mSubBasePos[2] = {0.0f, 991.0f};
    f32 mRaisedPosY = -158.0f;
    cGUIInstAnimation* mpInstAnim = nullptr;
    cGUIInstAnimation* mpInstTestimony = nullptr;
    cGUIInstAnimation* mpInstFlash = nullptr;
    cUnitRef mpNameTag;
    cUnitRef mpNextIcon;
    cUnitRef mpCaption;
    f32 mMarkerPos[2] = {578.0f, -293.0f};
    u8 mMarkerShown = 0;

    void move() override;
    void show(bool atOnce);
    // `mode` 0 closes to the closed state, 1 to the judging wait's state.
    void hide(bool atOnce, s32 mode = 0);
    bool isShown() const { return mSubState == SHOWN && !mNameTagHiding; }
    bool isBusy() const { return mSubState == OPENING || isHiding() || mNameTagBusyFrames > 0; }
    bool isHiding() const { return mSubState >= HIDING && mSubState <= HIDING_LAST && mSubState != JUDGE_CLOSED; }
    // Sub-states 5-7: the window is on its way out (or closed for judging).
    bool isInHideStates() const { return mSubState >= HIDING && mSubState <= HIDING_LAST; }
    // The name id the players last gave the window.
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

    // ---- What the script players' window commands use ----
    // The window's name tag: a change (animated: busy for mFadeFrames
    // moves) and a plain write of the name.
    void changeName(s32 nameId, bool animated);
    void setName(s32 nameId) { mNameId = nameId; }
    // The testimony's statement marks.
    void showStatementMarks(bool on) { mStatementMarks = on; }
    // The end of a choice display.
    void endChoice() { ++mChoiceEnds; }
    // The window's two typing timers, which the present checks clear.
    void clearTypingTimers() { mTypingTimers[0] = mTypingTimers[1] = 0.0f; }
    f32 mTypingTimers[2] = {};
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
    void stepLeastForm();
    bool isNoNameId(s32 id) const;
    void applyMainStyle(bool noName);
    void applySecondStyle(s32 id, bool noName);
    void switchWindow(u32 sequence);
    void stepRoutine();
    void stepStyle();
    bool isWindowFinished() const;
    void playWindow(u32 sequence);
    void placeWindow();

    s32 mHideTarget = CLOSED;
};
