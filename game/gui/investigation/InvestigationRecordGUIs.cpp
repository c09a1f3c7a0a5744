#include "game/gui/investigation/InvestigationRecordGUIs.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uThumbnailGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTalkCharGUI, uAppGUI, 0);
