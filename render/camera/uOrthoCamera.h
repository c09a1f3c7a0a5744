#pragma once
// uOrthoCamera: a camera with a parallel projection, for views in which size
// does not depend on distance. The visible height is mViewHeight / mScale.
#include "render/camera/uCamera.h"

class uOrthoCamera : public uCamera {
    KX_DECLARE_CLASS(uOrthoCamera)

public:
    void buildPropertyList(KxPropertyList& list) override;
    KxMatrix44 getViewMatrix() override;
    KxMatrix44 getProjectionMatrix() override;

    f32 mViewHeight = 500.0f;
    f32 mScale = 1.0f;
};
