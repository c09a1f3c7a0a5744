#include "game/gui/story/uExamBalloonGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uExamBalloonGUI, uAppGUI, 0);
