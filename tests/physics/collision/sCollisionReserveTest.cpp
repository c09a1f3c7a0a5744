// The reserved static-body requests: filing rules, the order in which the
// queues and slots are applied, and a randomised run from four threads
// checked against a plain model of the requests. Runs in the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <random>
#include <thread>
#include <vector>

#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/collision/sCollisionReserve.h"
#include "physics/static/SbcScene.h"
#include "platform/os/Thread.h"

namespace {

KxMatrix44 reservePose(f32 x) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    return m;
}

// Runs `work` on a thread of its own registered slot; returns the slot.
template <class Work>
u32 reserveOnRegisteredThread(Work work) {
    u32 slot = 0;
    std::thread thread([&] {
        const u32 self = nOs::threadId();
        slot = nCollision::registerThreadSlot(self);
        work();
        nCollision::unregisterThreadSlot(self);
    });
    thread.join();
    return slot;
}

}  // namespace

TEST(sCollisionReserve, FilingRefusesWhatCannotBeApplied) {
    SbcScene scene(2, 2);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    EXPECT_FALSE(collision.reserveResetPart(body, 0)) << "a part whose matrix was never set";
    EXPECT_TRUE(collision.reserveResetBody(scene.handles[1])) << "a body reset is always filed";
    scene.body(0).mpParts[1].mFlgActive = false;
    EXPECT_FALSE(collision.reserveMovePart(body, 1, reservePose(1), false)) << "a disabled part";
    EXPECT_TRUE(collision.reserveMovePart(body, 0, reservePose(1), false));
    scene.body(0).mpParts[1].mFlgActive = true;
    EXPECT_FALSE(collision.reserveMovePart(body, 2, reservePose(1), false)) << "a part past the body's parts";
    EXPECT_EQ(collision.getPendingCount(0), 1);
    EXPECT_EQ(collision.getPendingCount(5), 1);

    collision.reserveUnregist(scene.handles[1]);
    EXPECT_FALSE(scene.body(1).isActive()) << "disabled at once";
    EXPECT_TRUE(scene.body(1).hasResource()) << "released only in the next update";
    EXPECT_FALSE(collision.reserveMoveBody(scene.handles[1], reservePose(2), false)) << "a disabled body";
    collision.update();
    EXPECT_FALSE(scene.body(1).hasResource());
    EXPECT_EQ(collision.getSbcArray().getBody(scene.handles[1]), &scene.body(1)) << "the handle stays";
    EXPECT_FALSE(collision.reserveMoveBody(scene.handles[1], reservePose(2), false)) << "a body without resource";
    EXPECT_TRUE(scene.body(0).mpParts[0].mMoveMatrix.isSet());
    EXPECT_TRUE(collision.reserveResetPart(body, 0));
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(collision.getPendingCount(q), q == 1 ? 1 : 0);
}

TEST(sCollisionReserve, MovesOfOnePartApplyInSlotThenFilingOrder) {
    SbcScene scene(1, 1);
    sCollision& collision = *scene.collision;
    const s32 body = scene.handles[0];
    const sCollision::cSbcMoveMatrix& move = scene.body(0).mpParts[0].mMoveMatrix;

    // One thread: the later filing wins.
    EXPECT_TRUE(collision.reserveMovePart(body, 0, reservePose(1), true));
    EXPECT_TRUE(collision.reserveMovePart(body, 0, reservePose(2), true));
    collision.update();
    EXPECT_EQ(move.getMatrix(0).m[3][0], 2.0f);

    // Two threads: the higher slot wins, whichever filed first. This
    // thread holds its slot while the other takes and files under its own.
    const u32 self = nOs::threadId();
    const u32 mine = nCollision::registerThreadSlot(self);
    const u32 first = reserveOnRegisteredThread([&] { collision.reserveMovePart(body, 0, reservePose(10), true); });
    collision.reserveMovePart(body, 0, reservePose(20), true);
    nCollision::unregisterThreadSlot(self);
    ASSERT_NE(first, mine);
    collision.update();
    EXPECT_EQ(move.getMatrix(0).m[3][0], first > mine ? 10.0f : 20.0f);
}

