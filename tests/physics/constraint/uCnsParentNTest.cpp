// The skeleton base (nodes, one child per node hooked on its joint, priority
// handed down, unhooking before nodes go) and the multi-parent kind on it:
// each node's joint taking the rotation, translation or scale of a joint of
// a parent model, the guards on attribute values and collapsed rows, and
// "pan" files through the resource manager onto a figure and a prop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/shape/KxMatrixOps.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsParent.h"
#include "physics/constraint/uCnsParentN.h"

namespace {

class ParentNTest : public PosedConstraintTest {
protected:
    void SetUp() override {
        PosedConstraintTest::SetUp();
        writeNative("model\\figure", "mod", nModelFixture::writeModel(nModelFixture::figure()));
        mpFigure = request("model\\figure");
        ASSERT_NE(mpFigure, nullptr);
        mModels.push_back(mpFigure);
        mpFigureUnit = placed(mpFigure, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    // Is `unit` in the chain of joint `jointNo` of the tree unit?
    bool inChain(uConstraint* unit, u32 jointNo) {
        uModel::Joint* joint = mpModelUnit->findJoint(jointNo);
        return unit->isHooked() && unit->getParentJoint() == joint;
    }
    // The tree's joints 1 and 6 (apart from 1's subtree) following the figure's joints given.
    uCnsParentN* follow(u32 attr, u8 first, u8 second) {
        auto* unit = make<uCnsParentN>();
        unit->setNodeNum(2);
        unit->getParentNode(0)->mJointNo = 1;
        unit->getParentNode(0)->mParentJointNo = first;
        unit->getParentNode(1)->mJointNo = 6;
        unit->getParentNode(1)->mParentJointNo = second;
        unit->mAttr = attr;
        unit->setParentModel(mpFigureUnit);
        unit->attachModel(mpModelUnit);
        EXPECT_TRUE(unit->isLinked());
        return unit;
    }
    KxMatrix44 followed(u32 jointNo) {
        mpFigureUnit->updateWorldMatrix();
        return mpFigureUnit->findJoint(jointNo)->mWorldMatrix;
    }
    KxMatrix44 unconstrained(uCnsParentN& unit, u32 jointNo) {
        unit.unlink();
        const KxMatrix44 m = constrained(mpModelUnit, jointNo);
        unit.relink();
        return m;
    }

    rModel* mpFigure = nullptr;
    uModel* mpFigureUnit = nullptr;
};

}  // namespace

TEST_F(ParentNTest, NodesAndChildrenFollowTheNodeCountAndHookOnTheirJoints) {
    auto* unit = make<uCnsParentN>();
    unit->attachModel(mpModelUnit);
    unit->setNodeNum(3);
    ASSERT_EQ(unit->getNodeNum(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(unit->getNode(i)->mJointNo, 255u);
        EXPECT_EQ(unit->getChild(i)->getIndex(), i);
        EXPECT_EQ(unit->getChild(i)->getSkeleton(), unit);
        EXPECT_EQ(unit->getChild(i)->getPriority(), 1000u);
    }
    // Joint 255 everywhere: nothing is hooked.
    unit->relink();
    EXPECT_FALSE(unit->isLinked());
    EXPECT_FALSE(unit->isHooked());
    for (u32 i = 0; i < 3; ++i) EXPECT_FALSE(unit->getChild(i)->isHooked());
    const u32 joints[] = {5, 9, 12};
    for (u32 i = 0; i < 3; ++i) unit->getNode(i)->mJointNo = joints[i];
    unit->relink();
    EXPECT_TRUE(unit->isLinked());
    EXPECT_TRUE(inChain(unit, 5));
    for (u32 i = 0; i < 3; ++i) EXPECT_TRUE(inChain(unit->getChild(i), joints[i])) << i;
    // A priority reaches every child.
    unit->setPriority(200);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(unit->getChild(i)->getPriority(), 200u);
    // One bad joint unhooks everything.
    unit->getNode(2)->mJointNo = 77;
    unit->relink();
    EXPECT_FALSE(unit->isLinked());
    EXPECT_FALSE(unit->isHooked());
    EXPECT_FALSE(unit->getChild(0)->isHooked());
    unit->getNode(2)->mJointNo = 12;
    unit->relink();
    // Shrinking unhooks all, keeps node 0's joint and rebuilds one unhooked child.
    unit->setNodeNum(1);
    EXPECT_EQ(unit->getNodeNum(), 1u);
    EXPECT_EQ(unit->getNode(0)->mJointNo, 5u);
    EXPECT_EQ(unit->getChild(1), nullptr);
    EXPECT_FALSE(unit->getChild(0)->isHooked());
    EXPECT_EQ(unit->getChild(0)->getPriority(), 200u);
    EXPECT_EQ(mpModelUnit->findJoint(9)->mpConstraint, nullptr);
    EXPECT_EQ(mpModelUnit->findJoint(12)->mpConstraint, nullptr);
    unit->setNodeNum(0);
    EXPECT_EQ(unit->getNode(0), nullptr);
    unit->relink();
    EXPECT_FALSE(unit->isLinked());
}

TEST_F(ParentNTest, TheAttributeValuesPickWhatEachNodeTakes) {
    // The figure's left arm at (0.5, 1.5, 0) turned a quarter and scaled by 2.
    uModel::Joint& arm = *mpFigureUnit->findJoint(2);
    arm.mQuat = turnZ(kQuarterTurn);
    arm.mScale = {2.0f, 2.0f, 2.0f, 0.0f};
    uCnsParentN* unit = follow(2, 2, 6);
    const KxMatrix44 parent = followed(2);
    const KxMatrix44 own = unconstrained(*unit, 1);
    KxMatrix44 turned = parent;  // the arm's directions at the joint's own lengths
    KxMatrix44 scaled = own;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            turned.m[r][c] *= 0.5f;
            scaled.m[r][c] *= 2.0f;
        }
    const auto rows = [](const KxMatrix44& axes, const KxMatrix44& translation) {
        KxMatrix44 m = axes;
        for (int c = 0; c < 4; ++c) m.m[3][c] = translation.m[3][c];
        return m;
    };
    const struct {
        u32 attr;
        KxMatrix44 expected;
    } cases[] = {
        {1, rows(turned, own)},   {2, rows(own, parent)},    {3, rows(turned, parent)}, {4, rows(scaled, own)},
        {5, rows(parent, own)},   {6, rows(scaled, parent)}, {7, parent},               {0, own},
        {8, own},
    };
    for (const auto& row : cases) {
        unit->mAttr = row.attr;
        followed(2);
        EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), row.expected)) << row.attr;
    }
    // Translation only: the joint moves to the arm and keeps its rotation and scale.
    unit->mAttr = 2;
    EXPECT_TRUE(sameVector(matrixRow(constrained(mpModelUnit, 1), 3), {0.5f, 1.5f, 0.0f, 0.0f}));
    // Node 1 follows the head the same way; joints under it inherit the move.
    EXPECT_TRUE(sameVector(matrixRow(mpModelUnit->findJoint(6)->mWorldMatrix, 3), matrixRow(followed(6), 3)));
    EXPECT_TRUE(sameVector(matrixRow(mpModelUnit->findJoint(13)->mWorldMatrix, 3),
                           matrixRow(followed(6), 3) + KxVector3{0.0f, 0.25f, 0.0f, 0.0f}));
    // Halfway is the blend of the two.
    unit->mAttr = 7;
    unit->mBlendWeight = 0.5f;
    KxMatrix44 half;
    half.blend(parent, own, 0.5f);
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), half));
    // An ended parent model is dropped at the next move; the children stay hooked and idle.
    mpFigureUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->move();
    EXPECT_EQ(unit->getParentModel(), nullptr);
    EXPECT_TRUE(unit->getChild(0)->isHooked());
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), own));
}

