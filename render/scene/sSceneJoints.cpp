// The joint-matrix textures of skinned models: three 768 x 64 float
// textures (this frame's, the previous frame's and a spare) rotating with
// the frames; runs of 8-matrix blocks reserved per model in one row.
#include <algorithm>
#include <cstring>

#include "app/main/sMain.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "render/camera/sCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kFormatFloat4 = 1;
constexpr u32 kUsageMappable = 4;
constexpr u32 kFlagsPlain = 0x10;
constexpr s32 kLockWrite = 3;
constexpr u32 kSlotCurrent = 879;
constexpr u32 kSlotPrevious = 880;
constexpr u32 kSlotPlace = 556;
constexpr u32 kSlotRun = 557;
constexpr u32 kSlotPreviousRun = 558;
constexpr u32 kSlotRunAgain = 559;
constexpr u32 kCurrentWord = 0xE06EA000;
constexpr u32 kPreviousWord = 0x7C770000;
constexpr u32 kMaxRunUnits = 15;
constexpr u32 kUnitBytes = 16 * 16;  // 16 four-float vectors

u32 runRow(u32 run) { return run & 0xFFF; }
u32 runFirst(u32 run) { return (run >> 12) & 0xFFF; }
u32 runCount(u32 run) { return run >> 24; }
u32 runMask(u32 count) { return count >= 32 ? ~0u : (1u << count) - 1; }
bool isRunValid(u32 run) {
    return run != sScene::NO_JOINT_RUN && runRow(run) < sScene::JOINT_ROWS && runCount(run) != 0 &&
           runFirst(run) + runCount(run) <= sScene::JOINT_BLOCKS;
}

void bindJointTexture(cDraw& context, u32 slot, nDraw::Texture* texture, u32 word) {
    if (texture != nullptr) texture->stamp();
    context.setSlot(slot, texture, texture != nullptr ? texture->mCRC | word : word);
}

}  // namespace

void sScene::createJointTextures() {
    for (nDraw::Texture*& texture : mpJointTextures) {
        texture = rTexture::keepIfCreated(nDraw::allocate<nDraw::Texture>(JOINT_WIDTH, JOINT_ROWS, 1u, 1u, kFormatFloat4,
                                                               kUsageMappable, kFlagsPlain,
                                                               static_cast<nDraw::Texture*>(nullptr),
                                                               static_cast<const void*>(nullptr)));
    }
}

void sScene::releaseJointTextures() {
    if (mpJointMapped != nullptr && mpJointTextures[JOINT_CURRENT] != nullptr) {
        mpJointTextures[JOINT_CURRENT]->unlock(0);
    }
    mpJointMapped = nullptr;
    for (nDraw::Texture*& texture : mpJointTextures) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
    if (mpJointPrevious != nullptr) kxAllocatorOf(&DTI)->free(mpJointPrevious);
    mpJointPrevious = nullptr;
}

u32 sScene::allocJointBlocks(u32 matrices) {
    const u32 count = (matrices + JOINT_BLOCK_MATRICES - 1) / JOINT_BLOCK_MATRICES;
    if (count == 0 || count > JOINT_BLOCKS) return NO_JOINT_RUN;
    const u32 mask = runMask(count);
    u32 run = NO_JOINT_RUN;
    lock();
    for (u32 row = 0; row < JOINT_ROWS && run == NO_JOINT_RUN; ++row) {
        if (mJointAllocated[row] == ~0u) continue;
        for (u32 first = 0; first + count <= JOINT_BLOCKS; ++first) {
            if ((mJointAllocated[row] & (mask << first)) != 0) continue;
            mJointAllocated[row] |= mask << first;
            run = count << 24 | first << 12 | row;
            break;
        }
    }
    unlock();
    return run;
}

void sScene::freeJointBlocks(u32 run) {
    if (!isRunValid(run)) return;
    lock();
    mJointAllocated[runRow(run)] &= ~(runMask(runCount(run)) << runFirst(run));
    unlock();
}

void* sScene::getJointWritePointer(u32 run) {
    if (!isRunValid(run) || mpJointMapped == nullptr) return nullptr;
    const u32 bit = 1u << runFirst(run);
    u32& written = mJointWritten[runRow(run)];
    if ((written & bit) != 0) return nullptr;
    lock();
    const bool claimed = (written & bit) == 0;
    written |= bit;
    unlock();
    if (!claimed) return nullptr;
    return mpJointMapped + size_t(runRow(run)) * mJointPitch + runFirst(run) * JOINT_BLOCK_BYTES;
}

const void* sScene::copyJointRun(cDraw& context, const u8* rows, u32 run, u32 units) {
    u8* copy = static_cast<u8*>(context.allocCommand(units * kUnitBytes));
    if (copy == nullptr) return nullptr;
    const u32 pitch = rows == mpJointMapped ? mJointPitch : mJointPreviousPitch;
    const u8* from = rows + size_t(runRow(run)) * pitch + runFirst(run) * JOINT_BLOCK_BYTES;
    const u32 bytes = runCount(run) * JOINT_BLOCK_BYTES;
    std::memcpy(copy, from, bytes);
    std::memset(copy + bytes, 0, units * kUnitBytes - bytes);
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(copy) | units);
}

