#include "sound/source/rSoundSource.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/io/KxMemoryStream.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(rSoundSource, cResource, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(rSoundSourcePC, rSoundSource, 0);

namespace {

// Holds the source's lock for a scope.
class SourceLock {
public:
    explicit SourceLock(nOs::CriticalSection& lock) : mLock(lock) { mLock.enter(); }
    ~SourceLock() { mLock.leave(); }
    SourceLock(const SourceLock&) = delete;
    SourceLock& operator=(const SourceLock&) = delete;

private:
    nOs::CriticalSection& mLock;
};

} // namespace

rSoundSource::rSoundSource() = default;

KxDTI* rSoundSource::sourceClassById(u32 id) {
    KxDTI* record = sResource::resourceClassById(id);
    for (const KxDTI* at = record; at != nullptr; at = at->getParent()) {
        if (at == &rSoundSource::DTI) return record;
    }
    return nullptr;
}

rSoundSource::~rSoundSource() {
    dropData();
    freeTables();
}

void rSoundSource::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "Channels", KX_PROP_TYPE_U32, &mChannels));
    list.add(KxProperty::field(this, "SampleRate", KX_PROP_TYPE_U32, &mSampleRate));
    list.add(KxProperty::field(this, "BitPerSample", KX_PROP_TYPE_U32, &mBitPerSample));
    list.add(KxProperty::field(this, "BitRate", KX_PROP_TYPE_U32, &mBitRate));
    list.add(KxProperty::field(this, "Duration", KX_PROP_TYPE_F32, &mDuration));
    list.add(KxProperty::field(this, "Samples", KX_PROP_TYPE_U32, &mSamples));
    list.add(KxProperty::field(this, "Format", KX_PROP_TYPE_U32, &mFormat));
    list.add(KxProperty::field(this, "MarkerNum", KX_PROP_TYPE_U32, &mMarkerNum));
}

void* rSoundSource::allocate(u64 size) {
    KxAllocator* allocator = kxAllocatorOf(&rSoundSource::DTI);
    return allocator != nullptr ? allocator->alloc(size == 0 ? 1 : size, 16) : nullptr;
}

void rSoundSource::release(void* block) {
    if (block == nullptr) return;
    KxAllocator* allocator = kxAllocatorOf(&rSoundSource::DTI);
    if (allocator != nullptr) allocator->free(block);
}

void rSoundSource::dropData() {
    if (mOwnsMemory) release(mpMemory);
    mpMemory = nullptr;
    mMemorySize = 0;
    mOwnsMemory = false;
    dropFile();
}

void rSoundSource::dropFile() {
    if (mpFileStream != nullptr) kxDelete(mpFileStream);
    if (mpFile != nullptr) kxDelete(mpFile);
    mpFileStream = nullptr;
    mpFile = nullptr;
    mFilePosition = 0;
}

void rSoundSource::freeTables() {
    release(mpPeriods);
    release(mpMarkers);
    release(mpMarkerIndex);
    mpPeriods = nullptr;
    mpMarkers = nullptr;
    mpMarkerIndex = nullptr;
    mPeriodNum = 0;
    mMarkerNum = 0;
    mMarkerIndexSize = 0;
}

void rSoundSource::unload() {
    SourceLock lock(mLock);
    dropData();
    freeTables();
}

