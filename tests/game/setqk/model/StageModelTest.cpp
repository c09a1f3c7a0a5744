// The QK stage's model bases: the scenery model's fade, tint, opacity and
// viewports; the actor model's viewports by flags and view type, its joint
// positions and constraint orders; the rotation constraint on a generated
// model's joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/setqk/model/uAppCameraModel.h"
#include "game/setqk/model/uAppModel.h"
#include "game/setqk/model/uOrnament.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"

namespace {

class uTestStageScenery : public nQK::uAppCameraModel {
    KX_DECLARE_CLASS(uTestStageScenery)
};

}  // namespace

KX_DEFINE_CLASS(uTestStageScenery, nQK::uAppCameraModel, 0);

namespace {

constexpr f32 kPi = 3.14159265f;

// One f32 property by name, written or read through the object's list.
void setF32Property(KxObject& object, const char* name, f32 value) {
    KxPropertyList list;
    object.buildPropertyList(list);
    KxProperty* property = list.findByName(name);
    ASSERT_NE(property, nullptr) << name;
    property->setF32(value);
}

f32 getF32Property(KxObject& object, const char* name) {
    KxPropertyList list;
    object.buildPropertyList(list);
    const KxProperty* property = list.findByName(name);
    return property != nullptr ? property->getF32() : -1.0f;
}
constexpr f32 kRadiansPerDegree = kPi / 180.0f;

// The launcher on the QK set, the flags and the camera system.
class StageModelTest : public ::testing::Test {
protected:
    void SetUp() override { mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK); }
    void setFlag(s32 index, bool on) { mpFlags->setFlag(0, index, on); }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
};

// ---- Scenery models ----

TEST_F(StageModelTest, SceneryRecordIsTheQkCopyAndAbstract) {
    EXPECT_STREQ(nQK::uAppCameraModel::DTI.getName(), "uAppCameraModel");
    EXPECT_FALSE(nQK::uAppCameraModel::DTI.canCreate());
    Owned<uTestStageScenery> model(kxNew<uTestStageScenery>());
    KxPropertyList list;
    model->buildPropertyList(list);
    std::vector<std::string> names;
    for (s32 i = 0; list.get(i) != nullptr; ++i) names.push_back(list.get(i)->mName);
    const auto own = std::find(names.begin(), names.end(), "BaseColor");
    ASSERT_GE(std::distance(own, names.end()), 3) << "BaseColor, Alpha and mDisableBaseColor in that order";
    EXPECT_EQ(own[1], "Alpha");
    EXPECT_EQ(own[2], "mDisableBaseColor");
}

TEST_F(StageModelTest, FadeOutFallsATenthAFrameAndSwitchesDrawingOff) {
    Owned<uTestStageScenery> model(kxNew<uTestStageScenery>());
    model->mDeltaTime = 1.0f;
    model->setDraw(false);
    model->startFade(0.0f);
    EXPECT_FALSE(model->getDraw());
    EXPECT_EQ(model->getFadeSpeed(), 0.0f);

    model->startFade(-10.0f);
    EXPECT_TRUE(model->getDraw());
    EXPECT_EQ(model->getFadeValue(), 1.0f);
    for (int frame = 1; frame <= 10; ++frame) {
        model->move();
        if (model->getFadeValue() > 0.0f) {
            EXPECT_NEAR(model->getFadeValue(), 1.0f - 0.1f * frame, 1e-5f) << frame;
            EXPECT_TRUE(model->getDraw()) << frame;
        }
    }
    EXPECT_FALSE(model->getDraw()) << "cleared in the frame the value reached 0";
    EXPECT_EQ(model->getFadeValue(), 0.0f);
    EXPECT_EQ(model->getFadeSpeed(), 0.0f);

    model->startFade(10.0f);
    EXPECT_TRUE(model->getDraw());
    EXPECT_EQ(model->getFadeValue(), 0.0f);
    for (int frame = 0; frame < 12; ++frame) model->move();
    EXPECT_EQ(model->getFadeValue(), 1.0f);
    EXPECT_EQ(model->getFadeSpeed(), 0.0f);
}

