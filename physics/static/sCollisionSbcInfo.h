#pragma once
// The static world the queries walk, and the records of what they hit.
//
// sCollision::SbcTriangle and cSbcTriangleBody: the triangles registered
// with the manager, by body; a body may carry a world matrix, its triangles
// then lying in its own frame.
//
// sCollision::SbcInfoBase: which body, part and triangle a hit is on and how
// to reach its data (72 bytes, the size of a hit-buffer record; 16 fill a
// pool block). SbcInfo adds the inverse matrix and the reading operations;
// TriangleInfo adds the hit plane, point, normal, distance and depth that a
// cast or segment query reports.
#include <vector>

#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/sCollision.h"
#include "physics/static/nSbcBox.h"

struct sCollision::SbcTriangle {
    KxTriangle mTriangle;
    // Unit normal, (p1 - p0) x (p2 - p0) normalised, in the body frame.
    KxVector3 mNormal;
    u32 mAttribute = ATTRIBUTE_BITS;
};

class sCollision::cSbcTriangleBody {
public:
    bool mHasMatrix = false;
    // Body frame into world, and its inverse.
    KxMatrix44 mWorld = KxMatrix44::identity();
    KxMatrix44 mInverse = KxMatrix44::identity();
    // The triangles' bounds in the body frame.
    KxAABB mBox = nSbcBox::empty();
    std::vector<SbcTriangle> mTriangles;
};

class sCollision::SbcInfoBase : public KxObject {
    KX_DECLARE_CLASS(sCollision::SbcInfoBase)

public:
    SbcInfoBase() = default;
    SbcInfoBase(const SbcInfoBase& other) = default;
    SbcInfoBase& operator=(const SbcInfoBase& other) = default;

    // The base part of `other`.
    void copyBase(const SbcInfoBase& other) { *this = other; }
    bool isHeightFieldHit() const { return mHeightFieldNo >= 0; }
    bool isSbcTriangleHit() const { return mpSbcTriangle != nullptr; }
    bool isGeometryHit() const { return mpGeometry != nullptr; }
    bool hasWorldMatrix() const { return mpWorldMatrix != nullptr && mWorldMatrixFlag != 0; }
    // Back to no body.
    void clearHit();

    // Height-field entry number, -1 when the hit is on none.
    s32 mHeightFieldNo = -1;
    u16 mCellColumn = 0;
    u16 mCellRow = 0;
    const SbcTriangle* mpSbcTriangle = nullptr;
    uScrollCollisionGeometry* mpGeometry = nullptr;
    uDynamicSbc* mpSkinMesh = nullptr;
    // Body frame into world; null for hits in world coordinates.
    const KxMatrix44* mpWorldMatrix = nullptr;
    // A normal (body frame) carried by the hit; null when none.
    const KxVector3* mpNormal = nullptr;
    s32 mBodyHandle = -1;
    s16 mPartNo = -1;
    // Height-field hits: the triangle (0, 1) of the cell's patch.
    u8 mCellEntry = 0;
    u8 mWorldMatrixFlag = 0;
    // The triangle of the body, or the primitive of the geometry unit.
    s32 mTriangleNo = -1;
};
static_assert(sizeof(sCollision::SbcInfoBase) == 72, "hit-buffer records are 72 bytes");

class sCollision::SbcInfo : public sCollision::SbcInfoBase {
    KX_DECLARE_CLASS(sCollision::SbcInfo)

public:
    SbcInfo() = default;
    // A hit-buffer record with the operations of a full record.
    explicit SbcInfo(const SbcInfoBase& base) : SbcInfoBase(base) {}
    void copy(const SbcInfo& other) { *this = other; }

    // The hit triangle in world coordinates by the hit's kind; false when it
    // cannot be read (no triangle, a skin mesh whose unit is gone).
    bool getTriangle(KxVector3 out[3]) const;
    // The same in the body frame (the frame the cast callbacks test in).
    bool getLocalTriangle(KxVector3 out[3]) const;
    bool getHeightFieldTriangle(KxVector3 out[3]) const;
    bool getSbcTriangle(KxVector3 out[3]) const;
    bool getSkinMeshTriangle(KxVector3 out[3]) const;
    // A skin-mesh hit whose owner unit is alive.
    bool isSkinMeshHit() const;
    u32 getGeometryAttribute() const;
    u32 getSkinMeshAttribute() const;
    // By kind: height-field cell, static-body triangle, geometry primitive,
    // live skin mesh; else every attribute bit.
    u32 getAttribute() const;
    // The triangle's stored normal in the body frame (zero when none).
    void getNormal(KxVector3& out) const;
    // The same with a carried normal turned into world coordinates.
    void getWorldNormal(KxVector3& out) const;
    void getSkinMeshNormal(KxVector3& out) const;
    // A hit on a static-body part: the part's current matrices of the
    // calling thread's slots.
    void setPartHit(s32 handle, u32 part, u32 triangle, const KxMatrix44* world, const KxMatrix44* inverse);

    // World into body frame; null with mpWorldMatrix.
    const KxMatrix44* mpInverseMatrix = nullptr;
};

class sCollision::TriangleInfo : public sCollision::SbcInfo {
    KX_DECLARE_CLASS(sCollision::TriangleInfo)

public:
    TriangleInfo() = default;

    KxVector4 mHitPlane;
    KxVector3 mHitPos;
    KxVector3 mNormal;
    f32 mHitDistance = 0.0f;
    f32 mDepth = 0.0f;
};