bool rSoundSource::load(KxStream& stream) {
    SourceLock lock(mLock);
    if (stream.isKindOf(&KxFileStream::DTI)) {
        if (mOpenCount > 0) return false;
        dropData();
        KxFile* given = static_cast<KxFileStream&>(stream).getFile();
        mFilePath = given != nullptr ? given->getPath() : "";
        mpFile = kxNew<KxFile>();
        mpFileStream = kxNew<KxFileStream>();
        if (mpFile == nullptr || mpFileStream == nullptr) {
            dropFile();
            return false;
        }
        mpFileStream->setFile(mpFile);
        mFileSize = stream.getSize();
    } else if (stream.isKindOf(&KxMemoryStream::DTI)) {
        dropData();
        mpMemory = static_cast<KxMemoryStream&>(stream).getBuffer();
        mMemorySize = mFileSize = stream.getSize();
    } else {
        dropData();
        const u32 size = stream.getSize();
        mpMemory = static_cast<u8*>(allocate(size));
        if (mpMemory == nullptr) return false;
        mOwnsMemory = true;
        u32 got = 0;
        while (got < size) {
            const u32 n = stream.read(mpMemory + got, size - got);
            if (n == 0) break;
            got += n;
        }
        mMemorySize = mFileSize = got;
    }
    freeTables();
    mReadPosition = 0;
    return parseHeader();
}

bool rSoundSource::open() {
    SourceLock lock(mLock);
    if (mpMemory == nullptr && mOpenCount == 0) {
        if (mpFile == nullptr || !mpFile->open(mFilePath.c_str(), KxFile::MODE_READ)) return false;
        mpFile->seek(0, 1);
        mFilePosition = 0;
    }
    ++mOpenCount;
    return true;
}

bool rSoundSource::close() {
    SourceLock lock(mLock);
    if (mOpenCount == 0) return false;
    if (--mOpenCount == 0 && mpFile != nullptr) mpFile->close();
    return true;
}

u32 rSoundSource::readFromFile(void* buffer, u32 bytes, u32 position) {
    if (mpFileStream == nullptr) return 0;
    if (mFilePosition != position) mFilePosition = mpFileStream->seek(static_cast<s32>(position), KxStream::FROM_START);
    if (mFilePosition != position) return 0;
    const u32 got = mpFileStream->read(buffer, bytes);
    mFilePosition += got;
    return got;
}

u32 rSoundSource::read(void* buffer, u32 bytes, u32* position) {
    SourceLock lock(mLock);
    if (mOpenCount == 0) return 0;
    u32& at = position != nullptr ? *position : mReadPosition;
    u32 got = 0;
    if (mpMemory != nullptr) {
        if (at < mMemorySize) {
            got = bytes < mMemorySize - at ? bytes : mMemorySize - at;
            std::memcpy(buffer, mpMemory + at, got);
        }
    } else {
        got = readFromFile(buffer, bytes, at);
    }
    at += got;
    return got;
}

u32 rSoundSource::clampToFile(u32 position) const {
    if (mFileSize == 0) return 0;
    return position < mFileSize ? position : mFileSize - 1;
}

void rSoundSource::seekToData() { mReadPosition = clampToFile(getDataOffset()); }

u32 rSoundSource::seekToLoop() {
    if (!isLooping()) return mLoopEnd;
    mReadPosition = clampToFile(0);
    return 0;
}

void rSoundSource::getData(const u8** data, u32* samples) const {
    *data = mpMemory != nullptr ? mpMemory + getDataOffset() : nullptr;
    *samples = mSamples;
}

u32 rSoundSource::bytesForSamples(u32 n) const {
    return static_cast<u32>(static_cast<u64>(mBitPerSample) * mChannels * n / 8);
}

bool rSoundSource::loadToMemory() {
    if (mpMemory != nullptr) return true;
    u8* memory = static_cast<u8*>(allocate(mFileSize));
    if (memory == nullptr) return false;
    u32 got = 0;
    if (open()) {
        u32 position = 0;
        got = read(memory, mFileSize, &position);
        close();
    }
    SourceLock lock(mLock);
    if (got != mFileSize || mOpenCount > 0) {
        release(memory);
        return false;
    }
    dropFile();
    mpMemory = memory;
    mMemorySize = mFileSize;
    mOwnsMemory = true;
    return true;
}

