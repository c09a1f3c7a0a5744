#include "game/setqk/model/AppModelParts.h"

#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "render/material/DrawMaterial.h"

namespace nAppModel {

bool motionCameraViewZ(const KxVector3& pos, f32& z) {
    const sAppCamera* cameras = sAppCamera::getInstance();
    uAppMotionCamera* camera = cameras != nullptr ? cameras->getMotionCamera() : nullptr;
    if (camera == nullptr) return false;
    const KxMatrix44 view = camera->getViewMatrix();
    z = pos.x * view.m[0][2] + pos.y * view.m[1][2] + pos.z * view.m[2][2] + view.m[3][2];
    return true;
}

void setMaterialsBaseColor(uActorModel& model, KxVector4 colour) {
    for (u32 i = 0; i < model.getMaterialNum(); ++i) {
        if (nDraw::Material* material = model.getMaterial(i)) material->setBaseColor(colour);
    }
}

}  // namespace nAppModel
