// The tiny chain and the collision system: each group's node shapes as one
// collision node, filed for other colliders and queried against them, and
// the scroll pass against the ground plane or through static collision.
#include <cmath>

#include "geometry/shape/KxGeomAABB.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionCollider.h"

using nChain::position;
using nChain::setPosition;

// ---- Publishing the shapes ----

void uCnsTinyChain::registCollisionNodes() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    for (u32 g = 0; g < mGroupNum; ++g) {
        cChainGroup& group = *getChainGroup(g);
        if (!group.isLinked() || (group.getAttrCollision() & cChainGroup::COLLIDE_PUBLISH) == 0) continue;
        group.updateCollisionShapes();
        collision->getCollider().registPassiveNode(&group.mCollisionNode, group.mColType);
    }
}

void uCnsTinyChain::cChainGroup::rebuildCollisionGeometry() {
    mShapeDirty = 0;
    mCollisionNode.clearGeometry();
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        KxGeometry* shape = nullptr;
        if (node.ShapeObject == 1) shape = &node.mSphere;
        // A trailing capsule node has no next node: it registers nothing.
        if (node.ShapeObject == 2) {
            if (i + 1 == mNodeNum) break;
            shape = &node.mCapsule;
        }
        // Other shapes keep an empty slot, so slot k stays node k.
        mCollisionNode.registGeometry(shape, 0xFFFFFFFF, 0xFFFFFFFF, nullptr, false, false);
    }
}

void uCnsTinyChain::cChainGroup::updateCollisionShapes() {
    if ((getAttrCollision() & (COLLIDE_COLLIDER | COLLIDE_PUBLISH)) == 0) return;
    if (mShapeDirty != 0) rebuildCollisionGeometry();
    mCollisionNode.mAttribute = mColAttribute;
    mCollisionNode.mGroup = mColGroup;
    mCollisionNode.setOwner(this, nullptr);
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        const KxVector3 p = position(node.mMat);
        if (node.ShapeObject == 1) {
            node.mPush = {};
            node.mSphere.mSphere = {{p.x, p.y, p.z}, node.mR};
        } else if (node.ShapeObject == 2 && i + 1 < mNodeNum) {
            cChainNode& next = *getChainNode(i + 1);
            node.mPush = next.mPush = {};
            node.mCapsule.mCapsule = {p, position(next.mMat), node.mR};
        }
    }
}

// ---- The collider pass ----

void uCnsTinyChain::colliderCallback(void* unit, u32 event, nCollision::cCollisionNodeObject* node,
                                     nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32,
                                     u32 first, u32, bool) {
    auto* chain = static_cast<uCnsTinyChain*>(unit);
    if (chain != nullptr) chain->onColliderHit(event, node, other, contact, userValue, first);
}

void uCnsTinyChain::onColliderHit(u32 event, nCollision::cCollisionNodeObject* node, nCollision::cCollisionNodeObject*,
                                  KxContact* contact, s32, u32 index) {
    if (event != 0 || node == nullptr || contact == nullptr) return;
    // Only our own groups' nodes are owned by a group of this unit.
    cChainGroup* group = nullptr;
    for (u32 g = 0; g < mGroupNum && group == nullptr; ++g)
        if (node->mpOwner == getChainGroup(g)) group = getChainGroup(g);
    // A contact on a geometry the group does not have is ignored.
    if (group == nullptr || index >= group->getNodeNum()) return;
    cChainNode& hit = *group->getChainNode(index);
    hit.mHitFlags |= 0x20;
    const KxVector3 v = contact->normal * contact->separation;
    if (hit.ShapeObject == 1) {
        hit.mPush = hit.mPush - v;
    } else if (hit.ShapeObject == 2 && index + 1 < group->getNodeNum()) {
        cChainNode& next = *group->getChainNode(index + 1);
        next.mPush = next.mPush - v;
        next.mHitFlags |= 0x20;
        hit.mPush = hit.mPush - v;
    }
}

void uCnsTinyChain::cChainGroup::solveColliderCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpUnit == nullptr || collision->getCollider().getGroupNum() == 0) return;
    updateCollisionShapes();
    collision->getCollider().collideNode(&mCollisionNode, mColType, 0, mpUnit, &uCnsTinyChain::colliderCallback, 0, 3);
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        if ((node.mHitFlags & 0x20) == 0) continue;
        // Attached nodes take the push too: the collider's shapes win.
        const KxVector3 before = position(node.mMat);
        reflectPrevPos(before, node.mPrevPos, node.mPush);
        setPosition(node.mMat, before + node.mPush);
        applyFriction(before + node.mPush, node.mPrevPos, node.mPush);
        node.mPush = {};
    }
}

