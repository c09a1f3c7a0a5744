// The GJK simplex operations: offering a vertex and solving for the point
// closest to the origin. The tetrahedron case is in geometry/pair/.
#include <cmath>

#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxSimplexSupport.h"

namespace {

bool isWithinInEveryComponent(const KxVector3& a, const KxVector3& b, f32 tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Whether w adds nothing to the simplex of `count` vertices.
bool isRedundant(const KxCollisionGjk::Simplex& s, const KxVector3& w) {
    const KxVector3* v = s.mVertex;
    switch (s.mCount) {
        case 0:
            return false;
        case 1:
            return isWithinInEveryComponent(w, v[0], s.mTolerance);
        case 2:
            // A squared distance against the plain tolerance, as the other cases use it.
            return KxCollision::getContactSegmentPoint({v[0], v[1]}, w, nullptr) < s.mTolerance;
        case 3: {
            const KxVector3 m = (v[1] - v[0]).cross(v[2] - v[0]).normalized();
            return std::fabs(m.dot(w - v[0])) < s.mTolerance;
        }
        default:
            // Full: a fifth vertex has no room.
            return true;
    }
}

}  // namespace

bool KxCollisionGjk::addVertex(Simplex& s, const KxVector3& w, const KxVector3& supportA, const KxVector3& supportB) {
    s.mDirty = 1;
    s.mLastPoint = kxClearW(w);
    if (isRedundant(s, w)) {
        return false;
    }
    s.mVertex[s.mCount] = kxClearW(w);
    s.mSupportA[s.mCount] = kxClearW(supportA);
    s.mSupportB[s.mCount] = kxClearW(supportB);
    ++s.mCount;
    return true;
}

void KxCollisionGjk::solveSegment(Simplex& s, KxVector3& v) {
    const KxVector3 a = s.mVertex[0];
    const KxVector3 e = s.mVertex[1] - a;
    const f32 along = -e.dot(a);
    const f32 lengthSq = e.dot(e);
    if (!(along >= 0.0f)) {
        s.mCount = 1;
        v = a;
        return;
    }
    if (along > lengthSq) {
        const u32 face[3] = {0, 1, 2};
        KxCollision::keepSimplexFeature(s, face, KxCollision::TRIANGLE_CORNER_1);
        v = s.mVertex[0];
        return;
    }
    // From the Minkowski points: interpolating the support points instead
    // would drop the margin unevenly and leave the origin off the segment.
    const f32 t = lengthSq > 0.0f ? along / lengthSq : 0.0f;
    v = a + e * t;
}

void KxCollisionGjk::solveTriangle(Simplex& s, KxVector3& v) {
    const u32 face[3] = {0, 1, 2};
    const u32 region = KxCollision::getClosestTriangleOrigin(s.mVertex[0], s.mVertex[1], s.mVertex[2], v);
    KxCollision::keepSimplexFeature(s, face, region);
}

bool KxCollisionGjk::solveSimplex(Simplex& s, KxVector3& v) {
    if (s.mDirty == 0) {
        v = s.mClosest;
        return s.mValid != 0;
    }
    s.mDirty = 0;
    switch (s.mCount) {
        case 1:
            v = s.mVertex[0];
            break;
        case 2:
            solveSegment(s, v);
            break;
        case 3:
            solveTriangle(s, v);
            break;
        case 4: {
            const KxVector3 a = s.mVertex[0];
            const KxVector3 b = s.mVertex[1];
            const KxVector3 c = s.mVertex[2];
            const KxVector3 d = s.mVertex[3];
            if (!solveTetrahedron(s, v, a, b, c, d)) {
                v = {0.0f, 0.0f, 0.0f, 0.0f};
            }
            break;
        }
        default:
            s.mValid = 0;
            return false;
    }
    v = kxClearW(v);
    s.mClosest = v;
    s.mValid = 1;
    return true;
}
