// KxGeometry::createByType: a new shape of a type code with its default value.
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomPacked.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"

namespace {

constexpr KxVector3 ORIGIN{0.0f, 0.0f, 0.0f, 0.0f};
constexpr KxVector3 UP{0.0f, 1.0f, 0.0f, 0.0f};
constexpr KxVector3 UP_100{0.0f, 100.0f, 0.0f, 0.0f};
constexpr KxVector3 RIGHT_100{100.0f, 0.0f, 0.0f, 0.0f};
constexpr KxVector3 CUBE_100{100.0f, 100.0f, 100.0f, 0.0f};

// A T from its record, filled with its default value; null without memory.
template <class T, class Fill>
KxGeometry* make(Fill fill) {
    T* shape = kxNew<T>();
    if (shape != nullptr) {
        fill(*shape);
    }
    return shape;
}

// A shape of a class above the geometry library, found by its record's name;
// null when that library is not linked in.
KxGeometry* createByRecord(const char* name) {
    const KxDTI* record = kxClassRoot.findByName(name);
    KxObject* made = record != nullptr ? record->newInstance() : nullptr;
    if (made != nullptr && !made->isKindOf(&KxGeometry::DTI)) {
        kxDelete(made);
        return nullptr;
    }
    return static_cast<KxGeometry*>(made);
}

}  // namespace

KxGeometry* KxGeometry::createByType(u32 type) {
    switch (type) {
        case KX_GEOM_LINE:
            return make<KxGeomLine>([](KxGeomLine& s) { s.mLine = {ORIGIN, UP}; });
        case KX_GEOM_LINESEGMENT:
            return make<KxGeomLineSegment>([](KxGeomLineSegment& s) { s.mLineSegment = {ORIGIN, RIGHT_100}; });
        case KX_GEOM_RAY:
            return make<KxGeomRay>([](KxGeomRay& s) { s.mRay = {ORIGIN, UP}; });
        case KX_GEOM_PLANE:  // dist = -dot(normal, origin), so -0
            return make<KxGeomPlane>([](KxGeomPlane& s) { s.mPlane = {{0.0f, 1.0f, 0.0f}, -UP.dot(ORIGIN)}; });
        case KX_GEOM_SPHERE:
            return make<KxGeomSphere>([](KxGeomSphere& s) { s.mSphere = {{0.0f, 0.0f, 0.0f}, 100.0f}; });
        case KX_GEOM_CAPSULE:
            return make<KxGeomCapsule>([](KxGeomCapsule& s) { s.mCapsule = {ORIGIN, UP_100, 100.0f}; });
        case KX_GEOM_AABB:
            return make<KxGeomAABB>([](KxGeomAABB& s) { s.mAABB = {-CUBE_100, CUBE_100}; });
        case KX_GEOM_OBB:
            return make<KxGeomOBB>([](KxGeomOBB& s) { s.mOBB = {KxMatrix44::identity(), CUBE_100}; });
        case KX_GEOM_CYLINDER:
            return make<KxGeomCylinder>([](KxGeomCylinder& s) { s.mCylinder = {ORIGIN, UP_100, 100.0f}; });
        case KX_GEOM_TRIANGLE:
            return make<KxGeomTriangle>([](KxGeomTriangle& s) { s.mTriangle = {ORIGIN, UP_100, RIGHT_100}; });
        case KX_GEOM_LINESEGMENT4:  // the rows stay as the record made them (zero)
            return make<KxGeomLineSegment4>([](KxGeomLineSegment4&) {});
        case KX_GEOM_AABB4:
            return make<KxGeomAABB4>([](KxGeomAABB4&) {});
        case KX_GEOM_LINE_SWEPT_SPHERE:
            return make<KxGeomLineSweptSphere>([](KxGeomLineSweptSphere& s) { s.mCapsule = {ORIGIN, ORIGIN, 100.0f}; });
        case KX_GEOM_CONVEX_HULL:
            return createByRecord("cGeomConvexHull");
        default:  // 0, 12-16, the planes and rays made only by record (20, 21), above 21
            return nullptr;
    }
}
