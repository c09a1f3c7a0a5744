// The sample drum drawn on the headless device as a dial on viewport 1, each
// face in its own flat colour: the camera on +z looking down -z sees the face
// opposite the one a digit turns toward the lock camera on -z, so digit d
// shows face (d + 3) mod 6 across the middle band the front face projects
// to, and the clear colour beyond the drum's extent.
#include <gtest/gtest.h>

#include "game/gui/investigation/uDial.h"
#include "model/support/ModelDrawFixture.h"
#include "sampledata/DialLockSamples.h"

namespace {

class DialPictureTest : public ModelDrawFixture {
protected:
    // The drum with face k in dialFaceColour(k), the caps grey.
    uDial* makeDial() {
        rModel* model = loadModel("scene\\lock\\dial_model",
                                  nModelFixture::hexDrum(nSampleData::kDialHalfWidth, nSampleData::kDialApothem, "dial_face"));
        if (model == nullptr) return nullptr;
        auto* dial = kxNew<uDial>();
        mUnits.push_back(dial);
        dial->setBeFlag(cUnit::BE_ALIVE);
        dial->setModel(model);
        for (u32 k = 0; k < 6; ++k) {
            const u32 c = nSampleData::dialFaceColour(k);
            dial->setMaterial(makeMaterial(f32(c & 0xFF) / 255.0f, f32(c >> 8 & 0xFF) / 255.0f, f32(c >> 16 & 0xFF) / 255.0f), k);
        }
        dial->setMaterial(makeMaterial(0.5f, 0.5f, 0.5f), 6);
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
        for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(pixel(picture, kSize / 2, kSize / 2, k), 128, 2) << quarter;
    }
}

}  // namespace
