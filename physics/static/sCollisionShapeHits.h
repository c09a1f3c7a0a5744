#pragma once
// The static-body shape queries: the records they write and the collector
// that fills them on the caller's stack.
//
// A contact keeps the triangle's number over its whole body (-1 for what
// has none: height fields, skin meshes, geometry elements), its three world
// vertices and a copy of the hit record; a triangle only the vertices.
#include "core/math/KxVector.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcInfo.h"

struct sCollision::ShapeContact {
    s32 mTriangleId = -1;
    KxVector4 mVertex[3] = {};
    SbcInfo mHit;
};

struct sCollision::ShapeTriangle {
    KxVector4 mVertex[3] = {};
};

class sCollision::cShapeHits {
public:
    cShapeHits() = default;
    cShapeHits(const cShapeHits&) = delete;
    cShapeHits& operator=(const cShapeHits&) = delete;

    // Room for `capacity` hits, none taken; the plane filter as given.
    void init(u32 capacity, bool planeFilter, const KxVector3& planeNormal, f32 planeThreshold);
    // Forgets the outputs; the count stays readable.
    void release();
    void setContacts(ShapeContact* out) { mpContacts = out; }
    void setTriangles(ShapeTriangle* out) { mpTriangles = out; }

    // The hit tests of the two queries, for a hit the walk already found
    // touching the shape: each writes one record and answers 1, or 0 when
    // the hit is refused or the collector is full.
    u32 addContact(const SbcInfo& hit);
    u32 addTriangle(const SbcInfo& hit);

    bool isFull() const { return mCount >= mCapacity; }
    u32 getCount() const { return mCount; }

private:
    // The hit's triangle in world space; false when it has none.
    static bool worldTriangle(const SbcInfo& hit, KxVector3 out[3]);
    static s32 triangleId(const SbcInfo& hit);
    bool isFilteredOut(const SbcInfo& hit) const;

    u32 mCapacity = 0;
    u32 mCount = 0;
    bool mPlaneFilter = false;
    KxVector3 mPlaneNormal{0.0f, 0.0f, 0.0f, 0.0f};
    f32 mPlaneThreshold = 0.0f;
    ShapeContact* mpContacts = nullptr;
    ShapeTriangle* mpTriangles = nullptr;
};
