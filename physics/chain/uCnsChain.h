#pragma once
// uCnsChain: chains of model joints that swing on top of the animation under
// gravity, damping, springs and forces, with angle limits, kept out of a
// collision model's shapes, colliders and static collision. The chains come
// from an rJointChain; one child constraint per node is hooked on the node's
// joint. The first child the model reaches in a frame runs the whole step,
// and every child then writes its joint from the simulated pose.
//
// The unit itself hooks on no joint; its children report the joints the step
// reads (the top nodes' parents, the shapes' joints) as their dependencies,
// so the model computes those first.
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "geometry/shape/KxGeomAABB.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/chain/nChainSweep.h"
#include "physics/chain/rChainCollision.h"
#include "physics/chain/rJointChain.h"
#include "physics/constraint/uConstraint.h"
#include "physics/secondary/cChainJob.h"

class KxGeometry;
struct KxContact;
namespace nCollision {
class cCollisionNodeObject;
}

class uCnsChain : public uConstraint {
    KX_DECLARE_CLASS(uCnsChain)

public:
    class cCnsChild;

    static constexpr u32 MAX_LINKS = rJointChain::MAX_LINKS;
    static constexpr u32 JOINT_MAP_SIZE = 256;
    static constexpr u32 COLLIDER_HIT_MAX = 8;
    static constexpr u32 STABILIZE_STEPS = 64;
    static constexpr u32 STABILIZE_DEMO_STEPS = 16;
    static constexpr f32 FRAME_TIME_LIMIT = 2.0f;
    // Node roles and link kinds.
    static constexpr u32 ROLE_INNER = 0;
    static constexpr u32 ROLE_TOP = 1;
    static constexpr u32 ROLE_END = 2;
    static constexpr u32 LINK_SHALLOWER = 4;
    static constexpr u32 LINK_SAME_DEPTH = 8;
    static constexpr u32 LINK_DEEPER = 16;

    struct NodeWork {
        KxMatrix44 mMatrix;
        KxVector3 mVelocity;
        KxVector3 mPosition;
        KxVector3 mPrevPosition;
        KxVector3 mForce;
        KxVector3 mExforce;
        KxVector3 mRandomForce;
        KxVector3 mLinkDir[MAX_LINKS];
        f32 mLinkLength[MAX_LINKS];
        f32 mLinkUnscaledLength[MAX_LINKS];
        u32 mLinkNode[MAX_LINKS];
        u32 mLinkKind[MAX_LINKS];
        u32 mRole;
        u32 mJointNo;
    };
    struct JointPose {
        KxMatrix44 mMatrix;
        KxVector3 mScale;
        KxQuaternion mQuat;
        KxVector3 mPos;
    };
    struct ChainParam {
        u32 mChainInfoNum = 0;
        u32 mColInfoNum = 0;
        f32 mFrameTime = 1.0f;
        f32 mGravity = 0.98f;
        f32 mSpeedDump = 0.0f;
        u32 mSolve = 2;
        bool mTransApplyWorld = true;
        bool mExforceFlag = false;
        bool mExforceApplyWorld = false;
        bool mRandomDumpingFlag = true;
        f32 mMotionBlendRatio = 0.0f;
        KxVector3 mRandomExforce;
        KxVector3 mConstantExforce;
        f32 mRandomForceStep = 10.0f;
        f32 mRandomPhase = 0.0f;
        f32 mRandomTimer = 0.0f;
        f32 mTimeScale = 1.0f;
        f32 mLooseRange = 0.2f;
        f32 mBendRegistRatio = 0.0f;
        u32 mStabilizeRequest = 0;
    };
    struct ColShape {
        u32 mFlags;
        u32 mKind;
        KxVector3 mScale;
        KxMatrix44 mMatrix;
        KxMatrix44 mAttachMatrix;
        KxQuaternion mRot;
        KxQuaternion mStartRot;
        KxQuaternion mSavedRot;
        KxVector3 mPos;
        KxVector3 mInterpPos;
        KxVector3 mSavedPos;
        f32 mT;
        f32 mSubStepFraction;
        KxVector3 mStep;
        KxGeometry* mpGeometry;
        // The shape in world space for the current sub-step, and a sphere
        // around it (centre, radius) that rejects nodes far from it.
        KxGeometry* mpWorld;
        KxVector4 mBound;
    };

    uCnsChain();
    ~uCnsChain() override;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    void move() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void requestDelete() override;
    u32 getDependJointNum() override { return 0; }
    uModel::Joint* getDependJoint(u32) override { return nullptr; }
    void setPriority(u32 priority) override;
    using uConstraint::updateJoint;
    void updateJoint(uModel::Joint*, uModel*) override {}
    void relink() override;
    void unlink() override;
    cResource* getResource() override { return nullptr; }
    void setModel(uModel* model) override;
    // Added operations, in this order.
    virtual void beginSolve() {}
    // Local rotations of the simulated pose, then blendJointRotations.
    virtual void extractJointRotations();
    // Those rotations turned toward identity by mPoseBlendRatio and the
    // simulated matrices rebuilt from them.
    virtual void blendJointRotations();
    virtual void solveChains();
    // Called at the end of stabilize.
    virtual void endStabilize() {}

