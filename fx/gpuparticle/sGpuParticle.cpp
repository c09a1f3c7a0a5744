#include "fx/gpuparticle/sGpuParticle.h"

#include <new>

#include "app/main/KxCallTrace.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "fx/gpuparticle/cGpuParticleContext.h"

KX_DEFINE_CLASS(sGpuParticle, cSystem, 0);

sGpuParticle* sGpuParticle::mpInstance = nullptr;

sGpuParticle::sGpuParticle(u32 bufferBytes, u32 workBytes) : mBufferBytes(bufferBytes), mWorkBytes(workBytes) {
    mpInstance = this;
}

sGpuParticle::~sGpuParticle() {
    // Contexts still handed out die with the system; their owners find no
    // system and leave them alone.
    while (mpContexts != nullptr) destroyContext(mpContexts);
    if (mpInstance == this) mpInstance = nullptr;
}

cGpuParticleContext* sGpuParticle::createContext(u32 capacity) {
    void* block = kxAllocatorOf(&sGpuParticle::DTI)->alloc(sizeof(cGpuParticleContext), 16);
    if (block == nullptr) return nullptr;
    auto* context = ::new (block) cGpuParticleContext();
    context->mCapacity = capacity;
    lock();
    context->mpNext = mpContexts;
    if (mpContexts != nullptr) mpContexts->mpPrev = context;
    mpContexts = context;
    ++mContextNum;
    unlock();
    return context;
}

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
    unlock();
    context->~cGpuParticleContext();
    kxAllocatorOf(&sGpuParticle::DTI)->free(context);
}

void sGpuParticle::update() { kxTraceCall("sGpuParticle", "update"); }

void sGpuParticle::beginFrame() {
    lock();
    kxTraceCall("sGpuParticle", "beginFrame");
    for (cGpuParticleContext* c = mpContexts; c != nullptr; c = c->mpNext) c->resetFrame();
    unlock();
}

void sGpuParticle::endFrame() {
    lock();
    kxTraceCall("sGpuParticle", "endFrame");
    unlock();
}