TEST(sCollisionReserve, QueuesApplyInTheirFixedOrder) {
    SbcScene scene(2, 1);
    sCollision& collision = *scene.collision;
    // A reset filed before a move of the same body: the move applies first,
    // so the body ends reset, back among the bodies never moved.
    ASSERT_TRUE(collision.reserveResetBody(scene.handles[0]));
    ASSERT_TRUE(collision.reserveMoveBody(scene.handles[0], reservePose(3), false));
    collision.update();
    EXPECT_FALSE(scene.body(0).mMoveMatrix.isSet());
    auto leaves = locateSbcLeaves(collision.getSbcArray());
    EXPECT_EQ(leaves[&scene.body(0)], std::vector<s32>{sCollision::Sbc::SET_NEVER_MOVED});

    // A body move resets its parts; a part move after it in the same frame
    // still applies (parts first).
    ASSERT_TRUE(collision.reserveMoveBody(scene.handles[1], reservePose(1), true));
    collision.update();
    ASSERT_TRUE(collision.reserveMovePart(scene.handles[1], 0, reservePose(2), true));
    ASSERT_TRUE(collision.reserveMoveBody(scene.handles[1], reservePose(4), true));
    collision.update();
    EXPECT_FALSE(scene.body(1).mpParts[0].mMoveMatrix.isSet()) << "the body move came after the part move";
    leaves = locateSbcLeaves(collision.getSbcArray());
    EXPECT_EQ(leaves[&scene.body(1)], std::vector<s32>{sCollision::Sbc::SET_MOVED_STILL});
    EXPECT_EQ(leaves.count(&scene.body(1).mpParts[0]), 0u);
}

TEST(sCollisionReserve, RegisterRequestsHoldTheirResourceAndWriteTheHandle) {
    SbcScene scene(1, 3);
    sCollision& collision = *scene.collision;
    s32 handle = -7;
    EXPECT_FALSE(collision.reserveRegist(nullptr, &handle, -1, 0));
    ASSERT_TRUE(collision.reserveRegist(scene.resources[0].get(), &handle, 5, 40));
    EXPECT_EQ(handle, -7) << "applied only in update";
    collision.update();
    ASSERT_EQ(handle, 1) << "always a new body";
    sCollision::Sbc& body = *collision.getSbcArray().getBody(1);
    EXPECT_EQ(body.mPartsNum, 3u);
    EXPECT_EQ(body.mFilter.mScrType, 5);
    EXPECT_EQ(body.getTreeGroup(), 0u) << "a group of 32 or more files under group 0";
    EXPECT_EQ(locateSbcLeaves(collision.getSbcArray())[&body], std::vector<s32>{sCollision::Sbc::SET_NEVER_MOVED});
    EXPECT_EQ(collision.getPendingCount(2), 0);
}

