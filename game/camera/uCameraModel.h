#pragma once
// uCameraModel: a model that can be bound to a camera unit and carries three
// depth values for the stage models built on it. The values are data of the
// model, set through its properties; it draws as a plain model.
#include "app/unit/cUnitRef.h"
#include "model/animated/uModel.h"

class uCameraModel : public uModel {
    KX_DECLARE_CLASS(uCameraModel)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& draw) override { uModel::draw(draw); }

    cUnit* getCamera() const { return mpCamera.get(); }
    void setCamera(cUnit* camera) { mpCamera.set(camera); }

    f32 mDepthLevel = 100.0f;
    f32 mDepthRange = 10.0f;
    f32 mDepthBias = 1.0f;

private:
    cUnitRef mpCamera;
};
