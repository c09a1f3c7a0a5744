// Boxes against static triangles and against boxes with a manifold of up to
// four points. One portal contact per step leaves a box balanced on whichever
// point the portal found, so a stack rocks and never settles: here the face
// that holds the contact is the reference, the facing polygon of the other
// shape is clipped to its sides, and the points under it stay.
#include <cmath>

#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace nPhysics {

namespace {

// A clipped quad or triangle gains at most one corner per side plane.
constexpr u32 kClipPointMax = 8;
// The portal's depth is resolved to its tolerance, so a face within that of
// it counts as the least-depth face.
constexpr f32 kClipDepthSlack = 0.1f;
// A box face whose outward normal lies within about 25.8 degrees of the
// contact's reversed normal is the reference face.
constexpr f32 kClipBoxFaceCos = 0.9f;
constexpr f32 kClipTieSlack = 0.001f;

struct ClipPolygon {
    KxVector3 mPoints[kClipPointMax];
    u32 mCount = 0;
};

// The reference face: its plane (points with a negative height are under
// it) and its corners, around it in order.
struct ClipFace {
    KxVector3 mNormal;
    f32 mOffset = 0.0f;
    KxVector3 mCorners[4];
    u32 mCornerNum = 0;
};

struct ClipBox {
    KxVector3 mCentre;
    KxVector3 mAxes[3];
    f32 mHalf[3];

    explicit ClipBox(const ShapeSlot& box) : mCentre(contactVector3(box.mData[0])) {
        for (u32 i = 0; i < 3; ++i) {
            mAxes[i] = contactVector3(box.mData[i + 1]);
            mHalf[i] = box.mData[i + 1].w;
        }
    }

    // The face whose outward normal is nearest `direction`, corners in order.
    ClipFace face(const KxVector3& direction) const {
        u32 axis = 0;
        for (u32 i = 1; i < 3; ++i) {
            if (std::fabs(mAxes[i].dot(direction)) > std::fabs(mAxes[axis].dot(direction))) axis = i;
        }
        const f32 sign = mAxes[axis].dot(direction) < 0.0f ? -1.0f : 1.0f;
        const KxVector3 outward = mAxes[axis] * sign;
        const KxVector3 centre = mCentre + outward * mHalf[axis];
        const KxVector3 u = mAxes[(axis + 1) % 3] * mHalf[(axis + 1) % 3];
        const KxVector3 v = mAxes[(axis + 2) % 3] * mHalf[(axis + 2) % 3];
        ClipFace out;
        out.mNormal = outward;
        out.mOffset = outward.dot(centre);
        out.mCorners[0] = centre + u + v;
        out.mCorners[1] = centre + u - v;
        out.mCorners[2] = centre - u - v;
        out.mCorners[3] = centre - u + v;
        out.mCornerNum = 4;
        return out;
    }
    f32 lowestAlong(const KxVector3& n) const {
        f32 reach = 0.0f;
        for (u32 i = 0; i < 3; ++i) reach += std::fabs(mAxes[i].dot(n)) * mHalf[i];
        return n.dot(mCentre) - reach;
    }
};

// Keeps the part of the polygon on the inner side of the plane through
// `at` with inward normal `inward`.
void clipToSide(ClipPolygon& polygon, const KxVector3& at, const KxVector3& inward) {
    ClipPolygon out;
    for (u32 i = 0; i < polygon.mCount; ++i) {
        const KxVector3& p = polygon.mPoints[i];
        const KxVector3& q = polygon.mPoints[(i + 1) % polygon.mCount];
        const f32 hp = inward.dot(p - at), hq = inward.dot(q - at);
        if (hp >= 0.0f && out.mCount < kClipPointMax) out.mPoints[out.mCount++] = p;
        if ((hp < 0.0f) != (hq < 0.0f) && out.mCount < kClipPointMax) {
            out.mPoints[out.mCount++] = p + (q - p) * (hp / (hp - hq));
        }
    }
    polygon = out;
}

void clipToFaceSides(ClipPolygon& polygon, const ClipFace& face) {
    KxVector3 middle;
    for (u32 i = 0; i < face.mCornerNum; ++i) middle = middle + face.mCorners[i];
    middle = middle * (1.0f / f32(face.mCornerNum));
    for (u32 i = 0; i < face.mCornerNum && polygon.mCount > 0; ++i) {
        const KxVector3& a = face.mCorners[i];
        const KxVector3 edge = face.mCorners[(i + 1) % face.mCornerNum] - a;
        KxVector3 inward = face.mNormal.cross(edge);
        // The corners' turn need not follow the normal.
        if (inward.dot(middle - a) < 0.0f) inward = -inward;
        clipToSide(polygon, a, inward);
    }
}

f32 clipArea(const KxVector3& a, const KxVector3& b, const KxVector3& c, const KxVector3& n) {
    return (b - a).cross(c - a).dot(n);
}

// Four of the points that span the widest area: the deepest, the one
// farthest from it, then the widest corner on either side of that line.
u32 keepWidestFour(ClipPolygon& polygon, const f32* heights, const KxVector3& n, f32* keptHeights) {
    if (polygon.mCount <= 4) {
        for (u32 i = 0; i < polygon.mCount; ++i) keptHeights[i] = heights[i];
        return polygon.mCount;
    }
    u32 pick[4] = {0, 0, 0, 0};
    for (u32 i = 1; i < polygon.mCount; ++i) {
        if (heights[i] < heights[pick[0]]) pick[0] = i;
    }
    const KxVector3& a = polygon.mPoints[pick[0]];
    f32 farthest = -1.0f;
    for (u32 i = 0; i < polygon.mCount; ++i) {
        const KxVector3 d = polygon.mPoints[i] - a;
        if (d.dot(d) > farthest) {
            farthest = d.dot(d);
            pick[1] = i;
        }
    }
    const KxVector3& b = polygon.mPoints[pick[1]];
    f32 most = 0.0f, least = 0.0f;
    pick[2] = pick[3] = pick[0];
    for (u32 i = 0; i < polygon.mCount; ++i) {
        const f32 area = clipArea(a, b, polygon.mPoints[i], n);
        if (area > most) most = area, pick[2] = i;
        if (area < least) least = area, pick[3] = i;
    }
    ClipPolygon kept;
    for (u32 k = 0; k < 4; ++k) {
        bool repeated = false;
        for (u32 j = 0; j < k; ++j) repeated = repeated || pick[j] == pick[k];
        if (repeated) continue;
        keptHeights[kept.mCount] = heights[pick[k]];
        kept.mPoints[kept.mCount++] = polygon.mPoints[pick[k]];
    }
    polygon = kept;
    return polygon.mCount;
}

// The clipped points under the reference face. `onA` says the polygon lies
// on shape A (the box): the normal from B toward A is then the face normal,
// else its reverse.
u32 clipContacts(ClipPolygon polygon, const ClipFace& reference, bool onA, Contact (&out)[4]) {
    clipToFaceSides(polygon, reference);
    ClipPolygon under;
    f32 heights[kClipPointMax];
    for (u32 i = 0; i < polygon.mCount; ++i) {
        const f32 h = reference.mNormal.dot(polygon.mPoints[i]) - reference.mOffset;
        if (!(h <= 0.0f)) continue;
        heights[under.mCount] = h;
        under.mPoints[under.mCount++] = polygon.mPoints[i];
    }
    f32 kept[4];
    const u32 count = keepWidestFour(under, heights, reference.mNormal, kept);
    const KxVector3 normal = onA ? reference.mNormal : -reference.mNormal;
    for (u32 i = 0; i < count; ++i) {
        const KxVector3& p = under.mPoints[i];
        const KxVector3 onFace = p - reference.mNormal * kept[i];
        setContactGeometry(out[i], onA ? p : onFace, onA ? onFace : p, normal, kept[i]);
    }
    return count;
}

ClipPolygon facePolygon(const ClipFace& face) {
    ClipPolygon polygon;
    for (u32 i = 0; i < face.mCornerNum; ++i) polygon.mPoints[i] = face.mCorners[i];
    polygon.mCount = face.mCornerNum;
    return polygon;
}

}  // namespace

