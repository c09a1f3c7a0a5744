// The serialiser context: the object table, selection, the creation policy
// and the XML form's reference count.
#include "core/serial/KxObjectSerializer.h"

#include <cstdint>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/object/KxDTI.h"
#include "core/object/KxObject.h"
#include "core/serial/KxObjectBinaryForm.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/system/KxThread.h"

namespace {

constexpr u32 kTableAlignment = 16;
constexpr s32 kFirstGrowth = 16;
constexpr s32 kFirstAllocation = 256;
constexpr s32 kMaxCapacity = 1 << 24;
constexpr u32 kRefusedCapacity = 32;

// Families that a file never gets created: they own operating-system
// resources or memory that data has no business creating.
constinit const KxDTI* gRefused[kRefusedCapacity] = {&KxStream::DTI, &KxAllocator::DTI, &KxThread::DTI};
constinit u32 gRefusedCount = 3;

bool derivesFrom(const KxDTI* record, const KxDTI* base) {
    for (const KxDTI* r = record; r != nullptr; r = r->getParent()) {
        if (r == base) {
            return true;
        }
    }
    return false;
}

KxObjectSerializer::ObjectEntry* takeClearedTable(s32 capacity) {
    const u64 bytes = static_cast<u64>(capacity) * sizeof(KxObjectSerializer::ObjectEntry);
    void* block = kxTemporaryAlloc(bytes != 0 ? bytes : kTableAlignment, kTableAlignment);
    if (block != nullptr) {
        std::memset(block, 0, bytes);
    }
    return static_cast<KxObjectSerializer::ObjectEntry*>(block);
}

}  // namespace

bool kxRefuseSerializedClass(const KxDTI* base) {
    if (base == nullptr || gRefusedCount >= kRefusedCapacity) {
        return false;
    }
    gRefused[gRefusedCount++] = base;
    return true;
}

bool kxIsSerializedClassRefused(const KxDTI* record) {
    for (u32 i = 0; i < gRefusedCount; ++i) {
        if (derivesFrom(record, gRefused[i])) {
            return true;
        }
    }
    return false;
}

KxObjectSerializer::~KxObjectSerializer() {
    endObjectTable();
    endClassTable();
}

void KxObjectSerializer::init(s32 capacity) { mCapacity = capacity > 0 ? capacity : 0; }

bool KxObjectSerializer::beginObjectTable() {
    endObjectTable();
    mAllocated = mCapacity < kFirstAllocation ? mCapacity : kFirstAllocation;
    mpObjects = takeClearedTable(mAllocated);
    if (mpObjects == nullptr) {
        mAllocated = 0;
    }
    mObjectIndexValid = mpObjects != nullptr;
    return mpObjects != nullptr;
}

void KxObjectSerializer::endObjectTable() {
    kxTemporaryFree(mpObjects);
    mpObjects = nullptr;
    mObjectCount = 0;
    mAllocated = 0;
    mObjectIndex.release();
    mObjectIndexValid = false;
}

void KxObjectSerializer::restartObjectTable() {
    mObjectCount = 0;
    mObjectIndex.clear();
    mObjectIndexValid = true;
}

// The table is allocated as far as it is used: entries past the allocated
// ones are empty, so a large capacity costs nothing until it is reached.
bool KxObjectSerializer::reserveEntries(s32 needed) {
    if (needed <= mAllocated) {
        return mpObjects != nullptr;
    }
    if (needed > mCapacity) {
        return false;
    }
    s32 allocated = mAllocated < kFirstAllocation ? kFirstAllocation : mAllocated;
    while (allocated < needed) {
        allocated *= 2;
    }
    allocated = allocated < mCapacity ? allocated : mCapacity;
    ObjectEntry* table = takeClearedTable(allocated);
    if (table == nullptr) {
        return false;
    }
    if (mpObjects != nullptr) {
        std::memcpy(table, mpObjects, static_cast<u64>(mAllocated) * sizeof(ObjectEntry));
        kxTemporaryFree(mpObjects);
    }
    mpObjects = table;
    mAllocated = allocated;
    return true;
}

s32 KxObjectSerializer::addObject(KxObject* object) {
    if (mObjectCount >= mCapacity) {
        // A full table doubles.
        if (mCapacity >= kMaxCapacity) {
            return -1;
        }
        mCapacity = mCapacity < kFirstGrowth ? kFirstGrowth : mCapacity * 2;
    }
    if (!reserveEntries(mObjectCount + 1)) {
        return -1;
    }
    mpObjects[mObjectCount] = {object, 0};
    if (mObjectIndexValid && object != nullptr) {
        mObjectIndexValid = mObjectIndex.insert(reinterpret_cast<uintptr_t>(object), mObjectCount);
    }
    return mObjectCount++;
}