namespace {

// The plain model of one move matrix.
struct ReserveModelMove {
    bool set = false;
    bool still = true;
    bool hold = true;
    void move(bool teleport) {
        const bool nowStill = teleport || hold;
        if (nowStill && !teleport) hold = false;
        set = true;
        still = nowStill;
    }
    void reset() {
        set = false;
        still = true;
    }
};

struct ReserveModelBody {
    bool enabled = true;
    bool resource = true;
    s32 refs = 1;
    ReserveModelMove move;
    ReserveModelMove parts[2];
};

enum class ReserveOp { MovePart, MoveBody, ResetPart, ResetBody, Unregist };

struct ReserveFiled {
    ReserveOp op;
    u32 body;
    u32 part;
    bool teleport;
};

// Applies one thread's filed requests of one queue kind to the model.
void applyReserveModel(std::vector<ReserveModelBody>& bodies, const ReserveFiled& r) {
    ReserveModelBody& b = bodies[r.body];
    switch (r.op) {
        case ReserveOp::MovePart:
            if (b.resource && b.enabled) b.parts[r.part].move(r.teleport);
            break;
        case ReserveOp::MoveBody:
            if (!b.resource || !b.enabled) break;
            b.move.move(r.teleport);
            for (ReserveModelMove& part : b.parts) part.reset();
            break;
        case ReserveOp::ResetPart: b.parts[r.part].reset(); break;
        case ReserveOp::ResetBody:
            for (ReserveModelMove& part : b.parts) part.reset();
            if (b.move.set) b.move.reset();
            break;
        case ReserveOp::Unregist:
            if (b.refs > 0) --b.refs;
            if (b.refs > 0) break;
            // The release clears the body's matrix and drops its parts.
            b.resource = false;
            b.move.reset();
            for (ReserveModelMove& part : b.parts) part.reset();
            break;
    }
}

s32 reserveExpectedBodySet(const ReserveModelBody& b) {
    // With every part on a leaf of its own the body has none.
    if (!b.resource || (b.parts[0].set && b.parts[1].set)) return sCollision::Sbc::SET_NONE;
    if (!b.move.set) return sCollision::Sbc::SET_NEVER_MOVED;
    return b.move.still ? sCollision::Sbc::SET_MOVED_STILL : sCollision::Sbc::SET_MOVING;
}

s32 reserveExpectedPartSet(const ReserveModelBody& b, u32 part) {
    if (!b.resource || !b.parts[part].set) return sCollision::Sbc::SET_NONE;
    return b.parts[part].still ? sCollision::Sbc::SET_PART_STILL : sCollision::Sbc::SET_PART_MOVING;
}

std::vector<s32> reserveSetsOf(const std::map<const void*, std::vector<s32>>& leaves, const void* payload) {
    auto found = leaves.find(payload);
    return found == leaves.end() ? std::vector<s32>{} : found->second;
}

}  // namespace

