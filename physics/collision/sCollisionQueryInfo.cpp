#include "physics/collision/sCollisionQueryInfo.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxMatrixOps.h"
#include "physics/static/nSbcBox.h"

KX_DEFINE_CLASS(sCollision::ScrCollisionInfoBase, KxObject, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfo, sCollision::ScrCollisionInfoBase, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoFind, sCollision::ScrCollisionInfo, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoCastConvex, sCollision::ScrCollisionInfoFind, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoAdjustPosition, sCollision::ScrCollisionInfoCastConvex, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoGetAreaPoly, sCollision::ScrCollisionInfo, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoOriginal, sCollision::ScrCollisionInfo, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoPreTraverse, sCollision::ScrCollisionInfo, 0);
KX_DEFINE_CLASS(sCollision::ScrCollisionInfoFind4, sCollision::ScrCollisionInfoBase, 0);

sCollision::ScrCollisionInfo::ScrCollisionInfo(const KxVector3& start, const KxVector3& move,
                                               const KxGeometry* geometry, const KxGeometry* convexGeometry)
    : mpGeometry(geometry), mpConvexGeometry(convexGeometry) {
    mStartPos = {start.x, start.y, start.z, 0.0f};
    mLocalStartPos = mStartPos;
    mMoveVec = {move.x, move.y, move.z, 0.0f};
    mLocalMoveVec = mMoveVec;
}

void sCollision::ScrCollisionInfo::getSweptBounds(KxAABB& box) const {
    if (mpConvexGeometry == nullptr) return;
    const KxVector3& s = mLocalStartPos;
    const KxVector3 e = mLocalStartPos + mLocalMoveVec;
    KxAABB swept = nSbcBox::empty();
    if (const KxGeomSphere* sphere = kxGeomAs<KxGeomSphere>(*mpConvexGeometry)) {
        const KxVector3 c{sphere->mSphere.pos.x, sphere->mSphere.pos.y, sphere->mSphere.pos.z, 0.0f};
        const f32 margin = sphere->mSphere.r + 0.01f;
        nSbcBox::grow(swept, s + c, margin);
        nSbcBox::grow(swept, e + c, margin);
    } else if (const KxGeomCapsule* capsule = kxGeomAs<KxGeomCapsule>(*mpConvexGeometry)) {
        const f32 margin = capsule->mCapsule.r + 0.001f;
        for (const KxVector3& p : {capsule->mCapsule.p0, capsule->mCapsule.p1}) {
            nSbcBox::grow(swept, s + p, margin);
            nSbcBox::grow(swept, e + p, margin);
        }
    } else {
        return;
    }
    box = swept;
}

void sCollision::ScrCollisionInfoFind::getWorldHitNormal(KxVector3& out, const SbcInfo& hit) const {
    out = mHitNormal;
    if (hit.mpWorldMatrix == nullptr || hit.mFlgMatrix != 1) return;
    out = kxTransformDirection(mHitNormal, *hit.mpWorldMatrix).normalized();
}

void sCollision::ScrCollisionInfoCastConvex::resetResult() {
    mHitTime = FLT_MAX;
    mBestSeparation = FLT_MAX;
    mHitDistance = FLT_MAX;
    mIsHit = 0;
    mContactFlag = 0;
    mOverlapFlag = 0;
    mHitEdge = 0;
    mHitBehind = 0;
    mGeometryHit = 0;
}

sCollision::ScrCollisionInfoGetAreaPoly::ScrCollisionInfoGetAreaPoly(
    const KxVector3& start, const KxVector3& move, const KxGeometry* geometry, const KxGeometry* convexGeometry,
    s32 capacity, u8 useNormalLimit, const KxVector3& limitDir, f32 normalLimit)
    : ScrCollisionInfo(start, move, geometry, convexGeometry),
      mCapacity(capacity),
      mUseNormalLimit(useNormalLimit),
      mLimitDir{limitDir.x, limitDir.y, limitDir.z, 0.0f},
      mNormalLimit(normalLimit) {}
