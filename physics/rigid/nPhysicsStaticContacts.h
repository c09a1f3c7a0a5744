#pragma once
// The deepest contacts of one body against the static world in a step, and
// the job records of the two contact-generation jobs.
#include "physics/rigid/nPhysicsContact.h"

class KxGeometry;

namespace nPhysics {

struct BoxRecord;
struct ContactManifold;
struct Pair;
struct PoseState;

// Four contacts; a slot whose separation is above zero is free.
struct StaticContacts {
    static constexpr u32 SLOT_NUM = 4;
    static constexpr f32 FREE_SEPARATION = 10000.0f;

    Contact mContacts[SLOT_NUM];

    void clear();
    bool isFree(u32 slot) const { return !(mContacts[slot].separation() <= 0.0f); }
    // Into the first free slot; with all four taken it replaces the
    // shallowest (the first of equals) when that one is shallower than c.
    void insert(const Contact& c, s16 idA, s16 idB);
    // For the points of a face-clipped manifold, which come many to a face
    // and alike in depth: a point about as deep as the shallowest stored one
    // replaces the stored point whose loss keeps the widest area, so the four
    // spread over the face; a clearly deeper one replaces the shallowest as
    // in `insert`, a clearly shallower one is dropped.
    void insertSpread(const Contact& c, s16 idA, s16 idB);
};
static_assert(sizeof(StaticContacts) == 192);

// The axis of the normal's largest component: 1/2 x, 3/4 y, 5/6 z (the even
// code for a negative component); x needs to be strictly largest, y strictly
// larger than z.
u32 contactAxisCode(const f32 normal[3]);

// A static geometry element placed by M as a world shape: spheres, capsules
// and cylinders have their points divided by w', oriented boxes their rows
// multiplied by M with the axes' lengths moved into the half extents. False
// for other kinds, and for a matrix whose w' (or an axis length) is zero or
// not finite.
bool makeStaticElementShape(const KxGeometry& element, const KxMatrix44& m, ShapeSlot& out);

// One worker's slice of the static-contact job.
struct StaticContactJobRecord {
    const BoxRecord* mpBoxes = nullptr;  // max (w: slot), min (w: flags)
    u32 mBoxNum = 0;
    Pair* mpPairs = nullptr;  // out
    u32 mPairNum = 0;         // out
    // Pairs past the area are dropped; their bodies are still listed below.
    u32 mPairMax = 0xFFFFFFFF;
    u32 mSlotNum = 0;
    u32* mpTouchedBodies = nullptr;  // out: every body that got a static pair
    u32 mTouchedNum = 0;             // out
};

// One worker's slice of the narrow phase.
struct NarrowPhaseJobRecord {
    ContactManifold* mpManifolds = nullptr;
    // Pairs naming a manifold at or past this count are passed through.
    u32 mManifoldNum = 0;
    u32 mPairNum = 0;
    const Pair* mpInput = nullptr;
    Pair* mpOutput = nullptr;  // the same positions
    // The manifolds freed by removed pairs, one per new pair of the slice.
    const u32* mpFreedManifolds = nullptr;
    u32 mFreedManifoldNum = 0;
    const StaticContacts* mpStaticContacts = nullptr;
    // Entry i at mpFreedManifolds[i * mFreedStride]: the ended pairs' own
    // manifold words serve with the stride of a pair record.
    u32 mFreedStride = 1;
    const BodyShapeList* mpShapeLists = nullptr;
    // One end-of-step pose per slot, slot s at mpStates[s * mStateStride]:
    // the body slots and the fixed slot at mSlotNum that stands for the
    // static world. The system's pose history keeps a start and an end pose
    // per slot: hand it as &poseEnd(0) with a stride of 2.
    const PoseState* mpStates = nullptr;
    u32 mStateStride = 1;
    u32 mSlotNum = 0;
    u32 mApartNum = 0;  // out
    // (separation limit, squared drift limit, squared merge distance, -).
    KxVector4 mSettings;
};

}  // namespace nPhysics
