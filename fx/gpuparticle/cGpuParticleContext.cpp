#include "fx/gpuparticle/cGpuParticleContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/gpuparticle/sGpuParticle.h"
#include "fx/particle/ParticleTruncate.h"
#include "render/device/cDraw.h"

namespace {

KxAllocator* gpuContextAllocator() { return kxAllocatorOf(&sGpuParticle::DTI); }

// Drawing and update threads share the system's allocator: its lock guards it.
void* gpuAllocLocked(u64 bytes) {
    sGpuParticle* gpu = sGpuParticle::getInstance();
    if (gpu != nullptr) gpu->lock();
    void* block = gpuContextAllocator()->alloc(bytes, 16);
    if (gpu != nullptr) gpu->unlock();
    return block;
}

// NaN (which the clamp passes through) gives 0.
s16 gpuSeedFixed(f32 v) {
    return s16(particleTruncate(std::clamp(v, -1.0f, 1.0f) * cGpuParticleSimContext::POSITION_SCALE));
}

}  // namespace

cGpuParticleContext::~cGpuParticleContext() {
    for (Slot& slot : mSlots) {
        if (slot.mpRecords != nullptr) gpuContextAllocator()->free(slot.mpRecords);
        slot.mpRecords = nullptr;
    }
}

u32 cGpuParticleContext::slotOf(const cDraw& draw) {
    return draw.mThreadIndex < THREAD_SLOT_NUM ? draw.mThreadIndex : 0;
}

void cGpuParticleContext::setDrawParams(cDraw& draw, cResource* texture, s32 originX, s32 originY, u16 cellSize,
                                        u16 columns, u16 patternNum) {
    mSlots[slotOf(draw)].mParams = {texture, originX, originY, cellSize, columns, patternNum};
}

u32 cGpuParticleContext::begin(cDraw& draw) {
    Slot& slot = mSlots[slotOf(draw)];
    if (slot.mBegun) return 1;
    if (slot.mpRecords == nullptr && mCapacity != 0) {
        slot.mpRecords = static_cast<u8*>(gpuAllocLocked(u64(mCapacity) * RECORD_BYTES));
        if (slot.mpRecords == nullptr) return 2;
    }
    slot.mBegun = true;
    slot.mRecordNum = 0;
    return 0;
}

u32 cGpuParticleContext::push(cDraw& draw, const void* record) {
    Slot& slot = mSlots[slotOf(draw)];
    if (!slot.mBegun || slot.mRecordNum >= mCapacity) return 1;
    u8* at = slot.mpRecords + slot.mRecordNum * RECORD_BYTES;
    std::memcpy(at, record, RECORD_BYTES);
    const u32 stamp = RECORD_STAMP;
    std::memcpy(at + 24, &stamp, 4);
    ++slot.mRecordNum;
    return 0;
}

void cGpuParticleContext::draw(cDraw& draw, u32 drawState, u32 count, u64 desc, u32 sortKey) {
    Slot& slot = mSlots[slotOf(draw)];
    slot.mLastDraw = {drawState, std::min(count, slot.mRecordNum), desc, sortKey, slot.mLastDraw.mDrawNum + 1};
}

void cGpuParticleContext::beginFrame() {
    for (Slot& slot : mSlots) {
        slot.mBegun = false;
        slot.mRecordNum = 0;
        slot.mLastDraw = {};
    }
}

// ---- Simulated context ----

cGpuParticleSimContext::~cGpuParticleSimContext() {
    setTexture(nullptr);
    if (mpVertexData != nullptr) gpuContextAllocator()->free(mpVertexData);
}

void cGpuParticleSimContext::setTexture(cResource* texture) {
    if (texture == mpTexture) return;
    sResource* manager = sResource::getInstance();
    if (mpTexture != nullptr && manager != nullptr) manager->release(mpTexture);
    mpTexture = texture;
    if (mpTexture != nullptr && manager != nullptr) manager->addRef(mpTexture);
}

u32 cGpuParticleSimContext::addSeed(const Seed& seed, u32 index) {
    if (mFailed || index >= mCapacity) return SEED_FULL;
    if (seed.mSize == 0) return SEED_REFUSED;
    if (mpVertexData == nullptr) {
        mpVertexData = static_cast<u8*>(gpuAllocLocked(u64(mCapacity) * SEED_BYTES));
        if (mpVertexData == nullptr) {
            mFailed = true;
            return SEED_REFUSED;
        }
        std::memset(mpVertexData, 0, u64(mCapacity) * SEED_BYTES);
    }
    PackedSeed packed{};
    packed.mPos[0] = gpuSeedFixed(seed.mX);
    packed.mPos[1] = gpuSeedFixed(seed.mY);
    packed.mPos[2] = gpuSeedFixed(seed.mZ);
    packed.mColor = seed.mColor;
    const u16 size = u16(seed.mSize);
    packed.mHalfSize[0] = u16(size >> 1);
    packed.mHalfSize[1] = u16(size - (size >> 1));
    packed.mLife = seed.mLife;
    packed.mStart = seed.mStart;
    packed.mPattern = seed.mPattern;
    packed.mOne = seed.mOne;
    // A whole turn in 256 steps.
    const f32 turns = seed.mAngle / (2.0f * std::numbers::pi_v<f32>);
    packed.mAngle = u8(particleTruncate((turns - std::floor(turns)) * 256.0f) & 0xFF);
    packed.mParamWord = seed.mParamWord;
    std::memcpy(mpVertexData + index * SEED_BYTES, &packed, SEED_BYTES);
    mSeedNum = std::max(mSeedNum, index + 1);
    return SEED_OK;
}

void cGpuParticleSimContext::draw(cDraw&, u32 drawState, u32 count, u64 desc, u32 sortKey) {
    mLastDraw = {drawState, std::min(count, mCapacity), desc, sortKey, mLastDraw.mDrawNum + 1};
}
