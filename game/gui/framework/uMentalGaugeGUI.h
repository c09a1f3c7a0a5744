#pragma once
// uMentalGaugeGUI: the life gauge (GUI id 16). Least form: its gauge state
// (1-4 while it is shown) and the two values of its save record.
#include "game/gui/framework/uAppGUI.h"

class uMentalGaugeGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMentalGaugeGUI)

public:
    static constexpr u32 RECORD_BYTES = 8;

    bool isShown() const { return mGaugeState >= 1 && mGaugeState <= 4; }
    // The gauge moves in its states 1, 4 and 5 (least form of its animation).
    bool isAnimating() const { return mGaugeState == 1 || mGaugeState == 4 || mGaugeState == 5; }
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    s32 mGaugeState = 0;
    s32 mShownLife = 0;

    // ---- What the page ends do with it (least form) ----
    void show(s32 mode) {
        mGaugeState = 2;
        mShowMode = mode;
    }
    void hide(s32 mode) {
        mGaugeState = 0;
        mHideMode = mode;
    }
    // 1: the last mark flashes; 0: it stops.
    void setPenalty(s32 penalty) { mPenalty = penalty; }
    s32 mShowMode = -1;
    s32 mHideMode = -1;
    s32 mPenalty = 0;

    // ---- The damage the trial commands apply (least form) ----
    // The flashing marks come off the current scenario's life (not below 0)
    // and the gauge plays its damage state (4) for mDamageFrames moves.
    void applyDamage();
    void move() override;
    s32 mDamageFrames = 1;
    s32 mDamageLeft = 0;
};
