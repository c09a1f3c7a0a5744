// The generated two-bone arm on the headless device, skinned through the
// scene's joint palette while its looping motion turns the elbow: frames 0,
// 15 and 30 are read back (and kept as PNG files beside the test data) and
// checked where the evaluated joint matrices put the arm; the same arm
// drawn from the GPU skin update's textures gives the same pictures. The
// scene holds a white hemisphere light, so the flat material shows its own
// colour. The frames are written into KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/support/FileTestSupport.h"
#include "fx/light/uLight.h"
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
        // A white hemisphere light evaluates to 1 in every direction.
        mpLight = kxNew<uHemiSphereLight>();
        ASSERT_NE(mpLight, nullptr);
        mpLight->setBeFlag(cUnit::BE_ALIVE);
        mpLight->setDraw(true);
        mpLight->setShown(true);
        mpLight->setDrawView(1);
        mpScene->update();
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        for (uBaseModel* unit : mUnits) kxDelete(unit);
        mUnits.clear();
        if (mpLight != nullptr) kxDelete(mpLight);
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
    // The GPU skin update of `unit` in a frame of its own (the skin-update
    // viewport), then the frame that draws from its textures.
    std::vector<u8> drawUpdatedFrame(uModel* unit) {
        beginFrame(VIEWPORT_SKIN_UPDATE);
        unit->draw(mDraw);
        EXPECT_EQ(mDraw.getContextFlags() & cDraw::CTX_NO_SHADER, 0u) << "the update programs are found";
        endFrame();
        return drawFrame(unit);
    }
    uModel* armUnit(rModel* model) {
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(model);
        unit->setMotionList(mpList, 0);
        unit->setMaterial(makeMaterial(1.0f, 0.25f, 0.25f), 0);
        unit->setCacheMode(0);
        unit->mPos = KxVector3{-1.0f, -0.25f, 0.0f, 0.0f};
        EXPECT_TRUE(unit->playMotion(0, 0.0f, 0.0f, 1.0f, 0));
        return unit;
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

    static constexpr u32 VIEWPORT_SKIN_UPDATE = 9;
    sScene* mpScene = nullptr;
    rMotionList* mpList = nullptr;
    uHemiSphereLight* mpLight = nullptr;
};

// Pixels of two pictures that differ by more than `tolerance` in a channel.
u32 differingPixels(const std::vector<u8>& a, const std::vector<u8>& b, u32 tolerance) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        bool differs = false;
        for (size_t k = 0; k < 4; ++k) differs |= std::abs(int(a[i + k]) - int(b[i + k])) > int(tolerance);
        count += differs;
    }
    return count;
}

// Pixels whose red channel is near `red` and green near `green`.
u32 pixelsOf(const std::vector<u8>& picture, u32 red, u32 green) {
    u32 count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        count += std::abs(int(picture[i]) - int(red)) <= 2 && std::abs(int(picture[i + 1]) - int(green)) <= 2;
    }
    return count;
}

}  // namespace

TEST_F(SkinPictureTest, TheArmBendsItsElbowWithTheMotion) {
    rModel* model = loadModel("model\\arm", skinnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    // The flat material under the white light shows its red (255); the
    // clear colour's red is 64.
    constexpr u32 kArm = 255, kClearRed = 64;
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

TEST_F(SkinPictureTest, PaletteAndGpuUpdatePathsDrawTheSamePicture) {
    // One resource with the extra vertex block: with the update off the
    // arm is skinned through the palette, with it on it is drawn from the
    // update's textures.
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mpExtraOffsets, nullptr);
    uModel* palette = armUnit(model);
    uModel* updated = armUnit(model);
    updated->mIsRCNEnable = true;
    ASSERT_NE(updated->getSkinTexture(uModel::SKIN_POSITION), nullptr);
    for (u32 frame = 0; frame <= 30; ++frame) {
        palette->move();
        updated->move();
        if (frame % 15 != 0) continue;
        SCOPED_TRACE(frame);
        const std::vector<u8> expected = drawFrame(palette);
        const std::vector<u8> picture = drawUpdatedFrame(updated);
        ASSERT_EQ(picture.size(), expected.size());
        // The arm is there (255, 64, 64 over a 64 grey clear), in both.
        const u32 armPixels = pixelsOf(expected, 255, 64);
        EXPECT_GT(armPixels, kSize * kSize / 25) << "the palette path shows the arm";
        EXPECT_NEAR(f32(pixelsOf(picture, 255, 64)), f32(armPixels), 2.0f);
        EXPECT_EQ(differingPixels(picture, expected, 2), 0u);
        EXPECT_NEAR(pixelAt(picture, updated, 1, {0.6f, 0.0f, 0.0f, 0.0f}, 0), 255u, 2);
        if (frame == 30) {
            const std::string folder = std::getenv("KX_TEST_TMP") != nullptr ? std::getenv("KX_TEST_TMP") : "";
            EXPECT_TRUE(nGpu::writePng((folder.empty() ? std::string("/tmp") : folder) + "/skinned_arm_gpu_frame_30.png",
                                       nGpu::Image{kSize, kSize, picture}));
        }
    }
}

TEST_F(SkinPictureTest, GpuUpdateWritesSkinnedPositionsAndFaceNormalsAtTheVerticesTexels) {
    rModel* model = loadModel("model\\arm_update", skinnedArm(true));
    ASSERT_NE(model, nullptr);
    uModel* unit = armUnit(model);
    unit->mIsRCNEnable = true;
    for (u32 frame = 0; frame <= 30; ++frame) unit->move();
    beginFrame(VIEWPORT_SKIN_UPDATE);
    unit->draw(mDraw);
    endFrame();
    // Vertex i of the arm at texel (i, 0): corners of the forearm's quad
    // (vertices 4-7) are skinned by the elbow, turned a quarter about z.
    const std::vector<u8> raw = readBack(unit->getSkinTexture(uModel::SKIN_POSITION)->getHandle(), 0, 8 * 16, 1);
    const std::vector<u8> rawNormals = readBack(unit->getSkinTexture(uModel::SKIN_NORMAL)->getHandle(), 0, 8 * 16, 1);
    ASSERT_EQ(raw.size(), 8u * 16);
    ASSERT_EQ(rawNormals.size(), 8u * 16);
    const f32* texels = reinterpret_cast<const f32*>(raw.data());
    const f32* normals = reinterpret_cast<const f32*>(rawNormals.data());
    for (u32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The bind position of vertex i, through its joint's skin matrix.
        const u32 joint = i / 4;
        const f32 x = f32(joint + (i & 1)), y = (i & 2) != 0 ? 0.5f : -0.5f;
        const KxMatrix44 skin = model->mpInverseMatrix[joint] * unit->getJoint(joint)->mWorldMatrix;
        EXPECT_NEAR(texels[i * 4 + 0], x * skin.m[0][0] + y * skin.m[1][0] + skin.m[3][0], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 1], x * skin.m[0][1] + y * skin.m[1][1] + skin.m[3][1], 1e-4f);
        EXPECT_NEAR(texels[i * 4 + 2], skin.m[3][2], 1e-4f);
        EXPECT_FLOAT_EQ(texels[i * 4 + 3], 1.0f);
        // The flat arm's faces all look along +z; each vertex sums the
        // normals of its faces (area-weighted, half a unit quad each).
        EXPECT_NEAR(normals[i * 4 + 0], 0.0f, 1e-3f);
        EXPECT_NEAR(normals[i * 4 + 1], 0.0f, 1e-3f);
        EXPECT_GT(normals[i * 4 + 2], 0.9f);
    }
}
