// The sequential reader of an archive's entries: the file is read in aligned
// 128 KiB blocks, one block in flight while the one before is inflated, and
// an entry that starts in the block already held continues there.
#include "app/resource/rArchive.h"
#include "app/resource/ResourceInflate.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(rArchive::DecompressStream, "rArchive::DecompressStream", KxStream, 0);

namespace {

z_stream* inflateOf(void* state) { return static_cast<z_stream*>(state); }

constexpr u32 kBlockMask = ~(rArchive::BLOCK_SIZE - 1);

}  // namespace

rArchive::DecompressStream::DecompressStream(KxStream* file, rArchive* archive)
    : mpFile(file), mpArchive(archive), mStreamSize(file->getSize()) {
    for (u8*& buffer : mpBuffers) buffer = static_cast<u8*>(kxTemporaryAlloc(BLOCK_SIZE, 2048));
    mpInflate = new z_stream{};
}

rArchive::DecompressStream::~DecompressStream() {
    finishPendingRead();
    close();
    for (u8* buffer : mpBuffers) {
        if (buffer != nullptr) kxTemporaryFree(buffer);
    }
    delete inflateOf(mpInflate);
}

void rArchive::DecompressStream::close() {
    if (mInflateReady) inflateEnd(inflateOf(mpInflate));
    mInflateReady = false;
    mpFile->flush();
}

bool rArchive::DecompressStream::beginEntry(u32 offset, u32 packedSize, u32 unpackedSize) {
    close();
    mEntryOffset = offset;
    mPackedSize = packedSize;
    mPackedLeft = packedSize;
    mUnpackedSize = unpackedSize;
    mDelivered = 0;
    mEnded = false;
    z_stream* state = inflateOf(mpInflate);
    *state = z_stream{};
    mInflateReady = isValid() && inflateInit(state) == Z_OK;
    return mInflateReady;
}

u32 rArchive::DecompressStream::blockLength(u32 blockOffset) const {
    const u32 left = mStreamSize > blockOffset ? mStreamSize - blockOffset : 0;
    return left < BLOCK_SIZE ? left : BLOCK_SIZE;
}

bool rArchive::DecompressStream::holds(u32 index, u32 fileOffset) const {
    return mBlockOffset[index] != NO_BLOCK && fileOffset >= mBlockOffset[index] &&
           fileOffset - mBlockOffset[index] < mFilled[index];
}

u32 rArchive::DecompressStream::blockStartFor(u32 fileOffset) const {
    u32 block = fileOffset & kBlockMask;
    // A stream that cannot seek back (an archive inside an archive) has
    // already passed the bytes before its position.
    if (!mpFile->canSeek()) {
        const u32 at = mpFile->tell();
        if (at > block && at <= fileOffset) block = at;
    }
    return block;
}

bool rArchive::DecompressStream::moveTo(u32 fileOffset) {
    const u32 at = mpFile->tell();
    if (at == fileOffset) return true;
    if (mpFile->canSeek()) return mpFile->seek(static_cast<s32>(fileOffset), KxStream::FROM_START) == fileOffset;
    if (fileOffset < at) return false;
    mpFile->skip(static_cast<s32>(fileOffset - at));
    return mpFile->tell() == fileOffset;
}

bool rArchive::DecompressStream::finishPendingRead() {
    if (mPendingBuffer == NO_BLOCK) return true;
    const u32 index = mPendingBuffer;
    mPendingBuffer = NO_BLOCK;
    mpFile->waitAsync();
    return mFilled[index] != 0;
}

void rArchive::DecompressStream::readAhead(u32 index, u32 blockOffset) {
    mFilled[index] = 0;
    mBlockOffset[index] = NO_BLOCK;
    const u32 length = blockLength(blockOffset);
    if (length == 0 || !moveTo(blockOffset)) return;
    // Streams without background reads read at once.
    mFilled[index] = mpFile->isAsync() ? mpFile->readAsync(mpBuffers[index], length)
                                       : mpFile->read(mpBuffers[index], length);
    mBlockOffset[index] = blockOffset;
    mPendingBuffer = index;
}

bool rArchive::DecompressStream::readBlockNow(u32 index, u32 blockOffset) {
    finishPendingRead();
    const u32 length = blockLength(blockOffset);
    mFilled[index] = 0;
    mBlockOffset[index] = NO_BLOCK;
    if (length == 0 || !moveTo(blockOffset)) return false;
    mFilled[index] = mpFile->read(mpBuffers[index], length);
    mBlockOffset[index] = blockOffset;
    return mFilled[index] != 0;
}

void rArchive::DecompressStream::feedFrom(u32 index, u32 fileOffset) {
    mCurrent = index;
    const u32 within = fileOffset - mBlockOffset[index];
    u32 available = mFilled[index] > within ? mFilled[index] - within : 0;
    // Inflate never sees bytes beyond the entry's own packed data.
    if (available > mPackedLeft) available = mPackedLeft;
    mPackedLeft -= available;
    z_stream* state = inflateOf(mpInflate);
    state->next_in = mpBuffers[index] + within;
    state->avail_in = available;
}

// Takes buffer `index`, which holds `fileOffset`, and reads the block after
// it ahead into the other buffer.
bool rArchive::DecompressStream::takeBlock(u32 index, u32 fileOffset) {
    if (!holds(index, fileOffset)) return false;
    feedFrom(index, fileOffset);
    readAhead(index ^ 1, mBlockOffset[index] + mFilled[index]);
    return true;
}

bool rArchive::DecompressStream::startEntryInput() {
    if (holds(mCurrent, mEntryOffset)) {
        feedFrom(mCurrent, mEntryOffset);
        return true;
    }
    const u32 other = mCurrent ^ 1;
    if (mBlockOffset[other] != NO_BLOCK && finishPendingRead() && holds(other, mEntryOffset)) {
        return takeBlock(other, mEntryOffset);
    }
    return readBlockNow(other, blockStartFor(mEntryOffset)) && takeBlock(other, mEntryOffset);
}

bool rArchive::DecompressStream::takeFollowingBlock() {
    if (mPackedLeft == 0) return false;
    const u32 next = mBlockOffset[mCurrent] + mFilled[mCurrent];
    const u32 other = mCurrent ^ 1;
    if (mBlockOffset[other] == next) {
        if (!finishPendingRead()) return false;
    } else if (!readBlockNow(other, next)) {
        return false;
    }
    return takeBlock(other, next);
}

u32 rArchive::DecompressStream::read(void* pBuffer, u32 size) {
    if (!canRead() || mEnded || size == 0 || mDelivered >= mUnpackedSize) return 0;
    if (size > mUnpackedSize - mDelivered) size = mUnpackedSize - mDelivered;
    z_stream* state = inflateOf(mpInflate);
    if (mDelivered == 0 && mPackedLeft == mPackedSize && !startEntryInput()) return 0;
    state->next_out = static_cast<Bytef*>(pBuffer);
    state->avail_out = size;
    const InflateResult result = kxInflateInto(
        *state, [this] { return takeFollowingBlock() ? InflateInput::ready : InflateInput::exhausted; });
    if (result == InflateResult::failed) return 0;
    mEnded = result == InflateResult::ended;
    // Only what inflated counts: an entry whose data ends early reads short.
    const u32 produced = size - state->avail_out;
    mDelivered += produced;
    return produced;
}
