// Contacts of the bodies with the static world: each hit of a body's box
// query becomes a world shape (a geometry element) or a triangle, which the
// body's world shapes are tested against; a body keeps its four deepest.
#include "physics/rigid/nPhysicsStaticContacts.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsSystem.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/uScrollCollisionGeometry.h"

namespace nPhysics {

namespace {

constexpr f32 kStaticQueryMargin = 0.04f;
constexpr f32 kStaticFaceCosineMin = 0.8f;
constexpr f32 kStaticTriangleAreaMin = 1.1920929e-7f;  // 2^-23
constexpr u32 kStaticOneSidedFlag = 0x10000000;
constexpr u32 kStaticRegionFlags = 0x7E;
// The body flags that keep a body out of the static world, and the flags
// the static pairs carry for their B.
constexpr u32 kStaticExcludedFlags = 0x818020;
constexpr u32 kStaticPairAwake = 0x8000;
constexpr u32 kStaticPairAsleep = 0x8010;
constexpr u32 kStaticPairAtRest = 0x1008000;

// A point under M with the divide by w'; nothing when w' is zero or not a
// number (the point would land at the origin or at infinity).
bool staticProjectPoint(const KxVector3& p, const KxMatrix44& m, KxVector3& out) {
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (!(w != 0.0f) || !std::isfinite(w)) return false;
    const f32 s = 1.0f / w;
    out = {(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]) * s,
           (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]) * s,
           (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]) * s, 0.0f};
    return true;
}

// The row vector r times M (all four lanes).
KxVector4 staticRowTimes(const f32 r[4], const KxMatrix44& m) {
    f32 out[4];
    for (u32 c = 0; c < 4; ++c) out[c] = r[0] * m.m[0][c] + r[1] * m.m[1][c] + r[2] * m.m[2][c] + r[3] * m.m[3][c];
    return {out[0], out[1], out[2], out[3]};
}

bool staticBoxShape(const KxOBB& local, const KxMatrix44& m, ShapeSlot& out) {
    KxOBB box;
    box.coord = KxMatrix44::identity();
    const f32* extents = &local.extent.x;
    f32 scaled[3];
    for (u32 row = 0; row < 3; ++row) {
        const KxVector4 axis = staticRowTimes(local.coord.m[row], m);
        const f32 length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z + axis.w * axis.w);
        if (!(length > 0.0f) || !std::isfinite(length)) return false;
        const f32 inverse = 1.0f / length;
        box.coord.m[row][0] = axis.x * inverse;
        box.coord.m[row][1] = axis.y * inverse;
        box.coord.m[row][2] = axis.z * inverse;
        box.coord.m[row][3] = axis.w * inverse;
        scaled[row] = extents[row] * length;
    }
    const KxVector4 centre = staticRowTimes(local.coord.m[3], m);
    for (u32 c = 0; c < 4; ++c) box.coord.m[3][c] = (&centre.x)[c];
    box.extent = {scaled[0], scaled[1], scaled[2], 0.0f};
    out.setBox(box);
    return true;
}

s16 staticShapeId(const ShapeSlot& shape) { return s16(shape.mWord & 0xFFFF); }

bool staticSweptContact(const BodyShapeList& list, const ShapeSlot& shape, const ShapeSlot& world, Contact& out) {
    ShapeSlot start;
    shape.translated(start, {-list.mMotion.x, -list.mMotion.y, -list.mMotion.z, 0.0f});
    return collideSwept(start, list.mMotion, world, KxVector4{}, out);
}

bool staticListIsSwept(const BodyShapeList& list) { return (list.mFlags & nBodyFlag::SWEPT) != 0; }

void staticGeometryContacts(const BodyShapeList& list, const ShapeSlot& world, StaticContacts& sets) {
    const u32 count = list.mShapeNum < BodyShapeList::SHAPE_MAX ? list.mShapeNum : BodyShapeList::SHAPE_MAX;
    for (u32 i = 0; i < count; ++i) {
        const ShapeSlot& shape = list.mShapes[i];
        Contact contact;
        const bool found = staticListIsSwept(list) ? staticSweptContact(list, shape, world, contact)
                                                   : collide(shape, world, contact);
        if (found) sets.insert(contact, staticShapeId(shape), 0);
    }
}

