#include "physics/rigid/nPhysicsFrameArena.h"

#include <cstdint>
#include <new>

#include "core/system/KxErrorReporter.h"

namespace nPhysics {

namespace {

u64 roundUpArena(u64 value, u64 alignment) { return (value + alignment - 1) & ~(alignment - 1); }

}  // namespace

void FrameArena::clear() {
    mpBlock = nullptr;
    mCapacity = mUsed = mRecordCapacity = 0;
    mpFirst = mpCurrent = nullptr;
}

bool FrameArena::init(u32 capacity, u32 records) {
    destroy();
    // One record always exists: it holds the free pointer even with none
    // to push.
    const u32 built = records == 0 ? 1 : records;
    const u64 data = roundUpArena(capacity, BLOCK_ALIGNMENT);
    const u64 bytes = data + roundUpArena(u64(built) * sizeof(Record), BLOCK_ALIGNMENT);
    mpBlock = static_cast<u8*>(::operator new(bytes, std::align_val_t{BLOCK_ALIGNMENT}, std::nothrow));
    if (mpBlock == nullptr) return false;
    mCapacity = u32(data);
    mRecordCapacity = records;
    mpFirst = mpCurrent = ::new (mpBlock + data) Record[built];
    mpCurrent->mpFree = mpBlock;
    mUsed = 0;
    return true;
}

void* FrameArena::push(u32 size, u32 alignment) {
    if (mpCurrent == nullptr || depth() + 1 >= mRecordCapacity) {
        kxFatalError("nPhysics::FrameArena::push : no allocation record left (%u in use)\n", depth());
    }
    const u64 sized = roundUpArena(size, alignment);
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(mpBlock);
    const std::uintptr_t free = reinterpret_cast<std::uintptr_t>(mpCurrent->mpFree);
    const std::uintptr_t pointer = roundUpArena(free - base, alignment) + base;
    if (pointer - base + sized > mCapacity) {
        kxFatalError("nPhysics::FrameArena::push : %u bytes do not fit (%u of %u in use)\n", size, mUsed, mCapacity);
    }
    mpCurrent->mTaken = u32(pointer - free + sized);
    mpCurrent->mSize = u32(sized);
    mpCurrent->mpPointer = reinterpret_cast<void*>(pointer);
    mUsed += mpCurrent->mTaken;
    ++mpCurrent;
    mpCurrent->mpFree = reinterpret_cast<u8*>(pointer + sized);
    return reinterpret_cast<void*>(pointer);
}

void FrameArena::pop() {
    if (mpCurrent == nullptr || mpCurrent == mpFirst) kxFatalError("nPhysics::FrameArena::pop : nothing pushed\n");
    --mpCurrent;
    mUsed -= mpCurrent->mTaken;
    mpCurrent->mTaken = mpCurrent->mSize = 0;
    mpCurrent->mpPointer = nullptr;
}

void FrameArena::destroy() {
    if (mpBlock != nullptr) ::operator delete(mpBlock, std::align_val_t{BLOCK_ALIGNMENT});
    clear();
}

}  // namespace nPhysics
