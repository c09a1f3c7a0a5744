#include "game/setqk/model/uOrnament.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nQK::uOrnament, nQK::uAppCameraModel, 0);