TEST_F(ParentNTest, CollapsedRowsStayZeroAndUnmappedJointsAreLeft) {
    mpFigureUnit->findJoint(2)->mScale = {0.0f, 1.0f, 1.0f, 0.0f};
    mpModelUnit->findJoint(1)->mScale = {0.0f, 1.0f, 1.0f, 0.0f};
    uCnsParentN* unit = follow(1, 2, 200);
    const KxMatrix44 own6 = unconstrained(*unit, 6);
    for (u32 attr : {1u, 3u, 4u, 6u}) {
        unit->mAttr = attr;
        followed(2);
        const KxMatrix44 world = constrained(mpModelUnit, 1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(world.m[r][c])) << attr;
        EXPECT_TRUE(sameVector(matrixRow(world, 0), {0.0f, 0.0f, 0.0f, 0.0f})) << attr;
        // Node 1's parent joint 200 is not the figure's: joint 6 keeps its own matrix.
        EXPECT_TRUE(sameRows(mpModelUnit->findJoint(6)->mWorldMatrix, own6)) << attr;
    }
}

TEST_F(ParentNTest, AFollowerOnItsOwnModelIsComputedAfterItsParentJoint) {
    auto* unit = make<uCnsParentN>();
    unit->setNodeNum(1);
    unit->getParentNode(0)->mJointNo = 1;
    unit->getParentNode(0)->mParentJointNo = 2;
    unit->setParentModel(mpModelUnit);
    unit->attachModel(mpModelUnit);
    ASSERT_TRUE(unit->isLinked());
    EXPECT_EQ(unit->getChild(0)->getDependJoint(0), mpModelUnit->findJoint(2));
    for (f32 turn : {0.3f, 0.9f}) {
        mpModelUnit->findJoint(2)->mQuat = turnZ(turn);
        EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), mpModelUnit->findJoint(2)->mWorldMatrix, 0.0f)) << turn;
    }
}

