#include "game/setvx/model/uOrnament.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nVX::uOrnament, nVX::uAppCameraModel, 0);
