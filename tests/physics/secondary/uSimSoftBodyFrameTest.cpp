// The soft body's base-joint frame on the generated arm: the share of the
// base joint's motion that reaches the simulation, the shorter arc, the
// draws without a step, the local-only measure, the reset capture and
// singular matrices; the screen cameras in the base joint's space.
#include <cmath>
#include <vector>

#include "geometry/shape/KxMatrixOps.h"
#include "model/animated/uModel.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/SoftBodyTestSupport.h"
#include "physics/secondary/uISC.h"

namespace {

constexpr f32 HALF_PI = 1.5707963f;
constexpr f32 DEGREE = 0.017453293f;

void expectMatrixNear(const KxMatrix44& actual, const KxMatrix44& expected, f32 tolerance = 1e-5f) {
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << ", " << c;
}

KxMatrix44 moveBy(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

KxQuaternion quatAboutY(f32 angle) { return {0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)}; }

}  // namespace

class SoftBodyFrameTest : public SoftBodyTest {
protected:
    void SetUp() override {
        SoftBodyTest::SetUp();
        mpBody = attached(nModelFixture::softStrip(), &mpArm);
        ASSERT_NE(mpBody, nullptr);
        ASSERT_NE(mpArm, nullptr);
        mpBody->BaseJointNo = 1;
    }
    KxMatrix44& baseJoint() { return mpArm->getJoint(1)->mWorldMatrix; }

    uSimSoftBody* mpBody = nullptr;
    uModel* mpArm = nullptr;
};

TEST_F(SoftBodyFrameTest, AStepSendsTheCoefficientsShareOfTheBaseJointsMotion) {
    struct Case {
        f32 coeffRot, coeffTrans;
        KxMatrix44 expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, KxMatrix44::rotationY(HALF_PI) * moveBy(0.0f, 0.0f, 4.0f)},
        // Half of a quarter turn is an eighth; no translation share leaves row 3 zero.
        {0.5f, 0.0f, KxMatrix44::rotationY(HALF_PI * 0.5f)},
        {0.0f, 0.5f, moveBy(0.0f, 0.0f, 2.0f)},
    };
    for (const Case& c : cases) {
        mpBody->mWorldCoeffRot = c.coeffRot;
        mpBody->mWorldCoeffTrans = c.coeffTrans;
        baseJoint() = moveBy(1.0f, 0.0f, 0.0f);
        mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
        // Turned a quarter about y in place, then moved 4 along z.
        const KxMatrix44 turned = KxMatrix44::rotationY(HALF_PI) * moveBy(1.0f, 0.0f, 4.0f);
        baseJoint() = turned;
        mpBody->computeFrame(uSimSoftBody::POSE_STEP);
        const KxMatrix44 motion = mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION);
        expectMatrixNear(motion, c.expected);
        expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_INVERSE_MOTION) * motion, KxMatrix44::identity());
        expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_BASE), turned);
        expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_INVERSE_BASE) * turned, KxMatrix44::identity());
        expectMatrixNear(mpBody->mBaseMatrix, turned, 0.0f);
    }
}

TEST_F(SoftBodyFrameTest, DrawsWithoutAStepSendTheStoredBaseAndNoMotion) {
    baseJoint() = moveBy(1.0f, 2.0f, 3.0f);
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION), KxMatrix44::identity(), 0.0f);
    // The joint moves, but no step was taken: nothing stored changes.
    baseJoint() = KxMatrix44::rotationY(HALF_PI) * moveBy(5.0f, 0.0f, 0.0f);
    mpBody->computeFrame(uSimSoftBody::POSE_NO_STEP);
    mpBody->computeFrame(uSimSoftBody::POSE_NO_STEP);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION), KxMatrix44::identity(), 0.0f);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_INVERSE_MOTION), KxMatrix44::identity(), 0.0f);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_BASE), moveBy(1.0f, 2.0f, 3.0f), 0.0f);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_INVERSE_BASE), moveBy(-1.0f, -2.0f, -3.0f));
    // The next step measures everything since the last one.
    mpBody->computeFrame(uSimSoftBody::POSE_STEP);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION),
               KxMatrix44::rotationY(HALF_PI) * moveBy(4.0f, -2.0f, -3.0f));
}

TEST_F(SoftBodyFrameTest, TheCaptureRestartsTheMeasure) {
    baseJoint() = moveBy(1.0f, 0.0f, 0.0f);
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    baseJoint() = moveBy(1.0f, 7.0f, 0.0f);
    mpBody->captureBaseMatrix();
    mpBody->computeFrame(uSimSoftBody::POSE_STEP);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION), KxMatrix44::identity());
}

