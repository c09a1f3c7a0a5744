#include "model/resource/rFacialAnimation.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rFacialAnimation, cResource, 0);

namespace {

constexpr u32 IO_BUFFER_SIZE = 4096;

// The header's property labels, CP932 bytes written out so that the source
// file's encoding cannot change them.
constexpr const char* LABEL_MAGIC = "\x83\x7D\x83\x57\x83\x62\x83\x4E";
constexpr const char* LABEL_VERSION = "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93";
constexpr const char* LABEL_TRACK_NUM = "\x83\x67\x83\x89\x83\x62\x83\x4E\x90\x94";
constexpr const char* LABEL_FRAME_NUM = "\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94";
constexpr const char* LABEL_EYE_RIGHT = "\x96\xDA\x8A\xD6\x90\xDF\x94\xD4\x8D\x86(\x89\x45)";
constexpr const char* LABEL_EYE_LEFT = "\x96\xDA\x8A\xD6\x90\xDF\x94\xD4\x8D\x86(\x8D\xB6)";

KxAllocator* resourceHeap() { return kxAllocatorSlots[KX_SLOT_RESOURCE]; }

void* allocBlock(u64 size) {
    KxAllocator* heap = resourceHeap();
    return heap != nullptr ? heap->alloc(size, 16) : nullptr;
}

void freeFacialAnimationBlock(void* block) {
    if (KxAllocator* heap = resourceHeap(); heap != nullptr && block != nullptr) heap->free(block);
}

bool readExact(KxBinaryReader& reader, void* out, u64 size) { return reader.readBytes(out, u32(size)) == size; }

}  // namespace

rFacialAnimation::rFacialAnimation() {
    mAttr = RESOURCE_ATTR;
    mHeader.mFrameNum = DEFAULT_FRAME_NUM;
}

rFacialAnimation::~rFacialAnimation() { freeTracks(); }

void rFacialAnimation::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, LABEL_MAGIC, KX_PROP_TYPE_U32, &mHeader.mMagic));
    list.add(KxProperty::field(this, LABEL_VERSION, KX_PROP_TYPE_U32, &mHeader.mVersion));
    list.add(KxProperty::field(this, LABEL_TRACK_NUM, KX_PROP_TYPE_U32, &mHeader.mTrackNum));
    list.add(KxProperty::field(this, LABEL_FRAME_NUM, KX_PROP_TYPE_U32, &mHeader.mFrameNum));
    list.add(KxProperty::field(this, LABEL_EYE_RIGHT, KX_PROP_TYPE_S32, &mHeader.mEyeJointNumRight));
    list.add(KxProperty::field(this, LABEL_EYE_LEFT, KX_PROP_TYPE_S32, &mHeader.mEyeJointNumLeft));
}

void rFacialAnimation::freeTracks() {
    if (mpTracks == nullptr) return;
    for (u64 i = mTableNum; i > 0; --i) freeFacialAnimationBlock(mpTracks[i - 1].mpKeys);
    freeFacialAnimationBlock(mpTracks);
    mpTracks = nullptr;
    mTableNum = 0;
}

void rFacialAnimation::clear() {
    freeTracks();
    mHeader = Header{};
}

bool rFacialAnimation::load(KxStream& stream) {
    const u64 size = stream.getSize();
    const u64 start = stream.tell();
    const u64 available = size > start ? size - start : 0;
    freeTracks();
    KxBinaryReader reader(&stream, IO_BUFFER_SIZE);
    if (available < sizeof(Header) || !readExact(reader, &mHeader, sizeof(Header)) || mHeader.mMagic != MAGIC ||
        mHeader.mVersion != VERSION || !readTracks(reader, available - sizeof(Header))) {
        clear();
        return false;
    }
    return true;
}

// Each count is held against the bytes still unread before it allocates, so
// a crafted count can neither overflow a size nor ask for more than the file has.
bool rFacialAnimation::readTracks(KxBinaryReader& reader, u64 available) {
    const u64 trackNum = mHeader.mTrackNum;
    if (trackNum > available / TRACK_HEADER_SIZE) return false;
    if (trackNum == 0) return true;
    mpTracks = static_cast<Track*>(allocBlock(trackNum * sizeof(Track)));
    if (mpTracks == nullptr) return false;
    mTableNum = trackNum;
    for (u64 i = 0; i < trackNum; ++i) mpTracks[i] = Track{};
    for (u64 i = 0; i < trackNum; ++i) {
        Track& track = mpTracks[i];
        if (!readExact(reader, &track.mKeyNum, 4) || !readExact(reader, &track.mDefaultValue, 4)) return false;
        available -= TRACK_HEADER_SIZE;
        const u64 bytes = u64(track.mKeyNum) * KEY_SIZE;
        if (bytes > available) return false;
        if (bytes == 0) continue;
        track.mpKeys = static_cast<KxFCurveKeyData*>(allocBlock(bytes));
        if (track.mpKeys == nullptr || !readExact(reader, track.mpKeys, bytes)) return false;
        available -= bytes;
    }
    return true;
}

bool rFacialAnimation::save(KxStream& stream) {
    KxBinaryWriter writer(&stream, IO_BUFFER_SIZE, 0);
    writer.writeBytes(&mHeader, sizeof(Header));
    for (u64 i = 0; i < mTableNum && i < mHeader.mTrackNum; ++i) {
        const Track& track = mpTracks[i];
        if (track.mpKeys == nullptr && track.mKeyNum != 0) continue;
        writer.writeU32(track.mKeyNum);
        writer.writeF32(track.mDefaultValue);
        if (track.mKeyNum != 0) writer.writeBytes(track.mpKeys, track.mKeyNum * KEY_SIZE);
    }
    return writer.flush();
}

const rFacialAnimation::Track* rFacialAnimation::getTrack(u32 track) const {
    return track < mHeader.mTrackNum && track < mTableNum ? &mpTracks[track] : nullptr;
}

const KxFCurveKeyData* rFacialAnimation::getKey(u32 track, s32 k) const {
    const Track* record = getTrack(track);
    if (record == nullptr || k < 0 || u32(k) >= record->mKeyNum) return nullptr;
    return &record->mpKeys[k];
}

s32 rFacialAnimation::findKey(u32 track, f32 time, s32 start) const {
    const Track* record = getTrack(track);
    if (record == nullptr) return 0;
    u32 k = start > 0 ? u32(start) : 0;
    while (k < record->mKeyNum && static_cast<f32>(record->mpKeys[k].frame) <= time) ++k;
    return k > 0 ? s32(k - 1) : 0;
}

f32 rFacialAnimation::evaluate(u32 track, f32 time, s32 k) const {
    const Track* record = getTrack(track);
    if (record == nullptr) return 0.0f;
    if (record->mKeyNum == 0) return record->mDefaultValue;
    const u32 key = k > 0 ? u32(k) : 0;
    if (u64(key) + 1 < record->mKeyNum) {
        return KxFCurve::evaluateSegment(time, record->mpKeys[key], record->mpKeys[key + 1], record->mDefaultValue);
    }
    return record->mpKeys[record->mKeyNum - 1].value;
}