TEST_F(StageModelTest, AlphaIsClampedAndTheTintTakesAlphaTimesFade) {
    Owned<uTestStageScenery> model(kxNew<uTestStageScenery>());
    struct Case {
        f32 in, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<f32>::quiet_NaN(), 0.0f}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        setF32Property(*model, "Alpha", c.in);
        EXPECT_EQ(model->getAlpha(), c.stored) << c.in;
        EXPECT_EQ(model->mTransparency, c.stored);
        EXPECT_EQ(model->getBaseColor().w, c.stored);
    }
    model->setAlpha(1.0f);
    model->setBaseColor({0.5f, 0.5f, 0.5f, 0.2f});
    const KxVector4 colour = model->getPropertyVector4("BaseColor", 0);
    EXPECT_EQ(colour.x, 0.5f);
    EXPECT_EQ(colour.z, 0.5f);
    EXPECT_EQ(colour.w, 1.0f);
}

TEST_F(StageModelTest, SceneryViewportsFollowTheFlagsWithinTheViewMask) {
    Owned<uTestStageScenery> model(kxNew<uTestStageScenery>());
    struct Case {
        s32 flag;  // -1: none
        bool onTop;
        u32 mask, views;
    } cases[] = {{-1, false, 0xFFFFFFFF, 4}, {-1, true, 0xFFFFFFFF, 1}, {-1, true, 0xFFFFFFFE, 0},
                 {19, false, 0xFFFFFFFF, 6}, {28, true, 0xFFFFFFFF, 6},  {40, false, 0xFFFFFFFF, 6},
                 {4, false, 0xFFFFFFFB, 2}};
    for (const Case& c : cases) {
        if (c.flag >= 0) setFlag(c.flag, true);
        mpCameras->mStageOnTop = c.onTop;
        model->mViewMask = c.mask;
        model->move();
        EXPECT_EQ(model->getDrawView(), c.views) << c.flag << " " << c.onTop;
        if (c.flag >= 0) setFlag(c.flag, false);
    }
}

// ---- Actor models ----

TEST_F(StageModelTest, ActorConstructionAndSetUp) {
    Owned<nQK::uAppModel> model(kxNew<nQK::uAppModel>());
    EXPECT_EQ(model->getDrawView(), 2u);
    EXPECT_EQ(model->getCacheMode(), 0u);
    EXPECT_TRUE(model->getFlatTransparency());
    EXPECT_EQ(model->mDepthLevelRadius, 10.0f);
    model->setup();
    EXPECT_EQ(model->getDrawView(), 4u);
    for (u32 i = 0; i < nQK::uAppModel::ROT_CONSTRAINT_NUM; ++i) {
        EXPECT_EQ(model->getRotConstraint(i).getOwner(), model.get());
        EXPECT_EQ(model->getRotConstraint(i).getJntNo(), 255u);
    }
    // Class-wide values: written through one instance, read by another.
    Owned<nQK::uAppModel> other(kxNew<nQK::uAppModel>());
    setF32Property(*model, "mDefaultDepthLevel", 200.0f);
    EXPECT_EQ(getF32Property(*other, "mDefaultDepthLevel"), 200.0f);
    setF32Property(*other, "mDefaultDepthLevel", 146.0f);
    EXPECT_EQ(nQK::uAppModel::mDefaultDepthLevel, 146.0f);
}

TEST_F(StageModelTest, ActorViewportsByFlagsViewTypeAndCancelledCamera) {
    Owned<nQK::uAppModel> model(kxNew<nQK::uAppModel>());
    struct Case {
        s32 flag;  // -1: none
        s32 viewType;
        bool cancel;
        u32 layout, views;
        bool motionVisible;
    } cases[] = {
        {-1, 5, false, 0xFFFFFFFF, 2, true},  {-1, -1, false, 0xFFFFFFFF, 2, true}, {-1, 1, false, 0, 2, true},
        {-1, 0, false, 0xFFFFFFFF, 4, false}, {-1, 0, false, 0xFFFFFFFB, 0, false}, {-1, 3, false, 0, 4, false},
        {-1, 0, true, 0, 2, true},            {-1, 4, true, 0xFFFFFFFF, 2, true},   {19, 0, false, 0xFFFFFFFF, 6, false},
        {19, 0, false, 2, 2, false},          {28, 0, false, 0xFFFFFFFF, 0, false}, {28, 0, true, 0, 4, false},
        {40, 0, false, 0, 2, false},
    };
    for (const Case& c : cases) {
        if (c.flag >= 0) setFlag(c.flag, true);
        mpCameras->getViewport(1).mVisible = false;
        model->setDefaultViewType(c.viewType);
        model->setCancelCamera(c.cancel);
        model->mLayoutVisibility = c.layout;
        model->updateDrawView();
        EXPECT_EQ(model->getDrawView(), c.views) << c.flag << " " << c.viewType << " " << c.cancel;
        EXPECT_EQ(mpCameras->getViewport(1).mVisible, c.motionVisible) << c.flag << " " << c.viewType;
        if (c.flag == 40) {
            EXPECT_EQ(model->mLayoutVisibility, 0xFFFFFFFFu);
        }
        if (c.flag >= 0) setFlag(c.flag, false);
    }
    model->mUpdateDrawView = false;
    model->setDefaultViewType(2);
    model->setDrawView(1);
    model->updateDrawView();
    EXPECT_EQ(model->getDrawView(), 1u) << "left as others set it";
}