bool rSoundSource::allocateMarkers(u32 count) {
    release(mpMarkers);
    release(mpMarkerIndex);
    mpMarkers = nullptr;
    mpMarkerIndex = nullptr;
    mMarkerIndexSize = 0;
    mMarkerNum = count;
    if (count == 0) return true;
    mpMarkers = static_cast<Marker*>(allocate(static_cast<u64>(count) * sizeof(Marker)));
    if (mpMarkers == nullptr) {
        mMarkerNum = 0;
        return false;
    }
    std::memset(mpMarkers, 0, static_cast<size_t>(count) * sizeof(Marker));
    return true;
}

bool rSoundSource::allocatePeriods(u32 count) {
    release(mpPeriods);
    mpPeriods = nullptr;
    mPeriodNum = count;
    if (count == 0) return true;
    mpPeriods = static_cast<Period*>(allocate(static_cast<u64>(count) * sizeof(Period)));
    if (mpPeriods == nullptr) {
        mPeriodNum = 0;
        return false;
    }
    std::memset(mpPeriods, 0, static_cast<size_t>(count) * sizeof(Period));
    return true;
}

bool rSoundSource::buildMarkerIndex() {
    release(mpMarkerIndex);
    mpMarkerIndex = nullptr;
    mMarkerIndexSize = 0;
    s32 highest = -1;
    for (u32 i = 0; i < mMarkerNum; ++i) {
        const s32 id = mpMarkers[i].mId & 0xFF;
        if (id < static_cast<s32>(MARKER_ID_LINEAR) && id > highest) highest = id;
    }
    if (highest < 0) return true;
    const u16 size = static_cast<u16>(highest + 1);
    mpMarkerIndex = static_cast<u16*>(allocate(size * sizeof(u16)));
    if (mpMarkerIndex == nullptr) return false;
    for (u16 i = 0; i < size; ++i) mpMarkerIndex[i] = NO_MARKER;
    for (u32 i = 0; i < mMarkerNum && i < NO_MARKER; ++i) {
        const u32 id = mpMarkers[i].mId & 0xFF;
        if (id < size) mpMarkerIndex[id] = static_cast<u16>(i);
    }
    mMarkerIndexSize = size;
    return true;
}

u16 rSoundSource::findMarkerIndex(u32 id) const {
    if (mpMarkerIndex == nullptr || id >= mMarkerIndexSize) return NO_MARKER;
    return mpMarkerIndex[id];
}

u16 rSoundSource::findMarkerAt(u32 sample) const {
    const u32 count = mMarkerNum & 0xFFFF;
    if (mpMarkers == nullptr || count == 0) return NO_MARKER;
    const u32 end = isLooping() ? mLoopEnd : mSamples;
    if (sample >= end || mpMarkers[0].mPosition >= end || sample >= mpMarkers[count - 1].mPosition) return NO_MARKER;
    if (sample <= mpMarkers[0].mPosition) return 0;
    // The first marker at or after the sample: markers[low] < sample <= markers[high].
    u32 low = 0, high = count - 1;
    while (high - low > 1) {
        const u32 middle = low + (high - low) / 2;
        if (mpMarkers[middle].mPosition < sample) low = middle;
        else high = middle;
    }
    return static_cast<u16>(high);
}

u32 rSoundSource::getMarkerPosition(u32 index) const {
    if (mpMarkers == nullptr || index >= (mMarkerNum & 0xFFFF)) return 0;
    const u32 position = mpMarkers[index].mPosition;
    if (isLooping() && position >= mLoopEnd) return 0;
    return position;
}

s32 rSoundSource::getMarkerPositionById(u32 id) const {
    if (mpMarkers == nullptr) return -1;
    if (id == MARKER_ID_LINEAR) {
        for (u32 i = 0; i < (mMarkerNum & 0xFFFF); ++i) {
            if ((mpMarkers[i].mId & 0xFF) == MARKER_ID_LINEAR) return static_cast<s32>(mpMarkers[i].mPosition);
        }
        return -1;
    }
    const u16 index = findMarkerIndex(id);
    if (index == NO_MARKER || index >= (mMarkerNum & 0xFFFF)) return -1;
    return static_cast<s32>(mpMarkers[index].mPosition);
}
