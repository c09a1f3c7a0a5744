#pragma once
// uCnsTinyChain: chains of model joints simulated as point masses (hair,
// cloth strips, ornaments). Each chain is a cChainGroup whose nodes
// (cChainNode) stand for one joint each; the chains, nodes and settings come
// from an rCnsTinyChain, applied on the move after it is handed in, and can
// all be edited as properties.
//
// The unit follows its model's accumulated scale (a scale of 0 links
// nothing), publishes the joints its chains read (the top nodes' parents,
// the reference joints, the collision shapes' joints) to the model's joint
// order, and answers the Restart, Warp, Reset Param and dependency actions.
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "geometry/pair/KxContact.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxShapeValues.h"
#include "physics/chain/rChainCollision.h"
#include "physics/chain/rCnsTinyChain.h"
#include "physics/collision/sCollisionNode.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/constraint/uCnsGroup.h"

class uCoord;

class uCnsTinyChain : public uCnsGroup {
    KX_DECLARE_CLASS(uCnsTinyChain)

public:
    class cChainGroup;
    class cChainNode;

    static constexpr u32 WIND_CAPACITY = 5;
    static constexpr u32 JOINT_MAP_SIZE = 256;
    // The default sub-step (the float of bits 0x3C888723, not 1/60).
    static constexpr f32 DEFAULT_STEP_TIME = 0.016666f;
    static constexpr f32 ANGLE_LIMIT_MAX = 6.2831855f;
    // mAttr bits read by the unit itself.
    static constexpr u32 ATTR_INTERLEAVED = 0x1;
    static constexpr u32 ATTR_NO_STEP = 0x2;
    static constexpr u32 ATTR_TRANS_PARENT = 0x4;
    static constexpr u32 ATTR_TRANS_PARENT_FULL = 0x8;
    static constexpr u32 ATTR_STEP_AT_ONCE = 0x10;
    static constexpr u32 ATTR_GROUND_PLANE = 0x20;
    static constexpr u32 ATTR_SCENE_WIND = 0x40;
    static constexpr u32 ATTR_JOINT_WORLD = 0x80;
    static constexpr u32 ATTR_KEEP_NODES_WHILE_DISABLED = 0x100;
    static constexpr u32 ATTR_IMPLICIT_DAMPING = 0x200;
    static constexpr u32 ATTR_NO_COLLISION = 0x10000;
    static constexpr u32 ATTR_NO_STRETCH = 0x200000;
    static constexpr u32 ATTR_KEEP_BASE = 0x400000;
    static constexpr u32 ATTR_UNSCALED_LENGTH = 0x400;
    static constexpr u32 ATTR_JOINT_DISTANCE = 0x1000;
    static constexpr u32 ATTR_OFF = 0x800000;
    static constexpr u32 ATTR_LATE_UPDATE = 0x10000000;
    // mRestartState.
    static constexpr u8 RESTART_IDLE = 0;
    static constexpr u8 RESTART_REQUESTED = 1;
    static constexpr u8 RESTART_RUNNING = 2;
    // A frame is counted as at most this long.
    static constexpr f32 FRAME_TIME_LIMIT = 0.05f;
    // Sub-steps of one frame at most: a tiny mStepTime or a large
    // mStabilizeNum from data would otherwise stall the frame.
    static constexpr u32 SUB_STEP_LIMIT = 1024;
    // The passes of the interleaved schedule, in mSolveInterval's order.
    enum SolvePass : u32 {
        SOLVE_STRETCH,
        SOLVE_ANGLE,
        SOLVE_MODEL,
        SOLVE_SELF,
        SOLVE_SCROLL,
        SOLVE_CHAIN,
        SOLVE_PASS_NUM
    };

