#pragma once
// cStateRecord: the saved state of a unit whose own state comes later, kept
// as the bytes of its record in the game block: storing copies them out,
// restoring copies them in, so that the record travels whole.
#include <cstring>

#include "platform/types.h"

template <u32 Bytes>
struct cStateRecord {
    static constexpr u32 BYTES = Bytes;

    void store(u8* record) const { std::memcpy(record, mBytes, Bytes); }
    void restore(const u8* record) { std::memcpy(mBytes, record, Bytes); }

    u8 mBytes[Bytes] = {};
};
