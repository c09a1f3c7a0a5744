#include "game/setvx/model/uBg.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nVX::uBg, nVX::uAppCameraModel, 0);
