#include "platform/media/ByteStream.h"

#include <cstring>

namespace nMedia {

void MemoryByteStream::attach(const void* bytes, u32 size) {
    mpBytes = static_cast<const u8*>(bytes);
    mSize = bytes != nullptr ? size : 0;
    mPosition = 0;
}

u32 MemoryByteStream::read(void* buffer, u32 count, u32* pRead) {
    if (pRead != nullptr) *pRead = 0;
    if (mpBytes == nullptr || mPosition >= mSize) return RESULT_FALSE;
    const u32 taken = count < mSize - mPosition ? count : mSize - mPosition;
    std::memcpy(buffer, mpBytes + mPosition, taken);
    mPosition += taken;
    if (pRead != nullptr) *pRead = taken;
    return RESULT_OK;
}

u32 MemoryByteStream::seek(s64 move, u32 origin, u64* pNewPosition) {
    // The low 32 bits of the move count, as the position is 32-bit.
    const s64 low = static_cast<s32>(static_cast<u32>(move));
    s64 base = 0;
    if (origin == SEEK_FROM_CURRENT) base = mPosition;
    if (origin == SEEK_FROM_END) base = mSize;
    s64 target = base + low;
    if (target < 0) target = 0;
    if (target > mSize) target = mSize;
    mPosition = static_cast<u32>(target);
    if (pNewPosition != nullptr) *pNewPosition = mPosition;
    return RESULT_OK;
}

u32 MemoryByteStream::stat(StreamStat* pStat, u32 flag) {
    if (pStat == nullptr) return RESULT_INVALID_POINTER;
    if (flag != STAT_NO_NAME) return RESULT_INVALID_ARG;
    if (mpBytes == nullptr) return RESULT_UNEXPECTED;
    *pStat = StreamStat{STAT_TYPE_STREAM, mSize};
    return RESULT_OK;
}

} // namespace nMedia
