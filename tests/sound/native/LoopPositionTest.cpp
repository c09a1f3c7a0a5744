// Where a stream's play position lands once it has run past its loop's end.
#include <gtest/gtest.h>

#include "sound/native/NativeVoicePool.h"

TEST(LoopPositionTest, PositionsPastTheEndFoldBackIntoTheLoop) {
    struct Case {
        u32 position, loopStart, loopEnd, expected;
    };
    const Case cases[] = {
        {999, 200, 1000, 999},   // still inside
        {1000, 200, 1000, 200},  // exactly at the end
        {1010, 200, 1000, 210},  // one short run past it
        {1810, 200, 1000, 210},  // more than a loop's length past it
        {400, 100, 150, 100},    // a short loop passed several times in one poll
        {70, 0, 16, 6},
        {500, 300, 300, 500},    // no loop
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kxSoundWrapLoopPosition(c.position, c.loopStart, c.loopEnd), c.expected)
            << c.position << " in [" << c.loopStart << ", " << c.loopEnd << ")";
    }
}
