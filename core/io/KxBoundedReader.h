#pragma once
// A KxBinaryReader seen through nested byte limits, for formats whose records
// state their own sizes. Nothing is read past the innermost limit or past
// the end of the data: such a read fails the reader, delivers zeros, and
// every later read fails too, so a caller can check once at the end.
#include "core/io/KxBinaryReader.h"
#include "platform/types.h"

class KxBoundedReader {
public:
    static constexpr u32 MAX_LIMITS = 72;
    static constexpr u64 UNLIMITED = ~u64{0};

    // `available`: the bytes that the data can hold at most from here on.
    explicit KxBoundedReader(KxBinaryReader& reader, u64 available = UNLIMITED);

    KxBoundedReader(const KxBoundedReader&) = delete;
    KxBoundedReader& operator=(const KxBoundedReader&) = delete;

    // Exactly `size` bytes, or zeros and the reader failed.
    bool read(void* out, u32 size);
    // The next `size` bytes in place, consumed, when they lie within the
    // limit and the reader's buffer holds them all; else null, nothing
    // consumed and the reader not failed (read then does the rest).
    const u8* takeBuffered(u32 size) {
        if (mFailed || size > remaining()) {
            return nullptr;
        }
        const u8* bytes = mReader.takeBuffered(size);
        mPosition += bytes != nullptr ? size : 0;
        return bytes;
    }
    u8 readU8();
    u32 readU32() {
        if (const u8* p = takeBuffered(4)) {
            return u32{p[0]} | u32{p[1]} << 8 | u32{p[2]} << 16 | u32{p[3]} << 24;
        }
        return readU32Slowly();
    }
    u64 readU64();
    // A NUL-terminated text: at most capacity - 1 characters are kept, the
    // rest is consumed. False (empty text) without its NUL inside the limit.
    bool readText(char* out, u32 capacity);
    // Consumes `size` bytes.
    bool skip(u64 size);

    // Bytes consumed so far.
    u64 position() const { return mPosition; }
    // Bytes left before the innermost limit.
    u64 remaining() const { return mLimits[mDepth] - mPosition; }

    // Ends the data `size` bytes from here until popLimit; false (reader
    // failed) when that is beyond the enclosing limit or too many are open.
    bool pushLimit(u64 size);
    // Consumes what is left before the innermost limit and closes it.
    bool popLimit();

    bool hasFailed() const { return mFailed; }
    // Fails the reader: the data is not what its records say.
    void fail() { mFailed = true; }

private:
    u32 readU32Slowly();

    KxBinaryReader& mReader;
    u64 mPosition = 0;
    u64 mLimits[MAX_LIMITS];  // absolute ends; [0] is the end of the data
    u32 mDepth = 0;
    bool mFailed = false;
};
