#pragma once
// cSegmentTriangleCache: the static-body triangles a shape touched, held as
// hit records and, for up to CAPACITY body triangles, as world triangles
// beside them, so that a segment query tests those directly instead of
// walking the bodies again. A collection it cannot hold as triangles (too
// many, an overflowed buffer, geometry-unit elements) is queried through its
// records. Triangles are taken when collected: a body that moves later is
// met where it stood until the cache is collected again.
#include "core/math/KxVector.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/sCollision.h"

class KxGeometry;

class cSegmentTriangleCache {
public:
    static constexpr u32 CAPACITY = 32;

    // Refills from the static bodies the shape touches; the record count.
    u32 collect(sCollision& collision, const KxGeometry& shape, const sCollision::Param& param);
    // The first front face the segment meets from p0 (hit position, unit
    // normal, plane, distance and rate along the segment); false without one.
    bool hitSegment(sCollision& collision, const KxLineSegment& segment, sCollision::TriangleInfo& hit,
                    const sCollision::Param& param) const;
    u32 getCount() const { return mBuffer.getCount(); }
    const cCollisionHitBuffer& getBuffer() const { return mBuffer; }

private:
    cCollisionHitBuffer mBuffer;
    KxVector3 mTriangles[CAPACITY][3];
    // Their unit normals by the winding (p1 - p0) x (p2 - p0).
    KxVector3 mNormals[CAPACITY];
    // Their planes as the segment test computes them, worked out once a collection.
    KxCollision::KxTrianglePlane mPlanes[CAPACITY];
    // The triangles are the whole collection (otherwise the records are asked).
    bool mAllTriangles = false;
};
