// Reading the binary object form. Stored properties are matched to the live
// class by type code and name in each object's own property list, so a class
// that changed since the file was written still reads it: added properties
// keep their constructor values, removed or retyped ones are passed over.
//
// Every index, offset, count and size from the file is checked before use:
// the header and class table must describe themselves consistently or the
// read gives null before any object exists; past them, a body is read only
// within its stated size (and what it leaves unread is passed over), element
// counts must fit the bytes left, elements beyond what the live field or
// accessor holds are passed over, and data that breaks its own sizes ends
// the read with null.
#include <cstdint>
#include <cstring>

#include "core/io/KxBinaryReader.h"
#include "core/io/KxBoundedReader.h"
#include "core/object/KxDTI.h"
#include "core/object/KxDeleteWatch.h"
#include "core/math/KxMatrix44.h"
#include "core/object/KxObject.h"
#include "core/serial/KxObjectBinaryForm.h"
#include "core/serial/KxObjectSerializer.h"
#include "core/math/KxOscillator.h"
#include "core/property/KxPropertyList.h"
#include "core/io/KxStream.h"
#include "core/text/KxString.h"
#include "core/memory/KxTemporaryMemory.h"

using namespace nKxObjectBinaryForm;

namespace {

constexpr u32 kReaderBufferSize = 4096;
constexpr u32 kTextCapacity = 512;  // 511 characters kept
constexpr u32 kReaderBlockAlignment = 16;
constexpr u32 kMaxClassTableSize = 16 * 1024 * 1024;
constexpr u32 kFirstTableStep = 4096;
constexpr u32 kReaderLargestFixedValue = 160;
constexpr u32 kBulkBytes = 1024;  // holds at least one element of every fixed form

u32 load32(const u8* p) {
    u32 value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

u64 load64(const u8* p) {
    u64 value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

u16 storedType(u32 typeWord) { return static_cast<u16>(typeWordCode(typeWord)); }

void skipText(KxBoundedReader& in) {
    char ignored[1];
    in.readText(ignored, sizeof(ignored));
}

}  // namespace

KxObject* KxObjectSerializer::readBinary(KxStream* stream, u16 type, KxObject* root, const KxDTI* expected) {
    if (stream == nullptr || !stream->canRead()) {
        return nullptr;
    }
    u64 available = KxBoundedReader::UNLIMITED;
    if (stream->canSeek() && stream->getSize() > stream->tell()) {
        available = stream->getSize() - stream->tell();
    }
    KxBinaryReader reader(stream, kReaderBufferSize);
    KxBoundedReader in(reader, available);
    return readForm(in, type, root, expected);
}

KxObject* KxObjectSerializer::readBinaryHeader(KxBinaryReader& reader, u16 type, KxObject* root,
                                               const KxDTI* expected) {
    KxBoundedReader in(reader);
    return readForm(in, type, root, expected);
}

KxObject* KxObjectSerializer::readForm(KxBoundedReader& in, u16 type, KxObject* root, const KxDTI* expected) {
    u8 header[HEADER_SIZE];
    if (!in.read(header, sizeof(header)) || std::memcmp(header, MAGIC, sizeof(MAGIC)) != 0) {
        return nullptr;
    }
    u16 version;
    u16 storedTypeCode;
    std::memcpy(&version, header + 4, sizeof(version));
    std::memcpy(&storedTypeCode, header + 6, sizeof(storedTypeCode));
    const u32 objectCount = load32(header + 8);
    if (version != VERSION || storedTypeCode != type || objectCount > MAX_OBJECTS ||
        !readClassTable(in, load32(header + 16), load32(header + 20))) {
        endClassTable();
        return nullptr;
    }
    mCapacity = static_cast<s32>(objectCount);
    KxObject* result = nullptr;
    const KxDeleteWatch watch(onDelete, this);
    if (beginObjectTable()) {
        resetTextPairs();
        result = readObject(in, root, expected, 0);
    }
    endObjectTable();
    endClassTable();
    return in.hasFailed() ? nullptr : result;
}

bool KxObjectSerializer::readClassTable(KxBoundedReader& in, u32 classCount, u32 tableSize) {
    endClassTable();
    if (classCount > MAX_CLASSES || tableSize < u64{classCount} * CLASS_OFFSET_SIZE ||
        tableSize > kMaxClassTableSize || tableSize > in.remaining()) {
        return false;
    }
    // Taken in growing steps, so that a size the data does not hold costs
    // no more memory than the data itself.
    u8* table = nullptr;
    u32 have = 0;
    bool read = true;
    while (read && have < tableSize) {
        const u32 step = have < kFirstTableStep ? kFirstTableStep : have;
        const u32 want = tableSize - have < step ? tableSize : have + step;
        u8* larger = static_cast<u8*>(kxTemporaryAlloc(want, kReaderBlockAlignment));
        read = larger != nullptr;
        if (read) {
            if (have != 0) {
                std::memcpy(larger, table, have);
            }
            read = in.read(larger + have, want - have);
            have = want;
        }
        kxTemporaryFree(table);
        table = larger;
    }
    const bool parsed = read && parseClassTable(table, classCount, tableSize);
    kxTemporaryFree(table);
    return parsed;
}

// Checks every entry and name offset of the file's table, finds each class
// record, and builds the entries in one block: the pointers, the entries,
// their properties and a copy of the table (for the names).
bool KxObjectSerializer::parseClassTable(const u8* table, u32 classCount, u32 tableSize) {
    // Every name ends inside the table when its last byte is a NUL, as the
    // writer's padded pool (or the zero words of an entry) always leaves it.
    if (tableSize != 0 && table[tableSize - 1] != 0) {
        return false;
    }
    u64 propertyTotal = 0;
    for (u32 i = 0; i < classCount; ++i) {
        const u64 offset = load64(table + u64{i} * CLASS_OFFSET_SIZE);
        if (offset > tableSize || tableSize - offset < CLASS_ENTRY_SIZE) {
            return false;
        }
        const u32 count = load32(table + offset + 8) & CLASS_PROPERTY_COUNT_MASK;
        if ((tableSize - offset - CLASS_ENTRY_SIZE) / CLASS_PROPERTY_SIZE < count) {
            return false;
        }
        for (u32 p = 0; p < count; ++p) {
            if (load64(table + offset + CLASS_ENTRY_SIZE + u64{p} * CLASS_PROPERTY_SIZE) >= tableSize) {
                return false;
            }
        }
        if (KxDTI::findById(load32(table + offset)) == nullptr) {
            return false;
        }
        propertyTotal += count;
    }
    const u64 bytes = u64{classCount} * (sizeof(ClassEntry*) + sizeof(ClassEntry)) +
                      propertyTotal * sizeof(ClassProperty) + tableSize;
    u8* block = static_cast<u8*>(kxTemporaryAlloc(bytes != 0 ? bytes : 1, kReaderBlockAlignment));
    if (block == nullptr) {
        return false;
    }
    mpClassTableBlock = block;
    mpClasses = reinterpret_cast<ClassEntry**>(block);
    ClassEntry* entries = reinterpret_cast<ClassEntry*>(block + u64{classCount} * sizeof(ClassEntry*));
    ClassProperty* properties = reinterpret_cast<ClassProperty*>(entries + classCount);
    char* names = reinterpret_cast<char*>(properties + propertyTotal);
    if (tableSize != 0) {
        std::memcpy(names, table, tableSize);
    }
    for (u32 i = 0; i < classCount; ++i) {
        const u64 offset = load64(table + u64{i} * CLASS_OFFSET_SIZE);
        const u8* stored = table + offset;
        ClassEntry& entry = entries[i];
        KxDTI* record = KxDTI::findById(load32(stored));
        // Whether the class may be created at all is asked once per class, not per object.
        const bool creatable = !record->isAbstract() && !kxIsSerializedClassRefused(record);
        entry = {record, load32(stored), load32(stored + 8) & CLASS_PROPERTY_COUNT_MASK, properties, creatable};
        for (u32 p = 0; p < entry.mPropertyCount; ++p) {
            const u8* property = stored + CLASS_ENTRY_SIZE + u64{p} * CLASS_PROPERTY_SIZE;
            properties[p] = {names + load64(property), 0, load32(property + 8)};
        }
        properties += entry.mPropertyCount;
        mpClasses[i] = &entry;
    }
    mClassCount = classCount;
    return true;
}

KxObject* KxObjectSerializer::readObject(KxBoundedReader& in, KxObject* given, const KxDTI* expected, u32 depth) {
    const u32 tag = in.readU32();
    if (in.hasFailed() || isNullTag(tag)) {
        return nullptr;
    }
    KxObject* object = takeObject(tag, given, expected);
    if (object == nullptr) {
        skipBody(in, tag);
        return nullptr;
    }
    if (tagHasBody(tag)) {
        readBody(in, object, *mpClasses[tagClass(tag)], depth);
    }
    return object;
}

// The object a tag stands for: the one offered (filled in place), the one
// an earlier tag of the index brought, or a new one; null when the indices
// are out of range, the object at hand is not of the stored class, or the
// class may not be created here.
KxObject* KxObjectSerializer::takeObject(u32 tag, KxObject* given, const KxDTI* expected) {
    const u32 index = tagIndex(tag);
    if (index >= static_cast<u32>(mCapacity) || tagClass(tag) >= mClassCount) {
        return nullptr;
    }
    if (wasDeleted(static_cast<s32>(index))) {
        return nullptr;
    }
    const ClassEntry& entry = *mpClasses[tagClass(tag)];
    KxDTI* record = entry.mpRecord;
    KxObject* existing = objectAt(static_cast<s32>(index));
    KxObject* object = nullptr;
    if (given != nullptr && (tagHasBody(tag) || existing == nullptr)) {
        object = given->isKindOf(record) ? given : nullptr;
    } else if (existing != nullptr) {
        // A reference to an object already read: shared, when it is of the kind wanted here.
        const bool fits = existing->isKindOf(record) && (expected == nullptr || existing->isKindOf(expected));
        return fits ? existing : nullptr;
    } else if (entry.mCreatable && fitsPolicy(record, expected)) {
        object = record->newInstance();
        if (object != nullptr && mpMadeHook != nullptr) mpMadeHook(mpMadeContext, object);
    }
    if (object != nullptr && setObjectAt(static_cast<s32>(index), object) && object == given) {
        mpObjects[index].mWord |= ENTRY_GIVEN;
    }
    return object;
}

// The live descriptors the first object of a class read registered, by name
// pointer and type code, and the live entry each stored property of the
// class matched then. An object whose list repeats them (the names are the
// same pointers) gets the same matches without a name being compared. It is
// kept unchanged to the end of the read: a body read inside another of the
// same class may still be using it.
struct KxObjectSerializer::LiveLayout {
    u32 mLiveCount;
    const char** mpNames;
    u16* mpTypes;
    s32* mpMatches;  // per stored property: the live entry's position, or -1
};

namespace {

// Lists longer than this are matched by name for every object.
constexpr u32 kLayoutEntries = 64;

// The entries of `list` in registration order, when it holds at most
// kLayoutEntries; its count either way.
u32 collectEntries(const KxPropertyList& list, KxProperty** live) {
    const u32 count = list.count();
    if (count <= kLayoutEntries) {
        u32 position = count;
        for (KxProperty* entry = list.last(); position != 0; entry = entry->mPrev) {
            live[--position] = entry;
        }
    }
    return count;
}

}  // namespace

// The matches of the class's stored properties among `live`: the cached
// ones when the class's layout describes these entries, else null (the
// caller matches by name). The first object of the class sets the layout.
const s32* KxObjectSerializer::liveMatches(ClassEntry& entry, const KxPropertyList& list, KxProperty* const* live,
                                           u32 liveCount) {
    if (const LiveLayout* layout = entry.mpLayout) {
        if (layout->mLiveCount != liveCount) {
            return nullptr;
        }
        for (u32 i = 0; i < liveCount; ++i) {
            if (layout->mpNames[i] != live[i]->mName || layout->mpTypes[i] != live[i]->getType()) {
                return nullptr;
            }
        }
        return layout->mpMatches;
    }
    const u64 bytes = sizeof(LiveLayout) + u64{liveCount} * sizeof(const char*) +
                      u64{entry.mPropertyCount} * sizeof(s32) + u64{liveCount} * sizeof(u16);
    auto* block = static_cast<u8*>(kxTemporaryAlloc(bytes, kReaderBlockAlignment));
    if (block == nullptr) {
        return nullptr;
    }
    auto* made = reinterpret_cast<LiveLayout*>(block);
    made->mLiveCount = liveCount;
    made->mpNames = reinterpret_cast<const char**>(made + 1);
    made->mpMatches = reinterpret_cast<s32*>(made->mpNames + liveCount);
    made->mpTypes = reinterpret_cast<u16*>(made->mpMatches + entry.mPropertyCount);
    for (u32 i = 0; i < liveCount; ++i) {
        made->mpNames[i] = live[i]->mName;
        made->mpTypes[i] = live[i]->getType();
    }
    for (u32 p = 0; p < entry.mPropertyCount; ++p) {
        const ClassProperty& stored = entry.mpProperties[p];
        const KxProperty* found = list.find(storedType(stored.mTypeWord), stored.mpName);
        s32 position = -1;
        for (u32 i = 0; found != nullptr && position < 0; ++i) {
            position = live[i] == found ? static_cast<s32>(i) : -1;
        }
        made->mpMatches[p] = position;
    }
    entry.mpLayout = made;
    return made->mpMatches;
}

void KxObjectSerializer::readBody(KxBoundedReader& in, KxObject* object, ClassEntry& entry, u32 depth) {
    const u64 size = in.readU64();
    if (size < BODY_SIZE_BYTES || depth >= MAX_BODY_DEPTH || !in.pushLimit(size - BODY_SIZE_BYTES)) {
        in.fail();
        return;
    }
    KxPropertyList list;
    object->buildPropertyList(list);
    KxProperty* live[kLayoutEntries];
    const u32 liveCount = collectEntries(list, live);
    const s32* matches = liveCount <= kLayoutEntries ? liveMatches(entry, list, live, liveCount) : nullptr;
    for (u32 i = 0; i < entry.mPropertyCount && !in.hasFailed(); ++i) {
        const ClassProperty& stored = entry.mpProperties[i];
        const KxProperty* found = nullptr;
        if (matches == nullptr) {
            found = list.find(storedType(stored.mTypeWord), stored.mpName);
        } else if (matches[i] >= 0) {
            found = live[matches[i]];
        }
        readProperty(in, found, stored, depth);
    }
    // Whatever the properties left of the body is passed over.
    in.popLimit();
}

void KxObjectSerializer::readProperty(KxBoundedReader& in, const KxProperty* live, const ClassProperty& stored,
                                      u32 depth) {
    const u32 count = in.readU32();
    const Form form = formOf(storedType(stored.mTypeWord));
    const u32 smallest = smallestElementSize(form, typeWordSize(stored.mTypeWord));
    if (smallest == 0) {
        return;  // the elements hold no bytes
    }
    // As count > remaining / smallest, without the division (the product fits in 64 bits).
    if (u64{count} * smallest > in.remaining()) {
        in.fail();
        return;
    }
    const bool fits = live != nullptr && (form.mShape != Shape::RAW || live->valueSize() == typeWordSize(stored.mTypeWord));
    if (!fits) {
        skipElements(in, stored, count);
        return;
    }
    KxProperty descriptor = *live;
    descriptor.mIndex = 0;
    if (descriptor.isAccessor()) {
        readAccessorProperty(in, descriptor, stored, count, depth);
    } else {
        readFieldProperty(in, descriptor, stored, count, depth);
    }
}

void KxObjectSerializer::readFieldProperty(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored,
                                           u32 count, u32 depth) {
    // A field holds its registered count (one without KX_PROP_ARRAY); a
    // property list grows with what it is given.
    u32 capacity = 1;
    if (descriptor.isArray()) {
        capacity = descriptor.mCount < count ? static_cast<u32>(descriptor.mCount) : count;
    }
    if (descriptor.getType() == KX_PROP_TYPE_PROPERTYLIST) {
        capacity = count;
    }
    if (descriptor.mTarget == nullptr) {
        capacity = 0;
    }
    readElements(in, descriptor, stored, count, capacity, depth);
}

void KxObjectSerializer::readAccessorProperty(KxBoundedReader& in, KxProperty& descriptor,
                                              const ClassProperty& stored, u32 count, u32 depth) {
    u32 capacity = 1;
    if (descriptor.isArray()) {
        // The owner decides how many elements it takes: a resize may be
        // missing or refuse, and the count it then reports is what is read.
        descriptor.setArrayCount(count);
        capacity = descriptor.getArrayCount();
    }
    readElements(in, descriptor, stored, count, capacity, depth);
}

namespace {

// Whether elements of a field of this type are stored exactly as read
// through the type's layout, so that a run of them can be read at once.
bool readsInBulk(const KxProperty& descriptor, const Form& form) {
    const u16 type = descriptor.getType();
    return form.mShape == Shape::FIXED && !descriptor.isAccessor() && type != KX_PROP_TYPE_BOOL &&
           type != KX_PROP_TYPE_MATRIX33 && type != KX_PROP_TYPE_OSCILLATOR;
}

// Reads `kept` elements of a fixed-form field: straight from the reader's
// buffer when it holds them, else a run at a time through a buffer of its
// own. An element is stored only once the bytes of its run are all read.
void readFieldRun(KxBoundedReader& in, KxProperty& descriptor, const Form& form, u32 kept) {
    if (kept == 0) {
        return;
    }
    const u64 size = u64{kept} * form.mSize;
    if (const u8* bytes = size <= kBulkBytes ? in.takeBuffered(static_cast<u32>(size)) : nullptr) {
        descriptor.writeFieldElements(form.mLayout, bytes, kept);
        return;
    }
    alignas(16) u8 run[kBulkBytes];
    const u32 perRun = kBulkBytes / form.mSize;
    for (u32 done = 0; done < kept;) {
        const u32 elements = kept - done < perRun ? kept - done : perRun;
        if (!in.read(run, elements * form.mSize)) {
            return;
        }
        descriptor.mIndex = done;
        descriptor.writeFieldElements(form.mLayout, run, elements);
        done += elements;
    }
}

}  // namespace

void KxObjectSerializer::readElements(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored,
                                      u32 count, u32 capacity, u32 depth) {
    const u32 kept = count < capacity ? count : capacity;
    const Form form = formOf(descriptor.getType());
    if (readsInBulk(descriptor, form)) {
        readFieldRun(in, descriptor, form, kept);
        skipElements(in, stored, count - kept);
        return;
    }
    for (u32 e = 0; e < kept && !in.hasFailed(); ++e) {
        descriptor.mIndex = e;
        readElement(in, descriptor, stored, depth);
    }
    skipElements(in, stored, count - kept);
}

void KxObjectSerializer::readElement(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored,
                                     u32 depth) {
    const u16 type = descriptor.getType();
    switch (formOf(type).mShape) {
        case Shape::FIXED:
            readFixedElement(in, descriptor);
            break;
        case Shape::RAW: {
            // Types without a form of their own: field bytes as stored; accessors have no setter for them.
            alignas(16) u8 value[kReaderLargestFixedValue];
            KxProperty::Layout layout;
            const u32 size = typeWordSize(stored.mTypeWord);
            if (descriptor.isAccessor() || !rawLayoutOf(size, layout)) {
                in.skip(size);
            } else if (in.read(value, size)) {
                descriptor.writeLayout(layout, value);
            }
            break;
        }
        case Shape::TEXT: {
            char text[kTextCapacity];
            if (!in.readText(text, sizeof(text))) {
                break;
            }
            // A field-form "cstring" is a read-only text pointer: setCString leaves it alone.
            if (type == KX_PROP_TYPE_STRING) {
                descriptor.setString(KxString(text));
            } else {
                descriptor.setCString(KxString(text));
            }
            break;
        }
        case Shape::OBJECT: {
            KxObject* current = descriptor.getObject();
            KxObject* object = readObject(in, current, nullptr, depth + 1);
            // An embedded object is filled in place; pointers take what the record gives.
            if (type == KX_PROP_TYPE_CLASSREF || descriptor.isAccessor()) {
                descriptor.setU64(reinterpret_cast<uintptr_t>(object));
            }
            break;
        }
        case Shape::DESCRIPTOR:
            readOwnedDescriptor(in, descriptor);
            break;
        case Shape::CUSTOM:
            readCustomElement(in, descriptor);
            break;
    }
}

void KxObjectSerializer::readFixedElement(KxBoundedReader& in, KxProperty& descriptor) {
    const Form form = formOf(descriptor.getType());
    alignas(16) u8 value[kReaderLargestFixedValue];
    if (!in.read(value, form.mSize)) {
        return;
    }
    switch (descriptor.getType()) {
        case KX_PROP_TYPE_BOOL:
            descriptor.setU8(value[0] != 0 ? 1 : 0);
            break;
        case KX_PROP_TYPE_MATRIX33: {
            // Rows (a, b, .), (c, d, .), (e, f, .): the 2D transform with its translation in row 3.
            f32 rows[12];
            std::memcpy(rows, value, sizeof(rows));
            KxMatrix44 m = KxMatrix44::identity();
            m.m[0][0] = rows[0];
            m.m[0][1] = rows[1];
            m.m[1][0] = rows[4];
            m.m[1][1] = rows[5];
            m.m[3][0] = rows[8];
            m.m[3][1] = rows[9];
            descriptor.setMatrix(m);
            break;
        }
        case KX_PROP_TYPE_OSCILLATOR:
            descriptor.setOscillator(KxOscillator::load(value));
            break;
        default:
            descriptor.writeLayout(form.mLayout, value);
            break;
    }
}

void KxObjectSerializer::readOwnedDescriptor(KxBoundedReader& in, KxProperty& descriptor) {
    const u32 tag = in.readU32();
    const u8 type = in.readU8();
    char name[kTextCapacity];
    in.readText(name, sizeof(name));
    KxObject* owner = in.hasFailed() || isNullTag(tag) ? nullptr : objectAt(static_cast<s32>(tagIndex(tag)));
    if (owner == nullptr) {
        return;
    }
    KxPropertyList ownerList;
    owner->buildPropertyList(ownerList);
    const KxProperty* found = ownerList.find(type, name);
    if (found == nullptr) {
        return;
    }
    // The copy outlives the owner's list, so it keeps no links into it.
    KxProperty copy = *found;
    copy.mNext = nullptr;
    copy.mPrev = nullptr;
    descriptor.setProperty(copy);
}

void KxObjectSerializer::readCustomElement(KxBoundedReader& in, KxProperty& descriptor) {
    const u32 count = in.readU8();
    const u32 kept = count < TEXT_PAIR_COUNT ? count : TEXT_PAIR_COUNT;
    for (u32 i = 0; i < count; ++i) {
        if (i < kept) {
            in.readText(mValueBuffers[i], VALUE_BUFFER_SIZE);
        } else {
            skipText(in);
        }
    }
    // A code without a registered handler is passed over like any unknown value.
    KxPropertyTypeHandler* handler = kxCustomPropertyType(descriptor.getType());
    if (handler != nullptr && !in.hasFailed()) {
        handler->fromText(descriptor, mTextPairs, kept);
    }
}

void KxObjectSerializer::skipElements(KxBoundedReader& in, const ClassProperty& stored, u32 count) {
    if (count == 0) {
        return;
    }
    const Form form = formOf(storedType(stored.mTypeWord));
    switch (form.mShape) {
        case Shape::FIXED:
            in.skip(u64{count} * form.mSize);
            return;
        case Shape::RAW:
            in.skip(u64{count} * typeWordSize(stored.mTypeWord));
            return;
        default:
            break;
    }
    for (u32 e = 0; e < count && !in.hasFailed(); ++e) {
        switch (form.mShape) {
            case Shape::TEXT:
                skipText(in);
                break;
            case Shape::OBJECT:
                skipBody(in, in.readU32());
                break;
            case Shape::DESCRIPTOR:
                in.readU32();
                in.readU8();
                skipText(in);
                break;
            case Shape::CUSTOM:
                for (u32 texts = in.readU8(); texts != 0 && !in.hasFailed(); --texts) {
                    skipText(in);
                }
                break;
            case Shape::FIXED:
            case Shape::RAW:
                break;
        }
    }
}

void KxObjectSerializer::skipBody(KxBoundedReader& in, u32 tag) {
    if (in.hasFailed() || isNullTag(tag) || !tagHasBody(tag)) {
        return;
    }
    const u64 size = in.readU64();
    if (size < BODY_SIZE_BYTES) {
        in.fail();
        return;
    }
    in.skip(size - BODY_SIZE_BYTES);
}
