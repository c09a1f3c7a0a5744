#include "physics/static/uScrollCollision.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NO_CREATE(uScrollCollision, cUnit, KxDTI::ABSTRACT);
