#include "game/gui/front/uGameIconGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uBackBtnGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSaveIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uAutoPlayIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTutorialButtonIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uButtonGuideGUI, uAppGUI, 0);

uBackBtnGUI::uBackBtnGUI() : uAppGUI(nGameGUILayout::BACK_BUTTON) {}
uSaveIconGUI::uSaveIconGUI() : uAppGUI(nGameGUILayout::SAVE_ICON) {}
uAutoPlayIconGUI::uAutoPlayIconGUI() : uAppGUI(nGameGUILayout::AUTO_PLAY_ICON) {}
uTutorialButtonIconGUI::uTutorialButtonIconGUI() : uAppGUI(nGameGUILayout::TUTORIAL_ICON) {}
uButtonGuideGUI::uButtonGuideGUI() : uAppGUI(nGameGUILayout::BUTTON_GUIDE) {}

void uAutoPlayIconGUI::init() {
    uAppGUI::init();
    setShown(false);
}
