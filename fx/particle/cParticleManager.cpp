#include "fx/particle/cParticleManager.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(cParticleManager, KxObject, KxDTI::ABSTRACT);
