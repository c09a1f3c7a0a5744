// Writing the binary object form: the objects are collected first (which
// builds the class table and the name pool), then the header, the class
// table and the nested object records are written.
#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/object/KxDTI.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "core/serial/KxObjectBinaryForm.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/math/KxOscillator.h"
#include "core/property/KxPropertyList.h"
#include "core/io/KxStream.h"
#include "core/memory/KxTemporaryMemory.h"

using namespace nKxObjectBinaryForm;

namespace {

constexpr u32 kWriterBufferSize = 4096;
constexpr u32 kWriterReferences = 4096;
constexpr u32 kMaxWrittenClasses = 4096;
constexpr u64 kNamePoolSize = 1048576;
constexpr u64 kFirstPoolSize = 4096;
constexpr u32 kWriterBlockAlignment = 16;
constexpr u32 kLargestFixedValue = 160;

u32 typeWordOf(const KxProperty& descriptor) {
    const u32 attributes = (descriptor.mAttr >> 16) & 0xFF;
    return (descriptor.getType() & TYPE_CODE_MASK) | attributes << TYPE_ATTR_SHIFT |
           (descriptor.valueSize() & TYPE_SIZE_MASK) << TYPE_SIZE_SHIFT;
}

u32 countSelected(const KxPropertyList& list, s32 mode) {
    u32 count = 0;
    for (const KxProperty* d = list.first(); d != nullptr; d = d->mNext) {
        count += KxObjectSerializer::isSelected(*d, mode) ? 1 : 0;
    }
    return count;
}

u64 paddedPoolLength(u64 length) { return (length + POOL_ALIGNMENT - 1) & ~u64{POOL_ALIGNMENT - 1}; }

const char* nameOf(const KxProperty& descriptor) { return descriptor.mName != nullptr ? descriptor.mName : ""; }

}  // namespace

bool KxObjectSerializer::writeBinary(KxStream* stream, u16 type, KxObject* root, s32 mode, const KxDTI* rootClass) {
    if (stream == nullptr || !stream->canWrite()) {
        return false;
    }
    KxBinaryWriter writer(stream, kWriterBufferSize, kWriterReferences);
    const bool written = writeBinaryHeader(writer, type, root, mode, rootClass);
    return writer.flush() && written;
}

bool KxObjectSerializer::writeBinaryHeader(KxBinaryWriter& writer, u16 type, KxObject* root, s32 mode,
                                           const KxDTI* rootClass) {
    mMode = mode;
    mpWriteRoot = root;
    mpWriteRootClass = rootClass;
    mWriteFailed = false;
    const bool written = beginObjectTable() && beginClassTable() && collectObjects(root, rootClass, 0) &&
                         writeForm(writer, type, root);
    endObjectTable();
    endClassTable();
    mpWriteRoot = nullptr;
    mpWriteRootClass = nullptr;
    return written && !writer.hasFailed();
}

bool KxObjectSerializer::writeForm(KxBinaryWriter& writer, u16 type, KxObject* root) {
    u64 tableSize = 0;
    if (!classTableSize(tableSize)) {
        return false;
    }
    const u32 headerPosition = writer.tell();
    writer.writeBytes(MAGIC, sizeof(MAGIC));
    writer.writeU16(VERSION);
    writer.writeU16(type);
    writer.writeU32(0);  // the object count, known at the end
    writer.writeU32(0);
    writer.writeU32(mClassCount);
    writer.writeU32(static_cast<u32>(tableSize));
    if (!writeClassTable(writer, static_cast<u32>(tableSize))) {
        return false;
    }
    // The file's indices are given afresh, in writing order.
    restartObjectTable();
    writeObject(writer, root, true, 0);
    if (mWriteFailed || writer.hasFailed()) {
        return false;
    }
    const u32 end = writer.tell();
    const u32 countPosition = headerPosition + HEADER_OBJECT_COUNT_OFFSET;
    if (countPosition > 0x7FFFFFFF || end > 0x7FFFFFFF ||
        writer.seek(static_cast<s32>(countPosition), KxStream::FROM_START) != countPosition) {
        return false;
    }
    writer.writeU32(static_cast<u32>(mObjectCount));
    return writer.seek(static_cast<s32>(end), KxStream::FROM_START) == end;
}

bool KxObjectSerializer::beginClassTable() {
    endClassTable();
    const u64 pointerBytes = u64{kMaxWrittenClasses} * sizeof(ClassEntry*);
    mpClasses = static_cast<ClassEntry**>(kxTemporaryAlloc(pointerBytes, kWriterBlockAlignment));
    return mpClasses != nullptr;
}

