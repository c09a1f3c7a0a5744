// Fills one chain's buffers with fuzzer bytes: node records, node states with
// their links, kinds and joint numbers, the joint map, the joint sets, the
// parameters and up to four colliders of any type. The chain's node count is
// bounded by the buffers, as the chain file's reader guarantees; every other
// value is taken as it comes. Every pass runs twice on the same bytes; the
// sanitizers catch any access past the chain's buffers, and the two runs
// must agree bit for bit. The full step then runs on them as a job run.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/math/KxRandom.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/secondary/cChainJob.h"

namespace {

constexpr u32 MAX_NODES = 8;
constexpr u32 MAX_JOINTS = 8;
constexpr u32 MAX_COLLIDERS = 4;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mpData(data), mSize(size) {}
    // Copies the next bytes over `target`; past the end the rest is 0.
    void fill(void* target, size_t size) {
        std::memset(target, 0, size);
        const size_t take = size < mSize - mAt ? size : mSize - mAt;
        std::memcpy(target, mpData + mAt, take);
        mAt += take;
    }
    u8 byte() {
        u8 value = 0;
        fill(&value, 1);
        return value;
    }

private:
    const uint8_t* mpData;
    size_t mSize;
    size_t mAt = 0;
};

struct Chain {
    struct Block {
        ChainInfo mInfo;
        ChainNodeInfo mNodes[MAX_NODES];
    };
    alignas(16) Block mBlock;
    ChainNodeWork mWork[MAX_NODES];
    cChainParam mParam;
    u8 mMap[256];
    uJointAnimator::JointPose mMotion[MAX_JOINTS];
    uJointAnimator::JointPose mResult[MAX_JOINTS];
    ChainColAttr mAttr[MAX_COLLIDERS];
    ChainColInfo mCol[MAX_COLLIDERS];
    KxGeomSphere mSphere;
    KxGeomCapsule mCapsule;
    KxGeomAABB mBox;
    KxGeometry* mShapes[MAX_COLLIDERS];
    cChainJob mJob;

    explicit Chain(Bytes in) {
        in.fill(&mBlock, sizeof(mBlock));
        mBlock.mInfo.mNodeNum = u8(mBlock.mInfo.mNodeNum % (MAX_NODES + 1));
        mBlock.mInfo.mNodeOffset = offsetof(Block, mNodes);
        in.fill(mWork, sizeof(mWork));
        in.fill(&mParam, sizeof(mParam));
        mParam.mColInfoNum %= MAX_COLLIDERS + 1;
        // The full step runs mSolve x mNodeNum sub-steps: a few keep runs short.
        mParam.mSolve %= 4;
        in.fill(mMap, sizeof(mMap));
        in.fill(mMotion, sizeof(mMotion));
        in.fill(mResult, sizeof(mResult));
        in.fill(mAttr, sizeof(mAttr));
        in.fill(mCol, sizeof(mCol));
        in.fill(&mSphere.mSphere, sizeof(mSphere.mSphere));
        in.fill(&mCapsule.mCapsule, sizeof(mCapsule.mCapsule));
        in.fill(&mBox.mAABB, sizeof(mBox.mAABB));
        for (u32 k = 0; k < MAX_COLLIDERS; ++k) {
            // The shape object matches the collider's type, as the units build them.
            const u32 type = mCol[k].mShapeType;
            mShapes[k] = type == CHAIN_COLLIDER_SPHERE ? static_cast<KxGeometry*>(&mSphere)
                         : type == CHAIN_COLLIDER_CAPSULE ? static_cast<KxGeometry*>(&mCapsule)
                         : type <= CHAIN_COLLIDER_OBB ? static_cast<KxGeometry*>(&mBox)
                                                      : nullptr;
            // The passes read the copies only, never the record's own pointer.
            mCol[k].mpShape = nullptr;
        }
        const u8 switches = in.byte();
        mJob.mMoveCollider = switches & 1;
        mJob.mCollide = switches & 2;
        mJob.bind(&mParam, &mBlock.mInfo, mWork);
        mJob.bindJoints(mMap, mMotion, mResult, MAX_JOINTS);
        mJob.bindColliders(mAttr, mCol, mShapes);
    }

    void step() {
        mJob.moveColliders();
        mJob.calcSpringForce();
        mJob.calcFollowForce();
        mJob.collide();
        mJob.limitAngle();
        mJob.writeBack();
    }

    // The full step as a job run: the shapes copied from the colliders'
    // own objects, the random damping from a fixed seed.
    void runStep() {
        for (u32 k = 0; k < MAX_COLLIDERS; ++k) mCol[k].mpShape = mShapes[k];
        void* inputs[] = {&mParam, &mBlock.mInfo, mMap, mAttr, mCol, mWork};
        for (u32 k = 0; k < 6; ++k) mJob.getBuffer(k).mpData = inputs[k];
        mJob.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_MOTION_JOINT).mpData = mMotion;
        mJob.getBuffer(CoprocessorObject::OUTPUT_BASE + cChainJob::OUTPUT_RESULT_JOINT).mpData = mResult;
        kxGlobalRandom.setSeed(17);
        mJob.mPassKind = cChainJob::PASS_STEP;
        mJob.prepare();
        mJob.run();
        mJob.finish();
        // The records are compared byte for byte; the shapes are each run's own.
        for (u32 k = 0; k < MAX_COLLIDERS; ++k) mCol[k].mpShape = nullptr;
    }
};

bool sameState(const Chain& a, const Chain& b) {
    return std::memcmp(a.mWork, b.mWork, sizeof(a.mWork)) == 0 &&
           std::memcmp(a.mResult, b.mResult, sizeof(a.mResult)) == 0 &&
           std::memcmp(a.mCol, b.mCol, sizeof(a.mCol)) == 0 && a.mJob.mContactAttr == b.mJob.mContactAttr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    auto first = std::make_unique<Chain>(Bytes(data, size));
    auto second = std::make_unique<Chain>(Bytes(data, size));
    first->step();
    second->step();
    // NaN bytes compare equal as bytes; any other difference is a fault.
    if (!sameState(*first, *second)) abort();
    first->runStep();
    second->runStep();
    if (!sameState(*first, *second)) abort();
    return 0;
}
