#include "core/memory/KxTemporaryBlock.h"

#include "core/memory/KxTemporaryMemory.h"

#include <utility>

KxTemporaryBlock::KxTemporaryBlock(KxTemporaryBlock&& other) noexcept
    : mpData(std::exchange(other.mpData, nullptr)), mSize(std::exchange(other.mSize, 0)) {}

KxTemporaryBlock& KxTemporaryBlock::operator=(KxTemporaryBlock&& other) noexcept {
    if (this != &other) {
        release();
        mpData = std::exchange(other.mpData, nullptr);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

bool KxTemporaryBlock::allocate(u64 size) {
    release();
    mpData = static_cast<char*>(kxTemporaryAlloc(size, 16));
    mSize = mpData != nullptr ? size : 0;
    return mpData != nullptr;
}

void KxTemporaryBlock::release() {
    kxTemporaryFree(mpData);
    mpData = nullptr;
    mSize = 0;
}
