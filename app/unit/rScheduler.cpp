#include "app/unit/rScheduler.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "app/unit/cUnit.h"
#include "app/unit/KxClassLineage.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(rScheduler, cResource, 0);

namespace {

constexpr u32 kRequestOption = 1;

bool hasParent(u32 kind) { return kind >= rScheduler::KIND_OBJECT && kind <= rScheduler::KIND_MATRIX; }

}  // namespace

u32 rScheduler::Track::getKeyFrame(u32 key) const {
    return key < mKeyNum ? readAt<u32>(mpKeyFrames + 4 * key) & FRAME_MASK : 0;
}

u32 rScheduler::Track::getKeyMode(u32 key) const {
    return key < mKeyNum ? readAt<u32>(mpKeyFrames + 4 * key) >> KEY_MODE_SHIFT : 0;
}

const u8* rScheduler::Track::getValue(u32 key) const {
    const u32 size = valueSize(mKind);
    return key < mKeyNum && size != 0 && mpValues != nullptr ? mpValues + size * key : nullptr;
}

u32 rScheduler::valueSize(u32 kind) {
    switch (kind) {
    case KIND_INT:
    case KIND_FLOAT:
    case KIND_UNIT_REF:
    case KIND_EVENT:
        return 4;
    case KIND_INT64:
    case KIND_DOUBLE:
    case KIND_RESOURCE:
    case KIND_STRING:
        return 8;
    case KIND_VECTOR:
        return 16;
    case KIND_BOOL:
        return 1;
    case KIND_MATRIX:
        return 64;
    default:
        return 0;
    }
}

rScheduler::rScheduler() { mAttr = ATTR_NATIVE; }

rScheduler::~rScheduler() { unload(); }

void rScheduler::unload() {
    releaseResources();
    mTracks.clear();
    mBlock.clear();
    mpPool = nullptr;
    mFrameNum = 0;
    mFloorFrame = false;
    mMarkerTrack = 0;
}

void rScheduler::releaseResources() {
    sResource* resources = sResource::getInstance();
    for (Track& track : mTracks) {
        for (cResource* resource : track.mResources) {
            if (resource != nullptr && resources != nullptr) resources->release(resource);
        }
        track.mResources.clear();
    }
}

const rScheduler::Track* rScheduler::getMarkerTrack() const {
    return mMarkerTrack != 0 && mMarkerTrack < mTracks.size() ? &mTracks[mMarkerTrack] : nullptr;
}

bool rScheduler::load(KxStream& stream) {
    unload();
    const u32 size = stream.getSize();
    mBlock.resize(size);
    if (size != 0 && stream.read(mBlock.data(), size) != size) {
        unload();
        return false;
    }
    if (!parse()) {
        unload();
        return false;
    }
    for (Track& track : mTracks) {
        if (track.mKind == KIND_RESOURCE && !requestResources(track)) {
            unload();
            return false;
        }
    }
    return true;
}

bool rScheduler::blockRange(u64 offset, u64 bytes, const u8*& address) const {
    address = nullptr;
    if (offset == 0) return bytes == 0;
    if (offset > mBlock.size() || bytes > mBlock.size() - offset) return false;
    address = mBlock.data() + offset;
    return true;
}

bool rScheduler::poolText(u64 offset, const char*& text) const {
    text = nullptr;
    if (offset == 0) return true;
    if (mpPool == nullptr) return false;
    const u64 start = u64(mpPool - mBlock.data());
    if (offset >= mBlock.size() - start) return false;
    const u8* from = mpPool + offset;
    if (std::memchr(from, '\0', mBlock.size() - u64(from - mBlock.data())) == nullptr) return false;
    text = reinterpret_cast<const char*>(from);
    return true;
}

