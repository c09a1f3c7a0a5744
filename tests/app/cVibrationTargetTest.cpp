#include "app/cVibrationTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(cVibrationTarget, TargetsNameOnePadOrAllFour) {
    struct Case {
        const cVibrationTarget& mTarget;
        u32 mWord;
        u16 mPads;
        u16 mCameras;
    };
    const Case cases[] = {
        {cVibrationTarget::PAD0, 0xFFFF0001, 0x1, 0xFFFF},
        {cVibrationTarget::PAD1, 0xFFFF0002, 0x2, 0xFFFF},
        {cVibrationTarget::PAD2, 0xFFFF0004, 0x4, 0xFFFF},
        {cVibrationTarget::PAD3, 0xFFFF0008, 0x8, 0xFFFF},
        {cVibrationTarget::ALL_PADS, 0x00FF000F, 0xF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mWord, c.mTarget.mWord);
        EXPECT_EQ(c.mPads, c.mTarget.getPadMask());
        EXPECT_EQ(c.mCameras, c.mTarget.getCameraMask());
    }
}

}  // namespace
