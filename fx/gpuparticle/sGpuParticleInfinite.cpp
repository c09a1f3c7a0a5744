#include "fx/gpuparticle/sGpuParticleInfinite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/texture/rTexture.h"

using cInfinite = sGpuParticle::cInfiniteContext;

namespace {

constexpr u32 kInfiniteTechnique = 0x591babb4u;
constexpr u32 kInfiniteLayout = 0x710f8074u;
// The texture goes to the programs' texture slot; 845 is its sampler slot.
constexpr u32 kInfiniteTextureSlot = 849;
constexpr u32 kInfiniteSamplerSlot = 845;

KxAllocator* temporary() { return kxAllocatorSlots[KX_SLOT_TEMPORARY]; }

s16 packUnit(f32 v) {
    // NaN (which the clamp passes through) gives 0.
    const f32 c = std::clamp(v, -1.0f, 1.0f) * 32767.5f;
    return c == c ? s16(std::trunc(c)) : s16(0);
}

}  // namespace

cInfinite::cInfiniteContext(u32 capacity) : cContext(2, capacity) {
    if (capacity == 0) return;
    // Empty buffers are fatal on the device: a context of no capacity has none.
    mBuffers.mpVertices = nDraw::allocate<nDraw::VertexBuffer>(capacity * 32, u32(nDraw::kUsageStatic),
                                                               static_cast<const void*>(nullptr));
    mBuffers.mpIndices = nDraw::allocate<nDraw::IndexBuffer>(2u, u32(nDraw::kUsageStatic),
                                                             static_cast<const void*>(nullptr));
    mBuffers.mCopySize = capacity * 32;
}

cInfinite::~cInfiniteContext() {
    if (mBuffers.mpCpuCopy != nullptr) temporary()->free(mBuffers.mpCpuCopy);
    if (mBuffers.mpSecond != nullptr) temporary()->free(mBuffers.mpSecond);
    if (mBuffers.mpVertices != nullptr) mBuffers.mpVertices->release();
    if (mBuffers.mpIndices != nullptr) mBuffers.mpIndices->release();
}

void cInfinite::pack(u8* out, const cSource& source) {
    const s16 position[3] = {packUnit(source.mX), packUnit(source.mY), packUnit(source.mZ)};
    std::memcpy(out, position, 6);
    std::memset(out + 6, 0, 2);
    std::memcpy(out + 8, &source.mColor, 4);
    const s16 half = s16(source.mSize / 2);
    std::memcpy(out + 12, &half, 2);
    std::memcpy(out + 14, &half, 2);
    std::memcpy(out + 16, &source.mLife, 2);
    std::memcpy(out + 18, &source.mStart, 2);
    out[20] = source.mPattern;
    const f32 angle = source.mAngle * 20.292255f + 127.5f;
    // Angles outside a turn either way wrap as the byte does.
    out[21] = angle == angle && std::fabs(angle) < 2.0e9f ? u8(s32(std::trunc(angle))) : u8(0);
    out[23] = source.mOne;
    std::memcpy(out + 24, &source.mParamWord, 2);
    std::memcpy(out + 26, &source.mExtra, 2);
}

bool cInfinite::startCopy(cThreadSlot& slot) {
    if (mBuffers.mpCpuCopy == nullptr) {
        KxAllocator* allocator = temporary();
        mBuffers.mpCpuCopy = allocator != nullptr && mBuffers.mCopySize != 0
                                 ? static_cast<u8*>(allocator->alloc(mBuffers.mCopySize, 16))
                                 : nullptr;
        if (mBuffers.mpCpuCopy == nullptr) {
            slot.mCount = 0;
            slot.mState = 2;
            return false;
        }
        std::memset(mBuffers.mpCpuCopy, 0, mBuffers.mCopySize);
    }
    slot.mpVertexRegion = slot.mpWriteCursor = mBuffers.mpCpuCopy;
    slot.mVertexOffset = 0;
    slot.mState = 1;
    slot.mStagingVertexSize = mBuffers.mCopySize;
    slot.mCount = 0;
    mParticleNum = 0;
    mCopyWords[0] = mCopyWords[1] = 0;
    return true;
}

u32 cInfinite::addParticle(const cSource& source) {
    cThreadSlot& slot = mSlots[0];
    if (source.mSize == 0) return RESULT_REFUSED;
    if (mCapacity == 0 || u64(slot.mCount) + 1 > mCapacity) return RESULT_NO_SPACE;
    if ((slot.mState == 0 || slot.mState == 2) && !startCopy(slot)) return RESULT_REFUSED;
    if (slot.mState != 1) return RESULT_NO_SPACE;
    pack(slot.mpWriteCursor, source);
    slot.mpWriteCursor += RECORD_BYTES;
    ++slot.mCount;
    ++mParticleNum;
    return RESULT_OK;
}

