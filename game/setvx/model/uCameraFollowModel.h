#pragma once
// nVX::uCameraFollowModel: a model kept in front of a motion camera, facing
// it and scaled to the camera's field of view. Without a camera it keeps
// its placement and only runs the app model's move.
#include "app/unit/cUnitRef.h"
#include "game/setvx/model/uAppModel.h"

class uAppMotionCamera;

namespace nVX {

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

private:
    void follow(uAppMotionCamera& camera);
    cUnitRef mpCamera;
};

}  // namespace nVX
