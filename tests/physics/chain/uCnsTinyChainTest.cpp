// The tiny chain up to its simulation: "ctc" files through the resource
// manager, their groups and nodes applied to generated models, rest lengths
// and directions, the model scale, dependency joints and the model's joint
// order, the actions and the held units.
#include <cmath>
#include <cstring>

#include "app/unit/uCoord.h"
#include "core/io/KxMemoryStream.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/chain/TinyChainTestSupport.h"
#include "physics/chain/uCnsTinyChain.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

using nModelFixture::CtcGroup;
using nModelFixture::CtcSpec;
using nModelFixture::ctcChain;
using Node = uCnsTinyChain::cChainNode;
using Group = uCnsTinyChain::cChainGroup;

bool tinyChainLoads(rCnsTinyChain& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// The limb the rest-length checks use: joints 1-4 at (0, -4, 0), (3, -4, 0),
// (3, -4, 0) (a zero offset) and (3, -6, 0) under the root.
const std::vector<std::array<float, 3>> TINY_LIMB = {{0, -4, 0}, {3, 0, 0}, {0, 0, 0}, {0, -2, 0}};


}  // namespace

TEST_F(TinyChainTest, CtcFilesLoadTheirRecordsAndBrokenOnesAreRefused) {
    CtcSpec spec;
    spec.id = 9;
    spec.priority = 30;
    spec.attr = 0x1234;
    spec.stepTime = 0.02f;
    spec.solve = {2, 3, 4, 5, 6, 7};
    spec.groups = {ctcChain(4, 2), CtcGroup{}};
    spec.groups[0].attr = 0x20105;
    spec.groups[0].reflectCoef = 0.5f;
    spec.groups[0].nodes[1].r = 2.5f;
    spec.groups[0].nodes[1].angleLimit = 1.25f;
    spec.groups[0].nodes[1].angleAxis[12] = 7.0f;
    rCnsTinyChain* resource = kxNew<rCnsTinyChain>();
    ASSERT_TRUE(tinyChainLoads(*resource, nModelFixture::ctcFile(spec)));
    EXPECT_STREQ(resource->getExtension(), "ctc");
    EXPECT_EQ(resource->mID, 9u);
    EXPECT_EQ(resource->mPri, 30u);
    const rCnsTinyChain::Header& header = resource->getHeader();
    EXPECT_EQ(header.mGroupNum, 2u);
    EXPECT_EQ(header.mNodeNum, 2u);
    EXPECT_EQ(header.mAttr, 0x1234u);
    EXPECT_EQ(header.mStepTime, 0.02f);
    EXPECT_EQ(header.mSolveStrNum, 2);
    EXPECT_EQ(header.mSolveChnColNum, 7);
    EXPECT_EQ(resource->getGroups()[0].mAttr, 0x20105u);
    EXPECT_EQ(resource->getGroups()[0].mReflectCoef, 0.5f);
    EXPECT_EQ(resource->getGroups()[0].mGravity[1], -980.0f);
    EXPECT_EQ(resource->getGroups()[1].mNodeNum, 0u);
    EXPECT_EQ(resource->getNodes()[1].mJointNo, 5);
    EXPECT_EQ(resource->getNodes()[1].mR, 2.5f);
    EXPECT_EQ(resource->getNodes()[1].mAngleLimit, 1.25f);
    EXPECT_EQ(resource->getNodes()[1].mAngleAxis[12], 7.0f);
    // Loading again frees the first arrays (the leak checker sees a miss);
    // a refused file leaves the resource empty.
    ASSERT_TRUE(tinyChainLoads(*resource, nModelFixture::ctcFile(oneChain(0, 1))));
    EXPECT_EQ(resource->getHeader().mNodeNum, 1u);
    for (const nModelFixture::Named& broken : nModelFixture::brokenCtcFiles()) {
        ASSERT_TRUE(tinyChainLoads(*resource, nModelFixture::ctcFile(spec)));
        EXPECT_FALSE(tinyChainLoads(*resource, broken.bytes)) << broken.bytes.size();
        EXPECT_EQ(resource->getHeader().mGroupNum, 0u);
        EXPECT_EQ(resource->getHeader().mNodeNum, 0u);
        EXPECT_EQ(resource->getGroups(), nullptr);
        EXPECT_EQ(resource->getNodes(), nullptr);
    }
    for (const nModelFixture::Named& valid : nModelFixture::validTaggedConstraints()) {
        if (valid.name == "ctc") {
            EXPECT_TRUE(tinyChainLoads(*resource, valid.bytes));
        }
    }
    // The resource keeps its own priority and id.
    uCnsTinyChain* unit = makeTinyChain();
    resource->mPri = 5;
    unit->setPriority(77);
    resource->copyFromUnit(unit);
    EXPECT_EQ(resource->mPri, 5u);
    kxDelete(resource);
}

