#pragma once
// KxObjectSerializer: writes a graph of objects (a root and every object it
// reaches through "class" and "classref" properties) and reads it back,
// driven by the objects' property lists. The binary form ("KFS", version 16,
// see core/KxObjectBinaryForm.h) and the XML form share this context.
//
// A context lives on the caller's stack for one call: init, then one write
// or read. Every table is taken from the TEMPORARY slot inside the call and
// returned before it ends, so the context holds no memory between calls.
//
//     KxObjectSerializer serializer;
//     serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
//     ok = serializer.writeBinary(stream, kTableType, table, 0, nullptr);
//     ...
//     serializer.init(KxObjectSerializer::DEFAULT_CAPACITY);
//     KxObject* table = serializer.readBinary(stream, kTableType, nullptr, &cTable::DTI);
//
// Which classes reading creates: a file names the class of every object, so
// a class is created only when it is registered, not abstract, of the kind
// the caller asked for (the `expected` record), under one of the context's
// allowed bases when some are set, and outside every refused family
// (kxRefuseSerializedClass; streams, allocators and threads from the start).
// An object already in place (the caller's root, an embedded object, a
// pointer's current object) is filled only when it is of the stored class.
#include "core/property/KxPropertyTypeHandler.h"
#include "core/serial/KxSerialIndex.h"
#include "platform/types.h"

class KxBinaryReader;
class KxBinaryWriter;
class KxBoundedReader;
class KxDTI;
class KxObject;
class KxPropertyList;
class KxStream;
class KxXmlWriter;
struct KxProperty;

class KxObjectSerializer {
public:
    // What every caller passes to init.
    static constexpr s32 DEFAULT_CAPACITY = 65536;

    // Bits of an object entry's word. The mark is "body written" while the
    // binary form is written, "expanded" while the XML form counts and
    // "deleted by a setter" while a file is read; the counter is the XML
    // form's reference count. Reading marks the objects it was given (the
    // root, embedded objects) rather than made.
    static constexpr u32 ENTRY_MARK = 0x80000000;
    static constexpr u32 ENTRY_COUNTER_MASK = 0x7FFFFFFF;
    static constexpr u32 ENTRY_GIVEN = 0x40000000;

    // Property selection modes.
    static constexpr s32 MODE_NORMAL = 0;
    static constexpr s32 MODE_CONFIG = 1;
    static constexpr s32 MODE_ALL = 2;

    // Levels of objects below one another, the root's included, that writing
    // and counting follow (through any property); a deeper graph fails them.
    static constexpr u32 MAX_GRAPH_DEPTH = 510;

    static constexpr u32 TEXT_PAIR_COUNT = KX_PROPERTY_TEXT_PAIR_CAPACITY;
    static constexpr u32 VALUE_BUFFER_SIZE = 128;

    struct ObjectEntry {
        KxObject* mpObject;
        u32 mWord;
    };

    KxObjectSerializer() = default;
    // Frees tables that a call left behind (none after a completed call).
    ~KxObjectSerializer();
    KxObjectSerializer(const KxObjectSerializer&) = delete;
    KxObjectSerializer& operator=(const KxObjectSerializer&) = delete;

    // Sets the object table's capacity for the next call (callers pass
    // DEFAULT_CAPACITY); nothing else. A binary read replaces it with the
    // file's object count, a write doubles it as the table fills.
    void init(s32 capacity);

    // ---- Object table (both forms) ----

    // Count 0 and an empty table of `capacity` entries, whose memory is taken
    // as entries come into use; false without memory.
    bool beginObjectTable();
    // Frees the table; the count returns to 0.
    void endObjectTable();
    // Appends the object with its word cleared, doubling the table when it is
    // full; its index, or -1 when the table cannot grow.
    s32 addObject(KxObject* object);
    // The first index of the object among the entries in use, or -1; in
    // constant expected time.
    s32 findObjectIndex(const KxObject* object) const;
    // The object of an entry, or null outside the table.
    KxObject* objectAt(s32 index) const;
    // True for an entry whose object a setter deleted during the read.
    bool wasDeleted(s32 index) const;
    // Stores an object at an index below the capacity, extending the count to
    // cover it; false (nothing stored) outside.
    bool setObjectAt(s32 index, KxObject* object);
    // Clears and marks every entry of an object deleted during a read (a
    // setter may drop what the read made), so that a later reference to it
    // reads as none rather than as a new object; false, changing nothing,
    // for an object the read was given.
    bool forgetObject(const KxObject* object);
    // The entry, or null outside the entries in use.
    ObjectEntry* entryAt(s32 index);
    s32 getObjectCount() const { return mObjectCount; }
    s32 getCapacity() const { return mCapacity; }

