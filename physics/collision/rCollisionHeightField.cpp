#include "physics/collision/rCollisionHeightField.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rCollisionHeightField, cResource, 0);
