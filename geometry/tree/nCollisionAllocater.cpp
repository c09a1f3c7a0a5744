#include "geometry/tree/nCollisionAllocater.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(nCollision::cAllocaterIntermediate, KxObject, KxDTI::ABSTRACT);
