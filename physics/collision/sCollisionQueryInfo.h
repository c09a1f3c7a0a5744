#pragma once
// The query records: one question to the static world and its answer. A
// query function builds its record on the stack, makes it the traversal
// context's record, walks the static bodies and reads the answer out. The
// kinds are plain data; callbacks that serve several kinds tell them apart
// by the record's class id.
#include <cfloat>

#include "core/object/KxObject.h"
#include "geometry/shape/KxGeomOBB.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/static/sCollisionSbcInfo.h"
#include "physics/static/sCollisionTraverse.h"

class sCollision::ScrCollisionInfoBase : public KxObject {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoBase)

public:
    ScrCollisionInfoBase() { mpStartPos = &mStartPos; mpMoveVec = &mMoveVec; }
    // No clear of mHit: nothing can read a record after it is gone.
    ~ScrCollisionInfoBase() override = default;
    ScrCollisionInfoBase(const ScrCollisionInfoBase&) = delete;
    ScrCollisionInfoBase& operator=(const ScrCollisionInfoBase&) = delete;

    bool isKind(const KxDTI& kind) const { return getDTI() == &kind; }

    KxVector3 mStartPos;
    KxVector3 mLocalStartPos;
    KxVector3 mHitStartPos;
    const KxVector3* mpStartPos = nullptr;
    KxVector3 mMoveVec;
    KxVector3 mLocalMoveVec;
    KxVector3 mHitMoveVec;
    const KxVector3* mpMoveVec = nullptr;
    SbcInfo mHit;
    const Param* mpParam = nullptr;
    u8 mHitUpdated = 0;
};

class sCollision::ScrCollisionInfo : public sCollision::ScrCollisionInfoBase {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfo)

public:
    ScrCollisionInfo() = default;
    ScrCollisionInfo(const KxVector3& start, const KxVector3& move, const KxGeometry* geometry,
                     const KxGeometry* convexGeometry);
    void setGeometries(const KxGeometry* geometry, const KxGeometry* convexGeometry) {
        mpGeometry = geometry;
        mpConvexGeometry = convexGeometry;
    }
    // The convex shape's bounds over the body-frame motion, grown into `box`
    // for spheres and capsules; other shapes leave it as it is.
    void getSweptBounds(KxAABB& box) const;

    const KxGeometry* mpGeometry = nullptr;
    const KxGeometry* mpConvexGeometry = nullptr;
    const KxGeometry* mpCurrentGeometry = nullptr;
    KxVector3 mWork[6];
};

class sCollision::ScrCollisionInfoFind : public sCollision::ScrCollisionInfo {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoFind)

public:
    ScrCollisionInfoFind() = default;
    ScrCollisionInfoFind(const KxVector3& start, const KxVector3& move, const KxGeometry* geometry,
                         const KxGeometry* convexGeometry, TriangleInfo* result)
        : ScrCollisionInfo(start, move, geometry, convexGeometry), mpResult(result) {}
    // mHitNormal in world coordinates when the hit's matrix flag is set.
    void getWorldHitNormal(KxVector3& out, const SbcInfo& hit) const;

    KxVector3 mHitPos;
    KxVector3 mHitNormal;
    KxVector4 mHitPlane;
    f32 mHitTime = FLT_MAX;
    f32 mBestSeparation = FLT_MAX;
    TriangleInfo* mpResult = nullptr;
};

class sCollision::ScrCollisionInfoCastConvex : public sCollision::ScrCollisionInfoFind {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoCastConvex)

