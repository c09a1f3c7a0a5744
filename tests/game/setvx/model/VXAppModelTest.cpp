// The VX stage's model base: its properties, the viewport choice by the
// set's flags, the view limit and the cancelled camera, the depth levels,
// and the rotation constraint on a generated model's joints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setvx/model/uAppModel.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uCameraFollowModel.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"

namespace {

constexpr f32 kRadiansPerDegree = 3.14159265f / 180.0f;

class VXAppModelTest : public ::testing::Test {
protected:
    void SetUp() override { mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX); }
    void setFlag(s32 index, bool on) { mpFlags->setFlag(0, index, on); }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
};

TEST_F(VXAppModelTest, PropertiesAndDefaults) {
    Owned<nVX::uAppModel> model(kxNew<nVX::uAppModel>());
    EXPECT_EQ(model->getDrawView(), nVX::uAppModel::VIEW_MOTION);
    KxPropertyList list;
    model->buildPropertyList(list);
    const char* expected[] = {"BaseColor",     "mRotConstraints",          "mCancelCamera",     "mUpdateDrawView",
                              "mCheckBgFader", "mUseConstraint",           "mDepthLevel",       "mDepthBias",
                              "mDefaultDepthLevelRadius", "mDepthLevelRadius", "mDefaultDepthLevel", "mViewZ"};
    const KxProperty* entry = list.findByName("BaseColor");
    for (const char* name : expected) {
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->mName, name);
        entry = entry->mNext;
    }
    EXPECT_EQ(model->getBaseColor().w, 1.0f);
    EXPECT_EQ(model->mDepthLevelRadius, 10.0f);
    EXPECT_EQ(nVX::uAppModel::mDefaultDepthLevel, 146.0f);
    EXPECT_EQ(model->getViewLimit(), -1);
    EXPECT_EQ(model->getRotConstraint(0).getOwner(), model.get());

    nVX::uAppModel::cRotConstraint constraint;
    KxPropertyList constraintList;
    constraint.buildPropertyList(constraintList);
    EXPECT_STREQ(constraintList.first()->mName, "mParentJntNo");
    ASSERT_NE(constraintList.findByName("mOrder"), nullptr);
    EXPECT_STREQ(constraintList.findByName("mOrder")->mPrev->mName, "\x89\xF1\x93\x5D\x8F\x87\x8F\x98");
    constraint.mOrder = 3;
    constraint.mParentJntNo = 7;
    constraint.mUpperLimit[1] = 10.0f;
    nVX::uAppModel::cRotConstraint copy;
    copy.copySettings(constraint);
    EXPECT_EQ(copy.mOrder, 3);
    EXPECT_EQ(copy.mParentJntNo, 7u);
    EXPECT_EQ(copy.mUpperLimit[1], 10.0f);
    model->getRotConstraint(2).mOrder = 5;
    model->resetConstraintOrders();
    EXPECT_EQ(model->getRotConstraint(2).mOrder, -1);
}

TEST_F(VXAppModelTest, ViewportsFollowTheFlagsTheLimitAndTheCancelledCamera) {
    Owned<nVX::uAppModel> model(kxNew<nVX::uAppModel>());
    struct Case {
        std::vector<s32> flags;
        bool cancel;
        s32 limit;
        u32 views;
        bool motionVisible;
    } cases[] = {
        {{}, false, -1, 4, false},      {{19, 28}, false, -1, 6, false}, {{19}, false, 2, 2, false},
        {{28}, false, -1, 0, false},    {{28}, true, -1, 4, false},      {{}, true, -1, 2, true},
        {{40}, false, 0, 2, false},     {{19, 40}, false, 4, 4, false},
    };
    for (const Case& c : cases) {
        for (s32 flag : c.flags) setFlag(flag, true);
        mpCameras->getViewport(1).mVisible = false;
        model->setCancelCamera(c.cancel);
        model->setViewLimit(c.limit);
        model->updateDrawView();
        EXPECT_EQ(model->getDrawView(), c.views) << c.flags.size() << " " << c.cancel << " " << c.limit;
        EXPECT_EQ(mpCameras->getViewport(1).mVisible, c.motionVisible) << c.cancel;
        if (c.flags == std::vector<s32>{40}) {
            EXPECT_EQ(model->getViewLimit(), -1) << "flag 40 lifts the limit";
        }
        for (s32 flag : c.flags) setFlag(flag, false);
    }
    model->mUpdateDrawView = false;
    model->setDrawView(1);
    model->updateDrawView();
    EXPECT_EQ(model->getDrawView(), 1u) << "left as others set it";
}

