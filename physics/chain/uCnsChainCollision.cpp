// The chain's collision: the shapes of a collision model (from an
// rChainCollision, attached to joints of a second model and interpolated
// across the sub-steps), the geometries of colliders touching the chain's
// bounds, and the static-body triangles near the chain.
#include <cstring>
#include <functional>

#include "app/resource/sResource.h"
#include "app/unit/uCoord.h"
#include "core/memory/KxAllocatorSlots.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxOBBContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/chain/nChainContact.h"
#include "physics/chain/nChainMath.h"
#include "physics/chain/uCnsChain.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"

using namespace nChain;

namespace {

constexpr f32 EMPTY_BOUND = 3.4028235e38f;

KxVector3 vec(const f32 v[3]) { return {v[0], v[1], v[2], 0.0f}; }

// A point through the whole 4x4 matrix, divided by its w (zero for w = 0).
KxVector3 projectPoint(const KxVector3& p, const KxMatrix44& m) {
    const f32 w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (w == 0.0f) return {};
    return transformPoint(p, m) * (1.0f / w);
}

KxVector3 scaled(const KxVector3& a, const KxVector3& s) { return {a.x * s.x, a.y * s.y, a.z * s.z, 0.0f}; }

// The record's box rotation Rx(x) Ry(y) Rz(z), row vectors.
KxMatrix44 boxRotation(const f32 angles[3]) {
    return KxMatrix44::rotationX(angles[0]) * KxMatrix44::rotationY(angles[1]) * KxMatrix44::rotationZ(angles[2]);
}

}  // namespace

// ---- The shape resource ----

void uCnsChain::releaseColShapes() {
    for (u32 s = 0; s < mColShapeNum; ++s)
        for (KxGeometry* geometry : {mpColShape[s].mpGeometry, mpColShape[s].mpWorld})
            if (geometry != nullptr) kxDelete(geometry);
    kxGlobalFree(mpColShape);
    mpColShape = nullptr;
    mColShapeNum = 0;
}

void uCnsChain::setCollision(rChainCollision* collision) {
    cResource* held = mpCollision;
    if (mpCollision != nullptr) {
        releaseColShapes();
        mCP.mColInfoNum = 0;
    }
    nChain::rebindResource(held, collision);
    mpCollision = collision;
    if (collision == nullptr) return;
    mCP.mColInfoNum = collision->getShapeNum();
    mColStamp = collision->getChangeStamp();
    if (mCP.mColInfoNum == 0) return;
    mpColShape = checked(static_cast<ColShape*>(kxGlobalAlloc(sizeof(ColShape) * mCP.mColInfoNum)));
    if (mpColShape == nullptr) return;
    std::memset(static_cast<void*>(mpColShape), 0, sizeof(ColShape) * mCP.mColInfoNum);
    mColShapeNum = mCP.mColInfoNum;
    setupCollisionShapes();
}

const uModel::Joint* uCnsChain::colJoint(u32 jointNo) const {
    const uModel* model = getColModel();
    if (model == nullptr || jointNo >= JOINT_MAP_SIZE) return nullptr;
    const u32 index = model->getJointMap()[jointNo];
    return index < model->getJointNum() ? model->getJoint(index) : nullptr;
}