// The contact region bit of the point on the triangle (0 on the face).
u32 staticTriangleRegion(const KxTriangle& t, const KxVector3& c) {
    const KxVector3 e1 = t.p1 - t.p0, e2 = t.p2 - t.p0, p = c - t.p0;
    const f32 d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), d1p = p.dot(e1), d2p = p.dot(e2);
    const f32 u = d22 * d1p - d12 * d2p, v = d11 * d2p - d12 * d1p, d = d11 * d22 - d12 * d12;
    if (u + v > d) return u < 0.0f ? 0x40u : (v < 0.0f ? 0x20u : 0x10u);
    if (u < 0.0f) return v < 0.0f ? 0x8u : 0x4u;
    return v < 0.0f ? 0x2u : 0u;
}

KxVector3 staticContactNormal(const Contact& c) { return {c.mNormal[0], c.mNormal[1], c.mNormal[2], 0.0f}; }
KxVector3 staticContactPointB(const Contact& c) { return {c.mPointB[0], c.mPointB[1], c.mPointB[2], 0.0f}; }

// One-sided triangles keep only shapes whose centre lies on the normal's
// side of the contact point.
bool staticPassesOneSided(u32 flags, const ShapeSlot& shape, const Contact& c) {
    if ((flags & kStaticOneSidedFlag) == 0) return true;
    const KxVector4 centre = shape.centre();
    const KxVector3 away = KxVector3{centre.x, centre.y, centre.z, 0.0f} - staticContactPointB(c);
    return away.dot(staticContactNormal(c)) >= 0.0f;
}

struct StaticTriangle {
    KxTriangle mCorners;
    KxVector3 mNormal;
    u32 mFlags = 0;
};

// The hit's triangle in world space with its normal and flag word; false
// when there is none, or its normal or area could give no direction.
bool staticHitTriangle(const sCollision::SbcInfo& hit, StaticTriangle& out) {
    KxVector3 v[3];
    if (hit.isHeightFieldHit()) {
        if (!hit.getHeightFieldTriangle(v)) return false;
    } else if (hit.mpPartsData == nullptr || hit.mpTriangle == nullptr || !hit.getSbcTriangle(v)) {
        return false;
    }
    hit.getWorldNormal(out.mNormal);
    out.mFlags = hit.mpTriangle != nullptr ? hit.mpTriangle->mFlags : 0u;
    out.mCorners = {v[0], v[1], v[2]};
    const KxVector3& n = out.mNormal;
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || n.dot(n) == 0.0f) return false;
    const KxVector3 area = (v[1] - v[0]).cross(v[2] - v[0]);
    return std::isfinite(area.dot(area)) && 0.5f * std::sqrt(area.dot(area)) >= kStaticTriangleAreaMin;
}

void staticKeepTriangleContact(const ShapeSlot& shape, u32 flags, const Contact& contact, StaticContacts& sets) {
    if (staticPassesOneSided(flags, shape, contact)) sets.insert(contact, staticShapeId(shape), 0);
}

// A box keeps every point of its face-clipped manifold that a single
// contact would keep.
void staticBoxTriangleContacts(const ShapeSlot& box, const ShapeSlot& slot, const StaticTriangle& triangle,
                               StaticContacts& sets) {
    Contact contacts[4];
    const u32 count = collideBoxTriangle(box, slot, contacts);
    for (u32 i = 0; i < count; ++i) {
        if (staticContactNormal(contacts[i]).dot(triangle.mNormal) < 0.0f) continue;
        if (staticPassesOneSided(triangle.mFlags, box, contacts[i])) {
            sets.insertSpread(contacts[i], staticShapeId(box), 0);
        }
    }
}

