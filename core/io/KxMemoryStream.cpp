#include "core/io/KxMemoryStream.h"

#include <cstring>

#include "core/memory/KxAllocator.h"

KX_DEFINE_CLASS(KxMemoryStream, KxStream, 0);

namespace {

constexpr u32 kMemoryStreamBufferAlignment = 16;

KxAllocator* temporaryAllocator()
{
    return kxAllocatorSlots[KX_SLOT_TEMPORARY];
}

} // namespace

KxMemoryStream::KxMemoryStream()
    : KxMemoryStream(DEFAULT_CAPACITY, WRITABLE | OWNS_BUFFER, nullptr)
{
}

KxMemoryStream::KxMemoryStream(u32 capacity, u32 mode, KxAllocator* pAllocator)
    : mpBuffer(nullptr),
      mPosition(0),
      mSize(capacity),
      mMode(mode),
      mFlags(0),
      mpAllocator(pAllocator != nullptr ? pAllocator : temporaryAllocator()),
      mFreesBuffer(false)
{
    takeBuffer(capacity);
}

KxMemoryStream::~KxMemoryStream()
{
    releaseBuffer();
}

void KxMemoryStream::takeBuffer(u32 capacity)
{
    if (mpAllocator != nullptr)
        mpBuffer = static_cast<u8*>(mpAllocator->alloc(capacity, kMemoryStreamBufferAlignment));
    // Bytes never written read as zeros, not as an earlier owner's data.
    if (mpBuffer != nullptr)
        std::memset(mpBuffer, 0, capacity);
    mFreesBuffer = mpBuffer != nullptr;
}

void KxMemoryStream::releaseBuffer()
{
    if (mFreesBuffer && mpBuffer != nullptr && mpAllocator != nullptr)
        mpAllocator->free(mpBuffer);
    mpBuffer = nullptr;
    mFreesBuffer = false;
    mPosition = 0;
}

void KxMemoryStream::attach(void* pBuffer, u32 length, u32 mode)
{
    releaseBuffer();
    mpBuffer = static_cast<u8*>(pBuffer);
    mSize = length;
    mMode = length != 0 ? mode & ~OWNS_BUFFER : mode;
    mFreesBuffer = pBuffer != nullptr && (mMode & OWNS_BUFFER) != 0;
    mFlags = 0;
}

bool KxMemoryStream::canRead() const
{
    return (mMode & READABLE) != 0 && mpBuffer != nullptr && mSize != 0;
}

bool KxMemoryStream::canWrite() const
{
    return (mMode & (WRITABLE | OWNS_BUFFER)) != 0 && mpBuffer != nullptr;
}

bool KxMemoryStream::canSeek() const
{
    return true;
}

u32 KxMemoryStream::tell() const
{
    return mPosition;
}

void KxMemoryStream::close()
{
    releaseBuffer();
}

u32 KxMemoryStream::read(void* pBuffer, u32 size)
{
    if (!canRead() || mPosition >= mSize || size == 0)
        return 0;
    if (size > mSize - mPosition)
        size = mSize - mPosition;
    std::memcpy(pBuffer, mpBuffer + mPosition, size);
    mPosition += size;
    return size;
}

u32 KxMemoryStream::readAsync(void* pBuffer, u32 size)
{
    return read(pBuffer, size);
}

bool KxMemoryStream::replaceBuffer(u32 size)
{
    u8* pNew = static_cast<u8*>(mpAllocator->alloc(size, kMemoryStreamBufferAlignment));
    if (pNew == nullptr)
        return false;
    std::memcpy(pNew, mpBuffer, mSize);
    std::memset(pNew + mSize, 0, size - mSize);
    if (mFreesBuffer)
        mpAllocator->free(mpBuffer);
    mpBuffer = pNew;
    mFreesBuffer = true;
    mSize = size;
    return true;
}

bool KxMemoryStream::grow(u32 needed)
{
    // Doubling from 0 would never get anywhere, so an empty buffer starts at the
    // default capacity.
    u64 size = mSize != 0 ? mSize : DEFAULT_CAPACITY;
    while (size < needed)
        size *= 2;
    if (size > 0xFFFFFFFFu)
        size = needed;
    return replaceBuffer(u32(size));
}

u32 KxMemoryStream::write(const void* pBuffer, u32 size)
{
    if (!canWrite() || size == 0)
        return 0;
    u64 end = u64(mPosition) + size;
    bool fits = end <= mSize;
    if (!fits && (mMode & OWNS_BUFFER) != 0 && end <= 0xFFFFFFFFu)
        fits = grow(u32(end));
    if (!fits) {
        mFlags |= OVERFLOW_FLAG;
        return 0;
    }
    std::memcpy(mpBuffer + mPosition, pBuffer, size);
    mPosition += size;
    return size;
}

void KxMemoryStream::setSize(u32 size)
{
    if ((mMode & OWNS_BUFFER) != 0 && mpBuffer != nullptr && mSize < size)
        replaceBuffer(size);
}

u32 KxMemoryStream::getSize() const
{
    return mSize;
}

u32 KxMemoryStream::seek(s32 offset, u32 whence)
{
    return seekWithin(mPosition, mSize, offset, whence);
}

u8* KxMemoryStream::getBuffer() const
{
    return mpBuffer;
}

bool KxMemoryStream::hasOverflowed() const
{
    return (mFlags & OVERFLOW_FLAG) != 0;
}
