#include "game/setqk/model/uBg.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nQK::uBg, nQK::uAppCameraModel, 0);
