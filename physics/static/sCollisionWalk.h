#pragma once
// The walk every query of the static world shares. A query fills a
// ScrTraverseInfo on its stack with its receiver, its result record, its
// Param and a CastCallbackSet of shape-specific tests; the walk visits the
// six body sets in order (static bodies without a matrix, moved bodies,
// parts with their own matrix, scroll-collision geometry units, skin meshes,
// height fields), filters each candidate and calls back. It knows nothing of
// the query shape's tests and keeps no best hit itself: the callbacks do, in
// the result record.
//
// The walk takes no lock. Every context, hit record and local shape lives on
// the querying thread's stack; grid and cell stamps and the trees' work
// stacks are kept per thread slot (mThreadSlot). Trees and registrations
// change only in the collision manager's frame step, while no query runs.
#include "geometry/shape/KxGeomAABB.h"
#include "physics/collision/sCollision.h"
#include "physics/static/sCollisionSbcInfo.h"

class cCollisionHitBuffer;

// Six slots in call order; an empty slot is skipped. Each callback receives
// the context's receiver first and the result record last.
struct sCollision::CastCallbackSet {
    // A two-triangle leaf of a static body, in place of its two testTriangle calls.
    using QuadTest = u32 (*)(void* receiver, SbcInfo& hit, ScrCollisionInfoBase* result);
    // One triangle of a static body, skin mesh or height field; hit bits.
    using TriangleTest = u32 (*)(void* receiver, SbcInfo& hit, ScrCollisionInfoBase* result);
    // Before a body, part or unit searched in its own (local) or in world
    // space: fills the offered shape (null: none offered) for the tree search.
    using FrameEnter = u32 (*)(void* receiver, KxGeometry* shape, SbcInfo& hit, ScrCollisionInfoBase* result);
    // A scroll-collision geometry unit; true for a hit.
    using NodeObjectTest = bool (*)(void* receiver, const KxGeometry* shape, ScrTraverseInfo& context,
                                    uScrollCollisionGeometry& unit, ScrCollisionInfoBase* result);
    // A height-field cell whose two triangles form one quad; hit bits.
    using CellQuadTest = u32 (*)(void* receiver, ScrTraverseInfo& context, ScrCollisionInfoBase* result);

    QuadTest mpTestQuad = nullptr;
    TriangleTest mpTestTriangle = nullptr;
    FrameEnter mpEnterLocalFrame = nullptr;
    FrameEnter mpEnterWorldFrame = nullptr;
    NodeObjectTest mpTestNodeObject = nullptr;
    CellQuadTest mpTestCellQuad = nullptr;
};

// The candidates of the hit-list walk: compact records (an array, or a hit
// buffer's blocks), their count, and a flag that sends the query down the
// full walk instead.
struct sCollision::ScrHitList {
    const SbcInfoBase* mpRecords = nullptr;
    const cCollisionHitBuffer* mpBuffer = nullptr;
    u32 mCount = 0;
    u8 mFlgForceFull = 0;

    // A buffer that overflowed lost candidates, so it forces the full walk.
    static ScrHitList of(const cCollisionHitBuffer& buffer);
    // Null past the count.
    const SbcInfoBase* get(u32 index) const;
};

struct sCollision::ScrTraverseInfo {
    static constexpr u32 CALLBACK_SETS = 3;

    ScrTraverseInfo() { mQueryBounds.mAABB = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}; }
    ScrTraverseInfo(const ScrTraverseInfo&) = delete;
    ScrTraverseInfo& operator=(const ScrTraverseInfo&) = delete;

    // The set the walk calls.
    const CastCallbackSet& useSet() const { return mCallbackSet[mUseSetIndex < CALLBACK_SETS ? mUseSetIndex : 0]; }
    // The set query builders fill.
    CastCallbackSet& fillSet() { return mCallbackSet[mFillSetIndex < CALLBACK_SETS ? mFillSetIndex : 0]; }

    void* mpReceiver = nullptr;
    CastCallbackSet mCallbackSet[CALLBACK_SETS];
    u32 mFillSetIndex = 0;
    u32 mUseSetIndex = 0;
    KxGeomAABB mQueryBounds;
    const KxGeometry* mpQueryShape = nullptr;
    ScrCollisionInfoBase* mpResult = nullptr;
    const Param* mpParam = nullptr;
    u8 mFlgParamByte = 0;
    const Sbc* mpBody = nullptr;
    uDynamicSbc* mpSkinMesh = nullptr;
    SbcInfo* mpHit = nullptr;
    u32 mSkinPart = 0;
    u32 mSkinSlot = 0;
    u8 mFlgReplaceShape = 0;
    const KxGeometry* mpReplaceShape = nullptr;
    KxGeometry* mpLocalShape = nullptr;
    const ScrHitList* mpHitList = nullptr;
    const SbcInfoBase* mpPrevHit = nullptr;
    u8 mFlgStopAtHit = 0;
    u32 mThreadSlot = 0;
    // The query set mThreadSlot to its thread's slot already: the walks take it
    // instead of asking for it again.
    bool mFlgSlotKnown = false;
};

// A planar quad: corners c0-c3 (w 0), its plane, and what prepare derives
// from the corners: edges A = c2 - c0 and B = c1 - c0, their lengths and
// unit directions.
struct sCollision::QuadInfo {
    KxVector3 mCorner[4];
    f32 mNormal[3] = {0.0f, 1.0f, 0.0f};
    f32 mD = 0.0f;
    KxVector3 mEdgeA;
    KxVector3 mEdgeB;
    f32 mLengthA = 0.0f;
    f32 mLengthB = 0.0f;
    KxVector3 mUnitA;
    KxVector3 mUnitB;

    // A zero edge leaves its unit direction zero (no division by its
    // length); intersectSegmentQuad refuses such a quad.
    void prepare();
};

// A horizontal rectangle: (xmin, zmin), (xmin, zmax), (xmax, zmin),
// (xmax, zmax), then its height.
struct sCollision::RectXZInfo {
    f32 mCorner[4][2] = {};
    f32 mHeight = 0.0f;
};