TEST_F(VXAppModelTest, DepthLevelsFromTheViewDepth) {
    struct Case {
        f32 z;
        bool fromRadius;
        f32 depth;
    } cases[] = {{-4.0f, false, 2.0f}, {-30.0f, false, 20.0f}, {-200.0f, false, 146.0f},
                 {3.0f, false, 0.0f},  {0.0f, false, 0.0f},    {-30.0f, true, 20.0f}, {5.0f, true, 15.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(nVX::uAppModel::depthLevelOf(c.z, 10.0f, c.fromRadius), c.depth) << c.z << " " << c.fromRadius;
    }
}

// Joints 10 (root), 20 and 30 in a chain along x.
class VXAppModelJointTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
        writeNative("model\\arm", "mod", nModelFixture::writeModel(nModelFixture::arm()));
        mpResource = request("model\\arm");
        ASSERT_NE(mpResource, nullptr);
        mpModel.reset(kxNew<nVX::uAppModel>());
        mpModel->setBeFlag(cUnit::BE_ALIVE);
        mpModel->setModel(mpResource);
        mpModel->mOrder = uCoord::ORDER_XYZ;
        mpModel->updateLocalMatrix();
        ASSERT_EQ(mpModel->getJointNum(), 3u);
    }
    void TearDown() override {
        mpModel.reset();
        mpManager->release(mpResource);
        ModelTest::TearDown();
    }
    nVX::uAppModel::cRotConstraint& constrain(u32 base, u32 driven, KxVector3 ratio) {
        nVX::uAppModel::cRotConstraint& constraint = mpModel->getRotConstraint(0);
        constraint.mParentJntNo = base;
        constraint.setJntNo(driven);
        constraint.mRotRatio = ratio;
        constraint.mOrder = 0;
        return constraint;
    }
    // Joint `no`'s rotation relative to its parent joint `parentNo`.
    KxMatrix44 relative(u32 no, u32 parentNo) {
        mpModel->updateWorldMatrix();
        const KxMatrix44& tip = mpModel->findJoint(no)->mWorldMatrix;
        const KxMatrix44& middle = mpModel->findJoint(parentNo)->mWorldMatrix;
        KxMatrix44 out;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                f32 sum = 0.0f;
                for (int k = 0; k < 3; ++k) sum += tip.m[r][k] * middle.m[c][k];
                out.m[r][c] = sum;
            }
        }
        return out;
    }
    static void expectRotation(const KxMatrix44& actual, const KxMatrix44& expected, const std::string& what) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << what << " " << r << c;
        }
    }

    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sAppFlag> mpFlags{kxNew<sAppFlag>()};
    rModel* mpResource = nullptr;
    Owned<nVX::uAppModel> mpModel;
};

