#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/camera/uOrthoCamera.h"

// A placed unit for cameras to follow.
class uCameraTestPlace : public uCoord {
    KX_DECLARE_CLASS(uCameraTestPlace)
};
KX_DEFINE_CLASS(uCameraTestPlace, uCoord, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

void expectNear(const KxVector3& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-3f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(CameraUnitTest, AFreshCameraReportsItsDefaultEyeAndTargetAfterAnUpdate) {
    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->mWorldCameraPos = {};
    camera->mWorldTargetPos = {};
    camera->update();
    expectNear(camera->mWorldCameraPos, 0, 200, -700);
    expectNear(camera->mWorldTargetPos, 0, 200, 0);
    camera->translate({10, 0, 0, 0});
    expectNear(camera->mCameraPos, 10, 200, -700);
    expectNear(camera->mTargetPos, 10, 200, 0);
}

TEST(CameraUnitTest, TheOrthographicProjectionFollowsViewHeightAspectAndScale) {
    Owned<uOrthoCamera> camera(kxNew<uOrthoCamera>());
    camera->mAspect = 16.0f / 9.0f;
    KxMatrix44 p = camera->getProjectionMatrix();
    EXPECT_NEAR(p.m[0][0], 0.00225f, 1e-7f);
    EXPECT_NEAR(p.m[1][1], 0.004f, 1e-7f);
    EXPECT_FLOAT_EQ(p.m[2][2], 1.0f / (16.0f - 2000000.0f));
    EXPECT_FLOAT_EQ(p.m[3][3], 1.0f);
    camera->mScale = 2.0f;
    EXPECT_NEAR(camera->getProjectionMatrix().m[1][1], 0.008f, 1e-7f);
}

// Flies a camera at the origin looking down -z with one pad state.
KxVector3 flown(u32 held, s32 leftX, s32 leftY = 0) {
    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->mCameraPos = {0, 0, 0, 0};
    camera->mTargetPos = {0, 0, -100, 0};
    camera->flyWithPad(held, {0, 0, leftX, leftY});
    return camera->mCameraPos;
}

TEST(CameraUnitTest, PadStepsTruncateAndTheSpeedButtonsMultiply) {
    expectNear(flown(0, 8190), 0, 0, 0);
    expectNear(flown(0, 8191), 2, 0, 0);
    expectNear(flown(0, -32767), -8, 0, 0);
    expectNear(flown(1u << 8 | 1u << 9, 8191), 32, 0, 0);
    expectNear(flown(0, 0, 8191), 0, 2, 0);
    // Forward: the stick's vertical step, ten units a step along the view.
    expectNear(flown(1u << 2, 0, 8191), 0, 0, -10);
}

TEST(CameraUnitTest, DollyStopsTwiceTheNearPlaneFromTheTarget) {
    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->mCameraPos = {0, 0, 0, 0};
    camera->mTargetPos = {0, 0, -100, 0};
    camera->flyWithPad(1u << 10, {0, 0, 0, 32767});
    expectNear(camera->mCameraPos, 0, 0, -40);
    camera->flyWithPad(1u << 10, {0, 0, 0, 32767});
    expectNear(camera->mCameraPos, 0, 0, -68);
}

TEST(CameraUnitTest, LookingAroundTurnsTheTargetAboutTheEye) {
    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->mCameraPos = {0, 0, 0, 0};
    camera->mTargetPos = {0, 0, -100, 0};
    camera->mDeltaTime = 90.0f;
    // Yaw: four steps a frame over 90 frames' worth of delta, 2 × 4 × 1/6 × 90 = 120 degrees.
    camera->flyWithPad(0, {-32767, 0, 0, 0});
    const f32 angle = 2.0f * 4.0f * uFreeCamera::LOOK_STEP * 90.0f;
    expectNear(camera->mTargetPos, -100.0f * std::sin(angle), 0, -100.0f * std::cos(angle), 1e-2f);
    expectNear(camera->mCameraPos, 0, 0, 0);
}

TEST(CameraUnitTest, AFreeCameraFollowsItsParentAndTarget) {
    Owned<uCameraTestPlace> parent(kxNew<uCameraTestPlace>());
    parent->mPos = {0, 0, 50, 0};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    Owned<uFreeCamera> camera(kxNew<uFreeCamera>());
    camera->setParent(parent.get(), -1);
    camera->update();
    expectNear(camera->mWorldCameraPos, 0, 200, -650);
    expectNear(camera->getViewTarget(), 0, 200, 50);
    // Only the target moves while the eye follows the parent.
    camera->translate({10, 0, 0, 0});
    expectNear(camera->mCameraPos, 0, 200, -700);
    expectNear(camera->mTargetPos, 10, 200, 0);
    // A dead parent is dropped on the next move.
    parent->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    camera->move();
    EXPECT_EQ(camera->getParent(), nullptr);
}

}  // namespace
