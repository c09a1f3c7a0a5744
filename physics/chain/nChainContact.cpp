#include "physics/chain/nChainContact.h"

#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/static/sCollisionSbcInfo.h"

namespace nChain {

bool contactNode(const KxGeometry& obstacle, const KxVector3& a, const KxVector3* end, f32 radius,
                 KxContact& contact) {
    using namespace KxCollision;
    contact = KxContact{};
    contact.separation = 3.4028235e38f;
    if (end != nullptr) {
        const KxCapsule node{a, *end, radius};
        switch (obstacle.mType) {
            case KX_GEOM_SPHERE:
                return getContactCapsuleSphere(node, static_cast<const KxGeomSphere&>(obstacle).mSphere, &contact,
                                               nullptr);
            case KX_GEOM_CAPSULE:
                return getContactCapsuleCapsule(node, static_cast<const KxGeomCapsule&>(obstacle).mCapsule, &contact,
                                                nullptr);
            case KX_GEOM_AABB:
                return getContactAABBCapsule(static_cast<const KxGeomAABB&>(obstacle).mAABB, node, nullptr, &contact);
            case KX_GEOM_OBB:
                return getContactCapsuleOBB(static_cast<const KxGeomOBB&>(obstacle).mOBB, node, nullptr, &contact);
            default: return false;
        }
    }
    const KxSphere node{{a.x, a.y, a.z}, radius};
    switch (obstacle.mType) {
        case KX_GEOM_SPHERE:
            return getContactSphereSphere(node, static_cast<const KxGeomSphere&>(obstacle).mSphere, &contact, nullptr);
        case KX_GEOM_CAPSULE:
            return getContactCapsuleSphere(static_cast<const KxGeomCapsule&>(obstacle).mCapsule, node, nullptr,
                                           &contact);
        case KX_GEOM_AABB:
            return getContactSphereAABB(node, static_cast<const KxGeomAABB&>(obstacle).mAABB, &contact, nullptr);
        case KX_GEOM_OBB:
            return getContactOBBSphere(static_cast<const KxGeomOBB&>(obstacle).mOBB, node, nullptr, &contact);
        default: return false;
    }
}

void castStatic(sCollision& collision, const sCollision::Param& param, const NodeMotion& node,
                const NodeMotion* linked, f32 radius, f32 friction) {
    KxVector3 corrected = node.mPos;
    const KxVector3 start = node.mPos - node.mVelocity;
    sCollision::TriangleInfo hit;
    u32 hits = 0;
    if (linked != nullptr) {
        const KxCapsule capsule{{}, linked->mPos - node.mPos, radius};
        hits = collision.castCapsule(corrected, start, capsule, &hit, param);
    } else {
        const KxSphere sphere{{}, radius};
        hits = collision.castSphere(corrected, start, sphere, &hit, param);
    }
    if (hits == 0) return;
    const KxVector3 n = hit.mNormal;
    const f32 along = node.mForce.dot(n);
    if (friction > 0.0f && along < 0.0f) {
        const KxVector3 slide = (node.mForce - n * along) * friction;
        node.mForce = node.mForce - slide;
        if (linked != nullptr) linked->mForce = linked->mForce - slide;
    }
    const KxVector3 dp = n * (corrected - node.mPos).dot(n);
    node.mVelocity = node.mVelocity + dp;
    node.mPos = node.mPos + dp;
    if (linked != nullptr) linked->mVelocity = linked->mVelocity + dp;
}

sCollision::Node* makeColliderNode(u32 filter, KxGeometry* bounds) {
    sCollision::Node* node = sCollision::Node::create();
    if (node == nullptr) return nullptr;
    node->mAttribute = filter;
    node->registGeometry(bounds, 0xFFFFFFFF, 0xFFFFFFFF, nullptr, false, false);
    return node;
}

void addHit(KxGeometry** table, u32& count, u32 capacity, KxGeometry* geometry) {
    if (geometry == nullptr || capacity == 0) return;
    if (count < capacity) {
        table[count++] = geometry;
    } else {
        table[capacity - 1] = geometry;
    }
}

}  // namespace nChain