s32 KxObjectSerializer::scanObjects(const KxObject* object) const {
    for (s32 i = 0; i < mObjectCount; ++i) {
        if (mpObjects[i].mpObject == object) {
            return i;
        }
    }
    return -1;
}

// Rebuilds the index from the entries in use after a store replaced one;
// false when it cannot be had (no memory), and searches then scan.
bool KxObjectSerializer::indexObjects() const {
    if (mObjectIndexValid) {
        return true;
    }
    mObjectIndex.clear();
    bool complete = true;
    for (s32 i = 0; i < mObjectCount && complete; ++i) {
        if (mpObjects[i].mpObject != nullptr) {
            complete = mObjectIndex.insert(reinterpret_cast<uintptr_t>(mpObjects[i].mpObject), i);
        }
    }
    mObjectIndexValid = complete;
    return complete;
}

s32 KxObjectSerializer::findObjectIndex(const KxObject* object) const {
    if (object == nullptr || !indexObjects()) {
        return scanObjects(object);
    }
    return mObjectIndex.find(reinterpret_cast<uintptr_t>(object));
}

KxObject* KxObjectSerializer::objectAt(s32 index) const {
    return index >= 0 && index < mAllocated ? mpObjects[index].mpObject : nullptr;
}

bool KxObjectSerializer::wasDeleted(s32 index) const {
    return index >= 0 && index < mObjectCount && (mpObjects[index].mWord & ENTRY_MARK) != 0;
}

bool KxObjectSerializer::setObjectAt(s32 index, KxObject* object) {
    if (index < 0 || !reserveEntries(index + 1)) {
        return false;
    }
    mpObjects[index].mpObject = object;
    if (index >= mObjectCount) {
        mObjectCount = index + 1;
    }
    mObjectIndexValid = false;
    return true;
}

bool KxObjectSerializer::forgetObject(const KxObject* object) {
    // One pass: a given object is kept whole; a made one loses every entry.
    for (s32 i = 0; i < mObjectCount; ++i) {
        if (mpObjects[i].mpObject == object && (mpObjects[i].mWord & ENTRY_GIVEN) != 0) return false;
    }
    for (s32 i = 0; i < mObjectCount; ++i) {
        if (mpObjects[i].mpObject == object) {
            mpObjects[i] = {nullptr, ENTRY_MARK};
            mObjectIndexValid = false;
        }
    }
    return true;
}

bool KxObjectSerializer::onDelete(void* context, KxObject* object) {
    auto* serializer = static_cast<KxObjectSerializer*>(context);
    if (serializer->mpTakeOverHook != nullptr && serializer->mpTakeOverHook(serializer->mpMadeContext, object)) {
        return true;
    }
    return !serializer->forgetObject(object);
}

KxObjectSerializer::ObjectEntry* KxObjectSerializer::entryAt(s32 index) {
    return mpObjects != nullptr && index >= 0 && index < mObjectCount ? &mpObjects[index] : nullptr;
}

void KxObjectSerializer::markWritten(s32 index) { mpObjects[index].mWord |= ENTRY_MARK; }

void KxObjectSerializer::clearMarks() {
    for (s32 i = 0; i < mObjectCount; ++i) {
        mpObjects[i].mWord &= ENTRY_COUNTER_MASK;
    }
}

bool KxObjectSerializer::passesMode(u32 attributes, s32 mode) {
    if (mode == MODE_CONFIG) {
        return (attributes & KX_PROP_CONFIG) != 0;
    }
    if (mode == MODE_NORMAL) {
        return (attributes & KX_PROP_CONFIG) == 0 || (attributes & KX_PROP_CONFIG_AND_NORMAL) != 0;
    }
    return true;
}

bool KxObjectSerializer::isSelected(const KxProperty& descriptor, s32 mode) {
    return (descriptor.mAttr & (KX_PROP_TRANSIENT | KX_PROP_NOWRITE)) == 0 && passesMode(descriptor.mAttr, mode);
}

void KxObjectSerializer::setAllowedClasses(const KxDTI* const* bases, u32 count) {
    mpAllowedClasses = count != 0 ? bases : nullptr;
    mAllowedClassCount = bases != nullptr ? count : 0;
}

