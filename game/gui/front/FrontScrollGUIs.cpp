#include "game/gui/front/FrontScrollGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NAMED(cOptionScroll, "uVaskOptionGUI::cOptionScroll", cScrollGUI, 0);
KX_DEFINE_CLASS_NAMED(cArtScroll, "uSpecialContentsArtGUI::cArtScroll", cScrollGUI, 0);
KX_DEFINE_CLASS_NAMED(cMusicScroll, "uSpecialContentsMusicGUI::cMusicScroll", cScrollGUI, 0);
