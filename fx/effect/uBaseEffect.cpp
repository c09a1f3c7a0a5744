#include "fx/effect/uBaseEffect.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uBaseEffect, uCoord, KxDTI::ABSTRACT);
