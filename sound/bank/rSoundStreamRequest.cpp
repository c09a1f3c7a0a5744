#include "sound/bank/rSoundStreamRequest.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "sound/bank/rSoundRequest.h"
#include "sound/source/rSoundSourceOggVorbis.h"

KX_DEFINE_CLASS(rSoundStreamRequest, cResource, 0);

namespace {

constexpr u64 STREAM_REQUEST_NONE = ~0ull;

} // namespace

s32 rSoundStreamRequest::Entry::getParamSlot(u32 n) const {
    if (n < 8) return static_cast<s32>(mParamSlotNibbles >> (4 * n) & 0xF);
    if (n < 12) return mParamSlotBytes[n - 8];
    if (n < 16) return mParamSlotWords[n - 12];
    return 0;
}

rSoundStreamRequest::~rSoundStreamRequest() { unload(); }

void rSoundStreamRequest::unload() {
    sResource* manager = sResource::getInstance();
    for (Source& source : mSources) {
        if (source.mpResource != nullptr && manager != nullptr) manager->release(source.mpResource);
        source.mpResource = nullptr;
    }
    mSources.clear();
    mPaths.clear();
    mImage.clear();
    mpEntries = nullptr;
    mEntryCount = 0;
    mRecords.clear();
    mNumbers.clear();
    mTable.clear();
}

bool rSoundStreamRequest::load(KxStream& stream) {
    unload();
    if (!kxSoundReadImage(stream, mImage) || !parse()) {
        unload();
        return false;
    }
    return true;
}

bool rSoundStreamRequest::requestSource(Source& source) {
    sResource* manager = sResource::getInstance();
    KxDTI* record = rSoundSource::sourceClassById(source.getClassId());
    if (manager == nullptr || record == nullptr || source.mpPath == nullptr) return false;
    source.mpResource = static_cast<rSoundSource*>(manager->getResource(record, source.mpPath, source.mLoadFlags));
    return source.mpResource != nullptr;
}

bool rSoundStreamRequest::readSources(u64 offset, u32 count) {
    if (!kxSoundFits(mImage.size(), offset, count, SOURCE_SIZE, 8)) return false;
    mSources.assign(count, Source{});
    mPaths.assign(count, std::string());
    for (u32 i = 0; i < count; ++i) {
        Source& source = mSources[i];
        source.mValues[6] = rSoundSourceOggVorbis::DTI.getId();
        const u8* record = mImage.data() + offset + static_cast<u64>(i) * SOURCE_SIZE;
        const Entry* user = nullptr;
        for (u32 e = 0; e < mEntryCount && user == nullptr; ++e) {
            if (mpEntries[e].mSourceIndex == static_cast<s32>(i)) user = &mpEntries[e];
        }
        if (user == nullptr) return false;
        source.mLoadFlags = sResource::OPTION_SYNC;
        if (user->mSourceKind == KIND_STREAMED) {
            source.mLoadFlags = 0x100 | (user->mLoadMode == 2 ? 5 : user->mLoadMode == 3 ? 9 : 1);
        }
        source.mIndex = static_cast<s32>(i);
        source.mSourceKind = user->mSourceKind;
        const u64 path = kxSoundValueAt<u64>(record);
        if (!kxSoundHasText(mImage, path)) return false;
        mPaths[i] = reinterpret_cast<const char*>(mImage.data() + path);
        if (mPaths[i].size() > MAX_PATH_LENGTH) return false;
        source.mpPath = mPaths[i].c_str();
        std::memcpy(source.mValues, record + 8, sizeof(source.mValues));
        if (source.getChannels() < 1 || source.getChannels() > MAX_CHANNELS) return false;
        if (source.mSourceKind == KIND_RESIDENT && !requestSource(source)) return false;
    }
    return true;
}