    // The object stored at `index`, or else a new instance of the class named
    // `className` (searched over the whole class tree) when the policy above
    // allows it, stored at `index`. Null for an unknown, abstract or refused
    // class, and for a stored object that is not of the `expected` kind.
    // Indices outside 0 to capacity - 1 are not used: the object is neither
    // looked up nor stored.
    KxObject* objectForIndex(const char* className, s32 index, const KxDTI* expected);

    // The XML form's first pass: enters the object (found or added) and
    // counts one more reference to it; when `expand` is set and the object is
    // not marked yet, marks it and counts what its properties reach
    // (transient properties and those outside the mode excepted): objects of
    // "class" and "classref" values, expanded unless the property carries
    // KX_PROP_REFERENCE, and the owners already in the table of "property"
    // and "propertylist" values. False when the table cannot grow or the
    // graph is deeper than MAX_GRAPH_DEPTH.
    bool countReferences(KxObject* object, bool expand, s32 mode);
    // Clears the mark of every entry in use; the counters stay.
    void clearMarks();

    // The index of the class entry with the id of the object's class, or
    // 0x7FFF when the object is null or its class has no entry (binary form).
    u32 findClassIndex(const KxObject* object) const;

    // Whether a descriptor takes part in a mode: mode 1 wants KX_PROP_CONFIG,
    // mode 0 wants it clear or KX_PROP_CONFIG_AND_NORMAL with it, other modes
    // take every descriptor.
    static bool passesMode(u32 attributes, s32 mode);
    // The binary form's selection: passesMode, and neither KX_PROP_TRANSIENT
    // nor KX_PROP_NOWRITE.
    static bool isSelected(const KxProperty& descriptor, s32 mode);

    // ---- Classes that reading may create ----

    // Created objects must derive from one of these records (kept by
    // pointer, not copied); a count of 0 lifts the restriction.
    void setAllowedClasses(const KxDTI* const* bases, u32 count);
    // Reading calls `hook` with `context` for every object it creates, so a
    // caller can account for objects the graph did not leave in its place.
    using MadeHook = void (*)(void* context, KxObject* made);
    void setMadeHook(MadeHook hook, void* context) {
        mpMadeHook = hook;
        mpMadeContext = context;
    }
    // A setter may delete, halfway through the read, an object the read made
    // (an owning container a file shrinks). Reading offers it first to
    // `hook` with the made hook's context: true means the caller takes it
    // over and it lives on; otherwise it is destroyed and its entries are
    // forgotten, so that a later reference to it reads as none. An object
    // the read was given (the root, an embedded one) is never destroyed so:
    // it is not the setter's.
    using TakeOverHook = bool (*)(void* context, KxObject* deleted);
    void setTakeOverHook(TakeOverHook hook) { mpTakeOverHook = hook; }
    // Whether reading may create an instance of `record` where an object of
    // kind `expected` (null: any kind) is wanted.
    bool mayCreate(const KxDTI* record, const KxDTI* expected) const;

    // ---- Binary form ----

    // Writes the form through a writer of its own (4,096-byte buffer, 4,096
    // references) and flushes it. Mode 0 normal, 1 configuration, others all
    // properties. `rootClass`, when given, is the class recorded for the root.
    // False when the stream cannot be written or the write failed: a stream
    // that took fewer bytes or could not seek back to the header, a graph
    // beyond the form's limits (4,096 classes, 32,767 properties per class,
    // 1 MiB of names, 65,536 objects, 63 nested bodies, MAX_GRAPH_DEPTH
    // levels of objects), or objects of one class that present different
    // properties.
    bool writeBinary(KxStream* stream, u16 type, KxObject* root, s32 mode, const KxDTI* rootClass);
    // The same at the writer's position, which must allow seeking back to
    // the header; the writer is left after the form.
    bool writeBinaryHeader(KxBinaryWriter& writer, u16 type, KxObject* root, s32 mode, const KxDTI* rootClass);