    // ---- The unit (uCnsChain.cpp) ----
    void setChain(rJointChain* chain);
    rJointChain* getChain() const { return mpChain; }
    void restart();
    void bindModel(uModel* model);
    void setupNodes();
    void buildChildren();
    void releaseChildren();

    // ---- The simulation (uCnsChainSolve.cpp) ----
    // A child's joint update: the frame step when one is due, then the
    // joint's world matrix from the simulated pose.
    void updateJoint(u32 jointIndex, bool positionOnly);
    void stepFrame();
    void captureAnimatedJoints();
    void solveChain(u32 chain);
    void writeBackPoses(u32 chain);
    void stabilize(u32 steps);
    void stabilizeForDemo(u32 steps) { mCP.mStabilizeRequest = steps; }

    // ---- The collision (uCnsChainCollision.cpp) ----
    void setCollision(rChainCollision* collision);
    rChainCollision* getCollision() const { return mpCollision; }
    bool isColliderCollision() const { return mColliderCollision; }
    void setColliderCollision(bool on);
    void setupCollisionShapes();
    void updateShapeTransforms();
    void resetShapeInterpolation();
    void interpolateShapes();
    void settleShapes();
    void gatherStaticHits();
    void collideShapes(u32 chain);
    void collideColliders(u32 chain);
    void collideStatic(u32 chain);
    // The collider's contact callback: the other node's geometry joins the
    // frame's hits (eight at most; a further one replaces the eighth).
    static void onColliderHit(void* unit, u32 phase, nCollision::cCollisionNodeObject* node,
                              nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32 zero,
                              u32 first, u32 second, bool flag);
    void addColliderHit(KxGeometry* geometry);

    uModel* getColModel() const;
    void setColModel(uModel* model);
    u32 getChildNum() const { return mChildNum; }
    cCnsChild* getChild(u32 index) const { return index < mChildNum ? mppChild[index] : nullptr; }
    u32 getDependJointIndexNum() const { return mDependJointNum; }
    u8 getDependJointIndex(u32 i) const { return mpDependJoint[i]; }
    const NodeWork* getNodeWork(u32 chain) const { return chain < mCP.mChainInfoNum && mppNodeWork ? mppNodeWork[chain] : nullptr; }
    const JointPose* getSimPose() const { return mpSimPose; }
    const JointPose* getAnimPose() const { return mpAnimPose; }
    const ColShape* getColShapes() const { return mpColShape; }
    u32 getColliderHitNum() const { return mColliderHitNum; }
    KxGeometry* getColliderHit(u32 i) const { return i < mColliderHitNum ? mColliderHit[i] : nullptr; }
    const KxGeomAABB& getChainBounds() const { return mChainBounds; }
    const cCollisionHitBuffer& getStaticHits() const { return mStaticHits; }
    bool isForcedInvalid() const { return mForcedInvalid; }
    nCollision::cCollisionNodeObject* getColliderNode() const;
    const cChainJob& getChainJob() const { return mChainJob; }

