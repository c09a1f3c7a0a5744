#include "geometry/pair/KxPushOuts.h"

#include <algorithm>
#include <cmath>

#include "geometry/contact/KxCapsuleSweeps.h"
#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxBoxFeatures.h"
#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxPlaneContacts.h"
#include "geometry/pair/KxRoundContacts.h"

namespace KxCollision {
namespace {

bool isDegenerate(const KxCapsule& capsule) {
    const KxVector3 axis = capsule.p1 - capsule.p0;
    return axis.dot(axis) < KX_GEOM_EPSILON;
}

KxSphere sphereAt(const KxVector3& centre, f32 r) {
    return {kxToFloat3(centre), r};
}

KxCapsule moved(const KxCapsule& capsule, const KxVector3& offset) {
    return {capsule.p0 + offset, capsule.p1 + offset, capsule.r};
}

KxVector3 horizontal(const KxVector3& v) {
    return {v.x, 0.0f, v.z, 0.0f};
}

void copyRecord(KxContact* record, const KxContact& value) {
    if (record != nullptr) {
        *record = value;
    }
}

void writePush(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 length) {
    kxSetContact(record, point, normal, -length, true);
}

// The displacement v of the moved shape from its place to the stop, as
// m (unit when long enough) and L.
struct PushLength {
    KxVector3 m;
    f32 length;
};

PushLength toPush(const KxVector3& v) {
    const f32 length = v.length();
    return {length >= KX_GEOM_EPSILON ? v * (1.0f / length) : v, length};
}

// The common tail of the probe pushes: the moved shape, placed at k*D from
// its place, is swept by -2*D*k with `sweep(offset, motion, &s, &record)`;
// the stay record gets the touching point P and m, the moved record P - m*L
// and -m. A probe that misses (only non-finite values do) leaves the
// overlap's contact.
template <class Sweep>
bool probePush(const KxVector3& k, f32 reach, Sweep sweep, const KxContact& stayContact,
               const KxContact& movedContact, KxContact* stayRecord, KxContact* movedRecord) {
    KxContact probe;
    f32 s = 0.0f;
    if (!sweep(k * reach, k * (-2.0f * reach), &s, &probe)) {
        copyRecord(stayRecord, stayContact);
        copyRecord(movedRecord, movedContact);
        return false;
    }
    const PushLength push = toPush(k * reach - k * s);
    writePush(stayRecord, probe.point, push.m, push.length);
    writePush(movedRecord, probe.point - push.m * push.length, -push.m, push.length);
    return true;
}

// The horizontal direction of a contact normal, or the capsule's fallback
// for a vertical contact; unit length.
KxVector3 pushDirection(const KxVector3& normal, const KxCapsule& capsule, const KxVector3& fallbackPoint) {
    KxVector3 h = horizontal(normal);
    if (h.x * h.x + h.z * h.z < KX_GEOM_EPSILON) {
        h = getPushDirectionCapsule(capsule, capsule.p1 - capsule.p0, fallbackPoint);
    }
    return h.normalized();
}

// The contact already lies in the XZ plane, or the shapes are apart: the
// push is the plain contact.
bool keepsContact(bool overlap, const KxContact& capsuleContact) {
    return !overlap || capsuleContact.normal.y == 0.0f;
}

}  // namespace

bool pushSphereSphere(const KxSphere& a, const KxSphere& b, KxContact* aRecord, KxContact* bRecord) {
    KxContact cA, cB;
    if (!getContactSphereSphere(a, b, &cA, &cB)) {
        copyRecord(aRecord, cA);
        copyRecord(bRecord, cB);
        return false;
    }
    KxVector3 k = horizontal(cA.normal);
    k = k.x * k.x + k.z * k.z < KX_GEOM_EPSILON ? KxVector3{1.0f, 0.0f, 0.0f, 0.0f} : k.normalized();
    const f32 reach = 2.0f * b.r + 2.0f * a.r + cA.separation;
    const KxVector3 centre = kxToVector3(b.pos);
    auto sweep = [&](const KxVector3& offset, const KxVector3& motion, f32* s, KxContact* record) {
        return sweepSphereSphere(sphereAt(centre + offset, b.r), a, motion, s, record, nullptr);
    };
    return probePush(k, reach, sweep, cA, cB, aRecord, bRecord);
}

bool pushCapsuleSphere(const KxCapsule& capsule, const KxSphere& sphere, KxContact* capsuleRecord,
                       KxContact* sphereRecord) {
    if (isDegenerate(capsule)) {
        return pushSphereSphere(sphereAt(capsule.p0, capsule.r), sphere, capsuleRecord, sphereRecord);
    }
    KxContact cC, cS;
    const bool overlap = getContactCapsuleSphere(capsule, sphere, &cC, &cS);
    if (keepsContact(overlap, cC)) {
        copyRecord(capsuleRecord, cC);
        copyRecord(sphereRecord, cS);
        return overlap;
    }
    const KxVector3 centre = kxToVector3(sphere.pos);
    const KxVector3 k = pushDirection(cC.normal, capsule, centre);
    const f32 reach = 2.0f * sphere.r + 2.0f * capsule.r + (capsule.p1 - capsule.p0).length() + cC.separation;
    auto sweep = [&](const KxVector3& offset, const KxVector3& motion, f32* s, KxContact* record) {
        return sweepSphereCapsule(sphereAt(centre + offset, sphere.r), capsule, motion, s, record, nullptr);
    };
    return probePush(k, reach, sweep, cC, cS, capsuleRecord, sphereRecord);
}

bool pushCapsuleCapsule(const KxCapsule& a, const KxCapsule& b, KxContact* aRecord, KxContact* bRecord) {
    const bool aPoint = isDegenerate(a);
    const bool bPoint = isDegenerate(b);
    if (aPoint && bPoint) {
        return pushSphereSphere(sphereAt(a.p0, a.r), sphereAt(b.p0, b.r), aRecord, bRecord);
    }
    if (aPoint) {
        return pushCapsuleSphere(b, sphereAt(a.p0, a.r), bRecord, aRecord);
    }
    if (bPoint) {
        return pushCapsuleSphere(a, sphereAt(b.p0, b.r), aRecord, bRecord);
    }
    KxContact cA, cB;
    const bool overlap = getContactCapsuleCapsule(a, b, &cA, &cB);
    if (keepsContact(overlap, cA)) {
        copyRecord(aRecord, cA);
        copyRecord(bRecord, cB);
        return overlap;
    }
    const KxVector3 k = pushDirection(cA.normal, a, cB.point);
    const f32 reach = 2.0f * b.r + 2.0f * a.r + (b.p1 - b.p0).length();
    auto sweep = [&](const KxVector3& offset, const KxVector3& motion, f32* s, KxContact* record) {
        return sweepCapsuleCapsule(moved(b, offset), a, motion, s, record, nullptr);
    };
    return probePush(k, reach, sweep, cA, cB, aRecord, bRecord);
}

bool pushCapsuleAABB(const KxCapsule& capsule, const KxAABB& box, KxContact* capsuleRecord, KxContact* boxRecord) {
    if (isDegenerate(capsule)) {
        return pushAABBSphere(box, sphereAt(capsule.p0, capsule.r), boxRecord, capsuleRecord);
    }
    KxContact cBox, cC;
    const bool overlap = getContactAABBCapsule(box, capsule, &cBox, &cC);
    if (keepsContact(overlap, cC)) {
        copyRecord(capsuleRecord, cC);
        copyRecord(boxRecord, cBox);
        return overlap;
    }
    const KxVector3 k = pushDirection(cBox.normal, capsule, cBox.point);
    const f32 reach = 2.0f * capsule.r + (box.maxpos - box.minpos).length() + (capsule.p1 - capsule.p0).length();
    auto sweep = [&](const KxVector3& offset, const KxVector3& motion, f32* s, KxContact* record) {
        return sweepCapsuleAABB(moved(capsule, offset), box, motion, s, record, nullptr);
    };
    return probePush(k, reach, sweep, cBox, cC, boxRecord, capsuleRecord);
}

bool pushCapsuleOBB(const KxCapsule& capsule, const KxOBB& box, KxContact* capsuleRecord, KxContact* boxRecord) {
    if (isDegenerate(capsule)) {
        return pushOBBSphere(box, sphereAt(capsule.p0, capsule.r), boxRecord, capsuleRecord);
    }
    KxContact cBox, cC;
    const bool overlap = getContactCapsuleOBB(box, capsule, &cBox, &cC);
    if (keepsContact(overlap, cC)) {
        copyRecord(capsuleRecord, cC);
        copyRecord(boxRecord, cBox);
        return overlap;
    }
    const KxVector3 k = pushDirection(cBox.normal, capsule, cBox.point);
    const f32 reach = 2.0f * box.extent.length() + 2.0f * capsule.r + (capsule.p1 - capsule.p0).length();
    auto sweep = [&](const KxVector3& offset, const KxVector3& motion, f32* s, KxContact* record) {
        return sweepCapsuleOBB(moved(capsule, offset), box, motion, s, record, nullptr);
    };
    return probePush(k, reach, sweep, cBox, cC, boxRecord, capsuleRecord);
}

bool getPushFaceAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* record) {
    if (!getOutsideContactAABBPoint(box, point, record)) {
        return false;
    }
    const KxVector3 centre = (box.minpos + box.maxpos) * 0.5f;
    const bool plusX = point.x >= centre.x;
    const bool plusZ = point.z >= centre.z;
    const f32 ex = plusX ? point.x - box.maxpos.x : box.minpos.x - point.x;
    const f32 ez = plusZ ? point.z - box.maxpos.z : box.minpos.z - point.z;
    KxVector3 normal;
    f32 value;
    if (ez < ex) {
        normal = {plusX ? 1.0f : -1.0f, 0.0f, 0.0f, 0.0f};
        value = ex;
    } else {
        normal = {0.0f, 0.0f, plusZ ? 1.0f : -1.0f, 0.0f};
        value = ez;
    }
    kxSetContact(record, point - normal * value, normal, value, true);
    return true;
}

