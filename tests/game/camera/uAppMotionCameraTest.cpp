#include "game/camera/uAppMotionCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/sAppCamera.h"
#include "game/support/CameraTestSupport.h"

using namespace nCameraTest;

namespace {

constexpr f32 PI = 3.14159265f;

// v turned about the unit axis k by `degrees` (Rodrigues' formula).
KxVector3 turned(const KxVector3& v, const KxVector3& k, f32 degrees) {
    const f32 a = degrees * PI / 180.0f;
    return v * std::cos(a) + k.cross(v) * std::sin(a) + k * (k.dot(v) * (1.0f - std::cos(a)));
}

KxMatrix44 lookAt(const KxVector3& eye, const KxVector3& target, const KxVector3& up) {
    KxMatrix44 view;
    view.setLookAtRH(eye, target, up);
    return view;
}

// The view rolled by `degrees`: camera x and y mixed by the roll's rotation.
KxMatrix44 rolled(const KxMatrix44& view, f32 degrees) {
    const f32 c = std::cos(degrees * PI / 180.0f);
    const f32 s = std::sin(degrees * PI / 180.0f);
    KxMatrix44 out = view;
    for (int r = 0; r < 4; ++r) {
        out.m[r][0] = view.m[r][0] * c + view.m[r][1] * s;
        out.m[r][1] = view.m[r][1] * c - view.m[r][0] * s;
    }
    return out;
}

void expectViewNear(const KxMatrix44& actual, const KxMatrix44& expected, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], r < 3 ? 2e-3f : 0.1f) << what << " [" << r << "][" << c << "]";
}

// The quake offset q turned by the upper 3x3 of a view, q as a row.
KxVector3 throughView(const KxVector3& q, const KxMatrix44& view) {
    const auto column = [&](int c) { return q.x * view.m[0][c] + q.y * view.m[1][c] + q.z * view.m[2][c]; };
    return {column(0), column(1), column(2), 0};
}

const KxVector3 Y_AXIS{0, 1, 0, 0};
const KxVector3 X_AXIS{1, 0, 0, 0};

class AppMotionCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cut 0: 60 frames, limits 30 (X) and 15 (Y); cut 1 a second shot;
        // cut 2 left out.
        kxfixture::LcmCut cut = movingCut(60, {-100, 150, -600, 0}, {100, 150, -600, 0}, {0, 120, 0, 0});
        cut.rotationLimits = {30, 30, 15, 15};
        cut.startFov = 200;
        cut.endFov = 800;
        cut.nearPlane = 20;
        kxfixture::LcmCut second = movingCut(30, {0, 0, -900, 0}, {0, 0, -800, 0}, {0, 0, 0, 0});
        mpList = loadList({cut, second, std::nullopt});
        mpCamera->setCameraList(mpList.get());
    }
    void TearDown() override { mpCamera->setCameraList(nullptr); }
    // A move step followed by the view, as a frame has them.
    void steps(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mpCamera->move();
            mpCamera->getViewMatrix();
        }
    }

    AppSystems mSystems;
    Owned<rCameraList> mpList;
    Owned<uAppMotionCamera> mpCamera{kxNew<uAppMotionCamera>()};
};

TEST_F(AppMotionCameraTest, PadRotationRunsToItsTargetWithinTheCutsLimits) {
    struct Case {
        u16 maxX;
        f32 rotationX;
        bool stillRotating;
    } const cases[] = {{30, 10.0f, false}, {10, 10.0f, false}, {5, 5.0f, true}};
    for (const Case& c : cases) {
        mpCamera = Owned<uAppMotionCamera>(kxNew<uAppMotionCamera>());
        kxfixture::LcmCut cut = movingCut(60, {0, 0, -500, 0}, {0, 0, -400, 0}, {});
        cut.rotationLimits = {30, c.maxX, 15, 15};
        Owned<rCameraList> list = loadList({cut});
        mpCamera->setCameraList(list.get());
        steps(1);
        mpCamera->setRotateTarget({10, 0}, 20);
        EXPECT_FLOAT_EQ(mpCamera->mRotateDelta.x, 0.5f);
        EXPECT_FLOAT_EQ(mpCamera->mRotateDelta.y, 0.0f);
        steps(20);
        EXPECT_FLOAT_EQ(mpCamera->mRotationX, c.rotationX) << "limit " << c.maxX;
        EXPECT_EQ(mpCamera->isRotating(), c.stillRotating) << "limit " << c.maxX;
        mpCamera->setCameraList(nullptr);
    }
    // Under the thresholds nothing changes; a zero-frame reset is immediate.
    mpCamera->mRotationX = 0.0f;
    mpCamera->mRotateDelta = {};
    mpCamera->setRotateTarget({0.5f, 0.5f}, 10);
    EXPECT_FALSE(mpCamera->isRotating());
    mpCamera->mRotationX = 30.0f;
    mpCamera->resetRotation(0);
    EXPECT_EQ(mpCamera->mRotationX, 0.0f);
}