void staticTriangleContacts(const BodyShapeList& list, const StaticTriangle& triangle, StaticContacts& sets) {
    ShapeSlot slot;
    slot.setTriangle(triangle.mCorners, triangle.mNormal, triangle.mFlags & kStaticRegionFlags);
    const bool swept = staticListIsSwept(list);
    const u32 count = list.mShapeNum < BodyShapeList::SHAPE_MAX ? list.mShapeNum : BodyShapeList::SHAPE_MAX;
    for (u32 i = 0; i < count; ++i) {
        const ShapeSlot& shape = list.mShapes[i];
        Contact contact;
        if (swept) {
            if (!staticSweptContact(list, shape, slot, contact)) continue;
            const u32 region = staticTriangleRegion(triangle.mCorners, staticContactPointB(contact));
            const bool accepted = region == 0
                                      ? staticContactNormal(contact).dot(triangle.mNormal) >= kStaticFaceCosineMin
                                      : (triangle.mFlags & region) != 0;
            if (!accepted) continue;
        } else {
            if (!preTestTriangle(shape, slot)) continue;
            if (shape.mKind == nShapeKind::BOX) {
                staticBoxTriangleContacts(shape, slot, triangle, sets);
                continue;
            }
            if (!collide(shape, slot, contact)) continue;
            if (staticContactNormal(contact).dot(triangle.mNormal) < 0.0f) continue;
        }
        staticKeepTriangleContact(shape, triangle.mFlags, contact, sets);
    }
}

void emitStaticPair(StaticContactJobRecord& record, u32 slot, u32 flags, u32 flagsB) {
    if (record.mpTouchedBodies != nullptr) record.mpTouchedBodies[record.mTouchedNum] = slot;
    ++record.mTouchedNum;
    if (record.mPairNum >= record.mPairMax) return;
    Pair& pair = record.mpPairs[record.mPairNum];
    pair = Pair{};
    pair.mBodyA = slot;
    pair.mBodyB = record.mSlotNum;
    pair.mFlagsA = flags;
    pair.mFlagsB = flagsB;
    // Each half saturated to 16 bits, as the body pairs' keys are.
    pair.mKey = (std::min(slot, 0xFFFFu) << 16) | std::min(record.mSlotNum, 0xFFFFu);
    ++record.mPairNum;
}

}  // namespace

// The element of a geometry hit as a world shape; false for kinds other
// than sphere, capsule, oriented box and cylinder, or a matrix that gives
// no point.
bool makeStaticElementShape(const KxGeometry& element, const KxMatrix44& m, ShapeSlot& out) {
    switch (element.mType) {
        case KX_GEOM_SPHERE: {
            const KxSphere& sphere = static_cast<const KxGeomSphere&>(element).mSphere;
            KxVector3 centre;
            if (!staticProjectPoint({sphere.pos.x, sphere.pos.y, sphere.pos.z, 0.0f}, m, centre)) return false;
            out.setSphere({{centre.x, centre.y, centre.z}, sphere.r});
            return true;
        }
        case KX_GEOM_CAPSULE:
        case KX_GEOM_CYLINDER: {
            const bool capsule = element.mType == KX_GEOM_CAPSULE;
            const KxCapsule value = capsule ? static_cast<const KxGeomCapsule&>(element).mCapsule : KxCapsule{};
            const KxCylinder cylinder = capsule ? KxCylinder{} : static_cast<const KxGeomCylinder&>(element).mCylinder;
            KxVector3 p0, p1;
            if (!staticProjectPoint(capsule ? value.p0 : cylinder.p0, m, p0) ||
                !staticProjectPoint(capsule ? value.p1 : cylinder.p1, m, p1))
                return false;
            if (capsule) {
                out.setCapsule({p0, p1, value.r});
            } else {
                out.setCylinder({p0, p1, cylinder.r});
            }
            return true;
        }
        case KX_GEOM_OBB:
            return staticBoxShape(static_cast<const KxGeomOBB&>(element).mOBB, m, out);
        default:
            return false;
    }
}

