// The shared attach rules: the joint matrices, the getters that place the
// local shape in the world, the setters that take a world value back into
// the joints' local space, the world copy and its box.
#include "physics/collision/nCollisionJointAttach.h"

#include <cmath>

#include "core/property/KxObjectClone.h"
#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "model/animated/uModel.h"

namespace nCollision {

namespace {

KxVector3 jointMinCorner(const KxVector3& a, const KxVector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, 0.0f};
}

KxVector3 jointMaxCorner(const KxVector3& a, const KxVector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, 0.0f};
}

KxAABB jointAxisBox(const KxVector3& p0, const KxVector3& p1, f32 r) {
    const KxVector3 pad{r, r, r, 0.0f};
    return {jointMinCorner(p0, p1) - pad, jointMaxCorner(p0, p1) + pad};
}

KxAABB jointOBBBox(const KxOBB& box) {
    const KxMatrix44& m = box.coord;
    const KxVector3 centre{m.m[3][0], m.m[3][1], m.m[3][2], 0.0f};
    KxVector3 reach;
    const f32 extent[3] = {box.extent.x, box.extent.y, box.extent.z};
    // The half size along each world axis: the sum of the axes' reaches.
    reach.x = std::fabs(m.m[0][0] * extent[0]) + std::fabs(m.m[1][0] * extent[1]) + std::fabs(m.m[2][0] * extent[2]);
    reach.y = std::fabs(m.m[0][1] * extent[0]) + std::fabs(m.m[1][1] * extent[1]) + std::fabs(m.m[2][1] * extent[2]);
    reach.z = std::fabs(m.m[0][2] * extent[0]) + std::fabs(m.m[1][2] * extent[1]) + std::fabs(m.m[2][2] * extent[2]);
    return {centre - reach, centre + reach};
}


// Placeholder values of a getter asked for a kind the entry does not hold.
constexpr f32 kJointPlaceholderRadius = 1.0f;
constexpr f32 kJointPlaceholderRadiusNoShape = 0.1f;

// The value of an axis kind (capsule, cylinder, swept sphere) the entry does
// not hold: (0, 0, 0) to (1, 1, 1).
template <class Axis>
Axis jointPlaceholderAxis(bool hasShape) {
    return {{0.0f, 0.0f, 0.0f, 0.0f},
            {1.0f, 1.0f, 1.0f, 0.0f},
            hasShape ? kJointPlaceholderRadius : kJointPlaceholderRadiusNoShape};
}


// A zero scale component leaves the value as it is rather than dividing by it.
f32 jointUnscale(f32 value, f32 scale) { return scale != 0.0f ? value / scale : value; }

}  // namespace

// ---- Joint matrices and scale ----

