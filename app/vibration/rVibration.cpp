#include "app/vibration/rVibration.h"

#include <cstring>

#include "core/io/KxStreamRead.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rVibration, cResource, 0);

namespace {

// A little-endian value at any alignment.
template <class T>
T readAt(const u8* at) {
    T value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

u32 readU32(const u8* at) { return readAt<u32>(at); }
u16 readU16(const u8* at) { return readAt<u16>(at); }

// Frees the temporary buffer on every path out of the loader.
struct VibrationTemporaryBlock {
    explicit VibrationTemporaryBlock(u32 size) : mpBytes(static_cast<u8*>(kxTemporaryAlloc(size, 16))) {}
    ~VibrationTemporaryBlock() { kxTemporaryFree(mpBytes); }
    VibrationTemporaryBlock(const VibrationTemporaryBlock&) = delete;
    VibrationTemporaryBlock& operator=(const VibrationTemporaryBlock&) = delete;
    u8* mpBytes;
};

}  // namespace

rVibration::rVibration() { mAttr = ATTRIBUTES; }

rVibration::~rVibration() { freeData(); }

void rVibration::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rVibration::getResourceSize>(this, "mResourceSize", KX_PROP_TYPE_U32,
                                                                 KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mBaseFps", KX_PROP_TYPE_F32, &mBaseFps, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mListNum", KX_PROP_TYPE_U32, &mListNum, KX_PROP_READONLY));
}

u32 rVibration::getResourceSize() const { return mDataSize + static_cast<u32>(sizeof(*this)); }

bool rVibration::blocksFit(const u8* data, u32 size, u32 count) {
    if (static_cast<u64>(count) * ENTRY_SIZE > size) return false;
    for (u32 i = 0; i < count; ++i) {
        for (u32 at = 0; at < 8; at += 4) {
            const u32 offset = readU32(data + i * ENTRY_SIZE + at) >> 8;
            if (offset != 0 && static_cast<u64>(offset) + BLOCK_SIZE > size) return false;
        }
    }
    return true;
}

bool rVibration::load(KxStream& stream) {
    const u32 size = stream.getSize();
    if (size == 0) return false;
    VibrationTemporaryBlock file(size);
    if (file.mpBytes == nullptr || !kxReadExact(stream, file.mpBytes, size)) return false;
    if (size < HEADER_SIZE) return false;
    const u8* bytes = file.mpBytes;
    if (readU32(bytes) != MAGIC || readU32(bytes + 4) != VERSION) return false;
    const u32 dataSize = readU32(bytes + 8);
    const u32 count = readU16(bytes + 14);
    if (dataSize == 0 || dataSize > size - HEADER_SIZE) return false;
    if (!blocksFit(bytes + HEADER_SIZE, dataSize, count)) return false;

    freeData();
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    u8* data = allocator != nullptr ? static_cast<u8*>(allocator->alloc(dataSize, 16)) : nullptr;
    if (data == nullptr) return false;
    std::memcpy(data, bytes + HEADER_SIZE, dataSize);
    mpData = data;
    mDataSize = dataSize;
    mBaseFps = static_cast<f32>(readU16(bytes + 12));
    mListNum = count;
    return true;
}

bool rVibration::save(KxStream& stream) {
    if (mpData == nullptr) return false;
    const u32 total = HEADER_SIZE + mDataSize;
    VibrationTemporaryBlock file(total);
    if (file.mpBytes == nullptr) return false;
    const u32 words[3] = {MAGIC, VERSION, mDataSize};
    const u16 halves[2] = {static_cast<u16>(mBaseFps), static_cast<u16>(mListNum)};
    std::memcpy(file.mpBytes, words, sizeof(words));
    std::memcpy(file.mpBytes + 12, halves, sizeof(halves));
    std::memcpy(file.mpBytes + HEADER_SIZE, mpData, mDataSize);
    return stream.write(file.mpBytes, total) == total;
}

void rVibration::unload() {
    freeData();
    mBaseFps = 0.0f;
    mListNum = 0;
    mAttr = ATTRIBUTES;
}

void rVibration::freeData() {
    if (mpData != nullptr) kxAllocatorOf(&DTI)->free(mpData);
    mpData = nullptr;
    mDataSize = 0;
}

u32 rVibration::entryWord(u32 list, u32 at) const {
    if (mpData == nullptr || list >= mListNum) return 0;
    return readU32(mpData + list * ENTRY_SIZE + at);
}

bool rVibration::readBlock(u32 list, u32 at, void* out) const {
    const u32 offset = entryWord(list, at) >> 8;
    if (offset == 0) return false;
    std::memcpy(out, mpData + offset, BLOCK_SIZE);
    return true;
}

bool rVibration::getPadBlock(u32 list, PadBlock& out) const { return readBlock(list, 0, &out); }

bool rVibration::getCameraBlock(u32 list, CameraBlock& out) const { return readBlock(list, 4, &out); }
