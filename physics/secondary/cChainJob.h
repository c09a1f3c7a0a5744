#pragma once
// cChainJob: the chain simulation job. Its passes work on the buffers bound
// to it (one chain's records and node states, the colliders, the joint-number
// map and the animated model's two joint sets) and allocate nothing. It has
// no class record of its own and reports itself as a CoprocessorObject.
//
// Every pass stays inside the chain it is given: a link whose target is not
// below the chain's node count, and every link of a node with more than four,
// are skipped; a node whose joint number maps to no joint of the joint sets
// (255, or an index at or past mJointNum) is skipped by the passes that read
// or write joints, and, while a joint map is bound, by the integration and
// the damping.
#include "physics/secondary/ChainBuffers.h"
#include "physics/secondary/CoprocessorObject.h"
#include "physics/secondary/uJointAnimator.h"

class cChainJob : public CoprocessorObject {
public:
    // Input and output buffer numbers of the bound records.
    enum Input : u32 {
        INPUT_PARAM = 0,
        INPUT_CHAIN_INFO = 1,
        INPUT_JOINT_NO_MAP = 2,
        INPUT_COL_ATTR = 3,
        INPUT_COL_INFO = 4,
        INPUT_NODE_WORK = 5,
    };
    enum Output : u32 { OUTPUT_MOTION_JOINT = 0, OUTPUT_RESULT_JOINT = 1 };
    enum PassKind : u32 { PASS_FORCE = 0, PASS_COLLIDE = 1, PASS_LIMIT = 2, PASS_WRITE_BACK = 3, PASS_STEP = 4 };

    cChainJob() = default;

    // Clears the shape copies' array.
    void prepare() override;
    // Binds the buffers of mPassKind and runs its passes; kinds without
    // passes here do nothing.
    void run() override;
    // Frees the shape copies of pass kinds 1 and 4.
    void finish() override;

    // Passes a driver adds to every sub-step: stage 0 runs before the
    // collision pass, stage 1 after it.
    struct SubStepPass {
        void (*mpRun)(void* owner, u32 stage);
        void* mpOwner;
    };
    static constexpr u32 STAGE_BEFORE_COLLIDE = 0;
    static constexpr u32 STAGE_AFTER_COLLIDE = 1;

    // The full step of the bound chain: mSolve iterations of mNodeNum
    // sub-steps (forces, collision, limits, semi-implicit Euler), then the
    // damping and the write-back. Allocates nothing.
    void integrate(const SubStepPass* extra = nullptr);
    // One copy per collider of its shape, from the GLOBAL allocator. A
    // collider without a shape, of a type above 3 or whose copy finds no
    // memory gets none (the passes skip it); type 3 copies only the two
    // corners the passes read, whatever object the collider carries.
    void loadShapes();

    // Spring chains: gravity, springs, bend pull and link damping.
    void calcSpringForce();
    // Follow chains: the pull toward the animated pose, weighted by the
    // distance from the fixed nodes' centroid.
    void calcFollowForce();
    // Moving colliders one interpolation step on.
    void moveColliders();
    // Free nodes pushed out of the collider shapes.
    void collide();
    // Limited nodes kept within their Euler limits about their parents.
    void limitAngle();
    // The parent joints turned toward their simulated children.
    void writeBack();

    // Binds the buffers straight to the fields, as a pass kind would.
    void bind(cChainParam* param, ChainInfo* chain, ChainNodeWork* nodes);
    void bindJoints(const u8* jointNoMap, uJointAnimator::JointPose* motion, uJointAnimator::JointPose* result,
                    u32 jointNum);
    void bindColliders(ChainColAttr* attr, ChainColInfo* info, KxGeometry** shapes);

    u32 mPassKind = 0;
    u8 mMoveCollider = 0;
    u8 mCollide = 0;
    u32 mContactAttr = 0;
    cChainParam* mpParam = nullptr;
    ChainInfo* mpChainInfo = nullptr;
    ChainNodeWork* mpNodeWork = nullptr;
    const u8* mpJointNoMap = nullptr;
    uJointAnimator::JointPose* mpMotionJoint = nullptr;
    uJointAnimator::JointPose* mpResultJoint = nullptr;
    ChainColAttr* mpColAttr = nullptr;
    ChainColInfo* mpColInfo = nullptr;
    // One shape per collider, read as its type's value record.
    KxGeometry** mppShape = nullptr;
    // The number of entries of both joint sets.
    u32 mJointNum = 0;

private:
    u32 nodeNum() const { return mpChainInfo->mNodeNum; }
    const ChainNodeInfo& nodeInfo(u32 i) const { return chainNodes(*mpChainInfo)[i]; }
    // The usable links of node i: 0 for a node with more than four.
    u32 linkNum(u32 i) const;
    bool linkUsable(u32 i, u32 j) const { return mpNodeWork[i].mLinkNode[j] < nodeNum(); }
    // The joint of a joint number in a joint set, or null.
    uJointAnimator::JointPose* jointOf(uJointAnimator::JointPose* set, u32 jointNo) const;
    uJointAnimator::JointPose* motionOf(u32 i) const { return jointOf(mpMotionJoint, nodeInfo(i).mJointNo); }
    uJointAnimator::JointPose* resultOf(u32 i) const { return jointOf(mpResultJoint, nodeInfo(i).mJointNo); }
    // False for a node whose joint number maps to no joint of a bound map.
    bool mapped(u32 i) const;

    void bindPass(u32 inputMask, u32 outputMask);
    void integrateNodes(f32 h);
    void damp(f32 a);
    void collideCapsules(u32 i);
    void collideSphere(u32 i);
    void respond(u32 i, s32 other, u32 k, const KxVector3& origin, const KxVector3& normal, f32 separation,
                 bool useVelocity);
    void limitNode(u32 i);
    void writeBackNode(u32 i);
    void turnParent(u32 i, u32 j, KxQuaternion& last);
};
