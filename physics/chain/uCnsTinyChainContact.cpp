// The tiny chain's contact passes: nodes against nodes of their own group and
// of another, and against the model-collision shapes, with the pushes split
// over capsules, the reflected velocity and the friction they share with the
// collider and scroll passes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsTinyChain.h"

using nChain::EPSILON;
using nChain::position;
using nChain::setPosition;

namespace {

using TinyLanes = f32 __attribute__((vector_size(16)));

// A record no routine has written yet.
KxContact tinyContactRecord() {
    KxContact record;
    record.separation = 3.4028235e38f;
    return record;
}

KxSphere tinyContactSphere(const KxVector3& p, f32 r) { return {{p.x, p.y, p.z}, r}; }

// Spheres this far apart cannot overlap: the pair routine is skipped.
bool tinyContactApart(const KxSphere& a, const KxSphere& b) {
    const f32 x = a.pos.x - b.pos.x, y = a.pos.y - b.pos.y, z = a.pos.z - b.pos.z;
    const f32 reach = a.r + b.r;
    return x * x + y * y + z * z > reach * reach;
}

// The share of the first node of a pair; the other takes the rest.
f32 tinyContactShare(const uCnsTinyChain::cChainNode& a, const uCnsTinyChain::cChainNode& b) {
    const f32 sum = a.mMass + b.mMass;
    return sum != 0.0f ? b.mMass / sum : 0.5f;
}

// The node's position row (w 1) and a vector (w 0) stored whole: the passes
// read them a row at a time, and a row read over stores of parts waits for
// them to land.
void tinyContactSetPosition(uCnsTinyChain::cChainNode& node, const KxVector3& p) {
    const TinyLanes row{p.x, p.y, p.z, 1.0f};
    std::memcpy(node.mMat.m[3], &row, sizeof row);
}
void tinyContactStore(KxVector3& out, const KxVector3& v) {
    const TinyLanes whole{v.x, v.y, v.z, 0.0f};
    std::memcpy(static_cast<void*>(&out), &whole, sizeof whole);
}

void tinyContactMove(uCnsTinyChain::cChainNode& node, const KxVector3& v) {
    if (node.mAttach == 0) tinyContactSetPosition(node, position(node.mMat) + v);
}

// Records for the placed shapes, default-made only as far as the shapes
// fill them: clearing a whole cache of them costs more than placing four.
template <class Shape, u32 N>
class PlacedShapeRecords {
public:
    explicit PlacedShapeRecords(u32 count) {
        for (u32 i = 0; i < count && i < N; ++i) ::new (mBytes + i * sizeof(Shape)) Shape;
    }
    Shape* get() { return std::launder(reinterpret_cast<Shape*>(mBytes)); }

private:
    alignas(Shape) unsigned char mBytes[sizeof(Shape) * N];
};

// Each of the unit's `count` model shapes: the first `cached` as placed, any
// further one placed for its test.
template <class Shape, class Collide>
void eachModelShape(const uCnsTinyChain& unit, u32 count, u32 cached, const Shape* placed, Collide collide) {
    for (u32 s = 0; s < count; ++s) {
        if (s < cached) {
            collide(placed[s]);
            continue;
        }
        Shape spare;
        unit.getModelColShape(unit.getModelColRes()->getShapes()[s], spare);
        collide(spare);
    }
}

KxVector3 tinyContactUnit(const KxVector3& v) {
    const f32 length = v.length();
    return length >= EPSILON ? v * (1.0f / length) : v;
}

}  // namespace

// ---- Model-collision shapes ----

f32 uCnsTinyChain::modelColScale() const { return getModelCol() != nullptr ? mModelColScale : mModelScale; }

namespace {

const KxMatrix44& tinyContactJointMatrix(const uModel& model, u32 jointNo, u32 mapSize) {
    const uModel::Joint* joint = jointNo < mapSize ? model.findJoint(jointNo) : nullptr;
    return joint != nullptr ? joint->mWorldMatrix : model.worldMatrix();
}

}  // namespace

const KxMatrix44& uCnsTinyChain::modelColMatrix(u32 jointNo) const {
    uModel* model = getModelCol() != nullptr ? getModelCol() : getModel();
    return tinyContactJointMatrix(*model, jointNo, JOINT_MAP_SIZE);
}

