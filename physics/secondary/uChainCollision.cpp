// The chain unit's colliders, bounds, collider node and its own two
// collision passes.
#include <cmath>
#include <cstring>

#include "core/memory/KxAllocatorSlots.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "model/animated/uModel.h"
#include "physics/chain/nChainContact.h"
#include "physics/collision/sCollisionCollider.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/uChain.h"

namespace {

constexpr f32 EMPTY_BOUND = 3.4028235e38f;
constexpr KxQuaternion IDENTITY{0.0f, 0.0f, 0.0f, 1.0f};

KxVector3 vec(const f32 v[3]) { return {v[0], v[1], v[2], 0.0f}; }

// Rx·Ry·Rz of the description's angles, for row vectors.
KxMatrix44 boxRotation(const f32 angles[3]) {
    return KxMatrix44::rotationX(angles[0]) * KxMatrix44::rotationY(angles[1]) * KxMatrix44::rotationZ(angles[2]);
}

KxVector3 rowLengths(const KxMatrix44& m) { return {chainRowLength(m, 0), chainRowLength(m, 1), chainRowLength(m, 2), 0.0f}; }

f32 safeDiv(f32 v, f32 d) { return d > CHAIN_EPSILON ? v / d : v; }

}  // namespace

// ---- The collision resource and the collider records ----

void uChain::releaseColInfo() {
    for (u32 k = mColInfoAlloc; k-- > 0;)
        if (mpColInfo[k].mpShape != nullptr) kxDelete(mpColInfo[k].mpShape);
    kxGlobalFree(mpColInfo);
    mpColInfo = nullptr;
    mppColShape = nullptr;
    mColInfoAlloc = 0;
}

void uChain::setCollision(rChainCollision* collision) {
    cResource* held = mpCollision;
    if (mpCollision != nullptr) {
        releaseColInfo();
        mCP.mColInfoNum = 0;
    }
    nChain::rebindResource(held, collision);
    mpCollision = collision;
    if (collision == nullptr) return;
    mCP.mColInfoNum = collision->getShapeNum();
    mCollisionRevision = collision->getChangeStamp();
    if (mCP.mColInfoNum == 0) return;
    // The records and, after them, the shape pointers the collision pass reads.
    const u64 records = sizeof(ChainColInfo) * mCP.mColInfoNum;
    void* block = checked(kxGlobalAlloc(records + sizeof(KxGeometry*) * mCP.mColInfoNum));
    if (block == nullptr) return;
    std::memset(block, 0, records + sizeof(KxGeometry*) * mCP.mColInfoNum);
    mpColInfo = static_cast<ChainColInfo*>(block);
    mppColShape = reinterpret_cast<KxGeometry**>(static_cast<u8*>(block) + records);
    mColInfoAlloc = mCP.mColInfoNum;
    buildColliders();
}

void uChain::buildColliders() {
    if (mpColliderNode != nullptr) createColliderNode();
    if (mpCollision == nullptr || mForcedInvalid) return;
    mCP.mColInfoNum = mpCollision->getShapeNum();
    mStaticColEnable = mCP.mColInfoNum != 0 && mpColInfo != nullptr;
    for (u32 k = 0; k < mColInfoAlloc && !mForcedInvalid; ++k) buildCollider(k);
    finishColliders();
}

