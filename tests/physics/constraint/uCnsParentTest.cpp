// The parent constraint: what a joint takes from a followed joint of another
// model (or its own) by its attribute bits and weight, the guards that leave
// it as animated, the rows it cannot rescale, re-hooking on its stored joint
// and "par" files through the resource manager, on a generated figure
// holding a one-joint prop.
#include <gtest/gtest.h>

#include <cmath>

#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/uCnsJointOffset.h"
#include "physics/constraint/uCnsParent.h"
#include "physics/constraint/uCnsParentN.h"

namespace {


class ParentTest : public PosedConstraintTest {
protected:
    void SetUp() override {
        PosedConstraintTest::SetUp();
        mpFigure = loadModel("model\\figure", nModelFixture::figure());
        mpProp = loadModel("model\\prop", nModelFixture::limbChain({}));
        ASSERT_NE(mpFigure, nullptr);
        ASSERT_NE(mpProp, nullptr);
        mpFigureUnit = placed(mpFigure, {2.0f, 0.0f, 0.0f, 0.0f});
        mpPropUnit = placed(mpProp, {0.0f, 0.0f, 5.0f, 0.0f});
        // The left arm turned and scaled, so the hand's matrix has all three parts.
        uModel::Joint& arm = *mpFigureUnit->findJoint(2);
        arm.mQuat = turnZ(kQuarterTurn);
        arm.mScale = {3.0f, 3.0f, 3.0f, 0.0f};
    }
    rModel* loadModel(const char* path, const nModelFixture::Model& model) {
        writeNative(path, "mod", nModelFixture::writeModel(model));
        rModel* resource = request(path);
        if (resource != nullptr) mModels.push_back(resource);
        return resource;
    }
    // The prop's joint 0 following the figure's left hand (joint 4).
    uCnsParent* holdProp(u32 attr, f32 weight = 1.0f) {
        auto* unit = make<uCnsParent>();
        unit->attachModel(mpPropUnit);
        unit->setParentModel(mpFigureUnit);
        unit->setParentJointNo(4);
        unit->setAttr(attr);
        unit->mBlendWeight = weight;
        EXPECT_TRUE(unit->setJointNo(0));
        return unit;
    }
    const KxMatrix44& hand() {
        mpFigureUnit->updateWorldMatrix();
        return mpFigureUnit->findJoint(4)->mWorldMatrix;
    }
    // The prop's joint with the figure updated first, as a scene updates a holder before what it holds.
    KxMatrix44 held() {
        hand();
        return constrained(mpPropUnit, 0);
    }

    rModel* mpFigure = nullptr;
    rModel* mpProp = nullptr;
    uModel* mpFigureUnit = nullptr;
    uModel* mpPropUnit = nullptr;
};

KxMatrix44 withRows(const KxMatrix44& axes, const KxMatrix44& translation) {
    KxMatrix44 m = axes;
    for (int c = 0; c < 4; ++c) m.m[3][c] = translation.m[3][c];
    return m;
}

}  // namespace

TEST_F(ParentTest, TheAttributeBitsPickTranslationRotationAndScale) {
    const KxMatrix44 parent = hand();
    const KxMatrix44 own = constrained(mpPropUnit, 0);
    // The hand carries the arm's scale 3 and quarter turn; the prop neither.
    ASSERT_NEAR(std::sqrt(kxRowLengthSq(parent, 0)), 3.0f, 1e-5f);
    ASSERT_NEAR(std::sqrt(kxRowLengthSq(own, 0)), 1.0f, 1e-5f);
    KxMatrix44 turned = parent;  // the hand's directions at the prop's lengths
    KxMatrix44 scaled = own;     // the prop's directions at the hand's lengths
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            turned.m[r][c] /= 3.0f;
            scaled.m[r][c] *= 3.0f;
        }
    const struct {
        u32 attr;
        KxMatrix44 expected;
    } cases[] = {
        {7, parent},                    {1, withRows(own, parent)},    {2, withRows(turned, own)},
        {3, withRows(turned, parent)},  {4, withRows(scaled, own)},    {5, withRows(scaled, parent)},
        {6, withRows(parent, own)},     {0, own},                      {8, own},
    };
    uCnsParent* unit = holdProp(7);
    for (const auto& row : cases) {
        unit->setAttr(row.attr);
        EXPECT_TRUE(sameRows(constrained(mpPropUnit, 0), row.expected)) << row.attr;
    }
    // Weight 1 copies exactly.
    unit->setAttr(7);
    const KxMatrix44 exact = constrained(mpPropUnit, 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(exact.m[r][c], parent.m[r][c]);
    // Halfway is the blend of the two.
    unit->mBlendWeight = 0.5f;
    KxMatrix44 half;
    half.blend(parent, own, 0.5f);
    EXPECT_TRUE(sameRows(constrained(mpPropUnit, 0), half));
}

