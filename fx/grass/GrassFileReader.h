#pragma once
// The grass files' bounded read cursor over a whole file in memory (a read
// past the end fails and takes nothing), and their one-value writes.
#include <cstring>

#include "core/io/KxStream.h"

#include "platform/types.h"

namespace nGrassFile {

struct Reader {
    const u8* mpBytes = nullptr;
    u64 mSize = 0;
    u64 mAt = 0;
    u64 left() const { return mSize - mAt; }
    bool take(void* out, u64 size) {
        if (size > left()) return false;
        std::memcpy(out, mpBytes + mAt, size);
        mAt += size;
        return true;
    }
    template <class T>
    bool take(T& out) {
        return take(&out, sizeof out);
    }
    bool skip(u64 size) {
        if (size > left()) return false;
        mAt += size;
        return true;
    }
};

// True when the stream took the whole value.
template <class T>
bool put(KxStream& stream, const T& value) {
    return stream.write(&value, sizeof value) == sizeof value;
}

}  // namespace nGrassFile
