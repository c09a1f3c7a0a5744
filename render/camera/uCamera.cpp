#include "render/camera/uCamera.h"

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS_NO_CREATE(uCamera, cUnit, KxDTI::ABSTRACT);

void uCamera::addViewProperties(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mCameraPos", KX_PROP_TYPE_VECTOR3, &mCameraPos));
    list.add(KxProperty::field(this, "mTargetPos", KX_PROP_TYPE_VECTOR3, &mTargetPos));
    list.add(KxProperty::field(this, "mCameraUp", KX_PROP_TYPE_VECTOR3, &mCameraUp));
    list.add(KxProperty::field(this, "mNearPlane", KX_PROP_TYPE_F32, &mNearPlane));
    list.add(KxProperty::field(this, "mFarPlane", KX_PROP_TYPE_F32, &mFarPlane));
}

void uCamera::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    addViewProperties(list);
    list.add(KxProperty::field(this, "mFov", KX_PROP_TYPE_F32, &mFov));
    list.add(KxProperty::field(this, "mAspect", KX_PROP_TYPE_F32, &mAspect));
}

void uCamera::update() {
    if (sCamera* cameras = sCamera::getInstance()) cameras->onCameraMoved(this);
    mWorldCameraPos = eyeOf(getViewMatrix());
    mWorldTargetPos = getViewTarget();
    mWorldTargetPos.w = 0.0f;
}

void uCamera::addPosition(const KxVector3& offset, const KxVector3&) { translate(offset); }

void uCamera::translate(const KxVector3& offset) {
    mCameraPos = mCameraPos + offset;
    mTargetPos = mTargetPos + offset;
}

KxVector3 uCamera::getViewTarget() {
    const KxMatrix44 view = getViewMatrix();
    const f32 distance = (mTargetPos - mCameraPos).length();
    const KxVector3 back{view.m[0][2], view.m[1][2], view.m[2][2], 0.0f};
    return eyeOf(view) - back * distance;
}

KxVector3 uCamera::eyeOf(const KxMatrix44& view) {
    // t × Rᵀ: the translation row against the rotation's rows.
    const KxVector3 t{view.m[3][0], view.m[3][1], view.m[3][2], 0.0f};
    KxVector3 eye;
    eye.x = -(t.x * view.m[0][0] + t.y * view.m[0][1] + t.z * view.m[0][2]);
    eye.y = -(t.x * view.m[1][0] + t.y * view.m[1][1] + t.z * view.m[1][2]);
    eye.z = -(t.x * view.m[2][0] + t.y * view.m[2][1] + t.z * view.m[2][2]);
    return eye;
}

KxMatrix44 uCamera::unitMatrix(cUnit* unit, s32 joint) {
    if (auto* placed = dynamic_cast<uCoord*>(unit)) {
        if (const KxMatrix44* matrix = placed->getWorldMatrix(joint)) return *matrix;
    }
    return KxMatrix44::identity();
}

bool uCamera::isLive(const cUnit* unit) {
    return unit != nullptr && (unit->getBeFlag() == BE_NEW || unit->getBeFlag() == BE_ALIVE);
}
