#pragma once
// uMentalGaugeGUI: the life gauge (GUI id 16): up to five marks that show
// the scenario manager's life, a preview of a coming penalty (the marks at
// stake) and the penalty itself (the marks break). Gauge states: 0 hidden,
// 1 appearing, 2 shown, 3 penalty preview, 4 penalty, 5 disappearing. Its
// 8-byte record (penalty, state) is kept in the save image.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;

class uMentalGaugeGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMentalGaugeGUI)

public:
    static constexpr u32 RECORD_BYTES = 8;
    static constexpr u32 MARK_NUM = 5;
    static constexpr u32 DRAW_PRIORITY = 230;
    enum State : s32 { HIDDEN = 0, APPEARING = 1, SHOWN = 2, PREVIEW = 3, PENALTY = 4, DISAPPEARING = 5 };
    // Mark sequences.
    static constexpr u32 SEQ_SHOWN = 1;
    static constexpr u32 SEQ_APPEAR = 2;
    static constexpr u32 SEQ_DISAPPEAR = 3;
    static constexpr u32 SEQ_HIDDEN = 10012;
    static constexpr u32 SEQ_BREAK = 1000000;
    static constexpr u32 SEQ_AT_STAKE = 1000001;

    uMentalGaugeGUI();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;

    void appear(bool instant);
    void disappear(bool instant);
    void setDamage(s32 damage);
    void applyDamage();
    void setState(s32 state);
    bool isShown() const { return mGaugeState >= APPEARING && mGaugeState <= PENALTY; }
    bool isBusy() const { return mGaugeState == APPEARING || mGaugeState == PENALTY || mGaugeState == DISAPPEARING; }
    void storeState(u8* record) const;
    // A state outside 0-5 restores 0; a negative penalty restores 0.
    void restoreState(const u8* record);

    // The draw the cross-examination balloon borrows: nothing while the
    // court record hides the window (scenario status bit 5).
    static void drawUnlessCourtRecord(uAppGUI& gui, cDraw& draw);

    // The names the page ends use.
    void show(s32 mode) {
        mShowMode = mode;
        appear(true);
    }
    void hide(s32 mode) {
        mHideMode = mode;
        disappear(true);
    }
    s32 mShowMode = -1;
    s32 mHideMode = -1;
    void setPenalty(s32 penalty) { setDamage(penalty); }
    bool isAnimating() const { return isBusy(); }

    cGUIInstance* mpMarks[MARK_NUM] = {};
    s32 mDamage = 0;
    bool mGaugeTmpVisible = false;
    s32 mGaugeState = HIDDEN;

private:
    static s32 life();
    static void setLife(s32 life);
    cGUIInstance* mark(u32 n) const { return n < MARK_NUM ? mpMarks[n] : nullptr; }
    void playMark(u32 n, u32 sequence);
    bool isMarkFinished(u32 n) const;
    // Marks 0 to life - 1 play `sequence`, the rest are hidden; nothing for
    // a life outside 0-5.
    void showMarks(u32 sequence);
    void hideAllMarks();
    // Marks 0 to d - 1 shown, d to life - 1 at stake (d = life - penalty).
    void showPreview();
    void playBreak();
    void placeMarks();
};
