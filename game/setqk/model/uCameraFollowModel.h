#pragma once
// nQK::uCameraFollowModel: a model kept in front of a camera, facing it and
// scaled to the camera's field of view, so that its model covers the view
// like a screen-filling plane. Without a camera it keeps its transform.
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "game/setqk/model/uAppModel.h"

class uAppMotionCamera;

namespace nQK {

class uCameraFollowModel : public uAppModel {
    KX_DECLARE_CLASS(uCameraFollowModel)

public:
    uCameraFollowModel();
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;

    // The followed camera (none to stop following); the reference clears
    // itself when that unit is deleted.
    void setCamera(cUnit* camera) { mpCamera.set(camera); }
    cUnit* getCamera() const { return mpCamera.get(); }

    // The rotation of a view matrix's inverse (its transposed 3 x 3 part).
    static KxQuaternion inverseViewRotation(const KxMatrix44& view);
    // 28 on the pair-reasoning scenes that show the model smaller, else 16.
    static f32 getScaleDivisor();

private:
    void follow(uAppMotionCamera& camera);

    cUnitRef mpCamera;
};

}  // namespace nQK