KxMatrix44 cJointAttach::getJointMatrix(u32 jointNo) const {
    if (mpModel == nullptr || mAttachMode > BETWEEN) return KxMatrix44::identity();
    if (mAttachMode == TRANSFORM || jointNo == JOINT_MODEL || jointNo == JOINT_NONE) {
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

f32 cJointAttach::radiusScale() const {
    if (!scalesByModel()) return 1.0f;
    const KxVector3& s = mpModel->mScale;
    const f32 xy = s.x > s.y ? s.x : s.y;
    return xy > s.z ? xy : s.z;
}

KxVector3 cJointAttach::extentScale() const {
    return scalesByModel() ? kxClearW(mpModel->mScale) : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
}

f32 cJointAttach::worldRadius(f32 local) const { return local * radiusScale(); }
f32 cJointAttach::localRadius(f32 world) const { return jointUnscale(world, radiusScale()); }

KxVector3 cJointAttach::worldExtent(const KxVector3& local) const {
    const KxVector3 s = extentScale();
    return {local.x * s.x, local.y * s.y, local.z * s.z, 0.0f};
}

KxVector3 cJointAttach::localExtent(const KxVector3& world) const {
    const KxVector3 s = extentScale();
    return {jointUnscale(world.x, s.x), jointUnscale(world.y, s.y), jointUnscale(world.z, s.z), 0.0f};
}

KxGeometry* cJointAttach::heldOfKind(u32 type) const {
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

KxVector3 cJointAttach::placeByMode(const KxVector3& local, const KxMatrix44& joint) const {
    if (mAttachMode == TRANSLATE) return jointRowOf(joint, 3) + local;
    if (mAttachMode == AT_JOINTS) return jointRowOf(joint, 3);
    return kxTransformPoint(local, joint);
}

KxVector3 cJointAttach::unplaceByMode(const KxVector3& world, const KxMatrix44& joint) const {
    if (mAttachMode == TRANSLATE) return kxClearW(world) - jointRowOf(joint, 3);
    if (mAttachMode == AT_JOINTS) return {};
    return kxTransformPoint(world, kxInverseOrIdentity(joint));
}

// ---- Getters ----

KxSphere cJointAttach::getWorldSphere() const {
    const auto* held = static_cast<const KxGeomSphere*>(heldOfKind(KX_GEOM_SPHERE));
    if (held == nullptr) {
        return {{0.0f, 0.0f, 0.0f}, mpGeometry != nullptr ? kJointPlaceholderRadius : kJointPlaceholderRadiusNoShape};
    }
    const KxSphere& local = held->mSphere;
    if (mpModel == nullptr) return local;
    const KxVector3 world = placeByMode(kxToVector3(local.pos), getJointMatrix(mJointNo[0]));
    return {kxToFloat3(world), worldRadius(local.r)};
}

KxCapsule cJointAttach::capsuleBetweenJoints(f32 radius) const {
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

KxCapsule cJointAttach::getWorldCapsule() const {
    const auto* held = static_cast<const KxGeomCapsule*>(heldOfKind(KX_GEOM_CAPSULE));
    if (held == nullptr) return jointPlaceholderAxis<KxCapsule>(mpGeometry != nullptr);
    const KxCapsule& local = held->mCapsule;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode == BETWEEN) return capsuleBetweenJoints(r);
    if (mAttachMode > BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    return {placeByMode(local.p0, getJointMatrix(mJointNo[0])), placeByMode(local.p1, getJointMatrix(mJointNo[1])), r};
}

KxCylinder cJointAttach::getWorldCylinder() const {
    const auto* held = static_cast<const KxGeomCylinder*>(heldOfKind(KX_GEOM_CYLINDER));
    if (held == nullptr) return jointPlaceholderAxis<KxCylinder>(mpGeometry != nullptr);
    const KxCylinder& local = held->mCylinder;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode >= BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    // Both caps follow joint 0.
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    return {placeByMode(local.p0, m0), placeByMode(local.p1, m0), r};
}

KxCapsule cJointAttach::getWorldSweptSphere() const {
    const auto* held = static_cast<const KxGeomCapsule*>(heldOfKind(KX_GEOM_LINE_SWEPT_SPHERE));
    if (held == nullptr) return jointPlaceholderAxis<KxCapsule>(mpGeometry != nullptr);
    const KxCapsule& local = held->mCapsule;
    if (mpModel == nullptr) return local;
    const f32 r = worldRadius(local.r);
    if (mAttachMode >= BETWEEN) return {kxClearW(local.p0), kxClearW(local.p1), r};
    // The sweep starts where the end point was the frame before.
    return {kxClearW(mBeforeAttachPos0), placeByMode(local.p1, getJointMatrix(mJointNo[0])), r};
}

KxOBB cJointAttach::getWorldOBB() const {
    const auto* held = static_cast<const KxGeomOBB*>(heldOfKind(KX_GEOM_OBB));
    if (held == nullptr) {
        const f32 e = mpGeometry != nullptr ? 1.0f : kJointPlaceholderRadiusNoShape;
        return {KxMatrix44::identity(), {e, e, e, 0.0f}};
    }
    const KxOBB& local = held->mOBB;
    if (mpModel == nullptr) return local;
    KxOBB world{local.coord, worldExtent(local.extent)};
    if (mAttachMode > AT_JOINTS) return world;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    if (mAttachMode == TRANSLATE) {
        jointSetTranslation(world.coord, jointRowOf(local.coord, 3) + jointRowOf(m0, 3));
    } else if (mAttachMode == AT_JOINTS) {
        jointSetTranslation(world.coord, jointRowOf(m0, 3));
    } else {
        world.coord = local.coord * m0;
    }
    return world;
}

// ---- Setters ----

void cJointAttach::setWorldSphere(const KxSphere& world) {
    KxSphere* local = localToSet(heldOfKind(KX_GEOM_SPHERE), &KxGeomSphere::mSphere, world);
    if (local == nullptr) return;
    const KxVector3 centre = unplaceByMode(kxToVector3(world.pos), getJointMatrix(mJointNo[0]));
    *local = {kxToFloat3(centre), localRadius(world.r)};
}

void cJointAttach::setWorldCapsule(const KxCapsule& world) {
    KxCapsule* local = localToSet(heldOfKind(KX_GEOM_CAPSULE), &KxGeomCapsule::mCapsule, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode > BETWEEN) return;
    if (mAttachMode == BETWEEN) {
        local->p0 = local->p1 = KxVector3{};
        return;
    }
    local->p0 = unplaceByMode(world.p0, getJointMatrix(mJointNo[0]));
    local->p1 = unplaceByMode(world.p1, getJointMatrix(mJointNo[1]));
}

void cJointAttach::setWorldCylinder(const KxCylinder& world) {
    KxCylinder* local = localToSet(heldOfKind(KX_GEOM_CYLINDER), &KxGeomCylinder::mCylinder, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode >= BETWEEN) return;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    local->p0 = unplaceByMode(world.p0, m0);
    local->p1 = unplaceByMode(world.p1, m0);
}

void cJointAttach::setWorldSweptSphere(const KxCapsule& world) {
    KxCapsule* local = localToSet(heldOfKind(KX_GEOM_LINE_SWEPT_SPHERE), &KxGeomCapsule::mCapsule, world);
    if (local == nullptr) return;
    local->r = localRadius(world.r);
    if (mAttachMode >= BETWEEN) return;
    local->p1 = unplaceByMode(world.p1, getJointMatrix(mJointNo[0]));
    local->p0 = local->p1;
    mBeforeAttachPos0 = kxClearW(world.p1);
}

void cJointAttach::setWorldOBB(const KxOBB& world) {
    KxOBB* local = localToSet(heldOfKind(KX_GEOM_OBB), &KxGeomOBB::mOBB, world);
    if (local == nullptr) return;
    local->extent = localExtent(world.extent);
    if (mAttachMode > AT_JOINTS) return;
    const KxMatrix44 m0 = getJointMatrix(mJointNo[0]);
    if (mAttachMode == TRANSLATE) {
        local->coord = world.coord;
        jointSetTranslation(local->coord, jointRowOf(world.coord, 3) - jointRowOf(m0, 3));
    } else if (mAttachMode == AT_JOINTS) {
        jointSetTranslation(local->coord, KxVector3{});
    } else {
        local->coord = world.coord * kxInverseOrIdentity(m0);
    }
}

// ---- World copy ----

bool cJointAttach::worldBox(KxAABB& box) const {
    const KxGeometry* world = mpAttachGeometry;
    switch (mpGeometry->mType) {
        case KX_GEOM_SPHERE: {
            const KxSphere s = world != nullptr && world->isKindOf(&KxGeomSphere::DTI)
                                   ? static_cast<const KxGeomSphere*>(world)->mSphere
                                   : getWorldSphere();
            const KxVector3 c{s.pos.x, s.pos.y, s.pos.z, 0.0f};
            box = jointAxisBox(c, c, s.r);
            return true;
        }
        case KX_GEOM_CAPSULE:
        case KX_GEOM_LINE_SWEPT_SPHERE: {
            const KxCapsule c = world != nullptr && world->isKindOf(&KxGeomCapsule::DTI)
                                    ? static_cast<const KxGeomCapsule*>(world)->mCapsule
                                : mpGeometry->mType == KX_GEOM_CAPSULE ? getWorldCapsule()
                                                                       : getWorldSweptSphere();
            box = jointAxisBox(c.p0, c.p1, c.r);
            return true;
        }
        case KX_GEOM_CYLINDER: {
            const KxCylinder c = world != nullptr && world->isKindOf(&KxGeomCylinder::DTI)
                                     ? static_cast<const KxGeomCylinder*>(world)->mCylinder
                                     : getWorldCylinder();
            KxCylinder::getAABB(c, box);
            return true;
        }
        case KX_GEOM_OBB: {
            const KxOBB o = world != nullptr && world->isKindOf(&KxGeomOBB::DTI)
                                ? static_cast<const KxGeomOBB*>(world)->mOBB
                                : getWorldOBB();
            box = jointOBBBox(o);
            return true;
        }
        default:
            return false;
    }
}

bool cJointAttach::refreshWorld() {
    if (mpGeometry == nullptr || mpAttachGeometry == nullptr) return false;
    const u32 type = mpGeometry->mType;
    if (type == KX_GEOM_SPHERE && mpAttachGeometry->isKindOf(&KxGeomSphere::DTI)) {
        static_cast<KxGeomSphere*>(mpAttachGeometry)->mSphere = getWorldSphere();
    } else if (type == KX_GEOM_CAPSULE && mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule = getWorldCapsule();
    } else if (type == KX_GEOM_OBB && mpAttachGeometry->isKindOf(&KxGeomOBB::DTI)) {
        static_cast<KxGeomOBB*>(mpAttachGeometry)->mOBB = getWorldOBB();
    } else if (type == KX_GEOM_CYLINDER && mpAttachGeometry->isKindOf(&KxGeomCylinder::DTI)) {
        static_cast<KxGeomCylinder*>(mpAttachGeometry)->mCylinder = getWorldCylinder();
    } else if (type == KX_GEOM_LINE_SWEPT_SPHERE && mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        KxCapsule& world = static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule;
        // The sweep runs from last frame's end point to this frame's.
        mBeforeAttachPos0 = kxClearW(world.p1);
        world = getWorldSweptSphere();
    } else {
        return false;
    }
    return true;
}

void cJointAttach::resetSweep() {
    if (mpAttachGeometry == nullptr || mpGeometry == nullptr || mpGeometry->mType != KX_GEOM_LINE_SWEPT_SPHERE ||
        !mpAttachGeometry->isKindOf(&KxGeomCapsule::DTI)) {
        return;
    }
    const KxCapsule now = getWorldSweptSphere();
    static_cast<KxGeomCapsule*>(mpAttachGeometry)->mCapsule = {now.p1, now.p1, now.r};
    mBeforeAttachPos0 = kxClearW(now.p1);
}

// ---- Copies ----

void rebuildWorldShape(KxGeometry*& world, const KxGeometry* held) {
    if (world != nullptr) kxDelete(world);
    world = nullptr;
    if (held == nullptr) return;
    world = static_cast<KxGeometry*>(held->getDTI()->newInstance());
    if (world != nullptr) world->set(*held);
}

void copyWorldShape(KxGeometry*& world, const KxGeometry* sourceHeld, const KxGeometry* sourceWorld) {
    if (sourceHeld == nullptr) {
        if (world != nullptr) kxDelete(world);
        world = nullptr;
        return;
    }
    const KxDTI* sourceClass = sourceHeld->getDTI();
    if (world == nullptr || world->getDTI()->getId() != sourceClass->getId()) {
        if (world != nullptr) kxDelete(world);
        world = static_cast<KxGeometry*>(sourceClass->newInstance());
        if (world == nullptr) return;
    }
    world->set(sourceWorld != nullptr ? *sourceWorld : *sourceHeld);
}

void copyObjectByPosition(KxObject*& mine, KxObject* source) {
    if (source == mine) return;
    if (source != nullptr && mine != nullptr && mine->getDTI()->getId() == source->getDTI()->getId()) {
        KxPropertyList from;
        KxPropertyList to;
        source->buildPropertyList(from);
        mine->buildPropertyList(to);
        for (KxProperty *a = from.first(), *b = to.first(); a != nullptr && b != nullptr; a = a->mNext, b = b->mNext) {
            b->copyValue(*a);
        }
        return;
    }
    if (mine != nullptr) kxDelete(mine);
    mine = source != nullptr ? nCollisionUtil::cloneObject(source, false, 0) : nullptr;
}

}  // namespace nCollision