void StaticContacts::clear() {
    for (Contact& contact : mContacts) contact = Contact{};
    for (Contact& contact : mContacts) contact.mPointA.w = FREE_SEPARATION;
}

u32 contactAxisCode(const f32 normal[3]) {
    const f32 x = std::fabs(normal[0]), y = std::fabs(normal[1]), z = std::fabs(normal[2]);
    if (x > y && x > z) return normal[0] < 0.0f ? 2u : 1u;
    if (y > z) return normal[1] < 0.0f ? 4u : 3u;
    return normal[2] < 0.0f ? 6u : 5u;
}

namespace {

// Points within this of the shallowest stored depth count as alike.
constexpr f32 kStaticSpreadDepthSlack = 0.1f;

KxVector3 staticPointOf(const Contact& c) { return {c.mPointA.x, c.mPointA.y, c.mPointA.z, 0.0f}; }

// Twice the area the four points span seen along n: the widest of their
// three quadrilaterals and four triangles (one point may lie inside).
f32 staticSpanArea(const KxVector3 (&p)[4], const KxVector3& n) {
    auto quad = [&](u32 a, u32 b, u32 c, u32 d) { return std::fabs((p[c] - p[a]).cross(p[d] - p[b]).dot(n)); };
    auto triangle = [&](u32 a, u32 b, u32 c) { return std::fabs((p[b] - p[a]).cross(p[c] - p[a]).dot(n)); };
    return std::max({quad(0, 1, 2, 3), quad(0, 2, 1, 3), quad(0, 1, 3, 2), triangle(0, 1, 2), triangle(0, 1, 3),
                     triangle(0, 2, 3), triangle(1, 2, 3)});
}

void storeStaticContact(Contact& stored, const Contact& c, s16 idA, s16 idB) {
    stored = c;
    stored.mIdA = idA;
    stored.mIdB = idB;
    stored.mAxisCode = contactAxisCode(c.mNormal);
}

}  // namespace

void StaticContacts::insertSpread(const Contact& c, s16 idA, s16 idB) {
    u32 shallowest = 0;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        if (isFree(i)) return insert(c, idA, idB);
        if (mContacts[i].separation() > mContacts[shallowest].separation()) shallowest = i;
    }
    if (c.separation() < mContacts[shallowest].separation() - kStaticSpreadDepthSlack) return insert(c, idA, idB);
    if (c.separation() > mContacts[shallowest].separation() + kStaticSpreadDepthSlack) return;
    // The one of the five whose loss leaves the widest span goes; the new
    // point only when it adds nothing.
    const KxVector3 n = staticContactNormal(c);
    KxVector3 points[SLOT_NUM];
    for (u32 i = 0; i < SLOT_NUM; ++i) points[i] = staticPointOf(mContacts[i]);
    f32 widest = staticSpanArea(points, n);
    u32 slot = SLOT_NUM;
    for (u32 i = 0; i < SLOT_NUM; ++i) {
        KxVector3 trial[SLOT_NUM];
        for (u32 j = 0; j < SLOT_NUM; ++j) trial[j] = j == i ? staticPointOf(c) : points[j];
        const f32 area = staticSpanArea(trial, n);
        if (area > widest) widest = area, slot = i;
    }
    if (slot < SLOT_NUM) storeStaticContact(mContacts[slot], c, idA, idB);
}

void StaticContacts::insert(const Contact& c, s16 idA, s16 idB) {
    u32 slot = SLOT_NUM;
    for (u32 i = 0; i < SLOT_NUM && slot == SLOT_NUM; ++i) {
        if (isFree(i)) slot = i;
    }
    if (slot == SLOT_NUM) {
        u32 shallowest = 0;
        for (u32 i = 1; i < SLOT_NUM; ++i) {
            if (mContacts[i].separation() > mContacts[shallowest].separation()) shallowest = i;
        }
        if (!(mContacts[shallowest].separation() > c.separation())) return;
        slot = shallowest;
    }
    storeStaticContact(mContacts[slot], c, idA, idB);
}

