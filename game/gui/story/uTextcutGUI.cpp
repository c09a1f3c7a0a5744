#include "game/gui/story/uTextcutGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTextcutGUI, uAppGUI, 0);

uTextcutGUI::uTextcutGUI() : uAppGUI(nGameGUILayout::TEXTCUT) {}