bool rSoundStreamRequest::parse() {
    const u8* base = mImage.data();
    if (!kxSoundHasHeader(mImage, MAGIC, VERSION, HEADER_SIZE)) return false;
    const u32 sourceCount = kxSoundValueAt<u32>(base + 8);
    const u32 entryCount = kxSoundValueAt<u32>(base + 12);
    const u64 sources = kxSoundValueAt<u64>(base + 32);
    const u64 entries = kxSoundValueAt<u64>(base + 40);
    u32 counts[SoundRequestRecords::KINDS];
    u64 offsets[SoundRequestRecords::KINDS];
    for (u32 kind = 0; kind < SoundRequestRecords::KINDS; ++kind) {
        counts[kind] = kxSoundValueAt<u32>(base + 16 + 4 * kind);
        offsets[kind] = kxSoundValueAt<u64>(base + 48 + 8 * kind);
    }
    if (!kxSoundFits(mImage.size(), entries, entryCount, sizeof(Entry), 8)) return false;
    std::vector<SoundRequestRecords::Region> written{{entries, entries + u64(entryCount) * sizeof(Entry)}};
    if (!mRecords.check(mImage, counts, offsets, written)) return false;
    mpEntries = reinterpret_cast<Entry*>(mImage.data() + entries);
    mEntryCount = entryCount;
    for (u32 i = 0; i < entryCount; ++i) {
        const Entry& entry = mpEntries[i];
        if (entry.mSourceIndex != -1 && (entry.mSourceIndex < 0 || static_cast<u32>(entry.mSourceIndex) >= sourceCount)) {
            return false;
        }
        if (!mRecords.isSpeakerSetIndex(entry.mSpeakerSetIndex)) return false;
    }
    if (!readSources(sources, sourceCount)) return false;
    mRecords.bind(mImage);
    for (u32 i = 0; i < entryCount; ++i) {
        Entry& entry = mpEntries[i];
        entry.mpSpeakerSet = mRecords.speakerSet(entry.mSpeakerSetIndex);
        entry.mpSource = entry.mSourceIndex == -1 ? nullptr : &mSources[entry.mSourceIndex];
        mNumbers.push_back(entry.mNo);
    }
    kxSoundBuildNumberTable(mNumbers, mTable);
    return true;
}

bool rSoundStreamRequest::postLoad() {
    sResource* manager = sResource::getInstance();
    for (Source& source : mSources) {
        if (source.mSourceKind != KIND_RESIDENT || source.mpResource == nullptr) continue;
        if (source.mpResource->isLoaded() && !source.mpResource->isDead()) {
            source.mpResource->loadToMemory();
        } else {
            if (manager != nullptr) manager->release(source.mpResource);
            source.mpResource = nullptr;
        }
    }
    return true;
}

rSoundStreamRequest::Entry* rSoundStreamRequest::findEntry(u32 number) const {
    const s32 index = kxSoundFindNumber(mTable, mNumbers, number);
    return index < 0 ? nullptr : mpEntries + index;
}

rSoundStreamRequest::Entry* rSoundStreamRequest::nextEntry(const Entry& entry) const {
    return kxSoundNextEntry(*this, entry);
}

rSoundSource* rSoundStreamRequest::getSourceResource(Source& source) {
    if (source.mpResource == nullptr && source.mpPath != nullptr) requestSource(source);
    return source.mpResource;
}

void rSoundStreamRequest::releaseIdleSources(ActiveQuery active, void* context) {
    sResource* manager = sResource::getInstance();
    for (Source& source : mSources) {
        if (source.mpResource == nullptr) continue;
        bool kept = false;
        for (u32 i = 0; i < mEntryCount && !kept; ++i) {
            const Entry& entry = mpEntries[i];
            if (entry.mpSource != &source) continue;
            kept = entry.mSourceKind == KIND_RESIDENT || (active != nullptr && active(this, entry.mNo, context));
        }
        if (kept) continue;
        if (manager != nullptr) manager->release(source.mpResource);
        source.mpResource = nullptr;
    }
}

bool rSoundStreamRequest::save(KxStream& stream) {
    if (mEntryCount == 0) return false;
    SoundImageBuilder out;
    out.put<u32>(MAGIC);
    out.put<u32>(VERSION);
    out.put<u32>(getSourceCount());
    out.put<u32>(mEntryCount);
    for (u32 kind = 0; kind < SoundRequestRecords::KINDS; ++kind) out.put<u32>(mRecords.count(kind));
    out.put<u64>(HEADER_SIZE);
    const size_t entryField = out.size();
    out.put<u64>(0);
    size_t recordFields[SoundRequestRecords::KINDS];
    for (size_t& field : recordFields) {
        field = out.size();
        out.put<u64>(STREAM_REQUEST_NONE);
    }
    std::vector<size_t> pathFields;
    for (const Source& source : mSources) {
        pathFields.push_back(out.size());
        out.put<u64>(0);
        out.putBytes(source.mValues, sizeof(source.mValues));
    }
    out.patch<u64>(entryField, out.size());
    for (u32 i = 0; i < mEntryCount; ++i) {
        Entry entry = mpEntries[i];
        entry.mSpeakerSetRef = 0;
        entry.mSourceRef = 0;
        out.putBytes(&entry, sizeof(entry));
    }
    out.align(16);
    mRecords.write(out, recordFields);
    for (size_t i = 0; i < mSources.size(); ++i) {
        out.patch<u64>(pathFields[i], out.size());
        out.putText(mSources[i].mpPath != nullptr ? mSources[i].mpPath : "");
    }
    return out.writeTo(stream);
}
