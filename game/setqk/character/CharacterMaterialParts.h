#pragma once
// What the material controls of both episode sets' characters share: the
// materials a control addresses by its control id (bits 22-29 of a
// material's parameter word), their reads, their base texture as a texture
// resource of the model's material data, the control's common properties,
// and the controller of eight controls. Each set's cCharacterMaterial
// writes its own owner's one-frame overrides.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "core/property/KxPropertyList.h"

class cResource;
class uBaseModel;
namespace nDraw {
class Material;
}  // namespace nDraw

namespace nCharacterMaterial {

// Whether the material carries the control id; never for a negative id.
bool hasControlId(const nDraw::Material* material, s32 controlId);
// The first material of the control id, material 0 for a negative id, or
// null (also without a model).
nDraw::Material* findMaterial(const uBaseModel* model, s32 controlId);
// The UV scale and base colour of that material; (0, 0) and white without.
KxVector2 readUVScale(const uBaseModel* model, s32 controlId);
KxVector4 readBaseColor(const uBaseModel* model, s32 controlId);
// The base texture of material instance `index` as the texture entry of
// the model's material resource that holds it, or null.
cResource* findBaseTexture(const uBaseModel& model, u32 index);
// Every material of the control id takes the texture's image as its base
// texture (none for a texture that is not a texture resource).
void setBaseTexture(uBaseModel& model, s32 controlId, cResource* texture);

// The control id, the UV offset and scale, the base colour and the texture.
template <class T>
void addControlProperties(KxPropertyList& list, T* control) {
    list.add(KxProperty::field(control, "mControlId", KX_PROP_TYPE_S32, &control->mControlId));
    list.add(KxProperty::accessor<&T::getBaseUVOffset, &T::setBaseUVOffset>(control, "BaseUVOffset", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&T::getBaseUVScale, &T::setBaseUVScale>(control, "BaseUVScale", KX_PROP_TYPE_FLOAT2));
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(control, "BaseColor", KX_PROP_TYPE_VECTOR4));
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getTexture, &T::setTexture>(texture, control, "Texture", "resource", 0));
}

}  // namespace nCharacterMaterial

// The eight material controls of a character; each set's controller class
// derives from this with its own control class and owner.
template <class Material, class Owner>
class CharacterMaterialCtrlParts : public KxObject {
public:
    static constexpr u32 MATERIAL_NUM = 8;

    void buildPropertyList(KxPropertyList& list) override {
        using T = CharacterMaterialCtrlParts;
        list.add(KxProperty::arrayAccessor<&T::getMaterialValue, nullptr, &T::getMaterialCount, &T::resizeNothing>(
            this, "mMaterial", KX_PROP_TYPE_CLASS));
    }
    void setOwner(Owner* owner) {
        mpOwner = owner;
        for (Material& material : mMaterial) material.setOwner(owner);
    }
    // Every control loses its control id.
    void clearControlIds() {
        for (Material& material : mMaterial) material.mControlId = -1;
    }

    Owner* mpOwner = nullptr;
    Material mMaterial[MATERIAL_NUM];

private:
    KxObject* getMaterialValue(u32 index) { return index < MATERIAL_NUM ? &mMaterial[index] : nullptr; }
    u32 getMaterialCount() const { return MATERIAL_NUM; }
    void resizeNothing(u32) {}
};
