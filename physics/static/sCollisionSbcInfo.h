#pragma once
// The static world the queries walk, and the records of what they hit.
//
// sCollision::SbcInfoBase: the compact record of a hit (72 bytes, the size of
// a hit-buffer record; 16 fill a pool block): which static body, part and
// triangle, height-field cell, skin-mesh triangle or geometry element was
// hit, and for a hit in a moved frame that frame into the world.
// SbcInfo adds what expand() or the fills resolve from the body array: the
// part, triangle, vertex and attribute records and the move matrices of the
// querying thread's slots. TriangleInfo adds the hit plane, position,
// direction and rate a segment or cast query reports; SbcLockInfo four
// vectors and a matrix.
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/collision/nCollisionMoveMatrix.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/nSbcBox.h"

class sCollision::SbcInfoBase : public KxObject {
    KX_DECLARE_CLASS(sCollision::SbcInfoBase)

public:
    static constexpr u32 NO_HANDLE = 0xFFFFFFFF;

    SbcInfoBase() = default;
    SbcInfoBase(const SbcInfoBase& other) = default;
    SbcInfoBase& operator=(const SbcInfoBase& other) = default;

    // No body, height field, geometry or skin mesh; the handle copy and the
    // index words stay for the caller that refills them.
    virtual void reset();
    // The index words, geometry, height-field words and skin-mesh fields.
    void copy(const SbcInfoBase& src);
    // The same without the skin-mesh fields.
    void copyHandles(const SbcInfoBase& src);
    // Resolves this record's body, part, triangle and matrices into out;
    // only mpGeometry when the handle names no registered body.
    void expand(SbcInfo& out) const;
    bool isHeightFieldHit() const { return mHeightFieldIndex >= 0; }
    bool isGeometryHit() const { return mpGeometry != nullptr; }
    bool hasWorldMatrix() const { return mpWorldMatrix != nullptr; }
    // Back to no body, every field at its default.
    void clearHit();

    u32 mSbcHandle = NO_HANDLE;
    // The copy the resolving operations read; reset keeps it.
    u32 mBodyHandle = NO_HANDLE;
    u32 mPartsIndex = NO_HANDLE;
    // The candidate's slot inside its tree leaf.
    u32 mLeafTriangleIndex = 0;
    // From the part's first triangle (geometry: the primitive).
    u32 mTriangleIndex = NO_HANDLE;
    s32 mHeightFieldIndex = -1;
    uScrollCollisionGeometry* mpGeometry = nullptr;
    // Height-field cells stay below 65536 a side, so the record keeps 72 bytes.
    u16 mCellX = 0;
    u16 mCellZ = 0;
    u16 mSkinMeshSlot = 0;
    // Triangle 0 or 1 of the cell, -1 while unset.
    s8 mCellTriangle = -1;
    u8 mFlgSkinMesh = 0;
    uDynamicSbc* mpSkinMesh = nullptr;
    // The hit frame into world, set by the box queries for a moved body or
    // part (null in world space).
    const KxMatrix44* mpWorldMatrix = nullptr;
    // Keeps the record at the hit buffer's 72 bytes.
    u64 mReserved = 0;
};
static_assert(sizeof(sCollision::SbcInfoBase) == 72, "hit-buffer records are 72 bytes");

class sCollision::SbcInfo : public sCollision::SbcInfoBase {
    KX_DECLARE_CLASS(sCollision::SbcInfo)

public:
    // The constant the four matrix pointers rest on while unset. Constant
    // initialised and reached inline: every hit record sets four pointers
    // to it, and queries make several records each.
    static constexpr KxMatrix44 IDENTITY_MATRIX{{{1.0f, 0.0f, 0.0f, 0.0f},
                                                 {0.0f, 1.0f, 0.0f, 0.0f},
                                                 {0.0f, 0.0f, 1.0f, 0.0f},
                                                 {0.0f, 0.0f, 0.0f, 1.0f}}};
    static const KxMatrix44& identityMatrix() { return IDENTITY_MATRIX; }

    SbcInfo() = default;
    // A hit-buffer record with the operations of a full record.
    explicit SbcInfo(const SbcInfoBase& base) : SbcInfoBase(base) {}
    SbcInfo(const SbcInfo& other) = default;
    SbcInfo& operator=(const SbcInfo& other) = default;

    void reset() override;
    // Back to no body with every field, the resolved ones too, at its default.
    void clearHit() { *this = SbcInfo(); }
    void copy(const SbcInfo& src) { assign(src); }
    // Inline: the queries copy a hit record for every hit they keep and answer.
    SbcInfo& assign(const SbcInfo& src) {
        *this = src;
        return *this;
    }