TEST_F(TinyChainTest, AFileWithoutGroupsYieldsAnEmptyUnitAndGroupsWithoutNodesStayUnlinked) {
    uModel* model = makeLimb(TINY_LIMB);
    uCnsTinyChain* empty = applied(model, CtcSpec{});
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->getResource(), nullptr);
    EXPECT_EQ(empty->getGroupNum(), 0u);
    EXPECT_EQ(empty->getDependJointNum(), 0u);
    EXPECT_EQ(empty->getParentJoint(), nullptr);
    CtcSpec bare;
    bare.groups = {CtcGroup{}, CtcGroup{}};
    uCnsTinyChain* unit = applied(model, bare);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->getGroupNum(), 2u);
    EXPECT_EQ(unit->getChainGroup(1)->getNodeNum(), 0u);
    EXPECT_FALSE(unit->getChainGroup(0)->isLinked());
    model->updateWorldMatrix();
}

TEST_F(TinyChainTest, TheResourceLandsInGroupsAndNodesAndRestLengthsFollowTheirMode) {
    // Joint-number steps of the limb: rest lengths of nodes 0-2 for model
    // scale (1, 2, 3) in the three modes.
    struct Case {
        u32 attr;
        f32 lengths[3];
    };
    const Case cases[] = {
        {0, {9.0f, 0.0f, 6.0f}},               // local translation x the largest component
        {0x1000, {3.0f, 0.0f, 4.0f}},          // world distance between node joints
        {0x400, {3.0f, 0.0f, 4.0f}},           // world distance to the parent joint
        {0x1000 | 0x400, {3.0f, 0.0f, 4.0f}},  // the joint distance wins
    };
    for (const Case& test : cases) {
        uModel* model = makeLimb(TINY_LIMB);
        ASSERT_NE(model, nullptr);
        model->mScale = {1.0f, 2.0f, 3.0f, 0.0f};
        model->updateWorldMatrix();
        CtcSpec spec = oneChain(1, 4);
        spec.attr = test.attr;
        spec.groups[0].nodes[2].attr = 2;
        spec.groups[0].nodes[2].angleMode = 2;
        spec.groups[0].nodes[3].angleLimit = 9.0f;
        spec.groups[0].damping = 0.25f;
        spec.groups[0].gravity = {1.0f, 2.0f, 3.0f};
        uCnsTinyChain* unit = applied(model, spec);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->mAttr, test.attr);
        ASSERT_EQ(unit->getGroupNum(), 1u);
        Group& group = *unit->getChainGroup(0);
        ASSERT_TRUE(group.isLinked()) << test.attr;
        EXPECT_EQ(group.mDamping, 0.25f);
        EXPECT_EQ(group.mGravity.z, 3.0f);
        EXPECT_EQ(group.mGravity.w, 0.0f);
        EXPECT_EQ(group.getChainNode(2)->mAngleMode, 0);
        EXPECT_EQ(group.getChainNode(3)->mAngleLimit, 6.2831855f);
        // mR took the scale known when the resource was applied: none yet.
        EXPECT_EQ(group.getChainNode(0)->mR, 5.0f);
        f32 total = 0.0f;
        for (u32 i = 0; i < 3; ++i) {
            EXPECT_NEAR(group.getChainNode(i)->mRestLength, test.lengths[i], 1e-4f) << test.attr << " " << i;
            total += group.getChainNode(i)->mRestLength;
        }
        EXPECT_EQ(group.getChainNode(3)->mRestLength, 0.0f);
        EXPECT_NEAR(group.mTotalLength, total, 1e-4f);
        const KxVector3 dirs[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}};
        for (u32 i = 0; i < 3; ++i) {
            const KxVector3& dir = group.getChainNode(i)->mRestDir;
            EXPECT_NEAR(dir.x, dirs[i].x, 1e-6f) << i;
            EXPECT_NEAR(dir.y, dirs[i].y, 1e-6f) << i;
            EXPECT_EQ(dir.w, 0.0f);
        }
        EXPECT_TRUE(sameMatrix(group.getChainNode(3)->mMat, model->findJoint(4)->mWorldMatrix, 0.0f));
        EXPECT_NEAR(group.getChainNode(3)->mPrevPos.y, -12.0f, 1e-4f);
    }
}

