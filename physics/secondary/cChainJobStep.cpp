// The full step of one chain and the shape copies of a job run.
#include "core/math/KxRandom.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxCopyObjectData.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/secondary/cChainJob.h"

namespace {

constexpr f32 RANDOM_SCALE = 1.0f / 65536.0f;

// A copy made in `block` as the class the type names, with the source's
// values; null for a type above 3. The passes read a type-3 shape as the
// two corners of a box, the first two vectors of either box object's data,
// so its copy is a box holding just those.
KxGeometry* copyShape(void* block, u32 type, const KxGeometry& source) {
    KxGeometry* copy = nullptr;
    u64 size = 0;
    switch (type) {
        case CHAIN_COLLIDER_SPHERE:
            copy = new (block) KxGeomSphere();
            size = sizeof(KxGeomSphere);
            break;
        case CHAIN_COLLIDER_CAPSULE:
            copy = new (block) KxGeomCapsule();
            size = sizeof(KxGeomCapsule);
            break;
        case CHAIN_COLLIDER_AABB:
        case CHAIN_COLLIDER_OBB:
            copy = new (block) KxGeomAABB();
            size = sizeof(KxGeomAABB);
            break;
        default:
            return nullptr;
    }
    kxCopyObjectData(copy, &source, size, 0, __LINE__);
    return copy;
}

constexpr u64 copyRoom() {
    u64 room = sizeof(KxGeomSphere);
    room = room < sizeof(KxGeomCapsule) ? sizeof(KxGeomCapsule) : room;
    room = room < sizeof(KxGeomAABB) ? sizeof(KxGeomAABB) : room;
    return room < sizeof(KxGeomOBB) ? sizeof(KxGeomOBB) : room;
}

}  // namespace

void cChainJob::integrate(const SubStepPass* extra) {
    const cChainParam& param = *mpParam;
    const f32 a = param.mStepTime * mpChainInfo->mTimeRate;
    for (u32 s = 0; s < param.mSolve; ++s) {
        moveColliders();
        for (u32 n = 0; n < nodeNum(); ++n) {
            if (mpChainInfo->mType == CHAIN_TYPE_SPRING) calcSpringForce();
            if (mpChainInfo->mType == CHAIN_TYPE_FOLLOW) calcFollowForce();
            if (extra != nullptr) extra->mpRun(extra->mpOwner, STAGE_BEFORE_COLLIDE);
            collide();
            if (extra != nullptr) extra->mpRun(extra->mpOwner, STAGE_AFTER_COLLIDE);
            limitAngle();
            integrateNodes(a / f32(param.mSolve * nodeNum()));
        }
    }
    damp(a);
    writeBack();
}

bool cChainJob::mapped(u32 i) const {
    if (mpJointNoMap == nullptr) return true;
    const u32 jointNo = nodeInfo(i).mJointNo;
    return jointNo < uJointAnimator::JOINT_MAP_SIZE && mpJointNoMap[jointNo] != uJointAnimator::NO_JOINT &&
           mpJointNoMap[jointNo] < mJointNum;
}

void cChainJob::integrateNodes(f32 h) {
    for (u32 i = 0; i < nodeNum(); ++i) {
        const ChainNodeInfo& info = nodeInfo(i);
        if ((info.mFlag & CHAIN_NODE_FIXED) || !mapped(i)) continue;
        ChainNodeWork& node = mpNodeWork[i];
        const f32 share = info.mMass > 0.0f ? h / info.mMass : h;
        node.mVelocity.x += node.mForce.x * share;
        node.mVelocity.y += node.mForce.y * share;
        node.mVelocity.z += node.mForce.z * share;
        node.mPos.x += node.mVelocity.x * h;
        node.mPos.y += node.mVelocity.y * h;
        node.mPos.z += node.mVelocity.z * h;
    }
}

void cChainJob::damp(f32 a) {
    const f32 f = mpParam->mSpeedDump * mpChainInfo->mDampScale;
    for (u32 i = 0; i < nodeNum(); ++i) {
        if (!mapped(i)) continue;
        KxVector3& v = mpNodeWork[i].mVelocity;
        const f32 e = 1.0f - a * nodeInfo(i).mDamp;
        f32 g = 1.0f - f * a;
        if (mpParam->mRandomDumpingFlag) {
            const f32 r = f32(kxGlobalRandom.next() & 0xFFFFu);
            g = 1.0f - r * f * RANDOM_SCALE * a;
        }
        v.x = v.x * e * g;
        v.y = v.y * e * g;
        v.z = v.z * e * g;
    }
}

void cChainJob::loadShapes() {
    const u32 n = mpParam->mColInfoNum;
    if (n == 0 || mpColInfo == nullptr) return;
    mppShape = static_cast<KxGeometry**>(kxGlobalAlloc(u64{n} * sizeof(KxGeometry*)));
    if (mppShape == nullptr) return;
    for (u32 k = 0; k < n; ++k) {
        mppShape[k] = nullptr;
        const ChainColInfo& col = mpColInfo[k];
        if (col.mpShape == nullptr || col.mShapeType > CHAIN_COLLIDER_OBB) continue;
        void* block = kxGlobalAlloc(copyRoom());
        if (block != nullptr) mppShape[k] = copyShape(block, col.mShapeType, *col.mpShape);
    }
}

void cChainJob::finish() {
    if ((mPassKind != PASS_COLLIDE && mPassKind != PASS_STEP) || mppShape == nullptr) return;
    for (u32 k = 0; k < mpParam->mColInfoNum; ++k) {
        if (mppShape[k] == nullptr) continue;
        kxDelete(mppShape[k], 0);
        kxGlobalFree(mppShape[k]);
    }
    kxGlobalFree(mppShape);
    mppShape = nullptr;
}