void KxObjectSerializer::endClassTable() {
    for (u32 i = 0; i < mClassCount; ++i) {
        kxTemporaryFree(mpClasses[i]->mpLayout);
    }
    if (mpClassTableBlock != nullptr) {
        // Read from a file: the pointers and the entries are one block.
        kxTemporaryFree(mpClassTableBlock);
        mpClassTableBlock = nullptr;
    } else if (mpClasses != nullptr) {
        for (u32 i = 0; i < mClassCount; ++i) {
            kxTemporaryFree(mpClasses[i]);
        }
        kxTemporaryFree(mpClasses);
    }
    kxTemporaryFree(mpNamePool);
    mClassIndex.release();
    mpClasses = nullptr;
    mpNamePool = nullptr;
    mClassCount = 0;
    mNamePoolLength = 0;
    mNamePoolCapacity = 0;
}

bool KxObjectSerializer::collectObjects(KxObject* object, const KxDTI* rootClass, u32 depth) {
    if (object == nullptr) {
        return true;
    }
    if (depth >= MAX_GRAPH_DEPTH) {
        return false;
    }
    const u32 id = rootClass != nullptr ? rootClass->getId() : object->getDTI()->getId();
    // Each object is visited once, which also ends cycles.
    if (findObjectIndex(object) >= 0) {
        return true;
    }
    if (addObject(object) < 0) {
        return false;
    }
    KxPropertyList list;
    object->buildPropertyList(list);
    if (findClassEntry(id) < 0 && !addClassEntry(id, list)) {
        return false;
    }
    for (KxProperty* d = list.first(); d != nullptr; d = d->mNext) {
        const u16 type = d->getType();
        if ((type != KX_PROP_TYPE_CLASS && type != KX_PROP_TYPE_CLASSREF) || !isSelected(*d, mMode)) {
            continue;
        }
        // Objects held only by reference are collected too, so that their classes are in the table.
        const u32 count = d->isArray() ? d->getArrayCount() : 1;
        for (u32 e = 0; e < count; ++e) {
            d->mIndex = e;
            if (!collectObjects(d->getObject(), nullptr, depth + 1)) {
                return false;
            }
        }
    }
    return true;
}

