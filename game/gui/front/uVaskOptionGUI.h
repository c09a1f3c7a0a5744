#pragma once
// uVaskOptionGUI (GUI id 71): the options screen of the collection and of
// the games. Its owner runs it through its routine number: 1 opens it, 2 it
// is open, 3 closes it, 7 with sub-routine 0 or 20 leaves for the title at
// once, 10 it has closed. The main menu chooses a page (save and load,
// sound, game, language, display, keys, okunote, return, title, quit); the
// items of a page take their values from sOption when the screen opens,
// change by one step with left and right and write through at once (display
// items when the cursor leaves them); the last row of a page restores its
// defaults once the system dialog's question is answered. Closing after a
// change writes the system file, filing a failed write again.
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/front/FrontScrollGUIs.h"
#include "game/gui/front/TitleGUIParts.h"

class cGUIInstance;
class cGUIObject;
class cGUIObjChildAnimationRoot;
class uSaveDataGUI;
class uSaveIconGUI;
class uSysMsgGUI;

class uVaskOptionGUI : public uAppGUI {
    KX_DECLARE_CLASS(uVaskOptionGUI)

public:
    // Page 5, the key configuration.
    class cVaskOptionKeyConfig;

    enum Routine : u32 {
        IDLE = 0,
        OPEN = 1,
        SHOWN = 2,
        CLOSING = 3,
        AFTER_LOAD = CLOSING,
        SAVE_LOAD = 5,
        RESTORE_DEFAULTS = 6,
        QUIT = 7,
        SAVE_LOAD_WAIT = 8,
        QUIT_DIALOG = 9,
        FINISHED = 10
    };
    enum Page : s32 {
        PAGE_SAVE_LOAD = 0,
        PAGE_SOUND = 1,
        PAGE_GAME = 2,
        PAGE_LANGUAGE = 3,
        PAGE_DISPLAY = 4,
        PAGE_KEYS = 5,
        PAGE_OKUNOTE = 6,
        PAGE_SPECIAL = 7,
        PAGE_TITLE = 8,
        PAGE_QUIT = 9,
        PAGE_NUM = 10
    };
    enum Focus : u8 { FOCUS_MENU = 0, FOCUS_ITEMS = 1 };
    // App pad buttons.
    enum Button : u32 {
        BUTTON_DECIDE = 0,
        BUTTON_CANCEL = 1,
        BUTTON_UP = 10,
        BUTTON_RIGHT = 11,
        BUTTON_DOWN = 12,
        BUTTON_LEFT = 13
    };
    static constexpr u32 MENU_PANEL_NUM = 8;
    static constexpr u32 DRAW_PRIORITY = 630;
    static constexpr u32 ITEM_MAX = 6;
    static constexpr u32 OPEN_VALUE_NUM = 16;
    static constexpr u32 GAME_ROWS_SHOWN = 6;
    // Seconds after an accepted decide, cancel or move before the next
    // decide or cancel is taken.
    static constexpr f32 INPUT_WAIT = 0.05f;
    // The input wait counts down by the frame delta over this rate.
    static constexpr f32 FRAME_RATE = 60.0f;
    // The system dialog's mode with a yes and a no answer; every question
    // of this screen can be declined.
    static constexpr s32 YES_NO_MODE = 4;
    // The questions that follow another in its window open without a sound.
    static bool opensWithSound(s32 message) { return message != 50 && message != 54 && message != 77 && message != 78; }
    static constexpr const char* MESSAGES = "msgCommon\\Option_jpn";
    // Option messages the screen shows besides the items' own.
    enum Message : s32 {
        MSG_TITLE = 0,
        MSG_OKUNOTE_TEXT = 25,
        MSG_DEFAULT_BUTTON = 55,
        MSG_DEFAULT_DESCRIPTION = 66,
        MSG_KEYS_DESCRIPTION = 77,
        MSG_SCRIPT = 102
    };
    // The preview window's alpha for each window-transparency value.
    static constexpr u8 WINDOW_ALPHAS[3] = {255, 218, 125};
    // Row sequences: plain, selected, the menu entry whose page has focus,
    // decided, and the value marks at and short of the ends.
    enum Sequence : u32 {
        SEQ_PLAIN = 1,
        SEQ_OWNER = 4,
        SEQ_SELECTED = 5,
        SEQ_DECIDED = 10009,
        SEQ_UP = 1000012,
        SEQ_DOWN = 1000013,
        SEQ_UP_END = 1000024,
        // The game page's rows scrolling a row down or up, and the part
        // coming into view.
        SEQ_ROW_DOWN_NEXT = 1000014,
        SEQ_ROW_UP_FIRST = 1000015,
        SEQ_ROWS_DOWN = 1000016,
        SEQ_ROWS_UP = 1000017,
        SEQ_DOWN_END = 1000025
    };

