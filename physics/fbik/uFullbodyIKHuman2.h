#pragma once
// uFullbodyIKHuman2: bends another, animated human model (the target) so
// that its hands, feet, root and gaze reach given targets. The unit is a
// model of its own whose model is the fixed FBIK skeleton; it never draws.
// Each frame it reads the target's animated joints into 27 nodes, poses its
// skeleton through a rig of embedded constraints (four limb IKs with their
// up-vector constraints, fifteen matrix constraints and a head look-at) and
// writes the result into the target through 27 FBIK matrix constraints that
// hang on the target's joints.
//
// The target is held through a unit reference and the FBIK matrix
// constraints drop hooks on joints that were freed, so nothing reads a
// deleted target. A skeleton that cannot be loaded or lacks a joint the
// set-up writes leaves the unit unbound and idle.
#include "app/unit/cUnitRef.h"
#include "physics/constraint/uCnsIK.h"
#include "physics/constraint/uCnsLookAt.h"
#include "physics/constraint/uCnsMatrix.h"
#include "physics/fbik/FbikNodeTable.h"
#include "physics/fbik/FbikSkeleton.h"

class cResource;
class rFullbodyIKParam;

class uFullbodyIKHuman2 : public uModel {
    KX_DECLARE_CLASS(uFullbodyIKHuman2)

public:
    static constexpr const char* SKELETON_PATH = "system\\fullbodyik\\FBIKHuman";
    static constexpr u32 EFFECTOR_COUNT = 6;
    static constexpr u32 LIMB_COUNT = 4;
    static constexpr u32 RIG_MATRIX_COUNT = 15;
    static constexpr u32 DEFAULT_TARGET_PRIORITY = 10000;
    // The most solver steps a frame takes, whatever the data asks for (the
    // default is 30): a bad count must not stall the frame.
    static constexpr u32 MAX_ITERATIONS = 1000;

    // One node: a joint of the target as animated, as solved and as asked for.
    class Node : public KxObject {
        KX_DECLARE_CLASS(Node)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // The model the active effector follows; null once it is deleted.
        uModel* getEffTgtModel() const;
        void setEffTgtModel(uModel* model) { mEffTgtModel.set(model); }

        f32 mBlend = 1.0f;
        KxMatrix44 mEff = KxMatrix44::identity();
        KxMatrix44 mWMat = KxMatrix44::identity();
        KxMatrix44 mOrgMat = KxMatrix44::identity();
        KxVector3 mEffOffset{0.0f, 0.0f, 0.0f, 0.0f};
        cUnitRef mEffTgtModel;
        u32 mEffTgtJntNo = FBIK_NO_JOINT;
        f32 mResist = 0.0f;
        bool mActive = false;
        bool mRotate = false;
        bool mEffTgtAlign = false;
        bool mAssigned = false;
        u32 mJntNo = FBIK_NO_JOINT;
        u32 mFBIKJntNo = FBIK_NO_JOINT;

    private:
        KxObject* getEffTgtModelValue() const { return getEffTgtModel(); }
        void setEffTgtModelValue(KxObject* object);
    };

    // Copies one FBIK skeleton joint into a joint of the target, keeping the
    // target joint's own axis lengths; enabled only while the result is written.
    class uCnsFBIKMatrix : public uConstraint {
        KX_DECLARE_CLASS(uCnsFBIKMatrix)

    public:
        // Detaches from the target's joint first.
        ~uCnsFBIKMatrix() override;

        void buildPropertyList(KxPropertyList& list) override;
        void updateJoint(uModel::Joint* joint, uModel* model) override;
        // While enabled with its skeleton joint there: the copy reads only the
        // axis lengths, which the joint's matrix from the target's own update
        // of the frame holds, so the re-evaluation is not needed.
        bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override;
        // Attaches to mJoint of the constraint's model.
        void relink() override { attachJointNo(getModel(), mJoint); }
        void unlink() override { detachJoint(); }
        void setResourceParams(cResource*) override {}
        cResource* getResource() override { return nullptr; }
        // Stores the number; with a model, attaches and answers whether that worked.
        bool setJoint(u32 jointNo);

        u32 mJoint = 0;
        KxMatrix44 mMat = KxMatrix44::identity();
        uFullbodyIKHuman2* mpOwner = nullptr;
        u32 mFBIKJntNo = FBIK_NO_JOINT;

    private:
        s32 getJointValue() const { return s32(mJoint); }
        void setJointValue(s32 jointNo) { setJoint(u32(jointNo)); }
        // The owner's skeleton joint mFBIKJntNo, or null.
        const uModel::Joint* source() const;