bool rScheduler::parse() {
    const u8* data = mBlock.data();
    if (mBlock.size() < HEADER_BYTES) return false;
    if (readAt<u32>(data) != MAGIC || readAt<u16>(data + 4) != VERSION) return false;
    const u32 trackNum = readAt<u16>(data + 6);
    if (u64(HEADER_BYTES) + u64(trackNum) * TRACK_BYTES > mBlock.size()) return false;
    const u32 frameWord = readAt<u32>(data + 12);
    mFrameNum = frameWord & FRAME_MASK;
    mFloorFrame = (frameWord & FLOOR_FRAME_BIT) != 0;
    mMarkerTrack = readAt<u32>(data + 16);
    if (mMarkerTrack != 0 && mMarkerTrack >= trackNum) return false;
    const u64 poolOffset = readAt<u64>(data + 24);
    if (poolOffset >= mBlock.size() && poolOffset != 0) return false;
    mpPool = poolOffset != 0 ? data + poolOffset : nullptr;
    mTracks.resize(trackNum);
    for (u32 i = 0; i < trackNum; ++i) {
        if (!parseTrack(i, mTracks[i])) return false;
    }
    return true;
}

bool rScheduler::parseTrack(u32 index, Track& track) {
    const u8* record = mBlock.data() + HEADER_BYTES + u64(index) * TRACK_BYTES;
    track.mKind = record[0];
    track.mPropertyType = record[1];
    track.mKeyNum = readAt<u16>(record + 2);
    track.mLineOrParent = readAt<u32>(record + 4);
    track.mGroupMask = readAt<u64>(record + 24);
    const u32 trackNum = u32(mTracks.size());
    if (!poolText(readAt<u64>(record + 8), track.mpName)) return false;
    if (track.mKind == KIND_UNIT || track.mKind == KIND_SYSTEM) {
        KxDTI* trackClass = KxDTI::findById(readAt<u32>(record + 16));
        // Only unit classes may be made from a file.
        if (track.mKind == KIND_UNIT && !kxDerivesFrom(trackClass, &cUnit::DTI)) trackClass = nullptr;
        track.mpClass = trackClass;
    }
    // Every track's key frames are read: a marker track may be of any kind.
    if (!blockRange(readAt<u64>(record + 32), u64(track.mKeyNum) * 4, track.mpKeyFrames)) return false;
    if (!hasParent(track.mKind)) return true;
    if (track.mLineOrParent >= trackNum) return false;
    const u32 size = valueSize(track.mKind);
    if (!blockRange(readAt<u64>(record + 40), u64(track.mKeyNum) * size, track.mpValues)) return false;
    for (u32 key = 0; key < track.mKeyNum; ++key) {
        const u8* value = track.getValue(key);
        if (track.mKind == KIND_UNIT_REF && value != nullptr && readAt<u32>(value) >= trackNum) return false;
        if (track.mKind == KIND_STRING) {
            const char* text = nullptr;
            if (!poolText(readAt<u64>(value), text)) return false;
            track.mTexts.push_back(text);
        }
        if (track.mKind == KIND_RESOURCE) {
            // A u32 class id, then the path.
            const char* path = nullptr;
            const u64 offset = readAt<u64>(value);
            if (offset != 0 && (offset > mBlock.size() || !poolText(offset + 4, path))) return false;
        }
    }
    return true;
}

bool rScheduler::requestResources(Track& track) {
    sResource* resources = sResource::getInstance();
    track.mResources.assign(track.mKeyNum, nullptr);
    for (u32 key = 0; key < track.mKeyNum; ++key) {
        const u64 offset = readAt<u64>(track.getValue(key));
        if (offset == 0 || resources == nullptr) continue;
        const u8* entry = mpPool + offset;
        KxDTI* record = KxDTI::findById(readAt<u32>(entry));
        if (record == nullptr || !kxDerivesFrom(record, &cResource::DTI)) continue;
        track.mResources[key] = resources->getResource(record, reinterpret_cast<const char*>(entry + 4), kRequestOption);
    }
    return true;
}

bool rScheduler::setTrackLine(u32 index, u32 line) {
    const u64 at = u64{HEADER_BYTES} + u64{TRACK_BYTES} * index + 4;
    if (index >= mTracks.size() || at + sizeof line > mBlock.size()) return false;
    std::memcpy(mBlock.data() + at, &line, sizeof line);
    mTracks[index].mLineOrParent = line;
    return true;
}
