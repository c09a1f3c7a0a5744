#include "app/resource/rArchive.h"

#include <cstring>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(rArchive, cResource, 0);

namespace {

// A table or key list read into TEMPORARY memory, freed with the scope.
class TemporaryBlock {
public:
    explicit TemporaryBlock(u64 size) : mpBlock(size != 0 ? kxTemporaryAlloc(size, 16) : nullptr) {}
    ~TemporaryBlock() {
        if (mpBlock != nullptr) kxTemporaryFree(mpBlock);
    }
    TemporaryBlock(const TemporaryBlock&) = delete;
    TemporaryBlock& operator=(const TemporaryBlock&) = delete;
    void* get() const { return mpBlock; }

private:
    void* mpBlock;
};

}  // namespace

rArchive::rArchive() { mAttr = ATTR_NATIVE; }

rArchive::~rArchive() { releaseEntries(); }

void rArchive::unload() { releaseEntries(); }

rArchive::Kind rArchive::kindOf(const Header& header) {
    if (std::memcmp(header.mMagic, "ARC\0", 4) == 0) return Kind::plain;
    if (std::memcmp(header.mMagic, "ARCS", 4) == 0) return Kind::keys;
    if (std::memcmp(header.mMagic, "ARCC", 4) == 0) return Kind::enciphered;
    return Kind::none;
}

u32 rArchive::entryQuality(u32 entryBits, u32 archiveQuality) {
    const u32 sum = (entryBits & 0x7) + archiveQuality;
    if (sum < 2) return 0;
    return sum - 2 < MAX_QUALITY ? sum - 2 : MAX_QUALITY;
}

bool rArchive::isTableSound(const TableEntry* table, u32 count, u32 fileSize) {
    u64 previous = HEADER_SIZE + static_cast<u64>(sizeof(TableEntry)) * count;
    for (u32 i = 0; i < count; ++i) {
        const TableEntry& entry = table[i];
        if (std::memchr(entry.mPath, '\0', sizeof(entry.mPath)) == nullptr) return false;
        if (entry.mOffset < previous) return false;
        if (static_cast<u64>(entry.mOffset) + entry.mPackedSize > fileSize) return false;
        previous = entry.mOffset;
    }
    return true;
}

u32 rArchive::getTotalSize() const {
    u32 total = 0;
    for (u32 i = 0; i < mEntryCount; ++i) {
        const cResource* entry = mpEntries[i];
        if (entry == nullptr) continue;
        if (entry->isKindOf(&rArchive::DTI)) {
            total += 8 * static_cast<const rArchive*>(entry)->getResourceNum() + 8;
        } else {
            total += entry->getSize();
        }
    }
    return total;
}

bool rArchive::allocateEntries(u32 count) {
    if (count == 0) return true;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    void* block = allocator != nullptr ? allocator->alloc(sizeof(cResource*) * count, 16) : nullptr;
    if (block == nullptr) return false;
    std::memset(block, 0, sizeof(cResource*) * count);
    mpEntries = static_cast<cResource**>(block);
    mEntryCount = count;
    return true;
}

void rArchive::releaseEntries() {
    sResource* manager = sResource::getInstance();
    if (mpEntries != nullptr) {
        for (u32 i = 0; i < mEntryCount; ++i) {
            if (mpEntries[i] != nullptr && manager != nullptr) manager->release(mpEntries[i]);
        }
        kxAllocatorOf(&DTI)->free(mpEntries);
    }
    mpEntries = nullptr;
    mEntryCount = 0;
    mEnciphered = 0;
}

bool rArchive::load(KxStream& stream) {
    releaseEntries();
    Header header{};
    if (stream.read(&header, sizeof(header)) != sizeof(header)) return false;
    const Kind kind = kindOf(header);
    if (kind == Kind::none || header.mVersion != VERSION) return false;
    if (kind == Kind::enciphered) {
        // No deciphering key exists: the archive cannot be read.
        mEnciphered = 1;
        addState(STATE_CANCELLED);
        return false;
    }
    if (!allocateEntries(header.mCount)) return false;
    if (mEntryCount == 0) return true;
    if (kind == Kind::keys) return loadKeys(stream);

    const u32 tableSize = static_cast<u32>(sizeof(TableEntry)) * mEntryCount;
    TemporaryBlock table(tableSize);
    if (table.get() == nullptr || stream.read(table.get(), tableSize) != tableSize) return false;
    const TableEntry* entries = static_cast<const TableEntry*>(table.get());
    // Offsets and sizes decide where the readers wait for data: a table that
    // points outside the file or backwards is refused before any is read.
    if (!isTableSound(entries, mEntryCount, stream.getSize())) return false;
    return chooseSequential(stream) ? loadSequential(stream, entries) : loadStreaming(stream, entries);
}

bool rArchive::loadKeys(KxStream& stream) {
    const u32 size = 8 * mEntryCount;
    TemporaryBlock keys(size);
    if (keys.get() == nullptr || stream.read(keys.get(), size) != size) return false;
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    const u64* key = static_cast<const u64*>(keys.get());
    for (u32 i = 0; i < mEntryCount; ++i) mpEntries[i] = manager->findResource(key[i]);
    return true;
}

bool rArchive::chooseSequential(const KxStream& stream) const {
    // The streaming table has a fixed size; larger archives unpack in order.
    return (mAttr & ATTR_BACKGROUND) != 0 || !stream.isAsync() || mEntryCount > sResource::STREAM_CAPACITY;
}

bool rArchive::loadSequential(KxStream& stream, const TableEntry* table) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    DecompressStream entryStream(&stream, this);
    if (!entryStream.isValid()) return false;
    for (u32 i = 0; i < mEntryCount; ++i) {
        if ((getState() & STATE_CANCELLED) != 0) {
            unload();
            return false;
        }
        const TableEntry& entry = table[i];
        KxDTI* record = sResource::resourceClassById(entry.mClassId);
        if (record == nullptr) return false;
        if (!entryStream.beginEntry(entry.mOffset, entry.mPackedSize, entry.unpackedSize())) return false;
        mpEntries[i] = manager->loadFromStream(entryStream, record, entry.mPath,
                                               entryQuality(entry.quality(), getQuality()));
        entryStream.close();
        if (mpEntries[i] == nullptr) return false;
    }
    return true;
}

bool rArchive::loadStreaming(KxStream& stream, const TableEntry* table) {
    sResource* manager = sResource::getInstance();
    if (manager == nullptr) return false;
    const u32 first = table[0].mOffset;
    stream.seek(static_cast<s32>(first), KxStream::FROM_START);
    manager->beginStream(&stream);
    for (u32 i = 0; i < mEntryCount; ++i) {
        const TableEntry& entry = table[i];
        KxDTI* record = sResource::resourceClassById(entry.mClassId);
        if (record == nullptr) continue;
        mpEntries[i] = manager->addStreamEntry(entry.mPath, record, entry.mOffset - first, entry.mPackedSize,
                                               entry.unpackedSize(), entryQuality(entry.quality(), getQuality()));
    }
    if (manager->streamArchive(this)) return true;
    unload();
    return false;
}

void rArchive::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::accessor<&rArchive::getResourceNum>(this, "ResourceNum", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&rArchive::getTotalSize>(this, "TotalSize", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mElapsedTime", KX_PROP_TYPE_F32, &mElapsedTime));
    list.add(KxProperty::arrayAccessor<&rArchive::getResourceObject, nullptr, &rArchive::getResourceNum>(
        this, "Resources", KX_PROP_TYPE_CLASSREF, KX_PROP_READONLY | KX_PROP_TRANSIENT));
}
