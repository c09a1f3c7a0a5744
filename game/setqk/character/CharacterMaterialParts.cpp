#include "game/setqk/character/CharacterMaterialParts.h"

#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"
#include "render/material/rMaterial.h"
#include "render/texture/rTexture.h"

namespace nCharacterMaterial {

bool hasControlId(const nDraw::Material* material, s32 controlId) {
    return material != nullptr && controlId >= 0 && material->getID() == u32(controlId);
}

nDraw::Material* findMaterial(const uBaseModel* model, s32 controlId) {
    if (model == nullptr) return nullptr;
    if (controlId < 0) return model->getMaterial(0);
    for (u32 i = 0; i < model->getMaterialNum(); ++i) {
        if (hasControlId(model->getMaterial(i), controlId)) return model->getMaterial(i);
    }
    return nullptr;
}

KxVector2 readUVScale(const uBaseModel* model, s32 controlId) {
    const nDraw::Material* material = findMaterial(model, controlId);
    return material != nullptr ? material->getUVScale() : KxVector2{};
}

KxVector4 readBaseColor(const uBaseModel* model, s32 controlId) {
    const nDraw::Material* material = findMaterial(model, controlId);
    return material != nullptr ? material->getBaseColor() : KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
}

cResource* findBaseTexture(const uBaseModel& model, u32 index) {
    const nDraw::Material* material = model.getMaterial(index);
    const nDraw::Texture* texture = material != nullptr ? material->getTexture(nDraw::Material::BASE_TEXTURE) : nullptr;
    rModel* resource = model.getModel();
    cResource* materials = resource != nullptr ? resource->getMaterialData() : nullptr;
    if (texture == nullptr || materials == nullptr || !materials->isKindOf(&rMaterial::DTI)) return nullptr;
    return static_cast<const rMaterial*>(materials)->findTextureResource(texture);
}

void setBaseTexture(uBaseModel& model, s32 controlId, cResource* texture) {
    nDraw::Texture* image = texture != nullptr && texture->isKindOf(&rTexture::DTI)
                                ? static_cast<rTexture*>(texture)->getTexture()
                                : nullptr;
    for (u32 i = 0; i < model.getMaterialNum(); ++i) {
        nDraw::Material* material = model.getMaterial(i);
        if (hasControlId(material, controlId)) material->setTexture(nDraw::Material::BASE_TEXTURE, image);
    }
}

}  // namespace nCharacterMaterial
