#include "gui/instance/cGUIInstance.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(cGUIInstance, KxObject, KxDTI::ABSTRACT);