bool KxObjectSerializer::mayCreate(const KxDTI* record, const KxDTI* expected) const {
    return record != nullptr && !record->isAbstract() && !kxIsSerializedClassRefused(record) &&
           fitsPolicy(record, expected);
}

bool KxObjectSerializer::fitsPolicy(const KxDTI* record, const KxDTI* expected) const {
    if (expected != nullptr && !derivesFrom(record, expected)) {
        return false;
    }
    if (mAllowedClassCount == 0) {
        return true;
    }
    for (u32 i = 0; i < mAllowedClassCount; ++i) {
        if (derivesFrom(record, mpAllowedClasses[i])) {
            return true;
        }
    }
    return false;
}

KxObject* KxObjectSerializer::objectForIndex(const char* className, s32 index, const KxDTI* expected) {
    if (wasDeleted(index)) {
        return nullptr;
    }
    if (KxObject* stored = objectAt(index)) {
        return expected == nullptr || stored->isKindOf(expected) ? stored : nullptr;
    }
    KxDTI* record = className != nullptr ? kxClassRoot.findByName(className) : nullptr;
    KxObject* object = mayCreate(record, expected) ? record->newInstance() : nullptr;
    if (mpObjects != nullptr && index >= 0 && index < mCapacity) {
        setObjectAt(index, object);
    }
    return object;
}

bool KxObjectSerializer::countReferences(KxObject* object, bool expand, s32 mode) {
    return countAt(object, expand, mode, 0);
}

bool KxObjectSerializer::countAt(KxObject* object, bool expand, s32 mode, u32 depth) {
    if (object == nullptr) {
        return true;
    }
    s32 index = findObjectIndex(object);
    if (index < 0 && (index = addObject(object)) < 0) {
        return false;
    }
    u32& word = mpObjects[index].mWord;
    if ((word & ENTRY_COUNTER_MASK) != ENTRY_COUNTER_MASK) {
        ++word;
    }
    if ((word & ENTRY_MARK) != 0 || !expand) {
        return true;
    }
    if (depth >= MAX_GRAPH_DEPTH) {
        return false;
    }
    word |= ENTRY_MARK;
    KxPropertyList list;
    object->buildPropertyList(list);
    for (KxProperty* descriptor = list.first(); descriptor != nullptr; descriptor = descriptor->mNext) {
        if ((descriptor->mAttr & KX_PROP_TRANSIENT) != 0 || !passesMode(descriptor->mAttr, mode)) {
            continue;
        }
        const u16 type = descriptor->getType();
        const bool isObject = type == KX_PROP_TYPE_CLASS || type == KX_PROP_TYPE_CLASSREF;
        const bool isDescriptor = type == KX_PROP_TYPE_PROPERTY || type == KX_PROP_TYPE_PROPERTYLIST;
        if (!isObject && !isDescriptor) {
            continue;
        }
        const u32 count = descriptor->isArray() ? descriptor->getArrayCount() : 1;
        for (u32 e = 0; e < count; ++e) {
            if (descriptor->isArray()) {
                descriptor->mIndex = e;
            }
            if (isObject) {
                const bool expandValue = (descriptor->mAttr & KX_PROP_REFERENCE) == 0;
                if (!countAt(descriptor->getObject(), expandValue, mode, depth + 1)) {
                    return false;
                }
                continue;
            }
            KxProperty referenced;
            descriptor->getProperty(referenced);
            const s32 owner = findObjectIndex(static_cast<const KxObject*>(referenced.mOwner));
            if (owner >= 0 && (mpObjects[owner].mWord & ENTRY_COUNTER_MASK) != ENTRY_COUNTER_MASK) {
                ++mpObjects[owner].mWord;
            }
        }
    }
    return true;
}

u32 KxObjectSerializer::findClassIndex(const KxObject* object) const {
    if (object == nullptr) {
        return nKxObjectBinaryForm::TAG_CLASS_MASK;
    }
    const s32 index = findClassEntry(object->getDTI()->getId());
    return index >= 0 ? static_cast<u32>(index) : nKxObjectBinaryForm::TAG_CLASS_MASK;
}

void KxObjectSerializer::resetTextPairs() {
    for (u32 i = 0; i < TEXT_PAIR_COUNT; ++i) {
        mValueBuffers[i][0] = '\0';
        mTextPairs[i] = {"", mValueBuffers[i]};
    }
}
