#include "gui/font/rGUIIconInfo.h"

#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "gui/system/GUIResourceBlock.h"

KX_DEFINE_CLASS(rGUIIconInfo, cResource, 0);

rGUIIconInfo::rGUIIconInfo() { mAttr = ATTR_NATIVE; }

rGUIIconInfo::~rGUIIconInfo() { releaseData(); }

void* rGUIIconInfo::allocData(u64 size) { return nGUI::allocClassBlock(rGUIIconInfo::DTI, size); }

void rGUIIconInfo::freeData(void* block) { nGUI::freeClassBlock(rGUIIconInfo::DTI, block); }

void rGUIIconInfo::releaseData() {
    freeData(mpNames);
    mpNames = nullptr;
    freeData(mpTable);
    mpTable = nullptr;
}

u32 rGUIIconInfo::getEntryCount() const {
    u32 count = 0;
    for (const Entry* entry = mpTable; entry != nullptr && entry->mpName != nullptr; ++entry) ++count;
    return count;
}

bool rGUIIconInfo::load(KxStream& stream) {
    releaseData();
    nGUI::ResourceReader file(stream);
    if (!file.readMagic(MAGIC)) return false;
    KxBoundedReader& in = file.in();
    mVersion = in.readU32();
    const u32 count = in.readU32();
    // The values and the name block's size must follow in the file.
    if (in.hasFailed() || mVersion != VERSION || u64{count} * 4 > in.remaining()) return false;
    Entry* table = static_cast<Entry*>(allocData((u64{count} + 1) * sizeof(Entry)));
    if (table == nullptr) return false;
    table[count] = Entry{nullptr, 0};
    if (count == 0) {
        mpTable = table;
        return true;
    }
    for (u32 i = 0; i < count; ++i) table[i].mValue = in.readU32();
    const u32 namesSize = in.readU32();
    char* names = namesSize != 0 && namesSize <= in.remaining() ? static_cast<char*>(allocData(namesSize)) : nullptr;
    if (names == nullptr || !in.read(names, namesSize)) {
        freeData(names);
        freeData(table);
        return false;
    }
    // Entry i names the text that starts where the previous one ended; all
    // of them must end inside the block.
    u32 at = 0;
    for (u32 i = 0; i < count; ++i) {
        const void* end = at < namesSize ? std::memchr(names + at, '\0', namesSize - at) : nullptr;
        if (end == nullptr) {
            freeData(names);
            freeData(table);
            return false;
        }
        table[i].mpName = names + at;
        at = static_cast<u32>(static_cast<const char*>(end) - names) + 1;
    }
    mpTable = table;
    mpNames = names;
    return true;
}

bool rGUIIconInfo::save(KxStream& stream) {
    KxBinaryWriter out(&stream, 4096, 4096);
    const u32 count = getEntryCount();
    out.writeU32(MAGIC);
    out.writeU32(mVersion);
    out.writeU32(count);
    if (count != 0) {
        u32 namesSize = 0;
        for (u32 i = 0; i < count; ++i) {
            out.writeU32(mpTable[i].mValue);
            namesSize += static_cast<u32>(std::strlen(mpTable[i].mpName)) + 1;
        }
        out.writeU32(namesSize);
        for (u32 i = 0; i < count; ++i) {
            out.writeBytes(mpTable[i].mpName, static_cast<u32>(std::strlen(mpTable[i].mpName)) + 1);
        }
    }
    out.flush();
    return true;
}

bool rGUIIconInfo::copyTable(Entry** outTable, char** outNames, KxAllocator* allocator) const {
    if (outTable == nullptr || outNames == nullptr || allocator == nullptr) return false;
    const u32 count = getEntryCount();
    u64 namesSize = 0;
    for (u32 i = 0; i < count; ++i) namesSize += std::strlen(mpTable[i].mpName) + 1;
    auto* table = static_cast<Entry*>(allocator->allocTagged((u64{count} + 1) * sizeof(Entry), 16, DTI.getId()));
    char* names = namesSize != 0 ? static_cast<char*>(allocator->allocTagged(namesSize, 16, DTI.getId())) : nullptr;
    if (table == nullptr || (namesSize != 0 && names == nullptr)) {
        if (table != nullptr) allocator->free(table);
        if (names != nullptr) allocator->free(names);
        *outTable = nullptr;
        *outNames = nullptr;
        return false;
    }
    char* at = names;
    for (u32 i = 0; i < count; ++i) {
        const size_t length = std::strlen(mpTable[i].mpName) + 1;
        std::memcpy(at, mpTable[i].mpName, length);
        table[i] = Entry{at, mpTable[i].mValue};
        at += length;
    }
    table[count] = Entry{nullptr, 0};
    *outTable = table;
    *outNames = names;
    return true;
}
