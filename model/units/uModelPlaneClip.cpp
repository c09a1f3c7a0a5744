#include "model/units/uModelPlaneClip.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uModelPlaneClip, uModel, 0);

namespace {

constexpr f32 SHORTEST_NORMAL = 1.1920929e-7f;

}  // namespace

void uModelPlaneClip::buildPropertyList(KxPropertyList& list) {
    uModel::buildPropertyList(list);
    using T = uModelPlaneClip;
    list.add(KxProperty::field(this, "mEnableClip", KX_PROP_TYPE_BOOL, &mEnableClip));
    list.add(KxProperty::accessor<&T::getPlaneNormal, &T::setPlaneNormal>(this, "mPlaneNormal", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getPlaneOffset, &T::setPlaneOffset>(this, "mPlaneOffset", KX_PROP_TYPE_VECTOR3));
}

void uModelPlaneClip::move() {
    uModel::move();
    if (mEnableClip) updatePlaneDistance();
}

void uModelPlaneClip::setPlaneNormal(KxVector3 normal) {
    const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (length >= SHORTEST_NORMAL) {
        normal.x /= length;
        normal.y /= length;
        normal.z /= length;
    }
    mPlane = KxVector4{normal.x, normal.y, normal.z, mPlane.w};
}

void uModelPlaneClip::setPlaneOffset(KxVector3 offset) {
    mPlaneOffset = KxVector3{offset.x, offset.y, offset.z, 0.0f};
    updatePlaneDistance();
}

void uModelPlaneClip::updatePlaneDistance() {
    const KxMatrix44& world = worldMatrix();
    const f32 px = world.m[3][0] + mPlaneOffset.x;
    const f32 py = world.m[3][1] + mPlaneOffset.y;
    const f32 pz = world.m[3][2] + mPlaneOffset.z;
    mPlane.w = -(mPlane.x * px + mPlane.y * py + mPlane.z * pz);
}