void uCnsChain::setupCollisionShapes() {
    if (mpColliderNode != nullptr) createColliderNode();
    const uModel* model = getColModel();
    if (mpCollision == nullptr || model == nullptr || model->getJointNum() == 0 || mpColShape == nullptr) return;
    mCP.mColInfoNum = mColShapeNum;
    mStaticColEnable = mColShapeNum != 0;
    for (u32 s = 0; s < mColShapeNum && !mForcedInvalid; ++s) {
        const rChainCollision::Shape& record = mpCollision->getShapes()[s];
        ColShape& shape = mpColShape[s];
        const uModel::Joint* joint = colJoint(record.mJointNo);
        // A joint the collision model lacks leaves the shape where its record puts it.
        const bool attached = (record.mFlags & rChainCollision::FLAG_ATTACHED) != 0 && joint != nullptr;
        shape.mFlags = attached ? record.mFlags : record.mFlags & ~rChainCollision::FLAG_ATTACHED;
        shape.mKind = record.mKind;
        shape.mScale = {1.0f, 1.0f, 1.0f, 0.0f};
        shape.mMatrix = record.mKind == rChainCollision::KIND_ROTATED_BOX ? boxRotation(record.mAngles)
                                                                          : KxMatrix44::identity();
        shape.mAttachMatrix = shape.mMatrix;
        shape.mRot = shape.mStartRot = shape.mSavedRot = {0.0f, 0.0f, 0.0f, 1.0f};
        shape.mPos = shape.mInterpPos = shape.mSavedPos = {};
        shape.mT = 0.0f;
        shape.mSubStepFraction = 1.0f;
        shape.mStep = {};
        for (KxGeometry*& geometry : {std::ref(shape.mpGeometry), std::ref(shape.mpWorld)}) {
            if (geometry != nullptr) kxDelete(geometry);
            geometry = nullptr;
        }
        shape.mpWorld = checked(record.mKind == rChainCollision::KIND_SPHERE    ? kxNew<KxGeomSphere>()
                                : record.mKind == rChainCollision::KIND_CAPSULE ? kxNew<KxGeomCapsule>()
                                : record.mKind == rChainCollision::KIND_BOX     ? kxNew<KxGeomAABB>()
                                                                                : static_cast<KxGeometry*>(kxNew<KxGeomOBB>()));
        if (shape.mpWorld == nullptr) return;
        const KxMatrix44 j = joint != nullptr ? joint->mWorldMatrix : KxMatrix44::identity();
        const f32 lengths[3] = {rowLength4(j, 0), rowLength4(j, 1), rowLength4(j, 2)};
        const f32 radiusScale = attached ? lengths[1] : 1.0f;
        if (record.mKind == rChainCollision::KIND_SPHERE) {
            auto* sphere = checked(kxNew<KxGeomSphere>());
            if (sphere == nullptr) return;
            sphere->mSphere = {{record.mPoint0[0], record.mPoint0[1], record.mPoint0[2]}, record.mRadius * radiusScale};
            shape.mpGeometry = sphere;
        } else if (record.mKind == rChainCollision::KIND_CAPSULE) {
            auto* capsule = checked(kxNew<KxGeomCapsule>());
            if (capsule == nullptr) return;
            KxVector3 p0 = vec(record.mPoint0);
            KxVector3 p1 = vec(record.mPoint1);
            const uModel::Joint* second = record.hasSecondJoint() ? colJoint(record.mJointNo2) : nullptr;
            if (attached && second != nullptr) {
                const KxVector3 d = position(second->mWorldMatrix) - position(j);
                const f32 dv[3] = {d.x, d.y, d.z};
                f32 offset[3] = {};
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c)
                        if (lengths[c] >= EPSILON) offset[k] += j.m[k][c] * dv[c] / (lengths[c] * lengths[c]);
                p1 = p1 + vec(offset);
            } else if (attached) {
                const auto divide = [&](KxVector3& p) {
                    if (lengths[0] >= EPSILON) p.x /= lengths[0];
                    if (lengths[1] >= EPSILON) p.y /= lengths[1];
                    if (lengths[2] >= EPSILON) p.z /= lengths[2];
                };
                divide(p0);
                divide(p1);
            }
            capsule->mCapsule = {p0, p1, record.mRadius * radiusScale};
            shape.mpGeometry = capsule;
        } else {
            auto* box = checked(kxNew<KxGeomAABB>());
            if (box == nullptr) return;
            const KxVector3 centre = vec(record.mPoint0);
            const KxVector3 half = vec(record.mPoint1) * 0.5f;
            box->mAABB = {centre - half, centre + half};
            shape.mpGeometry = box;
        }
    }
    // Attached shapes start on their joints, not swept in from the origin
    // on the first step.
    updateShapeTransforms();
    settleShapes();
    for (u32 s = 0; s < mColShapeNum; ++s)
        if (mpColShape[s].mpWorld != nullptr && mpColShape[s].mpGeometry != nullptr) placeWorldShape(mpColShape[s]);
}

// ---- Shape transforms across the step ----

