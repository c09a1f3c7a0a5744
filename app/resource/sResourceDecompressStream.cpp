// The inflate stream over one streamed archive entry.
#include "app/resource/ResourceInflate.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS_NAMED_NO_CREATE(sResource::DecompressStream, "sResource::DecompressStream", KxStream, 0);

namespace {

z_stream* resourceInflateOf(void* state) { return static_cast<z_stream*>(state); }

}  // namespace

sResource::DecompressStream::DecompressStream(sResource* owner, StreamEntry* entry)
    : mpOwner(owner), mpEntry(entry), mSize(entry->mUnpackedSize) {
    z_stream* state = new z_stream{};
    mpInflate = state;
    mInflateReady = inflateInit(state) == Z_OK;
}

sResource::DecompressStream::~DecompressStream() {
    z_stream* state = resourceInflateOf(mpInflate);
    if (mInflateReady) inflateEnd(state);
    if (mChunkLength != 0) {
        std::lock_guard<std::mutex> guard(mpOwner->mStreamLock);
        mpEntry->mConsumed += mChunkLength;
    }
    delete state;
}

// Accounts for the chunk just used and waits until the next one has been
// read into the ring. False when it never will be.
sResource::DecompressStream::Chunk sResource::DecompressStream::nextChunk() {
    z_stream* state = resourceInflateOf(mpInflate);
    std::unique_lock<std::mutex> guard(mpOwner->mStreamLock);
    mpEntry->mConsumed += mChunkLength;
    mChunkLength = 0;
    const u32 left = mpEntry->mPackedSize - mpEntry->mConsumed;
    if (left == 0) return Chunk::exhausted;
    const u64 start = static_cast<u64>(mpEntry->mOffset) + mpEntry->mConsumed;
    u32 length = left < STREAM_BLOCK ? left : STREAM_BLOCK;
    const u32 ringPos = static_cast<u32>(start % mpOwner->mRingSize);
    if (length > mpOwner->mRingSize - ringPos) length = mpOwner->mRingSize - ringPos;
    const u64 end = start + length;
    // Data past the archive's end never arrives.
    if (end > mpOwner->mStreamSize) return Chunk::failed;
    while (mpOwner->mReadPos < end) {
        if (mpOwner->mStopFlag != 0 || mpOwner->mQuit.load()) return Chunk::failed;
        mpOwner->mStreamAdvanced.wait(guard);
    }
    if (mpOwner->mStopFlag != 0 || mpOwner->mQuit.load()) return Chunk::failed;
    mChunkLength = length;
    state->next_in = mpOwner->mpRing + ringPos;
    state->avail_in = length;
    return Chunk::ready;
}

u32 sResource::DecompressStream::read(void* pBuffer, u32 size) {
    if (!mInflateReady || mEnded || size == 0 || mDelivered >= mSize) return 0;
    if (size > mSize - mDelivered) size = mSize - mDelivered;
    z_stream* state = resourceInflateOf(mpInflate);
    state->next_out = static_cast<Bytef*>(pBuffer);
    state->avail_out = size;
    const InflateResult result = kxInflateInto(*state, [this] {
        const Chunk chunk = nextChunk();
        return chunk == Chunk::ready ? InflateInput::ready
                                     : (chunk == Chunk::exhausted ? InflateInput::exhausted : InflateInput::failed);
    });
    if (result == InflateResult::failed) return 0;
    mEnded = result == InflateResult::ended;
    const u32 produced = size - state->avail_out;
    mDelivered += produced;
    return produced;
}
