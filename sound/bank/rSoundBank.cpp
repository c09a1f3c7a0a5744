#include "sound/bank/rSoundBank.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "sound/file/SoundFileImage.h"
#include "sound/source/rSoundSource.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(rSoundBank, cResource, 0);

namespace {

constexpr u32 GROUP_SIZE = 24;
constexpr u32 RANGE_SIZE = 8;

} // namespace

rSoundBank::~rSoundBank() { unload(); }

void rSoundBank::releaseSources() {
    sResource* manager = sResource::getInstance();
    for (Entry& entry : mEntries) {
        if (entry.mpSource != nullptr && manager != nullptr) manager->release(entry.mpSource);
        entry.mpSource = nullptr;
    }
}

void rSoundBank::unload() {
    releaseSources();
    mGroups.clear();
    mEntries.clear();
    mRanges.clear();
}

bool rSoundBank::load(KxStream& stream) {
    std::vector<u8> image;
    if (!kxSoundReadImage(stream, image) || image.size() < HEADER_SIZE) return false;
    if (kxSoundValueAt<u32>(image.data()) != MAGIC || kxSoundValueAt<u32>(image.data() + 4) != VERSION) return false;
    unload();
    if (!parse(image)) {
        unload();
        return false;
    }
    return true;
}

bool rSoundBank::parse(const std::vector<u8>& image) {
    const u8* base = image.data();
    const u32 groupCount = kxSoundValueAt<u32>(base + 8);
    const u32 entryCount = kxSoundValueAt<u32>(base + 12);
    const u32 rangeCount = kxSoundValueAt<u32>(base + 16);
    // Each entry takes at least its terminator and 80 bytes.
    if (!kxSoundFits(image.size(), HEADER_SIZE, groupCount, GROUP_SIZE)) return false;
    u64 at = HEADER_SIZE + static_cast<u64>(groupCount) * GROUP_SIZE;
    if (!kxSoundFits(image.size(), at, entryCount, 1 + ENTRY_DATA_SIZE)) return false;
    mGroups.resize(groupCount);
    mEntries.resize(entryCount);
    std::vector<u64> firsts(groupCount);
    for (u32 i = 0; i < groupCount; ++i) {
        const u8* record = base + HEADER_SIZE + i * GROUP_SIZE;
        Group& group = mGroups[i];
        group.mWord = kxSoundValueAt<u32>(record);
        group.mReserved = kxSoundValueAt<u32>(record + 4);
        firsts[i] = kxSoundValueAt<u64>(record + 8);
        group.mWeightWord = kxSoundValueAt<u32>(record + 16);
        group.mReserved2 = kxSoundValueAt<u32>(record + 20);
        if (firsts[i] > entryCount || group.getEntryCount() > entryCount - firsts[i]) return false;
    }
    for (u32 i = 0; i < groupCount; ++i) mGroups[i].mpFirst = mEntries.data() + firsts[i];

    sResource* manager = sResource::getInstance();
    char path[PATH_SIZE];
    for (Entry& entry : mEntries) {
        const u8* text = base + at;
        const size_t room = image.size() - at;
        const void* end = std::memchr(text, 0, room);
        if (end == nullptr) return false;
        const size_t length = static_cast<const u8*>(end) - text;
        at += length + 1;
        if (!kxSoundFits(image.size(), at, 1, ENTRY_DATA_SIZE)) return false;
        std::memcpy(&entry.mData, base + at, ENTRY_DATA_SIZE);
        at += ENTRY_DATA_SIZE;
        entry.mpSource = nullptr;
        if (length == 0 || manager == nullptr) continue;
        // Longer paths are cut to the fixed buffer.
        const size_t kept = length < PATH_SIZE - 1 ? length : PATH_SIZE - 1;
        std::memcpy(path, text, kept);
        path[kept] = '\0';
        KxDTI* record = rSoundSource::sourceClassById(entry.mData.mClassId);
        if (record == nullptr) continue;
        cResource* source = manager->getResource(record, path, sResource::OPTION_SYNC);
        entry.mpSource = static_cast<rSoundSource*>(source);
    }
    if (!kxSoundFits(image.size(), at, rangeCount, RANGE_SIZE)) return false;
    mRanges.resize(rangeCount);
    if (rangeCount > 0) std::memcpy(mRanges.data(), base + at, static_cast<size_t>(rangeCount) * RANGE_SIZE);
    return true;
}

bool rSoundBank::postLoad() {
    sResource* manager = sResource::getInstance();
    for (Entry& entry : mEntries) {
        if (entry.mpSource == nullptr) continue;
        if (!entry.mpSource->isLoaded() || entry.mpSource->isDead()) {
            if (manager != nullptr) manager->release(entry.mpSource);
            entry.mpSource = nullptr;
            continue;
        }
        if (!entry.mpSource->loadToMemory()) {
            unload();
            return false;
        }
    }
    return true;
}

