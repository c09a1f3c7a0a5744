#include "fx/gpuparticle/sGpuParticle.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sGpuParticle, cSystem, 0);

sGpuParticle* sGpuParticle::mpInstance = nullptr;

sGpuParticle::sGpuParticle(u32 bufferBytes, u32 workBytes) : mBufferBytes(bufferBytes), mWorkBytes(workBytes) {
    mpInstance = this;
}

sGpuParticle::~sGpuParticle() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sGpuParticle::update() { kxTraceCall("sGpuParticle", "update"); }

void sGpuParticle::beginFrame() {
    lock();
    kxTraceCall("sGpuParticle", "beginFrame");
    unlock();
}

void sGpuParticle::endFrame() {
    lock();
    kxTraceCall("sGpuParticle", "endFrame");
    unlock();
}