void sScene::bindJointTextures(cDraw& context, u32 run) {
    if (!isRunValid(run)) return;
    bindJointTexture(context, kSlotCurrent, mpJointTextures[JOINT_CURRENT], kCurrentWord);
    bindJointTexture(context, kSlotPrevious, mpJointTextures[JOINT_PREVIOUS], kPreviousWord);
    const f32 place[3] = {1.0f / 256.0f, f32(runFirst(run) * JOINT_BLOCK_MATRICES) / 256.0f,
                          f32(runRow(run)) / f32(JOINT_ROWS)};
    context.setConstants(kSlotPlace, place, 3);
    const u32 units = (runCount(run) * 24 + 15) / 16;
    if (units > kMaxRunUnits) return;
    const void* current = mpJointMapped != nullptr ? copyJointRun(context, mpJointMapped, run, units) : nullptr;
    if (current == nullptr) current = context.getDefault(kSlotRun);
    context.setSlot(kSlotRun, current, 0);
    context.setSlot(kSlotRunAgain, current, 0);
    if (mpJointPrevious != nullptr && mJointPreviousPitch != 0) {
        const void* previous = copyJointRun(context, mpJointPrevious, run, units);
        context.setSlot(kSlotPreviousRun, previous != nullptr ? previous : context.getDefault(kSlotPreviousRun), 0);
    }
}

void sScene::resetJointWrites() { std::fill(std::begin(mJointWritten), std::end(mJointWritten), 0u); }

// The camera system's rule: its own pause, or the main system's pause
// without a pending single step.
bool sScene::isJointFramePaused() const {
    const sCamera* cameras = sCamera::getInstance();
    const sMain* main = sMain::getInstance();
    return (cameras != nullptr && cameras->mPause) || (main != nullptr && main->isPausedThisFrame());
}

void sScene::beginJointFrame() {
    if (mpJointMapped != nullptr) return;
    nDraw::Texture* current = mpJointTextures[JOINT_CURRENT];
    nDraw::Texture* previous = mpJointTextures[JOINT_PREVIOUS];
    mpJointTextures[JOINT_CURRENT] = mpJointTextures[JOINT_SPARE];
    if (isJointFramePaused()) {
        mpJointTextures[JOINT_SPARE] = current;
    } else {
        mpJointTextures[JOINT_PREVIOUS] = current;
        mpJointTextures[JOINT_SPARE] = previous;
    }
    resetJointWrites();
    if (mpJointTextures[JOINT_CURRENT] == nullptr) return;
    const KxRect whole{0, 0, s32(JOINT_WIDTH), s32(JOINT_ROWS)};
    const nDraw::Texture::LockedRect locked = mpJointTextures[JOINT_CURRENT]->lock(0, kLockWrite, &whole);
    mpJointMapped = static_cast<u8*>(locked.mpData);
    mJointPitch = locked.mpData != nullptr ? locked.mRowPitch : 0;
}

// current = weight x previous + (1 - weight) x current, over the rows in use.
void sScene::blendCapturedJoints(f32 weight) {
    if (mpJointPrevious == nullptr || mJointPreviousPitch == 0) return;
    for (u32 row = 0; row < JOINT_ROWS; ++row) {
        if (mJointAllocated[row] == 0) continue;
        f32* now = reinterpret_cast<f32*>(mpJointMapped + size_t(row) * mJointPitch);
        const f32* before = reinterpret_cast<const f32*>(mpJointPrevious + size_t(row) * mJointPreviousPitch);
        for (u32 i = 0; i < JOINT_WIDTH * 4; ++i) now[i] = weight * before[i] + (1.0f - weight) * now[i];
    }
}

void sScene::endJointFrame() {
    if (mpJointMapped == nullptr) return;
    const sCamera* cameras = sCamera::getInstance();
    const f32 capture = cameras != nullptr ? cameras->mCaptureParam : 0.0f;
    if (capture > 0.0f) blendCapturedJoints(capture);
    // The rows are kept for the next frame's previous-frame bindings: the
    // mapping itself ends here.
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    const size_t bytes = size_t(mJointPitch) * JOINT_ROWS;
    if (mpJointPrevious != nullptr && mJointPreviousPitch != mJointPitch) {
        allocator->free(mpJointPrevious);
        mpJointPrevious = nullptr;
    }
    if (mpJointPrevious == nullptr && allocator != nullptr) {
        mpJointPrevious = static_cast<u8*>(allocator->alloc(bytes, 16));
    }
    mJointPreviousPitch = mpJointPrevious != nullptr ? mJointPitch : 0;
    if (mpJointPrevious != nullptr) std::memcpy(mpJointPrevious, mpJointMapped, bytes);
    mpJointTextures[JOINT_CURRENT]->unlock(0);
    mpJointMapped = nullptr;
    mJointPitch = 0;
}
