// The collision pass: free nodes, as spheres or as capsules along their
// links, pushed out of the colliders' shapes in world space.
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/cChainJob.h"

namespace {

// A collider's shape in world space, as one node kind sees it.
struct WorldShape {
    u32 mType = 0;
    KxSphere mSphere;
    KxCapsule mCapsule;
    KxAABB mBox;
    KxOBB mOBB;
};

KxVector3 scaled(const KxVector3& v, const KxVector3& s) { return {v.x * s.x, v.y * s.y, v.z * s.z, 0.0f}; }

// False for a type outside 0 to 3 or a missing shape.
bool worldShape(const ChainColInfo& col, const KxGeometry* shape, bool capsuleNode, WorldShape& out) {
    if (shape == nullptr) return false;
    const KxMatrix44& m = col.mMatrix;
    const f32 radiusScale = capsuleNode ? col.mScale.y : 1.0f;
    out.mType = col.mShapeType;
    switch (col.mShapeType) {
        case CHAIN_COLLIDER_SPHERE: {
            const KxSphere& s = static_cast<const KxGeomSphere*>(shape)->mSphere;
            const KxVector3 c = chainProjectPoint({s.pos.x, s.pos.y, s.pos.z, 0.0f}, m);
            out.mSphere = {{c.x, c.y, c.z}, s.r * radiusScale};
            return true;
        }
        case CHAIN_COLLIDER_CAPSULE: {
            const KxCapsule& c = static_cast<const KxGeomCapsule*>(shape)->mCapsule;
            out.mCapsule = {chainProjectPoint(c.p0, m), chainProjectPoint(c.p1, m), c.r * radiusScale};
            return true;
        }
        case CHAIN_COLLIDER_AABB:
        case CHAIN_COLLIDER_OBB: {
            // Both box kinds carry their two corners as an axis-aligned box's value.
            const KxAABB& b = static_cast<const KxGeomAABB*>(shape)->mAABB;
            const KxVector3 t = chainTranslation(m);
            if (col.mShapeType == CHAIN_COLLIDER_AABB) {
                out.mBox = {scaled(b.minpos, col.mScale) + t, scaled(b.maxpos, col.mScale) + t};
                return true;
            }
            const KxVector3 c = (b.minpos + b.maxpos) * 0.5f;
            out.mOBB.coord = m;
            const KxVector3 centre = chainProjectPoint(scaled(c, col.mScale), m);
            out.mOBB.coord.m[3][0] = centre.x;
            out.mOBB.coord.m[3][1] = centre.y;
            out.mOBB.coord.m[3][2] = centre.z;
            out.mOBB.coord.m[3][3] = 1.0f;
            out.mOBB.extent = scaled(b.maxpos - c, col.mScale);
            return true;
        }
        default:
            return false;
    }
}

bool contactCapsule(const KxCapsule& node, const WorldShape& col, KxContact& record) {
    using namespace KxCollision;
    switch (col.mType) {
        case CHAIN_COLLIDER_SPHERE: return getContactCapsuleSphere(node, col.mSphere, &record, nullptr);
        case CHAIN_COLLIDER_CAPSULE: return getContactCapsuleCapsule(node, col.mCapsule, &record, nullptr);
        case CHAIN_COLLIDER_AABB: return getContactAABBCapsule(col.mBox, node, nullptr, &record);
        default: return getContactCapsuleOBB(col.mOBB, node, nullptr, &record);
    }
}

bool contactSphere(const KxSphere& node, const WorldShape& col, KxContact& record) {
    using namespace KxCollision;
    switch (col.mType) {
        case CHAIN_COLLIDER_SPHERE: return getContactSphereSphere(node, col.mSphere, &record, nullptr);
        case CHAIN_COLLIDER_CAPSULE: return getContactCapsuleSphere(col.mCapsule, node, nullptr, &record);
        case CHAIN_COLLIDER_AABB: return getContactSphereAABB(node, col.mBox, &record, nullptr);
        default: return getContactOBBSphere(col.mOBB, node, nullptr, &record);
    }
}

}  // namespace

void cChainJob::collide() {
    if (mCollide == 0) return;
    for (u32 i = 0; i < nodeNum(); ++i) {
        if (nodeInfo(i).mFlag & CHAIN_NODE_FIXED) continue;
        if (nodeInfo(i).mShape == CHAIN_SHAPE_CAPSULES) {
            collideCapsules(i);
        } else {
            collideSphere(i);
        }
    }
}

void cChainJob::collideCapsules(u32 i) {
    ChainNodeWork& node = mpNodeWork[i];
    for (u32 j = 0; j < linkNum(i); ++j) {
        if (!linkUsable(i, j)) continue;
        const u32 t = node.mLinkNode[j];
        // Each pair is tested from one side only.
        if (node.mJointNo < mpNodeWork[t].mJointNo) continue;
        const KxVector3 origin = node.mPos;
        const KxCapsule capsule{origin, mpNodeWork[t].mPos, nodeInfo(i).mRadius};
        for (u32 k = 0; k < mpParam->mColInfoNum; ++k) {
            WorldShape shape;
            KxContact record;
            const KxGeometry* source = mppShape != nullptr ? mppShape[k] : nullptr;
            if (!worldShape(mpColInfo[k], source, true, shape) || !contactCapsule(capsule, shape, record)) continue;
            respond(i, s32(t), k, origin, record.normal, record.separation, shape.mType == CHAIN_COLLIDER_OBB);
        }
    }
}

void cChainJob::collideSphere(u32 i) {
    const KxVector3 origin = mpNodeWork[i].mPos;
    const KxSphere sphere{{origin.x, origin.y, origin.z}, nodeInfo(i).mRadius};
    for (u32 k = 0; k < mpParam->mColInfoNum; ++k) {
        WorldShape shape;
        KxContact record;
        const KxGeometry* source = mppShape != nullptr ? mppShape[k] : nullptr;
        if (!worldShape(mpColInfo[k], source, false, shape) || !contactSphere(sphere, shape, record)) continue;
        respond(i, -1, k, origin, record.normal, record.separation, shape.mType <= CHAIN_COLLIDER_CAPSULE);
    }
}

void cChainJob::respond(u32 i, s32 other, u32 k, const KxVector3& origin, const KxVector3& normal, f32 separation,
                        bool useVelocity) {
    ChainNodeWork& node = mpNodeWork[i];
    const f32 friction = nodeInfo(i).mFriction;
    const f32 d = normal.dot(useVelocity ? node.mVelocity : node.mForce);
    if (friction > 0.0f && d > 0.0f) {
        const KxVector3 change = (node.mForce - normal * d) * friction;
        node.mForce = node.mForce - change;
        if (other >= 0) mpNodeWork[other].mForce = mpNodeWork[other].mForce - change;
    }
    mContactAttr = mpColAttr[k].mAttr;
    const KxVector3 p = origin + normal * separation;
    node.mVelocity = node.mVelocity + (p - node.mPos);
    node.mPos = p;
}