bool pushAABBSphere(const KxAABB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord) {
    if (!isHitAABBSphere(box, sphere)) {
        return getContactSphereAABB(sphere, box, sphereRecord, boxRecord);
    }
    const KxVector3 c = kxToVector3(sphere.pos);
    const KxVector3 grow{sphere.r, sphere.r, sphere.r, 0.0f};
    KxContact face;
    if (!getPushFaceAABBPoint({box.minpos - grow, box.maxpos + grow}, c, &face)) {
        // Only a value that is not finite passes the hit test from outside.
        return getContactSphereAABB(sphere, box, sphereRecord, boxRecord);
    }
    const KxVector3 n = face.normal;
    const f32 reach = 2.0f * sphere.r + (box.maxpos - box.minpos).length();
    const KxVector3 start = c + n * reach;
    const KxVector3 motion = n * (-2.0f * reach);
    f32 s = 0.0f;
    if (!sweepSphereAABB(sphereAt(start, sphere.r), box, motion, &s, nullptr, nullptr)) {
        return getContactSphereAABB(sphere, box, sphereRecord, boxRecord);
    }
    const KxVector3 v = start + motion.normalized() * s - c;
    const PushLength push = toPush(v);
    const bool inside = c.x >= box.minpos.x && c.x <= box.maxpos.x && c.y >= box.minpos.y && c.y <= box.maxpos.y &&
                        c.z >= box.minpos.z && c.z <= box.maxpos.z;
    KxVector3 boxPoint, spherePoint;
    if (inside) {
        spherePoint = c - n * sphere.r;
        boxPoint = spherePoint + v;
    } else {
        boxPoint = {std::clamp(c.x, box.minpos.x, box.maxpos.x), std::clamp(c.y, box.minpos.y, box.maxpos.y),
                    std::clamp(c.z, box.minpos.z, box.maxpos.z), 0.0f};
        spherePoint = boxPoint - v;
    }
    writePush(boxRecord, boxPoint, push.m, push.length);
    writePush(sphereRecord, spherePoint, -push.m, push.length);
    return true;
}

