#pragma once
// uDynamicSbc: a skinned static body that the collision manager's skin-mesh
// table keeps in its tree. Least form: its world box, its deferred byte and
// the four stages of its skinning update: A joint and vertex transform, B
// per-piece work, C the world box from the enabled parts, D the queued work
// run at once. With the deferred byte set, stages A and B file their work
// as parallel jobs of the main system (kind 2) instead of doing it.
#include <atomic>

#include "app/unit/cUnit.h"
#include "geometry/shape/KxShapeValues.h"

class uDynamicSbc : public cUnit {
    KX_DECLARE_CLASS(uDynamicSbc)

public:
    static constexpr u32 STAGE_TRANSFORM = 0;
    static constexpr u32 STAGE_PIECES = 1;
    static constexpr u32 STAGE_BOUNDS = 2;
    static constexpr u32 STAGE_FLUSH = 3;

    ~uDynamicSbc() override;

    bool registCollision();
    void unregistCollision();

    void stageTransform();
    void stagePieces();
    void stageBounds();
    void stageFlush();

    // How often each stage's work ran (inline or as a job).
    u32 getStageWork(u32 stage) const { return mStageWork[stage].load(std::memory_order_acquire); }
    // How many of that work ran as parallel jobs.
    u32 getJobWork() const { return mJobWork.load(std::memory_order_acquire); }

    KxAABB mWorldBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    // The box of its enabled parts; stage C makes it the world box.
    KxAABB mPartsBox{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    u8 mDeferred = 0;
    void* mpRegistration = nullptr;

private:
    void runStage(u32 stage);
    void deferOrRun(u32 stage);
    static void stageJob(void* unit, u32 stage, u32 entry);

    std::atomic<u32> mStageWork[4] = {};
    std::atomic<u32> mJobWork{0};
};
