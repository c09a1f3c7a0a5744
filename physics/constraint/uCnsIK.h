#pragma once
// uCnsIK: bends a chain of three or four joints of one model so that its
// last joint (the effector) reaches a target, kept on the ground and inside
// pitch, rotation and distance ranges. The unit is hooked on the chain's
// first joint and solves the whole chain there; every further joint carries
// the child constraint embedded in its record (uCnsIK::uCnsJoint), which
// writes the solved matrix into its joint when the model reaches it.
//
// Nothing degenerate reaches a joint: frames whose cross product vanishes
// keep their previous axes, rows shorter than 2^-23 are not divided, square
// roots of slightly negative values take 0, and a chain that cannot be
// solved (missing joint, zero bone, axis code outside 0-5) keeps its pose.
#include "physics/collision/sCollisionParam.h"
#include "physics/constraint/uConstraint.h"
#include "physics/static/sCollisionSbcInfo.h"

class rCnsIK;

class uCnsIK : public uConstraint {
    KX_DECLARE_CLASS(uCnsIK)

public:
    static constexpr u32 JOINT_RECORDS = 4;
    // mStatus bits.
    static constexpr u32 STATUS_ON_GROUND = 1;
    static constexpr u32 STATUS_OUT_OF_REACH = 2;
    static constexpr u32 STATUS_NEAR_GROUND = 4;
    static constexpr u32 STATUS_HEEL_BLENDED = 8;
    // mEffectorControl bits.
    static constexpr u32 CONTROL_OFFSET = 1;
    static constexpr u32 CONTROL_WRITE_EFFECTOR = 2;
    static constexpr u32 CONTROL_CENTER = 4;
    static constexpr u32 CONTROL_ANIMATED = 8;
    // Axis codes 0-5: +X, +Y, +Z, -X, -Y, -Z.
    static constexpr s32 AXIS_CODES = 6;

    class JointInfo;

    // The child constraint of one chain joint: copies the solved matrix into
    // its joint, blended by the unit's weight, with the bone length kept and
    // the effector fitted to the ground.
    class uCnsJoint : public uConstraint {
        KX_DECLARE_CLASS(uCnsJoint)

    public:
        explicit uCnsJoint(JointInfo* info = nullptr) : mpJointInfo(info) {}

        void buildPropertyList(KxPropertyList& list) override;
        void updateJoint(uModel::Joint* joint, uModel* model) override;
        bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override;
        // The joint update past its checks: the unit calls it for its own
        // joint right after solving, when they are known to pass.
        void writeSolved(uModel::Joint* joint, uModel* model);
        // A child takes no resource.
        void setResourceParams(cResource*) override {}
        cResource* getResource() override { return nullptr; }

        uCnsIK* mpIK = nullptr;
        JointInfo* mpJointInfo = nullptr;
        bool mIsEffector = false;

    private:
        // The joint update writes the joint (the unit solved its chain this frame).
        bool writes(const uModel::Joint* joint, const uModel* model) const;
        // Below full weight: the joint turned from its pose toward the solved matrix.
        void updateNonEffector(uModel::Joint* joint, uModel* model);
        // from with rows 0-2 scaled back to the record's lengths (when scale is used), into out (which may be from).
        void writeScaled(KxMatrix44& out, const KxMatrix44& from) const;
        // True when it wrote rows 0-2 of unit length.
        bool updateEffector(uModel::Joint* joint, uModel* model);
        // rowsUnit: the joint's rows 0-2 are known to be of unit length.
        void restoreEffectorScale(uModel::Joint* joint, uModel* model, bool rowsUnit);
        // The world matrix of the joint's parent (the model's own under the model root).
        const KxMatrix44& parentWorld(const uModel::Joint* joint, uModel* model) const;
        // The effector's world under any parent: into the normalised parent's frame, rescaled, and back.
        void restoreUnder(const KxMatrix44& parent, KxMatrix44& world) const;
        // A bone from the parent of this squared length takes the previous
        // record's length: it is not too short, and this is not the first record.
        bool rescalesBone(f32 squared) const;
        f32 previousLength() const;
        // The bone from the parent rescaled to the previous record's length.
        void keepBoneLength(KxVector3& translation) const;
    };

    class JointInfo : public KxObject {
        KX_DECLARE_CLASS(JointInfo)

    public:
        JointInfo(uCnsIK* owner = nullptr, s32 index = 0);

        void buildPropertyList(KxPropertyList& list) override;
        // Stores the number (-1 for any negative one), hooks the record's
        // constraint on that joint of the owner's model and recounts the chain.
        bool setJointNo(s32 no);
        s32 getJointNo() const { return mJntNo; }
        // The unit itself for record 0, the embedded child otherwise.
        uConstraint* getConstraint();

