// The generated two-bone arm on the headless device, skinned through the
// scene's joint palette while its looping motion turns the elbow: frames 0,
// 15 and 30 are read back (and kept as PNG files beside the test data) and
// checked where the evaluated joint matrices put the arm. The frames are
// written into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/support/FileTestSupport.h"
#include "model/animated/uModel.h"
#include "core/io/KxMemoryStream.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelDrawFixture.h"
#include "model_fixture/MotionWriter.h"
#include "platform/gpu/SwapChain.h"
#include "render/device/sRender.h"
#include "render/scene/sScene.h"

namespace {

using namespace nModelFixture;

class SkinPictureTest : public ModelDrawFixture {
protected:
    static constexpr f32 kCameraZ = 3.0f;

    void SetUp() override {
        ModelDrawFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpScene = kxNew<sScene>();
        ASSERT_NE(mpScene, nullptr);
        // The motion list loads from memory: a "resource" folder in the shared
        // data folder would move every other test's resource root into it.
        std::vector<u8> bytes = writeMotionList(armMotion());
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        const std::string path = mModelFolder + "\\arm";
        mpList = static_cast<rMotionList*>(mpManager->loadFromStream(stream, &rMotionList::DTI, path.c_str(), 2));
        ASSERT_NE(mpList, nullptr);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        mUnits.clear();
        if (mpList != nullptr) mpManager->release(mpList);
        if (mpScene != nullptr) kxDelete(mpScene);
        ModelDrawFixture::TearDown();
    }
    std::vector<u8> drawFrame(uModel* unit) {
        beginFrame();
        setCamera(kCameraZ);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the skinned program is found";
        return endFrame();
    }
    // The picture's pixel at the projection of `local` in joint `index`'s space.
    u32 pixelAt(const std::vector<u8>& picture, const uModel* unit, u32 index, KxVector3 local, u32 channel) {
        const KxMatrix44& m = unit->getJoint(index)->mWorldMatrix;
        const KxVector3 world{local.x * m.m[0][0] + local.y * m.m[1][0] + m.m[3][0],
                              local.x * m.m[0][1] + local.y * m.m[1][1] + m.m[3][1], m.m[3][2], 0.0f};
        KxVector4 screen;
        mDraw.projectToScreen(screen, world);
        const u32 x = u32(std::clamp(screen.x, 0.0f, f32(kSize - 1)));
        const u32 y = u32(std::clamp(screen.y, 0.0f, f32(kSize - 1)));
        return pixel(picture, x, y, channel);
    }
    void keep(const std::vector<u8>& picture, u32 frame) {
        const char* folder = std::getenv("KX_TEST_TMP");
        const std::string file = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") +
                                 "/skinned_arm_frame_" + std::to_string(frame) + ".png";
        EXPECT_TRUE(nGpu::writePng(file, nGpu::Image{kSize, kSize, picture}));
    }

    sScene* mpScene = nullptr;
    rMotionList* mpList = nullptr;
};

}  // namespace

TEST_F(SkinPictureTest, TheArmBendsItsElbowWithTheMotion) {
    rModel* model = loadModel("model\\arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = kxNew<uModel>();
    mUnits.push_back(unit);
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->setModel(model);
    unit->setMotionList(mpList, 0);
    unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
    unit->setCacheMode(0);
    unit->mPos = KxVector3{-1.0f, -0.25f, 0.0f, 0.0f};
    ASSERT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
    // The flat material lit by a scene without lights (no ambient either)
    // shows black; the clear colour's red is 64.
    constexpr u32 kArm = 0, kClearRed = 64;
    for (u32 frame = 0; frame <= 30; ++frame) {
        unit->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> picture = drawFrame(unit);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        keep(picture, frame);
        // The upper arm and the forearm where their joints put them.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {0.5f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        EXPECT_NEAR(pixelAt(picture, unit, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), kArm, 2);
        // Beyond the hand, and above the unbent elbow: clear.
        EXPECT_NEAR(pixelAt(picture, unit, 0, {2.6f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        if (frame == 30) {
            // The forearm stands up now: where it lay is clear.
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.8f, 0.0f, 0.0f, 0.0f}, 0), kClearRed, 2);
        } else {
            EXPECT_NEAR(pixelAt(picture, unit, 0, {1.0f, 0.9f, 0.0f, 0.0f}, 0), kClearRed, 2);
        }
    }
}
