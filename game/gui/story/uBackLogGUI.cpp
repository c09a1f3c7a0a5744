#include "game/gui/story/uBackLogGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uBackLogGUI, uAppGUI, 0);