public:
    ScrCollisionInfoCastConvex() = default;
    ScrCollisionInfoCastConvex(const KxVector3& start, const KxVector3& move, const KxGeometry* geometry,
                               const KxGeometry* convexGeometry, TriangleInfo* result, f32 skin)
        : ScrCollisionInfoFind(start, move, geometry, convexGeometry, result), mSkin(skin) {}
    // Back to no hit; the separation, contact point and normal stay.
    void resetResult();

    // The best hit's contact: point, normal (from the shape toward the
    // surface), separation and travel along the active motion.
    KxVector3 mContactPos;
    KxVector3 mContactNormal;
    f32 mSeparation = FLT_MAX;
    f32 mHitDistance = FLT_MAX;
    u8 mIsHit = 0;
    // The casts' tolerance of the better-hit test.
    f32 mSkin = 0.0f;
    u8 mContactFlag = 0;
    u8 mOverlapFlag = 0;
    // The best hit is an edge or vertex contact.
    u8 mHitEdge = 0;
    // The recorded penetrating sphere hit had the centre not in front of its face.
    u8 mHitBehind = 0;
    // The best hit is a geometry unit's element.
    u8 mGeometryHit = 0;
    // Penetrating hits count only with the shape on or in front of the face.
    u8 mFrontSideOnly = 0;
    // The sphere casts' bounds (setSphereCastBounds): grown by 0.01, and the
    // radius in three lanes.
    KxVector3 mSphereBoundsMin;
    KxVector3 mSphereBoundsMax;
    KxVector3 mSphereRadius;
};

class sCollision::ScrCollisionInfoAdjustPosition : public sCollision::ScrCollisionInfoCastConvex {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoAdjustPosition)

public:
    ScrCollisionInfoAdjustPosition() = default;
    ScrCollisionInfoAdjustPosition(const KxVector3& start, const KxVector3& move, const KxGeometry* geometry,
                                   const KxGeometry* convexGeometry, TriangleInfo* result, f32 skin,
                                   u8 enableVertical)
        : ScrCollisionInfoCastConvex(start, move, geometry, convexGeometry, result, skin),
          mEnableVertical(enableVertical) {}
    ~ScrCollisionInfoAdjustPosition() override {
        mShapeHit.clearHit();
        mProbeHit.clearHit();
    }

    bool isSphereQuery() const { return mpParam != nullptr && mpParam->mShapeMode == Param::SHAPE_SPHERE; }
    bool isCapsuleQuery() const { return mpParam != nullptr && mpParam->mShapeMode == Param::SHAPE_SEGMENT; }
    const KxVector4* getParamSphere() const { return mpParam != nullptr ? &mpParam->mSphere : nullptr; }
    const KxVector3* getParamMoveVec() const { return mpParam != nullptr ? &mpParam->mMotion : nullptr; }
    // The probe segment of a capsule or sphere query; false for other kinds
    // or while the needed pointer is unset.
    bool getProbeSegment(KxLineSegment& out) const;

    // Per-body callbacks (the box grows to take the probe in; null skips it).
    void prepareCapsule(KxAABB* box);
    void prepareCapsuleInBody(const KxMatrix44& worldToBody, KxAABB* box);
    void prepareSphere(KxAABB* box);
    void prepareSphereInBody(const KxMatrix44& worldToBody, KxAABB* box);
    // Per-triangle and per-geometry tests: the class of a stored shape contact, or 0.
    u32 testCapsuleTriangle(const SbcInfo& hit);
    u32 testSphereTriangle(const SbcInfo& hit);
    u32 testProbeTriangle(const SbcInfo& hit);
    u32 testGeometry(const KxGeometry& geometry, const SbcInfo& hit);
    // Brings the pending contacts into world coordinates.
    void finalizeContacts();

    // The traversal's callback sets of a capsule and a sphere adjustment:
    // a shape cast's callbacks first, then this record's own tests (only
    // when the record is an adjustment), the shape cast's set last.
    static const TraverseContext::CallbackSet CAPSULE_CALLBACKS[2];
    static const TraverseContext::CallbackSet SPHERE_CALLBACKS[2];

    u8 mEnableVertical = 0;
    KxLineSegment mCapsule;
    const KxLineSegment* mpCapsule = nullptr;
    KxVector4 mSphere;
    KxVector3 mSphereMoveVec;
    const KxVector4* mpSphere = nullptr;
    const KxVector3* mpSphereMoveVec = nullptr;
    u32 mShapeClass = 0;
    KxVector4 mShapePlane;
    f32 mShapeTime = FLT_MAX;
    u8 mShapePending = 0;
    u32 mProbeClass = 0;
    KxVector4 mProbePlane;
    f32 mProbeTime = FLT_MAX;
    u8 mProbePending = 0;
    u8 mStepState = 0;
    SbcInfo mShapeHit;
    SbcInfo mProbeHit;

