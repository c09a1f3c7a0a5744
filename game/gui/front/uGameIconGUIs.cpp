#include "game/gui/front/uGameIconGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTutorialButtonIconGUI, uAppGUI, 0);

uTutorialButtonIconGUI::uTutorialButtonIconGUI() : uAppGUI(nGameGUILayout::TUTORIAL_ICON) {}
