#pragma once
// Little-endian writing and reading of the scenario managers' records in
// the game block, by field from a start offset: each call moves the cursor
// by the field's size, so a record reads as its table of fields.
#include <cstring>

#include "platform/types.h"

class cRecordWriter {
public:
    cRecordWriter(u8* base, u32 offset) : mpBase(base), mAt(offset) {}
    void u8At(u8 value) { mpBase[mAt++] = value; }
    void u16At(u32 value) { put(value, 2); }
    void u32At(u32 value) { put(value, 4); }
    void s32At(s32 value) { put(u32(value), 4); }
    void bytes(const void* from, u32 size) {
        std::memcpy(mpBase + mAt, from, size);
        mAt += size;
    }
    void skip(u32 size) { mAt += size; }
    u32 offset() const { return mAt; }

private:
    void put(u32 value, u32 size) {
        for (u32 i = 0; i < size; ++i) mpBase[mAt++] = u8(value >> (8 * i));
    }
    u8* mpBase;
    u32 mAt;
};

class cRecordReader {
public:
    cRecordReader(const u8* base, u32 offset) : mpBase(base), mAt(offset) {}
    u8 u8At() { return mpBase[mAt++]; }
    u32 u16At() { return get(2); }
    u32 u32At() { return get(4); }
    s32 s32At() { return s32(get(4)); }
    void bytes(void* to, u32 size) {
        std::memcpy(to, mpBase + mAt, size);
        mAt += size;
    }
    void skip(u32 size) { mAt += size; }
    u32 offset() const { return mAt; }

private:
    u32 get(u32 size) {
        u32 value = 0;
        for (u32 i = 0; i < size; ++i) value |= u32(mpBase[mAt++]) << (8 * i);
        return value;
    }
    const u8* mpBase;
    u32 mAt;
};
