#pragma once
// uSaveLoadGUI (GUI id 54, "UI\4_menu\40_title\data_jpn"): the screen on
// which the player loads a game from, or saves it into, one of the 20 game
// slots, and through which the system file is written. A caller starts it in
// mode 0 (load), 1 (save) or 2 (system save, no list), polls until the
// routine is back to 0 and reads the result: 0 a game was loaded into the
// save data's load copy, 1 the system file was written or the player
// confirmed leaving to the title, 3 the player closed the screen.
//
// The screen decides which slot and which question; each file operation is
// the save-data GUI's (GUI 19), which reports its own failures. The list has
// 21 rows 200 units apart: row 0 the auto-save entry (index 20, -1 in row
// arithmetic), row s + 1 slot s; four rows show at a time (SaveLoadList.cpp).
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/SaveLoadElements.h"

class rGUIMessage;
class uSysMsgGUI;

class uSaveLoadGUI : public uAppGUI, public cSaveLoadControl {
    KX_DECLARE_CLASS(uSaveLoadGUI)

public:
    using cBase = cSaveLoadBase;
    using cInfo = cSaveLoadInfo;
    using cTab = cSaveLoadTab;
    using cScroll = cSaveLoadScroll;
    using cSlot = cSaveLoadSlot;

    static constexpr const char* LAYOUT = "UI\\4_menu\\40_title\\data_jpn";
    static constexpr const char* TEXTS = "msgCommon\\saveload_jpn";
    static constexpr const char* TITLES = "msgCommon\\title_slot_jpn";
    static constexpr u32 GUI_ID = 54;
    static constexpr u32 SLOT_NUM = 20;
    static constexpr u32 AUTO_ENTRY = 20;
    static constexpr s32 NO_START_SLOT = 99;
    static constexpr u32 PRIORITY = 640;

    enum Mode : s32 { MODE_LOAD = 0, MODE_SAVE = 1, MODE_SYSTEM = 2 };
    // A failed automatic save offers the save list.
    static constexpr s32 MODE_AUTO_SAVE_ERROR = MODE_SAVE;
    enum Result : s32 { RESULT_LOADED = 0, RESULT_DONE = 1, RESULT_CLOSED = 3 };
    enum Routine : u32 {
        ROUTINE_IDLE = 0,
        ROUTINE_OPENING = 1,
        ROUTINE_END_OF_GAME = 2,
        ROUTINE_CLOSING = 3,
        ROUTINE_INPUT = 4,
        ROUTINE_DECIDED = 5,
        ROUTINE_LOAD = 6,
        ROUTINE_SAVE = 7,
        ROUTINE_SYSTEM_SAVE = 8,
        ROUTINE_AFTER = 9,
        ROUTINE_LEAVE = 12,
        ROUTINE_QUIT = 13,
        ROUTINE_RESUME = 16,
    };
    // Bits of mFlags.
    static constexpr u32 FLAG_LEFT = 0x10;
    static constexpr u32 FLAG_SAVED = 0x40;
    static constexpr u32 FLAG_ANIMATE = 0x80;
    static constexpr u32 FLAG_NORMAL_DISPLAY = 0x100;
    static constexpr u32 FLAG_DISPLAY_3 = 0x200;
    static constexpr u32 FLAG_SILENT = 0x800;
    static constexpr u32 FLAG_SUBPANEL = 0x1000;
    // System dialog messages.
    enum Message : s32 {
        MESSAGE_SAVED = 14,
        MESSAGE_LOAD = 42,
        MESSAGE_SAVE_EMPTY = 45,
        MESSAGE_SAVE_OVER = 46,
        MESSAGE_LEAVE = 48,
        MESSAGE_LEAVE_SPECIAL = 51,
        MESSAGE_QUIT = 53,
    };
    // App pad buttons.
    enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_UP = 10, BUTTON_DOWN = 12 };

    uSaveLoadGUI();
    ~uSaveLoadGUI() override;
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The element steps, then the routine table; both on the game thread,
    // as the routines drive other GUIs.
    void move() override;
    void requestDelete() override;

    // ---- What callers ask ----
    // (mode, displayOption, clearSaved, animateEntrance, startSlot, ignored,
    // silent, ignored).
    void start(s32 mode, s32 displayOption, bool clearSaved, bool animateEntrance, s32 startSlot, bool ignored, bool silent,
               bool unused) override;
    // The launcher's shortcut: the newest used entry is asked about at once.
    void selectNewestSlot();
    bool isSettled() const override;
    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getStep() const { return mRno >> 8 & 0xFFu; }
    s32 getResult() const { return mResult; }
    bool isIdle() const { return getRoutine() == ROUTINE_IDLE; }

    // ---- The list (SaveLoadList.cpp) ----
    void moveCursorTo(s32 entry, bool allowEmpty, bool withSound);
    void decideEntry(s32 entry);
    bool areSlotsSteady() const;
    void cursorDown(bool held);
    void cursorUp(bool held);
    void releaseSlotTexts();
    // Every panel back to idle, as a continued game leaves the screen.
    void resetPanels();
    // Whether entry `entry` (0-20) may carry the cursor in the current mode.
    bool isSelectable(s32 entry) const;
    // The Y of list row `row` (0 the auto-save row) for window top `top`.
    f32 rowY(s32 row, s32 top) const { return mAutoRowY + f32(row - top) * mRowPitch; }
    bool isRowVisible(f32 y) const { return y >= mAutoRowY && y <= mSlotRowY + 2.0f * mRowPitch; }

    // ---- For the elements ----
    const rGUIMessage* getTexts() const { return mpMessages[0]; }
    const rGUIMessage* getTitles() const { return mpMessages[1]; }
    void playCursorSound();
    cSlot& panelOf(s32 entry) { return entry >= 0 && u32(entry) < SLOT_NUM ? mSlots[entry] : mAutoSlot; }
    const cSlot& panelOf(s32 entry) const { return entry >= 0 && u32(entry) < SLOT_NUM ? mSlots[entry] : mAutoSlot; }

    // ---- Fields ----
    f32 mAutoRowY = -320.0f;
    f32 mSlotRowY = -120.0f;
    f32 mAutoRowYEnd = -3720.0f;
    f32 mSlotRowYEnd = -3520.0f;
    f32 mRowPitch = 200.0f;
    f32 mScrollTrackLength = 260.0f;
    u8 mViewRows = 4;
    f32 mScrollTime = 1.0f;
    u8 mAutoIndex = 0xFF;
    u8 mMaxTopRow = 17;
    u8 mSkipLimit = 22;
    u8 mAutoSaveFailedState = 5;
    rGUIMessage* mpMessages[2] = {};
    cSlot mSlots[SLOT_NUM];
    cSlot mAutoSlot;
    cTab mTabs[2];
    cInfo mInfo;
    s32 mMode = 5;
    s32 mCursor = s32(AUTO_ENTRY);
    s32 mSavedCursor = 0;
    s32 mStartSlot = NO_START_SLOT;
    s32 mResult = RESULT_CLOSED;
    u32 mFlags = 0;
    cGUIInstance* mpNullData = nullptr;
    cGUIInstAnimation* mpBackground = nullptr;
    cScroll mScroll;
    s32 mDisplayOption = 5;
    u8 mCursorRow = 0;
    u8 mScrollDown = 0;
    cTouchCtrl mTouch;
    s32 mWindowTop = 0;
    u8 mDragging = 0;
    s32 mDragPos = 0;
    cButtonGuideRequest mGuide;
    u8 mInfoHidden = 0;
    u8 mTopRow = 0xFF;
    u8 mLastUsed = 0;
    u8 mFirstUsed = 19;

