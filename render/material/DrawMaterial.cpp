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

namespace {

// A fresh instance of T carrying the source's state.
template <class T>
Material* cloneAs(const Material& source) {
    T* copy = allocate<T>();
    if (copy != nullptr) copy->mPerDrawCopy = source.mPerDrawCopy;
    return copy;
}

}  // namespace

Material* Material::clone() const { return cloneAs<Material>(*this); }

void Material::updateAnimation(f32) {}

u32 Material::getParameterObject(u32) const { return 0; }

Material* MaterialNull::clone() const { return cloneAs<MaterialNull>(*this); }

}  // namespace nDraw
