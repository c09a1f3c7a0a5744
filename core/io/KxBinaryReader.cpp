#include "core/io/KxBinaryReader.h"

#include <cstring>

#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/math/KxVector.h"
#include "core/object/KxDTI.h"

namespace {

constexpr u32 kBinaryReaderBufferAlignment = 128;

} // namespace

KxBinaryReader::KxBinaryReader(KxStream* pStream, u32 bufferSize)
    : mpStream(pStream),
      mpBuffer(static_cast<u8*>(kxTemporaryAlloc(bufferSize, kBinaryReaderBufferAlignment))),
      mPosition(0),
      mLimit(0),
      mCapacity(mpBuffer != nullptr ? bufferSize : 0)
{
}

KxBinaryReader::~KxBinaryReader()
{
    kxTemporaryFree(mpBuffer);
    mpBuffer = nullptr;
    if (mpStream != nullptr && mPosition != mLimit)
        mpStream->seek(s32(mPosition - mLimit), KxStream::FROM_CURRENT);
}

bool KxBinaryReader::refill()
{
    u32 unread = mLimit - mPosition;
    if (mLimit == 0)
        mLimit = mCapacity;
    if (unread != 0)
        std::memmove(mpBuffer, mpBuffer + mPosition, unread);
    u32 delivered = 0;
    if (mpStream != nullptr && mLimit > unread)
        delivered = mpStream->read(mpBuffer + unread, mLimit - unread);
    mPosition = 0;
    mLimit = unread + delivered;
    return mLimit != 0;
}

u32 KxBinaryReader::peekBuffered(const u8*& bytes)
{
    if (mPosition == mLimit)
        refill();
    bytes = mpBuffer + mPosition;
    return mLimit - mPosition;
}

void KxBinaryReader::consumeBuffered(u32 size)
{
    mPosition += size <= mLimit - mPosition ? size : mLimit - mPosition;
}

const u8* KxBinaryReader::take(u32 width)
{
    if (mLimit - mPosition < width) {
        refill();
        if (mLimit - mPosition < width) {
            // A value cut short by the end of the data is not delivered in part.
            mPosition = mLimit;
            return nullptr;
        }
    }
    const u8* p = mpBuffer + mPosition;
    mPosition += width;
    return p;
}

u64 KxBinaryReader::readOrdered(u32 width)
{
    const u8* p = take(width);
    if (p == nullptr)
        return 0;
    u64 value = 0;
    for (u32 i = 0; i < width; ++i)
        value |= u64(p[i]) << (8 * i);
    return value;
}

u8 KxBinaryReader::readU8()
{
    return u8(readOrdered(1));
}

u16 KxBinaryReader::readU16()
{
    return u16(readOrdered(2));
}

u32 KxBinaryReader::readU32()
{
    return u32(readOrdered(4));
}

u64 KxBinaryReader::readU64()
{
    return readOrdered(8);
}

u64 KxBinaryReader::readPointer()
{
    return readU64();
}

s16 KxBinaryReader::readS16()
{
    return s16(readU16());
}

s32 KxBinaryReader::readS32()
{
    return s32(readU32());
}

s64 KxBinaryReader::readS64()
{
    return s64(readU64());
}

s64 KxBinaryReader::readSignedPointer()
{
    return readS64();
}

f32 KxBinaryReader::readF32()
{
    u32 bits = readU32();
    f32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

f64 KxBinaryReader::readF64()
{
    u64 bits = readU64();
    f64 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

KxVector2 KxBinaryReader::readFloat2()
{
    KxVector2 value;
    value.x = readF32();
    value.y = readF32();
    return value;
}

KxFloat3 KxBinaryReader::readFloat3()
{
    KxFloat3 value;
    value.x = readF32();
    value.y = readF32();
    value.z = readF32();
    return value;
}

KxVector4 KxBinaryReader::readFloat4()
{
    KxVector4 value;
    value.x = readF32();
    value.y = readF32();
    value.z = readF32();
    value.w = readF32();
    return value;
}

u32 KxBinaryReader::readBytes(void* pDestination, u32 size)
{
    u8* pOut = static_cast<u8*>(pDestination);
    u32 buffered = mLimit - mPosition;
    if (size < buffered) {
        std::memcpy(pOut, mpBuffer + mPosition, size);
        mPosition += size;
        return size;
    }
    if (buffered != 0)
        std::memcpy(pOut, mpBuffer + mPosition, buffered);
    u32 direct = 0;
    if (mpStream != nullptr && size > buffered)
        direct = mpStream->read(pOut + buffered, size - buffered);

    // Fill the buffer afresh, as large as the last fill left it (the whole buffer at first).
    u32 request = mLimit != 0 ? mLimit : mCapacity;
    mPosition = 0;
    mLimit = mpStream != nullptr && request != 0 ? mpStream->read(mpBuffer, request) : 0;
    return buffered + direct;
}

u32 KxBinaryReader::readString(char* pDestination, u32 size)
{
    u32 stored = 0;
    for (;;) {
        if (mPosition == mLimit && !refill())
            break;
        char c = char(mpBuffer[mPosition++]);
        if (c == '\0')
            break;
        if (stored + 1 < size)
            pDestination[stored++] = c;
    }
    if (size != 0)
        pDestination[stored] = '\0';
    return stored;
}

void KxBinaryReader::skip(u32 size)
{
    while (size != 0) {
        if (mPosition == mLimit && !refill())
            return;
        u32 step = mLimit - mPosition < size ? mLimit - mPosition : size;
        mPosition += step;
        size -= step;
    }
}

void KxBinaryReader::align(u32 boundary)
{
    if (boundary == 0)
        return;
    u32 misalignment = tell() & (boundary - 1);
    if (misalignment != 0)
        skip(boundary - misalignment);
}

u32 KxBinaryReader::tell() const
{
    return (mpStream != nullptr ? mpStream->tell() : 0) + mPosition - mLimit;
}

u32 KxBinaryReader::seek(s32 offset, u32 origin)
{
    u32 result = 0;
    if (mpStream != nullptr) {
        if (origin == KxStream::FROM_CURRENT)
            result = mpStream->seek(s32(tell() + u32(offset)), KxStream::FROM_START);
        else
            result = mpStream->seek(offset, origin);
    }
    mPosition = 0;
    mLimit = 0;
    return result;
}

void KxBinaryReader::flushStream()
{
    if (mpStream != nullptr)
        mpStream->flush();
}

KxDTI* KxBinaryReader::readClassRef() {
    const u32 id = readU32();
    return id != 0 ? KxDTI::findById(id) : nullptr;
}
