#include "render/material/DrawMaterial.h"

#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(nDraw::Material, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::MaterialNull, nDraw::Material, 0);

namespace nDraw {

u32 Material::begin(cDraw* draw, u32) {
    if (draw != nullptr) draw->setTechnique(getTechniqueId(), 0);
    return 1;
}

bool Material::beginExtraPass(cDraw*, u32) { return false; }

void Material::endExtraPass(cDraw*, u32) {}

}  // namespace nDraw
