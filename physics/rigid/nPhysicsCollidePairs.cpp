// The analytic pair routines over the landed geometry contacts, and the
// segment probes of phantoms.
#include <cfloat>
#include <cmath>

#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxCylinderContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace nPhysics {

namespace {

// Below this squared length a normal or an axis has no direction.
constexpr f32 kPairShortSquared = 0.001f;
// Past this |d.z| the perpendicular is taken in the y-z plane.
constexpr f32 kPairPerpendicularSwitch = 0.70710677f;

KxContact pairEmptyRecord() {
    KxContact record;
    record.separation = FLT_MAX;
    return record;
}

KxSphere pairSphere(const ShapeSlot& s) {
    const KxVector4 v = s.getSphere();
    return {{v.x, v.y, v.z}, v.w};
}

KxCylinder pairCylinder(const ShapeSlot& s) {
    const KxCapsule c = s.getCapsule();
    return {c.p0, c.p1, c.r};
}

// A unit vector perpendicular to the axis d.
KxVector3 pairPerpendicular(const KxVector3& d) {
    if (d.dot(d) < kPairShortSquared) return {1.0f, 0.0f, 0.0f, 0.0f};
    const KxVector3 p = std::fabs(d.z) > kPairPerpendicularSwitch ? KxVector3{0.0f, -d.z, d.y, 0.0f}
                                                                   : KxVector3{-d.y, d.x, 0.0f, 0.0f};
    return contactNormalised(contactNormalised(p));
}

// The mirror of a pair contact: points exchanged, normal negated.
void pairMirrored(Contact& out) {
    const KxVector3 a = contactVector3(out.mPointA);
    const KxVector3 b = contactPointB(out);
    setContactGeometry(out, b, a, -contactNormal(out), out.separation());
}

// Box frame: rows are the box axes, so local = (p - c) . axis_i.
struct PairBoxFrame {
    KxVector3 centre;
    KxVector3 axes[3];
    KxAABB box;

    explicit PairBoxFrame(const ShapeSlot& s) : centre(contactVector3(s.mData[0])) {
        for (u32 i = 0; i < 3; ++i) axes[i] = contactVector3(s.mData[i + 1]);
        box.maxpos = {s.mData[1].w, s.mData[2].w, s.mData[3].w, 0.0f};
        box.minpos = -box.maxpos;
    }
    KxVector3 toLocal(const KxVector3& p) const {
        const KxVector3 d = p - centre;
        return {d.dot(axes[0]), d.dot(axes[1]), d.dot(axes[2]), 0.0f};
    }
    KxVector3 rotated(const KxVector3& v) const { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; }
    KxVector3 toWorld(const KxVector3& p) const { return centre + rotated(p); }
};

// point A = c's point moved along its normal by the gap, normal from the
// segment toward the shape.
bool pairSegmentResult(bool hit, const KxContact& c, const ShapeSlot& b, Contact& out) {
    if (!hit) return false;
    setContactGeometry(out, c.point + c.normal * c.separation, c.point, -c.normal, c.separation);
    out.mIdA = 0;
    out.mIdB = static_cast<s16>(b.mWord & 0xFFFF);
    return true;
}

}  // namespace

bool collideSphereSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    KxContact recordA = pairEmptyRecord(), recordB = pairEmptyRecord();
    if (!KxCollision::getContactSphereSphere(pairSphere(a), pairSphere(b), &recordA, &recordB)) return false;
    setContactGeometry(out, recordA.point, recordB.point, recordB.normal, recordA.separation);
    return true;
}

