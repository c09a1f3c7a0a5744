#pragma once
// uSubPanelDetectiveTopGUI: the detective menu of an investigation, a panel
// the sub-panel controller reaches through a unit reference. Least form: the
// sequences its four item panels play and its two animation tests, which
// auto-play's guards read; the menu itself comes later.
#include "game/gui/framework/uAppGUI.h"

class uSubPanelDetectiveTopGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelDetectiveTopGUI)

public:
    static constexpr u32 PANEL_NUM = 4;

    // Shown, and a panel plays a sequence other than 1, 5 or 7 that has not
    // finished.
    bool isAnimating() const;
    // Shown, and a panel plays sequence 3, 10005, 10009 or 10011.
    bool isAnyPanelChanging() const;

    u32 mPanelSequence[PANEL_NUM] = {1, 1, 1, 1};
    bool mPanelFinished[PANEL_NUM] = {true, true, true, true};

    // ---- The menu's cursor over its four items (least form) ----
    // Items 0 investigate, 1 talk, 2 move, 3 present form a ring; the moves
    // skip disabled items.
    u32 getCursor() const { return mCursor; }
    bool isItemEnabled(u32 item) const { return item < PANEL_NUM && mItemEnabled[item]; }
    void nextItem() { step(1); }
    void previousItem() { step(PANEL_NUM - 1); }
    u32 mCursor = 0;
    // The entry the player chose; PANEL_NUM while none is chosen.
    u32 getChosenEntry() const { return mChosenEntry; }
    u32 mChosenEntry = PANEL_NUM;
    bool mItemEnabled[PANEL_NUM] = {true, true, true, true};

    // ---- What the controller's index state asks (least form) ----
    // Shown with the scenario's four entries; closed at once or with the
    // leave sequences; an entry selected (with or without SE 17) and the
    // current one decided; the pointer's decision flag.
    void show();
    void close(bool withSequences);
    void selectEntry(u32 entry, bool withSe);
    void decideEntry() { mChosenEntry = mCursor; }
    bool mPointerDecided = false;

    // ---- Input (least form) ----
    // While the menu takes input, auto clear (any auto mode but 1) steers
    // it in place of the player.
    void move() override;
    bool mTakingInput = false;

private:
    void step(u32 by) {
        for (u32 i = 1; i <= PANEL_NUM; ++i) {
            const u32 item = (mCursor + by * i) % PANEL_NUM;
            if (mItemEnabled[item]) {
                mCursor = item;
                return;
            }
        }
    }
};