    uVaskOptionGUI();
    ~uVaskOptionGUI() override;
    uVaskOptionGUI(const uVaskOptionGUI&) = delete;
    uVaskOptionGUI& operator=(const uVaskOptionGUI&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    // Hidden until opened; binds the layout's panels.
    void init() override;
    void move() override;

    // The routine asked for, with sub-routine `subRoutine`.
    void setRoutine(u32 routine, u32 subRoutine = 0) { mRno = routine | subRoutine << 8; }
    u32 getRoutine() const { return mRno & 0xFFu; }
    u32 getSubRoutine() const { return mRno >> 8 & 0xFFu; }

    // ---- Pages ----
    // The page of main-menu entry `entry` in the screen's setting; -1 for
    // the collection's hidden eighth entry and entries past the menu.
    static s32 pageOfMenuEntry(s32 entry, bool collection, bool specialContents);
    // The option message labelling the entry; -1 where none.
    static s32 menuLabelOf(s32 entry, bool collection, bool specialContents);
    // Items of `page` (0 for pages without values) and its rows: the items
    // plus the default button on pages 1-4 and 6, the two panels on page 0.
    static u32 itemCount(s32 page);
    static u32 rowCount(s32 page);
    // Values of the item run from 0 to this count - 1.
    static u32 valueCount(s32 page, u32 item);
    // The option default of the item (the render device's default mode for
    // the resolution).
    static u8 defaultValue(s32 page, u32 item);
    u8 getValue(s32 page, u32 item) const;
    // The screen runs in the collection (episode set 3) rather than a game.
    bool isCollection() const { return mCollection; }
    s32 getPage() const { return mPage; }

    // ---- Moves (true when something moved or changed) ----
    bool cursorPrev(bool repeat) { return cursorMove(-1, repeat); }
    bool cursorNext(bool repeat) { return cursorMove(1, repeat); }
    bool valueDown() { return stepValue(-1); }
    bool valueUp() { return stepValue(1); }
    void decide();
    void cancel();
    // The page's items back to their defaults, applied with the set-up mark.
    void restoreDefaults();
    // Writes item `item` of `page` into sOption and to the service it sets;
    // `setup` is set while opening and restoring defaults.
    void applyItem(s32 page, u32 item, u8 value, bool setup);
    // The display item's value to the render device and "env_option.ini".
    static void applyDisplayItem(u32 item, u8 value);

    // ---- Texts ----
    // The option message labelling row `row` of `page` (the default button
    // after the items); -1 where none.
    static s32 labelOf(s32 page, u32 row);
    // The description of row `row` of `page`, and of the menu entry leading
    // to `page`; -1 where none.
    static s32 descriptionOf(s32 page, u32 row);
    static s32 menuDescriptionOf(s32 page);
    // The option message naming value `value` of the item; -1 for the
    // resolution, named by the render device.
    static s32 valueMessageOf(s32 page, u32 item, u8 value);
    // Menu, save and load, default-button and item labels, and the entry count.
    void relabel();
    // After a text-language change: every text of the screen again.
    void relabelAfterLanguage();
    // Empties every menu, item, value and default-button text.
    void clearTexts();
    // The option message the description box shows; -1 for none.
    s32 getDescription() const { return mDescription; }
    // The preview window's panels take the transparency value's alpha.
    void setWindowAlpha(u8 value);

    // An item of `page` differs from its value at opening.
    bool isAnyItemChanged(s32 page) const;
    bool isPageChanged(s32 page) const { return isAnyItemChanged(page); }
    // The page-advance time item (0-5): the option and auto-play's delay.
    static void setPageTime(u32 value);
    // The auto-play kind item: a running auto-play switches to the mode
    // the kind now chooses.
    static void setAutoPlayKind(u8 kind);
    // The save/load screen hands the main step back (routine 8, sub-routine
    // 2): the flag is cleared, the main step follows once no fade runs and
    // the list has closed.
    void resumeFromSaveLoad();
    bool isSaveLoadRunning() const { return mLoadChosen != 0; }
    // The entries read their settings again.
    void refreshEntries() { ++mRefreshCount; }
    u32 getRefreshCount() const { return mRefreshCount; }
    // The layout's panel of row `row` of `page` (the default button after
    // the items); null when the layout has none.
    cGUIInstance* rowPanel(s32 page, u32 row) const;
    cGUIInstance* menuPanel(u32 entry) const { return entry < MENU_PANEL_NUM ? mpMenuPanels[entry] : nullptr; }
    cVaskOptionKeyConfig* getKeyConfig() const { return mpKeyConfig; }
    cGUIInstance* pageContainer(s32 page) const { return page >= 0 && page < PAGE_NUM ? mpContainers[page] : nullptr; }

    // The save/load flag: set while the save/load screen this screen started
    // runs (its owner hides the screen and runs the list's fades meanwhile).
    u8 mLoadChosen = 0;
    u8 mOptionBytes[2] = {};
    // Set when the text language was switched to 1 on the screen.
    u8 mLanguageSwitched = 0;
    u8 mMenuCursor = 0;
    u8 mItemCursor = 0;
    u8 mFocus = FOCUS_MENU;
    u8 mMenuNum = 7;
    // Set while open: changes are applied as they are made.
    u8 mLive = 0;
    // Set by closing when an item differs from its value at opening.
    u8 mChanged = 0;
    // 1 save, 0 load.
    u8 mSaveChoice = 0;
    f32 mInputWait = 0.0f;
    // Set while the game page shows its rows 1-6 rather than 0-5.
    u8 mGameRowsShifted = 0;
    // The GUI's text language when the screen opened.
    u8 mOpenLanguage = 0;
    // Set when the pointer left the key list for a main-menu entry.
    u8 mPointerMenu = 0;
    // The option texts in the text language (empty without the file).
    cGUIMessageFile mMessages;

private:
    // The parts of one row besides its panel.
    struct cRowParts {
        cGUIObject* mpLabel = nullptr;
        cGUIObjChildAnimationRoot* mpFrame = nullptr;        // child 13
        cGUIObjChildAnimationRoot* mpSecondFrame = nullptr;  // child 19
        cGUIObject* mpValue = nullptr;                       // child 6 of the frame
        cGUIObject* mpDownHit = nullptr;                     // child 11 of the frame
        cGUIObject* mpUpHit = nullptr;                       // child 12 of the frame
    };
    void bindLayout();
    void bindRowParts(s32 page, u32 row);
    void bindTexts();
    void showMessage(cGUIObject* object, s32 message) const;
    void writeValueText(s32 page, u32 item);
    void labelMenu();
    void labelPage(s32 page);
    // The description of the cursor: the menu entry's in menu focus, the
    // row's in item focus.
    void showDescription();
    // Reads every page from sOption, records the values at opening and
    // applies them as the setting asks.
    void setupPages();
    void open();
    void stepMain();
    bool stepKeyListBar();
    // Pointer bits: the menu entries, then the rows.
    static constexpr u32 POINTER_ROW_BIT = 8;
    bool stepPointer();
    bool clickPointer();
    bool decideByPointer();
    bool pointerOnMenu(u32 entry);
    bool pointerOnRow(u32 row);
    bool isRowInView(u32 row) const;
    static bool isPointerOn(cGUIInstance* panel, cGUIObject* hit);
    // Closing's steps (sub-routines of routine 3).
    enum CloseStep : u32 { CLOSE_BEGIN = 0, CLOSE_STORE = 2, CLOSE_FILE = 3, CLOSE_WAIT = 4, CLOSE_FILE_AGAIN = 10 };
    void stepClose();
    void beginClose();
    // `written`: the system file was written on the way.
    void finishClose(bool written);
    void resumePointOut();
    enum SystemWriteCall : u8 { WRITE_POLL, WRITE_FILE, WRITE_FILE_AGAIN };
    enum SystemWrite : u8 { WRITE_RUNNING, WRITE_DONE, WRITE_FAILED, WRITE_REPLACED };
    static SystemWrite systemWrite(SystemWriteCall call);
    static uSaveIconGUI* saveIcon();
    void stepSaveLoad();
    enum SaveLoadWait : u32 { WAIT_FADE = 0, WAIT_LIST = 1, WAIT_RESUME = 2 };
    void stepSaveLoadWait();
    // The questions: restore defaults, leave for the title (routine 7;
    // its owner's sub-routine 20 leaves at once) and quit.
    enum TitleStep : u32 { TITLE_ASK = 0, TITLE_ANSWER = 1, TITLE_CONFIRM = 10, TITLE_CONFIRM_ANSWER = 11, TITLE_LEAVE = 20 };
    // The scenario's request to return to the extras (set nVX's add-on
    // scenario only).
    bool isReturningToSpecialContents() const;
    static void setReturnToSpecialContents(bool on);
    void leaveForSpecialContents(bool viaSaving);
    enum QuitStep : u32 { QUIT_ASK = 0, QUIT_ANSWER = 1, QUIT_CONFIRM = 2 };
    void stepRestoreDialog();
    void stepTitleDialog();
    void stepQuitDialog();
    // Opens the system dialog on `message` and goes on with sub-routine `next`.
    void ask(s32 message, u32 next);
    static uSysMsgGUI* dialog();
    static s32 answerOf(uSysMsgGUI& question);
    void selectPage(s32 page);
    void placeGameRows();
    void activatePageParts(s32 page);
    void bindScrollBar();
    static void onScrollGrab(void* user);
    static void onScrollRelease(void* user);
    bool stepScrollBarHeld();
    void switchTextLanguage(u8 language);
    void scrollGameRows(bool down);
    void playGameRowScroll(bool down);
    void refreshHighlights();
    bool stepValue(s32 step);
    void leaveItem();
    bool cursorMove(s32 step, bool repeat);
    bool moveMenu(s32 step);
    bool moveItem(s32 step, bool repeat);
    bool isCurrentItem() const { return mFocus == FOCUS_ITEMS && mItemCursor < itemCount(mPage); }
    bool isSpecialContents() const;
    enum SoundKind : s32 { SOUND_CURSOR = 0, SOUND_DECIDE = 1, SOUND_CANCEL = 2 };
    static void playSound(s32 kind);
    u8* valueSlot(s32 page, u32 item);

    s32 mPage = PAGE_SOUND;
    bool mCollection = false;
    u8 mValues[PAGE_NUM][ITEM_MAX] = {};
    u8 mOpenValues[OPEN_VALUE_NUM] = {};
    cGUIInstance* mpMenuPanels[MENU_PANEL_NUM] = {};
    cGUIInstance* mpContainers[PAGE_NUM] = {};
    cGUIInstance* mpRows[PAGE_NUM][ITEM_MAX + 1] = {};
    cRowParts mParts[PAGE_NUM][ITEM_MAX + 1] = {};
    cGUIObject* mpMenuLabels[MENU_PANEL_NUM] = {};
    s32 mDescription = -1;
    cGUIObject* mpTitle = nullptr;
    cGUIObject* mpDescription = nullptr;
    cGUIObject* mpOkunoteText = nullptr;
    cGUIObject* mpScript = nullptr;
    cGUIInstance* mpPreview = nullptr;
    cGUIInstance* mpHiddenSoundPanel = nullptr;
    cGUIInstance* mpOkunotePanel = nullptr;
    cGUIInstance* mpWallpaper = nullptr;
    cGUIInstance* mpUnusedDisplayPanels[6] = {};
    cGUIObject* mpWindowPanels[2] = {};
    cGUIObject* mpWindowNames[2] = {};
    u32 mRefreshCount = 0;
    cVaskOptionKeyConfig* mpKeyConfig = nullptr;
    cTouchCtrl mTouch;
    // The game page's scroll bar, held by the pointer while mBarHeld is set.
    cOptionScroll mScroll;
    u8 mBarHeld = 0;
    s32 mBarPos = 0;
};
