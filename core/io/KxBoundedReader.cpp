#include "core/io/KxBoundedReader.h"

#include <cstring>

KxBoundedReader::KxBoundedReader(KxBinaryReader& reader, u64 available) : mReader(reader), mLimits{available} {}

bool KxBoundedReader::read(void* out, u32 size) {
    if (!mFailed && size <= remaining()) {
        // A stream may deliver less than asked before its end.
        u8* to = static_cast<u8*>(out);
        u32 done = 0;
        for (u32 delivered = 1; done < size && delivered != 0; done += delivered) {
            delivered = mReader.readBytes(to + done, size - done);
        }
        mPosition += done;
        if (done == size) {
            return true;
        }
    }
    mFailed = true;
    std::memset(out, 0, size);
    return false;
}

u8 KxBoundedReader::readU8() {
    u8 value = 0;
    read(&value, sizeof(value));
    return value;
}

u32 KxBoundedReader::readU32() {
    u8 bytes[4];
    read(bytes, sizeof(bytes));
    return u32{bytes[0]} | u32{bytes[1]} << 8 | u32{bytes[2]} << 16 | u32{bytes[3]} << 24;
}

u64 KxBoundedReader::readU64() {
    const u64 low = readU32();
    return low | u64{readU32()} << 32;
}

bool KxBoundedReader::readText(char* out, u32 capacity) {
    u32 kept = 0;
    for (;;) {
        char c = 0;
        if (!read(&c, 1)) {
            kept = 0;
            break;
        }
        if (c == '\0') {
            break;
        }
        if (kept + 1 < capacity) {
            out[kept++] = c;
        }
    }
    if (capacity != 0) {
        out[kept] = '\0';
    }
    return !mFailed;
}

bool KxBoundedReader::skip(u64 size) {
    if (mFailed || size > remaining()) {
        mFailed = true;
        return false;
    }
    u8 scratch[256];
    while (size != 0) {
        const u32 step = size < sizeof(scratch) ? static_cast<u32>(size) : static_cast<u32>(sizeof(scratch));
        if (!read(scratch, step)) {
            return false;
        }
        size -= step;
    }
    return true;
}

bool KxBoundedReader::pushLimit(u64 size) {
    if (mFailed || size > remaining() || mDepth + 1 >= MAX_LIMITS) {
        mFailed = true;
        return false;
    }
    mLimits[mDepth + 1] = mPosition + size;
    ++mDepth;
    return true;
}

bool KxBoundedReader::popLimit() {
    if (mDepth == 0) {
        mFailed = true;
        return false;
    }
    const bool skipped = skip(remaining());
    --mDepth;
    return skipped;
}
