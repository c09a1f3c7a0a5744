#pragma once
// Least form of the camera unit: the eye, the target and the up vector it is
// set up with, the view matrix built from them by update, and the world eye
// position and view target that the vibration system reads.
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"

class uCamera : public cUnit {
    KX_DECLARE_CLASS(uCamera)

public:
    uCamera();

    // Builds the right-handed view matrix and caches the eye and target.
    void update() override;
    virtual const KxMatrix44& getViewMatrix();

    const KxVector3& getWorldEye() const { return mWorldEye; }
    const KxVector3& getViewTarget() const { return mViewTarget; }

    KxVector3 mCameraPos{0.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 mTargetPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mCameraUp{0.0f, 1.0f, 0.0f, 0.0f};

private:
    KxMatrix44 mViewMatrix;
    KxVector3 mWorldEye;
    KxVector3 mViewTarget;
};
