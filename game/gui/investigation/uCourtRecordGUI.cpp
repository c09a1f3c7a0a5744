#include "game/gui/investigation/uCourtRecordGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uCourtRecordGUI, uAppGUI, 0);
