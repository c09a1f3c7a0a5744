// A four-node spring chain with a fixed root stepped through the job's
// passes and an Euler step of the test's own: it stays finite, within its
// angle limits and the same from run to run.
#include <cstring>
#include <vector>

#include "geometry/shape/KxGeomSphere.h"
#include "physics/secondary/ChainJobTestSupport.h"
#include "physics/secondary/ChainRotation.h"

namespace {

constexpr u32 NODES = 4;
constexpr f32 LIMIT = 0.1f;
constexpr u32 SUB_STEPS = 300;

struct SteppedChain {
    SteppedChain() : rig(NODES, CHAIN_TYPE_SPRING) {
        rig.mParam.mGravity = 9.8f;
        rig.mParam.mLooseRange = 0.2f;
        rig.mParam.mBendRegistRatio = 1.0f;
        rig.mParam.mColInfoNum = 1;
        sphere.mSphere = {{0.6f, -2.0f, 0.0f}, 0.5f};
        rig.collider(0, CHAIN_COLLIDER_SPHERE, &sphere, 3);
        rig.mCol[0].mFlag = CHAIN_COLLIDER_MOVING;
        rig.mCol[0].mPrevQuat = {0.0f, 0.0f, 0.0f, 1.0f};
        rig.mCol[0].mQuat = {0.0f, 0.0f, 0.0f, 1.0f};
        rig.mCol[0].mMoveStep = chainVec(0.0f, 0.001f, 0.0f);
        rig.mJob.mMoveCollider = 1;
        rig.mJob.mCollide = 1;
        rig.info(0).mFlag = CHAIN_NODE_FIXED;
        rig.work(0).mKind = CHAIN_KIND_ROOT;
        rig.work(NODES - 1).mKind = CHAIN_KIND_TIP;
        for (u32 i = 0; i < NODES; ++i) {
            // The animated pose hangs straight down; the chain starts sideways.
            rig.mMotion[i].mMatrix.m[3][1] = -f32(i);
            rig.place(i, chainVec(f32(i), 0.0f, 0.4f * f32(i)));
            if (i == 0) continue;
            ChainNodeInfo& info = rig.info(i);
            info.mSpring = 50.0f;
            info.mLinkDamp = 0.5f;
            info.mBend = 0.1f;
            info.mRadius = 0.2f;
            info.mFriction = 0.3f;
            info.mAngleLimit = 1;
            for (int a = 0; a < 3; ++a) {
                info.mAngleMin[a] = -LIMIT;
                info.mAngleMax[a] = LIMIT;
            }
            rig.link(i, i - 1, CHAIN_LINK_BEND, 1.0f, chainVec(0.0f, 1.0f, 0.0f));
        }
        for (u32 i = 0; i + 1 < NODES; ++i) rig.link(i, i + 1, CHAIN_LINK_PLAIN, 1.0f, chainVec(0.0f, -1.0f, 0.0f));
    }

    void subStep(f32 h) {
        rig.mJob.calcSpringForce();
        rig.mJob.collide();
        rig.mJob.limitAngle();
        for (u32 i = 1; i < NODES; ++i) {
            const KxVector3 a = limitAnglesOf(rig, i);
            for (f32 angle : {a.x, a.y, a.z}) EXPECT_LE(std::fabs(angle), LIMIT + 1e-5f) << "node " << i;
        }
        for (u32 i = 0; i < NODES; ++i) {
            ChainNodeWork& node = rig.work(i);
            if (rig.info(i).mFlag & CHAIN_NODE_FIXED) continue;
            node.mVelocity = node.mVelocity + node.mForce * (h / rig.info(i).mMass);
            node.mPos = node.mPos + node.mVelocity * h;
            node.mVelocity = node.mVelocity * 0.995f;
        }
    }

    void run() {
        const f32 h = 1.0f / 240.0f;
        for (u32 step = 0; step < SUB_STEPS; ++step) {
            if (step % NODES == 0) rig.mJob.moveColliders();
            subStep(h);
            if (step % NODES == NODES - 1) {
                for (u32 i = 0; i < NODES; ++i) rig.mResult[i] = rig.mMotion[i];
                rig.mJob.writeBack();
            }
        }
    }