TEST_F(AppMotionCameraTest, FovMovesEndScaledAndCutChangesStopOnlyEarlierMoves) {
    steps(1);
    mpCamera->moveBaseFov(40, 10, 0, false);
    steps(12);
    EXPECT_FLOAT_EQ(mpCamera->mFov, 37.5f);
    EXPECT_FLOAT_EQ(mpCamera->mNearPlane, 20.0f);

    // A move started once the cut has changed survives the change; the next
    // stop only clears the mark.
    mpCamera->mCut = 1;
    mpCamera->moveCameraPos({0, 50, -300, 0}, 30, 1, false);
    EXPECT_NE(mpCamera->mAppFlags & uAppMotionCamera::FLAG_CUT_PENDING, 0u);
    steps(1);
    EXPECT_EQ(mpCamera->mEyeMove.mDuration, 30.0f);
    EXPECT_EQ(mpCamera->mAppFlags & uAppMotionCamera::FLAG_CUT_PENDING, 0u);
    // A move started before the change is stopped by it.
    mpCamera->mCut = 0;
    steps(1);
    EXPECT_EQ(mpCamera->mEyeMove.mDuration, 0.0f);
    EXPECT_FALSE(mpCamera->isMoving());
}

TEST_F(AppMotionCameraTest, YawMovesTakeTheShortestTurnWhenSwitchedOn) {
    Owned<sAppCamera> cameras(kxNew<sAppCamera>());
    mpCamera->setCameraList(nullptr);
    for (bool shortest : {true, false}) {
        cameras->mShortestTurn = shortest;
        mpCamera->mTargetPos = {0, 0, 0, 0};
        mpCamera->mCameraPos = uAppMotionCamera::direction(0, 350) * 100.0f;
        mpCamera->moveCameraYaw(10, 20, 0, false);
        EXPECT_NEAR(mpCamera->mEyeYawMove.mStart, 350.0f, 1e-3f);
        EXPECT_NEAR(mpCamera->mEyeYawMove.mEnd, shortest ? 370.0f : 10.0f, 1e-3f);
    }
}

TEST_F(AppMotionCameraTest, SphericalValuesAndMissingCutsReadSafely) {
    mpCamera->setCameraList(nullptr);
    mpCamera->mCameraPos = mpCamera->mTargetPos = {5, 5, 5, 0};
    const uAppMotionCamera::Spherical s = mpCamera->getSpherical(1, false);
    EXPECT_EQ(s.distance, 0.0f);
    EXPECT_EQ(s.pitch, -90.0f);
    EXPECT_EQ(s.yaw, 0.0f);
    const uAppMotionCamera::Spherical none = mpCamera->getSpherical(7, false);
    EXPECT_EQ(none.distance + none.pitch + none.yaw, 0.0f);
    // Straight up: the arccos argument is clamped.
    mpCamera->mCameraPos = {5, 5 + 1e-30f, 5, 0};
    mpCamera->mTargetPos = {5, 5, 5, 0};
    EXPECT_TRUE(std::isfinite(mpCamera->getSpherical(1, false).pitch));

    // Cut 2 is left out and cut 9 lies past the list; no list at all.
    mpCamera->setCameraList(mpList.get());
    for (u32 cut : {2u, 9u}) {
        mpCamera->mCut = cut;
        mpCamera->mRotationX = 12.0f;
        EXPECT_EQ(mpCamera->getCutLength(cut), 0.0f);
        EXPECT_EQ(mpCamera->getDepth(), 0.0f);
        EXPECT_EQ(mpCamera->getRotateLimitMaxX(), 0u);
        mpCamera->clampRotation();
        EXPECT_EQ(mpCamera->mRotationX, 0.0f);
    }
    // Cut 0: depth runs from 200 to 800 over its 60 frames.
    mpCamera->mCut = 0;
    mpCamera->mFrame = 30.0f;
    EXPECT_FLOAT_EQ(mpCamera->getDepth(), 500.0f);
    EXPECT_FLOAT_EQ(mpCamera->getCutProgress(), 0.5f);
    mpCamera->setCutProgress(1.5f);
    EXPECT_EQ(mpCamera->mFrame, 60.0f);
}

