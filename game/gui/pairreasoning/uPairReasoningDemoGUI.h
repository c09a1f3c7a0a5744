#pragma once
// uPairReasoningDemoGUI: the pair-reasoning title ("together_title"), which
// keeps its layout variable "V_switch" at mSwitchValue unless the layout
// holds it at 99.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIVarInt;

class uPairReasoningDemoGUI : public uAppGUI {
    KX_DECLARE_CLASS(uPairReasoningDemoGUI)

public:
    static constexpr const char* LAYOUT = "UI\\3_mg\\30_together\\together_title";
    static constexpr s32 SWITCH_HELD = 99;

    uPairReasoningDemoGUI();
    void init() override;
    void move() override;

    cGUIInstAnimation* mpTitle = nullptr;
    s32 mSwitchValue = 0;
    cGUIVarInt* mpSwitch = nullptr;
};