TEST_F(StageModelTest, ConstraintOrdersResetUnlessGiven) {
    Owned<nQK::uAppModel> model(kxNew<nQK::uAppModel>());
    model->getRotConstraint(0).mOrder = 3;
    model->getRotConstraint(1).mOrder = 4;
    model->getRotConstraint(1).mOrderGiven = true;
    model->resetConstraintOrders();
    EXPECT_EQ(model->getRotConstraint(0).mOrder, -1);
    EXPECT_EQ(model->getRotConstraint(1).mOrder, 4);
    nQK::uAppModel::cRotConstraint copy;
    copy.copyFrom(model->getRotConstraint(1));
    EXPECT_EQ(copy.mOrder, 4);
    EXPECT_TRUE(copy.mOrderGiven);
}

// ---- Joints and the rotation constraint, on the generated arm ----

// Joints 10 (root), 20 and 30 in a chain along x.
class StageModelJointTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        writeNative("model\\arm", "mod", nModelFixture::writeModel(nModelFixture::arm()));
        mpResource = request("model\\arm");
        ASSERT_NE(mpResource, nullptr);
        mpModel.reset(kxNew<nQK::uAppModel>());
        mpModel->setBeFlag(cUnit::BE_ALIVE);
        mpModel->setModel(mpResource);
        mpModel->mOrder = uCoord::ORDER_XYZ;
        mpModel->mPos = KxVector3{5.0f, 0.0f, 0.0f, 0.0f};
        mpModel->updateLocalMatrix();
        ASSERT_EQ(mpModel->getJointNum(), 3u);
    }
    void TearDown() override {
        mpModel.reset();
        mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    // Constraint 0 on joint 30, reading joint 10.
    nQK::uAppModel::cRotConstraint& constrainTip(KxVector3 ratio, s32 order) {
        nQK::uAppModel::cRotConstraint& constraint = mpModel->getRotConstraint(0);
        constraint.mParentJntNo = 10;
        constraint.setJntNo(30);
        constraint.mRotRatio = ratio;
        constraint.mOrder = order;
        return constraint;
    }
    // The tip's rotation relative to joint 20, after the joints are evaluated.
    KxMatrix44 tipRelative() {
        mpModel->updateWorldMatrix();
        const KxMatrix44& tip = mpModel->findJoint(30)->mWorldMatrix;
        const KxMatrix44& middle = mpModel->findJoint(20)->mWorldMatrix;
        // Rotation parts are orthonormal: relative = tip * transpose(middle).
        KxMatrix44 relative;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                f32 sum = 0.0f;
                for (int k = 0; k < 3; ++k) sum += tip.m[r][k] * middle.m[c][k];
                relative.m[r][c] = sum;
            }
        }
        return relative;
    }
    static void expectRotation(const KxMatrix44& actual, const KxMatrix44& expected, const char* what) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " " << r << c;
        }
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    rModel* mpResource = nullptr;
    Owned<nQK::uAppModel> mpModel;
};

TEST_F(StageModelJointTest, JointPositionsByNumber) {
    mpModel->updateWorldMatrix();
    const KxVector4 tip = mpModel->getJointPosition(30);
    EXPECT_NEAR(tip.x, 7.0f, 1e-5f);
    EXPECT_EQ(tip.w, 1.0f);
    const KxVector4 none = mpModel->getJointPosition(99);
    EXPECT_EQ(none.x, 5.0f);
    EXPECT_EQ(none.w, 0.0f);
}