void uCnsTinyChain::getModelColSphere(const rChainCollision::Shape& shape, KxSphere& out) const {
    // The collision model looked up once for the scale and the joint (modelColScale, modelColMatrix).
    uModel* const collisionModel = getModelCol();
    const f32 s = collisionModel != nullptr ? mModelColScale : mModelScale;
    placeModelColSphere(shape, collisionModel != nullptr ? *collisionModel : *getModel(), s, out);
}

void uCnsTinyChain::placeModelColSphere(const rChainCollision::Shape& shape, const uModel& model, f32 s,
                                        KxSphere& out) {
    const KxMatrix44& joint = tinyContactJointMatrix(model, shape.mJointNo & 0xFF, JOINT_MAP_SIZE);
    // transformPoint of the scaled offset in lanes: the same products and
    // sums lane by lane, the radius in the fourth.
    TinyLanes rows[4];
    std::memcpy(rows, joint.m, sizeof rows);
    const f32 x = shape.mPoint0[0] * s, y = shape.mPoint0[1] * s, z = shape.mPoint0[2] * s;
    TinyLanes centre = rows[0] * TinyLanes{x, x, x, x} + rows[1] * TinyLanes{y, y, y, y} +
                       rows[2] * TinyLanes{z, z, z, z} + rows[3];
    centre[3] = shape.mRadius * s;
    static_assert(sizeof(KxSphere) == sizeof(TinyLanes));
    std::memcpy(static_cast<void*>(&out), &centre, sizeof out);
}

void uCnsTinyChain::getModelColCapsule(const rChainCollision::Shape& shape, KxCapsule& out) const {
    const f32 s = modelColScale();
    const KxVector3 a{shape.mPoint0[0] * s, shape.mPoint0[1] * s, shape.mPoint0[2] * s, 0.0f};
    const KxVector3 b{shape.mPoint1[0] * s, shape.mPoint1[1] * s, shape.mPoint1[2] * s, 0.0f};
    out.p0 = nChain::transformPoint(a, modelColMatrix(shape.mJointNo & 0xFF));
    out.p1 = nChain::transformPoint(b, modelColMatrix(shape.mJointNo2 & 0xFF));
    out.r = shape.mRadius * s;
}

