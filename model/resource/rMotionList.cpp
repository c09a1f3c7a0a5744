#include "model/resource/rMotionList.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "render/camera/CameraFileBytes.h"

KX_DEFINE_CLASS(rMotionList, cResource, 0);

namespace {

using Motion = rMotionList::Motion;
using Track = rMotionList::Track;
using SequencePage = rMotionList::SequencePage;
using KeyFrameTrack = rMotionList::KeyFrameTrack;

template <class T>
T readAt(const u8* at) {
    return kxReadUnaligned<T>(at);
}

// Byte offset of a member within its record.
template <class Record, class T>
u32 offsetOf(T Record::* member) {
    static const Record probe{};
    return static_cast<u32>(reinterpret_cast<const u8*>(&(probe.*member)) - reinterpret_cast<const u8*>(&probe));
}

// Encodings whose bounds field holds an offset the loader relocates.
bool relocatesBounds(u8 kind) { return kind != 0 && kind != 1 && kind != 2 && kind != 3 && kind != 6 && kind != 8 && kind != 9; }

// What the check collects: records that hold offsets (they must not overlap
// one another, identical ones are one record) and the offset fields to turn
// into addresses.
class ImageCheck {
public:
    ImageCheck(const u8* image, u32 size) : mpImage(image), mSize(size) {}

    // `length` bytes at `offset` lie inside the image (64-bit arithmetic).
    bool inside(u64 offset, u64 length) const { return offset <= mSize && length <= mSize - offset; }
    u64 offsetAt(u64 at) const { return readAt<u64>(mpImage + at); }

    void addRecord(u64 offset, u64 length, u32 kind) { mRecords.emplace_back(offset, length, kind); }
    void addField(u64 at) {
        if (offsetAt(at) != 0) mFields.push_back(at);
    }

    // Sorts and merges identical records; false when two distinct ones overlap.
    bool recordsApart() {
        std::sort(mRecords.begin(), mRecords.end());
        mRecords.erase(std::unique(mRecords.begin(), mRecords.end()), mRecords.end());
        for (size_t i = 1; i < mRecords.size(); ++i) {
            const auto& [offset, length, kind] = mRecords[i - 1];
            if (std::get<0>(mRecords[i]) < offset + length) return false;
        }
        return true;
    }
    // The distinct records of one kind, in file order.
    std::vector<std::pair<u64, u64>> recordsOf(u32 kind) const {
        std::vector<std::pair<u64, u64>> out;
        for (const auto& [offset, length, recordKind] : mRecords) {
            if (recordKind == kind) out.emplace_back(offset, length);
        }
        return out;
    }

    void relocate(u8* image) {
        std::sort(mFields.begin(), mFields.end());
        mFields.erase(std::unique(mFields.begin(), mFields.end()), mFields.end());
        for (const u64 at : mFields) {
            const u64 address = static_cast<u64>(reinterpret_cast<uintptr_t>(image + offsetAt(at)));
            std::memcpy(image + at, &address, sizeof(address));
        }
    }

private:
    const u8* mpImage;
    u32 mSize;
    std::vector<std::tuple<u64, u64, u32>> mRecords;
    std::vector<u64> mFields;
};

enum RecordKind : u32 { RECORD_TABLE, RECORD_MOTION, RECORD_TRACKS, RECORD_SEQUENCE, RECORD_KEY_FRAMES };

// A motion record's offsets; its arrays become records of their own.
bool checkMotion(ImageCheck& check, const u8* image, u64 at) {
    const u8* motion = image + at;
    const u64 tracks = readAt<u64>(motion + offsetOf(&Motion::mTracks));
    const u64 trackNum = readAt<u32>(motion + offsetOf(&Motion::mTrackNum));
    if (trackNum != 0 && (tracks == 0 || !check.inside(tracks, trackNum * sizeof(Track)))) return false;
    if (trackNum == 0 && !check.inside(tracks, 0)) return false;
    if (trackNum != 0) check.addRecord(tracks, trackNum * sizeof(Track), RECORD_TRACKS);
    check.addField(at + offsetOf(&Motion::mTracks));

    const u64 sequence = readAt<u64>(motion + offsetOf(&Motion::mSequence));
    if (sequence != 0) {
        if (!check.inside(sequence, rMotionList::SEQUENCE_PAGES * sizeof(SequencePage))) return false;
        check.addRecord(sequence, rMotionList::SEQUENCE_PAGES * sizeof(SequencePage), RECORD_SEQUENCE);
        check.addField(at + offsetOf(&Motion::mSequence));
    }

    const u64 keyFrameNum = rMotionList::getKeyFrameTrackNum(reinterpret_cast<const Motion*>(motion));
    const u64 keyFrames = readAt<u64>(motion + offsetOf(&Motion::mKeyFrames));
    if (keyFrameNum != 0 && keyFrames != 0) {
        if (!check.inside(keyFrames, keyFrameNum * sizeof(KeyFrameTrack))) return false;
        check.addRecord(keyFrames, keyFrameNum * sizeof(KeyFrameTrack), RECORD_KEY_FRAMES);
        check.addField(at + offsetOf(&Motion::mKeyFrames));
    }
    return true;
}

// Every track of a track array: its keys, and the bounds of the encodings
// that have them.
bool checkTracks(ImageCheck& check, const u8* image, u64 at, u64 length) {
    for (u64 track = at; track < at + length; track += sizeof(Track)) {
        const u64 keys = readAt<u64>(image + track + offsetOf(&Track::mKeys));
        if (keys != 0 && !check.inside(keys, 1)) return false;
        check.addField(track + offsetOf(&Track::mKeys));
        if (!relocatesBounds(image[track + offsetOf(&Track::mKind)])) continue;
        const u64 bounds = readAt<u64>(image + track + offsetOf(&Track::mBounds));
        if (bounds != 0 && !check.inside(bounds, sizeof(rMotionList::Bounds))) return false;
        check.addField(track + offsetOf(&Track::mBounds));
    }
    return true;
}

// An array of `count` elements of `size` bytes at a non-zero offset; a
// negative count has no elements.
bool checkArray(ImageCheck& check, u64 offset, s32 count, u64 size) {
    if (offset == 0) return count <= 0;
    return check.inside(offset, count > 0 ? u64(count) * size : 0);
}

bool checkSequence(ImageCheck& check, const u8* image, u64 at) {
    for (u32 page = 0; page < rMotionList::SEQUENCE_PAGES; ++page) {
        const u64 record = at + page * sizeof(SequencePage);
        const s32 count = readAt<s32>(image + record + offsetOf(&SequencePage::mSpanNum));
        const u64 spans = readAt<u64>(image + record + offsetOf(&SequencePage::mSpans));
        if (!checkArray(check, spans, count, sizeof(rMotionList::SequenceSpan))) return false;
        check.addField(record + offsetOf(&SequencePage::mSpans));
    }
    return true;
}

bool checkKeyFrames(ImageCheck& check, const u8* image, u64 at, u64 length) {
    for (u64 track = at; track < at + length; track += sizeof(KeyFrameTrack)) {
        const s32 count = readAt<s32>(image + track + offsetOf(&KeyFrameTrack::mKeyNum));
        const u64 keys = readAt<u64>(image + track + offsetOf(&KeyFrameTrack::mKeys));
        if (!checkArray(check, keys, count, sizeof(rMotionList::KeyFrameKey))) return false;
        check.addField(track + offsetOf(&KeyFrameTrack::mKeys));
    }
    return true;
}

void freeImage(u8* image) {
    if (image == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&rMotionList::DTI)) allocator->free(image);
}

}  // namespace