TEST_F(StageModelJointTest, TheConstraintCopiesScalesAndClampsTheSourceRotation) {
    const KxQuaternion turned = uCoord::quaternionOf(KxMatrix44::rotationX(120.0f * kRadiansPerDegree));
    mpModel->findJoint(10)->mQuat = turned;
    struct Case {
        KxVector3 ratio;
        f32 expectedDegrees;
    } cases[] = {{{1.0f, 1.0f, 1.0f, 0.0f}, 90.0f}, {{0.5f, 1.0f, 1.0f, 0.0f}, 60.0f}, {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
                 {{-1.0f, 1.0f, 1.0f, 0.0f}, -90.0f}};
    for (const Case& c : cases) {
        constrainTip(c.ratio, 0);
        mpModel->findJoint(10)->mQuat = turned;
        expectRotation(tipRelative(), KxMatrix44::rotationX(c.expectedDegrees * kRadiansPerDegree), "ratio");
    }
    // The tip keeps its place on the chain: the constraint rebuilds its
    // matrix against its parent joint.
    const KxMatrix44& tip = mpModel->findJoint(30)->mWorldMatrix;
    const KxMatrix44& middle = mpModel->findJoint(20)->mWorldMatrix;
    EXPECT_NEAR(tip.m[3][0] - middle.m[3][0], middle.m[0][0], 1e-4f);

    mpModel->mUseConstraint = false;
    expectRotation(tipRelative(), KxMatrix44::identity(), "switched off");
}

TEST_F(StageModelJointTest, TheSplitOrderComesFromTheConstraintOrTheModel) {
    // A turn about x, then about y: orders 0 and 3 split it differently.
    const KxMatrix44 source = KxMatrix44::rotationX(0.6f) * KxMatrix44::rotationY(0.4f);
    const KxQuaternion quat = uCoord::quaternionOf(source);
    const KxVector3 unit{1.0f, 1.0f, 1.0f, 0.0f};
    constrainTip(unit, 3);
    mpModel->findJoint(10)->mQuat = quat;
    const KxMatrix44 yzx = uCoord::rotationOfAngles(source.toEulerYZX(), uCoord::ORDER_XYZ);
    expectRotation(tipRelative(), yzx, "order 3");

    constrainTip(unit, -1);  // the model's order, 0: the source comes back whole
    expectRotation(tipRelative(), source, "model order");

    constrainTip(unit, 9);  // no split: no turn
    expectRotation(tipRelative(), KxMatrix44::identity(), "order 9");

    auto& constraint = constrainTip(unit, 0);
    constraint.mParentJntNo = 255;  // no joint: the model's own matrix stays
    expectRotation(tipRelative(), KxMatrix44::identity(), "no source");
}

TEST_F(StageModelJointTest, OrnamentsPlayTheirMotionOnceEitherWay) {
    // The motion list loads from memory (no "resource" folder in the data folder).
    std::vector<u8> bytes = nModelFixture::writeMotionList(nModelFixture::armMotion());
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    auto* list = static_cast<rMotionList*>(mpManager->loadFromStream(stream, &rMotionList::DTI, "model\\arm", 2));
    ASSERT_NE(list, nullptr);
    Owned<nQK::uOrnament> ornament(kxNew<nQK::uOrnament>());
    ornament->setBeFlag(cUnit::BE_ALIVE);
    ornament->setModel(mpResource);
    ornament->setMotionList(list, 0);
    ornament->playMotion(0, true);
    const uModelMotion& layer = ornament->getMotionLayer(0);
    EXPECT_EQ(layer.mMotionNo, 0u);
    EXPECT_EQ(layer.mFrame, 59.0f) << "backwards from the last of its 60 frames";
    EXPECT_EQ(layer.mSpeed, -1.0f);
    EXPECT_NE(layer.mAttr & uModelMotion::ATTR_NO_LOOP, 0u);
    ornament->playMotion(0, false);
    EXPECT_EQ(layer.mFrame, 0.0f);
    EXPECT_EQ(layer.mSpeed, 1.0f);
    ornament->setMotionList(nullptr, 0);
    ornament->setModel(nullptr);
    mpManager->release(list);
}

}  // namespace
