#include "core/io/KxMemoryCachedStream.h"

#include <cstring>

#include "core/memory/KxTemporaryMemory.h"

KX_DEFINE_CLASS(KxMemoryCachedStream, KxStream, 0);

namespace {

constexpr u32 kWindowAlignment = 16;

} // namespace

KxMemoryCachedStream::KxMemoryCachedStream()
    : KxMemoryCachedStream(DEFAULT_WINDOW_SIZE)
{
}

KxMemoryCachedStream::KxMemoryCachedStream(u32 windowSize, const char* pScratchFolder)
    : mpWindow(nullptr),
      mPosition(0),
      mWindowSize(windowSize != 0 ? windowSize : DEFAULT_WINDOW_SIZE),
      mWindowStart(0),
      mSize(0),
      mFileSize(0),
      mpScratchFolder(pScratchFolder)
{
}

KxMemoryCachedStream::~KxMemoryCachedStream()
{
    close();
}

bool KxMemoryCachedStream::canRead() const
{
    return true;
}

bool KxMemoryCachedStream::canWrite() const
{
    return true;
}

bool KxMemoryCachedStream::canSeek() const
{
    return canRead();
}

u32 KxMemoryCachedStream::tell() const
{
    return mPosition;
}

bool KxMemoryCachedStream::takeWindow()
{
    mpWindow = static_cast<u8*>(kxTemporaryAlloc(mWindowSize, kWindowAlignment));
    if (mpWindow == nullptr)
        return false;
    std::memset(mpWindow, 0, mWindowSize);
    mWindowStart = mPosition - mPosition % mWindowSize;
    return true;
}

bool KxMemoryCachedStream::writeWindow()
{
    if (!mScratch.isOpen() && !mScratch.create(mpScratchFolder))
        return false;
    if (mScratch.writeAt(mWindowStart, mpWindow, mWindowSize) != mWindowSize)
        return false;
    if (windowEnd() > mFileSize)
        mFileSize = windowEnd();
    return true;
}

bool KxMemoryCachedStream::moveTo(u32 target)
{
    if (mpWindow == nullptr || (target >= mWindowStart && target < windowEnd())) {
        mPosition = target;
        return true;
    }
    if (!writeWindow())
        return false;
    mWindowStart = target - target % mWindowSize;
    u32 held = mFileSize > mWindowStart ? mFileSize - mWindowStart : 0;
    u32 got = mScratch.readAt(mWindowStart, mpWindow, held < mWindowSize ? held : mWindowSize);
    std::memset(mpWindow + got, 0, mWindowSize - got);
    mPosition = target;
    return true;
}

u32 KxMemoryCachedStream::seek(s32 offset, u32 whence)
{
    s64 target = 0;
    if (whence == FROM_START)
        target = offset;
    else if (whence == FROM_CURRENT)
        target = s64(mPosition) + offset;
    else if (whence == FROM_END)
        target = s64(mSize) - offset;
    if (target < 0 || target > s64(mSize))
        return mPosition;
    return moveTo(u32(target)) ? mPosition : 0;
}

u32 KxMemoryCachedStream::read(void* pBuffer, u32 size)
{
    if (mpWindow == nullptr || mPosition >= mSize)
        return 0;
    if (size > mSize - mPosition)
        size = mSize - mPosition;
    u8* pOut = static_cast<u8*>(pBuffer);
    u32 done = 0;
    while (done < size) {
        u32 room = windowEnd() - mPosition;
        u32 take = size - done < room ? size - done : room;
        std::memcpy(pOut + done, mpWindow + (mPosition - mWindowStart), take);
        if (!moveTo(mPosition + take))
            break;
        done += take;
    }
    return done;
}

u32 KxMemoryCachedStream::write(const void* pBuffer, u32 size)
{
    if (mpWindow == nullptr && !takeWindow())
        return 0;
    if (u64(mPosition) + size > 0xFFFFFFFFu)
        return 0;
    const u8* pIn = static_cast<const u8*>(pBuffer);
    u32 done = 0;
    while (done < size) {
        u32 room = windowEnd() - mPosition;
        u32 take = size - done < room ? size - done : room;
        std::memcpy(mpWindow + (mPosition - mWindowStart), pIn + done, take);
        if (mPosition + take > mSize)
            mSize = mPosition + take;
        if (!moveTo(mPosition + take))
            break;
        done += take;
    }
    return done;
}

bool KxMemoryCachedStream::flush()
{
    return mpWindow == nullptr || writeWindow();
}

void KxMemoryCachedStream::setSize(u32 size)
{
    if (size < mSize)
        mSize = size;
}

u32 KxMemoryCachedStream::getSize() const
{
    return mSize;
}

void KxMemoryCachedStream::close()
{
    flush();
    kxTemporaryFree(mpWindow);
    mpWindow = nullptr;
    mScratch.close();
    mPosition = 0;
    mWindowStart = 0;
    mSize = 0;
    mFileSize = 0;
}
