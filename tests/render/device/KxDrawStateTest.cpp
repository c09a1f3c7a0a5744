#include "render/device/KxDrawState.h"

#include <gtest/gtest.h>

namespace {

TEST(KxDrawState, SetUpKeepsItsBitsAndReplacesTheField) {
    struct Case {
        u64 mWord;
        u32 mField;
        u64 mExpected;
    };
    const Case cases[] = {
        {0, 1, 0x20},
        {0, 0, 0},
        {0xFFFFFFFFFFFFFFFFull, 1, 0x03FF003Full},
        {0xFFFFFFFFFFFFFFFFull, 0, 0x03FF001Full},
        {0x0000FFE0, 0x7FF, 0x0000FFE0},
        {0, 0x800, 0},  // wider than the field: only its 11 bits count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mExpected, kxDrawStateSetUp(c.mWord, c.mField)) << std::hex << c.mWord << " " << c.mField;
    }
    EXPECT_EQ(0x20u, KX_DRAW_STATE_DEFAULT);
}

TEST(KxDrawState, BufferMapLockIsRecursive) {
    kxDrawBufferMapLock.enter();
    EXPECT_TRUE(kxDrawBufferMapLock.tryEnter());
    kxDrawBufferMapLock.leave();
    kxDrawBufferMapLock.leave();
}

}  // namespace
