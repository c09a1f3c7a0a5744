#include "game/gui/front/uGameIconGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uBackBtnGUI, uAppGUI, 0);

uBackBtnGUI::uBackBtnGUI() : uAppGUI(nGameGUILayout::BACK_BUTTON) {}
