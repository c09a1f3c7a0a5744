// The skinned two-bone arm with a chain on its elbow, drawn on the headless
// device: the arm's bind pose holds it level, the chain lets the elbow fall
// from the shoulder, and at frame 60 (kept as a PNG file beside the other
// pictures) the forearm bar is drawn where the simulated joint matrix puts
// it, no longer where the level arm had it.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "model/support/SkinPictureFixture.h"
#include "model_fixture/ChainWriter.h"
#include "physics/MatrixCompare.h"
#include "physics/chain/uCnsChain.h"

TEST_F(SkinPictureTest, AChainOnTheElbowLetsTheForearmHangWhereItsMatrixSays) {
    rModel* model = loadModel("model\\chain_arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = kxNew<uModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
    unit->setCacheMode(0);
    unit->mPos = KxVector3{-0.5f, 1.2f, 0.0f, 0.0f};
    unit->move();

    // Shoulder fixed, elbow free: a stiff spring (stretch m g / k = 0.1).
    nModelFixture::ChainSpec spec = nModelFixture::limbChainSpec(2);
    spec.nodes[1].spring = 9.8f;
    std::vector<u8> bytes = nModelFixture::jchFile({spec});
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    const std::string path = mModelFolder + "\\chain_arm";
    auto* chain = static_cast<rJointChain*>(mpManager->loadFromStream(stream, &rJointChain::DTI, path.c_str(), 2));
    ASSERT_NE(chain, nullptr);
    auto* constraint = kxNew<uCnsChain>();
    constraint->attachModel(unit);
    constraint->setChain(chain);
    ASSERT_EQ(constraint->getChildNum(), 2u);

    constexpr u32 kArm = 255, kClearRed = 64;
    std::vector<u8> picture;
    for (u32 frame = 0; frame <= 60; ++frame) {
        constraint->move();
        unit->move();
    }
    picture = drawFrame(unit);
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    keep(picture, 60, "chain_arm_frame_");
    // The forearm is drawn from the simulated matrix, which hangs it down.
    const KxMatrix44& forearm = unit->getJoint(1)->mWorldMatrix;
    EXPECT_TRUE(sameMatrix(forearm, constraint->getSimPose()[1].mMatrix, 1e-5f));
    EXPECT_LT(forearm.m[0][1], -0.9f);
    EXPECT_NEAR(forearm.m[3][1], 1.2f - 1.1f, 0.05f);
    EXPECT_NEAR(pixelAt(picture, unit, 1, {0.5f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
    EXPECT_NEAR(pixelAt(picture, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
    // Where the level forearm lay: clear.
    EXPECT_NEAR(colourAt(picture, {1.0f, 1.2f, 0.0f, 0.0f}) & 0xFF, kClearRed, 2);
    kxDelete(constraint);
    mpManager->release(chain);
}