        mutable FbikJointLink mSource;
    };

    // Hangs on a limb's root joint of the skeleton and hands its limb IK the
    // effector and up-vector positions (see fbikUpVector).
    class uCnsUpVectorCalc : public uConstraint {
        KX_DECLARE_CLASS(uCnsUpVectorCalc)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // The limb's reference joint (2 or 3), so that the skeleton computes it first.
        u32 getDependJointNum() override { return getDependJoint(0) != nullptr ? 1 : 0; }
        uModel::Joint* getDependJoint(u32 index) override;
        void updateJoint(uModel::Joint* joint, uModel* model) override;
        void relink() override { attachJointNo(getModel(), mJoint); }
        void unlink() override { detachJoint(); }
        void setResourceParams(cResource*) override {}
        cResource* getResource() override { return nullptr; }
        bool setJoint(u32 jointNo);
        void setup(uFullbodyIKHuman2* owner, u32 jointNo, uCnsIK* limbIK, s32 limb, u32 priority);

        u32 mJoint = 0;
        uFullbodyIKHuman2* mpOwner = nullptr;
        uCnsIK* mpLimbIK = nullptr;
        s32 mLimb = 0;

    private:
        s32 getJointValue() const { return s32(mJoint); }
        void setJointValue(s32 jointNo) { setJoint(u32(jointNo)); }

        FbikJointLink mReference;
    };

    uFullbodyIKHuman2();
    // Releases the resource; the members then go in reverse order, the FBIK
    // matrix constraints (on the target) first.
    ~uFullbodyIKHuman2() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Builds the rig and binds what the properties set before.
    void init() override;
    // The frame: the rig's blend weights stepped, the nodes set up from the
    // target's finished pose, solved, posed on the skeleton and written into
    // the target. Idle without a live target or with one of nodes 0 to 12 unbound.
    void move() override;
    void update() override {}
    void draw(cDraw&) override {}
    // Moves the unit and the effectors; the skeleton and the other node
    // matrices follow on the next frame.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    // Takes the FBIK matrix constraints off the target, then asks for deletion.
    void requestDelete() override;
    void updateLocalFromWorld() override { updateJointLocals(); }
    // The skeleton's local rotations and translations from its world matrices.
    void updateJointLocals();

    // Loads the skeleton, builds the rig on it and binds target and resource.
    void setupRig(uModel* target, cResource* resource);
    // Refused for null and for a unit that is not on a lower move line.
    void setTargetModel(uModel* target);
    uModel* getTargetModel() const;
    // Only an rFullbodyIKParam is taken; null releases the held one.
    void setResource(cResource* resource);
    cResource* getResource() const { return mpResource; }
    // Effector i (right hand, left hand, right foot, left foot, root, look-at
    // target); null past 5.
    Node* getEffectorJoint(u32 index);
    // Node i of the bound nodes 0 to 23; null past them.
    Node* getJointAssign(u32 index);
    Node& getNode(u32 index) { return mNode[index]; }
    // The skeleton was loaded complete and the rig stands on it.
    bool isRigReady() const { return mRigReady; }

    // The 27 nodes from the target's animated pose of this frame (needs a target).
    void setupNodes();
    // Node n's animated matrix: the target's joint, rows normalised, or node
    // `fallback`'s when n is not bound. With `normalized`, adds the skeleton
    // joint written when its rows are normalised: the target joint's, or a
    // neighbour's whose skeleton joint is in the set.
    void copyNodeFromTarget(u32 n, u32 fallback, FbikJointSet* normalized = nullptr);
    // Node n's effector: its target's matrix when active, else its offset
    // point through the node's matrix.
    void resolveEffector(u32 n);
    // Pulls the nodes toward their effectors and relaxes the trunk toward
    // targets out of reach; the result is in the nodes, mBodyMat,
    // mRootOrgMat, mPelvisRefMat and mState.
    void solve();
    // Feeds the solved nodes to the rig, poses the skeleton and reads it back
    // into the nodes.
    void writeBack();
    // With update, writes the skeleton's pose into the target's joints; the
    // FBIK matrix constraints are enabled only inside this call.
    void applyToTarget(bool update);