bool rSoundBank::save(KxStream& stream) {
    SoundImageBuilder out;
    out.put<u32>(MAGIC);
    out.put<u32>(VERSION);
    out.put<u32>(getGroupCount());
    out.put<u32>(getEntryCount());
    out.put<u32>(getRangeCount());
    for (const Group& group : mGroups) {
        out.put<u32>(group.mWord);
        out.put<u32>(group.mReserved);
        out.put<u64>(static_cast<u64>(group.mpFirst - mEntries.data()));
        out.put<u32>(group.mWeightWord);
        out.put<u32>(group.mReserved2);
    }
    for (const Entry& entry : mEntries) {
        EntryData data = entry.mData;
        data.mClassId = 0;
        if (entry.mpSource != nullptr) {
            const KxDTI* record = entry.mpSource->getDTI();
            if ((entry.mpSource->getAttr() & cResource::ATTR_CLASS_08) != 0) record = record->getParent();
            data.mClassId = record != nullptr ? record->getId() : 0;
        }
        out.putText(entry.mpSource != nullptr ? entry.mpSource->getPath() : "");
        out.putBytes(&data, sizeof(data));
    }
    out.putBytes(mRanges.data(), mRanges.size() * RANGE_SIZE);
    return out.writeTo(stream);
}

rSoundBank::Group* rSoundBank::findGroup(u32 number) const {
    for (const Group& group : mGroups) {
        if (group.getNumber() == number) return const_cast<Group*>(&group);
    }
    return nullptr;
}

const rSoundBank::Range* rSoundBank::findRange(u32 id) const {
    for (const Range& range : mRanges) {
        if (range.mId == id) return &range;
    }
    return nullptr;
}

bool rSoundBank::isSelectorInRange(const Entry& entry, u32 note) {
    return note == ANY_NOTE || (note >= entry.mData.mNote[0] && note <= entry.mData.mNote[1]);
}

bool rSoundBank::visitCompanions(const Group& group, const Entry& entry, Visitor visitor, void* context, u32& count) {
    if (entry.mData.mCompanionId == 0) return true;
    for (u32 i = 0; i < group.getEntryCount(); ++i) {
        Entry& other = group.mpFirst[i];
        if (!other.isCompanion() || other.mData.mCompanionId != entry.mData.mCompanionId) continue;
        if (!visitor(&other, context, count)) return false;
        ++count;
    }
    return true;
}

u32 rSoundBank::forEachChosenEntry(Visitor visitor, void* context, u32 groupNo, u32 note, u32 velocity,
                                   sSound* sound) {
    const Group* group = findGroup(groupNo);
    if (group == nullptr || visitor == nullptr) return 0;
    const u32 entries = group->getEntryCount();
    s64 remaining = group->getTotalWeight();
    const Entry* excluded = nullptr;
    u32 r = 0;
    if (remaining != 0) {
        for (u32 i = 0; i < entries; ++i) {
            if (!isSelectorInRange(group->mpFirst[i], note)) remaining -= group->mpFirst[i].mData.mWeight;
        }
        const s32 last = sound != nullptr ? sound->findLastEntry(this, group->getNumber()) : -1;
        if (last >= 0) {
            sound->forgetLastEntry(this, group->getNumber());
            const Entry* played = getEntry(static_cast<u32>(last));
            const bool inGroup = played != nullptr && played >= group->mpFirst && played < group->mpFirst + entries;
            if (inGroup && (played->isNoRepeat() || group->isNoRepeat()) && isSelectorInRange(*played, note)) {
                remaining -= played->mData.mWeight;
                excluded = played;
            }
        }
        r = remaining > 0 ? static_cast<u32>(kxGlobalRandom.next() % static_cast<u64>(remaining)) : 0;
    }
    u32 count = 0;
    for (u32 i = 0; i < entries; ++i) {
        Entry& entry = group->mpFirst[i];
        if (entry.isCompanion()) continue;
        // An excluded entry's window still counts, so r keeps pointing into
        // the windows of the entries that remain.
        if (&entry == excluded || !isSelectorInRange(entry, note)) {
            r += entry.mData.mWeight;
            continue;
        }
        const EntryData& data = entry.mData;
        const bool velocityFits = velocity >= data.mVelocity[0] && velocity <= data.mVelocity[1];
        const bool drawn = data.mWeight == 0 || (r >= data.mWindow[0] && r <= data.mWindow[1]);
        if (!velocityFits || !drawn) continue;
        if (!visitor(&entry, context, count)) break;
        ++count;
        if (!visitCompanions(*group, entry, visitor, context, count)) break;
    }
    return count;
}
