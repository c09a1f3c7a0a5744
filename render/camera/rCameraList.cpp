#include "render/camera/rCameraList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/camera/CameraFileBytes.h"
#include "core/math/KxTrackCursor.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rCameraList, cResource, 0);

namespace {

constexpr u32 VECTOR_TRACKS[3] = {rCameraList::CUT_EYE, rCameraList::CUT_TARGET, rCameraList::CUT_ROTATION};

template <class T>
T readAt(const u8* at) {
    return kxReadUnaligned<T>(at);
}

// An offset of 0, or one at which `length` bytes lie inside the image.
bool offsetFits(u64 offset, u64 length, u32 size) { return offset == 0 || (offset < size && length <= size - offset); }

void relocateField(u8* image, u8* field) {
    const u64 offset = readAt<u64>(field);
    if (offset == 0) return;
    const u64 address = static_cast<u64>(reinterpret_cast<uintptr_t>(image + offset));
    std::memcpy(field, &address, sizeof(address));
}

// The distinct cut offsets of the table, in ascending order.
std::vector<u64> cutOffsets(const u8* image) {
    const u32 count = readAt<u16>(image + 6);
    std::vector<u64> offsets;
    for (u32 i = 0; i < count; ++i) {
        const u64 offset = readAt<u64>(image + rCameraList::HEADER_SIZE + 8 * i);
        if (offset != 0) offsets.push_back(offset);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

}  // namespace

void rCameraList::FreeImage::operator()(u8* image) const {
    if (KxAllocator* allocator = kxAllocatorOf(&rCameraList::DTI)) allocator->free(image);
}

rCameraList::rCameraList() { mAttr = ATTRIBUTES; }

rCameraList::~rCameraList() { unload(); }

void rCameraList::unload() {
    mpImage.reset();
    mImageSize = 0;
}

bool rCameraList::checkImage(const u8* image, u32 size) const {
    if (size < HEADER_SIZE || readAt<u32>(image) != MAGIC || readAt<u16>(image + 4) != VERSION) return false;
    const u64 tableEnd = HEADER_SIZE + 8ull * readAt<u16>(image + 6);
    if (tableEnd > size) return false;
    u64 previousEnd = tableEnd;
    // Cut records lie after the table and do not overlap, so each field is
    // turned into an address once; equal offsets share one record.
    for (const u64 offset : cutOffsets(image)) {
        if (offset < previousEnd || !offsetFits(offset, CUT_SIZE, size)) return false;
        previousEnd = offset + CUT_SIZE;
        const u8* cut = image + offset;
        for (const u32 track : VECTOR_TRACKS) {
            if (!offsetFits(readAt<u64>(cut + track + KxTrackLayout::KEYS), 1, size)) return false;
            if (!offsetFits(readAt<u64>(cut + track + KxTrackLayout::BOUNDS), KxTrackLayout::BOUNDS_SIZE, size)) {
                return false;
            }
        }
        if (!offsetFits(readAt<u64>(cut + CUT_FOV + KxFloatTrackLayout::KEYS), 1, size)) return false;
    }
    return true;
}

void rCameraList::relocate(u8* image, u32) {
    for (const u64 offset : cutOffsets(image)) {
        u8* cut = image + offset;
        for (const u32 track : VECTOR_TRACKS) {
            relocateField(image, cut + track + KxTrackLayout::KEYS);
            relocateField(image, cut + track + KxTrackLayout::BOUNDS);
        }
        relocateField(image, cut + CUT_FOV + KxFloatTrackLayout::KEYS);
    }
    const u32 count = readAt<u16>(image + 6);
    for (u32 i = 0; i < count; ++i) relocateField(image, image + HEADER_SIZE + 8 * i);
}

bool rCameraList::load(KxStream& stream) {
    unload();
    const u32 size = stream.getSize() - std::min(stream.tell(), stream.getSize());
    KxAllocator* allocator = kxAllocatorOf(&rCameraList::DTI);
    if (size == 0 || allocator == nullptr) return false;
    std::unique_ptr<u8, FreeImage> image(static_cast<u8*>(allocator->alloc(size, 16)));
    if (image == nullptr || !kxReadExactly(stream, image.get(), size)) return false;
    if (!checkImage(image.get(), size)) return false;
    relocate(image.get(), size);
    mpImage = std::move(image);
    mImageSize = size;
    return true;
}

u32 rCameraList::getCutCount() const { return mpImage != nullptr ? readAt<u16>(mpImage.get() + 6) : 0; }

const u8* rCameraList::getCut(u32 cut) const {
    if (cut >= getCutCount()) return nullptr;
    return reinterpret_cast<const u8*>(static_cast<uintptr_t>(readAt<u64>(mpImage.get() + HEADER_SIZE + 8 * cut)));
}

u32 rCameraList::getFrameCount(const u8* cut) { return std::max(readAt<u32>(cut + CUT_FRAME_COUNT), 1u); }

u32 rCameraList::getFovType(const u8* cut) { return readAt<u32>(cut + CUT_FOV_TYPE); }

KxVector3 rCameraList::evalVector(u32 cut, u32 track, f32 time) const {
    const u8* record = getCut(cut);
    KxTrackCursor cursor;
    cursor.init(record != nullptr ? record + track : nullptr, record != nullptr ? getImageEnd() : nullptr);
    const KxVector4 value = cursor.sample(time);
    return {value.x, value.y, value.z, 0.0f};
}

KxVector3 rCameraList::evalCutEye(u32 cut, f32 time) const { return evalVector(cut, CUT_EYE, time); }

KxVector3 rCameraList::evalCutTarget(u32 cut, f32 time) const { return evalVector(cut, CUT_TARGET, time); }

f32 rCameraList::evalCutFov(u32 cut, f32 time) const {
    const u8* record = getCut(cut);
    if (record == nullptr) return 0.0f;
    KxFloatTrackCursor cursor;
    cursor.init(record + CUT_FOV, getImageEnd());
    return cursor.sample(time);
}
