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
    const struct {
        u32 capacity;
        u32 records;
        u32 pushes[2];
        const char* message;
    } cases[] = {{256, 8, {200, 100}, "do not fit"}, {256, 2, {4, 4}, "no allocation record"},
                 {256, 0, {4, 4}, "no allocation record"}, {256, 2, {}, "nothing pushed"}};
    kxSetFatalErrorCallback(printFatalArenaMessage, nullptr);
    for (const auto& c : cases) {
        const auto misuse = [&c] {
            nPhysics::FrameArena arena;
            arena.init(c.capacity, c.records);
            if (c.pushes[0] == 0) arena.pop();
            for (u32 size : c.pushes) arena.push(size, 16);
        };
        EXPECT_EXIT(misuse(), testing::ExitedWithCode(1), c.message);
    }
    kxSetFatalErrorCallback(nullptr, nullptr);
}
