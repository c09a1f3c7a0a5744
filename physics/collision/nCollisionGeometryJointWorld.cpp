// The joint entry's world values: the joint matrices, the getters that place
// the local shape in the world and the setters that take a world value back
// into the joints' local space.
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "model/animated/uModel.h"
#include "physics/collision/nCollisionGeometryJoint.h"

namespace nCollision {

namespace {

// Placeholder values of a getter asked for a kind the entry does not hold.
constexpr f32 kJointPlaceholderRadius = 1.0f;
constexpr f32 kJointPlaceholderRadiusNoShape = 0.1f;

KxVector3 jointRowOf(const KxMatrix44& matrix, int row) {
    return {matrix.m[row][0], matrix.m[row][1], matrix.m[row][2], 0.0f};
}

void jointSetTranslation(KxMatrix44& matrix, const KxVector3& t) {
    matrix.m[3][0] = t.x;
    matrix.m[3][1] = t.y;
    matrix.m[3][2] = t.z;
    matrix.m[3][3] = 1.0f;
}

// The value of an axis kind (capsule, cylinder, swept sphere) the entry does
// not hold: (0, 0, 0) to (1, 1, 1).
template <class Axis>
Axis jointPlaceholderAxis(bool hasShape) {
    return {{0.0f, 0.0f, 0.0f, 0.0f},
            {1.0f, 1.0f, 1.0f, 0.0f},
            hasShape ? kJointPlaceholderRadius : kJointPlaceholderRadiusNoShape};
}

KxVector3 jointPointOf(const KxFloat3& p) { return {p.x, p.y, p.z, 0.0f}; }
KxFloat3 jointFloat3Of(const KxVector3& p) { return {p.x, p.y, p.z}; }

// A zero scale component leaves the value as it is rather than dividing by it.
f32 jointUnscale(f32 value, f32 scale) { return scale != 0.0f ? value / scale : value; }

}  // namespace

// ---- Joint matrices and scale ----

KxMatrix44 cGeometryJoint::getJointMatrix(u32 jointNo) const {
    if (mpModel == nullptr || mAttachMode > ATTACH_BETWEEN) return KxMatrix44::identity();
    if (mAttachMode == ATTACH_TRANSFORM || jointNo == JOINT_MODEL || jointNo == JOINT_NONE) {
        KxMatrix44 model = uCoord::rotationOf(mpModel->mQuat);
        jointSetTranslation(model, jointRowOf(mpModel->worldMatrix(), 3));
        return model;
    }
    const u8* map = mpModel->getJointMap();
    if (map == nullptr) return KxMatrix44::identity();
    // getJoint refuses an index at or past the joint count, 255 among them.
    const uModel::Joint* joint = mpModel->getJoint(map[jointNo & 0xFFu]);
    return joint != nullptr ? joint->mWorldMatrix : KxMatrix44::identity();
}

f32 cGeometryJoint::radiusScale() const {
    if (!scalesByModel()) return 1.0f;
    const KxVector3& s = mpModel->mScale;
    const f32 xy = s.x > s.y ? s.x : s.y;
    return xy > s.z ? xy : s.z;
}

KxVector3 cGeometryJoint::extentScale() const {
    return scalesByModel() ? kxClearW(mpModel->mScale) : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
}

f32 cGeometryJoint::worldRadius(f32 local) const { return local * radiusScale(); }
f32 cGeometryJoint::localRadius(f32 world) const { return jointUnscale(world, radiusScale()); }

KxVector3 cGeometryJoint::worldExtent(const KxVector3& local) const {
    const KxVector3 s = extentScale();
    return {local.x * s.x, local.y * s.y, local.z * s.z, 0.0f};
}

KxVector3 cGeometryJoint::localExtent(const KxVector3& world) const {
    const KxVector3 s = extentScale();
    return {jointUnscale(world.x, s.x), jointUnscale(world.y, s.y), jointUnscale(world.z, s.z), 0.0f};
}

KxGeometry* cGeometryJoint::heldOfKind(u32 type) const {
    if (mpGeometry == nullptr || mpGeometry->mType != type) return nullptr;
    const KxDTI* record = nullptr;
    switch (type) {
        case KX_GEOM_SPHERE: record = &KxGeomSphere::DTI; break;
        case KX_GEOM_CAPSULE: record = &KxGeomCapsule::DTI; break;
        case KX_GEOM_OBB: record = &KxGeomOBB::DTI; break;
        case KX_GEOM_CYLINDER: record = &KxGeomCylinder::DTI; break;
        case KX_GEOM_LINE_SWEPT_SPHERE: record = &KxGeomLineSweptSphere::DTI; break;
        default: return nullptr;
    }
    return mpGeometry->isKindOf(record) ? mpGeometry : nullptr;
}

// ---- Points by mode ----

KxVector3 cGeometryJoint::placeByMode(const KxVector3& local, const KxMatrix44& joint) const {
    if (mAttachMode == ATTACH_TRANSLATE) return jointRowOf(joint, 3) + local;
    if (mAttachMode == ATTACH_AT_JOINTS) return jointRowOf(joint, 3);
    return kxTransformPoint(local, joint);
}

KxVector3 cGeometryJoint::unplaceByMode(const KxVector3& world, const KxMatrix44& joint) const {
    if (mAttachMode == ATTACH_TRANSLATE) return kxClearW(world) - jointRowOf(joint, 3);
    if (mAttachMode == ATTACH_AT_JOINTS) return {};
    return kxTransformPoint(world, kxInverseOrIdentity(joint));
}

// ---- Getters ----

KxSphere cGeometryJoint::getWorldSphere() const {
    const auto* held = static_cast<const KxGeomSphere*>(heldOfKind(KX_GEOM_SPHERE));
    if (held == nullptr) {
        return {{0.0f, 0.0f, 0.0f}, mpGeometry != nullptr ? kJointPlaceholderRadius : kJointPlaceholderRadiusNoShape};
    }
    const KxSphere& local = held->mSphere;
    if (mpModel == nullptr) return local;
    const KxVector3 world = placeByMode(jointPointOf(local.pos), getJointMatrix(mJointNo[0]));
    return {jointFloat3Of(world), worldRadius(local.r)};
}

KxCapsule cGeometryJoint::capsuleBetweenJoints(f32 radius) const {
    const KxVector3 t0 = jointRowOf(getJointMatrix(mJointNo[0]), 3);
    const KxVector3 t1 = jointRowOf(getJointMatrix(mJointNo[1]), 3);
    const KxVector3 d = t1 - t0;
    const KxVector3 u = d.normalized();
    const KxVector3 p0 = t0 + u * radius;
    const KxVector3 p1 = t1 - u * radius;
    if (u.dot((p1 - p0).normalized()) >= 0.0f) return {p0, p1, radius};
    // The joints are closer than two radii: one unit each way of their midpoint.
    const KxVector3 mid = (t0 + t1) * 0.5f;
    return {mid - u, mid + u, radius};
}

KxCapsule cGeometryJoint::getWorldCapsule() const {
    const auto* held = static_cast<const KxGeomCapsule*>(heldOfKind(KX_GEOM_CAPSULE));
    if (held == nullptr) return jointPlaceholderAxis<KxCapsule>(mpGeometry != nullptr);
    const KxCapsule& local = held->mCapsule;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode == ATTACH_BETWEEN) return capsuleBetweenJoints(r);
    if (mAttachMode > ATTACH_BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    return {placeByMode(local.p0, getJointMatrix(mJointNo[0])), placeByMode(local.p1, getJointMatrix(mJointNo[1])), r};
}

KxCylinder cGeometryJoint::getWorldCylinder() const {
    const auto* held = static_cast<const KxGeomCylinder*>(heldOfKind(KX_GEOM_CYLINDER));
    if (held == nullptr) return jointPlaceholderAxis<KxCylinder>(mpGeometry != nullptr);
    const KxCylinder& local = held->mCylinder;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode >= ATTACH_BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    // Both caps follow joint 0.
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    return {placeByMode(local.p0, m0), placeByMode(local.p1, m0), r};
}

KxCapsule cGeometryJoint::getWorldSweptSphere() const {
    const auto* held = static_cast<const KxGeomCapsule*>(heldOfKind(KX_GEOM_LINE_SWEPT_SPHERE));
    if (held == nullptr) return jointPlaceholderAxis<KxCapsule>(mpGeometry != nullptr);
    const KxCapsule& local = held->mCapsule;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode >= ATTACH_BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    // The sweep starts where the end point was the frame before.
    return {kxClearW(mBeforeAttachPos0), placeByMode(local.p1, getJointMatrix(mJointNo[0])), r};
}

KxOBB cGeometryJoint::getWorldOBB() const {
    const auto* held = static_cast<const KxGeomOBB*>(heldOfKind(KX_GEOM_OBB));
    if (held == nullptr) {
        const f32 e = mpGeometry != nullptr ? 1.0f : kJointPlaceholderRadiusNoShape;
        return {KxMatrix44::identity(), {e, e, e, 0.0f}};
    }
    const KxOBB& local = held->mOBB;
    if (mpModel == nullptr) return local;
    KxOBB world{local.coord, worldExtent(local.extent)};
    if (mAttachMode > ATTACH_AT_JOINTS) return world;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    if (mAttachMode == ATTACH_TRANSLATE) {
        jointSetTranslation(world.coord, jointRowOf(local.coord, 3) + jointRowOf(m0, 3));
    } else if (mAttachMode == ATTACH_AT_JOINTS) {
        jointSetTranslation(world.coord, jointRowOf(m0, 3));
    } else {
        world.coord = local.coord * m0;
    }
    return world;
}

// ---- Setters ----

void cGeometryJoint::setWorldSphere(const KxSphere& world) {
    KxSphere* local = localToSet(heldOfKind(KX_GEOM_SPHERE), &KxGeomSphere::mSphere, world);
    if (local == nullptr) return;
    const KxVector3 centre = unplaceByMode(jointPointOf(world.pos), getJointMatrix(mJointNo[0]));
    *local = {jointFloat3Of(centre), localRadius(world.r)};
}

void cGeometryJoint::setWorldCapsule(const KxCapsule& world) {
    KxCapsule* local = localToSet(heldOfKind(KX_GEOM_CAPSULE), &KxGeomCapsule::mCapsule, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode > ATTACH_BETWEEN) return;
    if (mAttachMode == ATTACH_BETWEEN) {
        local->p0 = local->p1 = KxVector3{};
        return;
    }
    local->p0 = unplaceByMode(world.p0, getJointMatrix(mJointNo[0]));
    local->p1 = unplaceByMode(world.p1, getJointMatrix(mJointNo[1]));
}

void cGeometryJoint::setWorldCylinder(const KxCylinder& world) {
    KxCylinder* local = localToSet(heldOfKind(KX_GEOM_CYLINDER), &KxGeomCylinder::mCylinder, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode >= ATTACH_BETWEEN) return;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    local->p0 = unplaceByMode(world.p0, m0);
    local->p1 = unplaceByMode(world.p1, m0);
}

void cGeometryJoint::setWorldSweptSphere(const KxCapsule& world) {
    KxCapsule* local = localToSet(heldOfKind(KX_GEOM_LINE_SWEPT_SPHERE), &KxGeomCapsule::mCapsule, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode >= ATTACH_BETWEEN) return;
    local->p1 = unplaceByMode(world.p1, getJointMatrix(mJointNo[0]));
    local->p0 = local->p1;
    mBeforeAttachPos0 = kxClearW(world.p1);
}

void cGeometryJoint::setWorldOBB(const KxOBB& world) {
    KxOBB* local = localToSet(heldOfKind(KX_GEOM_OBB), &KxGeomOBB::mOBB, world);
    if (local == nullptr) return;
    local->extent = localExtent(world.extent);
    if (mAttachMode > ATTACH_AT_JOINTS) return;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    if (mAttachMode == ATTACH_TRANSLATE) {
        local->coord = world.coord;
        jointSetTranslation(local->coord, jointRowOf(world.coord, 3) - jointRowOf(m0, 3));
    } else if (mAttachMode == ATTACH_AT_JOINTS) {
        jointSetTranslation(local->coord, KxVector3{});
    } else {
        local->coord = world.coord * kxInverseOrIdentity(m0);
    }
}

// ---- World centre ----

KxVector3 cGeometryJoint::getWorldCenter() const {
    if (mpAttachGeometry == nullptr) return {};
    KxSphere bounds;
    mpAttachGeometry->getBoundingSphere(bounds);
    return jointPointOf(bounds.pos);
}

void cGeometryJoint::setWorldCenter(const KxVector3& centre) {
    if (mpGeometry == nullptr || mpAttachGeometry == nullptr) return;
    const KxVector3 move = kxClearW(centre) - getWorldCenter();
    switch (mpGeometry->mType) {
        case KX_GEOM_SPHERE: {
            if (!mpAttachGeometry->isKindOf(&KxGeomSphere::DTI)) return;
            KxSphere world = static_cast<KxGeomSphere*>(mpAttachGeometry)->mSphere;
            world.pos = jointFloat3Of(jointPointOf(world.pos) + move);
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
