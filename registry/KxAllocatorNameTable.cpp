#include "registry/KxAllocatorNameTable.h"

#include <cstring>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxObject.h"
#include "registry/KxAllocatorNameList.h"

namespace {

constexpr u32 ALIGNMENT = 16;
constexpr u32 STARTUP_CAPACITY = 256;

void* allocDefault(u64 size) { return kxAllocatorSlots[KX_SLOT_DEFAULT]->alloc(size, ALIGNMENT); }
void freeDefault(void* block) { kxAllocatorSlots[KX_SLOT_DEFAULT]->free(block); }

// Cuts `text` at its innermost scope separator, the last "::" outside template
// brackets, leaving the enclosing scope's name. False when there is none.
bool cutInnermostScope(char* text) {
    s32 depth = 0;
    for (std::size_t i = std::strlen(text); i-- > 1;) {
        if (text[i] == '>') {
            ++depth;
        } else if (text[i] == '<') {
            --depth;
        } else if (text[i] == ':' && depth == 0) {
            text[text[i - 1] == ':' ? i - 1 : i] = '\0';
            return true;
        }
    }
    return false;
}

void assignSlot(KxDTI& record, s32 slot) {
    record.setAllocatorSlot(static_cast<u32>(slot) & KxDTI::SLOT_MASK);
    record.propagateAllocator();
}

}  // namespace

KxAllocatorNameTable::KxAllocatorNameTable(u32 capacity) {
    mppEntries = static_cast<Entry**>(allocDefault(u64(capacity) * sizeof(Entry*)));
    mCapacity = mppEntries != nullptr ? capacity : 0;
}

KxAllocatorNameTable::~KxAllocatorNameTable() {
    for (u32 i = 0; i < mCount; ++i) {
        freeDefault(mppEntries[i]->mpName);
        freeDefault(mppEntries[i]);
    }
    freeDefault(mppEntries);
}

u32 KxAllocatorNameTable::kxAllocatorTableAdd(const char* name, s32 slot) {
    if (mCount == mCapacity || name == nullptr) {
        return FULL;
    }
    const u64 length = std::strlen(name);
    void* entryBlock = allocDefault(sizeof(Entry));
    char* copy = static_cast<char*>(allocDefault(length + 1));
    if (entryBlock == nullptr || copy == nullptr) {
        freeDefault(entryBlock);
        freeDefault(copy);
        return FULL;
    }
    std::memcpy(copy, name, length + 1);
    mppEntries[mCount] = ::new (entryBlock) Entry{copy, slot};
    return mCount++;
}

s32 KxAllocatorNameTable::kxAllocatorTableFind(const char* name) const {
    if (name == nullptr) {
        return ABSENT;
    }
    for (u32 i = 0; i < mCount; ++i) {
        if (std::strcmp(mppEntries[i]->mpName, name) == 0) {
            return mppEntries[i]->mSlot;
        }
    }
    return ABSENT;
}

void KxAllocatorNameTable::kxAllocatorTableApply() const {
    KxDTI& root = KxObject::DTI;
    const s32 slot = kxAllocatorTableFind(root.getName());
    if (slot != ABSENT) {
        assignSlot(root, slot);
    }
    for (KxDTI* child = root.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        applyAllocatorTable(*child);
    }
}

void KxAllocatorNameTable::applyAllocatorTable(KxDTI& record) const {
    const s32 slot = slotFor(record);
    if (slot != ABSENT) {
        assignSlot(record, slot);
    }
    for (KxDTI* child = record.getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        applyAllocatorTable(*child);
    }
}

s32 KxAllocatorNameTable::slotFor(const KxDTI& record) const {
    s32 slot = kxAllocatorTableFind(record.getName());
    if (slot == ABSENT) {
        slot = slotFromAncestry(record.getParent());
    }
    if (slot == ABSENT && record.getName() != nullptr) {
        slot = slotFromScopes(record.getName());
    }
    return slot;
}

// The entry of `record` or of its nearest ancestor that has one, KxObject's
// record and the root excluded (KxObject's own entry is applied first).
s32 KxAllocatorNameTable::slotFromAncestry(const KxDTI* record) const {
    for (; record != nullptr && record != &KxObject::DTI && record != &kxClassRoot; record = record->getParent()) {
        const s32 slot = kxAllocatorTableFind(record->getName());
        if (slot != ABSENT) {
            return slot;
        }
    }
    return ABSENT;
}

s32 KxAllocatorNameTable::slotFromScopes(const char* name) const {
    const std::size_t length = std::strlen(name);
    if (length > MAX_NAME_LENGTH) {
        return ABSENT;
    }
    char scope[MAX_NAME_LENGTH + 1];
    std::memcpy(scope, name, length + 1);
    while (cutInnermostScope(scope)) {
        s32 slot = kxAllocatorTableFind(scope);
        if (slot == ABSENT) {
            slot = slotFromAncestry(kxClassRoot.findByName(scope));
        }
        if (slot != ABSENT) {
            return slot;
        }
    }
    return ABSENT;
}

void kxAssignClassAllocators() {
    KxAllocatorNameTable table(STARTUP_CAPACITY);
    for (const KxAllocatorNameAssignment& entry : kxAllocatorNameList) {
        table.kxAllocatorTableAdd(entry.mpName, entry.mSlot);
    }
    table.kxAllocatorTableApply();
}
