#pragma once
// The value records of the shapes. Every pair routine works on these, never on
// shape objects. Their sizes are those of the property types that hold them,
// so fields and their order must not change.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "platform/types.h"

// Squared lengths below this make a segment or a direction count as zero;
// also the shortest length that is normalised.
inline constexpr f32 KX_GEOM_EPSILON = 1.1920929e-7f;

struct KxAABB;
struct KxLineSegment;
struct KxSphere;

struct KxSphere {
    KxFloat3 pos;  // centre
    f32 r = 0.0f;
};

struct KxAABB {
    KxVector3 minpos;
    KxVector3 maxpos;
};

struct KxLineSegment {
    KxVector3 p0;
    KxVector3 p1;

    // Distance from p0 along the segment to the point's projection, clamped to
    // [0, length]; 0 for a segment of zero length.
    static f32 getAxisPosition(const KxLineSegment& axis, const KxVector3& point);
};

struct KxCapsule {
    KxVector3 p0;  // axis end points
    KxVector3 p1;
    f32 r = 0.0f;
};

struct KxCylinder {
    KxVector3 p0;  // centres of the two caps
    KxVector3 p1;
    f32 r = 0.0f;

    // The box around the capsule of the same value, which encloses the cylinder.
    static void getAABB(const KxCylinder& cylinder, KxAABB& box);
};

struct KxOBB {
    KxMatrix44 coord;  // rows 0-2 the axes, row 3 the centre
    KxVector3 extent;  // half sizes along the three axes
};

struct KxTriangle {
    KxVector3 p0;
    KxVector3 p1;
    KxVector3 p2;

    // The circumcentre: the meeting point of the perpendicular bisectors of
    // p0-p1 and p0-p2; the midpoint of p0-p1 when the triangle is degenerate.
    static void getCenter(const KxTriangle& triangle, KxVector3& point);
    // A sphere around the circumcentre that holds all three corners.
    static void getBoundingSphere(const KxTriangle& triangle, KxSphere& sphere);
};

struct KxLine {
    KxVector3 from;
    KxVector3 dir;  // used as a unit vector, never normalised here
};

struct KxRay {
    KxVector3 from;
    KxVector3 dir;
};

// The points x with dot(normal, x) + dist = 0.
struct KxPlane {
    KxFloat3 normal;
    f32 dist = 0.0f;
};

// The horizontal plane y = -dist.
struct KxPlaneXZ {
    f32 dist = 0.0f;
};

// A vertical half line from `from`, downwards when dir < 0.
struct KxRayY {
    KxFloat3 from;
    f32 dir = 0.0f;
};

// Four boxes in rows: min x, min y, min z, max x, max y, max z; lane i is box i.
struct alignas(16) KxAABB4 {
    f32 rows[6][4] = {};
};

// Four segments in rows: p0 x, p0 y, p0 z, p1 x, p1 y, p1 z; lane i is segment i.
struct alignas(16) KxLineSegment4 {
    f32 rows[6][4] = {};
};

static_assert(sizeof(KxSphere) == 16 && sizeof(KxPlane) == 16 && sizeof(KxRayY) == 16);
static_assert(sizeof(KxPlaneXZ) == 4);
static_assert(sizeof(KxAABB) == 32 && sizeof(KxLineSegment) == 32 && sizeof(KxLine) == 32 && sizeof(KxRay) == 32);
static_assert(sizeof(KxCapsule) == 48 && sizeof(KxCylinder) == 48 && sizeof(KxTriangle) == 48);
static_assert(sizeof(KxOBB) == 80);
static_assert(sizeof(KxAABB4) == 96 && sizeof(KxLineSegment4) == 96);

inline KxVector3 kxToVector3(const KxFloat3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
inline KxFloat3 kxToFloat3(const KxVector3& v) {
    return {v.x, v.y, v.z};
}
// A vector with its fourth component written 0.
inline KxVector3 kxClearW(const KxVector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
