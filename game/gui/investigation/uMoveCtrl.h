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
};