    // Reads the form: into `root` when given (the stored root class must be
    // its class or an ancestor), else into a new object of the stored root
    // class, which must be of kind `expected` when that is given. Null when
    // the stream cannot be read, for another magic, version or type code, a
    // class id without a record, a malformed header or class table, when the
    // root comes out null, or when the data breaks its own sizes or counts
    // (objects created by then are not deleted: they may already be held by
    // others). The stream's size, when it knows one, bounds the form.
    KxObject* readBinary(KxStream* stream, u16 type, KxObject* root, const KxDTI* expected = nullptr);
    // The same at the reader's position; the reader is left right after the
    // form's last byte.
    KxObject* readBinaryHeader(KxBinaryReader& reader, u16 type, KxObject* root, const KxDTI* expected = nullptr);

    // ---- XML form (core/KxObjectSerializerXml.cpp) ----

    // The document names of scenes (mode 0) and configurations (mode 1).
    static constexpr const char* XML_SCENE_DOCUMENT = "KvFramework Scene 1.0";
    static constexpr const char* XML_CONFIG_DOCUMENT = "KvFramework Config 1.0";

    // Writes the document: a "class" root element named `documentName` for
    // `root`, one element per property that is not transient and passes the
    // mode. Text goes out in UTF-8, or as it is when `raw`. False, with
    // nothing written, when the stream cannot be written; false also when
    // the writer failed, or the graph is deeper than a reader can follow.
    bool writeXml(KxStream* stream, const char* documentName, KxObject* root, s32 mode, bool raw);
    // Puts the type and id attributes of `object` on the element the writer
    // has begun and, when `expand` is set and the object has not been
    // expanded yet, one child element per property. False when the graph is
    // too deep or the object table cannot grow.
    bool writeXmlObject(KxXmlWriter& writer, KxObject* object, bool expand, s32 mode);
    // Reads a document into `root` when given (its root element must name
    // root's class or an ancestor), else into a new object of the named
    // class, which must be of kind `expected` when that is given. UTF-8 text
    // arrives in Shift-JIS, or as it is when `raw`. The root, or null when
    // the document is malformed or its root could not be used; the document
    // name is not compared.
    KxObject* readXml(KxStream* stream, const char* documentName, KxObject* root, s32 mode, bool raw,
                      const KxDTI* expected = nullptr);

    // ---- Text pairs handed to custom type handlers while reading ----
    KxPropertyTextPair* textPairs() { return mTextPairs; }

private:
    struct ClassProperty {
        const char* mpName;  // reading: into the file's class table
        u32 mNameOffset;     // writing: the name's place in the pool
        u32 mTypeWord;       // as stored: type code, attribute bits, value size
    };
    struct LiveLayout;
    struct ClassEntry {
        KxDTI* mpRecord;  // reading: the record of the stored id
        u32 mId;
        u32 mPropertyCount;
        ClassProperty* mpProperties;
        bool mCreatable;  // reading: a record that is neither abstract nor refused
        // Reading: the live descriptors last met for this class and where
        // each stored property matched among them (see KxObjectSerializerReader.cpp).
        LiveLayout* mpLayout = nullptr;
    };

    // mayCreate for a record already known to be neither abstract nor refused.
    bool fitsPolicy(const KxDTI* record, const KxDTI* expected) const;
    bool reserveEntries(s32 needed);
    // Empties the object table for a new numbering; the memory stays.
    void restartObjectTable();
    bool indexObjects() const;
    s32 scanObjects(const KxObject* object) const;
    void markWritten(s32 index);
    bool countAt(KxObject* object, bool expand, s32 mode, u32 depth);
    void resetTextPairs();

    // Writing.
    bool writeForm(KxBinaryWriter& writer, u16 type, KxObject* root);
    bool beginClassTable();
    // Frees the class table of a write or of a read.
    void endClassTable();
    bool collectObjects(KxObject* object, const KxDTI* rootClass, u32 depth);
    bool addClassEntry(u32 id, const KxPropertyList& list);
    s32 findClassEntry(u32 id) const;
    bool poolName(const char* name, u32& offset);
    bool reservePool(u64 needed);
    bool writeClassTable(KxBinaryWriter& writer, u32 tableSize);
    bool classTableSize(u64& size) const;
    u32 classIndexOf(const KxObject* object) const;
    void writeObject(KxBinaryWriter& writer, KxObject* object, bool withBody, u32 depth);
    bool matchesClassEntry(const KxPropertyList& list, const ClassEntry& entry) const;
    void writeProperty(KxBinaryWriter& writer, KxProperty& descriptor, u32 depth);
    void writeValue(KxBinaryWriter& writer, const KxProperty& descriptor, u32 depth);
    void writeFixedValue(KxBinaryWriter& writer, const KxProperty& descriptor);
    void writeOwnerTag(KxBinaryWriter& writer, const KxProperty& descriptor);
    void writeCustomValue(KxBinaryWriter& writer, const KxProperty& descriptor);