    uCnsTinyChain();
    ~uCnsTinyChain() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Nothing while off (mAttr bit 23); else the group move, dead units
    // dropped and the restart's two frames.
    void move() override;
    // The late pass: with mAttr bit 28 the model's joints are recomputed
    // with mLateUpdate set.
    void update() override;
    // Positions and previous positions move together, so no velocity appears.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // Stores the value, then Reset Param.
    void setEnable(bool enable) override;
    u32 getDependJointNum() override { return mDependJointNum; }
    uModel::Joint* getDependJoint(u32 index) override;
    // An rCnsTinyChain is applied; anything else drops the applied resource.
    void setResourceParams(cResource* resource) override;
    cResource* getResource() override { return mpChainResource; }
    // In the group base's onGroupsLinked and canRelink places.
    void onGroupsLinked() override { resetDepend(); }
    bool canRelink() override { return updateModelScale(); }
    cGroup* createGroup(u32 index) override;
    // Added operations: the groups' shapes filed as passive collision nodes
    // for this frame (end of move), and the collider pass's contacts.
    virtual void registCollisionNodes();
    // Event 0 only: the node's geometry `index` of its group gets the
    // contact's push (its depth sign inverted by the collision system).
    virtual void onColliderHit(u32 event, nCollision::cCollisionNodeObject* node,
                               nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32 index);

    // Copies the header, resizes groups and nodes and copies their records;
    // the same resource again changes nothing.
    void applyResource(rCnsTinyChain* resource);
    // The model's scale times every parent unit's; false without a model or
    // for a scale of 0.
    bool updateModelScale();
    // The dependency joints, ascending, and the model asked to reorder.
    void resetDepend();
    void resetParam();
    void requestRestart() { mRestartState = RESTART_REQUESTED; }
    void requestWarp() { mWarpRequest = 1; }
    // Only a uModel is taken; none means the unit's own model.
    void setModelCol(KxObject* unit);
    void setModelColRes(cResource* resource);
    // Only a uCoord is taken; its world matrix becomes the previous one, so
    // the next step sees no jump.
    void setTransParent(KxObject* unit);

    // The step driver: the frame's time in sub-steps through the groups'
    // integration and passes, or the attachment bases when no step is due.
    void step(uModel::Joint* joint, uModel* model);
    // mSolveMaxNum and mSolveInterval from the six counts.
    void computeSolveIntervals();
    // One tick of a pass's accumulator: true when the pass runs now.
    static bool solveTick(f32 interval, f32& accum);
    // mLocalWind from the oscillators at the frame count.
    void updateLocalWind(u32 frameTimer);
    // Positions and previous positions re-expressed from the old model frame in the new one.
    void warpNodes(const KxMatrix44& oldMat, const KxMatrix44& newMat);
    // A model-collision shape on the collision model (mpModelCol, else the
    // unit's model) at its scale; a joint the model lacks places it by the
    // model's own matrix.
    void getModelColSphere(const rChainCollision::Shape& shape, KxSphere& out) const;
    // The sphere on a collision model already looked up, at its scale.
    static void placeModelColSphere(const rChainCollision::Shape& shape, const uModel& model, f32 scale, KxSphere& out);
    void getModelColCapsule(const rChainCollision::Shape& shape, KxCapsule& out) const;
    void getModelColBox(const rChainCollision::Shape& shape, KxOBB& out) const;
    // A shape record placed as its kind says (kinds 0, 1 and 3; others are not read).
    struct ModelColShape {
        u8 mKind = 0xFF;
        KxSphere mSphere;
        KxCapsule mCapsule;
        KxOBB mBox;
    };
    void getModelColShape(const rChainCollision::Shape& shape, ModelColShape& out) const;
    // The model-collision shapes placed at once: the first MODEL_SHAPE_CACHE.
    static constexpr u32 MODEL_SHAPE_CACHE = 16;
    // The placed shapes with their spheres in lanes (uCnsTinyChainContact.cpp).
    struct PlacedShapes;
    // The main system's frame length in seconds, at most FRAME_TIME_LIMIT.
    static f32 frameSeconds();

    // Inline: the step's loops look their groups up on every pass.
    cChainGroup* getChainGroup(u32 index) const;
    uModel* getModelCol() const;
    uCoord* getTransParent() const;
    rChainCollision* getModelColRes() const { return mpModelColRes; }
    u8 getDependJointIndex(u32 i) const { return mpDependJoints[i]; }
    const uModel::Joint* findModelJoint(u32 jointNo) const;

