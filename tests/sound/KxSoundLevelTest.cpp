#include "sound/KxSoundLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(KxSoundLevel, DecibelsOfLinearLevels) {
    EXPECT_EQ(-96.0f, kxLevelToDecibels(0.0f));
    EXPECT_EQ(-96.0f, kxLevelToDecibels(-0.0f));
    EXPECT_EQ(0.0f, kxLevelToDecibels(1.0f));
    EXPECT_NEAR(-6.0206f, kxLevelToDecibels(0.5f), 1e-4f);
    EXPECT_NEAR(20.0f, kxLevelToDecibels(10.0f), 1e-5f);
    // Only exactly 0 is silence; the smallest levels go far below it.
    EXPECT_LT(kxLevelToDecibels(std::numeric_limits<f32>::denorm_min()), -96.0f);
    EXPECT_EQ(0.0f, kxSoundFullLevelDb);
}

}  // namespace
