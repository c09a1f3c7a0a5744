#include "game/gui/story/uMoviecutGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMoviecutGUI, uAppGUI, 0);
