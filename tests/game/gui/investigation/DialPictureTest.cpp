// The sample drum drawn on the headless device as a dial on viewport 1,
// each face in the flat colour its generated material file gives it: the
// camera on +z looking down -z sees the face opposite the one a digit turns
// toward the lock camera on -z, so digit d shows face (d + 3) mod 6 across
// the middle band the front face projects to, and the clear colour beyond
// the drum's extent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/support/FileTestSupport.h"
#include "game/gui/investigation/uDial.h"
#include "model/support/ModelDrawFixture.h"
#include "render/material/rMaterial.h"
#include "sampledata/DialLockSamples.h"
#include "sampledata/SampleData.h"

namespace {

class DialPictureTest : public ModelDrawFixture {
protected:
    void TearDown() override {
        rModel::setMaterialSource(nullptr, nullptr);
        ModelDrawFixture::TearDown();
    }
    // The drum with the sample material file beside it, as the data set
    // writes them.
    uDial* makeDial() {
        nStageWriter::MaterialIdentities ids;
        EXPECT_TRUE(nSampleData::shaderPackageIdentities(ids));
        const std::vector<uint8_t> file = nSampleData::dialMaterialFile(ids);
        const std::filesystem::path host = std::filesystem::path(mModelRoot) / "scene" / "lock" / "dial_model.mrl";
        std::filesystem::create_directories(host.parent_path());
        writeHostFile(host.string(), std::string(file.begin(), file.end()));
        rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
        rModel* model = loadModel(nSampleData::kDialModel, nSampleData::dialDrum());
        if (model == nullptr) return nullptr;
        for (u32 k = 0; k < model->mMaterialNum; ++k) EXPECT_NE(model->getMaterial(k), nullptr) << "material " << k;
        auto* dial = kxNew<uDial>();
        mUnits.push_back(dial);
        dial->setBeFlag(cUnit::BE_ALIVE);
        dial->setModel(model);
        return dial;
    }
    std::vector<u8> drawShowing(uDial& dial, s32 digit) {
        dial.setDigit(digit);
        return draw(dial);
    }
    std::vector<u8> draw(uDial& dial) {
        dial.move();
        dial.maintainDrawCache();
        beginFrame(uDial::VIEWPORT);
        dial.draw(mDraw);
        return endFrame();
    }
};

TEST_F(DialPictureTest, EachDigitTurnsItsFaceTowardTheLockCamera) {
    uDial* dial = makeDial();
    ASSERT_NE(dial, nullptr);
    // The front face, 1.6 from the axis, seen from 5: its half height
    // 0.924 covers 8.7 pixels of the 90-degree view either side of the
    // middle row; the drum's corners, 1.85 out at distance 5, 11.8 pixels.
    for (s32 digit = 0; digit < 6; ++digit) {
        const std::vector<u8> picture = drawShowing(*dial, digit);
        ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
        const u32 face = nSampleData::dialFaceColour(u32((digit + 3) % 6));
        for (u32 y : {kSize / 2 - 7, kSize / 2, kSize / 2 + 7}) {
            for (u32 k = 0; k < 3; ++k)
                EXPECT_NEAR(pixel(picture, kSize / 2, y, k), face >> (8 * k) & 0xFF, 2) << "digit " << digit << " row " << y;
        }
        for (u32 y : {kSize / 2 - 14, kSize / 2 + 14})
            for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(pixel(picture, kSize / 2, y, k), 64, 1) << "beyond the drum, row " << y;
    }
}

// Turned a quarter about y either way, each end cap faces the camera: the
// caps are wound to face outward as the faces are.
TEST_F(DialPictureTest, BothEndCapsFaceOutward) {
    uDial* dial = makeDial();
    ASSERT_NE(dial, nullptr);
    for (f32 quarter : {1.5707964f, -1.5707964f}) {
        dial->setAngle(KxVector3{0.0f, quarter, 0.0f, 0.0f});
        const std::vector<u8> picture = draw(*dial);
        for (u32 k = 0; k < 3; ++k)
            EXPECT_NEAR(pixel(picture, kSize / 2, kSize / 2, k), nSampleData::kDialCapColour >> (8 * k) & 0xFF, 2) << quarter;
    }
}

}  // namespace
