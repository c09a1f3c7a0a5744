#include "render/camera/uOrthoCamera.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uOrthoCamera, uCamera, 0);

void uOrthoCamera::buildPropertyList(KxPropertyList& list) {
    // Its own list over the unit's: the field of view plays no part here.
    cUnit::buildPropertyList(list);
    addViewProperties(list);
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_F32, &mScale));
    list.add(KxProperty::field(this, "mViewHeight", KX_PROP_TYPE_F32, &mViewHeight));
    list.add(KxProperty::field(this, "mAspect", KX_PROP_TYPE_F32, &mAspect));
}

KxMatrix44 uOrthoCamera::getViewMatrix() {
    KxMatrix44 view;
    view.setLookAtRH(mCameraPos, mTargetPos, mCameraUp);
    return view;
}

KxMatrix44 uOrthoCamera::getProjectionMatrix() {
    KxMatrix44 projection;
    projection.setOrthoRH(mViewHeight * mAspect / mScale, mViewHeight / mScale, mNearPlane, mFarPlane);
    return projection;
}
