#include "game/setvx/model/uAppCameraModel.h"

#include "core/object/KxDefineClass.h"
#include "game/setqk/model/StageModelRules.h"
#include "registry/KxClassRegistry.h"
#include "render/material/DrawMaterial.h"

KX_CLASS_VX_COPY(nVX::uAppCameraModel);
KX_DEFINE_CLASS_NAMED_NO_CREATE(nVX::uAppCameraModel, "uAppCameraModel", uCameraModel, KxDTI::ABSTRACT);

namespace nVX {

using namespace nQK::StageModelRules;

u32 uAppCameraModel::chooseDrawView() const {
    u32 views = stageBit();
    if (vxFlag(19) || vxFlag(28)) {
        views = isEventcutSpecialPictureShown() ? VIEW_MOTION : VIEW_MOTION | VIEW_STAGE;
    } else if (vxFlag(40)) {
        views = VIEW_MOTION | VIEW_STAGE;
    }
    return views & u32(mViewLimit);
}

void uAppCameraModel::move() {
    stepFade();
    const u32 views = chooseDrawView();
    if (getDrawView() != views) setDrawView(views);
    uCameraModel::move();
}

void uAppCameraModel::updateMaterialColors() {
    const bool fromResource = hasMaterialSet(*this);
    for (u32 i = 0; fromResource && i < getMaterialNum(); ++i) {
        nDraw::Material* instance = getMaterial(i);
        const nDraw::Material* source = findResourceMaterial(*this, i);
        if (instance == nullptr || source == nullptr) continue;
        instance->setBaseColor(source->getBaseColor());
        const KxVector4 second = source->getSecondColor();
        instance->setSecondColor({second.x, second.y, second.z, second.w});
    }
    uCameraModel::updateMaterialAnimation();
    if (mDisableBaseColor) return;
    const KxVector4 c = getBaseColor();
    for (u32 i = 0; i < getMaterialNum(); ++i) {
        nDraw::Material* instance = getMaterial(i);
        if (instance == nullptr) continue;
        const KxVector4 base = instance->getBaseColor();
        instance->setBaseColor({base.x * c.x, base.y * c.y, base.z * c.z, base.w * c.w * getFadeValue() * getAlpha()});
        const KxVector4 second = instance->getSecondColor();
        instance->setSecondColor({second.x * c.x, second.y * c.y, second.z * c.z, 1.0f});
    }
}

}  // namespace nVX
