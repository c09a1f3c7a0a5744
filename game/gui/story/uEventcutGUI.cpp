#include "game/gui/story/uEventcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uEventcutGUI, uAppGUI, 0);

uEventcutGUI::uEventcutGUI() : uAppGUI(nGameGUILayout::EVENTCUT) {}