        KxMatrix44 mFrame = KxMatrix44::identity();
        KxMatrix44 mSolvedFrame = KxMatrix44::identity();
        KxMatrix44 mWorld = KxMatrix44::identity();
        KxMatrix44 mBend = KxMatrix44::identity();
        // Not formed for the effector, whose world is its evaluated matrix as buildChain
        // reads it (rows normalised under scale).
        KxMatrix44 mFrameOffset = KxMatrix44::identity();
        // Set when rows 0-2 of mFrameOffset are signed unit axes (the frame's
        // axes are signed rows of the world): world row k is then solved row
        // mOffsetRow[k] times mOffsetSign[k], which needs no product.
        bool mOffsetPicksRows = false;
        u8 mOffsetRow[3] = {0, 1, 2};
        f32 mOffsetSign[3] = {1.0f, 1.0f, 1.0f};
        KxVector3 mScale;
        f32 mDirLength = 1.0f;
        f32 mOffset = 0.0f;
        f32 mScaleOffset = 1.0f;
        s32 mJntNo = -1;
        uCnsJoint mCnsJoint{this};
        uModel::Joint* mpJoint = nullptr;
        // The world matrix of mpJoint's parent joint as the last chain build
        // found it in the same model (null under the model root or in another
        // model), and that model's joint generation then: the child's write
        // reads it without looking the parent up again while the joints stand.
        const KxMatrix44* mpParentWorld = nullptr;
        u32 mParentGeneration = 0;
        uCnsIK* mpOwner = nullptr;
        KxVector3 mLimitState;
        s32 mIndex = 0;
        f32 mLen = 0.0f;
        bool mLimited = false;
        f32 mRotMin = -90.0f;
        f32 mRotMax = 90.0f;
        bool mReverse = false;

    private:
        void setJointNoValue(s32 no) { setJointNo(no); }
    };

    uCnsIK();
    ~uCnsIK() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getName() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    u32 getDependJointNum() override;
    uModel::Joint* getDependJoint(u32 index) override;
    void setPriority(u32 priority) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    void relink() override;
    void unlink() override;
    // Applies an rCnsIK (anything else is ignored; null releases the bound one).
    void setResourceParams(cResource* resource) override;
    cResource* getResource() override;
    // The base's, then both target models are this model.
    void setModel(uModel* model) override;
    void setJoints(uModel::Joint* joints, u32 count) override;

    // Holds the target (toTarget from the root, target itself) inside the
    // pitch, rotation and distance ranges seen in ref; out is the solve frame.
    // True when the rotation was clamped.
    virtual bool limitEffector(KxMatrix44& out, KxVector3& toTarget, KxVector3& target, const KxVector3& up,
                               KxVector3* state, const KxMatrix44& ref, f32 pitchMin, f32 pitchMax, f32 rotMin,
                               f32 rotMax, f32 distMin, f32 distMax);
    // Clamps the direction of m's X axis about ref's Z axis to [minDeg, maxDeg];
    // true when m was changed.
    virtual bool limitAngle(KxMatrix44& m, const KxMatrix44& ref, f32 minDeg, f32 maxDeg, KxVector3* state);
    // Moves the target onto the ground under it: 0 no fit, 1 on the ground,
    // 2 the ground is within heel height below it.
    virtual s32 checkGround(KxVector3& pos, sCollision::TriangleInfo& hit);
    void buildCollisionPropertyList(KxPropertyList& list);

    // What the full-body IK drives.
    void setup(uModel* model, rCnsIK* resource);
    void setEffectorPos(const KxVector3& position);
    void setUpVectorPos(const KxVector3& position);
    void solveTwoBone(JointInfo& j0, JointInfo& j1, JointInfo& j2, const KxVector3& toTarget, const KxMatrix44& solve,
                      const KxMatrix44& limit);
    void solveThreeBone(JointInfo& j0, JointInfo& j1, JointInfo& j2, JointInfo& j3, const KxVector3& toTarget,
                        const KxMatrix44& solve, const KxMatrix44& limit);
    bool buildChain(uModel* model, JointInfo* infos, s32 count, s32 dirCode, s32 upCode);
    void writeJointMatrices(uModel* model, JointInfo* infos, s32 count);

    // Target models are held through unit references: a dead one reads as unset.
    uModel* getEffectorTargetModel() const;
    uModel* getUpVectorTargetModel() const;
    void setEffectorTargetModel(uModel* model);
    void setUpVectorTargetModel(uModel* model);
    JointInfo& getJointInfo(u32 index) { return mJointInfo[index]; }
    u32 getStatus() const { return mStatus; }
    // Recounts the leading records whose joint number is set.
    void recount();
    // The joint numbers of the first mJointNum records differ.
    bool hasDistinctJoints() const {
        for (s32 i = 0; i < mJointNum && i < s32(JOINT_RECORDS); ++i) {
            for (s32 j = i + 1; j < mJointNum && j < s32(JOINT_RECORDS); ++j) {
                if (mJointInfo[i].mJntNo == mJointInfo[j].mJntNo) return false;
            }
        }
        return true;
    }

