#pragma once
// What the effect side resources share to read and write their files: the
// whole stream in one temporary block, little-endian reads at any alignment,
// bodies from the class's allocator and saves in one write.
#include <cstring>

#include "core/memory/KxTemporaryMemory.h"
#include "platform/types.h"

class KxDTI;
class KxStream;

namespace nEffectFile {

template <class T>
T readAt(const u8* bytes, u64 offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Reads exactly `size` bytes; false when the stream ends first.
bool readExact(KxStream& stream, u8* out, u32 size);

// The stream's bytes from its current position to its end, or none.
class WholeFile {
public:
    explicit WholeFile(KxStream& stream);
    ~WholeFile() { kxTemporaryFree(mpBytes); }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    const u8* bytes() const { return mpBytes; }
    u32 size() const { return mSize; }
    // At least `header` bytes read, beginning with the magic and version.
    bool holdsHeader(u32 header, u32 magic, u32 version) const;
    u32 word(u32 at) const { return readAt<u32>(mpBytes, at); }

private:
    u8* mpBytes = nullptr;
    u32 mSize = 0;
};

// `size` bytes from the class's allocator, 16-aligned; null without memory.
u8* allocBody(const KxDTI* record, u32 size);
// A copy of `size` bytes from the class's allocator, 16-aligned; null without memory.
u8* copyBody(const KxDTI* record, const u8* bytes, u32 size);
void freeBody(const KxDTI* record, void* body);
// Header and body in one temporary block, written in one write; true when
// the stream took every byte.
bool writeWhole(KxStream& stream, const void* header, u32 headerSize, const void* body, u32 bodySize);

}  // namespace nEffectFile
