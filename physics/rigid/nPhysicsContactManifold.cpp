#include <cmath>

#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

constexpr f32 kManifoldInLineLimit = 0.001f;
constexpr f32 kManifoldSlideSquaredMin = 1e-6f;

// A contact brought into the pair's frames, ready to be stored in a slot.
struct ManifoldPoint {
    KxVector4 mLocalA;
    KxVector4 mLocalB;
    KxVector4 mOffsetA;
    KxVector4 mOffsetB;
    KxVector4 mNormal;
    KxVector4 mTangent1;
    KxVector4 mTangent2;
    f32 mDepth = 0.0f;
};

ManifoldPoint makeManifoldPoint(const PoseState& a, const PoseState& b, const Contact& contact) {
    using namespace nJointMath;
    ManifoldPoint point;
    const KxVector4 pointB = vec(contact.mPointB[0], contact.mPointB[1], contact.mPointB[2]);
    point.mNormal = vec(contact.mNormal[0], contact.mNormal[1], contact.mNormal[2]);
    point.mOffsetA = sub3(contact.mPointA, a.mPosition);
    point.mOffsetB = sub3(pointB, b.mPosition);
    point.mLocalA = rotate(conj(a.mOrientation), point.mOffsetA);
    point.mLocalB = rotate(conj(b.mOrientation), point.mOffsetB);
    point.mDepth = contact.separation();
    // The first friction row opposes the pair's sliding at the point.
    const KxVector4 u = sub3(pointVelocity(a.mLinearVelocity, a.mAngularVelocity, point.mOffsetA),
                             pointVelocity(b.mLinearVelocity, b.mAngularVelocity, point.mOffsetB));
    const KxVector4 slide = tangentialPart(u, point.mNormal);
    const f32 slideSquared = dot3(slide, slide);
    if (slideSquared > kManifoldSlideSquaredMin) {
        point.mTangent1 = scale3(slide, reciprocalSqrt(slideSquared));
        point.mTangent2 = normalise3(cross3(point.mTangent1, point.mNormal));
    } else {
        const OrthonormalBasis basis = orthonormalBasis(point.mNormal);
        point.mTangent1 = basis.mP;
        point.mTangent2 = basis.mQ;
    }
    return point;
}

void setRowDirection(ContactRow& row, const KxVector4& direction, bool keepImpulse) {
    const f32 impulse = keepImpulse ? row.mDirection.w : 0.0f;
    row.mDirection = {direction.x, direction.y, direction.z, impulse};
}

void storeManifoldPoint(ContactManifold& manifold, u32 slot, const ManifoldPoint& point, bool keepImpulse) {
    manifold.mLocalA[slot] = point.mLocalA;
    manifold.mLocalB[slot] = point.mLocalB;
    manifold.mOffsetA[slot] = point.mOffsetA;
    manifold.mOffsetB[slot] = point.mOffsetB;
    manifold.depth(slot) = point.mDepth;
    setRowDirection(manifold.row(slot, 0), point.mNormal, keepImpulse);
    setRowDirection(manifold.row(slot, 1), point.mTangent1, keepImpulse);
    setRowDirection(manifold.row(slot, 2), point.mTangent2, keepImpulse);
}

f32 manifoldLengthSquared(const KxVector4& v) { return nJointMath::dot3(v, v); }

// Which edges of the kept polygon (in A's frame) the new anchor lies outside.
struct ManifoldEdgeCount {
    u32 mOutside = 0;
    u32 mOutsideEdges[ContactManifold::POINT_MAX] = {};
    u32 mInsideEdge = 0;
    bool mInsideFound = false;
};

ManifoldEdgeCount classifyManifoldEdges(const ContactManifold& manifold, u32 count, const KxVector4& anchor) {
    using namespace nJointMath;
    ManifoldEdgeCount edges;
    for (u32 j = 0; j < count; ++j) {
        const KxVector4& from = manifold.mLocalA[j];
        const KxVector4 edge = sub3(manifold.mLocalA[(j + 1) % count], from);
        if (dot3(cross3(edge, sub3(anchor, from)), from) > 0.0f) {
            edges.mOutsideEdges[edges.mOutside++] = j;
        } else if (!edges.mInsideFound) {
            edges.mInsideEdge = j;
            edges.mInsideFound = true;
        }
    }
    return edges;
}

// Outside one edge of a full manifold: the end of that edge whose loss keeps
// the larger area gives way.
u32 fullManifoldReplaced(const ContactManifold& manifold, u32 edge, const KxVector4& anchor) {
    using namespace nJointMath;
    const KxVector4* p = manifold.mLocalA;
    const u32 before = (edge + 3) % 4, from = edge, to = (edge + 1) % 4, after = (edge + 2) % 4;
    const f32 areaFrom = manifoldLengthSquared(cross3(sub3(p[before], p[from]), sub3(anchor, p[from])));
    const f32 areaTo = manifoldLengthSquared(cross3(sub3(anchor, p[to]), sub3(p[after], p[to])));
    return areaFrom < areaTo ? from : to;
}

