// The full-body IK fixtures as the engine loads them: the skeleton has every
// joint the set-up writes, at the figure's proportions, and the parameter
// file maps every bound node onto a joint of the figure that stands where
// the skeleton's joint of that node does.
#include <gtest/gtest.h>

#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/FbikFigureWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/fbik/FbikNodeSetup.h"
#include "physics/fbik/FbikNodeTable.h"
#include "physics/fbik/FbikSkeleton.h"
#include "physics/fbik/rFullbodyIKParam.h"

namespace {

KxVector3 positionOf(const uModel* model, u32 jointNo) {
    const uModel::Joint* joint = model->findJoint(jointNo);
    return joint != nullptr ? KxVector3{joint->mWorldMatrix.m[3][0], joint->mWorldMatrix.m[3][1],
                                        joint->mWorldMatrix.m[3][2], 0.0f}
                            : KxVector3{-1e9f, -1e9f, -1e9f, 0.0f};
}

}  // namespace

class FbikFixtureTest : public ConstraintTest {
protected:
    uModel* load(const char* path, const nModelFixture::Model& model) {
        writeNative(path, "mod", nModelFixture::writeModel(model));
        rModel* resource = request(path);
        if (resource == nullptr) return nullptr;
        mModels.push_back(resource);
        uModel* unit = makeUnit(resource);
        unit->updateLocalMatrix();
        unit->updateWorldMatrix();
        return unit;
    }
};

TEST_F(FbikFixtureTest, SkeletonAndFigureAgreeThroughTheParameterFile) {
    uModel* skeleton = load("system\\fullbodyik\\FBIKHuman", nModelFixture::fbikSkeleton());
    uModel* figure = load("model\\fbikhuman", nModelFixture::fbikHumanFigure());
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(figure, nullptr);
    for (u8 jointNo : FBIK_REQUIRED_JOINTS) EXPECT_NE(skeleton->findJoint(jointNo), nullptr) << int(jointNo);
    EXPECT_FLOAT_EQ(positionOf(skeleton, 51).y, 155.0f);

    std::vector<u8> bytes = nModelFixture::writeFbikParam(nModelFixture::fbikHumanParam());
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    auto* param = kxNew<rFullbodyIKParam>();
    ASSERT_TRUE(param->load(stream));
    for (u32 node = 0; node < FBIK_BOUND_NODE_COUNT; ++node) {
        SCOPED_TRACE(node);
        const rFullbodyIKParam::Entry& entry = param->mEntry[node];
        EXPECT_EQ(entry.mFBIKJntNo, fbikJointOfNode(node));
        // The figure's numbers are its own, not the skeleton's.
        EXPECT_EQ(figure->findJoint(entry.mFBIKJntNo), nullptr);
        ASSERT_NE(figure->findJoint(entry.mJntNo), nullptr);
        const KxVector3 a = positionOf(figure, entry.mJntNo), b = positionOf(skeleton, entry.mFBIKJntNo);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    EXPECT_EQ(param->mEntry[9].mEffOffset.y, 10.0f);
    EXPECT_TRUE(param->mEntry[3].mRotate);
    EXPECT_FALSE(param->mEntry[0].mRotate);
    kxDelete(param);

    // The standing skeleton's trunk gives the upright body frame, the chest
    // frame where joint 2 stands.
    KxMatrix44 body;
    const KxVector3 chest = fbikUpdateBodyFrame(
        body, {positionOf(skeleton, 11), positionOf(skeleton, 21), positionOf(skeleton, 30), positionOf(skeleton, 40),
               positionOf(skeleton, 0)});
    KxMatrix44 upright = KxMatrix44::identity();
    upright.m[3][1] = 95.0f;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(body.m[r][c], upright.m[r][c], 1e-5f) << r << "," << c;
    }
    const KxVector3 joint2 = positionOf(skeleton, 2);
    EXPECT_NEAR(chest.x, joint2.x, 1e-4f);
    EXPECT_NEAR(chest.y, joint2.y, 1e-4f);
}

TEST_F(FbikFixtureTest, OnlyACompleteSkeletonServes) {
    EXPECT_FALSE(fbikSkeletonIsComplete(nullptr));
    uModel* skeleton = load("system\\fullbodyik\\FBIKHuman", nModelFixture::fbikSkeleton());
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(fbikSkeletonIsComplete(skeleton));
    // The same bones with the head numbered off the table.
    nModelFixture::Model broken = nModelFixture::fbikSkeleton();
    for (nModelFixture::Joint& joint : broken.joints) {
        if (joint.no == 51) joint.no = 52;
    }
    uModel* headless = load("model\\fbikheadless", broken);
    ASSERT_NE(headless, nullptr);
    EXPECT_FALSE(fbikSkeletonIsComplete(headless));
}

TEST_F(FbikFixtureTest, JointLocalsComeBackFromTheWorldPose) {
    uModel* skeleton = load("system\\fullbodyik\\FBIKHuman", nModelFixture::fbikSkeleton());
    ASSERT_NE(skeleton, nullptr);
    // The right shoulder turned a quarter about Z, its axes scaled by 2: the
    // local turn is the quarter, the scale is dropped, and the elbow (left as
    // it stood) is taken against the turned shoulder.
    uModel::Joint* shoulder = skeleton->findJoint(11);
    uModel::Joint* elbow = skeleton->findJoint(12);
    KxMatrix44 turned = KxMatrix44::rotationZ(1.5707964f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) turned.m[r][c] *= 2.0f;
    }
    turned.m[3][0] = -20.0f;
    turned.m[3][1] = 140.0f;
    shoulder->mWorldMatrix = turned;
    KxMatrix44 unit = KxMatrix44::identity();
    unit.m[3][1] = 5.0f;
    fbikDeriveJointLocals(*skeleton, unit);
    const f32 half = 0.70710678f;
    EXPECT_NEAR(shoulder->mQuat.z, half, 1e-5f);
    EXPECT_NEAR(shoulder->mQuat.w, half, 1e-5f);
    EXPECT_NEAR(shoulder->mWorldMatrix.m[0][1], 1.0f, 1e-6f);  // rows normalised in place
    // The elbow, 25 along -X in the world, lies 25 along the turned shoulder's Y.
    EXPECT_NEAR(elbow->mTrans.x, 0.0f, 1e-4f);
    EXPECT_NEAR(elbow->mTrans.y, 25.0f, 1e-4f);
    EXPECT_EQ(elbow->mTrans.w, 0.0f);
    // A root is taken against the unit's own frame.
    const uModel::Joint* root = skeleton->findJoint(0);
    EXPECT_NEAR(root->mTrans.y, 90.0f, 1e-4f);
    EXPECT_NEAR(root->mQuat.w, 1.0f, 1e-6f);
}