TEST_F(VXAppModelJointTest, TheConstraintScalesAndClampsTheBaseRotation) {
    struct Case {
        f32 sourceDegrees;
        f32 ratio;
        f32 expectedDegrees;
    } cases[] = {{120.0f, 1.0f, 90.0f}, {-100.0f, 1.0f, -90.0f}, {60.0f, 0.5f, 30.0f}, {120.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        constrain(10, 30, {c.ratio, c.ratio, c.ratio, 0.0f});
        mpModel->findJoint(10)->mQuat = uCoord::quaternionOf(KxMatrix44::rotationX(c.sourceDegrees * kRadiansPerDegree));
        expectRotation(relative(30, 20), KxMatrix44::rotationX(c.expectedDegrees * kRadiansPerDegree),
                       std::to_string(c.sourceDegrees));
    }
    mpModel->mUseConstraint = false;
    expectRotation(relative(30, 20), KxMatrix44::identity(), "switched off: the animated matrix");
}

TEST_F(VXAppModelJointTest, AMissingBaseJointOrADrivenRootIsSkipped) {
    mpModel->findJoint(10)->mQuat = uCoord::quaternionOf(KxMatrix44::rotationX(1.0f));
    constrain(99, 30, {1.0f, 1.0f, 1.0f, 0.0f});
    expectRotation(relative(30, 20), KxMatrix44::identity(), "no base joint");
    mpModel->findJoint(30)->mQuat = uCoord::quaternionOf(KxMatrix44::identity());
    mpModel->findJoint(20)->mQuat = uCoord::quaternionOf(KxMatrix44::rotationZ(0.5f));
    constrain(20, 10, {1.0f, 1.0f, 1.0f, 0.0f});
    mpModel->updateWorldMatrix();
    const KxMatrix44 root = mpModel->findJoint(10)->mWorldMatrix;
    expectRotation(root, uCoord::rotationOf(mpModel->findJoint(10)->mQuat) * mpModel->worldMatrix(), "the root keeps its motion");
}

}  // namespace

// ---- The camera-follow model ----

namespace {

class VXCameraFollowModelTest : public VXAppModelTest {
protected:
    void look(KxVector3 eye, KxVector3 target) {
        mpCamera->mCameraPos = eye;
        mpCamera->mTargetPos = target;
    }

    Owned<uAppMotionCamera> mpCamera{kxNew<uAppMotionCamera>()};
    Owned<nVX::uCameraFollowModel> mpModel{kxNew<nVX::uCameraFollowModel>()};
};

TEST_F(VXCameraFollowModelTest, TheModelSitsAlongTheViewScaledToTheFieldOfView) {
    EXPECT_FALSE(mpModel->mUpdateDrawView);
    KxPropertyList list;
    mpModel->buildPropertyList(list);
    ASSERT_NE(list.findByName("mpCamera"), nullptr);
    look({0, 0, -100, 0}, {0, 0, 0, 0});
    mpCamera->mFov = 40.0f;
    mpModel->setCamera(mpCamera.get());
    mpModel->move();
    const f32 d = mpCamera->getFov() + 10.0f;
    EXPECT_NEAR(mpModel->mPos.z, -100.0f + d, 1e-3f);
    EXPECT_NEAR(mpModel->mPos.x, 0.0f, 1e-4f);
    const f32 extent = std::tan(40.0f * 0.008726646f) * d * 0.0625f;
    EXPECT_NEAR(mpModel->mScale.x, extent, 1e-4f);
    EXPECT_NEAR(mpModel->mScale.y, extent, 1e-4f);
    EXPECT_EQ(mpModel->mScale.z, 1.0f);
    const KxQuaternion q = mpModel->mQuat;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
}

TEST_F(VXCameraFollowModelTest, AnEyeOnItsTargetPutsTheModelAtTheEye) {
    look({5, 6, 7, 0}, {5, 6, 7, 0});
    mpModel->setCamera(mpCamera.get());
    mpModel->move();
    EXPECT_FLOAT_EQ(mpModel->mPos.x, 5.0f);
    EXPECT_FLOAT_EQ(mpModel->mPos.y, 6.0f);
    EXPECT_FLOAT_EQ(mpModel->mPos.z, 7.0f);
}

TEST_F(VXCameraFollowModelTest, WithoutACameraTheModelKeepsItsPlacement) {
    mpModel->mPos = {1, 2, 3, 0};
    mpModel->mScale = {4, 4, 1, 0};
    mpModel->move();
    EXPECT_EQ(mpModel->mPos.y, 2.0f);
    EXPECT_EQ(mpModel->mScale.x, 4.0f);
    Owned<uAppMotionCamera> camera(kxNew<uAppMotionCamera>());
    mpModel->setCamera(camera.get());
    camera.reset();
    EXPECT_EQ(mpModel->getCamera(), nullptr) << "a deleted camera clears the reference";
    mpModel->move();
    EXPECT_EQ(mpModel->mPos.y, 2.0f);
}

}  // namespace

// ---- Scenery: the background ----

