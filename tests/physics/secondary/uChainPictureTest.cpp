// A skinned eight-joint tail with a chain unit, drawn on the headless device:
// its bind pose holds it level, the chain lets it hang, and once its nodes
// have stopped (kept as a PNG file beside the other pictures) the tail's tip
// is drawn where a projection of the simulated tip puts it.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "model/support/SkinPictureFixture.h"
#include "model_fixture/ChainWriter.h"
#include "physics/secondary/uChain.h"

TEST_F(SkinPictureTest, AChainUnitHangsATailAndItsTipIsDrawnWhereTheSimulationPutsIt) {
    constexpr u32 kJoints = 8;
    rModel* model = loadModel("model\\chain_tail", skinnedTail(kJoints));
    ASSERT_NE(model, nullptr);
    uModel* unit = kxNew<uModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
    unit->setCacheMode(0);
    unit->mPos = KxVector3{0.0f, 1.5f, 0.0f, 0.0f};
    unit->move();

    nModelFixture::ChainSpec spec = nModelFixture::limbChainSpec(kJoints);
    for (nModelFixture::ChainNodeSpec& node : spec.nodes) {
        node.spring = 20.0f;
        node.linkDamping = 0.5f;
    }
    std::vector<u8> bytes = nModelFixture::jchFile({spec});
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    const std::string path = mModelFolder + "\\chain_tail";
    auto* chain = static_cast<rJointChain*>(mpManager->loadFromStream(stream, &rJointChain::DTI, path.c_str(), 2));
    ASSERT_NE(chain, nullptr);
    auto* tail = kxNew<uChain>();
    tail->mCP.mRandomDumpingFlag = 0;
    tail->setTarget(unit);
    tail->setChain(chain);

    f32 fastest = 1.0f;
    for (u32 frame = 0; frame < 3000 && fastest >= 1e-3f; ++frame) {
        unit->move();
        tail->update();
        fastest = 0.0f;
        for (u32 i = 0; i < kJoints; ++i) fastest = std::fmax(fastest, tail->getNodeWork(0)[i].mVelocity.length());
    }
    EXPECT_LT(fastest, 1e-3f);
    const KxVector3 tip = tail->getNodeWork(0)[kJoints - 1].mPos;
    EXPECT_LT(tip.y, 0.0f);
    EXPECT_NEAR(tip.x, 0.0f, 0.05f);

    const std::vector<u8> picture = drawFrame(unit);
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    keep(picture, 0, "chain_tail_");
    // Within two pixels of the projected tip the tail shows; where the level
    // tail lay, the clear colour.
    constexpr u32 kTail = 255, kClearRed = 64;
    bool found = false;
    KxVector4 screen;
    mDraw.projectToScreen(screen, tip);
    for (s32 dy = -2; dy <= 2 && !found; ++dy) {
        for (s32 dx = -2; dx <= 2 && !found; ++dx) {
            const s32 x = std::clamp(s32(screen.x) + dx, 0, s32(kSize) - 1);
            const s32 y = std::clamp(s32(screen.y) + dy, 0, s32(kSize) - 1);
            found = std::abs(s32(picture[(size_t(y) * kSize + size_t(x)) * 4]) - s32(kTail)) <= 2;
        }
    }
    EXPECT_TRUE(found) << "tip at " << screen.x << ", " << screen.y;
    EXPECT_NEAR(colourAt(picture, {0.3f * (kJoints - 1), 1.5f, 0.0f, 0.0f}) & 0xFF, kClearRed, 2);
    kxDelete(tail);
    mpManager->release(chain);
}
