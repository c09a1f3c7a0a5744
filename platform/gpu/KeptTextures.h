#pragma once
// The GL storage of dead sampled textures, kept for the next texture of the
// same shape. A texture's storage is the driver's own allocation, and every
// page of a fresh one costs a page fault and the kernel's zeroing on first
// touch, which for a large texture costs far more than its upload; whether
// the C library hands freed storage back again depends on what the process
// did before. Textures loaded and released in turn (levels of detail, area
// changes) so reuse one storage. Device thread only.
#include <vector>

#include "platform/gpu/Format.h"

namespace nGpu {

struct TextureShape {
    u32 mTarget = 0;
    const FormatInfo* mpFormat = nullptr;
    u32 mMips = 0;
    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mDepthOrArray = 0;

    bool operator==(const TextureShape&) const = default;
};

class KeptTextures {
public:
    static constexpr size_t kMaxBytes = 64u << 20;

    // A kept GL name of that shape (no longer kept), or 0.
    u32 take(const TextureShape& shape);
    // Keeps the name; the oldest kept names past the bound are deleted.
    void keep(const TextureShape& shape, u32 name, size_t bytes);
    // Deletes every kept name.
    void clear();
    size_t keptBytes() const { return mBytes; }

private:
    struct Kept {
        TextureShape mShape;
        u32 mName;
        size_t mBytes;
    };
    std::vector<Kept> mKept;  // oldest first
    size_t mBytes = 0;
};

}  // namespace nGpu
