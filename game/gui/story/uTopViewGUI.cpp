#include "game/gui/story/uTopViewGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/gui/framework/GameGUILayouts.h"

KX_DEFINE_CLASS(uTopViewGUI, uAppGUI, 0);

uTopViewGUI::uTopViewGUI() : uAppGUI(nGameGUILayout::TOP_VIEW) {}
