#pragma once
// uParallaxGUITest: the GUI of the parallax test area, layout
// "UI\test\ui_parallax": a null instance (id 3, depth state 1) and the two
// side animations (ids 2 and 4). Update and draw are uAppGUI's.
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;

class uParallaxGUITest : public uAppGUI {
    KX_DECLARE_CLASS(uParallaxGUITest)

public:
    enum Side : u32 { SIDE_L = 0, SIDE_R = 1, SIDE_NUM = 2 };
    static constexpr u32 NULL_INSTANCE = 3, LEFT_INSTANCE = 2, RIGHT_INSTANCE = 4;

    uParallaxGUITest();
    void init() override;

    cGUIInstance* mpNull = nullptr;
    cGUIInstance* mpAnim[SIDE_NUM] = {};
};
