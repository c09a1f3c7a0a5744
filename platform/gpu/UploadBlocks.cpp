#include "platform/gpu/UploadBlocks.h"

namespace nGpu {

UploadBlocks::~UploadBlocks() {
    for (const Kept& kept : mKept) delete[] kept.mpBytes;
}

UploadBytes UploadBlocks::take(size_t size, bool mayWait) {
    if (size < kSmallest) return UploadBytes(new u8[size == 0 ? 1 : size]);
    std::unique_lock<std::mutex> lock(mMutex);
    if (mayWait) mReturned.wait(lock, [&] { return mInFlight == 0 || mInFlight + size <= kMaxInFlight; });
    // The smallest kept block that holds the data without wasting more than
    // its own size.
    size_t best = mKept.size();
    for (size_t i = 0; i < mKept.size(); ++i) {
        const size_t kept = mKept[i].mSize;
        if (kept >= size && kept <= 2 * size && (best == mKept.size() || kept < mKept[best].mSize)) best = i;
    }
    u8* bytes = nullptr;
    size_t blockSize = size;
    if (best < mKept.size()) {
        bytes = mKept[best].mpBytes;
        blockSize = mKept[best].mSize;
        mKeptBytes -= blockSize;
        mKept.erase(mKept.begin() + std::ptrdiff_t(best));
    } else {
        bytes = new u8[size];
    }
    mInFlight += blockSize;
    return UploadBytes(bytes, [this, blockSize](u8* given) { giveBack(given, blockSize); });
}

void UploadBlocks::giveBack(u8* bytes, size_t size) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mInFlight -= size;
        mKept.push_back({bytes, size});
        mKeptBytes += size;
        while (mKeptBytes > kMaxKept) {
            delete[] mKept.front().mpBytes;
            mKeptBytes -= mKept.front().mSize;
            mKept.erase(mKept.begin());
        }
    }
    mReturned.notify_all();
}

size_t UploadBlocks::keptBytes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mKeptBytes;
}

size_t UploadBlocks::inFlightBytes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mInFlight;
}

}  // namespace nGpu