void uChain::buildCollider(u32 k) {
    const rChainCollision::Shape& a = mpCollision->getShapes()[k];
    ChainColInfo& c = mpColInfo[k];
    c.mFlag = a.mFlags;
    c.mShapeType = a.mKind;
    c.mMatrix = a.mKind == CHAIN_COLLIDER_OBB ? boxRotation(a.mAngles) : KxMatrix44::identity();
    c.mLastQuat = c.mPrevQuat = c.mQuat = IDENTITY;
    c.mLastPos = c.mMovePos = c.mPos = {};
    c.mMoveRate = 0.0f;
    c.mMoveRateStep = 1.0f;
    c.mMoveStep = {};
    c.mScale = {1.0f, 1.0f, 1.0f, 0.0f};
    const uModel* colModel = getColModel();
    const uModel::Joint* carrier = (a.mFlags & rChainCollision::FLAG_ATTACHED) != 0 ? jointOf(colModel, a.mJointNo) : nullptr;
    KxGeometry* shape = nullptr;
    if (a.mKind == CHAIN_COLLIDER_SPHERE) {
        auto* sphere = checked(kxNew<KxGeomSphere>());
        if (sphere == nullptr) return;
        const f32 scale = carrier != nullptr ? chainRowLength(carrier->mWorldMatrix, 1) : 1.0f;
        sphere->mSphere = {{a.mPoint0[0], a.mPoint0[1], a.mPoint0[2]}, a.mRadius * scale};
        shape = sphere;
    } else if (a.mKind == CHAIN_COLLIDER_CAPSULE) {
        auto* capsule = checked(kxNew<KxGeomCapsule>());
        if (capsule == nullptr) return;
        KxVector3 p0 = vec(a.mPoint0);
        KxVector3 p1 = vec(a.mPoint1);
        f32 radius = a.mRadius;
        if (carrier != nullptr) {
            const KxMatrix44& d = carrier->mWorldMatrix;
            const KxVector3 s = rowLengths(d);
            radius = a.mRadius * s.y;
            p0 = {safeDiv(p0.x, s.x), safeDiv(p0.y, s.y), safeDiv(p0.z, s.z), 0.0f};
            p1 = {safeDiv(p1.x, s.x), safeDiv(p1.y, s.y), safeDiv(p1.z, s.z), 0.0f};
            const uModel::Joint* second = a.hasSecondJoint() ? jointOf(colModel, a.mJointNo2) : nullptr;
            if (second != nullptr) {
                // The vector from D to E in D's unscaled frame, plus the offset.
                const KxVector3 e = chainTranslation(second->mWorldMatrix) - chainTranslation(d);
                const f32 ev[3] = {safeDiv(e.x, s.x), safeDiv(e.y, s.y), safeDiv(e.z, s.z)};
                const f32 sv[3] = {s.x, s.y, s.z};
                f32 out[3];
                for (int i = 0; i < 3; ++i) {
                    out[i] = a.mPoint1[i];
                    for (int j = 0; j < 3; ++j) out[i] += ev[j] * safeDiv(d.m[i][j], sv[j]);
                }
                p0 = vec(a.mPoint0);
                p1 = vec(out);
            }
        }
        capsule->mCapsule = {p0, p1, radius};
        shape = capsule;
    } else if (a.mKind == CHAIN_COLLIDER_AABB || a.mKind == CHAIN_COLLIDER_OBB) {
        auto* box = checked(kxNew<KxGeomAABB>());
        if (box == nullptr) return;
        const KxVector3 half = vec(a.mPoint1) * 0.5f;
        box->mAABB = {vec(a.mPoint0) - half, vec(a.mPoint0) + half};
        shape = box;
    } else {
        return;
    }
    if (c.mpShape != nullptr) kxDelete(c.mpShape);
    c.mpShape = shape;
    mppColShape[k] = shape;
}

