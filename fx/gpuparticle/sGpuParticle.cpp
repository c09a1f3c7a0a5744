#include "fx/gpuparticle/sGpuParticle.h"

#include <algorithm>
#include <new>

#include "app/main/KxCallTrace.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "fx/gpuparticle/cGpuParticleContext.h"
#include "fx/gpuparticle/cGpuLineContext.h"
#include "fx/gpuparticle/cGpuStripContext.h"

KX_DEFINE_CLASS(sGpuParticle, cSystem, 0);

sGpuParticle* sGpuParticle::mpInstance = nullptr;

sGpuParticle::sGpuParticle(u32 bufferBytes, u32 workBytes) : mBufferBytes(bufferBytes), mWorkBytes(workBytes) {
    // Drawing threads begin their context slots at any time.
    mThreaded = true;
    mpInstance = this;
}

sGpuParticle::~sGpuParticle() {
    // Contexts still handed out die with the system; their owners find no
    // system and leave them alone.
    while (mpContexts != nullptr) destroyContext(mpContexts);
    if (mpInstance == this) mpInstance = nullptr;
}

template <class Context>
Context* sGpuParticle::linkContext(u32 capacity) {
    void* block = kxAllocatorOf(&sGpuParticle::DTI)->alloc(sizeof(Context), 16);
    if (block == nullptr) return nullptr;
    auto* context = ::new (block) Context();
    context->mCapacity = capacity;
    lock();
    context->mpNext = mpContexts;
    if (mpContexts != nullptr) mpContexts->mpPrev = context;
    mpContexts = context;
    ++mContextNum;
    unlock();
    return context;
}

cGpuParticleContext* sGpuParticle::createContext(u32 capacity) {
    return linkContext<cGpuParticleContext>(capacity);
}

cGpuParticleSimContext* sGpuParticle::createSimContext(u32 capacity) {
    return linkContext<cGpuParticleSimContext>(std::min(capacity, cGpuParticleSimContext::CAPACITY_MAX));
}

cGpuStripContext* sGpuParticle::createStripContext(u32 points) { return linkContext<cGpuStripContext>(points); }

cGpuLineContext* sGpuParticle::createLineContext(u32 capacity) { return linkContext<cGpuLineContext>(capacity); }

bool sGpuParticle::holds(const cGpuParticleContext* context) const {
    for (const cGpuParticleContext* c = mpContexts; c != nullptr; c = c->mpNext) {
        if (c == context) return true;
    }
    return false;
}

void sGpuParticle::destroyContext(cGpuParticleContext* context) {
    lock();
    if (context == nullptr || mContextNum == 0 || !holds(context)) {
        unlock();
        return;
    }
    if (context->mpPrev != nullptr) context->mpPrev->mpNext = context->mpNext;
    else mpContexts = context->mpNext;
    if (context->mpNext != nullptr) context->mpNext->mpPrev = context->mpPrev;
    --mContextNum;
    // Freed under the lock, which also guards the allocations of begin.
    context->~cGpuParticleContext();
    kxAllocatorOf(&sGpuParticle::DTI)->free(context);
    unlock();
}

void sGpuParticle::update() { kxTraceCall("sGpuParticle", "update"); }

void sGpuParticle::beginFrame() {
    lock();
    for (cGpuParticleContext* c = mpContexts; c != nullptr; c = c->mpNext) c->beginFrame();
    kxTraceCall("sGpuParticle", "beginFrame");
    unlock();
}

void sGpuParticle::endFrame() {
    lock();
    kxTraceCall("sGpuParticle", "endFrame");
    unlock();
}