TEST_F(SoftBodyFrameTest, LocalOnlyIgnoresTheModelsWorldMotionAndTakesTheShorterArc) {
    mpBody->mLocalOnly = true;
    mpBody->BaseJointNo = 0;
    uModel::Joint* root = mpArm->getJoint(0);
    root->mQuat = quatAboutY(160.0f * DEGREE);
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    // The whole model moves, its joints still: no motion in model space.
    mpArm->mPos = {30.0f, 0.0f, -5.0f, 0.0f};
    mpArm->updateLocalMatrix();
    mpArm->updateWorldMatrix();
    mpBody->computeFrame(uSimSoftBody::POSE_STEP);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION), KxMatrix44::identity());
    // 160 to 200 degrees: the motion quaternion comes out with w < 0 (320
    // degrees backwards), and half of the shorter way is 20 degrees.
    root->mQuat = quatAboutY(200.0f * DEGREE);
    mpBody->mWorldCoeffRot = 0.5f;
    mpBody->computeFrame(uSimSoftBody::POSE_STEP);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_MOTION), KxMatrix44::rotationY(20.0f * DEGREE));
}

TEST_F(SoftBodyFrameTest, SingularMatricesGiveIdentityInversesAndUnknownJointsTheModelsFrame) {
    KxMatrix44 flat = moveBy(1.0f, 2.0f, 3.0f);
    flat.m[1][1] = 0.0f;
    baseJoint() = flat;
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_INVERSE_BASE), KxMatrix44::identity(), 0.0f);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_BASE), flat, 0.0f);
    // A joint number the model lacks: the model's own world matrix.
    mpBody->BaseJointNo = 77;
    mpArm->mPos = {0.0f, 9.0f, 0.0f, 0.0f};
    mpArm->updateLocalMatrix();
    mpArm->updateWorldMatrix();
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    expectMatrixNear(mpBody->getFrameMatrix(uSimSoftBody::FRAME_BASE), mpArm->worldMatrix(), 0.0f);
}

// The collision passes read positions in the base joint's space; both
// screen cameras look at the world. The approximate camera's description
// and the image-space block must therefore map a base-space point to the
// texel its world point has, and their depth axes to the world axes.
TEST_F(SoftBodyFrameTest, TheScreenCamerasMeetThePositionsInTheBaseJointsSpace) {
    const KxMatrix44 turned = KxMatrix44::rotationY(HALF_PI * 0.5f) * moveBy(1.0f, -2.0f, 4.0f);
    baseJoint() = turned;
    mpBody->computeFrame(uSimSoftBody::POSE_INITIALISE);
    KxMatrix44 view;
    view.setLookAtRH({0.0f, 5.0f, 0.0f, 0.0f}, {0.0f, -1030.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    mpBody->mApproxEye = {0.0f, 5.0f, 0.0f, 0.0f};
    mpBody->mApproxTarget = {0.0f, -1030.0f, 0.0f, 0.0f};
    mpBody->mApproxUp = {0.0f, 0.0f, 1.0f, 0.0f};
    mpBody->mApproxDepth = 1035.0f;
    mpBody->mApproxProj.setOrthoRH(60.0f, 60.0f, 1.0f, 1036.0f);
    const KxMatrix44 world = view * mpBody->mApproxProj;
    mpBody->updateApproxLocalProjection();

    auto* isc = kxNew<uISC>();
    isc->setBeFlag(cUnit::BE_ALIVE);
    isc->mViewProj = world;
    isc->mDepthAxis = {1.0f, 2.0f, 3.0f, 0.0f};
    mpBody->setISC(isc);
    std::vector<f32> block(136, 0.0f);
    mpBody->writeProjectionBlock(block.data());
    KxMatrix44 image;
    for (u32 i = 0; i < 16; ++i) image.m[i / 4][i % 4] = block[i];

    const KxMatrix44 toBase = kxInverseOrIdentity(turned);
    for (const KxVector3& point : {KxVector3{0.0f, 0.0f, 0.0f, 0.0f}, KxVector3{12.0f, -40.0f, -7.0f, 0.0f},
                                   KxVector3{-25.0f, 3.0f, 20.0f, 0.0f}}) {
        const KxVector3 expected = nSoftBody::projectPoint(point, world);
        const KxVector3 inBase = nSoftBody::projectPoint(point, toBase);
        for (const KxMatrix44* camera : {&mpBody->mApproxLocalViewProj, &image}) {
            const KxVector3 got = nSoftBody::projectPoint(inBase, *camera);
            EXPECT_NEAR(got.x, expected.x, 1e-5f);
            EXPECT_NEAR(got.y, expected.y, 1e-5f);
            EXPECT_NEAR(got.z, expected.z, 1e-5f);
        }
    }
    const KxVector3 approxAxis = kxTransformDirection(
        {mpBody->mApproxLocalDepthAxis.x, mpBody->mApproxLocalDepthAxis.y, mpBody->mApproxLocalDepthAxis.z, 0.0f}, turned);
    EXPECT_NEAR(approxAxis.x, 0.0f, 1e-3f);
    EXPECT_NEAR(approxAxis.y, 1035.0f, 1e-3f);
    EXPECT_NEAR(approxAxis.z, 0.0f, 1e-3f);
    const KxVector3 imageAxis = kxTransformDirection({block[128], block[129], block[130], 0.0f}, turned);
    EXPECT_NEAR(imageAxis.x, 1.0f, 1e-5f);
    EXPECT_NEAR(imageAxis.y, 2.0f, 1e-5f);
    EXPECT_NEAR(imageAxis.z, 3.0f, 1e-5f);
    mpBody->setISC(nullptr);
    kxDelete(isc);
}