TEST_F(TinyChainTest, ReapplyingTheSameResourceChangesNothingAndAnotherKeepsTheUnitsOwnFields) {
    uModel* model = makeLimb(TINY_LIMB);
    model->mScale = {2.0f, 2.0f, 2.0f, 0.0f};
    model->updateWorldMatrix();
    CtcSpec first = oneChain(1, 3);
    uCnsTinyChain* unit = applied(model, first);
    ASSERT_NE(unit, nullptr);
    rCnsTinyChain* resource = static_cast<rCnsTinyChain*>(unit->getResource());
    Node& node = *unit->getChainGroup(0)->getChainNode(0);
    EXPECT_EQ(node.mR, 5.0f);
    node.mMass = 7.0f;
    unit->setResource(resource);
    unit->move();
    EXPECT_EQ(node.mMass, 7.0f);
    EXPECT_EQ(unit->getResource(), resource);

    unit->mReflectScaling = 3.0f;
    node.mWindCoef = 0.5f;
    node.mJointScale = {2.0f, 2.0f, 2.0f, 0.0f};
    CtcSpec second;
    second.groups = {ctcChain(1, 2), ctcChain(2, 3)};
    second.groups[0].nodes[0].r = 1.5f;
    second.groups[1].nodes[2].jointNo = 4;
    second.groups[1].nodes[2].mass = 4.0f;
    second.priority = 50;
    rCnsTinyChain* other = requestCtc(second);
    ASSERT_NE(other, nullptr);
    unit->setResource(other);
    unit->move();
    EXPECT_EQ(unit->getResource(), other);
    EXPECT_EQ(unit->getPriority(), 50u);
    ASSERT_EQ(unit->getGroupNum(), 2u);
    EXPECT_EQ(unit->getChainGroup(0)->getNodeNum(), 2u);
    ASSERT_EQ(unit->getChainGroup(1)->getNodeNum(), 3u);
    EXPECT_EQ(unit->getChainGroup(0)->getChainNode(0), &node);
    EXPECT_EQ(node.mR, 3.0f);  // 1.5 x the model scale now known
    EXPECT_EQ(node.mMass, 1.0f);
    EXPECT_EQ(node.mWindCoef, 0.5f);
    EXPECT_EQ(node.mJointScale.x, 2.0f);
    EXPECT_EQ(unit->mReflectScaling, 3.0f);
    // Node records run on across groups.
    EXPECT_EQ(unit->getChainGroup(1)->getChainNode(2)->mJointNo, 4u);
    EXPECT_EQ(unit->getChainGroup(1)->getChainNode(2)->mMass, 4.0f);
    EXPECT_TRUE(unit->getChainGroup(1)->isLinked());
    // A resource of another kind drops the applied one.
    writeNative("chain\\scl", "scl", nModelFixture::sclFile(1, 2, 0));
    cResource* scl = mpManager->getResource(&rCnsScaleNormalize::DTI, "chain\\scl", sResource::OPTION_SYNC);
    ASSERT_NE(scl, nullptr);
    mResources.push_back(scl);
    unit->setResourceParams(scl);
    EXPECT_EQ(unit->getResource(), nullptr);
    EXPECT_EQ(unit->getGroupNum(), 2u);
}

