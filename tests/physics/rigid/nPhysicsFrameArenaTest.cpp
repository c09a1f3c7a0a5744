#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/nPhysicsFrameArena.h"

namespace {

void printFatalArenaMessage(const char* message, void*) { std::fputs(message, stderr); }

}  // namespace

TEST(nPhysicsFrameArena, PushesAlignAndPopsGiveBackInReverse) {
    nPhysics::FrameArena arena;
    ASSERT_TRUE(arena.init(1000, 8));
    EXPECT_EQ(arena.capacity(), 1024u);
    void* first = arena.push(3, 1);
    void* second = arena.push(20, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 64, 0u);
    EXPECT_EQ(static_cast<u8*>(second) - static_cast<u8*>(first), 64);
    EXPECT_EQ(arena.used(), 64u + 64u) << "the padding counts as taken";
    arena.pop();
    EXPECT_EQ(arena.used(), 3u);
    EXPECT_EQ(arena.push(20, 64), second) << "a pop gives its bytes back";
    arena.pop();
    arena.pop();
    EXPECT_EQ(arena.used(), 0u);
    EXPECT_EQ(arena.depth(), 0u);
}

TEST(nPhysicsFrameArenaDeathTest, PushesPastTheCapacityOrRecordsEndTheProgram) {
    kxSetFatalErrorCallback(printFatalArenaMessage, nullptr);
    EXPECT_EXIT(
        {
            nPhysics::FrameArena arena;
            arena.init(256, 8);
            arena.push(200, 16);
            arena.push(100, 16);
        },
        testing::ExitedWithCode(1), "do not fit");
    EXPECT_EXIT(
        {
            nPhysics::FrameArena arena;
            arena.init(256, 2);
            arena.push(4, 4);
            arena.push(4, 4);
        },
        testing::ExitedWithCode(1), "no allocation record");
    EXPECT_EXIT(
        {
            nPhysics::FrameArena arena;
            arena.init(256, 2);
            arena.pop();
        },
        testing::ExitedWithCode(1), "nothing pushed");
    kxSetFatalErrorCallback(nullptr, nullptr);
}
