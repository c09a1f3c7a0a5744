#include "physics/rigid/nPhysicsContact.h"

#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsPhantom.h"

namespace nPhysics {

namespace {

// Rows kind A, columns kind B: none, sphere, capsule, cylinder, box,
// triangle, segment. Triangles are only ever B, segments only ever A.
ShapePairRoutine gShapePairRoutines[nShapeKind::COUNT][nShapeKind::COUNT] = {
    {},
    {nullptr, collideSphereSphere, collideSphereCapsule, collideConvex, collideSphereBox, collideSphereTriangle,
     nullptr},
    {nullptr, collideCapsuleSphere, collideCapsuleCapsule, collideConvex, collideCapsuleBox, collideCapsuleTriangle,
     nullptr},
    {nullptr, collideConvex, collideConvex, collideConvex, collideConvex, collideConvex, nullptr},
    {nullptr, collideBoxSphere, collideBoxCapsule, collideConvex, collideConvex, collideConvex, nullptr},
    {},
    {nullptr, collideSegmentSphere, collideSegmentCapsule, collideSegmentCylinder, collideSegmentBox, nullptr,
     nullptr},
};
// Body shapes against body shapes and static triangles.
SweptPairRoutine gSweptPairRoutines[nShapeKind::COUNT][nShapeKind::COUNT] = {
    {},
    {nullptr, collideSwept, collideSwept, collideSwept, collideSwept, collideSwept, nullptr},
    {nullptr, collideSwept, collideSwept, collideSwept, collideSwept, collideSwept, nullptr},
    {nullptr, collideSwept, collideSwept, collideSwept, collideSwept, collideSwept, nullptr},
    {nullptr, collideSwept, collideSwept, collideSwept, collideSwept, collideSwept, nullptr},
    {},
    {},
};

bool shapePairKindsKnown(u32 kindA, u32 kindB) { return kindA < nShapeKind::COUNT && kindB < nShapeKind::COUNT; }

bool sweptPairContact(const ShapeSlot& a, const KxVector4& motionA, const ShapeSlot& b, const KxVector4& motionB,
                      Contact& out) {
    if (!shapePairKindsKnown(a.mKind, b.mKind)) return false;
    const SweptPairRoutine routine = gSweptPairRoutines[a.mKind][b.mKind];
    return routine != nullptr && routine(a, motionA, b, motionB, out);
}

KxVector4 contactNegated(const KxVector4& v) { return {-v.x, -v.y, -v.z, 0.0f}; }

// Points, separation and normal; the ids and axis code are the caller's.
void takeContactGeometry(Contact& out, const Contact& found) {
    out.mPointA = found.mPointA;
    for (u32 lane = 0; lane < 3; ++lane) {
        out.mPointB[lane] = found.mPointB[lane];
        out.mNormal[lane] = found.mNormal[lane];
    }
}

u32 shapeListCount(const BodyShapeList& list) {
    return list.mShapeNum < BodyShapeList::SHAPE_MAX ? list.mShapeNum : BodyShapeList::SHAPE_MAX;
}

}  // namespace

void setShapePairRoutine(u32 kindA, u32 kindB, ShapePairRoutine routine) {
    if (shapePairKindsKnown(kindA, kindB)) gShapePairRoutines[kindA][kindB] = routine;
}

void setSweptPairRoutine(u32 kindA, u32 kindB, SweptPairRoutine routine) {
    if (shapePairKindsKnown(kindA, kindB)) gSweptPairRoutines[kindA][kindB] = routine;
}

bool collide(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    if (!shapePairKindsKnown(a.mKind, b.mKind)) return false;
    const ShapePairRoutine routine = gShapePairRoutines[a.mKind][b.mKind];
    return routine != nullptr && routine(a, b, out);
}

void BodyShapeList::deepestContact(const BodyShapeList& a, const BodyShapeList& b, Contact& out) {
    out.mPointA.w = Contact::LIST_SEPARATION_START;
    const bool swept = ((a.mFlags | b.mFlags) & nBodyFlag::SWEPT) != 0;
    for (u32 i = 0; i < shapeListCount(a); ++i) {
        ShapeSlot startA = a.mShapes[i];
        if (swept) a.mShapes[i].translated(startA, contactNegated(a.mMotion));
        for (u32 j = 0; j < shapeListCount(b); ++j) {
            ShapeSlot startB = b.mShapes[j];
            if (swept) b.mShapes[j].translated(startB, contactNegated(b.mMotion));
            Contact found;
            const bool hit = swept ? sweptPairContact(startA, a.mMotion, startB, b.mMotion, found)
                                   : collide(a.mShapes[i], b.mShapes[j], found);
            if (!hit || !(found.separation() < out.separation())) continue;
            takeContactGeometry(out, found);
            out.mIdA = static_cast<s16>(a.mShapes[i].mWord & 0xFFFF);
            out.mIdB = static_cast<s16>(b.mShapes[j].mWord & 0xFFFF);
        }
    }
}

void Phantom::nearestContact(const Phantom& phantom, const BodyShapeList& list, Contact& out) {
    out.mPointA.w = Contact::PHANTOM_SEPARATION_START;
    for (u32 j = 0; j < shapeListCount(list); ++j) {
        Contact found;
        if (!collide(phantom.mShape, list.mShapes[j], found) || !(found.separation() < out.separation())) continue;
        takeContactGeometry(out, found);
        out.mIdA = 0;
        out.mIdB = static_cast<s16>(list.mShapes[j].mWord & 0xFFFF);
        out.mAxisCode = 0;
    }
}

}  // namespace nPhysics