    u32 mAttr = 0;
    f32 mStepTime = DEFAULT_STEP_TIME;
    f32 mGravityScaling = 1.0f;
    f32 mGlobalTransForceCoef = 1.0f;
    f32 mGlobalDamping = 0.0f;
    f32 mSpringScaling = 1.0f;
    f32 mWindScaling = 1.0f;
    f32 mReflectScaling = 1.0f;
    u8 mSolveStrNum = 1;
    u8 mSolveAngNum = 1;
    u8 mSolveMdlColNum = 1;
    u8 mSolveSelColNum = 1;
    u8 mSolveScrColNum = 1;
    u8 mSolveChnColNum = 1;
    u32 mStabilizeNum = 0;
    f32 mModelColScale = 1.0f;
    KxMatrix44 mTransParentMat = KxMatrix44::identity();
    KxMatrix44 mPrevTransParentMat = KxMatrix44::identity();
    f32 mTransParentBlend = 1.0f;
    sCollision::Param mCollisionParam{0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true};
    f32 mGroundLevel = 0.0f;
    KxVector3 mLocalWind{};
    KxVector3 mWindAmp[WIND_CAPACITY] = {};
    u32 mWindCycle[WIND_CAPACITY] = {};
    u32 mWindNum = 0;
    u32 mSubStepCount = 0;
    f32 mTimeAccum = 0.0f;
    f32 mSubStepTime = 0.0f;
    f32 mPrevSubStepTime = 1.0f;
    u32 mSolveMaxNum = 0;
    f32 mSolveInterval[6] = {};
    f32 mModelScale = 1.0f;
    KxMatrix44 mModelMat = KxMatrix44::identity();
    u8 mRestartState = RESTART_IDLE;
    u8 mLateUpdate = 0;
    u8 mScaled = 0;
    u8 mNonUniformScale = 0;
    u8 mWarpRequest = 0;

private:
    void applyGroupRecord(cChainGroup& group, const rCnsTinyChain::GroupRecord& record);
    void applyNodeRecord(cChainNode& node, const rCnsTinyChain::NodeRecord& record);
    // The joint indices the chains read, marked in `marks`.
    void markDependencies(u8* marks) const;
    void markJointNo(u8* marks, u32 jointNo) const;
    void storeDependencies(const u8* marks);
    void releaseDependencies();
    void rebind(cResource*& held, cResource* next);
    const KxMatrix44& modelColMatrix(u32 jointNo) const;
    f32 modelColScale() const;
    // The sub-steps of a due frame, the threshold as the frame began.
    void runSubSteps(f32 threshold);
    // Every node's lines asked for at once: a chain's nodes are cold when its frame begins.
    void prefetchNodes() const;
    // runSubSteps with the model shapes placed once for all of them.
    void runPlacedSubSteps(f32 threshold);
    bool usesModelShapes() const;
    // The sequential schedule, given groupsApart() and hasChainPairs().
    void solveSequential(bool apart, bool chainPairs);
    // No group's pass reads another group's nodes (no collider pass runs):
    // every group's stretch and angle passes may run before the contacts.
    bool groupsApart() const;
    // The stretch and angle passes of every group, two groups side by side.
    void solveLimitsSideBySide();
    void solveContacts(cChainGroup& group);
    void solveInterleaved();
    void solveChainPairs();
    // Two or more linked groups collide with other groups' nodes.
    bool hasChainPairs() const;
    // The collider's callback, handing contacts to onColliderHit.
    static void colliderCallback(void* unit, u32 event, nCollision::cCollisionNodeObject* node,
                                 nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32 zero,
                                 u32 first, u32 second, bool flag);
    // The pass on every linked group with one of the AttrCollision bits.
    void solveEachGroup(u32 collide, void (cChainGroup::*pass)());

    // Property access.
    KxObject* getModelColValue() const;
    cResource* getModelColResValue() { return mpModelColRes; }
    KxObject* getTransParentValue() const;
    void restartEvent() { requestRestart(); }
    void warpEvent() { requestWarp(); }
    void resetParamEvent() { resetParam(); }
    void resetDependEvent() { resetDepend(); }

    rCnsTinyChain* mpChainResource = nullptr;
    rChainCollision* mpModelColRes = nullptr;
    cUnitRef mModelCol;
    cUnitRef mTransParent;
    u32 mDependJointNum = 0;
    u8* mpDependJoints = nullptr;
    // The placed model shapes of the step running now, else null: the model
    // stands still through a step.
    const PlacedShapes* mpStepShapes = nullptr;
};

class uCnsTinyChain::cChainNode : public uCnsGroup::cNode {
    KX_DECLARE_CLASS(cChainNode)

public:
    // The first node of a group is attached to its joint, the rest are free.
    explicit cChainNode(u32 index = 0);

