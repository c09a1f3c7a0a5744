#include "render/material/DrawMaterial.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nDraw::Material, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::MaterialNull, nDraw::Material, 0);
