#include "model/uModel.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uModel, uBaseModel, 0);
KX_DEFINE_CLASS(uActorModel, uModel, 0);