void uCnsChain::updateShapeTransforms() {
    if (getColModel() == nullptr || !mStaticColEnable || mpCollision == nullptr) return;
    const f32 solve = mCP.mSolve != 0 ? f32(mCP.mSolve) : 1.0f;
    for (u32 s = 0; s < mColShapeNum; ++s) {
        ColShape& shape = mpColShape[s];
        const rChainCollision::Shape& record = mpCollision->getShapes()[s];
        const uModel::Joint* joint = colJoint(record.mJointNo);
        if ((shape.mFlags & rChainCollision::FLAG_ATTACHED) == 0 || joint == nullptr) {
            shape.mScale = {1.0f, 1.0f, 1.0f, 0.0f};
            continue;
        }
        KxMatrix44 a = joint->mWorldMatrix;
        if (shape.mKind == rChainCollision::KIND_ROTATED_BOX) a = boxRotation(record.mAngles) * a;
        shape.mAttachMatrix = a;
        shape.mScale = {rowLength4(a, 0), rowLength4(a, 1), rowLength4(a, 2), 0.0f};
        shape.mPos = position(a);
        shape.mRot = rotationOfRows(a);
        shape.mStep = (shape.mPos - shape.mInterpPos) * (1.0f / solve);
        shape.mSubStepFraction = 1.0f / solve;
        shape.mT = 0.0f;
    }
}

void uCnsChain::resetShapeInterpolation() {
    if (getColModel() == nullptr || !mStaticColEnable) return;
    for (u32 s = 0; s < mColShapeNum; ++s) {
        ColShape& shape = mpColShape[s];
        if ((shape.mFlags & rChainCollision::FLAG_ATTACHED) == 0) continue;
        shape.mInterpPos = shape.mSavedPos;
        shape.mStartRot = shape.mSavedRot;
        shape.mT = 0.0f;
    }
}

void uCnsChain::interpolateShapes() {
    for (u32 s = 0; s < mColShapeNum; ++s) {
        ColShape& shape = mpColShape[s];
        if ((shape.mFlags & rChainCollision::FLAG_ATTACHED) == 0) continue;
        shape.mInterpPos = shape.mInterpPos + shape.mStep;
        shape.mT += shape.mSubStepFraction;
        const KxQuaternion q = slerp(shape.mStartRot, shape.mRot, shape.mT);
        const f32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        const KxQuaternion unit = length >= EPSILON ? KxQuaternion{q.x / length, q.y / length, q.z / length, q.w / length}
                                                    : KxQuaternion{0.0f, 0.0f, 0.0f, 1.0f};
        shape.mMatrix = uCoord::rotationOf(unit);
        setPosition(shape.mMatrix, shape.mInterpPos);
        placeWorldShape(shape);
    }
}

void uCnsChain::settleShapes() {
    for (u32 s = 0; s < mColShapeNum; ++s) {
        ColShape& shape = mpColShape[s];
        if ((shape.mFlags & rChainCollision::FLAG_ATTACHED) == 0) continue;
        shape.mSavedRot = shape.mStartRot = shape.mRot;
        shape.mSavedPos = shape.mInterpPos = shape.mPos;
        shape.mMatrix = shape.mAttachMatrix;
        placeWorldShape(shape);
    }
}

// ---- Obstacles and node shapes ----

void uCnsChain::placeWorldShape(ColShape& shape) {
    if (shape.mpGeometry == nullptr || shape.mpWorld == nullptr) return;
    const KxMatrix44& m = shape.mMatrix;
    const KxVector3& s = shape.mScale;
    switch (shape.mKind) {
        case rChainCollision::KIND_SPHERE: {
            const KxSphere& local = static_cast<const KxGeomSphere*>(shape.mpGeometry)->mSphere;
            const KxVector3 centre = projectPoint({local.pos.x, local.pos.y, local.pos.z, 0.0f}, m);
            static_cast<KxGeomSphere*>(shape.mpWorld)->mSphere = {{centre.x, centre.y, centre.z}, local.r * s.y};
            shape.mBound = {centre.x, centre.y, centre.z, local.r * s.y};
            return;
        }
        case rChainCollision::KIND_CAPSULE: {
            const KxCapsule& local = static_cast<const KxGeomCapsule*>(shape.mpGeometry)->mCapsule;
            const KxCapsule world{projectPoint(local.p0, m), projectPoint(local.p1, m), local.r * s.y};
            static_cast<KxGeomCapsule*>(shape.mpWorld)->mCapsule = world;
            const KxVector3 mid = (world.p0 + world.p1) * 0.5f;
            shape.mBound = {mid.x, mid.y, mid.z, (world.p1 - world.p0).length() * 0.5f + world.r};
            return;
        }
        case rChainCollision::KIND_BOX: {
            const KxAABB& local = static_cast<const KxGeomAABB*>(shape.mpGeometry)->mAABB;
            const KxVector3 t = position(m);
            const KxAABB world{scaled(t + local.minpos, s), scaled(t + local.maxpos, s)};
            static_cast<KxGeomAABB*>(shape.mpWorld)->mAABB = world;
            const KxVector3 mid = (world.minpos + world.maxpos) * 0.5f;
            shape.mBound = {mid.x, mid.y, mid.z, (world.maxpos - world.minpos).length() * 0.5f};
            return;
        }
        default: {
            const KxAABB& local = static_cast<const KxGeomAABB*>(shape.mpGeometry)->mAABB;
            const KxVector3 mid = (local.minpos + local.maxpos) * 0.5f;
            KxMatrix44 axes = rotationPart(m);
            for (int r = 0; r < 3; ++r) {
                const f32 length = rowLength4(m, r);
                if (length < EPSILON) continue;
                for (int c = 0; c < 4; ++c) axes.m[r][c] = m.m[r][c] / length;
            }
            setPosition(axes, transformPoint(scaled(mid, s), m));
            const KxVector3 extent = scaled(local.maxpos - mid, s);
            static_cast<KxGeomOBB*>(shape.mpWorld)->mOBB = {axes, extent};
            shape.mBound = {axes.m[3][0], axes.m[3][1], axes.m[3][2], extent.length()};
            return;
        }
    }
}

