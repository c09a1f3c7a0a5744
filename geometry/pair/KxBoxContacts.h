#pragma once
// Contact records of axis-aligned boxes against points, linear shapes,
// spheres, capsules, planes and other boxes, and the interval overlap they
// are built from. Records and distance pointers may be null; both records of
// a pair get the same separation and hit and opposite normals, each point on
// its own shape, travel 0. Against a line, ray or segment the solid gets the
// record and the distance along the linear shape goes to the float pointer.
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxShapeValues.h"

namespace KxCollision {

enum KxIntervalOverlap : u32 {
    INTERVALS_APART = 0,       // touching counts as apart (separation 0)
    INTERVALS_OVERLAP = 1,     // separation negative, the smaller push
    INTERVALS_DEGENERATE = 2,  // both points, or the same interval: nothing written
};
// [a, b] against [c, d]. side 1: the first interval lies (or is pushed) below
// the second, 0 above. Inline: the separating-axis loops call it per axis.
inline u32 overlapInterval(f32 a, f32 b, f32 c, f32 d, f32& separation, u8& side) {
    if ((a == b && c == d) || (a == c && b == d)) {
        return INTERVALS_DEGENERATE;
    }
    if (a < d && b > c) {
        const f32 s1 = c - b;
        const f32 s2 = a - d;
        side = s1 > s2 ? 1 : 0;
        separation = s1 > s2 ? s1 : s2;
        return INTERVALS_OVERLAP;
    }
    if (a < d) {
        separation = c - b;
        side = 1;
    } else {
        separation = a - d;
        side = 0;
    }
    return INTERVALS_APART;
}

// True inside or within KX_GEOM_EPSILON (squared) of the box; inside, the
// face of least depth (Z first, then X over Y only when strictly deeper).
bool getContactAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* boxRecord);
bool getContactSphereAABB(const KxSphere& sphere, const KxAABB& box, KxContact* sphereRecord, KxContact* boxRecord);
bool getContactAABBLine(const KxAABB& box, const KxLine& line, KxContact* boxRecord, f32* distance);
bool getContactAABBRay(const KxAABB& box, const KxRay& ray, KxContact* boxRecord, f32* distance);
// A segment through the box is pushed out along the least of its edge and
// face axes; the record then holds that push as a negative separation.
bool getContactAABBSegment(const KxAABB& box, const KxLineSegment& segment, KxContact* boxRecord, f32* distance);
// Touching is not a hit (r must exceed the axis's separation).
bool getContactAABBCapsule(const KxAABB& box, const KxCapsule& capsule, KxContact* boxRecord,
                           KxContact* capsuleRecord);
bool getContactAABBPlane(const KxAABB& box, const KxPlane& plane, KxContact* boxRecord, KxContact* planeRecord);
bool getContactAABBPlaneXZ(const KxAABB& box, const KxPlaneXZ& plane, KxContact* boxRecord,
                           KxContact* planeRecord);
// Inclusive: boxes touching face to face overlap with separation 0.
bool getContactAABBAABB(const KxAABB& a, const KxAABB& b, KxContact* aRecord, KxContact* bRecord);
// Of two overlapping boxes, A's normal and the separation that
// getContactAABBAABB writes, without its points.
void getPushAxisAABBAABB(const KxAABB& a, const KxAABB& b, KxVector3& normal, f32& separation);

// The plane rules shared by the box forms: hi and lo are the box's corners
// furthest along and against n, u and v their signed plane distances.
bool getContactPlaneCorners(const KxVector3& n, const KxVector3& hi, const KxVector3& lo, f32 u, f32 v,
                            KxContact* boxRecord, KxContact* planeRecord);

}  // namespace KxCollision
