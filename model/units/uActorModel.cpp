#include "model/units/uActorModel.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uActorModel, uModel, 0);
