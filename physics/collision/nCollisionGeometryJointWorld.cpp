// The joint entry's world values through the shared attach rules, and its
// world centre.
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/nCollisionGeometryJoint.h"

namespace nCollision {

cJointAttach cGeometryJoint::attach() const {
    return {mpModel, mAttachMode, {mJointNo[0], mJointNo[1]}, mScaleByModel, mpGeometry, mpAttachGeometry,
            mBeforeAttachPos0};
}

KxMatrix44 cGeometryJoint::getJointMatrix(u32 jointNo) const { return attach().getJointMatrix(jointNo); }

KxSphere cGeometryJoint::getWorldSphere() const { return attach().getWorldSphere(); }
KxCapsule cGeometryJoint::getWorldCapsule() const { return attach().getWorldCapsule(); }
KxOBB cGeometryJoint::getWorldOBB() const { return attach().getWorldOBB(); }
KxCylinder cGeometryJoint::getWorldCylinder() const { return attach().getWorldCylinder(); }
KxCapsule cGeometryJoint::getWorldSweptSphere() const { return attach().getWorldSweptSphere(); }

void cGeometryJoint::setWorldSphere(const KxSphere& world) { attach().setWorldSphere(world); }
void cGeometryJoint::setWorldCapsule(const KxCapsule& world) { attach().setWorldCapsule(world); }
void cGeometryJoint::setWorldOBB(const KxOBB& world) { attach().setWorldOBB(world); }
void cGeometryJoint::setWorldCylinder(const KxCylinder& world) { attach().setWorldCylinder(world); }

void cGeometryJoint::setWorldSweptSphere(const KxCapsule& world) {
    cJointAttach rules = attach();
    rules.setWorldSweptSphere(world);
    keep(rules);
}

void cGeometryJoint::updateWorldGeometry() {
    if (mpGeometry == nullptr || !mActive || mpAttachGeometry == nullptr) return;
    cJointAttach rules = attach();
    if (rules.refreshWorld()) {
        keep(rules);
        return;
    }
    mpAttachGeometry->set(*mpGeometry);
    cGeometry::updateAABB();
}

void cGeometryJoint::resetSweep() {
    cJointAttach rules = attach();
    rules.resetSweep();
    keep(rules);
}

void cGeometryJoint::updateAABB() {
    if (mpGeometry == nullptr) return;
    KxAABB box;
    if (!attach().worldBox(box)) {
        cGeometry::updateAABB();
        return;
    }
    box.minpos.w = 0.0f;
    box.maxpos.w = 0.0f;
    mGeometryAABB = box;
}

// ---- World centre ----

KxVector3 cGeometryJoint::getWorldCenter() const {
    if (mpAttachGeometry == nullptr) return {};
    KxSphere bounds;
    mpAttachGeometry->getBoundingSphere(bounds);
    return kxToVector3(bounds.pos);
}

void cGeometryJoint::setWorldCenter(const KxVector3& centre) {
    if (mpGeometry == nullptr || mpAttachGeometry == nullptr) return;
    const KxVector3 move = kxClearW(centre) - getWorldCenter();
    switch (mpGeometry->mType) {
        case KX_GEOM_SPHERE: {
            if (!mpAttachGeometry->isKindOf(&KxGeomSphere::DTI)) return;
            KxSphere world = static_cast<KxGeomSphere*>(mpAttachGeometry)->mSphere;
            world.pos = kxToFloat3(kxToVector3(world.pos) + move);
            setWorldSphere(world);
            return;
        }
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: {
            if (!mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) return;
            KxCapsule world = static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule;
            world = {world.p0 + move, world.p1 + move, world.r};
            if (mpGeometry->mType == KX_GEOM_CAPSULE) {
                setWorldCapsule(world);
            } else {
                setWorldSweptSphere(world);
            }
            return;
        }
        case KX_GEOM_CYLINDER: {
            if (!mpAttachGeometry->isKindOf(&KxGeomCylinder::DTI)) return;
            KxCylinder world = static_cast<KxGeomCylinder*>(mpAttachGeometry)->mCylinder;
            setWorldCylinder({world.p0 + move, world.p1 + move, world.r});
            return;
        }
        case KX_GEOM_OBB: {
            if (!mpAttachGeometry->isKindOf(&KxGeomOBB::DTI)) return;
            KxOBB world = static_cast<KxGeomOBB*>(mpAttachGeometry)->mOBB;
            jointSetTranslation(world.coord, jointRowOf(world.coord, 3) + move);
            setWorldOBB(world);
            return;
        }
        default:
            return;
    }
}

}  // namespace nCollision