namespace {

using VXSceneryTest = VXAppModelTest;

TEST_F(VXSceneryTest, AlphaIsClampedAndTheColourTakesAlphaTimesFade) {
    Owned<nVX::uBg> bg(kxNew<nVX::uBg>());
    EXPECT_STREQ(nVX::uAppCameraModel::DTI.getName(), "uAppCameraModel");
    EXPECT_FALSE(nVX::uAppCameraModel::DTI.canCreate());
    KxPropertyList list;
    bg->buildPropertyList(list);
    const KxProperty* colour = list.findByName("BaseColor");
    ASSERT_NE(colour, nullptr);
    EXPECT_STREQ(colour->mNext->mName, "Alpha");
    EXPECT_STREQ(colour->mNext->mNext->mName, "mDisableBaseColor");
    std::vector<std::string> names;
    for (s32 i = 0; list.get(i) != nullptr; ++i) names.push_back(list.get(i)->mName);
    const auto model = std::find(names.begin(), names.end(), "mpModel");
    ASSERT_NE(model, names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "mPos") - model, 1) << "the background's mpModel, mPos, mQuat";
    struct Case {
        f32 alpha, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases) {
        bg->setAlpha(c.alpha);
        EXPECT_EQ(bg->getAlpha(), c.stored) << c.alpha;
        EXPECT_EQ(bg->mTransparency, c.stored);
    }
    bg->setAlpha(0.5f);
    bg->setBaseColor({0.2f, 0.4f, 0.6f, 0.9f});
    EXPECT_FLOAT_EQ(bg->getBaseColor().w, 0.5f) << "alpha x the fade value, not the colour's own";
    EXPECT_FLOAT_EQ(bg->getBaseColor().y, 0.4f);
}

TEST_F(VXSceneryTest, AFadeOutOfThirtyFramesHidesTheModel) {
    Owned<nVX::uBg> bg(kxNew<nVX::uBg>());
    bg->mDeltaTime = 1.0f;
    bg->startFade(0.0f);
    EXPECT_EQ(bg->getFadeSpeed(), 0.0f) << "0 does nothing";
    bg->setDraw(false);
    bg->startFade(-30.0f);
    EXPECT_TRUE(bg->getDraw());
    EXPECT_EQ(bg->getFadeValue(), 1.0f);
    for (int frame = 1; frame <= 30; ++frame) static_cast<nVX::uAppCameraModel&>(*bg).nVX::uAppCameraModel::move();
    EXPECT_FALSE(bg->getDraw());
    EXPECT_EQ(bg->getFadeValue(), 0.0f);
    EXPECT_EQ(bg->getFadeSpeed(), 0.0f);
    bg->startFade(10.0f);
    EXPECT_EQ(bg->getFadeValue(), 0.0f);
    EXPECT_TRUE(bg->getDraw());
}

TEST_F(VXSceneryTest, ViewportsByTheFlagsTheMenuScreenAndTheLimit) {
    Owned<nVX::uBg> bg(kxNew<nVX::uBg>());
    struct Case {
        std::vector<s32> flags;
        bool stageOnTop;
        s32 limit;
        u32 views;
    } cases[] = {{{}, false, -1, 4},   {{}, true, -1, 1},   {{}, true, 6, 0},     {{19}, false, -1, 6},
                 {{28}, true, -1, 6},  {{40}, false, -1, 6}, {{40}, false, 2, 2}, {{19, 40}, false, 4, 4}};
    for (const Case& c : cases) {
        for (s32 flag : c.flags) setFlag(flag, true);
        mpCameras->mStageOnTop = c.stageOnTop;
        bg->mViewLimit = c.limit;
        EXPECT_EQ(bg->chooseDrawView(), c.views) << c.flags.size() << " " << c.stageOnTop << " " << c.limit;
        for (s32 flag : c.flags) setFlag(flag, false);
    }
    bg->mViewLimit = -1;
    mpCameras->mStageOnTop = true;
    bg->setDrawView(4);
    bg->move();
    EXPECT_EQ(bg->getDrawView(), 4u) << "a background without a model does not move";
}

}  // namespace
