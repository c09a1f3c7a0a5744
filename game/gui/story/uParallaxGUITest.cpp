#include "game/gui/story/uParallaxGUITest.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uParallaxGUITest, uAppGUI, 0);

uParallaxGUITest::uParallaxGUITest() : uAppGUI(nGameGUILayout::PARALLAX_TEST) {}
