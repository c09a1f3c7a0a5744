// cCollisionNodeObject::checkCollision: the narrow phase of two nodes. The
// cheap rejections (group, attribute word, node boxes) come before any shape
// pair, and each shape pair's boxes before its geometry test.
#include <cfloat>

#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxCollision.h"
#include "geometry/shape/KxGeometry.h"
#include "physics/collision/nCollisionImage.h"
#include "physics/collision/nCollisionNode.h"

namespace nCollision {

namespace {

KxAABB sweptBox(const KxAABB& box, const KxVector3& motion) {
    KxAABB swept = box;
    widenBox(swept, {box.minpos + motion, box.maxpos + motion});
    return swept;
}

bool movesA(u32 kind) {
    return kind == cCollisionNodeObject::TEST_SWEEP || kind == cCollisionNodeObject::TEST_SWEEP_MOVING;
}

bool movesB(u32 kind) { return kind == cCollisionNodeObject::TEST_SWEEP_MOVING; }

// The shape of a slot that takes part: an active entry with a shape.
const cGeometry* testedEntry(const cCollisionNode& node, u32 index) {
    const cGeometry* entry = node.getGeometryEntry(index);
    return entry != nullptr && entry->mActive && entry->mpGeometry != nullptr ? entry : nullptr;
}

void prepareContact(KxContact& contact) {
    contact.separation = FLT_MAX;
    contact.travel = 0.0f;
    contact.hit = false;
    contact.point.w = 0.0f;
    contact.normal.w = 0.0f;
}

bool runTest(u32 kind, const KxGeometry& a, const KxGeometry& b, const KxVector3& motionA, const KxVector3& motionB,
             KxContact& contact) {
    switch (kind) {
        case cCollisionNodeObject::TEST_HIT:
            contact.hit = KxCollision::isHit(a, b);
            return contact.hit;
        case cCollisionNodeObject::TEST_CONTACT:
            return KxCollision::getContact(a, b, &contact);
        case cCollisionNodeObject::TEST_PUSH:
            return KxCollision::push(a, b, &contact);
        case cCollisionNodeObject::TEST_SWEEP:
            return KxCollision::sweep(a, b, motionA, &contact);
        case cCollisionNodeObject::TEST_SWEEP_MOVING:
            return KxCollision::sweepMoving(a, b, motionA, motionB, &contact, nullptr);
        default:  // counted as tested, never a hit
            return false;
    }
}

}  // namespace

bool cCollisionNodeObject::testShapes(cCollisionCheckResult& result, cCollisionNodeObject& other, u32 kind,
                                      void* context, HitFunction hitFunc, ShapeFilter shapeFilter, void* user) {
    for (u32 i = 0; i < getGeometryNum(); ++i) {
        const cGeometry* a = testedEntry(*this, i);
        if (a == nullptr) continue;
        const KxAABB boxA = movesA(kind) ? sweptBox(a->mGeometryAABB, mMoveVector) : a->mGeometryAABB;
        for (u32 j = 0; j < other.getGeometryNum(); ++j) {
            const cGeometry* b = testedEntry(other, j);
            if (b == nullptr) continue;
            if (shapeFilter != nullptr && !shapeFilter(context, this, &other, i, j, user)) return false;
            const KxAABB boxB = movesB(kind) ? sweptBox(b->mGeometryAABB, other.mMoveVector) : b->mGeometryAABB;
            if (!boxesTouch(boxA, boxB)) continue;
            KxContact contact;
            prepareContact(contact);
            const bool hit = runTest(kind, *a->mpGeometry, *b->mpGeometry, mMoveVector, other.mMoveVector, contact);
            ++result.mTestNum;
            if (!hit) continue;
            ++result.mHitNum;
            hitFunc(context, this, &other, i, j, &contact, user);
        }
    }
    return true;
}

cCollisionCheckResult& cCollisionNodeObject::checkCollision(cCollisionCheckResult& result,
                                                            cCollisionNodeObject* other, u32 kind, void* context,
                                                            HitFunction hitFunc, PairFilter pairFilter,
                                                            ShapeFilter shapeFilter, void* user) {
    result = cCollisionCheckResult{};
    // B's own activity is left to the colliders.
    if (!mActive || other == nullptr || other == this || context == nullptr || hitFunc == nullptr) return result;
    if (getGeometryNum() == 0 || other->getGeometryNum() == 0 || mGroup == other->mGroup) return result;
    result.mGroupsDiffer = true;
    if ((mAttribute & other->mAttribute) == 0) return result;
    result.mAttributesMatch = true;
    if (pairFilter != nullptr && !pairFilter(context, this, other, user)) return result;
    const KxAABB boxA = movesA(kind) ? sweptBox(mBoundingAABB, mMoveVector) : mBoundingAABB;
    const KxAABB boxB = movesB(kind) ? sweptBox(other->mBoundingAABB, other->mMoveVector) : other->mBoundingAABB;
    if (!boxesTouch(boxA, boxB)) return result;
    result.mBoundsOverlap = true;
    testShapes(result, *other, kind, context, hitFunc, shapeFilter, user);
    return result;
}

}  // namespace nCollision