TEST(sCollisionReserve, RandomRequestsFromFourThreadsMatchTheModel) {
    constexpr u32 BODIES = 50;
    constexpr u32 THREADS = 4;
    constexpr u32 FRAMES = 100;
    constexpr u32 PER_THREAD = 12;
    SbcScene scene(BODIES, 2);
    sCollision& collision = *scene.collision;
    std::vector<ReserveModelBody> model(BODIES);
    std::mt19937 engine(166);
    f32 pose = 1.0f;  // every move a new translation, so no move is an equal pose

    for (u32 frame = 0; frame < FRAMES; ++frame) {
        struct Plan {
            std::vector<ReserveFiled> wanted;
            std::vector<ReserveFiled> filed;
            std::vector<f32> poses;
            u32 slot = 0;
        };
        std::vector<Plan> plans(THREADS);
        for (Plan& plan : plans) {
            for (u32 i = 0; i < PER_THREAD; ++i) {
                const u32 pick = engine() % 1000;
                const ReserveOp op = pick < 350   ? ReserveOp::MovePart
                              : pick < 600 ? ReserveOp::MoveBody
                              : pick < 750 ? ReserveOp::ResetPart
                              : pick < 997 ? ReserveOp::ResetBody
                                           : ReserveOp::Unregist;
                plan.wanted.push_back({op, u32(engine() % BODIES), u32(engine() % 2), engine() % 4 == 0});
                plan.poses.push_back(pose += 1.0f);
            }
        }
        std::vector<std::thread> threads;
        // All four hold their slots until all have filed, so no two share one.
        std::latch filed(THREADS);
        for (Plan& plan : plans) {
            threads.emplace_back([&collision, &scene, &plan, &filed] {
                const u32 self = nOs::threadId();
                plan.slot = nCollision::registerThreadSlot(self);
                for (u32 i = 0; i < plan.wanted.size(); ++i) {
                    const ReserveFiled& r = plan.wanted[i];
                    const s32 handle = scene.handles[r.body];
                    bool ok = true;
                    switch (r.op) {
                        case ReserveOp::MovePart: ok = collision.reserveMovePart(handle, r.part, reservePose(plan.poses[i]), r.teleport); break;
                        case ReserveOp::MoveBody: ok = collision.reserveMoveBody(handle, reservePose(plan.poses[i]), r.teleport); break;
                        case ReserveOp::ResetPart: ok = collision.reserveResetPart(handle, r.part); break;
                        case ReserveOp::ResetBody: ok = collision.reserveResetBody(handle); break;
                        case ReserveOp::Unregist: collision.reserveUnregist(handle); break;
                    }
                    if (ok) plan.filed.push_back(r);
                }
                filed.arrive_and_wait();
                nCollision::unregisterThreadSlot(self);
            });
        }
        for (std::thread& thread : threads) thread.join();

        // What filing must have refused, from the state at the frame's start.
        for (const Plan& plan : plans) {
            for (const ReserveFiled& r : plan.filed) {
                const ReserveModelBody& b = model[r.body];
                if (r.op == ReserveOp::MovePart || r.op == ReserveOp::MoveBody)
                    EXPECT_TRUE(b.resource && b.enabled) << "frame " << frame;
                if (r.op == ReserveOp::ResetPart) {
                    EXPECT_TRUE(b.parts[r.part].set) << "frame " << frame;
                }
            }
        }
        for (const Plan& plan : plans) {
            for (const ReserveFiled& r : plan.filed)
                if (r.op == ReserveOp::Unregist) model[r.body].enabled = false;
        }
        std::vector<const Plan*> bySlot;
        for (const Plan& plan : plans) bySlot.push_back(&plan);
        std::sort(bySlot.begin(), bySlot.end(), [](const Plan* a, const Plan* b) { return a->slot < b->slot; });
        for (ReserveOp op : {ReserveOp::MovePart, ReserveOp::MoveBody, ReserveOp::ResetPart, ReserveOp::ResetBody, ReserveOp::Unregist}) {
            for (const Plan* plan : bySlot) {
                for (const ReserveFiled& r : plan->filed)
                    if (r.op == op) applyReserveModel(model, r);
            }
        }

        collision.update();

        const auto leaves = locateSbcLeaves(collision.getSbcArray());
        for (u32 i = 0; i < BODIES; ++i) {
            const sCollision::Sbc& body = scene.body(i);
            const ReserveModelBody& b = model[i];
            ASSERT_EQ(body.hasResource(), b.resource) << "frame " << frame << " body " << i;
            ASSERT_EQ(body.mMoveMatrix.isSet(), b.move.set) << "frame " << frame << " body " << i;
            ASSERT_EQ(body.mMoveMatrix.isStill(), b.move.still) << "frame " << frame << " body " << i;
            const s32 set = reserveExpectedBodySet(b);
            ASSERT_EQ(reserveSetsOf(leaves, &body), set < 0 ? std::vector<s32>{} : std::vector<s32>{set})
                << "frame " << frame << " body " << i;
            ASSERT_EQ(body.mPartsNum, b.resource ? 2u : 0u) << "frame " << frame << " body " << i;
            for (u32 p = 0; p < body.mPartsNum; ++p) {
                const sCollision::Sbc::Parts& part = body.mpParts[p];
                ASSERT_EQ(part.mMoveMatrix.isSet(), b.parts[p].set) << "frame " << frame << " body " << i << " part " << p;
                ASSERT_EQ(part.mMoveMatrix.isStill(), b.parts[p].still) << "frame " << frame << " body " << i;
                const s32 partSet = reserveExpectedPartSet(b, p);
                ASSERT_EQ(reserveSetsOf(leaves, &part), partSet < 0 ? std::vector<s32>{} : std::vector<s32>{partSet})
                    << "frame " << frame << " body " << i << " part " << p;
            }
        }
        for (u32 q = 0; q < 6; ++q) ASSERT_EQ(collision.getPendingCount(q), 0);
    }
}
