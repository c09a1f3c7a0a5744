#include "core/io/KxStreamRead.h"

#include <algorithm>

namespace {
constexpr u32 CHUNK = 4096;
}  // namespace

bool kxReadExact(KxStream& stream, void* out, u64 size) {
    u8* at = static_cast<u8*>(out);
    while (size > 0) {
        const u32 step = static_cast<u32>(std::min<u64>(size, 0xFFFFFFFFu));
        const u32 got = stream.read(at, step);
        if (got == 0 || got > step) return false;
        at += got;
        size -= got;
    }
    return true;
}

bool kxReadToEnd(KxStream& stream, u32 limit, std::vector<u8>& out) {
    out.clear();
    u8 chunk[CHUNK];
    for (;;) {
        // One byte past the limit is asked for, so a stream of exactly `limit`
        // bytes is told apart from a longer one.
        const u64 room = u64{limit} + 1 - out.size();
        const u32 step = static_cast<u32>(std::min<u64>(room, CHUNK));
        const u32 got = stream.read(chunk, step);
        if (got == 0) return true;
        if (got > step || out.size() + got > limit) break;
        out.insert(out.end(), chunk, chunk + got);
    }
    out.clear();
    return false;
}
