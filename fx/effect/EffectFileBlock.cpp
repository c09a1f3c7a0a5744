#include "fx/effect/EffectFileBlock.h"

#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"

namespace nEffectFile {

bool readExact(KxStream& stream, u8* out, u32 size) {
    u32 got = 0;
    while (got < size) {
        const u32 read = stream.read(out + got, size - got);
        if (read == 0) return false;
        got += read;
    }
    return true;
}

WholeFile::WholeFile(KxStream& stream) {
    const u32 size = stream.getSize();
    if (size == 0) return;
    mpBytes = static_cast<u8*>(kxTemporaryAlloc(size, 16));
    if (mpBytes != nullptr && readExact(stream, mpBytes, size)) mSize = size;
}

bool WholeFile::holdsHeader(u32 header, u32 magic, u32 version) const {
    return mpBytes != nullptr && mSize >= header && word(0) == magic && word(4) == version;
}

u8* allocBody(const KxDTI* record, u32 size) {
    KxAllocator* allocator = kxAllocatorOf(record);
    return allocator != nullptr ? static_cast<u8*>(allocator->alloc(size, 16)) : nullptr;
}

u8* copyBody(const KxDTI* record, const u8* bytes, u32 size) {
    u8* body = allocBody(record, size);
    if (body != nullptr) std::memcpy(body, bytes, size);
    return body;
}

void freeBody(const KxDTI* record, void* body) {
    if (body != nullptr) kxAllocatorOf(record)->free(body);
}

bool writeWhole(KxStream& stream, const void* header, u32 headerSize, const void* body, u32 bodySize) {
    const u32 total = headerSize + bodySize;
    u8* block = static_cast<u8*>(kxTemporaryAlloc(total, 16));
    if (block == nullptr) return false;
    std::memcpy(block, header, headerSize);
    if (bodySize != 0) std::memcpy(block + headerSize, body, bodySize);
    const bool whole = stream.write(block, total) == total;
    kxTemporaryFree(block);
    return whole;
}

}  // namespace nEffectFile
