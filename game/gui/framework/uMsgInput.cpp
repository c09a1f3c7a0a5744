#include "game/gui/framework/uMsgInput.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uMsgInput, uAppUnit, 0);