TEST_F(ParentNTest, PanFilesAndJointListsGiveTheNodesTheirNumbers) {
    nModelFixture::PanSpec spec;
    spec.id = 4;
    spec.priority = 30;
    spec.attr = 2;
    spec.jointNos = {3, 5};
    spec.parentNos = {10, 12};
    auto* resource = requestFile<rCnsParentN>("cns\\pair", "pan", nModelFixture::panFile(spec));
    ASSERT_NE(resource, nullptr);
    auto* unit = make<uCnsParentN>();
    unit->setResourceParams(resource);
    EXPECT_EQ(unit->getResource(), resource);
    ASSERT_EQ(unit->getNodeNum(), 2u);
    EXPECT_EQ(unit->getParentNode(0)->mJointNo, 3u);
    EXPECT_EQ(unit->getParentNode(0)->mParentJointNo, 10u);
    EXPECT_EQ(unit->getParentNode(1)->mJointNo, 5u);
    EXPECT_EQ(unit->getParentNode(1)->mParentJointNo, 12u);
    EXPECT_EQ(unit->mAttr, 2u);
    EXPECT_EQ(unit->getPriority(), 30u);
    EXPECT_EQ(unit->mID, 4u);
    // Binding alone does not hook; the models do.
    EXPECT_FALSE(unit->isLinked());
    unit->setParentModel(mpFigureUnit);
    unit->attachModel(mpModelUnit);
    EXPECT_TRUE(unit->isLinked());
    EXPECT_TRUE(inChain(unit->getChild(1), 5));
    // A resource of another kind is ignored; null releases the bound one.
    Owned<rCnsParent> other(kxNew<rCnsParent>());
    unit->setResourceParams(other.get());
    EXPECT_EQ(unit->getResource(), resource);
    unit->setResourceParams(nullptr);
    EXPECT_EQ(unit->getResource(), nullptr);
    EXPECT_EQ(resource->getRefCount(), 1);
    // A joint list gives both numbers of each node.
    uModel::Joint list[2];
    list[0].mNo = 4;
    list[1].mNo = 9;
    unit->setJoints(list, 2);
    ASSERT_EQ(unit->getNodeNum(), 2u);
    EXPECT_EQ(unit->getParentNode(0)->mJointNo, 4u);
    EXPECT_EQ(unit->getParentNode(0)->mParentJointNo, 4u);
    EXPECT_EQ(unit->getParentNode(1)->mJointNo, 9u);
    EXPECT_EQ(unit->getParentNode(1)->mParentJointNo, 9u);
    // Refused: cut short, version 1, another tag, counts past the file.
    u32 refused = 0;
    for (const nModelFixture::Named& file : nModelFixture::brokenParPanFiles()) {
        if (file.name != "pan") continue;
        const std::string path = "cns\\broken" + std::to_string(refused++);
        EXPECT_EQ(requestFile<rCnsParentN>(path.c_str(), "pan", file.bytes), nullptr) << file.bytes.size();
    }
    EXPECT_GE(refused, 6u);
}
