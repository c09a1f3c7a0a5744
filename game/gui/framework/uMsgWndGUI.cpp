#include "game/gui/framework/uMsgWndGUI.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMsgWndGUI, uAppGUI, 0);
