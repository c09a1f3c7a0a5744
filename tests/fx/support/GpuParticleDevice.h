#pragma once
// A GPU particle system over a headless render system, with its first frame
// open: the contexts' reservations take their space from shared buffers the
// device really maps. Tests that hold one create their contexts (or the
// generators that make them) after it.
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "render/support/HeadlessRender.h"

class GpuParticleDevice {
public:
    // Budgets cut in thirds by the system: 64 KiB vertex and 16 KiB index
    // buffers by default.
    static constexpr u32 kVertexBudget = 3 * (64u << 10);
    static constexpr u32 kIndexBudget = 3 * (16u << 10);

    explicit GpuParticleDevice(u32 vertexBudget = kVertexBudget, u32 indexBudget = kIndexBudget) {
        mpRender = HeadlessRender::startIn(mBlock);
        mpGpu = make(vertexBudget, indexBudget);
        if (mpGpu != nullptr) mpGpu->beginFrame();
    }
    ~GpuParticleDevice() {
        release();
        HeadlessRender::stopIn(mpRender);
    }
    GpuParticleDevice(const GpuParticleDevice&) = delete;
    GpuParticleDevice& operator=(const GpuParticleDevice&) = delete;

    static sGpuParticle* make(u32 vertexBudget, u32 indexBudget) {
        void* block = kxAllocatorOf(&sGpuParticle::DTI)->allocTagged(sizeof(sGpuParticle), 16, sGpuParticle::DTI.getId());
        return block != nullptr ? ::new (block) sGpuParticle(vertexBudget, indexBudget) : nullptr;
    }
    // The system goes (its contexts with it); the render system stays.
    void release() {
        if (mpGpu != nullptr) kxDelete(mpGpu);
        mpGpu = nullptr;
    }
    void nextFrame() {
        mpGpu->endFrame();
        mpGpu->beginFrame();
    }
    sGpuParticle& gpu() { return *mpGpu; }
    sRender& render() { return *mpRender; }

private:
    alignas(16) unsigned char mBlock[sizeof(sRender)];
    sRender* mpRender = nullptr;
    sGpuParticle* mpGpu = nullptr;
};