u32 cInfinite::rangeCount(u32 first, u32 count) const {
    if (first >= mParticleNum) return 0;
    return u64(first) + count > mParticleNum ? mParticleNum - first : count;
}

u32 cInfinite::draw(cDraw& draw, s32 target, u32 count, const u32* flags, s32 depth) {
    return drawRange(draw, target, 0, count, flags, depth);
}

u32 cInfinite::drawRange(cDraw& draw, s32 target, u32 first, u32 count, const u32* flags, s32 depth) {
    sGpuParticle* system = sGpuParticle::getInstance();
    if (system == nullptr || !system->mDrawParticle) return RESULT_OK;
    if (mParticleNum == 0) return RESULT_NOTHING;
    count = rangeCount(first, count);
    if (count == 0) return RESULT_NOTHING;
    if (mBuffers.mpCpuCopy != nullptr) {
        if (void* at = mBuffers.mpVertices != nullptr ? mBuffers.mpVertices->lock(nDraw::kLockWriteDiscard) : nullptr) {
            std::memcpy(at, mBuffers.mpCpuCopy, mBuffers.mCopySize);
            mBuffers.mpVertices->unlock();
        }
        temporary()->free(mBuffers.mpCpuCopy);
        mBuffers.mpCpuCopy = nullptr;
    }
    const SortChoice sort = chooseSort(draw, target, depth, &mWorld[12], flags);
    draw.setSceneTarget(sort.mTarget, false);
    draw.setBasePriority(sort.mPriority);
    draw.setTechnique(kInfiniteTechnique, 1);
    draw.setStreamLayout(0, kInfiniteLayout);
    draw.setTopology(0);
    if (mSelector2864 <= 1) draw.bindDefault(2864, mSelector2864 == 0 ? 2865 : 2866);
    if (mSelector2867 <= 4) draw.bindDefault(2867, 2867 + mSelector2867);
    draw.bindDefault(2880, 2881);
    bindClipDepthBlend(draw, flags);
    const u32 blend = flags[0] >> 5 & 0x7FFu;
    // Block 843: the world matrix, the positions, the scalars and one word
    // left as it was, the extents, the colours.
    if (f32* c = draw.writeConstants(843, 68)) {
        std::memcpy(c, mWorld, 64);
        std::memcpy(c + 16, mPositions, 64);
        std::memcpy(c + 32, mScalars, 12);
        std::memcpy(c + 36, mExtents, 64);
        std::memcpy(c + 52, mColors, 64);
    }
    if (mpTexture != nullptr) {
        if (mSelector2877 <= 2) draw.bindDefault(2877, 2877 + mSelector2877);
        draw.bindDefault(2875, 2876);
        draw.bindDefault(2873, 2874);
        draw.bindDefault(kInfiniteSamplerSlot, (flags[1] & SECOND_SAMPLER_VARIANT) != 0 ? 846 : 845);
        draw.setTexture(kInfiniteTextureSlot, mpTexture->getTexture());
        if (f32* c = draw.writeConstants(844, 12)) {
            const u32 w = mpTexture->getWidth(), h = mpTexture->getHeight();
            c[0] = f32(w);
            c[1] = f32(h);
            c[2] = w != 0 ? 1.0f / f32(w) : 0.0f;
            c[3] = h != 0 ? 1.0f / f32(h) : 0.0f;
            std::memcpy(c + 4, mTexRect, 16);
            std::memcpy(c + 8, mTexWords, 12);
            std::memcpy(c + 11, &mTexWord3, 4);
        }
    } else {
        draw.bindDefault(2875, 2875);
        draw.bindDefault(2873, 2873);
    }
    draw.bindDefault(2566, (flags[1] & SECOND_PARAM_2566) != 0 ? 2568 : 2567);
    draw.bindDefault(2862, mSwitch2862 != 0 ? 2863 : 2862);
    bindColourFilter(draw, mSlots[0], flags[1], true);
    applyFogVariant(draw, (flags[1] & SECOND_FOG_OFF) == 0, blend);
    draw.setVertexBuffer(mBuffers.mpVertices, RECORD_BYTES, 0);
    draw.beginDraw();
    draw.drawVertices(count, first);
    draw.endDraw();
    return RESULT_OK;
}
