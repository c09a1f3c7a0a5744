#include "physics/sCollisionParam.h"

#include "core/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Param, KxObject, 0);

constinit sCollision::Param kxCollisionDefaultParam;