    f32 mPoseBlendRatio = 1.0f;
    ChainParam mCP;
    bool mScrCollision = false;
    u32 mSbcType = 0x7FFFFFFF;
    u32 mSbcFilter = 0x3FFFFFFF;
    u32 mColliderType = 1;
    u32 mColliderFilter = 0x3FFFFFFF;
    bool mStaticColEnable = false;

private:
    // Sets "mForcedInvalid" when `block` is null; the block.
    template <class T>
    T* checked(T* block) {
        if (block == nullptr) mForcedInvalid = true;
        return block;
    }
    void* allocUnit(u64 size);
    void freeUnit(void* block);
    void releaseNodeWork();
    void releasePoseArrays();
    void releaseColShapes();
    void captureReferencePose();
    bool resourceChanged(const cResource* resource, u32 stamp) const;
    void buildNode(u32 chain, u32 node, const u8* depth);
    void markDependencies(u8* marks);
    void fileColliderQuery();
    void createColliderNode();
    void deleteColliderNode();
    bool isModelReady(const uModel* model) const;
    const uModel::Joint* modelJoint(u32 jointNo) const;
    const uModel::Joint* colJoint(u32 jointNo) const;
    // A free node of one step with the terms its passes read, gathered once
    // per step: the passes run nodes x sub-steps times.
    struct StepNode {
        u32 mIndex;
        u32 mLinkNum;
        f32 mAccel;  // sub-step time over mass
        f32 mWeight;  // the gravity force, negative
        f32 mSpring;
        f32 mBend;
        f32 mLinkDamping;
    };
    // Force passes and angle limits of one chain.
    void applyLinkForces(NodeWork* work, const StepNode* nodes, u32 count);
    // The lanes of the link sweep from a chain's nodes, and back: the sweep
    // runs a chain whose links all point to earlier nodes when nothing runs
    // between the force pass and the moves, so every node of a pass reads
    // unmoved neighbours.
    void loadSweep(u32 nodeNum, const NodeWork* work, const StepNode* nodes, u32 count);
    void storeSweep(NodeWork* work, const StepNode* nodes, u32 count);
    void applyLinkForce(NodeWork* work, const StepNode& step) const;
    void applyShapeForces(const rJointChain::Chain& chain, NodeWork* work);
    void limitAngles(const rJointChain::Chain& chain, NodeWork* work);
    void drawExternalForces(const rJointChain::Chain& chain, NodeWork* work, bool redraw);
    // The contact answers of the passes.
    void respondContact(NodeWork& node, const rJointChain::Node& record, NodeWork* linked, const KxVector3& normal,
                        f32 depth);
    bool contactNode(const KxGeometry& obstacle, const KxVector3& a, const KxVector3* b, f32 radius,
                     KxContact& contact) const;
    // The node's sphere, or its capsule to `linked`, against one obstacle.
    void pushNodeOut(NodeWork& node, const rJointChain::Node& record, NodeWork* linked, const KxGeometry& obstacle);
    // False when the node's sphere or capsule cannot reach the bound.
    static bool mayTouch(const NodeWork& node, const rJointChain::Node& record, const NodeWork* linked,
                         const KxVector4& bound);
    // The shape's world-space geometry from its current matrix and scale.
    static void placeWorldShape(ColShape& shape);
    template <class Fn>
    void forNodeShapes(u32 chain, Fn fn);
    KxMatrix44 jointWorld(u32 jointIndex, bool positionOnly, const KxMatrix44& simulated) const;

    // Property access.
    cResource* getChainValue() { return mpChain; }
    void setChainValue(cResource* resource);
    cResource* getCollisionValue() { return mpCollision; }
    void setCollisionValue(cResource* resource);
    KxObject* getColModelValue() const;
    void setColModelValue(KxObject* object);
    KxObject* getColliderNodeValue() const;
    bool getColliderCollisionValue() const { return mColliderCollision; }
    void setColliderCollisionValue(bool on) { setColliderCollision(on); }
    void restartEvent() { restart(); }

    uModel* mpPrevModel = nullptr;
    JointPose* mpAnimPose = nullptr;
    JointPose* mpSimPose = nullptr;
    u32 mJointNum = 0;
    u8* mpJointNoMap = nullptr;
    KxMatrix44* mpRefLocalMat = nullptr;
    KxMatrix44* mpRefInvMat = nullptr;
    KxQuaternion* mpLocalRot = nullptr;
    bool mPoseReady = false;
    bool mForcedInvalid = false;
    rJointChain* mpChain = nullptr;
    u32 mChainStamp = 0;
    NodeWork** mppNodeWork = nullptr;
    u32 mNodeWorkNum = 0;
    // Lanes for the longest chain, bound to mpSweepBlock.
    nChain::LinkSweep mSweep;
    void* mpSweepBlock = nullptr;
    KxVector3 mPrevModelPos;
    KxVector3 mModelMove;
    KxMatrix44 mModelRot = KxMatrix44::identity();
    bool mColliderCollision = false;
    cCollisionHitBuffer mStaticHits;
    cUnitRef mColModel;
    uModel* mpPrevColModel = nullptr;
    rChainCollision* mpCollision = nullptr;
    u32 mColStamp = 0;
    ColShape* mpColShape = nullptr;
    u32 mColShapeNum = 0;
    KxGeomAABB mChainBounds;
    nCollision::cCollisionNodeObject* mpColliderNode = nullptr;
    KxGeometry* mColliderHit[COLLIDER_HIT_MAX] = {};
    u32 mColliderHitNum = 0;
    cChainJob mChainJob;
    cCnsChild** mppChild = nullptr;
    bool mFrameRequest = true;
    u32 mChildNum = 0;
    u8* mpDependJoint = nullptr;
    u32 mDependJointNum = 0;
    u8 mAnimJointMark[JOINT_MAP_SIZE] = {};
};

class uCnsChain::cCnsChild : public uConstraint {
    KX_DECLARE_CLASS(uCnsChain::cCnsChild)

public:
    void buildPropertyList(KxPropertyList&) override {}
    void init() override {}
    u32 getDependJointNum() override;
    uModel::Joint* getDependJoint(u32 index) override;
    void updateJoint(uModel::Joint*, uModel*) override;
    void relink() override {}
    void unlink() override {}
    void setResourceParams(cResource*) override {}
    cResource* getResource() override { return nullptr; }

    uCnsChain* mpOwner = nullptr;
    u32 mJointIndex = 0;
    u32 mPositionOnly = 0;
};