    KxGeomSphere sphere;
    ChainRig rig;
};

bool finite(const KxMatrix44& m) {
    for (const auto& row : m.m)
        for (f32 v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

TEST(ChainStep, AFourNodeChainSwingsWithinItsLimitsWithoutNaNAndRepeatsBitForBit) {
    auto first = std::make_unique<SteppedChain>();
    auto second = std::make_unique<SteppedChain>();
    first->run();
    second->run();
    for (u32 i = 0; i < NODES; ++i) {
        const ChainNodeWork& node = first->rig.work(i);
        EXPECT_TRUE(std::isfinite(node.mPos.x) && std::isfinite(node.mPos.y) && std::isfinite(node.mPos.z)) << i;
        EXPECT_TRUE(finite(node.mMatrix)) << i;
        EXPECT_TRUE(finite(first->rig.mResult[i].mMatrix)) << i;
        EXPECT_EQ(std::memcmp(&node, &second->rig.work(i), sizeof(node)), 0) << i;
        EXPECT_EQ(std::memcmp(&first->rig.mResult[i], &second->rig.mResult[i], sizeof(first->rig.mResult[i])), 0);
    }
    // The chain has swung down from its sideways start.
    EXPECT_LT(first->rig.work(NODES - 1).mPos.y, -1.0f);
    // It met the collider on the way.
    EXPECT_EQ(first->rig.mJob.mContactAttr, 3u);
    EXPECT_EQ(std::memcmp(&first->rig.mCol[0], &second->rig.mCol[0], sizeof(ChainColInfo)), 0);
}

TEST(ChainStep, ThePassKindsRunTheirPassesOnTheBoundBuffers) {
    struct Case {
        u32 kind;
        u8 type;
        bool forced;  // node 1's force changes
        bool limited;  // node 1 moves onto its limits
        bool written;  // joint 0 turns
    };
    const Case cases[] = {
        {cChainJob::PASS_FORCE, CHAIN_TYPE_SPRING, true, false, false},
        {cChainJob::PASS_FORCE, CHAIN_TYPE_FOLLOW, true, false, false},
        {cChainJob::PASS_FORCE, 3, false, false, false},
        {cChainJob::PASS_LIMIT, CHAIN_TYPE_SPRING, false, true, false},
        {cChainJob::PASS_WRITE_BACK, CHAIN_TYPE_SPRING, false, false, true},
        {9, CHAIN_TYPE_SPRING, false, false, false},
    };
    for (const Case& test : cases) {
        auto chain = std::make_unique<SteppedChain>();
        ChainRig& rig = chain->rig;
        rig.mBlock.mInfo.mType = test.type;
        cChainJob& job = rig.mJob;
        const ChainNodeWork before = rig.work(1);
        const KxMatrix44 joint = rig.mResult[0].mMatrix;
        // The buffers reach the job only through its table.
        job.bind(nullptr, nullptr, nullptr);
        job.bindJoints(nullptr, nullptr, nullptr, NODES);
        job.getBuffer(cChainJob::INPUT_PARAM).mpData = &rig.mParam;
        job.getBuffer(cChainJob::INPUT_CHAIN_INFO).mpData = &rig.mBlock.mInfo;
        job.getBuffer(cChainJob::INPUT_JOINT_NO_MAP).mpData = rig.mMap;
        job.getBuffer(cChainJob::INPUT_NODE_WORK).mpData = rig.mWork;
        job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_MOTION_JOINT).mpData = rig.mMotion;
        job.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_RESULT_JOINT).mpData = rig.mResult;
        job.mPassKind = test.kind;
        job.prepare();
        job.run();
        job.finish();
        EXPECT_EQ(std::memcmp(&before.mForce, &rig.work(1).mForce, sizeof(KxVector3)) != 0, test.forced) << test.kind;
        EXPECT_EQ(std::memcmp(&before.mPos, &rig.work(1).mPos, sizeof(KxVector3)) != 0, test.limited) << test.kind;
        EXPECT_EQ(std::memcmp(&joint, &rig.mResult[0].mMatrix, sizeof(KxMatrix44)) != 0, test.written) << test.kind;
    }
}

}  // namespace
