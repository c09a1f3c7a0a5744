#include "game/gui/front/uStartProductionGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uStartProductionGUI, uAppGUI, 0);
