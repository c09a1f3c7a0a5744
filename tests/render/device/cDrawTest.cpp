#include "render/device/cDraw.h"

#include <gtest/gtest.h>

namespace {

TEST(cDrawTest, ForkSharesTheStateOutAndJoinAppendsInThreadOrder) {
    cDraw main;
    main.mViewIndex = 9;
    main.mPassMask = 0x0030;
    main.mModeFilter = 0x00020003;
    int a = 0, b = 0, c = 0, d = 0;
    main.record(&a);

    cDraw threads[3];
    threads[1].record(&d);  // left over from an earlier pass
    cDraw::forkContexts(main, threads, 3);
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(threads[k].mThreadIndex, k);
        EXPECT_EQ(threads[k].mViewIndex, 9);
        EXPECT_EQ(threads[k].mPassMask, 0x0030);
        EXPECT_EQ(threads[k].mModeFilter, 0x00020003u);
        EXPECT_EQ(threads[k].getRecordCount(), 0u);
    }
    threads[2].record(&b);
    threads[0].record(&c);
    threads[2].record(&d);
    cDraw::joinContexts(main, threads, 3);
    ASSERT_EQ(main.getRecordCount(), 4u);
    EXPECT_EQ(main.getRecord(0), &a);
    EXPECT_EQ(main.getRecord(1), &c);
    EXPECT_EQ(main.getRecord(2), &b);
    EXPECT_EQ(main.getRecord(3), &d);
    EXPECT_EQ(main.getRecord(4), nullptr);
}

}  // namespace
