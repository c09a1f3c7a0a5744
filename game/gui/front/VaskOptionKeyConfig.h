#pragma once
// uVaskOptionGUI::cVaskOptionKeyConfig: the key-configuration page of the
// options screen. Twenty actions, each with the keyboard key bound to it,
// listed eight at a time with the page's default button after the last row.
// The player picks a row and presses a key to bind it; a key another row
// holds swaps the two rows, so no key is ever bound twice. Nothing reaches
// the pad service or the options until the player accepts the changes on
// leaving the page.
#include "core/math/KxVector.h"
#include "game/app/AppKeyTable.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/subpanel/cScrollGUI.h"

class cGUIInstance;
class cGUIObject;
class cGUIObjChildAnimationRoot;
class cGUIObjTexture;

class uVaskOptionGUI::cVaskOptionKeyConfig : public KxObject {
    KX_DECLARE_CLASS(cVaskOptionKeyConfig)

public:
    // The list's scroll bar: the plain bar of cScrollGUI.
    class cKeyConfigScroll : public cScrollGUI {
        KX_DECLARE_CLASS(cKeyConfigScroll)

    public:
        void onBind() override {}
        void onReset() override {}
        void onUpdate() override {}
    };

    static constexpr u32 ROW_NUM = nAppKeyTable::KEY_ROW_NUM;
    static constexpr u32 SLOT_NUM = 10;
    // Rows shown at once (slots 1-8) and the last top row.
    static constexpr s32 VIEW_ROWS = 8;
    static constexpr s32 TOP_LAST = 13;
    // The bottom mode: where the default button sits below the rows.
    static constexpr s32 BOTTOM_HIDDEN = -1;
    static constexpr s32 BOTTOM_SLOT8 = 8;
    static constexpr s32 BOTTOM_SLOT9 = 9;
    static constexpr f32 SCROLL_FRAMES = 5.0f;
    static constexpr s32 APPLY_QUESTION = 78;
    static constexpr s32 RESTORE_QUESTION = 77;
    // Textures of the layout holding the two keyboard icon sheets.
    static constexpr u32 FIRST_KEY_SHEET = 19;
    static constexpr u32 SECOND_KEY_SHEET = 20;

    enum State : s32 {
        IDLE = 0,
        ENTERING = 1,
        NAVIGATING = 2,
        CAPTURING = 3,
        ASSIGNED = 4,
        APPLY_DIALOG = 6,
        RESTORE_DIALOG = 7,
        SCROLLING = 8
    };
    // System sounds of this page.
    enum Sound : s32 { SOUND_CURSOR = 0, SOUND_DECIDE = 1, SOUND_CANCEL = 2, SOUND_CAPTURE = 5, SOUND_REFUSED = 6 };

    struct cRow {
        s32 mIndex = 0;
        u32 mButton = 0;
        u32 mKey = 0;  // the working key, a virtual-key code
        s32 mLabel = 0;
    };
    struct cSlot {
        cGUIInstance* mpPanel = nullptr;
        cGUIObject* mpLabel = nullptr;
        cGUIObject* mpHit = nullptr;
        cGUIObjChildAnimationRoot* mpFrame = nullptr;        // child 13, hidden here
        cGUIObjChildAnimationRoot* mpVisibleFrame = nullptr;  // child 19
        cGUIObjTexture* mpIcon = nullptr;
        cGUIObject* mpCursor = nullptr;
        s32 mRow = 0;
    };

    // At the owner's set-up and at every opening: the keys from the options.
    void setup(uVaskOptionGUI& owner);
    // The owner selected the page.
    void show();
    // The player went into the list.
    void enter();
    // Per frame while the list has the owner's item focus.
    void update();
    void hideBar();
    void updateScroll();
    bool isBarDragged() const { return mScroll.isDragging(); }
    // A pointer press in menu focus: true when it hit a row or the default
    // button, which then has the cursor.
    bool pointerSelect();
    // The pointer picked a main-menu entry while the list was active.
    void leaveByPointer();
    // A working key differs from its key at opening.
    bool isChanged() const;
    // The working keys back to the rows' defaults (nothing stored yet).
    void restoreDefaults();
    // The working keys back to the stored ones.
    void revertKeys();

    s32 getState() const { return mState; }
    s32 getCursor() const { return mCursor; }
    s32 getTop() const { return mTop; }
    bool isOnDefault() const { return mOnDefault != 0; }
    s32 getBottomMode() const { return mBottomMode; }
    u32 getKey(u32 row) const { return row < ROW_NUM ? mRows[row].mKey : 0; }
    // The row under the cursor; ROW_NUM on the default button.
    s32 getCursorRow() const { return mOnDefault != 0 ? s32(ROW_NUM) : mTop + mCursor - 1; }
    s32 slotRow(u32 slot) const { return slot < SLOT_NUM ? mSlots[slot].mRow : -1; }
    // The key icon slot `slot` shows its row's key on; null without one.
    const cGUIObjTexture* slotIcon(u32 slot) const { return slot < SLOT_NUM ? mSlots[slot].mpIcon : nullptr; }

private:
    void bindSlots();
    void bindBar();
    void assignRows();
    void refreshRows();
    void refreshIcon(const cSlot& slot);
    void refreshHighlights(bool reset = false);
    bool isRowChanged(s32 row) const;
    // With a row changed from the stored keys, opens the apply question; true when it did.
    bool askToApply();
    void placeDefaultButton();
    void playFrame(const cSlot& slot, u32 sequence, bool fromStart);

    void stepNavigate();
    bool stepBarDrag();
    void stepPointer();
    bool moveUp(bool repeat);
    bool moveDown(bool repeat);
    void decide();
    void cancel();
    void stepCapture();
    void assign(u32 key);
    void stepAssigned();
    void stepScrolling();
    void stepApplyDialog();
    void stepRestoreDialog();
    void apply();
    void leave();
    void animateScrollUp();
    void animateScrollDown();
    void setBottomModeFromTop();
    bool ask(s32 message);
    static void showButtonGuide(bool shown);
    static void playSound(s32 sound);
    static void onBarGrab(void* user);
    static void onBarRelease(void* user);
    bool isPointerOn(cGUIInstance* panel, const cGUIObject* hit) const;

    cSlot mSlots[SLOT_NUM];
    cGUIInstance* mpDefaultPanel = nullptr;
    cGUIObject* mpDefaultHit = nullptr;
    cRow mRows[ROW_NUM];
    u32 mOpenKeys[ROW_NUM] = {};
    f32 mSlotPosY[SLOT_NUM] = {};
    uVaskOptionGUI* mpOwner = nullptr;
    u32 mEditingButton = 0;
    f32 mScrollWait = 0.0f;
    s32 mState = IDLE;
    s32 mCursor = 1;
    s32 mTop = 0;
    s32 mDialogStep = 0;
    u8 mBarHeld = 0;
    u8 mOnDefault = 0;
    s32 mBottomMode = BOTTOM_HIDDEN;
    cGUIInstance* mpBar = nullptr;
    cKeyConfigScroll mScroll;
    s32 mLastBarPos = 0;
    cTouchCtrl mTouch;
};