bool uCnsChain::contactNode(const KxGeometry& obstacle, const KxVector3& a, const KxVector3* b, f32 radius,
                            KxContact& contact) const {
    return nChain::contactNode(obstacle, a, b, radius, contact);
}

void uCnsChain::respondContact(NodeWork& node, const rJointChain::Node& record, NodeWork* linked,
                               const KxVector3& normal, f32 depth) {
    const f32 along = node.mForce.dot(normal);
    if (record.mFriction > 0.0f && along > 0.0f) {
        const KxVector3 slide = (node.mForce - normal * along) * record.mFriction;
        node.mForce = node.mForce - slide;
        if (linked != nullptr) linked->mForce = linked->mForce - slide;
    }
    const KxVector3 pushed = node.mPosition + normal * depth;
    node.mVelocity = node.mVelocity + (pushed - node.mPosition);
    node.mPosition = pushed;
}

// Calls fn(node, record, linked or null) for every shape of the chain's free
// nodes: a capsule per link to a node whose joint number is not above the
// node's own (so a link between two capsule nodes is tested once), else one
// sphere.
template <class Fn>
void uCnsChain::forNodeShapes(u32 c, Fn fn) {
    if (mpChain == nullptr || mppNodeWork == nullptr || c >= mNodeWorkNum || mppNodeWork[c] == nullptr) return;
    const rJointChain::Chain& chain = mpChain->getChain(c);
    NodeWork* work = mppNodeWork[c];
    for (u32 i = 0; i < chain.mNodeNum; ++i) {
        const rJointChain::Node& record = chain.nodes()[i];
        if ((record.mFlags & rJointChain::NODE_FIXED) != 0) continue;
        if (record.mColShape != rJointChain::SHAPE_CAPSULES) {
            fn(work[i], record, static_cast<NodeWork*>(nullptr));
            continue;
        }
        for (u32 j = 0; j < record.mLinkNum; ++j) {
            NodeWork& linked = work[work[i].mLinkNode[j]];
            if (linked.mJointNo <= work[i].mJointNo) fn(work[i], record, &linked);
        }
    }
}

bool uCnsChain::mayTouch(const NodeWork& node, const rJointChain::Node& record, const NodeWork* linked,
                         const KxVector4& bound) {
    KxVector3 centre = node.mPosition;
    f32 reach = record.mRadius + bound.w;
    if (linked != nullptr) {
        centre = (node.mPosition + linked->mPosition) * 0.5f;
        reach += (linked->mPosition - node.mPosition).length() * 0.5f;
    }
    const KxVector3 d{centre.x - bound.x, centre.y - bound.y, centre.z - bound.z, 0.0f};
    // A little slack keeps touching contacts, which the routines report.
    return d.dot(d) <= reach * reach * 1.0001f + EPSILON;
}

void uCnsChain::pushNodeOut(NodeWork& node, const rJointChain::Node& record, NodeWork* linked,
                            const KxGeometry& obstacle) {
    const KxVector3 end = linked != nullptr ? linked->mPosition : KxVector3{};
    KxContact contact;
    if (contactNode(obstacle, node.mPosition, linked != nullptr ? &end : nullptr, record.mRadius, contact))
        respondContact(node, record, linked, contact.normal, contact.separation);
}