bool collideSphereCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    const KxSphere sphere = pairSphere(a);
    const KxCapsule capsule = b.getCapsule();
    KxContact capsuleRecord = pairEmptyRecord(), sphereRecord = pairEmptyRecord();
    if (!KxCollision::getContactCapsuleSphere(capsule, sphere, &capsuleRecord, &sphereRecord)) return false;
    const KxVector3 centre = kxToVector3(sphere.pos);
    KxVector3 closest;
    KxVector3 offset;
    f32 along = 0.0f;
    const f32 offAxisSquared =
        KxCollision::getClosestPointSegment({capsule.p0, capsule.p1}, centre, offset, closest, along);
    if (offAxisSquared >= kPairShortSquared) {
        setContactGeometry(out, sphereRecord.point, capsuleRecord.point, capsuleRecord.normal,
                           sphereRecord.separation);
        return true;
    }
    // The centre on the axis: any perpendicular will do, chosen the same way
    // every time so that repeated steps push the same way.
    const KxVector3 n = pairPerpendicular(capsule.p0 - capsule.p1);
    setContactGeometry(out, centre - n * sphere.r, closest + n * capsule.r, n, sphereRecord.separation);
    return true;
}

bool collideCapsuleSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    if (!collideSphereCapsule(b, a, out)) return false;
    pairMirrored(out);
    return true;
}

bool collideCapsuleCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    KxContact recordA = pairEmptyRecord(), recordB = pairEmptyRecord();
    if (!KxCollision::getContactCapsuleCapsule(a.getCapsule(), b.getCapsule(), &recordA, &recordB)) return false;
    setContactGeometry(out, recordA.point, recordB.point, recordB.normal, recordA.separation);
    return true;
}

bool collideSphereBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    const PairBoxFrame frame(b);
    KxSphere local = pairSphere(a);
    local.pos = kxToFloat3(frame.toLocal(kxToVector3(local.pos)));
    KxContact sphereRecord = pairEmptyRecord(), boxRecord = pairEmptyRecord();
    if (!KxCollision::getContactSphereAABB(local, frame.box, &sphereRecord, &boxRecord)) return false;
    setContactGeometry(out, frame.toWorld(sphereRecord.point), frame.toWorld(boxRecord.point),
                       frame.rotated(boxRecord.normal), sphereRecord.separation);
    return true;
}

bool collideBoxSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    if (!collideSphereBox(b, a, out)) return false;
    pairMirrored(out);
    return true;
}

bool collideCapsuleBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    const PairBoxFrame frame(b);
    KxCapsule local = a.getCapsule();
    local.p0 = frame.toLocal(local.p0);
    local.p1 = frame.toLocal(local.p1);
    KxContact boxRecord = pairEmptyRecord(), capsuleRecord = pairEmptyRecord();
    if (!KxCollision::getContactAABBCapsule(frame.box, local, &boxRecord, &capsuleRecord)) return false;
    setContactGeometry(out, frame.toWorld(capsuleRecord.point), frame.toWorld(boxRecord.point),
                       frame.rotated(boxRecord.normal), capsuleRecord.separation);
    return true;
}

bool collideBoxCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    if (!collideCapsuleBox(b, a, out)) return false;
    pairMirrored(out);
    return true;
}

bool collideSegmentSphere(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    KxContact c = pairEmptyRecord();
    f32 along = 0.0f;
    const bool hit = KxCollision::getContactSphereSegment(pairSphere(b), a.getSegment(), &c, &along);
    return pairSegmentResult(hit, c, b, out);
}

bool collideSegmentCapsule(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    KxContact c = pairEmptyRecord();
    f32 along = 0.0f;
    const bool hit = KxCollision::getContactCapsuleSegment(b.getCapsule(), a.getSegment(), &c, &along);
    return pairSegmentResult(hit, c, b, out);
}

bool collideSegmentCylinder(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    KxContact c = pairEmptyRecord();
    f32 along = 0.0f;
    const bool hit = KxCollision::getContactCylinderSegment(pairCylinder(b), a.getSegment(), &c, &along);
    return pairSegmentResult(hit, c, b, out);
}

bool collideSegmentBox(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    const PairBoxFrame frame(b);
    const KxLineSegment world = a.getSegment();
    const KxLineSegment local{frame.toLocal(world.p0), frame.toLocal(world.p1)};
    KxContact c = pairEmptyRecord();
    f32 along = 0.0f;
    if (!KxCollision::getContactAABBSegment(frame.box, local, &c, &along)) return false;
    c.point = frame.toWorld(c.point);
    c.normal = frame.rotated(c.normal);
    return pairSegmentResult(true, c, b, out);
}

}  // namespace nPhysics