TEST_F(TinyChainTest, TheModelScaleIsTheParentChainsProductAndZeroLinksNothing) {
    struct Case {
        KxVector3 scale;
        f32 modelScale;
        u8 scaled;
        u8 nonUniform;
        bool linked;
    };
    const Case cases[] = {
        {{2, 2, 2, 0}, 2.0f, 1, 0, true},
        {{1, 2, 3, 0}, 3.0f, 1, 1, true},
        {{1, 1, 1, 0}, 1.0f, 0, 0, true},
        {{0, 0, 0, 0}, 0.0f, 1, 0, false},
    };
    for (const Case& test : cases) {
        uModel* model = makeLimb(TINY_LIMB);
        model->mScale = test.scale;
        model->updateWorldMatrix();
        uCnsTinyChain* unit = applied(model, oneChain(1, 2));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->mModelScale, test.modelScale) << test.scale.y;
        EXPECT_EQ(unit->mScaled, test.scaled) << test.scale.y;
        EXPECT_EQ(unit->mNonUniformScale, test.nonUniform) << test.scale.y;
        EXPECT_EQ(unit->getChainGroup(0)->isLinked(), test.linked) << test.scale.y;
        EXPECT_EQ(unit->getChainGroup(0)->getChild(0)->getParentJoint() != nullptr, test.linked);
        EXPECT_EQ(unit->getParentJoint() != nullptr, test.linked);
    }
    uModel* model = makeLimb(TINY_LIMB);
    uModel* parent = makeUnit(mpTree);
    parent->mScale = {1.0f, 1.0f, 0.5f, 0.0f};
    model->setParent(parent, -1);
    model->mScale = {4.0f, 2.0f, 4.0f, 0.0f};
    uCnsTinyChain* unit = applied(model, oneChain(1, 2));
    EXPECT_EQ(unit->mModelScale, 4.0f);
    EXPECT_EQ(unit->mNonUniformScale, 1);
    model->setParent(nullptr, -1);
}

TEST_F(TinyChainTest, DependencyJointsComeAscendingAndTheModelComputesThemFirst) {
    uModel* model = makeUnit(mpTree);
    model->updateLocalMatrix();
    model->updateWorldMatrix();
    // The chain 3 -> 7 -> 15 reads joint 1 (node 0's parent), joint 5 (a
    // node following it) and joint 14 (a collision shape), which the tree
    // computes after joint 3.
    CtcSpec spec;
    spec.groups = {ctcChain(3, 3)};
    spec.groups[0].nodes[1].jointNo = 7;
    spec.groups[0].nodes[2].jointNo = 15;
    spec.groups[0].nodes[2].attach = 3;
    spec.groups[0].nodes[2].refJntNo = 5;
    nModelFixture::ChainShapeSpec shape;
    shape.jointNo = 14;
    shape.radius = 1.0f;
    rChainCollision* shapes = requestShapes({shape});
    ASSERT_NE(shapes, nullptr);
    uCnsTinyChain* unit = makeTinyChain();
    EXPECT_EQ(unit->getDependJointNum(), 0u);
    unit->setModelColRes(shapes);
    EXPECT_EQ(unit->getModelColRes(), shapes);
    unit->attachModel(model);
    unit->setResource(requestCtc(spec));
    unit->move();
    Group& group = *unit->getChainGroup(0);
    ASSERT_TRUE(group.isLinked());
    ASSERT_EQ(unit->getDependJointNum(), 3u);
    EXPECT_EQ(unit->getDependJointIndex(0), 1);
    EXPECT_EQ(unit->getDependJointIndex(1), 5);
    EXPECT_EQ(unit->getDependJointIndex(2), 14);
    EXPECT_EQ(unit->getDependJoint(2), model->findJoint(14));
    EXPECT_EQ(unit->getDependJoint(3), nullptr);
    EXPECT_EQ(group.getChainNode(0)->mFollow, 1u);
    EXPECT_EQ(group.getChainNode(1)->mFollow, 0u);
    // Node 0's child alone reports them.
    EXPECT_EQ(group.getChild(0)->getDependJointNum(), 3u);
    EXPECT_EQ(group.getChild(1)->getDependJointNum(), 0u);
    EXPECT_TRUE(model->isJointDependencyRequested());
    model->updateWorldMatrix();
    for (u32 joint : {1u, 5u, 14u}) EXPECT_LT(orderOf(model, joint), orderOf(model, 3)) << joint;
    for (u32 joint : {7u, 15u}) EXPECT_GT(orderOf(model, joint), orderOf(model, 3)) << joint;
    // The group's "Depend Reset" forwards to the unit.
    unit->setModelColRes(nullptr);
    KxPropertyList list;
    findProperty(&group, list, "Depend Reset")->fireEvent();
    EXPECT_EQ(unit->getDependJointNum(), 2u);
}

