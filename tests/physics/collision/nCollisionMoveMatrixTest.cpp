// The move matrix: transition codes, the poses it keeps, and that a slot
// without storage never writes into the shared identity.
#include "physics/collision/nCollisionMoveMatrix.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

namespace {

using nCollision::cScrCollisionMoveMatrix;

KxMatrix44 translation(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void expectTranslation(const KxMatrix44& m, f32 x, f32 y, f32 z) {
    EXPECT_FLOAT_EQ(m.m[3][0], x);
    EXPECT_FLOAT_EQ(m.m[3][1], y);
    EXPECT_FLOAT_EQ(m.m[3][2], z);
}

}  // namespace

TEST(cScrCollisionMoveMatrix, TransitionCodesFollowTheStateAndTheCall) {
    const KxMatrix44 a = translation(1, 0, 0);
    const KxMatrix44 b = translation(3, 0, 0);
    struct Call {
        const KxMatrix44* matrix;
        bool teleport;
        bool compare;
        s32 code;
    };
    // Each row runs on a fresh matrix after the rows before it in its group.
    const std::vector<std::vector<Call>> groups = {
        {{nullptr, false, true, 0}},                                    // never set, reset
        {{&a, false, true, 1}, {&b, false, true, 5}, {&b, false, true, 6}, {nullptr, false, true, 2}},
        {{&a, false, false, 3}, {&b, false, false, 0}, {nullptr, false, false, 4}},
        {{&a, true, false, 1}, {&a, false, true, 0}},                  // teleport: still; an equal pose: still
        {{&a, false, true, 1}, {&b, true, true, 0}},                    // still, teleport again: still
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        sCollision::cSbcMoveMatrix move;
        for (size_t i = 0; i < groups[g].size(); ++i) {
            const Call& call = groups[g][i];
            EXPECT_EQ(move.update(call.matrix, call.teleport, call.compare), call.code) << "group " << g << " call " << i;
        }
    }
}

TEST(cScrCollisionMoveMatrix, KeepsCurrentHalfwayAndPreviousPoses) {
    cScrCollisionMoveMatrix move;
    EXPECT_TRUE(move.isHold());
    const KxMatrix44 first = translation(4, 0, 0);
    EXPECT_EQ(move.update(&first, false, true), 1);
    EXPECT_FALSE(move.isHold()) << "the first differing pose ends the hold";
    EXPECT_EQ(&move.getMatrix(1), &move.getMatrix(0)) << "a still body shares its current pose";
    EXPECT_FALSE(move.isOwned(1));
    const KxMatrix44 next = translation(6, 0, 0);
    EXPECT_EQ(move.update(&next, false, true), 5);
    expectTranslation(move.getMatrix(2), 4, 0, 0);
    expectTranslation(move.getMatrix(1), 5, 0, 0);
    KxMatrix44 nearly = next;
    nearly.m[3][0] += 1e-7f;
    EXPECT_EQ(move.update(&nearly, false, true), 6) << "within 2^-23 counts as standing";

    // Compare and teleport off: moving both times, halfway between.
    cScrCollisionMoveMatrix free;
    const KxMatrix44 origin = translation(0, 0, 0);
    const KxMatrix44 two = translation(2, 0, 0);
    EXPECT_EQ(free.update(&origin, false, false), 3);
    EXPECT_EQ(free.update(&two, false, false), 0);
    expectTranslation(free.getMatrix(1), 1, 0, 0);
    expectTranslation(free.getInverse(1), -1, 0, 0);
    expectTranslation(free.getMatrix(2), 0, 0, 0);

    // After a reset with the hold cleared, a pose is moving from the identity.
    EXPECT_EQ(move.update(nullptr, false, true), 2);
    EXPECT_EQ(&move.getMatrix(0), &cScrCollisionMoveMatrix::sharedIdentity());
    EXPECT_EQ(move.update(&next, false, true), 3);
    expectTranslation(move.getMatrix(2), 0, 0, 0);
}

TEST(cScrCollisionMoveMatrix, RigidInverseTransposesAndMovesBack) {
    KxMatrix44 m = KxMatrix44::identity();
    const f32 rows[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) m.m[r][c] = rows[r][c];
    }
    m.m[3][0] = 1, m.m[3][1] = 2, m.m[3][2] = 3;
    const KxMatrix44 inverse = cScrCollisionMoveMatrix::rigidInverse(m);
    expectTranslation(inverse, 3, -2, -1);
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) EXPECT_EQ(inverse.m[r][c], m.m[c][r]);
        EXPECT_EQ(inverse.m[r][3], 0.0f);
    }
    EXPECT_EQ(inverse.m[3][3], 1.0f);
}

namespace {

class EmptyAllocator : public KxAllocator {
public:
    void* allocEx(u64, u32, u32, u32) override { return nullptr; }
    void free(void*) override {}
    u64 sizeOf(const void*) override { return 0; }
};

}  // namespace

TEST(cScrCollisionMoveMatrix, WithoutMemoryTheSharedIdentityStaysUntouched) {
    EmptyAllocator empty;
    const u32 slot = sCollision::cSbcMoveMatrix::DTI.getAllocatorSlot();
    KxAllocator* const saved = kxAllocatorSlots[slot];
    kxAllocatorSlots[slot] = &empty;
    {
        sCollision::cSbcMoveMatrix move;
        EXPECT_FALSE(move.allocSlot(0));
        EXPECT_FALSE(move.isOwned(0));
        const KxMatrix44 far = translation(9, 9, 9);
        move.setSlot(far, 0);
        move.update(&far, false, false);
        move.update(&far, true, true);
        for (u32 s = 0; s < 3; ++s) EXPECT_EQ(&move.getMatrix(s), &cScrCollisionMoveMatrix::sharedIdentity());
    }
    kxAllocatorSlots[slot] = saved;
    const KxMatrix44& identity = cScrCollisionMoveMatrix::sharedIdentity();
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) EXPECT_EQ(identity.m[r][c], r == c ? 1.0f : 0.0f);
    }
}
