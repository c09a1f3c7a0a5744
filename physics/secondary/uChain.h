#pragma once
// uChain: chains of another model's joints that swing on top of its motion.
// A joint animator: each frame it captures the model's motion pose, steps
// every chain of its chain resource in place through its own chain job's
// passes (with the unit's external forces and its collider-node and
// static-body passes), and writes the chain joints back. Colliders come from
// a collision resource and follow a collision model's joints.
//
// The target and collision models are held through unit references, so a
// deleted one reads as null. Nodes, links and colliders whose joint numbers
// name no joint of their model are skipped.
#include "app/unit/cUnitRef.h"
#include "geometry/shape/KxGeomAABB.h"
#include "physics/chain/rChainCollision.h"
#include "physics/chain/rJointChain.h"
#include "physics/collision/cCollisionHitBuffer.h"
#include "physics/secondary/cChainJob.h"
#include "model/animated/uModel.h"
#include "physics/secondary/uJointAnimator.h"

struct KxContact;
namespace nCollision {
class cCollisionNodeObject;
}

class uChain : public uJointAnimator {
    KX_DECLARE_CLASS(uChain)

public:
    static constexpr u32 HIT_MAX = 8;
    static constexpr u32 STABILIZE_STEPS = 64;
    static constexpr u32 STABILIZE_DEMO_STEPS = 16;
    static constexpr f32 DELTA_TIME_LIMIT = 2.0f;

    uChain();
    ~uChain() override;

    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void update() override;
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void applyJoint() override;
    // Steps every chain.
    virtual void simulate();

    // ---- Resources and build (uChain.cpp) ----
    void setChain(rJointChain* chain);
    rJointChain* getChain() const { return mpChain; }
    void setCollision(rChainCollision* collision);
    rChainCollision* getCollision() const { return mpCollision; }
    void setTarget(uModel* model);
    void setColModel(uModel* model);
    uModel* getColModel() const;
    void restart();
    void buildNodes();

    // ---- Colliders (uChainCollision.cpp) ----
    void buildColliders();
    void updateColliders();
    void finishColliders();
    void updateBounds();
    void createColliderNode();
    void setColliderCollision(bool on);
    bool isColliderCollision() const { return mColliderCollision; }
    // The collider node's contact callback: the other node's geometry joins
    // the frame's hits; a ninth replaces the eighth.
    static void onColliderHit(void* unit, u32 kind, nCollision::cCollisionNodeObject* node,
                              nCollision::cCollisionNodeObject* other, KxContact* contact, s32 userValue, u32 zero,
                              u32 first, u32 second, bool flag);
    void addHit(KxGeometry* geometry);
    void collideColliderNode(u32 chain);
    void collideStaticBody(u32 chain);

    // ---- The step (uChainStep.cpp) ----
    bool isReady();
    void stepChain(u32 chain);
    void stabilize(u32 steps);
    void stabilizeForDemo(u32 steps) { mCP.mStabilizeCount = steps; }

    const ChainNodeWork* getNodeWork(u32 chain) const {
        return mppNodeWork != nullptr && chain < mNodeWorkNum ? mppNodeWork[chain] : nullptr;
    }
    const ChainColInfo* getColInfo() const { return mpColInfo; }
    const cChainJob& getChainJob() const { return mChainJob; }
    u32 getHitNum() const { return mHitNum; }
    KxGeometry* getHit(u32 i) const { return i < mHitNum ? mHit[i] : nullptr; }
    nCollision::cCollisionNodeObject* getColliderNode() const;

    u32 mChainRevision = 0;
    cChainParam mCP;
    bool mScrCollision = false;
    u32 mSbcType = 0x7FFFFFFF;
    u32 mSbcFilter = 0x3FFFFFFF;
    cCollisionHitBuffer mHitBuffer;
    u32 mColliderType = 1;
    u32 mColliderFilter = 0x3FFFFFFF;
    uModel* mpPrevColModel = nullptr;
    u32 mCollisionRevision = 0;
    bool mStaticColEnable = false;
    KxGeomAABB mBounds;

private:
    template <class T>
    T* checked(T* block) {
        if (block == nullptr) mForcedInvalid = true;
        return block;
    }
    void releaseNodeWork();
    void releaseColInfo();
    void deleteColliderNode();
    const ChainInfo& chainInfo(u32 c) const { return *reinterpret_cast<const ChainInfo*>(&mpChain->getChain(c)); }
    const ChainNodeInfo& nodeInfo(u32 c, u32 i) const { return chainNodes(chainInfo(c))[i]; }
    // The joint of a joint number in a model, through that model's map.
    static const uModel::Joint* jointOf(const uModel* model, u32 jointNo);
    // The index of a joint number in the joint sets, or mJointNum.
    u32 jointIndex(u32 jointNo) const;
    void buildNode(u32 chain, u32 node, const u8* depth);
    void buildCollider(u32 index);
    void ownerFrame();
    void prepareForces(u32 chain);
    void bindChain(u32 chain);
    void runSteps(u32 steps, f32 stepTime);
    template <class Fn>
    void forNodeShapes(u32 chain, Fn fn);

    // Property access.
    cResource* getChainValue() { return mpChain; }
    void setChainValue(cResource* resource);
    cResource* getCollisionValue() { return mpCollision; }
    void setCollisionValue(cResource* resource);
    KxObject* getTargetValue() const;
    void setTargetValue(KxObject* object);
    KxObject* getColModelValue() const;
    void setColModelValue(KxObject* object);
    KxObject* getColliderNodeValue() const;
    bool getColliderCollisionValue() const { return mColliderCollision; }
    void setColliderCollisionValue(bool on) { setColliderCollision(on); }
    void restartEvent() { restart(); }

    rJointChain* mpChain = nullptr;
    ChainNodeWork** mppNodeWork = nullptr;
    u32 mNodeWorkNum = 0;
    bool mColliderCollision = false;
    cUnitRef mTarget;
    cUnitRef mColModel;
    rChainCollision* mpCollision = nullptr;
    ChainColInfo* mpColInfo = nullptr;
    // The colliders' own shapes, as the job's collision pass reads them.
    KxGeometry** mppColShape = nullptr;
    u32 mColInfoAlloc = 0;
    nCollision::cCollisionNodeObject* mpColliderNode = nullptr;
    KxGeometry* mHit[HIT_MAX] = {};
    u32 mHitNum = 0;
    cChainJob mChainJob;
};