    Node mNode[FBIK_NODE_COUNT];
    uCnsIK mRArm;
    uCnsIK mLArm;
    uCnsIK mRLeg;
    uCnsIK mLLeg;
    uCnsUpVectorCalc mUpVector[LIMB_COUNT];
    uCnsMatrix mMatrix[RIG_MATRIX_COUNT];
    uCnsLookAt mLookAt;
    u32 mPri = DEFAULT_TARGET_PRIORITY;
    u32 mIteration = 30;
    f32 mSpineHandleLength = 20.0f;
    f32 mUpperBodyRotRate = 0.4f;
    f32 mUpperBodyTransRate = 0.3f;
    f32 mUpperBodySyncRate = 0.5f;
    f32 mLowerBodyRotRate = 0.2f;
    f32 mLowerBodyTransRate = 0.1f;
    f32 mLowerBodySyncRate = 0.3f;
    f32 mHeadLookAtRate = 0.5f;
    f32 mUpperBodyLookAtRate = 0.01f;
    f32 mLowerBodyLookAtRate = 0.01f;
    f32 mWaistHeightLimit = 30.0f;

private:
    cUnitRef mTargetModel;
    cResource* mpResource = nullptr;

public:
    KxMatrix44 mBodyMat = KxMatrix44::identity();
    KxMatrix44 mPelvisRefMat = KxMatrix44::identity();
    KxMatrix44 mRootOrgMat = KxMatrix44::identity();
    KxMatrix44 mChestLocal = KxMatrix44::identity();
    KxMatrix44 mRCollarLocal = KxMatrix44::identity();
    KxMatrix44 mLCollarLocal = KxMatrix44::identity();
    KxMatrix44 mSpineBaseLocal = KxMatrix44::identity();
    KxMatrix44 mPelvisLocal = KxMatrix44::identity();
    KxMatrix44 mSpineLocal[5] = {KxMatrix44::identity(), KxMatrix44::identity(), KxMatrix44::identity(),
                                 KxMatrix44::identity(), KxMatrix44::identity()};
    f32 mRCollarRotBlend = 0.5f;
    f32 mLCollarRotBlend = 0.5f;
    f32 mRCollarUpBlend = 1.0f;
    f32 mRCollarDownBlend = 0.3f;
    f32 mRCollarFrontBlend = 0.5f;
    f32 mRCollarBackBlend = 0.5f;
    f32 mLCollarUpBlend = 1.0f;
    f32 mLCollarDownBlend = 0.3f;
    f32 mLCollarFrontBlend = 0.5f;
    f32 mLCollarBackBlend = 0.5f;
    bool mUseSpineRot = true;
    f32 mSpineUpperRotRate = 0.0f;
    f32 mSpine0RotRate = 4.0f;
    f32 mSpine1RotRate = 3.0f;
    f32 mSpine2RotRate = 2.0f;
    f32 mSpine3RotRate = 1.0f;
    f32 mSpine4RotRate = 0.0f;
    bool mLookAtWorldCoordRot = true;
    uCnsFBIKMatrix mFBIKMatrix[FBIK_NODE_COUNT];
    u32 mState = 0;
    // Bit n: node n's effector was not finite this frame and was left out.
    u32 mIgnoredEffectors = 0;
    bool mUpdateTargetModel = true;

private:
    // setupRig's steps.
    bool loadSkeleton();
    void buildLimbs();
    void buildMatrixConstraints();
    // Whether a target may be posed by this unit: a lower move line.
    bool isLowerLine(const cUnit* target) const;
    void copyParameters(const rFullbodyIKParam& param);
    void bindEntries(const rFullbodyIKParam& param, uModel* target);
    void detachTargetConstraints();
    // setupNodes' steps after the copies.
    void setupBodyFrame();
    void setupWorkMatrices();
    // copyNodeFromTarget with the live target (or null) and the skeleton's
    // first joint (the base of the indices in `normalized`) at hand.
    void copyNodeFrom(const uModel* target, u32 n, u32 fallback, FbikJointSet* normalized, const Joint* first);
    // The skeleton joint node n stands for, or null.
    uModel::Joint* skeletonJointOf(u32 n) { return mSkeletonJoint[n].find(*this, mNode[n].mFBIKJntNo); }

    // Property access.
    KxObject* getTargetModelValue() const { return getTargetModel(); }
    void setTargetModelValue(KxObject* object);
    cResource* getResourceValue() { return mpResource; }
    void setResourceValue(cResource* resource) { setResource(resource); }
    KxObject* getEffectorJointValue(u32 index) { return getEffectorJoint(index); }
    KxObject* getJointAssignValue(u32 index) { return getJointAssign(index); }
    u32 getEffectorCount() const { return EFFECTOR_COUNT; }
    u32 getJointAssignCount() const { return FBIK_BOUND_NODE_COUNT; }

    bool mRigReady = false;
    FbikJointLink mSkeletonJoint[FBIK_NODE_COUNT];
};