TEST_F(ParentTest, PropertiesComeInOrderAndTheParentModelTakesOnlyAModel) {
    auto* unit = make<uCnsParent>();
    KxPropertyList list;
    unit->buildPropertyList(list);
    const struct {
        const char* name;
        u32 attr;
    } properties[] = {{"mpCnsParentRes", 0},          {"Joint", 0x80000A}, {"mpParentModel", 0x900002},
                      {"mpParentJoint", 0x90000A}, {"mAttr", 0x800006}};
    const s32 first = s32(list.count()) - 5;
    for (s32 i = 0; i < 5; ++i) {
        EXPECT_STREQ(list.get(first + i)->mName, properties[i].name);
        if (properties[i].attr != 0) EXPECT_EQ(list.get(first + i)->mAttr, properties[i].attr) << properties[i].name;
    }
    KxProperty* parent = list.get(first + 2);
    parent->setU64(reinterpret_cast<u64>(mpFigureUnit));
    EXPECT_EQ(unit->getParentModel(), mpFigureUnit);
    parent->setU64(reinterpret_cast<u64>(mpFigure));
    EXPECT_EQ(unit->getParentModel(), nullptr);
    // The attribute word keeps its low 16 bits.
    list.get(first + 4)->setU64(0x12345);
    EXPECT_EQ(unit->getAttr(), 0x2345u);
}

TEST_F(ParentTest, WeightZeroAMissingJointOrAnEndedModelLeaveTheJoint) {
    // Joint 1 of the tree, turned under a parent stretched along X: a skewed
    // matrix, which the blend at weight 0 would square up.
    mpModelUnit->findJoint(0)->mScale = {2.0f, 1.0f, 1.0f, 0.0f};
    mpModelUnit->findJoint(1)->mQuat = turnZ(0.5f);
    mpPropUnit = mpModelUnit;
    uCnsParent* unit = holdProp(7, 0.0f);
    ASSERT_TRUE(unit->setJointNo(1));
    const KxMatrix44 own = animated(mpPropUnit, *unit, 1);
    KxMatrix44 squared;
    squared.blend(hand(), own, 0.0f);
    ASSERT_FALSE(sameRows(squared, own));
    EXPECT_TRUE(sameRows(constrained(mpPropUnit, 1), own, 0.0f));
    unit->mBlendWeight = 1.0f;
    unit->setParentJointNo(40);
    EXPECT_EQ(unit->getDependJointNum(), 0u);
    EXPECT_TRUE(sameRows(constrained(mpPropUnit, 1), own, 0.0f));
    unit->setParentJointNo(4);
    EXPECT_EQ(unit->getDependJoint(0), mpFigureUnit->findJoint(4));
    // Only a model is taken as the parent; one that ends is dropped at the next move.
    unit->setParentModel(mpFigure);
    EXPECT_EQ(unit->getParentModel(), nullptr);
    unit->setParentModel(mpFigureUnit);
    mpFigureUnit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->move();
    EXPECT_EQ(unit->getParentModel(), nullptr);
    EXPECT_TRUE(sameRows(constrained(mpPropUnit, 1), own, 0.0f));
}

TEST_F(ParentTest, ACollapsedRowThatWouldBeRescaledStaysZero) {
    mpFigureUnit->findJoint(4)->mScale = {0.0f, 1.0f, 1.0f, 0.0f};
    for (u32 attr : {2u, 3u, 4u, 5u}) {
        uCnsParent* unit = holdProp(attr);
        mpPropUnit->findJoint(0)->mScale = {attr < 4 ? 0.0f : 1.0f, 1.0f, 1.0f, 0.0f};
        const KxMatrix44 world = held();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(world.m[r][c])) << attr;
        EXPECT_TRUE(sameVector(matrixRow(world, 0), {0.0f, 0.0f, 0.0f, 0.0f})) << attr;
        unit->unlink();
    }
}

TEST_F(ParentTest, AFollowerOnTheSameModelIsUpdatedAfterItsParentJoint) {
    // Joint 1 of the tree follows joint 2, which the model would compute later.
    auto* unit = make<uCnsParent>();
    unit->attachModel(mpModelUnit);
    unit->setParentModel(mpModelUnit);
    unit->setParentJointNo(2);
    ASSERT_TRUE(unit->setJointNo(1));
    for (f32 turn : {0.3f, 0.9f}) {
        mpModelUnit->findJoint(2)->mQuat = turnZ(turn);
        const KxMatrix44 world = constrained(mpModelUnit, 1);
        EXPECT_TRUE(sameRows(world, mpModelUnit->findJoint(2)->mWorldMatrix, 0.0f)) << turn;
    }
}

