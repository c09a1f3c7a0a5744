#pragma once
// uSubPanelBattleWindowGUI: the jury battle's statement window, showing the
// text of the statement of the juror under the battle cursor in the
// Japanese or the English part of its layout. Every sequence change keeps
// the other language's part hidden.
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;
class cGUIObjMessage;

class uSubPanelBattleWindowGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelBattleWindowGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\32_battle\\battle_window";
    static constexpr u32 DRAW_PRIORITY = 400;
    static constexpr s32 JUROR_NUM = 6;
    enum Routine : u32 { ROUTINE_NONE = 0, ROUTINE_ANIMATION_END, ROUTINE_IDLE };
    enum Sequence : u32 { SEQ_APPEAR = 2, SEQ_LEAVE = 3, SEQ_OFF = 10012, SEQ_JUROR = 1000001 };

    explicit uSubPanelBattleWindowGUI(uSubPanelCtrlGUI* owner = nullptr);
    void init() override;
    void move() override;
    // The sequence, then the other language's part hidden.
    void setInstanceSequence(cGUIInstance* instance, u32 sequenceId) override;

    void appear();
    void leave();
    bool isAnimating() const { return mRoutine == ROUTINE_ANIMATION_END; }

    cGUIInstAnimation* mpWindow = nullptr;
    cGUIInstNull* mpNull = nullptr;
    cGUIObjMessage* mpText = nullptr;
    s32 mMessageFile = -1;
    s32 mMessageNo = -1;
    u32 mRoutine = ROUTINE_NONE;
    // How often a text was put into the window.
    u32 mTextChanges = 0;

private:
    void hideOtherLanguage(cGUIInstance* instance);
    void stepAnimationEnd();
    void refreshText();
};
