#pragma once
// uMoveCtrl: the controller of the move screen, owned by the sub-panel
// controller on unit line 15. Least form: what the sub-panel's buttons ask
// of it, whether its screen is busy and which move entry the player has
// selected; the screen's GUIs, drags and explanations come later.
#include "game/unit/uAppUnit.h"

class uMoveCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uMoveCtrl)

public:
    bool isBusy() const { return mBusy; }
    // The move entry under the list's cursor.
    s32 getSelectedEntry() const { return mSelectedEntry; }
    // The selected entry leads away from the current place and is open.
    bool isSelectedMovable() const;
    // The chosen destination; 0 while the move is not active.
    s32 getSelection() const { return mSelection; }
    s32 mSelection = 0;

    bool mBusy = false;
    s32 mSelectedEntry = 0;

    // ---- What the controller's move state asks (least form) ----
    // Opened (where it was left with `resume`) and closed; input taken once
    // enabled; a decision commits the entry under the cursor as the
    // destination, after which the wait counts down one a frame.
    void open(bool resume);
    void close();
    void enableInput() { mInputEnabled = true; }
    bool isTravelAllowed() const { return isSelectedMovable(); }
    bool hasPendingSelection() const { return mPendingSelection; }
    void commitChoice();
    void move() override;
    bool mOpen = false;
    bool mInputEnabled = false;
    bool mPendingSelection = false;
    s32 mWait = 0;

    // ---- The pointer (least form) ----
    // Nine place slots show the move entries from the list's scroll on; the
    // current place is one of slots 2-6. What the pointer is over is set by
    // the screen (its GUIs come later): a slot, an arrow or nothing.
    static constexpr s32 PLACE_SLOT_NUM = 9;
    static constexpr s32 FIRST_CHOOSABLE_SLOT = 2, LAST_CHOOSABLE_SLOT = 6;
    static constexpr s32 TOUCH_NONE = -1, TOUCH_LEFT_ARROW = -2, TOUCH_RIGHT_ARROW = -3;
    bool isLeftArrowTouched() const { return mTouchedPart == TOUCH_LEFT_ARROW; }
    bool isRightArrowTouched() const { return mTouchedPart == TOUCH_RIGHT_ARROW; }
    bool isSlotTouched(s32 slot) const { return slot >= 0 && mTouchedPart == slot; }
    // A slot past the list or over an entry that is not open.
    bool isSlotLocked(s32 slot) const;
    s32 getCurrentSlot() const { return mCurrentSlot; }
    // The slot (2-6) becomes the current place; its entry the selected one.
    void selectSlot(s32 slot);
    void scrollLeft();
    void scrollRight();
    s32 mTouchedPart = TOUCH_NONE;
    s32 mCurrentSlot = FIRST_CHOOSABLE_SLOT;
    s32 mScroll = 0;

private:
    s32 entryOfSlot(s32 slot) const { return mScroll + slot - FIRST_CHOOSABLE_SLOT; }
};
