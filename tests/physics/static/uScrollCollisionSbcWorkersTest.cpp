// Scroll-collision units moved by the main system's parallel workers: each
// files its body's move under its worker's thread slot without a lock, and
// one frame step applies them all, slot by slot. Runs in the
// ThreadSanitizer build too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/nCollisionThreadSlot.h"
#include "physics/static/SbcScene.h"
#include "physics/static/uScrollCollisionSbc.h"

// Owners on move line 1, before the units' line 2.
class uSbcWorkersTestOwner : public uCoord {
    KX_DECLARE_CLASS(uSbcWorkersTestOwner)
};
KX_DEFINE_CLASS(uSbcWorkersTestOwner, uCoord, 0);

namespace {

constexpr u32 kSbcWorkerUnits = 64;

struct SbcWorkersRun {
    sCollision* mpCollision = nullptr;
    s32 mShared = -1;
    std::vector<uScrollCollisionSbc*> mUnits;
    std::atomic<u32> mSlots[kSbcWorkerUnits]{};
};

// Job `entry`: the unit's update, then a move of the shared body that names
// the job, filed from the same slot right after it.
void moveSbcWorkerUnit(void* user, u32 entry) {
    auto& run = *static_cast<SbcWorkersRun*>(user);
    run.mSlots[entry] = jobThreadSlotOf();
    run.mUnits[entry]->move();
    KxMatrix44 named = KxMatrix44::identity();
    named.m[3][0] = f32(entry);
    run.mpCollision->reserveSbcMove(run.mShared, named, true);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace

TEST(uScrollCollisionSbcWorkers, MovesFiledOnParallelWorkersApplyInSlotOrderInOneFrameStep) {
    FakeMachine machine(8);
    TestedMainPtr main = makeTestedMain();
    main->setJobThreadNum(4);
    main->update();
    SbcOwned<sCollision> collision = makeSbcCollision(nullptr);
    SbcOwned<rCollision> resource = makeSbcResource(1);
    std::vector<SbcOwned<uSbcWorkersTestOwner>> owners;
    std::vector<SbcOwned<uScrollCollisionSbc>> units;
    SbcWorkersRun run;
    run.mpCollision = collision.get();
    run.mShared = s32(collision->registSbc(resource.get(), -1, 0, true, false));
    for (u32 i = 0; i < kSbcWorkerUnits; ++i) {
        owners.emplace_back(kxNew<uSbcWorkersTestOwner>());
        owners.back()->setBeFlag(cUnit::BE_ALIVE);
        owners.back()->setMoveLine(1);
        owners.back()->setMove(true);
        owners.back()->mPos = {f32(i + 1), 2.0f, 0.0f, 0.0f};
        units.emplace_back(kxNew<uScrollCollisionSbc>());
        units.back()->setMoveLine(2);
        ASSERT_TRUE(units.back()->setResource(resource.get()));
        units.back()->setOwner(owners.back().get());
        run.mUnits.push_back(units.back().get());
    }

    for (u32 i = 0; i < kSbcWorkerUnits; ++i) main->addParallelJob(&moveSbcWorkerUnit, &run);
    main->runParallelJobs(0);
    EXPECT_EQ(collision->getPendingCount(4), s32(2 * kSbcWorkerUnits));

    // Each slot's jobs were filed in job order, so the shared body ends at
    // the last job of the highest slot.
    u32 last = 0;
    bool workerSeen = false;
    for (u32 i = 1; i < kSbcWorkerUnits; ++i) {
        const u32 slot = run.mSlots[i].load();
        workerSeen = workerSeen || (slot > 0 && slot < 16);
        if (slot > run.mSlots[last].load() || (slot == run.mSlots[last].load() && i > last)) last = i;
    }
    EXPECT_TRUE(workerSeen);
    collision->update();
    for (u32 q = 0; q < 6; ++q) EXPECT_EQ(collision->getPendingCount(q), 0);
    for (u32 i = 0; i < kSbcWorkerUnits; ++i) {
        const sCollision::Sbc* body = collision->getSbcArray().getBody(s32(units[i]->getSbcHandle()));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->mMoveMatrix.getMatrix(0).m[3][0], f32(i + 1)) << i;
        EXPECT_TRUE(body->mMoveMatrix.isStill()) << "a first moving frame places";
    }
    const sCollision::Sbc* shared = collision->getSbcArray().getBody(run.mShared);
    EXPECT_EQ(shared->mMoveMatrix.getMatrix(0).m[3][0], f32(last));
    main->stopJobThreads();
    units.clear();
    collision->update();
    collision->unregistSbc(run.mShared);
}
