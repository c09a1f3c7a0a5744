#include "model/uBaseModel.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uBaseModel, uCoord, 0);

const KxMatrix44* uBaseModel::getWorldMatrix(s32) { return uCoord::getWorldMatrix(-1); }
