#include "game/unit/AppStageUnits.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppSaveData.h"
#include "game/sound/sAppSound.h"
#include "registry/KxClassRegistry.h"

KX_CLASS_VX_COPY(nVX::uAppCameraModel);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nVX::uAppCameraModel, "uAppCameraModel", uCameraModel, KxDTI::ABSTRACT);

namespace {

void playSavedSes() {
    sAppSound* sound = sAppSound::getInstance();
    sAppSaveData* save = sAppSaveData::getInstance();
    if (sound != nullptr && save != nullptr) sound->playSavedSe(save->getSoundRecord());
}

uColorFog* aliveFog(const cUnitRef& layoutFog) {
    cUnit* fog = layoutFog.get();
    return fog != nullptr && fog->isAlive() && fog->isKindOf(&uColorFog::DTI) ? static_cast<uColorFog*>(fog) : nullptr;
}

}  // namespace

f32 AppSceneFog::getDensity(const cUnitRef& layoutFog) {
    const uColorFog* fog = aliveFog(layoutFog);
    return fog != nullptr ? fog->mDensity : -1.0f;
}

void AppSceneFog::setDensity(const cUnitRef& layoutFog, f32 density) {
    if (uColorFog* fog = aliveFog(layoutFog)) fog->mDensity = density;
}

void nVX::uAppCameraModel::buildPropertyList(KxPropertyList& list) {
    using T = nVX::uAppCameraModel;
    uCameraModel::buildPropertyList(list);
    list.add(KxProperty::accessor<&T::getBaseColor, &T::setBaseColor>(this, "BaseColor", KX_PROP_TYPE_VECTOR4));
}

void nQK::uScene::restoreFromSave() { playSavedSes(); }
void nVX::uScene::restoreFromSave() { playSavedSes(); }