void uChain::updateColliders() {
    const uModel* colModel = getColModel();
    if (colModel == nullptr || !mStaticColEnable || mpColInfo == nullptr) return;
    const u32 solve = mCP.mSolve;
    for (u32 k = 0; k < mColInfoAlloc; ++k) {
        const rChainCollision::Shape& a = mpCollision->getShapes()[k];
        ChainColInfo& c = mpColInfo[k];
        const uModel::Joint* carrier = jointOf(colModel, a.mJointNo);
        if ((c.mFlag & CHAIN_COLLIDER_MOVING) == 0 || carrier == nullptr) {
            c.mScale = {1.0f, 1.0f, 1.0f, 0.0f};
            continue;
        }
        KxMatrix44 m = carrier->mWorldMatrix;
        if (a.mKind == CHAIN_COLLIDER_OBB) {
            const KxMatrix44 turned = boxRotation(a.mAngles) * m;
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 4; ++col) m.m[r][col] = turned.m[r][col];
        }
        c.mTargetMatrix = m;
        c.mScale = rowLengths(m);
        c.mPos = chainTranslation(m);
        KxMatrix44 unit = m;
        const f32 s[3] = {c.mScale.x, c.mScale.y, c.mScale.z};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) unit.m[r][col] = safeDiv(unit.m[r][col], s[r]);
        c.mQuat = uModel::Joint::quaternionOf(unit);
        const f32 steps = solve > 0 ? f32(solve) : 1.0f;
        const KxVector3 d = c.mPos - c.mMovePos;
        c.mMoveStep = {d.x / steps, d.y / steps, d.z / steps, 0.0f};
        c.mMoveRateStep = 1.0f / steps;
        c.mMoveRate = 0.0f;
    }
}

void uChain::finishColliders() {
    if (mForcedInvalid || getColModel() == nullptr || !mStaticColEnable || mpColInfo == nullptr) return;
    for (u32 k = 0; k < mColInfoAlloc; ++k) {
        ChainColInfo& c = mpColInfo[k];
        if ((c.mFlag & CHAIN_COLLIDER_MOVING) == 0) continue;
        c.mLastQuat = c.mPrevQuat = c.mQuat;
        c.mLastPos = c.mMovePos = {c.mPos.x, c.mPos.y, c.mPos.z, 0.0f};
        c.mMatrix = c.mTargetMatrix;
    }
}

// ---- Bounds, the collider node and its hits ----