u32 collideBoxBox(const ShapeSlot& a, const ShapeSlot& b, const Contact& portal, Contact (&out)[4]) {
    const ClipBox boxA(a), boxB(b);
    const KxVector3 m = contactNormal(portal);
    const ClipFace faceA = boxA.face(-m), faceB = boxB.face(m);
    const f32 alignA = -faceA.mNormal.dot(m), alignB = faceB.mNormal.dot(m);
    u32 count = 0;
    // B's face wins near ties, so a resting pair keeps one reference.
    if (alignB >= kClipBoxFaceCos && alignB + kClipTieSlack >= alignA) {
        count = clipContacts(facePolygon(boxA.face(-faceB.mNormal)), faceB, true, out);
    } else if (alignA >= kClipBoxFaceCos) {
        count = clipContacts(facePolygon(boxB.face(-faceA.mNormal)), faceA, false, out);
    }
    if (count > 0) return count;
    out[0] = portal;
    return 1;
}

u32 collideBoxTriangle(const ShapeSlot& box, const ShapeSlot& triangle, Contact (&out)[4]) {
    KxTriangle t;
    KxVector3 n;
    u32 flags = 0;
    triangle.getTriangle(t, n, flags);
    const ClipBox frame(box);
    Contact portal;
    const bool portalHit = collideConvex(box, triangle, portal);
    // The triangle's face holds the contact unless the portal found a way
    // out clearly shallower than along its normal.
    const f32 faceDepth = n.dot(t.p0) - frame.lowestAlong(n);
    const bool faceFirst = !portalHit || faceDepth <= -portal.separation() + kClipDepthSlack;
    if (faceFirst && n.dot(frame.mCentre - t.p0) > 0.0f) {
        ClipFace reference;
        reference.mNormal = n;
        reference.mOffset = n.dot(t.p0);
        reference.mCorners[0] = t.p0;
        reference.mCorners[1] = t.p1;
        reference.mCorners[2] = t.p2;
        reference.mCornerNum = 3;
        const u32 count = clipContacts(facePolygon(frame.face(-n)), reference, true, out);
        if (count > 0) return count;
    }
    if (!portalHit) return 0;
    const KxVector3 portalNormal = contactNormal(portal);
    if (const ClipFace reference = frame.face(-portalNormal); -reference.mNormal.dot(portalNormal) >= kClipBoxFaceCos) {
        ClipPolygon polygon;
        polygon.mPoints[0] = t.p0;
        polygon.mPoints[1] = t.p1;
        polygon.mPoints[2] = t.p2;
        polygon.mCount = 3;
        const u32 count = clipContacts(polygon, reference, false, out);
        if (count > 0) return count;
    }
    out[0] = portal;
    return 1;
}

}  // namespace nPhysics
