#include "core/io/KxBoundedReader.h"

#include <cstring>

KxBoundedReader::KxBoundedReader(KxBinaryReader& reader, u64 available) : mReader(reader), mLimits{available} {}

bool KxBoundedReader::read(void* out, u32 size) {
    if (!mFailed && size <= remaining()) {
        if (const u8* buffered = takeBuffered(size)) {
            std::memcpy(out, buffered, size);
            return true;
        }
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

u32 KxBoundedReader::readU32Slowly() {
    u8 bytes[4];
    read(bytes, sizeof(bytes));
    return u32{bytes[0]} | u32{bytes[1]} << 8 | u32{bytes[2]} << 16 | u32{bytes[3]} << 24;
}

u64 KxBoundedReader::readU64() {
    const u64 low = readU32();
    return low | u64{readU32()} << 32;
}

bool KxBoundedReader::readText(char* out, u32 capacity) {
    // Scans the reader's buffer a run at a time, never past the limit.
    u32 kept = 0;
    bool ended = false;
    while (!ended && !mFailed) {
        const u8* bytes = nullptr;
        u64 run = remaining() != 0 ? mReader.peekBuffered(bytes) : 0;
        run = run < remaining() ? run : remaining();
        if (run == 0) {
            mFailed = true;
            kept = 0;
            break;
        }
        const void* nul = std::memchr(bytes, 0, run);
        const u32 characters = static_cast<u32>(nul != nullptr ? static_cast<const u8*>(nul) - bytes : run);
        ended = nul != nullptr;
        const u32 room = capacity > kept + 1 ? capacity - kept - 1 : 0;
        const u32 copied = characters < room ? characters : room;
        if (copied != 0) {
            std::memcpy(out + kept, bytes, copied);
            kept += copied;
        }
        const u32 consumed = characters + (ended ? 1 : 0);
        mReader.consumeBuffered(consumed);
        mPosition += consumed;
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