    void buildPropertyList(KxPropertyList& list) override;

    // Degrees in and out; stored in radians, at most ANGLE_LIMIT_MAX.
    void setAngleLimit(f32 degrees);
    f32 getAngleLimit() const { return mAngleLimit * 57.295776f; }
    void setAngleLimitRadians(f32 radians);
    // mAngleCos and mAngleSin of half the limit, from the sine table.
    void refreshHalfAngle();
    // Marks the group's shapes for registering again.
    void setShapeObject(u32 shape);

    u8 mAttr = 0;
    u8 mAttach = 0;
    u8 mRotMode = 0;
    u8 mAngleMode = 1;
    u8 mRefJntNo = 0;
    u8 ShapeObject = 1;
    u8 ShapeScroll = 1;
    f32 mR = 5.0f;
    f32 mAngleLimit = 0.7853982f;
    KxMatrix44 mAngleAxis = KxMatrix44::identity();
    f32 mMass = 1.0f;
    f32 mElasticCoef = 1.0f;
    f32 mWindCoef = 1.0f;
    cChainGroup* mpGroup = nullptr;
    KxMatrix44 mMat = KxMatrix44::identity();
    KxVector3 mPrevPos{};
    KxVector3 mPush{};
    KxGeomCapsule mCapsule;
    KxGeomSphere mSphere;
    KxVector3 mStartPos{};
    KxQuaternion mBendQuat{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mRefPos{};
    KxVector3 mRestDir{};
    f32 mRestLength = 0.0f;
    f32 mLength = 0.0f;
    f32 mAngleCos = 0.0f;
    f32 mAngleSin = 0.0f;
    u32 mFollow = 0;
    u32 mHitFlags = 0;
    KxVector3 mJointScale{1.0f, 1.0f, 1.0f, 0.0f};

private:
    template <u8 cChainNode::*Field>
    u32 getByte() const {
        return this->*Field;
    }
    template <u8 cChainNode::*Field>
    void setByte(u32 value) {
        this->*Field = u8(value);
    }
};

class uCnsTinyChain::cChainGroup : public uCnsGroup::cGroup {
    KX_DECLARE_CLASS(cChainGroup)

public:
    static constexpr u32 ATTR_COLLISION_MASK = 0xFF;
    static constexpr u32 ATTR_FORCE_MASK = 0xFFFF00;
    // AttrCollision bits.
    static constexpr u32 COLLIDE_SELF = 0x1;
    static constexpr u32 COLLIDE_CHAIN = 0x2;
    static constexpr u32 COLLIDE_MODEL = 0x4;
    static constexpr u32 COLLIDE_SCROLL = 0x8;
    static constexpr u32 COLLIDE_COLLIDER = 0x10;
    static constexpr u32 COLLIDE_PUBLISH = 0x20;
    static constexpr u32 COLLIDE_PREFETCH = 0x40;
    // AttrForce bits.
    static constexpr u32 FORCE_ANGLE = 0x100;
    static constexpr u32 FORCE_SPRING = 0x200;
    static constexpr u32 FORCE_FIXED_LENGTH = 0x400;
    static constexpr u32 FORCE_NO_INTEGRATE = 0x800;
    static constexpr u32 FORCE_PARENT_PRIORITY = 0x1000;
    static constexpr u32 FORCE_LIMIT = 0x2000;
    static constexpr u32 FORCE_MIRROR_X = 0x4000;
    static constexpr u32 FORCE_SPRING_TO_POSE = 0x10000;
    static constexpr u32 FORCE_STRETCH_FROM_TIP = 0x20000;
    static constexpr u32 FORCE_SHORTEN_ONLY = 0x40000;

    // The class-record path has no owner and number 0.
    cChainGroup() = default;
    cChainGroup(uCnsTinyChain* owner, u32 groupNo);
    void bindUnit(uCnsTinyChain* owner, u32 groupNo) {
        setOwner(owner, groupNo);
        mpUnit = owner;
    }

    void buildPropertyList(KxPropertyList& list) override;
    // Node 0 alone reports the unit's dependency joints.
    u32 getDependJointNum(u32 nodeIndex) override;
    // In the group base's onLinked place: nodes, rest lengths and directions
    // from the joints' current pose.
    void onLinked() override { setup(); }
    void resetDepend() override;
    cNode* createNode(u32 index) override;

