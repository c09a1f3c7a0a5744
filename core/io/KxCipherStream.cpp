#include "core/io/KxCipherStream.h"

#include <cstring>

#include "core/memory/KxTemporaryMemory.h"

KX_DEFINE_CLASS(KxCipherStream, KxStream, 0);

namespace {

constexpr u32 kCipherBufferAlignment = 16;

u32 wholeUnits(u32 size)
{
    return size - size % KxCipherContext::UNIT_SIZE;
}

} // namespace

KxCipherStream::KxCipherStream()
    : mMode(0),
      mpInner(nullptr),
      mPosition(0),
      mSize(0),
      mpBlock(nullptr),
      mBlockStart(0),
      mBlockSize(0),
      mBlockValid(0),
      mFailed(false)
{
}

KxCipherStream::KxCipherStream(u32 mode, KxStream* pInner, const char* pKey, u32 blockSize)
    : KxCipherStream()
{
    mMode = mode;
    mBlockSize = blockSize;
    bool usable = pInner != nullptr && blockSize != 0 && blockSize % KxCipherContext::UNIT_SIZE == 0 &&
                  mContext.setKey(pKey) && mContext.initKeySchedule();
    if (!usable)
        return;
    mpInner = pInner;
    mSize = mode == READING ? pInner->getSize() : 0;
    mPosition = pInner->tell();
    mBlockStart = blockFloor(mPosition);
}

KxCipherStream::~KxCipherStream()
{
    close();
}

bool KxCipherStream::canRead() const
{
    return mMode == READING && mpInner != nullptr && mpInner->canRead();
}

bool KxCipherStream::canWrite() const
{
    return mMode == WRITING && mpInner != nullptr && mpInner->canWrite();
}

bool KxCipherStream::canSeek() const
{
    return mpInner != nullptr && mpInner->canSeek();
}

u32 KxCipherStream::tell() const
{
    return mPosition;
}

bool KxCipherStream::takeBlockBuffer()
{
    mpBlock = static_cast<u8*>(kxTemporaryAlloc(mBlockSize, kCipherBufferAlignment));
    mBlockValid = 0;
    return mpBlock != nullptr;
}

void KxCipherStream::releaseBlockBuffer()
{
    kxTemporaryFree(mpBlock);
    mpBlock = nullptr;
    mBlockValid = 0;
}

void KxCipherStream::readBlock()
{
    // A unit cut short by the end of the inner data cannot be deciphered: only whole
    // units count as read.
    mBlockValid = wholeUnits(mpInner->read(mpBlock, mBlockSize));
    mContext.decrypt(mpBlock, mpBlock, mBlockValid);
}

u32 KxCipherStream::read(void* pBuffer, u32 size)
{
    if (!canRead())
        return 0;
    if (mpBlock == nullptr) {
        if (!takeBlockBuffer())
            return 0;
        readBlock();
    }
    if (mPosition >= mSize)
        return 0;
    if (size > mSize - mPosition)
        size = mSize - mPosition;

    u8* pOut = static_cast<u8*>(pBuffer);
    u32 done = 0;
    while (done < size) {
        u32 offset = mPosition - mBlockStart;
        u32 available = mBlockValid > offset ? mBlockValid - offset : 0;
        u32 take = size - done < available ? size - done : available;
        std::memcpy(pOut + done, mpBlock + offset, take);
        done += take;
        mPosition += take;
        if (mPosition == blockEnd()) {
            mBlockStart += mBlockSize;
            readBlock();
        } else if (take == 0) {
            break; // the inner stream holds less than its size said
        }
    }
    return done;
}

u32 KxCipherStream::readAsync(void* pBuffer, u32 size)
{
    return read(pBuffer, size);
}

void KxCipherStream::loadBlockForWriting()
{
    // Writing into the middle of enciphered data keeps the block's other bytes.
    if (mBlockStart >= mSize || !mpInner->canRead() || !mpInner->canSeek())
        return;
    u32 got = mpInner->read(mpBlock, mBlockSize);
    u32 whole = wholeUnits(got);
    mContext.decrypt(mpBlock, mpBlock, whole);
    std::memset(mpBlock + whole, 0, mBlockSize - whole);
    mpInner->seek(-s32(got), FROM_CURRENT);
}

