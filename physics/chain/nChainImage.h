#pragma once
// The file image the chain resources read in place: the whole stream in one
// 16-byte aligned block from the resource's class allocator, its 16-byte
// header (magic, version, record count, a word not read) checked first.
#include "core/object/KxObject.h"
#include "platform/types.h"

class KxStream;
class cResource;

namespace nChain {

class cImage {
public:
    static constexpr u32 HEADER_SIZE = 16;
    // Files past this size are refused rather than read.
    static constexpr u32 SIZE_LIMIT = 16u << 20;

    explicit cImage(const KxDTI* owner) : mpOwner(owner) {}
    ~cImage() { release(); }
    cImage(const cImage&) = delete;
    cImage& operator=(const cImage&) = delete;

    // The whole stream; false (and nothing held) without memory, past the
    // size limit, or when the header is short or carries another magic or
    // version.
    bool load(KxStream& stream, u32 magic, u32 version);
    // load, then `valid` on the image; false (nothing held) when either fails.
    bool loadValid(KxStream& stream, u32 magic, u32 version, bool (*valid)(const cImage& image));
    void release();

    const u8* data() const { return mpData; }
    u32 size() const { return mSize; }
    u32 count() const { return mCount; }
    // True when [offset, offset + length) lies inside the image.
    bool holds(u64 offset, u64 length) const { return offset <= mSize && length <= mSize - offset; }

private:
    // Copies `bytes` into a block of the owner's allocator; false without memory.
    bool take(const u8* bytes, u32 size);

    const KxDTI* mpOwner;
    u8* mpData = nullptr;
    u32 mSize = 0;
    u32 mCount = 0;
};

// A change stamp no load has handed out before.
u32 nextChangeStamp();

// Holds a reference on `next` before dropping the one on `held`, so binding
// the same resource again never lets it go; `held` becomes `next`.
void rebindResource(cResource*& held, cResource* next);

}  // namespace nChain
