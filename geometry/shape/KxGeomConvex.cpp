#include "geometry/shape/KxGeomConvex.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(KxGeomConvex, KxGeometry, KxDTI::ABSTRACT);

void KxGeomConvex::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mType", KX_PROP_TYPE_U32, &mType));
    list.add(KxProperty::field(this, "mMargin", KX_PROP_TYPE_F32, &mMargin));
}

void KxGeomConvex::set(const KxGeometry&) {}

KxVector3& KxGeomConvex::addMargin(KxVector3& out, const KxVector3& d) const {
    const f32 length = d.length();
    if (length >= KX_GEOM_EPSILON) {
        out = out + d * (getMargin() / length);
    }
    return out;
}

// The direction is copied first: callers may pass one vector as both.
KxVector3& KxGeomConvex::getSupport(KxVector3& out, const KxVector3& d) const {
    const KxVector3 direction = d;
    return addMargin(getSupportNoMargin(out, direction), direction);
}

KxVector3& KxGeomConvex::getSupportVertex(KxVector3& out, const KxVector3& d) const {
    const KxVector3 direction = d;
    return addMargin(getSupportVertexNoMargin(out, direction), direction);
}

KxVector3& KxGeomConvex::getSupportNoMargin(KxVector3& out, const KxVector3&) const {
    out = {};
    return out;
}

KxVector3& KxGeomConvex::getSupportVertexNoMargin(KxVector3& out, const KxVector3& d) const {
    return getSupportNoMargin(out, d);
}

KxVector3& KxGeomConvex::getCenter(KxVector3& out) const {
    out = {};
    return out;
}

void KxGeomConvex::setMargin(f32 margin) {
    mMargin = margin;
}

f32 KxGeomConvex::getMargin() const {
    return mMargin;
}

void KxGeomConvex::scale(f32) {}
void KxGeomConvex::translate(const KxVector3&) {}