    // Reading.
    KxObject* readForm(KxBoundedReader& in, u16 type, KxObject* root, const KxDTI* expected);
    bool readClassTable(KxBoundedReader& in, u32 classCount, u32 tableSize);
    bool parseClassTable(const u8* table, u32 classCount, u32 tableSize);
    KxObject* readObject(KxBoundedReader& in, KxObject* given, const KxDTI* expected, u32 depth);
    KxObject* takeObject(u32 tag, KxObject* given, const KxDTI* expected);
    void readBody(KxBoundedReader& in, KxObject* object, ClassEntry& entry, u32 depth);
    const s32* liveMatches(ClassEntry& entry, const KxPropertyList& list, KxProperty* const* live, u32 liveCount);
    void readProperty(KxBoundedReader& in, const KxProperty* live, const ClassProperty& stored, u32 depth);
    void readFieldProperty(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored, u32 count,
                           u32 depth);
    void readAccessorProperty(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored, u32 count,
                              u32 depth);
    void readElements(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored, u32 count,
                      u32 capacity, u32 depth);
    void readElement(KxBoundedReader& in, KxProperty& descriptor, const ClassProperty& stored, u32 depth);
    void readFixedElement(KxBoundedReader& in, KxProperty& descriptor);
    void readOwnedDescriptor(KxBoundedReader& in, KxProperty& descriptor);
    void readCustomElement(KxBoundedReader& in, KxProperty& descriptor);
    void skipElements(KxBoundedReader& in, const ClassProperty& stored, u32 count);
    void skipBody(KxBoundedReader& in, u32 tag);

    // Object table.
    s32 mCapacity = 0;
    s32 mObjectCount = 0;
    s32 mAllocated = 0;  // entries allocated so far, up to the capacity
    ObjectEntry* mpObjects = nullptr;
    // Each object of the entries in use, at its first index, while
    // mObjectIndexValid; storing at an index drops it until the next search.
    mutable KxSerialIndex mObjectIndex;
    mutable bool mObjectIndexValid = false;

    // Class table: the class entries of one write (their properties' names in
    // the pool) or of one read (their names in the file's table).
    ClassEntry** mpClasses = nullptr;
    u32 mClassCount = 0;
    KxSerialIndex mClassIndex;  // writing: entry index by class id
    char* mpNamePool = nullptr;
    u64 mNamePoolLength = 0;
    u64 mNamePoolCapacity = 0;
    void* mpClassTableBlock = nullptr;  // reading: the file's class table, then the entries

    // Write state.
    KxObject* mpWriteRoot = nullptr;
    const KxDTI* mpWriteRootClass = nullptr;
    s32 mMode = MODE_NORMAL;
    bool mWriteFailed = false;

    // Read state.
    KxPropertyTextPair mTextPairs[TEXT_PAIR_COUNT] = {};
    char mValueBuffers[TEXT_PAIR_COUNT][VALUE_BUFFER_SIZE] = {};

    const KxDTI* const* mpAllowedClasses = nullptr;
    MadeHook mpMadeHook = nullptr;
    void* mpMadeContext = nullptr;
    TakeOverHook mpTakeOverHook = nullptr;
    // The delete-watch hook of a read: the take-over hook, else forgetObject.
    static bool onDelete(void* serializer, KxObject* object);
    u32 mAllowedClassCount = 0;
};

// Keeps every class of `base`'s family from being created by reading, in
// every context from then on. Streams, allocators and threads are refused
// from the start; other layers add their own (systems, files). False when
// the list is full.
bool kxRefuseSerializedClass(const KxDTI* base);
// Whether `record` belongs to a refused family.
bool kxIsSerializedClassRefused(const KxDTI* record);