TEST_F(TinyChainTest, NodesAndGroupsCarryTheirDefaultsAndAccessors) {
    uCnsTinyChain* unit = makeTinyChain();
    u32 stepBits = 0;
    std::memcpy(&stepBits, &unit->mStepTime, 4);
    EXPECT_EQ(stepBits, 0x3C888723u);
    unit->setGroupNum(1);
    Group& group = *unit->getChainGroup(0);
    EXPECT_EQ(group.getUnit(), unit);
    EXPECT_EQ(group.mCollisionNode.mpOwner, nullptr);
    group.setNodeNum(4);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(group.getChainNode(i)->mAttach, i == 0 ? 1 : 0) << i;
    EXPECT_EQ(group.getChainNode(1)->mpGroup, &group);

    KxPropertyList list;
    Node& node = *group.getChainNode(1);
    KxProperty* limit = findProperty(&node, list, "mAngleLimit");
    ASSERT_NE(limit, nullptr);
    limit->setF32(45.0f);
    EXPECT_EQ(node.mAngleLimit, 0.7853982f);
    EXPECT_NEAR(limit->getF32(), 45.0f, 1e-4f);
    // Table entry 256: cos and sin of 22.5 degrees.
    EXPECT_NEAR(node.mAngleCos, 0.9238795f, 1e-6f);
    EXPECT_NEAR(node.mAngleSin, 0.3826834f, 1e-6f);
    limit->setF32(400.0f);
    EXPECT_EQ(node.mAngleLimit, 6.2831855f);
    EXPECT_NEAR(limit->getF32(), 360.0f, 1e-3f);

    group.mShapeDirty = 0;
    findProperty(&node, list, "ShapeObject")->setU32(2);
    EXPECT_EQ(node.ShapeObject, 2);
    EXPECT_EQ(group.mShapeDirty, 1);

    // The two views of the group word.
    struct Write {
        const char* name;
        u32 value;
        u32 word;
        u32 collision;
        u32 force;
    };
    const Write writes[] = {
        {"AttrCollision", 0x1FF, 0xFF, 0xFF, 0},
        {"AttrForce", 0x12345678, 0x3456FF, 0xFF, 0x345600},
        {"AttrCollision", 0x05, 0x345605, 0x05, 0x345600},
        {"AttrForce", 0xFF, 0x05, 0x05, 0},
    };
    for (const Write& write : writes) {
        findProperty(&group, list, write.name)->setU32(write.value);
        EXPECT_EQ(group.mGroupAttr, write.word) << write.name << " " << write.value;
        EXPECT_EQ(findProperty(&group, list, "AttrCollision")->getU32(), write.collision);
        EXPECT_EQ(findProperty(&group, list, "AttrForce")->getU32(), write.force);
    }
}

TEST_F(TinyChainTest, ActionsRestartWarpResetAndMoveTheNodes) {
    uModel* model = makeLimb(TINY_LIMB);
    uCnsTinyChain* unit = applied(model, oneChain(1, 3));
    ASSERT_NE(unit, nullptr);
    Node& node = *unit->getChainGroup(0)->getChainNode(2);
    KxPropertyList list;
    findProperty(unit, list, "Restart")->fireEvent();
    unit->move();
    EXPECT_FALSE(unit->mEnable);
    unit->move();
    EXPECT_TRUE(unit->mEnable);
    EXPECT_EQ(unit->mRestartState, uCnsTinyChain::RESTART_IDLE);
    findProperty(unit, list, "Warp")->fireEvent();
    EXPECT_EQ(unit->mWarpRequest, 1);

    node.mMat.m[3][0] = 50.0f;
    node.mHitFlags = 0x8;
    findProperty(unit, list, "Reset Param")->fireEvent();
    EXPECT_TRUE(sameMatrix(node.mMat, model->findJoint(3)->mWorldMatrix, 0.0f));
    EXPECT_EQ(node.mHitFlags, 0u);
    EXPECT_EQ(node.mStartPos.x, 3.0f);
    // Bit 8 keeps the nodes where they are.
    unit->mAttr = uCnsTinyChain::ATTR_KEEP_NODES_WHILE_DISABLED;
    node.mMat.m[3][0] = 50.0f;
    unit->setEnable(true);
    EXPECT_EQ(node.mMat.m[3][0], 50.0f);

    const KxVector3 before = node.mPrevPos;
    unit->addPosition({1.0f, 2.0f, 3.0f, 0.0f}, {});
    EXPECT_EQ(node.mMat.m[3][0], 51.0f);
    EXPECT_EQ(node.mPrevPos.y, before.y + 2.0f);
    EXPECT_EQ(unit->mTransParentMat.m[3][2], 3.0f);

    // The late pass recomputes the model's joints with bit 28 only.
    model->findJoint(4)->mWorldMatrix.m[3][1] = 99.0f;
    unit->update();
    EXPECT_EQ(model->findJoint(4)->mWorldMatrix.m[3][1], 99.0f);
    unit->mAttr = uCnsTinyChain::ATTR_LATE_UPDATE;
    unit->update();
    // Joint 4 hangs from joint 3, which took its node's matrix.
    KxMatrix44 local = KxMatrix44::identity();
    local.m[3][1] = -2.0f;
    EXPECT_NEAR(model->findJoint(4)->mWorldMatrix.m[3][1], (local * model->findJoint(3)->mWorldMatrix).m[3][1], 1e-5f);
    EXPECT_EQ(unit->mLateUpdate, 0);

    // Switched off, a move neither eases the blend nor applies a resource.
    unit->mAttr = uCnsTinyChain::ATTR_OFF;
    unit->mBlend = 0.0f;
    const f32 weight = unit->mBlendWeight;
    rCnsTinyChain* other = requestCtc(oneChain(1, 2));
    unit->setResource(other);
    unit->move();
    EXPECT_EQ(unit->mBlendWeight, weight);
    EXPECT_EQ(unit->getPendingResource(), other);
    EXPECT_EQ(unit->getChainGroup(0)->getNodeNum(), 3u);
}

