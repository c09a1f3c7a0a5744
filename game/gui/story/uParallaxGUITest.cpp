#include "game/gui/story/uParallaxGUITest.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"
#include "gui/instance/cGUIInstNull.h"

KX_DEFINE_CLASS(uParallaxGUITest, uAppGUI, 0);

uParallaxGUITest::uParallaxGUITest() : uAppGUI(nGameGUILayout::PARALLAX_TEST) {}

void uParallaxGUITest::init() {
    uAppGUI::init();
    mpNull = findInstance(NULL_INSTANCE);
    if (mpNull != nullptr && mpNull->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(mpNull)->setDepthState(1);
    mpAnim[SIDE_L] = findInstance(LEFT_INSTANCE);
    mpAnim[SIDE_R] = findInstance(RIGHT_INSTANCE);
}
