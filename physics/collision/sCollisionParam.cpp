#include "physics/collision/sCollisionParam.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Param, KxObject, 0);

constinit sCollision::Param kxCollisionDefaultParam;
