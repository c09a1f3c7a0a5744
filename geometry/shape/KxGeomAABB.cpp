#include "geometry/shape/KxGeomAABB.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomValueIo.h"
#include "geometry/shape/KxShapeSupport.h"

KX_DEFINE_CLASS(KxGeomAABB, KxGeomConvex, 0);

void KxGeomAABB::buildPropertyList(KxPropertyList& list) {
    KxGeomConvex::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAABB.minpos", KX_PROP_TYPE_VECTOR3, &mAABB.minpos));
    list.add(KxProperty::field(this, "mAABB.maxpos", KX_PROP_TYPE_VECTOR3, &mAABB.maxpos));
    list.add(KxProperty::field(this, "mAABB", KX_PROP_TYPE_AABB, &mAABB));
}

void KxGeomAABB::read(KxBinaryReader& reader) {
    kxReadInterleaved(reader, {&mAABB.minpos, &mAABB.maxpos});
}

void KxGeomAABB::write(KxBinaryWriter& writer) const {
    kxWriteInterleaved(writer, {&mAABB.minpos, &mAABB.maxpos});
}

void KxGeomAABB::getAABB(KxAABB& box) const {
    box = {kxClearW(mAABB.minpos), kxClearW(mAABB.maxpos)};
}

void KxGeomAABB::getBoundingSphere(KxSphere& sphere) const {
    const KxVector3 centre = (mAABB.minpos + mAABB.maxpos) * 0.5f;
    sphere.pos = kxToFloat3(centre);
    sphere.r = (mAABB.maxpos - centre).length();
}

void KxGeomAABB::set(const KxGeometry& source) {
    if (const KxGeomAABB* from = kxGeomAs<KxGeomAABB>(source)) {
        mAABB = {kxClearW(from->mAABB.minpos), kxClearW(from->mAABB.maxpos)};
    }
}

KxVector3& KxGeomAABB::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    out = kxSupport(mAABB, d);
    return out;
}

KxVector3& KxGeomAABB::getCenter(KxVector3& out) const {
    out = (mAABB.minpos + mAABB.maxpos) * 0.5f;
    return out;
}

void KxGeomAABB::translate(const KxVector3& offset) {
    mAABB.minpos = mAABB.minpos + offset;
    mAABB.maxpos = mAABB.maxpos + offset;
}

f32 KxGeomAABB::sqDistance(const KxAABB& box, const KxVector3& point) {
    const f32 p[3] = {point.x, point.y, point.z};
    const f32 lo[3] = {box.minpos.x, box.minpos.y, box.minpos.z};
    const f32 hi[3] = {box.maxpos.x, box.maxpos.y, box.maxpos.z};
    f32 sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const f32 d = p[i] < lo[i] ? lo[i] - p[i] : (p[i] > hi[i] ? p[i] - hi[i] : 0.0f);
        sum += d * d;
    }
    return sum;
}