bool KxCipherStream::writeToInner(u32 size)
{
    if (mpInner->write(mpBlock, size) != size)
        mFailed = true;
    return !mFailed;
}

u32 KxCipherStream::write(const void* pBuffer, u32 size)
{
    if (!canWrite() || mFailed)
        return 0;
    if (mpBlock == nullptr) {
        if (!takeBlockBuffer())
            return 0;
        std::memset(mpBlock, 0, mBlockSize);
        loadBlockForWriting();
    }

    const u8* pIn = static_cast<const u8*>(pBuffer);
    u32 done = 0;
    u32 offset = mPosition - mBlockStart;
    while (size - done >= mBlockSize - offset) {
        u32 room = mBlockSize - offset;
        std::memcpy(mpBlock + offset, pIn + done, room);
        mContext.encrypt(mpBlock, mpBlock, mBlockSize);
        bool written = writeToInner(mBlockSize);
        mBlockStart += mBlockSize;
        mPosition += room;
        done += room;
        if (!written)
            break;
        std::memset(mpBlock, 0, mBlockSize);
        loadBlockForWriting();
        offset = 0;
    }
    if (!mFailed) {
        std::memcpy(mpBlock + offset, pIn + done, size - done);
        mPosition += size - done;
    }
    if (mPosition > mSize)
        mSize = mPosition;
    return mFailed ? 0 : size;
}

bool KxCipherStream::flush()
{
    if (!canWrite())
        return false;
    if (mpBlock != nullptr && mSize > mBlockStart) {
        u32 count = mSize - mBlockStart < mBlockSize ? mSize - mBlockStart : mBlockSize;
        writeToInner(mContext.encrypt(mpBlock, mpBlock, count));
    }
    releaseBlockBuffer();
    if (!mpInner->flush())
        mFailed = true;
    mPosition = mBlockStart = mpInner->tell();
    // Without a schedule nothing more could be enciphered; refuse rather than write clear text.
    if (!mContext.initKeySchedule())
        mFailed = true;
    return !mFailed;
}

void KxCipherStream::setSize(u32 size)
{
    if (mpInner == nullptr)
        return;
    if (size < mSize)
        mSize = size;
    mpInner->setSize(mSize);
}

u32 KxCipherStream::getSize() const
{
    return mSize;
}

void KxCipherStream::leaveBlock(u32 target)
{
    if (mMode == WRITING)
        flush();
    else
        releaseBlockBuffer();
    mBlockStart = blockFloor(target);
}

u32 KxCipherStream::seek(s32 offset, u32 whence)
{
    if (!canSeek())
        return 0;
    s64 target = 0;
    if (whence == FROM_START)
        target = offset;
    else if (whence == FROM_CURRENT)
        target = s64(mPosition) + offset;
    else if (whence == FROM_END)
        target = s64(mSize) - offset;
    if (target < 0)
        target = 0;
    if (mMode == READING && target > s64(mSize))
        target = mSize;
    if (target > s64(0x7FFFFFFF))
        target = 0x7FFFFFFF;

    u32 position = u32(target);
    if (position < mBlockStart || position >= blockEnd()) {
        leaveBlock(position);
        mpInner->seek(s32(mBlockStart), FROM_START);
    }
    mPosition = position;
    return position;
}

void KxCipherStream::skip(s32 count)
{
    if (mpInner == nullptr || count <= 0)
        return;
    u64 target = u64(mPosition) + u32(count);
    if (mMode == READING && target > mSize)
        target = mSize;
    if (target > 0x7FFFFFFF)
        target = 0x7FFFFFFF;

    u32 position = u32(target);
    if (position > blockEnd()) {
        leaveBlock(position);
        u32 innerPosition = mpInner->tell();
        if (mBlockStart > innerPosition)
            mpInner->skip(s32(mBlockStart - innerPosition));
    }
    mPosition = position;
}

void KxCipherStream::close()
{
    if (mpInner != nullptr) {
        flush();
        mpInner->close();
        mpInner = nullptr;
    }
    releaseBlockBuffer();
    mPosition = 0;
    mBlockStart = 0;
}
