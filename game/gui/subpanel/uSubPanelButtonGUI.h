#pragma once
// uSubPanelButtonGUI: the command-button panel of the lower screen. Its
// eleven buttons stand for the 32 button kinds through a fixed table; the
// controller and the script players address them by kind.
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/cSubPanelButtonIOS.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class uSubPanelButtonGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelButtonGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\03_panel\\sys_panel03";
    static constexpr u32 BUTTON_NUM = 11;
    // The entries whose instances' user word is cleared every frame.
    static constexpr u32 USER_WORD_ENTRIES[3] = {0, 2, 9};
    static constexpr s32 KIND_NUM = cSubPanelButton::KIND_NUM;
    static constexpr u32 ROOT_INSTANCE = 5;
    static constexpr u32 DRAW_PRIORITY = 400;
    // The panel record: the buttons' records, the routine at 484 and two
    // spare words at 972 and 976.
    static constexpr u32 RECORD_BYTES = 980;
    static constexpr u32 ROUTINE_OFFSET = 484;
    static constexpr u32 SPARE_OFFSET = 972;

    explicit uSubPanelButtonGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The three move passes: the touch updates, the sequence chains, the
    // procedures.
    void move() override;
    void update() override;
    void postMove() override;
    // Not drawn in scenario 5 of set 1; otherwise displaced by the effect
    // system's screen offset.
    void draw(cDraw& draw) override;

    // Entry n (0-10), null outside.
    cSubPanelButton* getButton(u32 n) { return n < BUTTON_NUM ? &mButton[n] : nullptr; }
    // The entry that stands for `kind`; -1 (and null) outside 0-31.
    static s32 entryOfKind(s32 kind);
    cSubPanelButton* getButtonOfKind(s32 kind);
    void setKindOf(s32 kind);
    void setKindDisabled(s32 kind, bool disabled);
    bool isAnyButtonTouched();
    bool isBusy() const override;
    void storeState(u8* record) const;
    void restoreState(const u8* record);
    // The script players' names.
    void setButtonKind(s32 kind) { setKindOf(kind); }
    void setButtonDisabled(s32 kind, bool disabled) { setKindDisabled(kind, disabled); }

    cGUIInstance* mpInstNull = nullptr;
    cSubPanelButton mButton[BUTTON_NUM];
    cSubPanelButtonIOS mButtonIOS[BUTTON_NUM];
    u32 mSpare[2] = {};
    // Cleared every frame (a pointer word the panel keeps spare).
    void* mpSparePointer = nullptr;
};