// ---- The scroll pass ----

void uCnsTinyChain::cChainGroup::solveGroundPlane(f32 ground) {
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = *getChainNode(i);
        if (node.mR == 0.0f) continue;
        const f32 low = position(node.mMat).y - node.mR;
        if (node.ShapeScroll == 1) {
            if (low >= ground) continue;
            node.mHitFlags |= 0x4;
            respondSphere(node, {0.0f, ground - low, 0.0f, 0.0f});
        } else if (node.ShapeScroll == 2 && i + 1 < mNodeNum) {
            // Capsule ends are set on the plane; their velocity stays.
            if (low < ground) {
                node.mHitFlags |= 0x4;
                node.mMat.m[3][1] = ground + node.mR;
            }
            cChainNode& next = *getChainNode(i + 1);
            if (position(next.mMat).y - node.mR < ground) {
                node.mHitFlags |= 0x4;
                next.mMat.m[3][1] = ground + node.mR;
            }
        }
    }
}

void uCnsTinyChain::cChainGroup::scrollNode(u32 index, const cCollisionHitBuffer* buffer) {
    sCollision& collision = *sCollision::getInstance();
    const sCollision::Param& param = mpUnit->mCollisionParam;
    cChainNode& node = *getChainNode(index);
    const KxVector3 current = position(node.mMat);
    KxVector3 adjusted = current;
    if (node.ShapeScroll == 1) {
        const KxSphere sphere{{0.0f, 0.0f, 0.0f}, node.mR};
        const u32 hit = buffer != nullptr
                            ? collision.adjustSphereCached(adjusted, node.mStartPos, sphere, *buffer, param)
                            : collision.adjustSphere(adjusted, node.mStartPos, sphere, param);
        if (hit == 0) return;
        node.mHitFlags |= 0x4;
        respondSphere(node, adjusted - current);
    } else if (node.ShapeScroll == 2 && index + 1 < mNodeNum) {
        cChainNode& next = *getChainNode(index + 1);
        const KxCapsule capsule{{}, position(next.mMat) - current, node.mR};
        const u32 hit = buffer != nullptr
                            ? collision.adjustCapsuleCached(adjusted, node.mStartPos, capsule, *buffer, param)
                            : collision.adjustCapsule(adjusted, node.mStartPos, capsule, param);
        if (hit == 0) return;
        node.mHitFlags |= 0x4;
        // No contact point: each free end takes half.
        respondCapsule(node, next, node.mR * node.mR, adjusted - current, nullptr);
    }
}

void uCnsTinyChain::cChainGroup::solveScrollCollision() {
    if (mpUnit == nullptr) return;
    if ((mpUnit->mAttr & ATTR_GROUND_PLANE) != 0) {
        solveGroundPlane(mpUnit->mGroundLevel);
        return;
    }
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    if ((getAttrCollision() & COLLIDE_PREFETCH) == 0) {
        for (u32 i = 0; i < mNodeNum; ++i)
            if (getChainNode(i)->mR != 0.0f) scrollNode(i, nullptr);
        return;
    }
    // One collection under the box of every free node's path serves all queries.
    KxGeomAABB bounds;
    bounds.mAABB = {{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 0.0f},
                    {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 0.0f}};
    for (u32 i = 0; i < mNodeNum; ++i) {
        const cChainNode& node = *getChainNode(i);
        if (node.mAttach != 0 || node.mR == 0.0f) continue;
        const KxVector3 r{node.mR, node.mR, node.mR, 0.0f};
        for (const KxVector3& p : {position(node.mMat), node.mStartPos}) {
            KxVector3& low = bounds.mAABB.minpos;
            KxVector3& high = bounds.mAABB.maxpos;
            low = {std::fmin(low.x, p.x - r.x), std::fmin(low.y, p.y - r.y), std::fmin(low.z, p.z - r.z), 0.0f};
            high = {std::fmax(high.x, p.x + r.x), std::fmax(high.y, p.y + r.y), std::fmax(high.z, p.z + r.z), 0.0f};
        }
    }
    cCollisionHitBuffer buffer;
    collision->collectHits(bounds, buffer, mpUnit->mCollisionParam);
    for (u32 i = 0; i < mNodeNum; ++i) scrollNode(i, &buffer);
    buffer.release();
}
