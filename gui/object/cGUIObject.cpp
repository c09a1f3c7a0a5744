#include "gui/object/cGUIObject.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIObject, KxObject, KxDTI::ABSTRACT);