    KxMatrix44 mEffectorRot = KxMatrix44::identity();
    KxVector3 mEffLimitState;
    cResource* mpCnsIKRes = nullptr;
    u32 mStatus = 0;
    s32 mJointNum = 3;
    s32 mEffNo = 2;
    sCollision::TriangleInfo mGroundHit;
    bool mEffectorLimited = false;
    s32 mDir = 4;
    s32 mUp = 2;
    s32 mFitUp = 2;
    s32 mFitDir = 1;
    JointInfo mJointInfo[JOINT_RECORDS] = {{this, 0}, {this, 1}, {this, 2}, {this, 3}};
    bool mEffectorLimitEnable = false;
    f32 mEffPitchMin = -45.0f;
    f32 mEffPitchMax = 45.0f;
    f32 mEffDistMin = 20.0f;
    f32 mEffDistMax = 100.0f;
    f32 mEffRotMin = -90.0f;
    f32 mEffRotMax = 90.0f;
    bool mJointLimitEnable = false;
    bool mCollisionEnable = false;
    f32 mHeelOffset = 10.0f;
    f32 mHeelHeight = 10.0f;
    bool mFit = true;
    bool mGroundDistAdapt = false;
    f32 mCheckGroundLengthUpper = 100.0f;
    f32 mCheckGroundLengthLower = 50.0f;
    KxVector3 mGroundNormal{0.0f, 1.0f, 0.0f, 0.0f};
    f32 mGroundDistance = 200.0f;
    f32 mGroundLevel = -1e8f;
    s32 mEffLimitMode = 0;
    s32 mJointLimitMode = 1;
    s32 mCollisionMode = 0;
    s32 mEffectorBehavior = 0;
    s32 mLimitCoord = 0;
    KxVector3 mLimitCoordOffset;
    u32 mEffectorControl = 0;
    KxMatrix44 mOffsetMat = KxMatrix44::identity();
    KxVector3 mTransScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mCenterPosOffset;
    s32 mCenterRefJntNo = -1;
    sCollision::Param mCollisionParam{0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true};
    f32 mSplitRatioA = 0.5f;
    f32 mSplitRatioB = 0.5f;
    f32 mSplitDistMin = 0.0f;
    f32 mSplitDistMax = 200.0f;
    f32 mHalfChainLength = 100.0f;
    bool mFixedSplit = false;
    KxVector3 mEffectorPos;
    KxVector3 mUpVectorPos;
    u32 mEffectorTargetJointNo = 0;
    u32 mUpVectorTargetJointNo = 0;
    f32 mLastGroundHeight = 0.0f;
    bool mLastGroundValid = false;
    bool mManipulateEffectorPos = false;
    bool mManipulateEffectorRot = false;
    bool mManipulateUpVector = false;
    bool mEffectorTargetModelEnable = false;
    bool mUpVectorTargetModelEnable = false;
    bool mUseScale = true;
    // The last joint update solved the chain: the children write only then,
    // so a chain that cannot be solved keeps its animated pose.
    bool mSolved = false;

private:
    // The joint of a target model, or null (unset, dead, or unmapped).
    static uModel::Joint* targetJoint(uModel* model, u32 jointNo);
    uModel::Joint* effectorTargetJoint() const;
    uModel::Joint* upVectorTargetJoint() const;
    // Steps of the joint update.
    void formEffectorTarget(uModel* model, const KxVector3& effector, bool sharedTarget);
    void applyEffectorControl(uModel* model);
    KxVector3 centerReference(uModel* model) const;
    // The frame the limits are read in: base itself, or limit formed from the rest pose.
    const KxMatrix44& formLimitFrame(uModel* model, const KxMatrix44& base, KxMatrix44& limit);
    KxMatrix44 animatedWorldOf(uModel* model, const uModel::Joint* joint) const;
    // The solve frame from the target vector; false when it has no direction.
    bool formSolveFrame(KxMatrix44& solve, KxVector3& toTarget, const KxMatrix44& base, const KxMatrix44& limit,
                        const KxVector3& root);

    // Property access.
    cResource* getResourceValue() { return getResource(); }
    void setResourceValue(cResource* resource) { setResourceParams(resource); }
    KxObject* getJointInfoValue(u32 index);
    void setJointInfoValue(KxObject* record, u32 index);
    u32 getJointInfoCount() const { return JOINT_RECORDS; }
    void resizeNothing(u32) {}
    u32 getStatusValue() const { return mStatus; }
    KxMatrix44 getEffectorRotValue() const;
    void setEffectorRotValue(const KxMatrix44& m) { mEffectorRot = m; }
    KxObject* getEffectorTargetModelValue() const { return getEffectorTargetModel(); }
    void setEffectorTargetModelValue(KxObject* object);
    KxObject* getUpVectorTargetModelValue() const { return getUpVectorTargetModel(); }
    void setUpVectorTargetModelValue(KxObject* object);
    u32 getEffectorTargetJointNoValue() const { return mEffectorTargetJointNo; }
    void setEffectorTargetJointNoValue(u32 no) { mEffectorTargetJointNo = no; }
    u32 getUpVectorTargetJointNoValue() const { return mUpVectorTargetJointNo; }
    void setUpVectorTargetJointNoValue(u32 no) { mUpVectorTargetJointNo = no; }

    cUnitRef mEffectorTargetModel;
    cUnitRef mUpVectorTargetModel;
};