    void setup();
    // The write-back of node `index` into its joint, with the unit's blend
    // weight; the first of a frame runs the unit's step.
    void updateNode(u32 index, uModel::Joint* joint, uModel* model) override;
    // A full-weight write of an enabled unit that has stepped this frame.
    bool replacesWorld(u32 index, const uModel::Joint* joint, const uModel* model) const override;
    // The nodes' children answer the model's question straight from the group.
    void constructChild(void* slot, u32 index) override;
    // One sub-step of Verlet integration for the free nodes.
    void integrate();
    // The attachment base of a frame without a step; mBaseOffset valid.
    void updateBase();
    // The kernels: the pose pass before the sub-steps, the stretch and angle
    // passes in them, the node rotations after them.
    void updateRefPose();
    void solveStretch();
    void solveAngle();
    static void solveStretchPair(cChainGroup& first, cChainGroup& second);
    // Two groups' angle passes side by side (the groups share no nodes).
    static void solveAnglePair(cChainGroup& first, cChainGroup& second);
    void updateOrientation();
    static void updateOrientationPair(cChainGroup& first, cChainGroup& second);
    // The contact passes: nodes two or more apart in this group, this
    // group's nodes against another's, and the nodes against the unit's
    // model-collision shapes.
    void solveSelfCollision();
    void solveChainCollision(cChainGroup& other);
    void solveModelCollision();
    void collideModelCapsule(u32 index);
    // The collision node's geometries (one slot a node) from the nodes'
    // shapes, its words and owner; pushes cleared.
    void updateCollisionShapes();
    // The group's node against the colliders of mColType; contacts push nodes.
    void solveColliderCollision();
    // Nodes against the ground plane (unit mAttr bit 5) or the static collision.
    void solveScrollCollision();
    // Node a's sphere or capsule (to `next`) against list's nodes from `first` on.
    void collideSphere(cChainNode& a, const cChainGroup& list, u32 first, u32 count);
    void collideCapsule(cChainNode& a, cChainNode& next, const cChainGroup& list, u32 first, u32 count);
    // A push split over a capsule's ends by their distances to the contact
    // point (half each without a record).
    void pushCapsule(cChainNode& a, cChainNode& b, f32 squaredRadius, const KxVector3& push,
                     const KxContact* record) const;
    // Pushes with the velocity reflected and friction applied.
    void respondSphere(cChainNode& node, const KxVector3& push) const;
    void respondCapsule(cChainNode& a, cChainNode& b, f32 squaredRadius, const KxVector3& push,
                        const KxContact* record) const;
    void reflectPrevPos(const KxVector3& before, KxVector3& prev, const KxVector3& push) const;
    void applyFriction(const KxVector3& after, KxVector3& prev, const KxVector3& push) const;
    // The nodes back on their animated joints with no velocity.
    void resetParam();
    // The owner's model has a non-uniform scale and the owner's mAttr bit 10.
    bool usesUnscaledLength() const;

    // The group's own look-up, called directly: a chain group keeps its nodes as the base does.
    cChainNode* getChainNode(u32 index) const { return static_cast<cChainNode*>(cGroup::getNode(index)); }
    uCnsTinyChain* getUnit() const { return mpUnit; }
    u32 getAttrCollision() const { return mGroupAttr & ATTR_COLLISION_MASK; }
    void setAttrCollision(u32 value) { mGroupAttr = (mGroupAttr & ~ATTR_COLLISION_MASK) | (value & ATTR_COLLISION_MASK); }
    u32 getAttrForce() const { return mGroupAttr & ATTR_FORCE_MASK; }
    void setAttrForce(u32 value) { mGroupAttr = (mGroupAttr & ~ATTR_FORCE_MASK) | (value & ATTR_FORCE_MASK); }