private:
    struct Contact {
        u32* mpClass;
        KxVector4* mpPlane;
        f32* mpTime;
        u8* mpPending;
        SbcInfo* mpHit;
    };
    Contact shapeContact() { return {&mShapeClass, &mShapePlane, &mShapeTime, &mShapePending, &mShapeHit}; }
    Contact probeContact() { return {&mProbeClass, &mProbePlane, &mProbeTime, &mProbePending, &mProbeHit}; }
    u32 storeContact(const Contact& contact, f32 time, const KxVector3& normal, const KxVector3& point,
                     const SbcInfo& hit);
    void finalizeContact(const Contact& contact);
    bool acceptTriangle(const SbcInfo& hit, KxVector3 triangle[3]) const;
};

class sCollision::ScrCollisionInfoGetAreaPoly : public sCollision::ScrCollisionInfo {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoGetAreaPoly)

public:
    ScrCollisionInfoGetAreaPoly() = default;
    ScrCollisionInfoGetAreaPoly(const KxVector3& start, const KxVector3& move, const KxGeometry* geometry,
                                const KxGeometry* convexGeometry, s32 capacity, u8 useNormalLimit,
                                const KxVector3& limitDir, f32 normalLimit);
    ~ScrCollisionInfoGetAreaPoly() override { mWorkBox.mOBB = KxGeomOBB().mOBB; }

    void* mpHitTriangles = nullptr;
    void* mpTriangles = nullptr;
    s32 mCapacity = 0;
    s32 mCount = 0;
    u8 mUseNormalLimit = 0;
    KxVector3 mLimitDir;
    f32 mNormalLimit = 0.0f;
    KxGeomOBB mWorkBox;
};

class sCollision::ScrCollisionInfoOriginal : public sCollision::ScrCollisionInfo {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoOriginal)

public:
    using HitCallback = s32 (*)(void* user, const SbcInfo& hit, u64 userValue, s32 argument);
    using StepCallback = void (*)(void* user, void* object, u64 userValue, void* user2);

    ScrCollisionInfoOriginal() = default;
    ScrCollisionInfoOriginal(void* user, HitCallback hitCallback, StepCallback stepCallback, u64 userValue)
        : mpUser(user), mpHitCallback(hitCallback), mpStepCallback(stepCallback), mUserValue(userValue) {}
    // 0 without a hit callback.
    s32 callHit(const SbcInfo& hit, s32 argument) const {
        return mpHitCallback != nullptr ? mpHitCallback(mpUser, hit, mUserValue, argument) : 0;
    }
    void callStep(void* object) const {
        if (mpUser != nullptr && mpStepCallback != nullptr) mpStepCallback(mpUser, object, mUserValue, mpUser);
    }

    void* mpUser = nullptr;
    HitCallback mpHitCallback = nullptr;
    StepCallback mpStepCallback = nullptr;
    u64 mUserValue = 0;
};

class sCollision::ScrCollisionInfoPreTraverse : public sCollision::ScrCollisionInfo {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoPreTraverse)

public:
    ScrCollisionInfoPreTraverse() = default;
};

// Built like ScrCollisionInfo and made only through its class record.
class sCollision::ScrCollisionInfoFind4 : public sCollision::ScrCollisionInfoBase {
    KX_DECLARE_CLASS(sCollision::ScrCollisionInfoFind4)

public:
    ScrCollisionInfoFind4() = default;

    // The rest of ScrCollisionInfo's layout, as its default constructor
    // leaves it (null shapes, zero work vectors); nothing reads it.
    alignas(16) u8 mUnread[sizeof(ScrCollisionInfo) - sizeof(ScrCollisionInfoBase)] = {};
};
