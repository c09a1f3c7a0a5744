#include "game/gui/framework/uObjectionGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uObjectionGUI, uAppGUI, 0);

uObjectionGUI::uObjectionGUI() : uAppGUI(nGameGUILayout::OBJECTION) {}
