#include "sound/bank/rSoundRequest.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "sound/bank/rSoundBank.h"

KX_DEFINE_CLASS(rSoundRequest, cResource, 0);

namespace {

constexpr u64 REQUEST_NONE = ~0ull;

} // namespace

rSoundRequest::~rSoundRequest() { unload(); }

void rSoundRequest::unload() {
    sResource* manager = sResource::getInstance();
    for (u32 i = 0; i < mEntryCount; ++i) {
        Entry& entry = entries()[i];
        if (entry.mpBank != nullptr && manager != nullptr) manager->release(entry.mpBank);
        entry.mpBank = nullptr;
    }
    mImage.clear();
    mEntryCount = 0;
    mBankPaths.clear();
    mRecords.clear();
    mNumbers.clear();
    mTable.clear();
}

bool rSoundRequest::load(KxStream& stream) {
    unload();
    if (!kxSoundReadImage(stream, mImage) || !parse()) {
        unload();
        return false;
    }
    return true;
}

bool rSoundRequest::readBankPaths() {
    // The file holds no bank count. The strings follow the table, so the
    // table ends where its first string begins, at the file's end, or at the
    // first slot that names no string after itself.
    const u8* base = mImage.data();
    const u64 table = kxSoundValueAt<u64>(base + 32);
    if (!kxSoundFits(mImage.size(), table, 0, 8)) return false;
    u64 end = mImage.size();
    for (u64 at = table; at + 8 <= end; at += 8) {
        const u64 text = kxSoundValueAt<u64>(base + at);
        if (text < at + 8 || !kxSoundHasText(mImage, text)) break;
        if (text < end) end = text;
        mBankPaths.emplace_back(reinterpret_cast<const char*>(base + text));
    }
    return true;
}

bool rSoundRequest::parse() {
    const u8* base = mImage.data();
    if (!kxSoundHasHeader(mImage, MAGIC, VERSION, HEADER_SIZE)) return false;
    mEntryCount = 0;
    const u32 entryCount = kxSoundValueAt<u32>(base + 8);
    if (!kxSoundFits(mImage.size(), HEADER_SIZE, entryCount, sizeof(Entry))) return false;
    u32 counts[SoundRequestRecords::KINDS];
    u64 offsets[SoundRequestRecords::KINDS];
    for (u32 kind = 0; kind < SoundRequestRecords::KINDS; ++kind) {
        counts[kind] = kxSoundValueAt<u32>(base + 12 + 4 * kind);
        offsets[kind] = kxSoundValueAt<u64>(base + 40 + 8 * kind);
    }
    std::vector<SoundRequestRecords::Region> written{{HEADER_SIZE, HEADER_SIZE + u64(entryCount) * sizeof(Entry)}};
    if (!mRecords.check(mImage, counts, offsets, written) || !readBankPaths()) return false;
    Entry* all = reinterpret_cast<Entry*>(mImage.data() + HEADER_SIZE);
    for (u32 i = 0; i < entryCount; ++i) {
        const Entry& entry = all[i];
        if (entry.mBankIndex != -1 && (entry.mBankIndex < 0 || static_cast<size_t>(entry.mBankIndex) >= mBankPaths.size())) {
            return false;
        }
        if (!mRecords.isSpeakerSetIndex(entry.mSpeakerSetIndex)) return false;
    }
    mRecords.bind(mImage);
    // The banks, now that the whole file has been checked.
    for (u32 i = 0; i < entryCount; ++i) all[i].mpBank = nullptr;
    mEntryCount = entryCount;
    sResource* manager = sResource::getInstance();
    for (u32 i = 0; i < entryCount; ++i) {
        Entry& entry = all[i];
        entry.mpSpeakerSet = mRecords.speakerSet(entry.mSpeakerSetIndex);
        if (entry.mBankIndex == -1 || manager == nullptr) continue;
        cResource* bank = manager->getResource(&rSoundBank::DTI, mBankPaths[entry.mBankIndex].c_str(),
                                               sResource::OPTION_SYNC);
        entry.mpBank = static_cast<rSoundBank*>(bank);
    }
    for (u32 i = 0; i < entryCount; ++i) mNumbers.push_back(all[i].mNo);
    kxSoundBuildNumberTable(mNumbers, mTable);
    return true;
}

rSoundRequest::Entry* rSoundRequest::findEntry(u32 number) const {
    const s32 index = kxSoundFindNumber(mTable, mNumbers, number);
    return index < 0 ? nullptr : entries() + index;
}

rSoundRequest::Entry* rSoundRequest::nextEntry(const Entry& entry) const { return kxSoundNextEntry(*this, entry); }

bool rSoundRequest::save(KxStream& stream) {
    if (mEntryCount == 0) return false;
    SoundImageBuilder out;
    out.put<u32>(MAGIC);
    out.put<u32>(VERSION);
    out.put<u32>(mEntryCount);
    for (u32 kind = 0; kind < SoundRequestRecords::KINDS; ++kind) out.put<u32>(mRecords.count(kind));
    out.put<u32>(0);
    const size_t tableField = out.size();
    out.put<u64>(0);
    size_t recordFields[SoundRequestRecords::KINDS];
    for (size_t& field : recordFields) {
        field = out.size();
        out.put<u64>(REQUEST_NONE);
    }
    for (u32 i = 0; i < mEntryCount; ++i) {
        Entry entry = entries()[i];
        entry.mBankRef = 0;
        entry.mSpeakerSetRef = 0;
        out.putBytes(&entry, sizeof(entry));
    }
    out.patch<u64>(tableField, out.size());
    const size_t table = out.size();
    out.zeros(8 * mBankPaths.size());
    for (size_t i = 0; i < mBankPaths.size(); ++i) {
        out.patch<u64>(table + 8 * i, out.size());
        out.putText(mBankPaths[i].c_str());
    }
    out.align(16);
    mRecords.write(out, recordFields);
    return out.writeTo(stream);
}
