#include "game/gui/story/StoryRecordGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uSpotLightGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherBalloonGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTopViewIconGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTogetherCaptionGUI, uAppGUI, 0);
