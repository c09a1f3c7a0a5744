#pragma once
// The host blocks that carry a call's data to the device thread: initial
// data of buffers and textures, updates and the snapshots of dynamic
// resources, copied at the call as Direct3D copies them.
//
// A block comes back when the command that uploads it is done, and large
// blocks are kept for the next call: a fresh block's every page costs a page
// fault and the kernel's zeroing on first touch, which for a stream of large
// uploads (texture loading, the frame's vertex rings) costs more than the
// copy itself. The bytes handed out and not yet back are bounded, so a
// caller that outpaces the device thread waits for it instead of piling up
// copies without end.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace nGpu {

// A block's bytes; the last holder gives the block back.
using UploadBytes = std::shared_ptr<u8[]>;

class UploadBlocks {
public:
    // Blocks below this are plain allocations, neither kept nor counted.
    static constexpr size_t kSmallest = 64u << 10;
    static constexpr size_t kMaxKept = 64u << 20;
    static constexpr size_t kMaxInFlight = 96u << 20;

    UploadBlocks() = default;
    UploadBlocks(const UploadBlocks&) = delete;
    UploadBlocks& operator=(const UploadBlocks&) = delete;
    ~UploadBlocks();

    // At least `size` bytes, not cleared. With `mayWait` (never on the
    // device thread, which gives blocks back) it first waits while the
    // bytes in flight would pass the bound; a single block larger than the
    // bound still goes when nothing else is in flight.
    UploadBytes take(size_t size, bool mayWait);

    size_t keptBytes() const;
    size_t inFlightBytes() const;

private:
    struct Kept {
        u8* mpBytes;
        size_t mSize;
    };
    void giveBack(u8* bytes, size_t size);

    mutable std::mutex mMutex;
    std::condition_variable mReturned;
    std::vector<Kept> mKept;  // oldest first
    size_t mKeptBytes = 0;
    size_t mInFlight = 0;
};

}  // namespace nGpu