    u32 mGroupAttr = 0;
    u32 mColAttribute = 0xFFFFFFFF;
    u32 mColGroup = 1;
    u32 mColType = 1;
    KxVector3 mGravity{0.0f, -980.0f, 0.0f, 0.0f};
    f32 mDamping = 0.02f;
    f32 mTransForceCoef = 1.0f;
    f32 mSpringCoef = 0.015f;
    f32 mWindCoef = 1.0f;
    f32 mFrictionCoef = 0.0f;
    f32 mReflectCoef = 0.1f;
    f32 mLimitForce = 100.0f;
    KxVector4 mBaseOffset{0.0f, 0.0f, 0.0f, 1.0f};
    KxMatrix44 mBaseMat = KxMatrix44::identity();
    f32 mTotalLength = 0.0f;
    // No owner; its user id and value stay unset (-1).
    sCollision::Node mCollisionNode;
    u16 mShapeDirty = 1;

private:
    struct IntegrateStep;
    // integrate's node loop; without Calls, no trans-parent follow, pose
    // spring or scene wind.
    template <bool Calls>
    void integrateNodes(const IntegrateStep& step);
    struct StretchWalk;
    struct AngleWalk;
    struct OrientWalk;
    // Linked, with a model, and not the non-uniform pass.
    bool orientsUniform() const;
    // The last node takes the one before's rotation unless it keeps its own.
    void keepLastRotation();
    // The rest length of the segment ending at node i (i > 0).
    f32 restLengthTo(const uModel::Joint& previous, const uModel::Joint& joint) const;
    static KxVector3 restDirectionOf(const uModel::Joint* next);
    void blendNode(const cChainNode& node, u32 index, uModel::Joint& joint, uModel& model) const;
    // The node's write-back at the unit's blend weight, and the frame's first
    // one behind the step: apart, so the write-backs that follow take no frame
    // of their own for the step's call.
    [[gnu::always_inline]] inline void writeNode(const cChainNode& node, u32 index, uModel::Joint& joint,
                                                 uModel& model) const;
    [[gnu::noinline]] void stepAndWrite(const cChainNode& node, u32 index, uModel::Joint& joint, uModel& model);
    // The attachment frame of node 0 (its joint, its reference joint or the
    // model), shared by the pose pass and the base of a frame without a step.
    const uModel::Joint* baseJoint(const cChainNode& root, bool& jointBase) const;
    KxMatrix44 localBase(const uModel::Joint& joint, const uModel& model) const;
    // A point carried by the trans parent's motion since the last stepping frame.
    KxVector3 followTransParent(const KxVector3& p, bool& haveInverse, KxMatrix44& inverse) const;
    using Lanes = f32 __attribute__((vector_size(16)));
    Lanes windForce(const cChainNode& node, const Lanes& p, f32 wind, f32 s) const;
    KxVector3 addSceneWind(const cChainNode& node, const KxVector3& p, f32 scale, KxVector3 force) const;
    // The spring of free node `index` (after node 0), the pose frame walked on.
    KxVector3 springForce(const cChainNode& node, u32 index, const KxVector3& p, f32 spring, KxMatrix44& frame) const;
    void orientUniform(const KxMatrix44& frame);
    void orientNonUniform(KxMatrix44& frame);
    // The shares of a capsule's ends in a push at the record's point; false when neither moves.
    static bool capsuleShares(const cChainNode& a, const cChainNode& b, f32 squaredRadius, const KxContact* record,
                              f32& shareA, f32& shareB);
    void respondEnd(cChainNode& node, const KxVector3& push) const;
    // The number of model shapes the unit has (0 without a unit or shapes).
    u32 placedShapeNum() const;
    void solveModelCollision(const PlacedShapes& shapes);
    // The node against the shapes of `near` (tinyContactNear's bits) and any unplaced ones.
    void collideModelSphere(cChainNode& node, const PlacedShapes& shapes, u32 near);
    // Whether node a's sphere reaches one of this group's from `first` on
    // (collideSphere moves nothing otherwise).
    bool nearAny(const cChainNode& a, u32 first) const;
    void collideModelCapsule(u32 index, const ModelColShape* placed);
    void rebuildCollisionGeometry();
    void solveGroundPlane(f32 ground);
    // Node `index` moved from its sub-step start through static collision,
    // over a collected buffer when given.
    void scrollNode(u32 index, const cCollisionHitBuffer* buffer);

    // getChainNode without its range test, for the kernels' walks within mNodeNum.
    cChainNode& nodeAt(u32 index) const { return *static_cast<cChainNode*>(mpNodes[index]); }

    uCnsTinyChain* mpUnit = nullptr;
};

inline uCnsTinyChain::cChainGroup* uCnsTinyChain::getChainGroup(u32 index) const {
    return static_cast<cChainGroup*>(getGroup(index));
}
