// The soft body's base-joint frame on the generated arm: the share of the
// base joint's motion that reaches the simulation, the shorter arc, the
// draws without a step, the local-only measure, the reset capture and
// singular matrices.
#include <cmath>

#include "model/animated/uModel.h"
#include "physics/secondary/SoftBodyTestSupport.h"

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