TEST_F(ParentTest, AParFileBindsWithoutHookingAndTheModelHooksItOnItsJoint) {
    auto* resource = requestFile<rCnsParent>("cns\\hold", "par", nModelFixture::parFile({3, 40, 1, 0, 4}));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->mData.attr, 1u);
    EXPECT_EQ(resource->mData.parentNo, 4u);
    auto* unit = make<uCnsParent>();
    unit->setResourceParams(resource);
    EXPECT_EQ(unit->getAttr(), 1u);
    EXPECT_EQ(unit->getJointNo(), 0u);
    EXPECT_EQ(unit->getParentJointNo(), 4u);
    EXPECT_EQ(unit->getPriority(), 40u);
    EXPECT_EQ(unit->mID, 3u);
    EXPECT_FALSE(unit->isHooked());
    unit->setParentModel(mpFigureUnit);
    unit->attachModel(mpPropUnit);
    ASSERT_TRUE(unit->isHooked());
    const KxMatrix44 own = animated(mpPropUnit, *unit, 0);
    EXPECT_TRUE(sameRows(held(), withRows(own, hand())));
    // The refused files: cut short, version 1, another tag.
    u32 refused = 0;
    for (const nModelFixture::Named& file : nModelFixture::brokenParPanFiles()) {
        if (file.name != "par") continue;
        const std::string path = "cns\\broken" + std::to_string(refused++);
        EXPECT_EQ(requestFile<rCnsParent>(path.c_str(), "par", file.bytes), nullptr) << file.bytes.size();
    }
    EXPECT_GE(refused, 4u);
}

TEST_F(ParentTest, MtxJofAndPanFilesThroughTheManagerPoseTheFigureAndItsProp) {
    // The figure's left arm (at (2.5, 1.5, 0), turned a quarter and scaled
    // by 3) takes another quarter turn from a "jof": its hand, 0.5 out along
    // the arm's X, goes from (2.5, 3, 0) to (1, 1.5, 0).
    EXPECT_TRUE(sameVector(matrixRow(hand(), 3), {2.5f, 3.0f, 0.0f, 0.0f}));
    Owned<rCnsJointOffset> offset(kxNew<rCnsJointOffset>());
    offset->mJoint = 2;
    offset->mRot = {0.0f, 0.0f, 90.0f, 0.0f};
    auto* jof = requestFile<rCnsJointOffset>("cns\\turn", "jof", nModelFixture::jofFile(offset.get()));
    ASSERT_NE(jof, nullptr);
    auto* turn = make<uCnsJointOffset>();
    turn->attachModel(mpFigureUnit);
    turn->setResourceParams(jof);
    EXPECT_TRUE(sameVector(matrixRow(hand(), 3), {1.0f, 1.5f, 0.0f, 0.0f}));

    // A "pan" puts the prop's joint 0 at the figure's head, (2, 2, 0), and
    // keeps its own axes.
    nModelFixture::PanSpec follow;
    follow.attr = 2;
    follow.jointNos = {0};
    follow.parentNos = {6};
    auto* pan = requestFile<rCnsParentN>("cns\\head", "pan", nModelFixture::panFile(follow));
    ASSERT_NE(pan, nullptr);
    auto* onHead = make<uCnsParentN>();
    onHead->setResourceParams(pan);
    onHead->setParentModel(mpFigureUnit);
    onHead->attachModel(mpPropUnit);
    ASSERT_TRUE(onHead->isLinked());
    KxMatrix44 atHead = KxMatrix44::identity();
    atHead.m[3][0] = 2.0f;
    atHead.m[3][1] = 2.0f;
    EXPECT_TRUE(sameRows(held(), atHead));

    // An "mtx" of higher priority on the same joint then sets it outright.
    Owned<rCnsMatrix> matrix(kxNew<rCnsMatrix>());
    matrix->mJoint = 0;
    matrix->mMat = turnedAt(0.5f, {1.0f, 2.0f, 3.0f, 0.0f});
    matrix->mPri = 2000;
    auto* mtx = requestFile<rCnsMatrix>("cns\\place", "mtx", nModelFixture::mtxFile(matrix.get()));
    ASSERT_NE(mtx, nullptr);
    auto* place = make<uCnsMatrix>();
    place->attachModel(mpPropUnit);
    place->setResourceParams(mtx);
    place->relink();
    EXPECT_TRUE(sameRows(held(), matrix->mMat, 0.0f));
}