private:
    void setRoutine(u32 routine, u32 step = 0) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    void setStep(u32 step) { setRoutine(getRoutine(), step); }
    void finishUse(s32 result);
    // The used entry with the latest save time, or -1.
    static s32 newestEntry();

    // ---- Routines (uSaveLoadGUI.cpp) ----
    void stepOpening();
    void openList();
    void findUsedSlots();
    void stepEndOfGame();
    void stepInput();
    void cancel();
    void stepDecided();
    void stepLoad();
    void stepSave();
    void saveWritten();
    void stepSaveEnd();
    void leaveToTitle();
    void stepSystemSave();
    void stepAfter();
    void stepLeave();
    void stepQuit();
    void stepClosing();
    void closeList();
    void resumeOptions();
    void quitApplication();
    // A file operation failed or was declined: back to the list.
    void backToList();
    bool lastAnswer(s32& answer) const;
    void openQuestion(s32 message, s32 answerMode, s32 windowSize, bool playOpenSound, s32 decideSound);

    // ---- The list (SaveLoadList.cpp) ----
    void bindList();
    void giveSlotsData();
    s32 contentRows() const;
    // The first list row of the list (firstUsed + 1 in load mode with an
    // empty auto-save entry) and the entry's row.
    s32 listStart() const;
    static s32 rowOf(s32 entry) { return entry == s32(AUTO_ENTRY) ? 0 : entry + 1; }
    static s32 entryOfRow(s32 row) { return row == 0 ? s32(AUTO_ENTRY) : row - 1; }
    // The window top (counted from the list start) the placement rule gives.
    s32 placeWindow(s32 entry) const;
    void placeRows(s32 windowTop);
    void placeRowsAtRest() { placeRows(-listStart()); }
    void applyWindow(s32 windowTop, bool animateKnob);
    void resetLooks();
    void scrollOneRow(bool down);
    void finishRowScroll();
    bool isRowScrolling() const;
    s32 nextEntry(s32 entry, bool down) const;
    s32 findEntry(s32 from, bool down, bool held) const;
    void cursorSave(bool down, bool held);
    void cursorLoad(bool down, bool held);
    void followKnob();
    void handlePointer();
    bool pointerOn(s32 entry);
    static void onDragStart(void* user);
    static void onDragEnd(void* user);
};
