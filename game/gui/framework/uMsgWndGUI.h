#pragma once
// uMsgWndGUI: the message window (GUI id 0, and id 37 for the second window
// of the talk partner). Its opacity fades in and out through the window
// routine (the low byte of mRno), the style sub-state (the next byte)
// follows the speaker's name tag, and it shows the speaker's picture, a
// flash, the testimony marker, the opacity option and the quake shake. It
// makes its name tag, next icon and (main window) caption, deletes them with
// itself and keeps their records inside its 80-byte save record.
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObject;
class cResource;
class uMsgCaptionGUI;
class uNameTagGUI;
class uNextIconGUI;
class sAppTable;

class uMsgWndGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMsgWndGUI)

public:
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
    static constexpr const char* DUMMY_PICTURE = "UI\\2_doc\\21_cast\\tex\\win_dummy_BM_NOMIP_HQ";

    // `variant` 0: the main window; 1: the second window. With the unit
    // manager it makes its children on unit line 16.
    explicit uMsgWndGUI(s32 variant = 0);
    ~uMsgWndGUI() override;
    // The way the GUI manager makes the window of a variant (the class
    // record's plain creation makes variant 0).
    static uMsgWndGUI* create(s32 variant);
    // The table set the speaker pictures' rows come from in place of the
    // main system's (null: the main system's again).
    static void useTables(const ::sAppTable* tables);

    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;
    // Deletes the children with the window and puts the dummy picture back.
    void requestDelete() override;
    // The instance's sequence, then the other language's window objects of
    // the instance hidden.
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    // Fades in (instant: at once); a window whose caption is hidden marks its
    // text shown already.
    void open(bool instant);
    // Fades out (instant: at once, the dummy picture back).
    void close(bool instant);
    // Open, fully opaque and not on the closing sequence.
    bool isSteady() const;
    // Shown and not faded out: opening, open, or closing with some opacity
    // left. A window made but never opened, or whose fade-out has ended,
    // keeps its unit's visible bit yet shows nothing, and is not open.
    bool isOpen() const { return isVivible() && (getRoutine() == RNO_OPENING || mAlphaScale > 0.0f); }
    // False once the window and its name tag have settled.
    bool isChanging() const;
    bool isClosing() const { return getStyle() >= STYLE_CLOSING && getStyle() <= STYLE_CLOSED; }
    bool isFlashing() const { return getRoutine() == RNO_FLASHING; }
    void startWindowEffect() { setRoutine(RNO_WINDOW_EFFECT); }
    // The caption for speech line `id` (30: no change at all): the caption
    // effect, and the caption hidden or showing text `id` at its lower place.
    void setSpeaker(s32 id);
    // The window's parts (its style and its name tag's style) start showing
    // the speaker's look, or restyle back to the plain look; the pursue
    // panel's state brings them in and takes them out.
    void showParts();
    void hideParts();
    void refreshCaption();
    void setCaptionText(s32 id);
    // The window sequence and name-tag visibility for the tag's name id:
    // a no-name id hides the tag, a speaker shows it.
    void applyStyle();
    void restartStyle();
    // The speaker picture's style: its sequence, then held, the picture of
    // the running player's speaker loaded.
    void showSpeakerPicture();
    // The closed state at once: the empty name and the hidden sequence at
    // its end.
    void hideInstantly();
    // Plays the flash sequence (routine 6) when the window has a flash.
    void flash();
    // The running script player's speaker's picture in the picture slot.
    void loadSpeakerPicture();
    // `texture` at `object`'s texture slot: the window adds a reference and
    // releases the texture it replaces. Nothing without the layout or texture.
    void setPictureTexture(cGUIObject* object, cResource* texture);
    // The testimony marker of the main window for the scenario's statement
    // count, standing 20 units further left for each statement; counts above
    // 10 use the entry of 10.
    void setTestimonyMarker(bool shown);

    // The save slot: routine and sub-state, opacity, the children's records,
    // the base coordinate and the marker and text bytes. Routine and
    // sub-state values outside their tables restore the idle ones, the
    // opacity is clamped to 0..1 and floats that are not finite restore as 0.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    u8 getRoutine() const { return u8(mRno & 0xFFu); }
    void setRoutine(u8 routine) { mRno = (mRno & ~0xFFu) | routine; }
    u8 getStyle() const { return u8(mRno >> 8 & 0xFFu); }
    void setStyle(u8 style) { mRno = (mRno & ~0xFF00u) | u32(style) << 8; }
    // The unit's visible bit (14), the property "isVivible".
    bool isVivible() const { return cUnit::isShown(); }

    // Takes children made elsewhere (the caption only in variant 0).
    void attachChildren(uNameTagGUI* tag, uNextIconGUI* icon, uMsgCaptionGUI* caption);
    uNameTagGUI* getNameTag() const;
    uNextIconGUI* getNextIcon() const;
    uMsgCaptionGUI* getCaption() const;
    cResource* getDummyTexture() const { return mpDummyTexture; }

    f32 mBasePos[2] = {0.0f, -89.0f};
    f32 mSubBasePos[2] = {0.0f, 991.0f};
    f32 mRaisedPosY = -158.0f;
    cGUIInstAnimation* mpInstAnim = nullptr;
    cGUIInstAnimation* mpInstTestimony = nullptr;
    cGUIInstAnimation* mpInstFlash = nullptr;
    cGUIObject* mpObjIcon = nullptr;
    cGUIObject* mpObjTail = nullptr;
    cGUIInstNull* mpInstRoot = nullptr;
    cGUIObject* mpObjNullWindow = nullptr;
    cGUIObject* mpObjPanel = nullptr;
    cGUIObject* mpObjPanelEng = nullptr;
    f32 mAlphaScale = 0.0f;
    cUnitRef mpNameTag;
    cUnitRef mpNextIcon;
    cUnitRef mpCaption;
    // The property "ベース座標" (x, y, z and a fourth word kept 0): its y lifts
    // the name tag and the next icon; the window effects reset it.
    f32 mBaseCoord[4] = {};
    f32 mMarkerPos[2] = {578.0f, -293.0f};
    cResource* mpDummyTexture = nullptr;
    u8 mMarkerShown = 0;
    s32 mVariant = 0;
    u8 mTextShown = 0;

    // ---- The script players' names for the window's operations ----
    void show(bool atOnce) { open(atOnce); }
    void hide(bool atOnce) { close(atOnce); }
    bool isShown() const { return isSteady(); }
    bool isBusy() const { return isChanging(); }
    // The name tag is being hidden (style sub-states 5-7).
    bool isInHideStates() const { return isClosing(); }
    // The closed state the judging wait ends in.
    bool isClosedForJudging() const { return getStyle() == STYLE_CLOSE_WAIT; }
    // The name tag: a change of speaker (`immediate` as the tag takes it), a
    // plain write of the name, its visible bit.
    void changeName(s32 nameId, bool immediate);
    void setName(s32 nameId);
    void setNameTag(s32 nameId) { setName(nameId); }
    void refreshNameTag() { restartStyle(); }
    void hideNameTag(s32) { hideInstantly(); }
    void setNameTagVisible(bool on);
    // The name id the tag shows (-1 without a tag).
    s32 getNameId() const;
    void showStatementMarks(bool on) { setTestimonyMarker(on); }
    // The caption id of the current speech line (30 without a caption).
    s32 getCaptionId() const;

    // ---- Kept beside the window for the players and the trial ----
    // The end of a choice display.
    void endChoice() { ++mChoiceEnds; }
    u32 mChoiceEnds = 0;
    // 2 while the window is raised for the upper text, 0 otherwise.
    s32 mRaisedMode = 0;
    // The players' text offsets, next-icon mark and overlay visibility.
    f32 mTextOffsetX = 0.0f;
    f32 mTextOffsetY = 0.0f;
    u8 mNextIconMark = 0;
    bool mOverlayVisible = false;
    // The window's two typing timers, which the present checks clear.
    void clearTypingTimers() { mTypingTimers[0] = mTypingTimers[1] = 0.0f; }
    f32 mTypingTimers[2] = {};

private:
    void createChildren();
    void setupWindowObjects(bool japanese);
    void applyPanelAlpha();
    bool isNoNameId(s32 id) const;
    void applyMainStyle(bool noName);
    void applySecondStyle(s32 id, bool noName);
    void switchWindow(u32 sequence);
    void stepRoutine();
    void stepStyle();
    void stepFlash();
    bool isWindowFinished() const;
    void playWindow(u32 sequence);
    void placeWindow();
    void updateNextIconAlpha();
    void restoreDummyPicture();
    bool isDrawBlocked() const;
};
