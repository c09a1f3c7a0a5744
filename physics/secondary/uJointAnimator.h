#pragma once
// uJointAnimator: the base of units that move another model's joints after
// its motion has run. Each frame it captures the model's joint pose (the
// motion pose) and mirrors it into a result pose that a subclass changes;
// the result can be blended against the motion pose by mBlendRatio and is
// written back into the model's joints. Both joint sets and the bind-matrix
// copies are indexed by joint index; mpJointNoMap turns a joint number into
// that index (255: no joint).
#include "app/unit/cUnit.h"
#include "core/math/KxMatrix44.h"

class uModel;

class uJointAnimator : public cUnit {
    KX_DECLARE_CLASS(uJointAnimator)

public:
    // One joint of a joint set; the result set uses only mMatrix and mQuat.
    struct JointPose {
        KxMatrix44 mMatrix;  // world matrix, translation in row 3
        KxVector3 mScale;
        KxQuaternion mQuat;
        KxVector3 mPos;
    };
    static_assert(sizeof(JointPose) == 112);

    static constexpr u32 JOINT_MAP_SIZE = 256;
    static constexpr u8 NO_JOINT = 255;
    // The motion layers' attribute bit that makes the capture keep scale.
    static constexpr u32 LAYER_ATTR_SCALE = 0x40;

    uJointAnimator();
    ~uJointAnimator() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override {}
    // Captures the motion pose (subclasses call it before they simulate).
    void update() override;
    void draw(cDraw&) override {}
    // Moves both joint sets by `offset`.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // A hook with no caller; subclasses may give it a meaning.
    virtual void onJointHook() {}
    // The result matrices turned into rotations against the bind pose, then
    // blendJoint through the table.
    virtual void calcJointRotation();
    // The result rotations blended toward the identity by mBlendRatio and
    // applied on top of the motion pose.
    virtual void blendJoint();
    // Writes the result matrices into the model's joints.
    virtual void applyJoint();

    // Sets up the joint buffers for `model` (null: none). A failed allocation
    // sets mForcedInvalid; what was obtained stays until releaseJointBuffer.
    void setTargetModel(uModel* model);
    // Frees the five buffers; mJointNum keeps its value.
    void releaseJointBuffer();

    uModel* getTargetModel() const { return mpTargetModel; }
    u32 getJointNum() const { return mJointNum; }
    JointPose* getMotionJoint() const { return mpMotionJoint; }
    JointPose* getResultJoint() const { return mpResultJoint; }
    u8* getJointNoMap() const { return mpJointNoMap; }
    const KxMatrix44* getBindLocalMatrix() const { return mpBindLocalMatrix; }
    const KxMatrix44* getBindInvMatrix() const { return mpBindInvMatrix; }
    bool isValid() const { return mValid; }
    bool isForcedInvalid() const { return mForcedInvalid; }

    uModel* mpTargetModel;
    uModel* mpPrevTargetModel;
    f32 mBlendRatio;
    JointPose* mpMotionJoint;
    JointPose* mpResultJoint;
    u32 mJointNum;
    u8* mpJointNoMap;
    KxMatrix44* mpBindLocalMatrix;
    KxMatrix44* mpBindInvMatrix;
    bool mValid;
    bool mForcedInvalid;

private:
    void* allocate(u64 size);
    void release(void* block);
    void copyBindMatrices();
};