bool pushOBBSphere(const KxOBB& box, const KxSphere& sphere, KxContact* boxRecord, KxContact* sphereRecord) {
    KxContact cBox, cS;
    const bool overlap = getContactOBBSphere(box, sphere, &cBox, &cS);
    const auto plainContact = [&] {
        copyRecord(boxRecord, cBox);
        copyRecord(sphereRecord, cS);
        return overlap;
    };
    if (!isHitOBBSphere(box, sphere)) {
        return plainContact();
    }
    const KxVector3 c = kxToVector3(sphere.pos);
    KxLineSegment edges[OBB_SECTION_MAX];
    const u32 count = getOBBPlaneSection(box, {{0.0f, 1.0f, 0.0f}, -c.y}, edges);
    if (count == 0) {
        return plainContact();
    }
    KxVector3 q;
    f32 nearest = 0.0f;
    for (u32 i = 0; i < count; ++i) {
        f32 s = 0.0f;
        const f32 distanceSq = getContactSegmentPoint(edges[i], c, &s);
        if (i == 0 || distanceSq < nearest) {
            nearest = distanceSq;
            const KxVector3 axis = edges[i].p1 - edges[i].p0;
            const f32 length = axis.length();
            q = length > 0.0f ? edges[i].p0 + axis * (s / length) : edges[i].p0;
        }
    }
    // From inside the section the sphere leaves across its nearest edge; a
    // centre outside it (only the surface overlaps) goes on away from the box
    // rather than through it.
    KxVector3 w = isHitOBBPoint(box, c) ? q - c : c - q;
    const f32 gap = w.length();
    w = w.normalized();
    const f32 reach = box.extent.length() + 2.0f * sphere.r + gap;
    f32 s = 0.0f;
    if (!sweepSphereOBB(sphereAt(c + w * reach, sphere.r), box, w * -reach, &s, nullptr, nullptr)) {
        return plainContact();
    }
    const KxVector3 stop = c + w * reach - w * s;
    const PushLength push = toPush(stop - c);
    writePush(boxRecord, stop - push.m * sphere.r, push.m, push.length);
    writePush(sphereRecord, c - push.m * sphere.r, -push.m, push.length);
    return true;
}

KxVector3 getPushDirectionCapsule(const KxCapsule& capsule, const KxVector3& axis, const KxVector3& point) {
    const f32 axisSq = axis.dot(axis);
    const f32 e = axisSq > 0.0f ? (point - capsule.p0).dot(axis) / axisSq : 0.0f;
    const KxVector3 w = capsule.p0 + axis * e - point;
    KxVector3 side;
    if (w.dot(w) >= KX_GEOM_EPSILON) {
        side = axis.cross(w);
    } else {
        const KxVector3 ref = std::fabs(axis.x) > 0.999f ? KxVector3{0.0f, 1.0f, 0.0f, 0.0f}
                                                         : KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
        side = axis.cross(ref).cross(axis);
    }
    KxVector3 result{side.x, 0.0f, side.z, 0.0f};
    const f32 length = std::sqrt(side.x * side.x + side.z * side.z);
    return length >= KX_GEOM_EPSILON ? result * (1.0f / length) : result;
}

}  // namespace KxCollision