void addOutsidePoint(ContactManifold& manifold, u32 count, const ManifoldEdgeCount& edges, const ManifoldPoint& point) {
    switch (edges.mOutside) {
        case 1: {
            const u32 edge = edges.mOutsideEdges[0];
            if (count == ContactManifold::POINT_MAX) {
                storeManifoldPoint(manifold, fullManifoldReplaced(manifold, edge, point.mLocalA), point, false);
                return;
            }
            for (u32 slot = count - 1; slot > edge; --slot) manifold.copyPoint(slot, slot + 1);
            storeManifoldPoint(manifold, edge + 1, point, false);
            manifold.setPointNum(count + 1);
            return;
        }
        case 2: {
            const u32 first = edges.mOutsideEdges[0], later = edges.mOutsideEdges[1];
            const u32 corner = (first == 0 && later == count - 1) ? 0 : later;
            storeManifoldPoint(manifold, corner, point, false);
            return;
        }
        case 3: {
            // The triangle of the one inside edge and the new point fills
            // slots 0-2; a fourth slot would hold a point of no edge kept, so
            // the manifold shrinks to the triangle.
            const u32 inside = edges.mInsideFound ? edges.mInsideEdge : 0;
            static constexpr u32 kManifoldTriangleSlot[4] = {2, 0, 1, 1};
            if (inside == 2) manifold.copyPoint(3, 0);
            if (inside == 3) manifold.copyPoint(3, 2);
            storeManifoldPoint(manifold, kManifoldTriangleSlot[inside], point, false);
            manifold.setPointNum(3);
            return;
        }
        default:
            return;  // inside the polygon, or outside every edge: dropped
    }
}

}  // namespace

void ContactManifold::copyPoint(u32 from, u32 to) {
    depth(to) = depth(from);
    mLocalA[to] = mLocalA[from];
    mLocalB[to] = mLocalB[from];
    mOffsetA[to] = mOffsetA[from];
    mOffsetB[to] = mOffsetB[from];
    for (u32 axis = 0; axis < 3; ++axis) row(to, axis).mDirection = row(from, axis).mDirection;
}

void ContactManifold::refresh(const PoseState& a, const PoseState& b, const KxVector4& settings) {
    using namespace nJointMath;
    u32 kept = 0;
    const u32 count = pointNum() < POINT_MAX ? pointNum() : POINT_MAX;
    for (u32 i = 0; i < count; ++i) {
        const KxVector4 offsetA = rotate(a.mOrientation, mLocalA[i]);
        const KxVector4 offsetB = rotate(b.mOrientation, mLocalB[i]);
        const KxVector4 d = sub3(add3(a.mPosition, offsetA), add3(b.mPosition, offsetB));
        const KxVector4& normal = row(i, 0).mDirection;
        const f32 separation = dot3(d, normal);
        if (separation > settings.x) continue;
        if (manifoldLengthSquared(sub3(d, scale3(normal, separation))) > settings.y) continue;
        if (kept != i) {
            for (u32 axis = 0; axis < 3; ++axis) row(kept, axis).mDirection = row(i, axis).mDirection;
            mLocalA[kept] = mLocalA[i];
            mLocalB[kept] = mLocalB[i];
        }
        mOffsetA[kept] = offsetA;
        mOffsetB[kept] = offsetB;
        depth(kept) = separation;
        ++kept;
    }
    setPointNum(kept);
}

void ContactManifold::addPoint(const PoseState& a, const PoseState& b, const Contact& contact,
                               const KxVector4& settings) {
    using namespace nJointMath;
    const ManifoldPoint point = makeManifoldPoint(a, b, contact);
    const u32 count = pointNum() < POINT_MAX ? pointNum() : POINT_MAX;
    if (count < 2) {
        storeManifoldPoint(*this, count, point, false);
        setPointNum(count + 1);
        return;
    }
    KxVector4 toPoint[POINT_MAX];
    for (u32 i = 0; i < count; ++i) {
        toPoint[i] = sub3(point.mLocalA, mLocalA[i]);
        if (manifoldLengthSquared(toPoint[i]) < settings.z) {
            storeManifoldPoint(*this, i, point, true);
            return;
        }
    }
    if (count == 2 && std::abs(dot3(cross3(toPoint[0], toPoint[1]), point.mNormal)) < kManifoldInLineLimit) {
        const u32 nearer = manifoldLengthSquared(toPoint[1]) < manifoldLengthSquared(toPoint[0]) ? 1 : 0;
        storeManifoldPoint(*this, nearer, point, true);
        return;
    }
    addOutsidePoint(*this, count, classifyManifoldEdges(*this, count, point.mLocalA), point);
}

}  // namespace nPhysics