void uCnsTinyChain::getModelColBox(const rChainCollision::Shape& shape, KxOBB& out) const {
    const f32 s = modelColScale();
    const f32 sx = std::sin(shape.mAngles[0]), cx = std::cos(shape.mAngles[0]);
    const f32 sy = std::sin(shape.mAngles[1]), cy = std::cos(shape.mAngles[1]);
    const f32 sz = std::sin(shape.mAngles[2]), cz = std::cos(shape.mAngles[2]);
    KxMatrix44 rotation = KxMatrix44::identity();
    const f32 rows[3][3] = {{cy * cz, cy * sz, -sy},
                            {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                            {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rotation.m[r][c] = rows[r][c];
    const KxMatrix44& joint = modelColMatrix(shape.mJointNo & 0xFF);
    out.coord = rotation * nChain::rotationPart(joint);
    const KxVector3 centre{shape.mPoint0[0] * s, shape.mPoint0[1] * s, shape.mPoint0[2] * s, 0.0f};
    setPosition(out.coord, nChain::transformPoint(centre, joint));
    out.extent = {shape.mPoint1[0], shape.mPoint1[1], shape.mPoint1[2], 0.0f};
}

// ---- Responses ----

void uCnsTinyChain::cChainGroup::reflectPrevPos(const KxVector3& before, KxVector3& prev, const KxVector3& push) const {
    const f32 reflect = mReflectCoef;
    if (reflect == 0.0f) return;
    const KxVector3 v = before - prev;
    if (v.dot(push) >= 0.0f) return;
    const KxVector3 n = tinyContactUnit(push);
    const KxVector3 b1 = tinyContactUnit(v.cross(n));
    const KxVector3 b2 = b1.cross(n);
    const KxVector3 e = prev - before;
    tinyContactStore(prev,
                     before + push + b2 * e.dot(b2) + b1 * e.dot(b1) - n * (reflect * mpUnit->mReflectScaling * e.dot(n)));
}

void uCnsTinyChain::cChainGroup::applyFriction(const KxVector3& after, KxVector3& prev, const KxVector3& push) const {
    const f32 friction = mFrictionCoef;
    if (friction == 0.0f) return;
    const KxVector3 v = after - prev;
    if (!(v.dot(v) > 0.001f) || !(push.dot(push) > 0.001f)) return;
    const f32 speed = v.length();
    const KxVector3 vn = v * (1.0f / speed);
    const KxVector3 nn = push * (1.0f / push.length());
    const f32 c = std::fabs(vn.dot(nn));
    if (c >= 0.999f) return;
    const KxVector3 t = tinyContactUnit(vn.cross(nn).cross(nn));
    tinyContactStore(prev, prev - t * ((1.0f - c) * friction * speed));
}

void uCnsTinyChain::cChainGroup::respondEnd(cChainNode& node, const KxVector3& push) const {
    const KxVector3 before = position(node.mMat);
    reflectPrevPos(before, node.mPrevPos, push);
    tinyContactSetPosition(node, before + push);
    applyFriction(before + push, node.mPrevPos, push);
}

void uCnsTinyChain::cChainGroup::respondSphere(cChainNode& node, const KxVector3& push) const {
    if (node.mAttach == 0) respondEnd(node, push);
}

bool uCnsTinyChain::cChainGroup::capsuleShares(const cChainNode& a, const cChainNode& b, f32 squaredRadius,
                                               const KxContact* record, f32& shareA, f32& shareB) {
    f32 da = 1.0f;
    f32 db = 1.0f;
    if (record != nullptr) {
        const KxVector3 toA = record->point - position(a.mMat);
        const KxVector3 toB = record->point - position(b.mMat);
        da = std::fmin(std::fmax(toA.dot(toA) - squaredRadius, 0.0f), 1.0f);
        db = std::fmin(std::fmax(toB.dot(toB) - squaredRadius, 0.0f), 1.0f);
    }
    if (da == 0.0f && db == 0.0f) return false;
    // The end nearer the contact takes the larger share.
    shareA = db / (da + db);
    shareB = da / (da + db);
    return true;
}

void uCnsTinyChain::cChainGroup::pushCapsule(cChainNode& a, cChainNode& b, f32 squaredRadius, const KxVector3& push,
                                             const KxContact* record) const {
    f32 shareA = 0.0f;
    f32 shareB = 0.0f;
    if (!capsuleShares(a, b, squaredRadius, record, shareA, shareB)) return;
    tinyContactMove(a, push * shareA);
    tinyContactMove(b, push * shareB);
}

void uCnsTinyChain::cChainGroup::respondCapsule(cChainNode& a, cChainNode& b, f32 squaredRadius,
                                                const KxVector3& push, const KxContact* record) const {
    f32 shareA = 0.0f;
    f32 shareB = 0.0f;
    if (!capsuleShares(a, b, squaredRadius, record, shareA, shareB)) return;
    if (a.mAttach == 0) respondEnd(a, push * shareA);
    if (b.mAttach == 0) respondEnd(b, push * shareB);
}

// ---- Node against node ----

void uCnsTinyChain::cChainGroup::collideSphere(cChainNode& a, const cChainGroup& list, u32 first, u32 count) {
    const f32 f = mpUnit->mModelScale;
    for (u32 k = first; k < count; ++k) {
        cChainNode& b = *list.getChainNode(k);
        if (!(b.mR > 0.0f)) continue;
        const KxSphere sa = tinyContactSphere(position(a.mMat), f * a.mR);
        const KxSphere sb = tinyContactSphere(position(b.mMat), f * b.mR);
        if (tinyContactApart(sa, sb)) continue;
        KxContact record = tinyContactRecord();
        if (!KxCollision::getContactSphereSphere(sa, sb, &record, nullptr)) continue;
        a.mHitFlags |= 0x1;
        b.mHitFlags |= 0x1;
        const f32 share = tinyContactShare(a, b) * record.separation;
        tinyContactMove(a, record.normal * share);
        tinyContactMove(b, record.normal * -(record.separation - share));
    }
}

void uCnsTinyChain::cChainGroup::collideCapsule(cChainNode& a, cChainNode& next, const cChainGroup& list, u32 first,
                                                u32 count) {
    const f32 f = mpUnit->mModelScale;
    for (u32 k = first; k + 1 < count; ++k) {
        cChainNode& b = *list.getChainNode(k);
        cChainNode& bNext = *list.getChainNode(k + 1);
        if (!(b.mR > 0.0f)) continue;
        KxContact record = tinyContactRecord();
        const KxCapsule ca{position(a.mMat), position(next.mMat), a.mR};
        const KxCapsule cb{position(b.mMat), position(bNext.mMat), f * b.mR};
        if (!KxCollision::getContactCapsuleCapsule(ca, cb, &record, nullptr)) continue;
        a.mHitFlags |= 0x1;
        b.mHitFlags |= 0x1;
        const f32 share = tinyContactShare(a, b) * record.separation;
        pushCapsule(a, next, a.mR * a.mR, record.normal * share, &record);
        pushCapsule(b, bNext, f * b.mR * f * b.mR, record.normal * -(record.separation - share), &record);
    }
}

bool uCnsTinyChain::cChainGroup::nearAny(const cChainNode& a, u32 first) const {
    const f32 f = mpUnit->mModelScale;
    const KxSphere sa = tinyContactSphere(position(a.mMat), f * a.mR);
    for (u32 k = first; k < mNodeNum; ++k) {
        const cChainNode& b = nodeAt(k);
        if (b.mR > 0.0f && !tinyContactApart(sa, tinyContactSphere(position(b.mMat), f * b.mR))) return true;
    }
    return false;
}

void uCnsTinyChain::cChainGroup::solveSelfCollision() {
    if (mNodeNum < 3) return;
    for (u32 j = 0; j + 3 <= mNodeNum; ++j) {
        cChainNode& a = nodeAt(j);
        if (!(a.mR > 0.0f)) continue;
        if (a.ShapeObject == 1) {
            if (nearAny(a, j + 2)) collideSphere(a, *this, j + 2, mNodeNum);
        } else if (a.ShapeObject == 2 && j + 3 < mNodeNum) {
            collideCapsule(a, *getChainNode(j + 1), *this, j + 2, mNodeNum);
        }
    }
}

void uCnsTinyChain::cChainGroup::solveChainCollision(cChainGroup& other) {
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& a = *getChainNode(i);
        if (!(a.mR > 0.0f)) continue;
        if (a.ShapeObject == 1) {
            collideSphere(a, other, 0, other.getNodeNum());
        } else if (a.ShapeObject == 2 && i + 1 < mNodeNum) {
            collideCapsule(a, *getChainNode(i + 1), other, 0, other.getNodeNum());
        }
    }
}

// ---- Node against the model's shapes ----

void uCnsTinyChain::getModelColShape(const rChainCollision::Shape& shape, ModelColShape& out) const {
    out.mKind = shape.mKind;
    if (shape.mKind == rChainCollision::KIND_SPHERE) getModelColSphere(shape, out.mSphere);
    if (shape.mKind == rChainCollision::KIND_CAPSULE) getModelColCapsule(shape, out.mCapsule);
    if (shape.mKind == rChainCollision::KIND_ROTATED_BOX) getModelColBox(shape, out.mBox);
}

// Sphere shapes four to a lane block, for the nodes' quick test against all of them.
struct uCnsTinyChain::PlacedShapes {
    static constexpr u32 BLOCKS = MODEL_SHAPE_CACHE / 4;
    const ModelColShape* mpShapes = nullptr;
    // The unit's shapes, and the first of them placed here.
    u32 mCount = 0;
    u32 mPlaced = 0;
    // The placed spheres' bits, and those of the other placed shapes (always tested).
    u32 mSpheres = 0;
    u32 mOthers = 0;
    // Only the blocks the placed shapes reach are filled (tinyContactPlace).
    TinyLanes mX[BLOCKS], mY[BLOCKS], mZ[BLOCKS], mR[BLOCKS];
};

namespace {

// The first shapes of the unit placed in `records` and filed in `out`; false
// without shapes or a model.
bool tinyContactPlace(const uCnsTinyChain& unit, uCnsTinyChain::ModelColShape* records,
                      uCnsTinyChain::PlacedShapes& out) {
    const rChainCollision* shapes = unit.getModelColRes();
    if (shapes == nullptr || unit.getModel() == nullptr) return false;
    out.mpShapes = records;
    out.mCount = shapes->getShapeNum();
    out.mPlaced = std::min(out.mCount, uCnsTinyChain::MODEL_SHAPE_CACHE);
    // The collision model and its scale once for all the spheres, as getModelColSphere takes them.
    const uModel* collisionModel = unit.getModelCol();
    const f32 scale = collisionModel != nullptr ? unit.mModelColScale : unit.mModelScale;
    if (collisionModel == nullptr) collisionModel = unit.getModel();
    for (u32 s = 0; s < out.mPlaced; ++s) {
        // Each block cleared as its first shape comes: a loop of its own
        // would become four calls to clear memory.
        if (s % 4 == 0) out.mX[s / 4] = out.mY[s / 4] = out.mZ[s / 4] = out.mR[s / 4] = TinyLanes{};
        const rChainCollision::Shape& shape = shapes->getShapes()[s];
        if (shape.mKind == rChainCollision::KIND_SPHERE) {
            records[s].mKind = shape.mKind;
            uCnsTinyChain::placeModelColSphere(shape, *collisionModel, scale, records[s].mSphere);
        } else {
            unit.getModelColShape(shape, records[s]);
        }
        if (records[s].mKind != rChainCollision::KIND_SPHERE) {
            out.mOthers |= 1u << s;
            continue;
        }
        out.mSpheres |= 1u << s;
        const KxSphere& sphere = records[s].mSphere;
        out.mX[s / 4][s % 4] = sphere.pos.x;
        out.mY[s / 4][s % 4] = sphere.pos.y;
        out.mZ[s / 4][s % 4] = sphere.pos.z;
        out.mR[s / 4][s % 4] = sphere.r;
    }
    return true;
}

// The placed shapes a sphere at p may touch: the spheres tinyContactApart
// does not rule out (each lane sums as it does) and every other shape.
u32 tinyContactNear(const uCnsTinyChain::PlacedShapes& shapes, const KxVector3& p, f32 r) {
    using Bits = s32 __attribute__((vector_size(16)));
    const TinyLanes px{p.x, p.x, p.x, p.x}, py{p.y, p.y, p.y, p.y}, pz{p.z, p.z, p.z, p.z}, pr{r, r, r, r};
    u32 near = 0;
    for (u32 b = 0; b * 4 < shapes.mPlaced; ++b) {
        const TinyLanes x = px - shapes.mX[b], y = py - shapes.mY[b], z = pz - shapes.mZ[b];
        const TinyLanes reach = pr + shapes.mR[b];
        const Bits bits = ~(x * x + y * y + z * z > reach * reach) & Bits{1, 2, 4, 8};
        const Bits pairs = bits | __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
        near |= u32((pairs | __builtin_shufflevector(pairs, pairs, 1, 0, 3, 2))[0]) << (b * 4);
    }
    return (near & shapes.mSpheres) | shapes.mOthers;
}

}  // namespace

bool uCnsTinyChain::usesModelShapes() const {
    if (mpModelColRes == nullptr || (mAttr & ATTR_NO_COLLISION) != 0 || mSolveMdlColNum == 0) return false;
    for (u32 g = 0; g < mGroupNum; ++g)
        if (getChainGroup(g)->isLinked() && (getChainGroup(g)->getAttrCollision() & cChainGroup::COLLIDE_MODEL) != 0)
            return true;
    return false;
}

void uCnsTinyChain::runPlacedSubSteps(f32 threshold) {
    const bool uses = usesModelShapes();
    PlacedShapeRecords<ModelColShape, MODEL_SHAPE_CACHE> records(uses ? mpModelColRes->getShapeNum() : 0);
    PlacedShapes shapes;
    if (uses && tinyContactPlace(*this, records.get(), shapes)) mpStepShapes = &shapes;
    runSubSteps(threshold);
    mpStepShapes = nullptr;
}

// The shapes stand still during a pass: the first ones are placed once for
// all nodes, any further one for each test. A hit moves the node, so the
// shapes it may touch are found again.
void uCnsTinyChain::cChainGroup::collideModelSphere(cChainNode& node, const PlacedShapes& shapes, u32 near) {
    const auto collide = [&](const ModelColShape& shape) {
        const KxSphere sphere = tinyContactSphere(position(node.mMat), node.mR);
        KxContact record = tinyContactRecord();
        bool hit = false;
        if (shape.mKind == rChainCollision::KIND_SPHERE) {
            hit = !tinyContactApart(sphere, shape.mSphere) &&
                  KxCollision::getContactSphereSphere(sphere, shape.mSphere, &record, nullptr);
        } else if (shape.mKind == rChainCollision::KIND_CAPSULE) {
            hit = KxCollision::getContactCapsuleSphere(shape.mCapsule, sphere, nullptr, &record);
        } else if (shape.mKind == rChainCollision::KIND_ROTATED_BOX) {
            hit = KxCollision::getContactOBBSphere(shape.mBox, sphere, nullptr, &record);
        }
        if (!hit) return false;
        node.mHitFlags |= 0x2;
        respondSphere(node, record.normal * record.separation);
        return true;
    };
    while (near != 0) {
        const u32 s = u32(__builtin_ctz(near));
        near &= near - 1;
        if (collide(shapes.mpShapes[s])) near = tinyContactNear(shapes, position(node.mMat), node.mR) & ~((2u << s) - 1);
    }
    for (u32 s = shapes.mPlaced; s < shapes.mCount; ++s) {
        ModelColShape spare;
        mpUnit->getModelColShape(mpUnit->getModelColRes()->getShapes()[s], spare);
        collide(spare);
    }
}

void uCnsTinyChain::cChainGroup::collideModelCapsule(u32 index, const ModelColShape* placed) {
    if (index + 1 >= mNodeNum) return;
    cChainNode& a = *getChainNode(index);
    cChainNode& b = *getChainNode(index + 1);
    const u32 count = mpUnit->getModelColRes()->getShapeNum();
    eachModelShape(*mpUnit, count, MODEL_SHAPE_CACHE, placed, [&](const ModelColShape& shape) {
        const KxCapsule capsule{position(a.mMat), position(b.mMat), a.mR};
        KxContact record = tinyContactRecord();
        bool hit = false;
        if (shape.mKind == rChainCollision::KIND_SPHERE) {
            hit = KxCollision::getContactCapsuleSphere(capsule, shape.mSphere, &record, nullptr);
        } else if (shape.mKind == rChainCollision::KIND_CAPSULE) {
            hit = KxCollision::getContactCapsuleCapsule(capsule, shape.mCapsule, &record, nullptr);
        } else if (shape.mKind == rChainCollision::KIND_ROTATED_BOX) {
            hit = KxCollision::getContactCapsuleOBB(shape.mBox, capsule, nullptr, &record);
        }
        if (!hit) return;
        a.mHitFlags |= 0x2;
        respondCapsule(a, b, a.mR * a.mR, record.normal * record.separation, &record);
    });
}

void uCnsTinyChain::cChainGroup::collideModelCapsule(u32 index) {
    PlacedShapeRecords<ModelColShape, MODEL_SHAPE_CACHE> records(placedShapeNum());
    PlacedShapes shapes;
    if (mpUnit == nullptr || !tinyContactPlace(*mpUnit, records.get(), shapes)) return;
    collideModelCapsule(index, shapes.mpShapes);
}

u32 uCnsTinyChain::cChainGroup::placedShapeNum() const {
    const rChainCollision* shapes = mpUnit != nullptr ? mpUnit->getModelColRes() : nullptr;
    return shapes != nullptr ? shapes->getShapeNum() : 0;
}

void uCnsTinyChain::cChainGroup::solveModelCollision() {
    if (mpUnit != nullptr && mpUnit->mpStepShapes != nullptr) {
        solveModelCollision(*mpUnit->mpStepShapes);
        return;
    }
    PlacedShapeRecords<ModelColShape, MODEL_SHAPE_CACHE> records(placedShapeNum());
    PlacedShapes shapes;
    if (mpUnit == nullptr || !tinyContactPlace(*mpUnit, records.get(), shapes)) return;
    solveModelCollision(shapes);
}

void uCnsTinyChain::cChainGroup::solveModelCollision(const PlacedShapes& shapes) {
    for (u32 i = 0; i < mNodeNum; ++i) {
        cChainNode& node = nodeAt(i);
        if (node.mR == 0.0f) continue;
        if (node.ShapeObject == 1) {
            // Most nodes are clear of every shape: the near test alone.
            const u32 near = tinyContactNear(shapes, position(node.mMat), node.mR);
            if (near != 0 || shapes.mPlaced < shapes.mCount) collideModelSphere(node, shapes, near);
        } else if (node.ShapeObject == 2) {
            collideModelCapsule(i, shapes.mpShapes);
        }
    }
}