TEST_F(TinyChainTest, UnsafeInputsAreRefusedOrFallBack) {
    uModel* model = makeLimb(TINY_LIMB);
    // A node on a joint the model lacks leaves its group unlinked; the other links.
    CtcSpec spec;
    spec.groups = {ctcChain(1, 3), ctcChain(2, 2)};
    spec.groups[0].nodes[2].jointNo = 200;
    uCnsTinyChain* unit = applied(model, spec);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->getChainGroup(0)->isLinked());
    EXPECT_EQ(unit->getChainGroup(0)->getChild(0)->getParentJoint(), nullptr);
    EXPECT_TRUE(unit->getChainGroup(1)->isLinked());
    EXPECT_EQ(unit->getParentJoint(), model->findJoint(2));

    // Unscaled lengths on a node whose joint has no parent: the local length.
    uModel* stretched = makeLimb(TINY_LIMB);
    stretched->mScale = {1.0f, 2.0f, 3.0f, 0.0f};
    stretched->updateWorldMatrix();
    CtcSpec rooted = oneChain(1, 2);
    rooted.attr = uCnsTinyChain::ATTR_UNSCALED_LENGTH;
    rooted.groups[0].nodes[1].jointNo = 0;
    uCnsTinyChain* toRoot = applied(stretched, rooted);
    ASSERT_TRUE(toRoot->getChainGroup(0)->isLinked());
    EXPECT_TRUE(toRoot->getChainGroup(0)->usesUnscaledLength());
    EXPECT_EQ(toRoot->getChainGroup(0)->getChainNode(0)->mRestLength, 0.0f);

    // Held units: only a model and a placed unit, dropped when they die.
    uModel* other = makeLimb(TINY_LIMB);
    other->mScale = {1.0f, 4.0f, 1.0f, 0.0f};
    KxPropertyList list;
    KxProperty* modelCol = findProperty(unit, list, "mpModelCol");
    ASSERT_NE(modelCol, nullptr);
    rCnsTinyChain* resource = static_cast<rCnsTinyChain*>(unit->getResource());
    unit->setModelCol(resource);
    EXPECT_EQ(unit->getModelCol(), nullptr);
    unit->setModelCol(other);
    EXPECT_EQ(unit->getModelCol(), other);
    EXPECT_EQ(unit->mModelColScale, 4.0f);
    unit->setModelColRes(resource);
    EXPECT_EQ(unit->getModelColRes(), nullptr);
    uModel* parent = makeUnit(mpTree);
    parent->mPos = {0.0f, 5.0f, 0.0f, 0.0f};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    unit->setTransParent(resource);
    EXPECT_EQ(unit->getTransParent(), nullptr);
    unit->setTransParent(parent);
    EXPECT_EQ(unit->getTransParent(), parent);
    EXPECT_EQ(unit->mPrevTransParentMat.m[3][1], 5.0f);
    deleteUnit(other);
    deleteUnit(parent);
    EXPECT_EQ(unit->getModelCol(), nullptr);
    EXPECT_EQ(unit->getTransParent(), nullptr);
    unit->move();
    EXPECT_EQ(unit->mModelColScale, 1.0f);
}