s32 System::shapeStaticContacts(void* owner, const sCollision::SbcInfo& hit, u64 slot, s32) {
    System& system = *static_cast<System*>(owner);
    StaticContacts* sets = system.staticContacts();
    if (sets == nullptr || slot >= system.bodyMax()) return 0;
    const BodyShapeList& list = system.worldShapes(u32(slot));
    if (hit.mpGeometry != nullptr) {
        const KxGeometry* element = hit.mpGeometry->refElementGeometry(hit.mGeometryElement);
        ShapeSlot world;
        if (element != nullptr && makeStaticElementShape(*element, *hit.mpMatrix, world)) {
            staticGeometryContacts(list, world, sets[slot]);
        }
        return 0;
    }
    StaticTriangle triangle;
    if (staticHitTriangle(hit, triangle)) staticTriangleContacts(list, triangle, sets[slot]);
    return 0;
}

void System::staticContactJob(System& system, u32 worker) {
    StaticContactJobRecord& record = static_cast<StaticContactJobRecord*>(system.jobContext())[worker];
    record.mPairNum = 0;
    record.mTouchedNum = 0;
    sCollision* collision = sCollision::getInstance();
    StaticContacts* const allSets = system.staticContacts();
    for (u32 i = 0; i < record.mBoxNum; ++i) {
        const BoxRecord& box = record.mpBoxes[i];
        const u32 slot = std::bit_cast<u32>(box.mMax.w);
        const u32 flags = std::bit_cast<u32>(box.mMin.w);
        if (slot >= record.mSlotNum || allSets == nullptr || slot >= system.bodyMax()) continue;
        StaticContacts& sets = allSets[slot];
        sets.clear();
        if ((flags & kStaticExcludedFlags) != 0) continue;
        const bool touched = (flags & nBodyFlag::TOUCHED_STATIC) != 0;
        if ((flags & nBodyFlag::ASLEEP) != 0) {
            if (touched) emitStaticPair(record, slot, flags, kStaticPairAsleep);
            continue;
        }
        if ((flags & nBodyFlag::AT_REST) != 0) {
            if (touched) emitStaticPair(record, slot, flags, kStaticPairAtRest);
            continue;
        }
        if (collision == nullptr) continue;
        KxGeomAABB query;
        query.mAABB = {{box.mMin.x, box.mMin.y, box.mMin.z, 0.0f}, {box.mMax.x, box.mMax.y, box.mMax.z, 0.0f}};
        query.setMargin(kStaticQueryMargin);
        const BodyShapeList& list = system.worldShapes(slot);
        const sCollision::Param param(list.mTypeMask, list.mAttributeMask, 0, 0, 10, nullptr, true, 1, 0, true);
        collision->overlapStatic(query, param, &system, shapeStaticContacts, slot);
        if (!sets.isFree(0)) emitStaticPair(record, slot, flags, kStaticPairAwake);
    }
}

void System::staticContactStage(StaticContacts* sets, StaticContactJobRecord* records, u32 workers) {
    if (workers == 0) return;
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr) collision->lock();
    void* previous = jobContext();
    setJobContext(records);
    setStaticContacts(sets);
    const u32 parallel = workers < workersInUse() ? workers : workersInUse();
    runParallel(staticContactJob, parallel);
    // Records past the workers in use run on this thread.
    for (u32 w = parallel; w < workers; ++w) staticContactJob(*this, w);
    setJobContext(previous);
    // The sets live in the frame arena, which frees them after the step.
    setStaticContacts(nullptr);
    if (collision != nullptr) collision->unlock();
    for (u32 w = 0; w < workers; ++w) {
        const StaticContactJobRecord& record = records[w];
        if (record.mpTouchedBodies == nullptr) continue;
        for (u32 i = 0; i < record.mTouchedNum; ++i) flags(record.mpTouchedBodies[i]).mFlags |= nBodyFlag::TOUCHED_STATIC;
    }
}

}  // namespace nPhysics
