// Takes fuzzer bytes as an implicit-surface file ("is"): the checks, then
// every record of an accepted file read and its range walked; no device is
// needed, so the buffers are not made.
#include <cstdint>
#include <cstdlib>

#include "fx/environment/rImplicitSurface.h"

namespace {
volatile u32 gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (4u << 20)) return 0;
    rImplicitSurface::Layout layout{};
    if (!rImplicitSurface::parse(data, u32(size), layout)) return 0;
    if (u64(layout.mIndexAt) + layout.mIndexSize > size || u64(layout.mVertexAt) + layout.mVertexSize > size) abort();
    for (u32 n = 0; n < layout.mCount; ++n) {
        const rImplicitSurface::PrimitiveInfo info = rImplicitSurface::readRecord(data, n);
        if (u64(info.mStartIndex) + info.mIndexCount > layout.mIndexSize / 2) abort();
        for (u32 i = 0; i < info.mIndexCount; ++i) {
            const u64 at = layout.mIndexAt + 2 * (u64(info.mStartIndex) + i);
            const u64 vertex = info.mBaseVertex + u64(data[at] | data[at + 1] << 8);
            if (info.mStride == 0 || vertex >= layout.mVertexSize / info.mStride) abort();
            gSink = data[layout.mVertexAt + vertex * info.mStride];
        }
    }
    return 0;
}
