#include "physics/rigid/cGeomConvexHull.h"

#include <cfloat>
#include <cmath>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/rigid/rConvexHull.h"

KX_DEFINE_CLASS(cGeomConvexHull, KxGeomConvex, 0);

namespace {

KxVector3 hullMin(const KxVector3& a, const KxVector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, 0.0f};
}

KxVector3 hullMax(const KxVector3& a, const KxVector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, 0.0f};
}

// The hull's local direction of a world direction: through the inverse's
// rotation, scaled by 1 / w of the inverse's fourth column (0 for w = 0).
KxVector3 hullLocalDirection(const KxVector3& d, const KxMatrix44& inverse) {
    const f32 w = d.x * inverse.m[0][3] + d.y * inverse.m[1][3] + d.z * inverse.m[2][3] + inverse.m[3][3];
    const f32 scale = w != 0.0f ? 1.0f / w : 0.0f;
    return kxTransformDirection(d, inverse) * scale;
}

}  // namespace

cGeomConvexHull::cGeomConvexHull() { mType = KX_GEOM_CONVEX_HULL; }

cGeomConvexHull::~cGeomConvexHull() { setResource(nullptr); }

void cGeomConvexHull::buildPropertyList(KxPropertyList& list) {
    using T = cGeomConvexHull;
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResource, &T::setResource>(resource, this, "Resource", "resource", 0));
    list.add(KxProperty::accessor<&T::getTransform, &T::setTransform>(this, "Transform", KX_PROP_TYPE_MATRIX44));
}

void cGeomConvexHull::setResource(rConvexHull* resource) {
    if (sResource* manager = sResource::getInstance()) {
        if (resource != nullptr) manager->addRef(resource);
        if (mpResource != nullptr) manager->release(mpResource);
    }
    mpResource = resource;
}

void cGeomConvexHull::setTransform(const KxMatrix44& matrix) {
    mTransform = matrix;
    mInvTransform = kxInverseOrIdentity(matrix);
}

KxVector3 cGeomConvexHull::transformHomogeneous(const KxVector3& p, const KxMatrix44& m) {
    f32 out[4];
    for (int c = 0; c < 4; ++c) out[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    if (out[3] == 0.0f) return KxVector3{};
    const f32 inverse = 1.0f / out[3];
    return {out[0] * inverse, out[1] * inverse, out[2] * inverse, 0.0f};
}

void cGeomConvexHull::getAABB(KxAABB& box) const {
    box.minpos = {FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
    box.maxpos = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
    if (mpResource == nullptr) return;
    const KxAABB& local = mpResource->getBoundingBox();
    const KxVector3 a = local.minpos + mOffset;
    const KxVector3 b = local.maxpos + mOffset;
    for (u32 corner = 0; corner < 8; ++corner) {
        const KxVector3 p{(corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y, (corner & 4) != 0 ? b.z : a.z,
                          0.0f};
        const KxVector3 placed = transformHomogeneous(p, mTransform);
        box.minpos = hullMin(box.minpos, placed);
        box.maxpos = hullMax(box.maxpos, placed);
    }
}

void cGeomConvexHull::getBoundingSphere(KxSphere& sphere) const {
    if (mpResource == nullptr) {
        sphere = KxSphere{};
        return;
    }
    const KxSphere& local = mpResource->getBoundingSphere();
    const KxVector3 centre = kxTransformPoint(KxVector3{local.pos.x, local.pos.y, local.pos.z, 0.0f} + mOffset,
                                              mTransform);
    sphere.pos = {centre.x, centre.y, centre.z};
    sphere.r = local.r * std::sqrt(kxLargestAxisLengthSq(mTransform));
}

void cGeomConvexHull::transform(const KxGeometry& source, const KxMatrix44& matrix) {
    if (!source.isKindOf(&DTI)) return;
    setTransform(static_cast<const cGeomConvexHull&>(source).mTransform * matrix);
}

void cGeomConvexHull::set(const KxGeometry& source) {
    if (!source.isKindOf(&DTI)) return;
    const auto& hull = static_cast<const cGeomConvexHull&>(source);
    mTransform = hull.mTransform;
    mInvTransform = hull.mInvTransform;
}

KxVector3& cGeomConvexHull::getCenter(KxVector3& out) const {
    const bool points = mpResource != nullptr && mpResource->getVertexNum() != 0;
    out = points ? transformHomogeneous(mpResource->getCentroid() + mOffset, mTransform) : KxVector3{};
    return out;
}

KxVector3& cGeomConvexHull::getSupportNoMargin(KxVector3& out, const KxVector3& d) const {
    const u32 n = mpResource != nullptr ? mpResource->getVertexNum() : 0;
    if (n == 0) {
        out = KxVector3{};
        return out;
    }
    const KxVector3 local = hullLocalDirection(d, mInvTransform);
    const KxVector3* v = mpResource->getVertices();
    u32 current = 0;
    for (u32 move = 0; move < n; ++move) {
        const u32* row = mpResource->getNeighbors(current);
        const u32 count = mpResource->getNeighborNums()[current];
        u32 next = current;
        for (u32 k = 0; k < count && next == current; ++k) {
            if (local.dot(v[row[k]] - v[current]) > 0.0f) next = row[k];
        }
        if (next == current) break;
        current = next;
    }
    out = transformHomogeneous(v[current] + mOffset, mTransform);
    return out;
}