s32 KxObjectSerializer::findClassEntry(u32 id) const {
    // Every entry of a write is indexed (its ids differ); a table read from
    // a file is not.
    if (mClassIndex.size() == mClassCount) {
        return mClassIndex.find(id);
    }
    for (u32 i = 0; i < mClassCount; ++i) {
        if (mpClasses[i]->mId == id) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

bool KxObjectSerializer::addClassEntry(u32 id, const KxPropertyList& list) {
    const u32 count = countSelected(list, mMode);
    if (mClassCount >= kMaxWrittenClasses || count > CLASS_PROPERTY_COUNT_MASK) {
        return false;
    }
    const u64 bytes = sizeof(ClassEntry) + u64{count} * sizeof(ClassProperty);
    ClassEntry* entry = static_cast<ClassEntry*>(kxTemporaryAlloc(bytes, kWriterBlockAlignment));
    if (entry == nullptr) {
        return false;
    }
    *entry = {nullptr, id, count, reinterpret_cast<ClassProperty*>(entry + 1), false};
    u32 i = 0;
    for (const KxProperty* d = list.first(); d != nullptr; d = d->mNext) {
        if (!isSelected(*d, mMode)) {
            continue;
        }
        u32 offset = 0;
        if (d->getType() > TYPE_CODE_MASK || !poolName(nameOf(*d), offset)) {
            kxTemporaryFree(entry);
            return false;
        }
        entry->mpProperties[i++] = {nullptr, offset, typeWordOf(*d)};
    }
    // Without memory for the index, searches scan the entries instead.
    mClassIndex.insert(id, static_cast<s32>(mClassCount));
    mpClasses[mClassCount++] = entry;
    return true;
}

bool KxObjectSerializer::poolName(const char* name, u32& offset) {
    for (u64 at = 0; at < mNamePoolLength; at += std::strlen(mpNamePool + at) + 1) {
        if (std::strcmp(mpNamePool + at, name) == 0) {
            offset = static_cast<u32>(at);
            return true;
        }
    }
    const u64 length = std::strlen(name) + 1;
    if (length > kNamePoolSize - mNamePoolLength || !reservePool(mNamePoolLength + length)) {
        return false;
    }
    std::memcpy(mpNamePool + mNamePoolLength, name, length);
    offset = static_cast<u32>(mNamePoolLength);
    mNamePoolLength += length;
    return true;
}

// The pool grows by doubling up to its limit; names are kept by offset.
bool KxObjectSerializer::reservePool(u64 needed) {
    if (needed <= mNamePoolCapacity) {
        return true;
    }
    u64 capacity = mNamePoolCapacity < kFirstPoolSize ? kFirstPoolSize : mNamePoolCapacity;
    while (capacity < needed) {
        capacity *= 2;
    }
    char* pool = static_cast<char*>(kxTemporaryAlloc(capacity, kWriterBlockAlignment));
    if (pool == nullptr) {
        return false;
    }
    if (mNamePoolLength != 0) {
        std::memcpy(pool, mpNamePool, mNamePoolLength);
    }
    kxTemporaryFree(mpNamePool);
    mpNamePool = pool;
    mNamePoolCapacity = capacity;
    return true;
}

bool KxObjectSerializer::classTableSize(u64& size) const {
    size = u64{mClassCount} * CLASS_OFFSET_SIZE + paddedPoolLength(mNamePoolLength);
    for (u32 i = 0; i < mClassCount; ++i) {
        size += CLASS_ENTRY_SIZE + u64{mpClasses[i]->mPropertyCount} * CLASS_PROPERTY_SIZE;
    }
    return size <= 0x7FFFFFFF - HEADER_SIZE;
}

bool KxObjectSerializer::writeClassTable(KxBinaryWriter& writer, u32 tableSize) {
    const u64 poolBytes = paddedPoolLength(mNamePoolLength);
    const u64 namesBase = tableSize - poolBytes;
    if (!writer.pushScope()) {
        return false;
    }
    for (u32 i = 0; i < mClassCount; ++i) {
        writer.writeReference(mpClasses[i]);
    }
    for (u32 i = 0; i < mClassCount; ++i) {
        const ClassEntry& entry = *mpClasses[i];
        writer.defineReference(&entry);
        writer.writePointer(entry.mId);
        writer.writeU32(entry.mPropertyCount);
        writer.writeU32(0);
        for (u32 p = 0; p < entry.mPropertyCount; ++p) {
            writer.writePointer(namesBase + entry.mpProperties[p].mNameOffset);
            writer.writeU32(entry.mpProperties[p].mTypeWord);
            for (u32 word = 0; word < (CLASS_PROPERTY_SIZE - 12) / 4; ++word) {
                writer.writeU32(0);
            }
        }
    }
    if (mNamePoolLength != 0) {
        writer.writeBytes(mpNamePool, static_cast<u32>(mNamePoolLength));
    }
    for (u64 pad = mNamePoolLength; pad < poolBytes; ++pad) {
        writer.writeU8(0);
    }
    writer.popScope();
    return !writer.hasFailed();
}

u32 KxObjectSerializer::classIndexOf(const KxObject* object) const {
    // The root may be written under another class record; its entry is the first.
    if (object == mpWriteRoot && mpWriteRootClass != nullptr) {
        return 0;
    }
    return findClassIndex(object);
}

void KxObjectSerializer::writeObject(KxBinaryWriter& writer, KxObject* object, bool withBody, u32 depth) {
    if (mWriteFailed) {
        return;
    }
    if (object == nullptr) {
        writer.writeU32(NULL_TAG);
        return;
    }
    const u32 classIndex = classIndexOf(object);
    s32 index = findObjectIndex(object);
    if (index < 0) {
        index = addObject(object);
    }
    if (index < 0 || static_cast<u32>(index) >= MAX_OBJECTS || classIndex >= mClassCount) {
        mWriteFailed = true;
        return;
    }
    const bool body = withBody && (mpObjects[index].mWord & ENTRY_MARK) == 0;
    writer.writeU32(static_cast<u32>(index) << TAG_INDEX_SHIFT | classIndex << TAG_CLASS_SHIFT | (body ? TAG_BODY : 0));
    if (!body) {
        return;
    }
    if (depth >= MAX_BODY_DEPTH || !writer.pushScope()) {
        mWriteFailed = true;
        return;
    }
    // The body size: measured from its own first byte, the scope's base.
    writer.writeReference(object);
    markWritten(index);
    KxPropertyList list;
    object->buildPropertyList(list);
    if (!matchesClassEntry(list, *mpClasses[classIndex])) {
        mWriteFailed = true;
        return;
    }
    for (KxProperty* d = list.first(); d != nullptr && !mWriteFailed; d = d->mNext) {
        if (isSelected(*d, mMode)) {
            writeProperty(writer, *d, depth);
        }
    }
    writer.defineReference(object);
    writer.popScope();
}

bool KxObjectSerializer::matchesClassEntry(const KxPropertyList& list, const ClassEntry& entry) const {
    u32 i = 0;
    for (const KxProperty* d = list.first(); d != nullptr; d = d->mNext) {
        if (!isSelected(*d, mMode)) {
            continue;
        }
        if (i >= entry.mPropertyCount) {
            return false;
        }
        const ClassProperty& stored = entry.mpProperties[i++];
        if (d->getType() != typeWordCode(stored.mTypeWord) || std::strcmp(nameOf(*d), mpNamePool + stored.mNameOffset) != 0) {
            return false;
        }
    }
    return i == entry.mPropertyCount;
}

void KxObjectSerializer::writeProperty(KxBinaryWriter& writer, KxProperty& descriptor, u32 depth) {
    const u32 count = descriptor.isArray() ? descriptor.getArrayCount() : 1;
    writer.writeU32(count);
    const Form form = formOf(descriptor.getType());
    if (form.mShape == Shape::RAW && descriptor.valueSize() == 0) {
        return;
    }
    for (u32 e = 0; e < count && !mWriteFailed; ++e) {
        descriptor.mIndex = e;
        writeValue(writer, descriptor, depth);
    }
}

void KxObjectSerializer::writeValue(KxBinaryWriter& writer, const KxProperty& descriptor, u32 depth) {
    switch (formOf(descriptor.getType()).mShape) {
        case Shape::OBJECT:
            writeObject(writer, descriptor.getObject(), (descriptor.mAttr & KX_PROP_REFERENCE) == 0, depth + 1);
            break;
        case Shape::TEXT:
            writer.writeString(descriptor.getText());
            break;
        case Shape::DESCRIPTOR:
            writeOwnerTag(writer, descriptor);
            break;
        case Shape::CUSTOM:
            writeCustomValue(writer, descriptor);
            break;
        case Shape::FIXED:
            writeFixedValue(writer, descriptor);
            break;
        case Shape::RAW: {
            // No form of its own: the value as stored, so that readers can pass over it.
            alignas(16) u8 value[kLargestFixedValue] = {};
            KxProperty::Layout layout;
            if (rawLayoutOf(descriptor.valueSize(), layout)) {
                descriptor.readLayout(layout, value);
                writer.writeBytes(value, descriptor.valueSize());
            }
            break;
        }
    }
}

void KxObjectSerializer::writeFixedValue(KxBinaryWriter& writer, const KxProperty& descriptor) {
    const Form form = formOf(descriptor.getType());
    alignas(16) u8 value[kLargestFixedValue] = {};
    switch (descriptor.getType()) {
        case KX_PROP_TYPE_BOOL:
            value[0] = descriptor.getU8() != 0 ? 1 : 0;
            break;
        case KX_PROP_TYPE_MATRIX33: {
            KxMatrix44 m;
            descriptor.getMatrix(m);
            const f32 rows[12] = {m.m[0][0], m.m[0][1], 0.0f, 0.0f, m.m[1][0], m.m[1][1], 0.0f, 0.0f,
                                  m.m[3][0], m.m[3][1], 1.0f, 0.0f};
            std::memcpy(value, rows, sizeof(rows));
            break;
        }
        case KX_PROP_TYPE_OSCILLATOR: {
            KxOscillator oscillator;
            descriptor.getOscillator(oscillator);
            oscillator.store(value);
            break;
        }
        default:
            descriptor.readLayout(form.mLayout, value);
            break;
    }
    writer.writeBytes(value, form.mSize);
}

void KxObjectSerializer::writeOwnerTag(KxBinaryWriter& writer, const KxProperty& descriptor) {
    KxProperty referenced;
    descriptor.getProperty(referenced);
    KxObject* owner = static_cast<KxObject*>(referenced.mOwner);
    u32 tag = NULL_TAG;
    if (owner != nullptr) {
        // An owner not met yet gets its index here, as a reference before a body does.
        s32 index = findObjectIndex(owner);
        if (index < 0) {
            index = addObject(owner);
        }
        if (index >= 0 && static_cast<u32>(index) < MAX_OBJECTS) {
            tag = static_cast<u32>(index) << TAG_INDEX_SHIFT | classIndexOf(owner) << TAG_CLASS_SHIFT;
        }
    }
    writer.writeU32(tag);
    writer.writeU8(static_cast<u8>(referenced.getType() & TYPE_CODE_MASK));
    writer.writeString(nameOf(referenced));
}

void KxObjectSerializer::writeCustomValue(KxBinaryWriter& writer, const KxProperty& descriptor) {
    KxPropertyTypeHandler* handler = kxCustomPropertyType(descriptor.getType());
    KxPropertyTextPair pairs[TEXT_PAIR_COUNT] = {};
    u32 count = handler != nullptr ? handler->toText(descriptor, pairs) : 0;
    if (count > TEXT_PAIR_COUNT) {
        count = TEXT_PAIR_COUNT;
    }
    writer.writeU8(static_cast<u8>(count));
    for (u32 i = 0; i < count; ++i) {
        writer.writeString(pairs[i].mpValue != nullptr ? pairs[i].mpValue : "");
    }
}
