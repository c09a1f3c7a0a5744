#include "core/io/KxClipboardStream.h"

#include <cstring>

#include "core/memory/KxTemporaryMemory.h"
#include "platform/win/Clipboard.h"

KX_DEFINE_CLASS(KxClipboardStream, KxStream, 0);

namespace {

constexpr u32 kClipboardBufferAlignment = 16;

nWin::Clipboard& clipboard()
{
    return nWin::Clipboard::process();
}

} // namespace

KxClipboardStream::KxClipboardStream()
    : mpBuffer(nullptr), mPosition(0), mFormat(0), mLength(0), mpClipboardText(nullptr), mMode(0)
{
}

KxClipboardStream::~KxClipboardStream()
{
    close();
}

bool KxClipboardStream::openForReading(u32 format)
{
    close();
    if (!clipboard().open())
        return false;
    u32 length = 0;
    const char* pText = clipboard().get(format, &length);
    if (pText == nullptr) {
        clipboard().close();
        return false;
    }
    mpClipboardText = pText;
    mLength = length;
    mFormat = format;
    mPosition = 0;
    mMode = READING;
    return true;
}

bool KxClipboardStream::openForWriting(u32 format, u32 capacity)
{
    close();
    // A capacity of 0 could never double into room.
    if (capacity == 0)
        capacity = DEFAULT_CAPACITY;
    u8* pBuffer = static_cast<u8*>(kxTemporaryAlloc(capacity, kClipboardBufferAlignment));
    if (pBuffer == nullptr)
        return false;
    if (!clipboard().open()) {
        kxTemporaryFree(pBuffer);
        return false;
    }
    std::memset(pBuffer, 0, capacity);
    mpBuffer = pBuffer;
    mLength = capacity;
    mFormat = format;
    mPosition = 0;
    mMode = WRITING;
    return true;
}

bool KxClipboardStream::canRead() const
{
    return mMode == READING && mpClipboardText != nullptr;
}

bool KxClipboardStream::canWrite() const
{
    return mMode == WRITING && mpBuffer != nullptr;
}

bool KxClipboardStream::canSeek() const
{
    return true;
}

u32 KxClipboardStream::tell() const
{
    return mPosition;
}

void KxClipboardStream::close()
{
    if (mMode == WRITING && mpBuffer != nullptr) {
        clipboard().empty();
        clipboard().set(mFormat, mpBuffer, mPosition);
        clipboard().close();
        kxTemporaryFree(mpBuffer);
        mpBuffer = nullptr;
        mPosition = 0;
    } else if (mMode == READING && mpClipboardText != nullptr) {
        clipboard().close();
        mpClipboardText = nullptr;
    }
}

u32 KxClipboardStream::read(void* pBuffer, u32 size)
{
    if (!canRead() || mPosition >= mLength)
        return 0;
    if (size > mLength - mPosition)
        size = mLength - mPosition;
    std::memcpy(pBuffer, mpClipboardText + mPosition, size);
    mPosition += size;
    return size;
}

bool KxClipboardStream::replaceBuffer(u32 capacity)
{
    u8* pNew = static_cast<u8*>(kxTemporaryAlloc(capacity, kClipboardBufferAlignment));
    if (pNew == nullptr)
        return false;
    std::memcpy(pNew, mpBuffer, mPosition);
    std::memset(pNew + mPosition, 0, capacity - mPosition);
    kxTemporaryFree(mpBuffer);
    mpBuffer = pNew;
    mLength = capacity;
    return true;
}

u32 KxClipboardStream::write(const void* pBuffer, u32 size)
{
    if (!canWrite())
        return 0;
    // At least one byte beyond the text always remains.
    u64 needed = u64(mPosition) + size + 1;
    if (needed > mLength) {
        u64 capacity = mLength;
        while (capacity < needed)
            capacity *= 2;
        if (capacity > 0xFFFFFFFFu || !replaceBuffer(u32(capacity)))
            return 0;
    }
    std::memcpy(mpBuffer + mPosition, pBuffer, size);
    mPosition += size;
    return size;
}

void KxClipboardStream::setSize(u32 size)
{
    if (canWrite() && mLength < size)
        replaceBuffer(size);
}

u32 KxClipboardStream::getSize() const
{
    return mLength;
}

u32 KxClipboardStream::seek(s32 offset, u32 whence)
{
    return seekWithin(mPosition, mLength, offset, whence);
}
