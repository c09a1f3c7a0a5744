// The full-body IK unit's per-frame node set-up: the nodes from the target's
// animated pose, the computed nodes, the effectors, the body frame and the
// work matrices the solver reads.
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/uFullbodyIKHuman2.h"
#include "physics/secondary/ChainRotation.h"

namespace {

constexpr u32 RESOLVE_ORDER[] = {3, 6, 9, 12, 0, FBIK_NODE_LOOK_AT};
constexpr u32 HEAD_NODE = 13;

void setTranslation(KxMatrix44& m, const KxVector3& v) {
    m.m[3][0] = v.x;
    m.m[3][1] = v.y;
    m.m[3][2] = v.z;
    m.m[3][3] = 1.0f;
}

}  // namespace

void uFullbodyIKHuman2::copyNodeFromTarget(u32 n, u32 fallback, FbikJointSet* normalized) {
    copyNodeFrom(getTargetModel(), n, fallback, normalized, getJoint(0));
}

void uFullbodyIKHuman2::copyNodeFrom(const uModel* target, u32 n, u32 fallback, FbikJointSet* normalized,
                                     const Joint* first) {
    Node& node = mNode[n];
    const uModel::Joint* joint = node.mAssigned && target != nullptr ? target->findJoint(node.mJntNo) : nullptr;
    // Unbound (or its joint gone): the neighbour's matrix. The effector
    // follows it too, so the solver does not pull the node to the origin.
    // Held in a local: the copies below need not read it back.
    const KxMatrix44 animated = joint != nullptr ? fbikNormalizedRows(joint->mWorldMatrix) : mNode[fallback].mWMat;
    node.mOrgMat = animated;
    node.mWMat = animated;
    if (!node.mActive) node.mEff = animated;
    uModel::Joint* own = skeletonJointOf(n);
    if (own == nullptr) return;
    own->mWorldMatrix = animated;
    if (normalized == nullptr) return;
    // Borrowed rows are normalised when the neighbour's skeleton joint is.
    const uModel::Joint* borrowed = joint == nullptr ? skeletonJointOf(fallback) : nullptr;
    if (joint != nullptr || (borrowed != nullptr && normalized->has(u32(borrowed - first)))) {
        normalized->add(u32(own - first));
    }
}

void uFullbodyIKHuman2::resolveEffector(u32 n) {
    Node& node = mNode[n];
    if (!node.mActive) {
        fbikPlaceEffectorOffset(node.mEff, node.mEffOffset, node.mWMat);
        return;
    }
    uModel* source = node.getEffTgtModel();
    if (source == nullptr || !source->isAlive()) return;
    const KxMatrix44* matrix = &source->worldMatrix();
    if (node.mEffTgtJntNo != FBIK_NO_JOINT) {
        const uModel::Joint* joint = source->findJoint(node.mEffTgtJntNo);
        if (joint == nullptr) return;
        matrix = &joint->mWorldMatrix;
    }
    fbikFollowTarget(node.mEff, *matrix, node.mEffTgtAlign);
}

void uFullbodyIKHuman2::setupNodes() {
    uModel* target = getTargetModel();
    if (target == nullptr) return;
    // The skeleton joints given normalised rows here are not normalised again.
    FbikJointSet normalized;
    const Joint* first = getJoint(0);
    for (const FbikCopyStep& step : FBIK_COPY_ORDER) {
        copyNodeFrom(target, step.mNode, step.mFallback, &normalized, first);
    }
    const uModel::Joint* head = target->findJoint(mNode[HEAD_NODE].mJntNo);
    if (head == nullptr) return;

    Node& lookAt = mNode[FBIK_NODE_LOOK_AT];
    lookAt.mOrgMat = fbikLookAtTarget(head->mWorldMatrix);
    lookAt.mWMat = lookAt.mOrgMat;
    if (!lookAt.mActive) lookAt.mEff = lookAt.mWMat;
    for (u32 n : RESOLVE_ORDER) resolveEffector(n);

    Node& frame = mNode[FBIK_NODE_TARGET_FRAME];
    frame.mWMat = target->worldMatrix();
    frame.mOrgMat = frame.mWMat;
    frame.mEff = frame.mWMat;
    mPos = {target->mPos.x, target->mPos.y, target->mPos.z, 0.0f};
    mQuat = target->mQuat;
    setWorldMatrix(target->worldMatrix());

    setupBodyFrame();
    setupWorkMatrices();
    fbikDeriveJointLocals(*this, worldMatrix(), normalized);
}

void uFullbodyIKHuman2::setupBodyFrame() {
    const FbikTrunkPoints trunk{chainTranslation(mNode[1].mWMat), chainTranslation(mNode[4].mWMat),
                                chainTranslation(mNode[7].mWMat), chainTranslation(mNode[10].mWMat),
                                chainTranslation(mNode[0].mOrgMat)};
    const KxVector3 shoulders = fbikUpdateBodyFrame(mBodyMat, trunk);
    Node& chest = mNode[FBIK_NODE_CHEST];
    chest.mOrgMat = mBodyMat;
    setTranslation(chest.mOrgMat, shoulders);
    chest.mWMat = chest.mOrgMat;
    if (uModel::Joint* joint = skeletonJointOf(FBIK_NODE_CHEST)) joint->mWorldMatrix = chest.mOrgMat;
}

void uFullbodyIKHuman2::setupWorkMatrices() {
    mRootOrgMat = mNode[0].mOrgMat;
    mPelvisRefMat = mNode[23].mOrgMat;
    for (int c = 0; c < 4; ++c) mPelvisRefMat.m[3][c] = mNode[0].mOrgMat.m[3][c];
    const KxMatrix44 toBody = fbikRigidInverse(mBodyMat);
    mChestLocal = fbikThroughInverse(mNode[FBIK_NODE_CHEST].mWMat, toBody);
    mRCollarLocal = fbikThroughInverse(mNode[15].mWMat, toBody);
    mLCollarLocal = fbikThroughInverse(mNode[16].mWMat, toBody);
    for (u32 i = 0; i < 5; ++i) mSpineLocal[i] = fbikThroughInverse(mNode[17 + i].mWMat, toBody);
    mSpineBaseLocal = fbikThroughInverse(mNode[22].mWMat, toBody);
    mPelvisLocal = fbikInFrame(mNode[23].mWMat, mPelvisRefMat);
}
