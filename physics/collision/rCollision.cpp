#include "physics/collision/rCollision.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rCollision, cResource, 0);