    // Fills; each starts with reset(). Slots: 0 current, 1 midpoint, 2 previous.
    void setSbcHit(u32 handle, u32 nowSlot, u32 prevSlot);
    void setParts(u32 partsIndex);
    void setSbcPartsHit(u32 handle, u32 partsIndex, u32 nowSlot, u32 prevSlot);
    // The same for a body of the current manager already at hand.
    void setSbcPartsHit(const Sbc& body, u32 partsIndex, u32 nowSlot, u32 prevSlot);
    void setHeightFieldHit(s32 heightFieldIndex, s32 cellTriangle, u32 cellX, u32 cellZ);
    void setSkinMeshHit(uDynamicSbc* skinMesh, u32 partsIndex, u16 slot, u32 triangleIndex);
    void setGeometryHit(uScrollCollisionGeometry* geometry, u32 nowSlot, u32 prevSlot);

    // The hit triangle by kind: height field, body part (body frame),
    // geometry primitive, live skin mesh; false, out untouched, when there
    // is none.
    bool getTriangle(KxVector3 out[3]) const;
    // The frame the cast callbacks test in: the same as getTriangle.
    bool getLocalTriangle(KxVector3 out[3]) const { return getTriangle(out); }
    bool getHeightFieldTriangle(KxVector3 out[3]) const;
    // A body part's triangle in world space when the body or part has a
    // matrix.
    bool getSbcTriangle(KxVector3 out[3]) const;
    bool getSkinMeshTriangle(KxVector3 out[3]) const;
    // A skin-mesh hit whose owner unit is alive.
    bool isSkinMeshHit() const;
    // A skin-mesh triangle the queries refuse: an edge, the angle between
    // its first two edges (at corner 1) or its area too small to give a
    // direction. Static-body and height-field triangles are not held to it.
    static bool isThinSkinTriangle(const KxVector3 v[3]);
    u32 getGeometryAttribute() const;
    // The geometry unit's element the hit names (a template only because
    // the unit's header comes later in the include order).
    template <class Geometry = uScrollCollisionGeometry>
    const typename Geometry::Primitive* getGeometryElement() const;
    u32 getSkinMeshAttribute() const;
    // By kind: height-field cell, body part, geometry primitive, live skin
    // mesh; else every attribute bit.
    u32 getAttribute() const;
    // The triangle's stored normal in the body frame (zero when none).
    void getNormal(KxVector3& out) const;
    // The same turned into world coordinates.
    void getWorldNormal(KxVector3& out) const;
    void getSkinMeshNormal(KxVector3& out) const;
    // A hit on a static-body part: the part's current matrices of the
    // calling thread's slots.
    void setPartHit(s32 handle, u32 part, u32 triangle, const KxMatrix44* world, const KxMatrix44* inverse);

    const rCollision::cPart* mpPartsData = nullptr;
    const rCollision::cTriangle* mpTriangle = nullptr;
    // The part's first vertex; the triangle's indices count from it.
    const rCollision::cVertex* mpVertices = nullptr;
    const rCollision::cAttribute* mpAttribute = nullptr;
    u32 mGeometryElement = 0;
    u8 mFlgMatrix = 0;
    u8 mFlgStop = 1;
    // Into the hit's move-matrix storage, never owned.
    const KxMatrix44* mpMatrix = &identityMatrix();
    const KxMatrix44* mpInvMatrix = &identityMatrix();
    const KxMatrix44* mpPrevMatrix = &identityMatrix();
    const KxMatrix44* mpPrevInvMatrix = &identityMatrix();

private:
    friend class sCollision::SbcInfoBase;
    // Flags and the four pointers from a move matrix by the two slots.
    void takeMoveMatrix(const nCollision::cScrCollisionMoveMatrix& matrix, u32 nowSlot, u32 prevSlot);
    void takeNoMatrix();
    // Part record, first vertex and (with a triangle) triangle and
    // attribute records of the body named by mBodyHandle.
    void resolvePart(const rCollision* resource, bool withTriangle);
    bool getPartsTriangle(KxVector3 out[3]) const;
};

class sCollision::TriangleInfo : public sCollision::SbcInfo {
    KX_DECLARE_CLASS(sCollision::TriangleInfo)

public:
    TriangleInfo() {
        mHitPos.w = 0.0f;
        mReverseDir.w = 0.0f;
    }

    // Unit normal and the distance -(n . mHitPos).
    KxVector4 mPlane;
    KxVector3 mHitPos;
    KxVector3 mReverseDir;
    KxVector3 mNormal;
    // Along the query segment, 0 at its start and 1 at its end.
    f32 mHitRate = 0.0f;
    f32 mHitDistance = 0.0f;
    f32 mDepth = 0.0f;
};

// Kept for the lock queries' callers; nothing fills or reads the vectors.
class sCollision::SbcLockInfo : public sCollision::SbcInfo {
    KX_DECLARE_CLASS(sCollision::SbcLockInfo)

public:
    SbcLockInfo() {
        for (u32 i = 1; i < 4; ++i) mVector[i].w = 0.0f;
    }

    KxVector4 mVector[4];
    KxMatrix44 mMatrix;
};