TEST_F(AppMotionCameraTest, QuakeOffsetsScaleWithDistanceAndSomeTypesShiftOnlyUp) {
    mpCamera->setCameraList(nullptr);
    mSystems.setEpisodeSet(sLauncher::EPISODE_COLLECTION);
    const KxVector3 quake{3, 2, 1, 0};
    mSystems.mpEffect->mQuakeOffset[0] = quake;
    struct Case {
        f32 distance;
        s32 type;
        f32 scale;
    } const cases[] = {{250, -1, 1.0f}, {1000, 0, 5.5f}, {3000, 2, 10.0f}, {1000, 5, 5.5f}, {1000, 7, 5.5f}};
    for (const Case& c : cases) {
        mSystems.mpEffect->mQuakeType[0] = c.type;
        const KxVector3 eye{40, 100, -c.distance, 0};
        mpCamera->mCameraPos = eye;
        mpCamera->mTargetPos = {40, 100, 0, 0};
        const KxMatrix44 base = lookAt(eye, mpCamera->mTargetPos, Y_AXIS);
        KxVector3 o = throughView(quake * c.scale, base);
        if (c.type >= 5) o = {0, 2 * o.y, 0, 0};
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " type " << c.type);
        expectViewNear(mpCamera->getViewMatrix(), lookAt(eye, mpCamera->mTargetPos + o, Y_AXIS), "quake");
    }
}

// A generated list played with moves, an orbit, pad rotation, roll and a
// quake, in both episode sets with and without the orbit flag; the view is
// rebuilt here from the same rules.
TEST_F(AppMotionCameraTest, PlayedViewMatchesTheRulesInBothSets) {
    struct Case {
        s32 set;
        bool orbit;
        s32 quakeType;
    } const cases[] = {{1, true, 0}, {1, false, 5}, {2, true, 6}, {2, false, 0}, {3, false, 1}};
    for (const Case& c : cases) {
        mSystems.setEpisodeSet(c.set);
        mSystems.mpFlag->setFlag(0, 6, c.orbit);
        mSystems.mpEffect->mQuakeOffset[0] = {3, 2, 1, 0};
        mSystems.mpEffect->mQuakeType[0] = c.quakeType;
        mpCamera = Owned<uAppMotionCamera>(kxNew<uAppMotionCamera>());
        mpCamera->setCameraList(mpList.get());
        steps(1);
        mpCamera->moveTargetPos({0, 100, 0, 0}, 10, 0, false);
        mpCamera->moveCameraDistance(1000, 10, 2, false);
        mpCamera->moveRoll(12, 10, 3, false);
        mpCamera->setRotateTarget({8, 4}, 8);
        steps(11);
        mpCamera->move();

        // The played eye of frame 12, carried out to distance 1000.
        const KxVector3 target{0, 100, 0, 0};
        const KxVector3 played{-100 + 12 * 200.0f / 59.0f, 150, -600, 0};
        const KxVector3 eye = target + (played - target).normalized() * 1000.0f;
        EXPECT_NEAR((mpCamera->mCameraPos - eye).length(), 0.0f, 0.05f) << "set " << c.set;
        EXPECT_FLOAT_EQ(mpCamera->mRoll, 12.0f);
        EXPECT_FLOAT_EQ(mpCamera->mRotationX, 8.0f);
        EXPECT_FLOAT_EQ(mpCamera->mRotationY, 4.0f);

        // The base view the quake goes through is the played one, rolled.
        const KxMatrix44 base = rolled(lookAt(eye, target, Y_AXIS), 12);
        const KxVector3 quake = KxVector3{3, 2, 1, 0} * 5.5f;
        KxVector3 o = throughView(quake, base);
        if (c.quakeType >= 5) o = {0, 2 * o.y, 0, 0};
        KxVector3 viewEye = eye;
        KxVector3 viewTarget = target + o;
        if (c.set != 3 && c.orbit) {
            viewEye = viewTarget + turned(turned(viewEye - viewTarget, Y_AXIS, 8), X_AXIS, -4);
        } else if (c.set != 3) {
            const KxVector3 axis = (viewTarget - viewEye).cross(Y_AXIS).normalized();
            viewTarget = viewEye + turned(turned(viewTarget - viewEye, Y_AXIS, -8), axis, 4);
        }
        SCOPED_TRACE(testing::Message() << "set " << c.set << " orbit " << c.orbit << " type " << c.quakeType);
        expectViewNear(mpCamera->getViewMatrix(), rolled(lookAt(viewEye, viewTarget, Y_AXIS), 12),
                       c.orbit ? "orbit" : "pan");
        mpCamera->setCameraList(nullptr);
    }
}

TEST_F(AppMotionCameraTest, QKMovesBringTheUpVectorBackToWorldUp) {
    for (s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        mSystems.setEpisodeSet(set);
        mpCamera->stopMoves(true);
        steps(1);
        mpCamera->moveCameraPos({0, 0, -100, 0}, 6, 0, false);
        mpCamera->move();
        // The up move lasts as long as what remains of the longest move.
        EXPECT_FLOAT_EQ(mpCamera->mUpMove.mDuration, set == sLauncher::EPISODE_QK ? 5.0f : 0.0f);
        for (int i = 0; i < 6; ++i) mpCamera->move();
        EXPECT_FLOAT_EQ(mpCamera->mCameraUp.y, 1.0f);
        EXPECT_FALSE(mpCamera->isMoving());
        mpCamera->stopMoves(true);
        EXPECT_EQ(mpCamera->mUpMove.mDuration, 0.0f);
    }
}

}  // namespace