void uChain::updateBounds() {
    if (!mScrCollision && mpColliderNode == nullptr) return;
    KxAABB& box = mBounds.mAABB;
    box.minpos = {EMPTY_BOUND, EMPTY_BOUND, EMPTY_BOUND, 0.0f};
    box.maxpos = {-EMPTY_BOUND, -EMPTY_BOUND, -EMPTY_BOUND, 0.0f};
    for (u32 c = 0; mpChain != nullptr && c < mNodeWorkNum; ++c) {
        for (u32 i = 0; mppNodeWork[c] != nullptr && i < chainInfo(c).mNodeNum; ++i) {
            const KxVector3& p = mppNodeWork[c][i].mPos;
            const f32 r = nodeInfo(c, i).mRadius;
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
    collision->collectHits(mBounds, mHitBuffer, param);
}

void uChain::move() {
    if (mForcedInvalid) return;
    updateBounds();
    sCollision* collision = sCollision::getInstance();
    if (mpColliderNode == nullptr) return;
    mHitNum = 0;
    if (collision == nullptr) return;
    collision->getCollider().registPassiveNode(mpColliderNode, mColliderType);
    collision->getCollider().registActiveNode(mpColliderNode, mColliderType, this, &uChain::onColliderHit, 0, 1);
}

void uChain::deleteColliderNode() {
    if (mpColliderNode != nullptr) kxDelete(mpColliderNode);
    mpColliderNode = nullptr;
    mColliderCollision = false;
    mHitNum = 0;
}

void uChain::createColliderNode() {
    deleteColliderNode();
    sCollision::Node* node = checked(nChain::makeColliderNode(mColliderFilter, &mBounds));
    if (node == nullptr) return;
    mpColliderNode = node;
    mColliderCollision = true;
}

void uChain::setColliderCollision(bool on) {
    if (on) {
        createColliderNode();
    } else {
        deleteColliderNode();
    }
}

KxObject* uChain::getColliderNodeValue() const { return mpColliderNode; }
nCollision::cCollisionNodeObject* uChain::getColliderNode() const { return mpColliderNode; }

void uChain::onColliderHit(void* unit, u32 kind, nCollision::cCollisionNodeObject*,
                           nCollision::cCollisionNodeObject* other, KxContact*, s32, u32, u32, u32 second, bool) {
    auto* chain = static_cast<uChain*>(unit);
    if (chain == nullptr || chain->mForcedInvalid || kind != 0 || other == nullptr) return;
    chain->addHit(other->getGeometry(second));
}

void uChain::addHit(KxGeometry* geometry) { nChain::addHit(mHit, mHitNum, HIT_MAX, geometry); }

// ---- The unit's own collision passes ----

// Calls fn(node, record, linked or null, against-velocity for capsules) for
// every shape of the chain's free nodes: a capsule per usable link from the
// node with the larger or equal joint number, else one sphere.
template <class Fn>
void uChain::forNodeShapes(u32 c, Fn fn) {
    if (mpChain == nullptr || c >= mNodeWorkNum || mppNodeWork[c] == nullptr) return;
    const u32 n = chainInfo(c).mNodeNum;
    ChainNodeWork* work = mppNodeWork[c];
    for (u32 i = 0; i < n; ++i) {
        const ChainNodeInfo& record = nodeInfo(c, i);
        if ((record.mFlag & CHAIN_NODE_FIXED) != 0 || jointIndex(record.mJointNo) == mJointNum) continue;
        if (record.mShape != CHAIN_SHAPE_CAPSULES) {
            fn(work[i], record, static_cast<ChainNodeWork*>(nullptr));
            continue;
        }
        const u32 links = record.mLinkNum <= CHAIN_MAX_LINKS ? record.mLinkNum : 0;
        for (u32 j = 0; j < links; ++j) {
            if (work[i].mLinkNode[j] >= n) continue;
            ChainNodeWork& linked = work[work[i].mLinkNode[j]];
            if (work[i].mJointNo >= linked.mJointNo) fn(work[i], record, &linked);
        }
    }
}

void uChain::collideColliderNode(u32 c) {
    forNodeShapes(c, [&](ChainNodeWork& node, const ChainNodeInfo& record, ChainNodeWork* linked) {
        for (u32 h = 0; h < mHitNum; ++h) {
            const KxGeometry* obstacle = mHit[h];
            KxContact contact;
            const KxVector3 end = linked != nullptr ? linked->mPos : KxVector3{};
            if (obstacle == nullptr || !nChain::contactNode(*obstacle, node.mPos, linked != nullptr ? &end : nullptr,
                                                    record.mRadius, contact))
                continue;
            const KxVector3& n = contact.normal;
            // Spheres against round shapes and capsules against oriented
            // boxes weigh the velocity; the other pairs the force.
            const bool round = obstacle->mType == KX_GEOM_SPHERE || obstacle->mType == KX_GEOM_CAPSULE;
            const bool byVelocity = linked != nullptr ? obstacle->mType == KX_GEOM_OBB : round;
            const f32 p = n.dot(byVelocity ? node.mVelocity : node.mForce);
            if (record.mFriction > 0.0f && p > 0.0f) {
                const KxVector3 change = (node.mForce - n * p) * record.mFriction;
                node.mForce = node.mForce - change;
                if (linked != nullptr) linked->mForce = linked->mForce - change;
            }
            const KxVector3 moved = node.mPos + n * contact.separation;
            node.mVelocity = node.mVelocity + (moved - node.mPos);
            node.mPos = {moved.x, moved.y, moved.z, 0.0f};
        }
    });
}

void uChain::collideStaticBody(u32 c) {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr) return;
    forNodeShapes(c, [&](ChainNodeWork& node, const ChainNodeInfo& record, ChainNodeWork* linked) {
        const nChain::NodeMotion motion{node.mPos, node.mVelocity, node.mForce};
        if (linked == nullptr) {
            nChain::castStatic(*collision, kxCollisionDefaultParam, motion, nullptr, record.mRadius, record.mFriction);
            return;
        }
        const nChain::NodeMotion other{linked->mPos, linked->mVelocity, linked->mForce};
        nChain::castStatic(*collision, kxCollisionDefaultParam, motion, &other, record.mRadius, record.mFriction);
    });
}
