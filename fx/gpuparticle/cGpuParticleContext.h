#pragma once
// Least form of a GPU particle stream context: the record a particle node
// owns, linked into the GPU particle system's context list and allocated
// from the system's class allocator. Its draw slots and constants come with
// the GPU particle drawing.
#include "platform/types.h"

class cGpuParticleContext {
public:
    // Camera views 0-7 of a draw context each keep their own constants.
    static constexpr u32 DRAW_VIEW_NUM = 8;
    static constexpr u32 DRAW_CONSTANT_NUM = 6;

    u32 getCapacity() const { return mCapacity; }
    // The six draw constants (low, high, mode, the values at 16, 20 and 24
    // of the draw constant block) for a view; views past 7 keep none.
    void setDrawConstants(u32 view, const f32 (&constants)[DRAW_CONSTANT_NUM]) {
        if (view >= DRAW_VIEW_NUM) return;
        for (u32 i = 0; i < DRAW_CONSTANT_NUM; ++i) mDrawConstants[view][i] = constants[i];
    }
    const f32* getDrawConstants(u32 view) const { return view < DRAW_VIEW_NUM ? mDrawConstants[view] : nullptr; }

private:
    friend class sGpuParticle;
    u32 mCapacity = 0;
    f32 mDrawConstants[DRAW_VIEW_NUM][DRAW_CONSTANT_NUM] = {};
    cGpuParticleContext* mpPrev = nullptr;
    cGpuParticleContext* mpNext = nullptr;
};