rMotionList::~rMotionList() { clear(); }

void rMotionList::clear() {
    freeImage(mpImage);
    mpImage = nullptr;
    mImageSize = 0;
}

bool rMotionList::load(KxStream& stream) {
    clear();
    const u32 size = stream.getSize() - std::min(stream.tell(), stream.getSize());
    KxAllocator* allocator = kxAllocatorOf(&rMotionList::DTI);
    if (size == 0 || allocator == nullptr) return false;
    u8* image = static_cast<u8*>(allocator->alloc(size, 16));
    if (image == nullptr) return false;
    // A refused image is freed at once: its offsets were never turned into
    // addresses, so nothing may read it as a motion list.
    if (!kxReadExactly(stream, image, size) || !checkAndRelocate(image, size)) {
        freeImage(image);
        return false;
    }
    mpImage = image;
    mImageSize = size;
    return true;
}

bool rMotionList::checkAndRelocate(u8* image, u32 size) {
    if (size < HEADER_SIZE || readAt<u32>(image) != MAGIC || readAt<u16>(image + 4) != VERSION) return false;
    ImageCheck check(image, size);
    const u32 count = readAt<u16>(image + 6);
    if (!check.inside(0, HEADER_SIZE + 8ull * count)) return false;
    check.addRecord(0, HEADER_SIZE + 8ull * count, RECORD_TABLE);
    for (u32 i = 0; i < count; ++i) {
        const u64 entry = HEADER_SIZE + 8ull * i;
        const u64 motion = check.offsetAt(entry);
        if (motion == 0) continue;
        if (!check.inside(motion, sizeof(Motion))) return false;
        check.addRecord(motion, sizeof(Motion), RECORD_MOTION);
        check.addField(entry);
    }
    // The motion records first (shared ones once), then the arrays they name.
    if (!check.recordsApart()) return false;
    for (const auto& [at, length] : check.recordsOf(RECORD_MOTION)) {
        if (!checkMotion(check, image, at)) return false;
    }
    if (!check.recordsApart()) return false;
    for (const auto& [at, length] : check.recordsOf(RECORD_TRACKS)) {
        if (!checkTracks(check, image, at, length)) return false;
    }
    for (const auto& [at, length] : check.recordsOf(RECORD_SEQUENCE)) {
        if (!checkSequence(check, image, at)) return false;
    }
    for (const auto& [at, length] : check.recordsOf(RECORD_KEY_FRAMES)) {
        if (!checkKeyFrames(check, image, at, length)) return false;
    }
    check.relocate(image);
    return true;
}

u32 rMotionList::getMotionNum() const { return mpImage != nullptr ? readAt<u16>(mpImage + 6) : 0; }

const rMotionList::Motion* rMotionList::getMotion(u32 index) const {
    if (index >= getMotionNum()) return nullptr;
    return reinterpret_cast<const Motion*>(static_cast<uintptr_t>(readAt<u64>(mpImage + HEADER_SIZE + 8ull * index)));
}

const rMotionList::Track* rMotionList::getTrack(const Motion* motion, u32 index) {
    const Track* tracks = address<Track>(motion, &Motion::mTracks);
    return tracks != nullptr && index < read(motion, &Motion::mTrackNum) ? tracks + index : nullptr;
}

const rMotionList::SequencePage* rMotionList::getSequencePage(const Motion* motion, u32 page) {
    const SequencePage* pages = address<SequencePage>(motion, &Motion::mSequence);
    return pages != nullptr && page < SEQUENCE_PAGES ? pages + page : nullptr;
}

const rMotionList::KeyFrameTrack* rMotionList::getKeyFrameTrack(const Motion* motion, u32 index) {
    const KeyFrameTrack* tracks = address<KeyFrameTrack>(motion, &Motion::mKeyFrames);
    return tracks != nullptr && index < getKeyFrameTrackNum(motion) ? tracks + index : nullptr;
}