void uCnsChain::collideShapes(u32 c) {
    if (mpColShape == nullptr) return;
    forNodeShapes(c, [&](NodeWork& node, const rJointChain::Node& record, NodeWork* linked) {
        for (u32 s = 0; s < mColShapeNum; ++s) {
            const ColShape& shape = mpColShape[s];
            if (shape.mpWorld != nullptr && mayTouch(node, record, linked, shape.mBound))
                pushNodeOut(node, record, linked, *shape.mpWorld);
        }
    });
}

void uCnsChain::collideColliders(u32 c) {
    forNodeShapes(c, [&](NodeWork& node, const rJointChain::Node& record, NodeWork* linked) {
        for (u32 h = 0; h < mColliderHitNum; ++h)
            if (mColliderHit[h] != nullptr) pushNodeOut(node, record, linked, *mColliderHit[h]);
    });
}

void uCnsChain::collideStatic(u32 c) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    forNodeShapes(c, [&](NodeWork& node, const rJointChain::Node& record, NodeWork* linked) {
        const NodeMotion motion{node.mPosition, node.mVelocity, node.mForce};
        if (linked == nullptr) {
            castStatic(*collision, kxCollisionDefaultParam, motion, nullptr, record.mRadius, record.mFriction);
            return;
        }
        const NodeMotion other{linked->mPosition, linked->mVelocity, linked->mForce};
        castStatic(*collision, kxCollisionDefaultParam, motion, &other, record.mRadius, record.mFriction);
    });
}

// ---- Bounds, static triangles and the collider ----

void uCnsChain::gatherStaticHits() {
    if ((!mScrCollision && !mColliderCollision) || mpChain == nullptr || mppNodeWork == nullptr) return;
    KxAABB& box = mChainBounds.mAABB;
    box.minpos = {EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, 0.0f};
    box.maxpos = {-EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, 0.0f};
    for (u32 c = 0; c < mNodeWorkNum; ++c) {
        const rJointChain::Chain& chain = mpChain->getChain(c);
        for (u32 i = 0; mppNodeWork[c] != nullptr && i < chain.mNodeNum; ++i) {
            const KxVector3& p = mppNodeWork[c][i].mPosition;
            const f32 r = chain.nodes()[i].mRadius;
            box.minpos = {std::fmin(box.minpos.x, p.x - r), std::fmin(box.minpos.y, p.y - r),
                          std::fmin(box.minpos.z, p.z - r), 0.0f};
            box.maxpos = {std::fmax(box.maxpos.x, p.x + r), std::fmax(box.maxpos.y, p.y + r),
                          std::fmax(box.maxpos.z, p.z + r), 0.0f};
        }
    }
    sCollision* collision = sCollision::getInstance();
    if (!mScrCollision || collision == nullptr) return;
    sCollision::Param param(0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true);
    param.setFilter(mSbcType, mSbcFilter, 1, true);
    collision->collectHits(mChainBounds, mStaticHits, param);
}

void uCnsChain::deleteColliderNode() {
    if (mpColliderNode != nullptr) kxDelete(mpColliderNode);
    mpColliderNode = nullptr;
    mColliderCollision = false;
    mColliderHitNum = 0;
}

void uCnsChain::createColliderNode() {
    deleteColliderNode();
    sCollision::Node* node = checked(makeColliderNode(mColliderFilter, &mChainBounds));
    if (node == nullptr) return;
    mpColliderNode = node;
    mColliderCollision = true;
}

void uCnsChain::setColliderCollision(bool on) {
    if (on) {
        createColliderNode();
    } else if (mColliderCollision) {
        deleteColliderNode();
    }
}

void uCnsChain::fileColliderQuery() {
    mColliderHitNum = 0;
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpColliderNode == nullptr) return;
    collision->getCollider().registActiveNode(mpColliderNode, mColliderType, this, &uCnsChain::onColliderHit, 0, 1);
}

void uCnsChain::onColliderHit(void* unit, u32 phase, nCollision::cCollisionNodeObject*,
                              nCollision::cCollisionNodeObject* other, KxContact*, s32, u32, u32, u32 second, bool) {
    auto* chain = static_cast<uCnsChain*>(unit);
    if (chain == nullptr || chain->mForcedInvalid || phase != 0 || other == nullptr) return;
    chain->addColliderHit(other->getGeometry(second));
}

void uCnsChain::addColliderHit(KxGeometry* geometry) {
    addHit(mColliderHit, mColliderHitNum, COLLIDER_HIT_MAX, geometry);
}
