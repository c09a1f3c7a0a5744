#include "game/gui/story/uTestimonyGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uTestimonyGUI, uAppGUI, 0);
