#pragma once
// uParallaxGUITest: the developers' GUI of layered pictures that move at
// different speeds. Least form: its layout, loaded and played as every game
// GUI's; the layers' motion comes with the story GUIs' own work.
#include "game/gui/framework/uAppGUI.h"

class uParallaxGUITest : public uAppGUI {
    KX_DECLARE_CLASS(uParallaxGUITest)

public:
    uParallaxGUITest();
};
