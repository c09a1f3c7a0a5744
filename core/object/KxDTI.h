#pragma once
// KxDTI: the class record. One static record per class describes the class at
// run time (name, parent, instance size, allocator slot, flags, id) and creates
// its instances. The records form one tree under the hidden root record
// `kxClassRoot` and are also filed by id in the 256 chains of `kxClassIdTable`.
//
// A record is built in two steps so that the order of registrations never
// matters for correctness:
//  1. its constructor is constexpr, so a static record is complete before any
//     code runs (constant initialisation), parent link included;
//  2. `registerClass` appends it to its parent's child list and to its id
//     chain. A child registered before its parent is appended to the parent's
//     list all the same: the parent already exists, only its own registration
//     (which never touches its child list) is still to come.
// Classes use KX_DECLARE_CLASS (core/KxObject.h) and KX_DEFINE_CLASS
// (core/KxDefineClass.h), which do both steps.
#include <cstddef>

#include "core/math/KxCrc32.h"
#include "platform/types.h"

class KxObject;

class KxDTI {
public:
    // Creates, constructs and returns an instance of the record's class, or null.
    using CreateFunction = KxObject* (*)(const KxDTI& record);

    // Values of the flags argument of the constructor.
    static constexpr u32 ABSTRACT = 1;  // not to be created by code that walks the tree or reads data
    static constexpr u32 HIDDEN = 2;    // left out of the tools' class lists

    // Bits of the packed word.
    static constexpr u32 SIZE_MASK = 0x7FFFFF;  // instance size / 4
    static constexpr u32 SLOT_SHIFT = 23;
    static constexpr u32 SLOT_MASK = 0x3F;
    static constexpr u32 FLAG_SHIFT = 29;
    static constexpr u32 ABSTRACT_BIT = ABSTRACT << FLAG_SHIFT;
    static constexpr u32 HIDDEN_BIT = HIDDEN << FLAG_SHIFT;

    static constexpr u32 MAX_INSTANCE_SIZE = SIZE_MASK * 4;  // 33,554,428 bytes
    static constexpr u32 ID_CHAIN_COUNT = 256;

    // The id a record named `name` gets when it is given id 0.
    static constexpr u32 idFromName(const char* name) {
        return kxCrc32(name, 0xFFFFFFFF) & 0x7FFFFFFF;
    }

    // The hidden root record: no name, no parent, id 0, packed word 0.
    constexpr KxDTI() = default;

    // A record of `name` (kept by pointer) under `parent`. Id 0 derives the id
    // from the name. Without a create function newInstance() answers null.
    constexpr KxDTI(const char* name, KxDTI* parent, u32 instanceSize, u32 id, u32 flags,
                    u32 allocatorSlot, CreateFunction create = nullptr)
        : mpCreate(create),
          mpName(name),
          mpParent(parent),
          mPacked(packWord(instanceSize, flags, allocatorSlot)),
          mId(id != 0 ? id : idFromName(name)) {}
    // A record without a parent class hangs from the hidden root (so does one
    // whose parent pointer is null when it is registered).
    constexpr KxDTI(const char* name, std::nullptr_t, u32 instanceSize, u32 id, u32 flags,
                    u32 allocatorSlot, CreateFunction create = nullptr);

    KxDTI(const KxDTI&) = delete;
    KxDTI& operator=(const KxDTI&) = delete;

    // Appends the record to its parent's child list and to its id chain, and
    // arranges the exit-time reset. A record already registered stays as it is.
    void registerClass();

    KxObject* newInstance() const { return mpCreate != nullptr ? mpCreate(*this) : nullptr; }
    // Whether newInstance() creates anything (false for the base behaviour),
    // asked without creating an instance.
    bool canCreate() const { return mpCreate != nullptr; }

    // Puts the base behaviour back: newInstance() answers null from then on.
    // Names, links, ids and the id table stay.
    void resetCreate() { mpCreate = nullptr; }

    constexpr const char* getName() const { return mpName; }
    constexpr KxDTI* getParent() const { return mpParent; }
    constexpr KxDTI* getFirstChild() const { return mpFirstChild; }
    constexpr KxDTI* getNextSibling() const { return mpNextSibling; }
    constexpr KxDTI* getIdLink() const { return mpIdLink; }  // the next record of the same id chain
    constexpr u32 getId() const { return mId; }
    constexpr u32 getPackedWord() const { return mPacked; }
    constexpr u32 getSize() const { return (mPacked & SIZE_MASK) << 2; }
    constexpr u32 getAllocatorSlot() const { return (mPacked >> SLOT_SHIFT) & SLOT_MASK; }
    constexpr bool isAbstract() const { return (mPacked & ABSTRACT_BIT) != 0; }
    constexpr bool isHidden() const { return (mPacked & HIDDEN_BIT) != 0; }

    void setAllocatorSlot(u32 slot) {
        mPacked = (mPacked & ~(SLOT_MASK << SLOT_SHIFT)) | ((slot & SLOT_MASK) << SLOT_SHIFT);
    }

    // The first registered record with this id, or null.
    static KxDTI* findById(u32 id);
    // This record or its first descendant (depth-first, pre-order) named `name`.
    // Answered through the id table, since a record's id is normally the one
    // its name gives: only the records of that chain, and the few registered
    // with an id of their own, are compared.
    KxDTI* findByName(const char* name);
    // The first descendant named `name`, this record itself excluded.
    KxDTI* findInChildren(const char* name);
    // Whether the record is in the tree: registered, or in a registered
    // record's place (the hidden root is not).
    bool isRegistered() const { return mRegistered; }
    // Sorts the child list of this record and of every record below it by name
    // (unsigned bytes); equal names keep their order.
    void sortChildren();
    // Gives every record below this one this record's allocator slot.
    void propagateAllocator();

    // Puts this record, not registered yet, where `standIn` stands: at its
    // place in its parent's child list and in its id chain, over its children,
    // which it adopts. `standIn` is left out of the tree and the id table. Both
    // must carry the same id. The class registry replaces the stand-in record
    // of a class with the record that the class defines this way.
    void takePlaceOf(KxDTI& standIn);

private:
    static KxDTI* sortSiblings(KxDTI* head);
    static KxDTI* mergeSiblings(KxDTI* a, KxDTI* b);
    KxDTI* findBelow(const char* name);
    KxDTI* walkChildren(const char* name);
    bool isBelow(const KxDTI* ancestor) const;

    static constexpr u32 packWord(u32 instanceSize, u32 flags, u32 allocatorSlot) {
        return ((flags & (ABSTRACT | HIDDEN)) << FLAG_SHIFT) | ((instanceSize >> 2) & SIZE_MASK) |
               ((allocatorSlot & SLOT_MASK) << SLOT_SHIFT);
    }

    CreateFunction mpCreate = nullptr;
    const char* mpName = nullptr;
    KxDTI* mpNextSibling = nullptr;
    KxDTI* mpFirstChild = nullptr;
    KxDTI* mpParent = nullptr;
    KxDTI* mpIdLink = nullptr;
    u32 mPacked = 0;
    u32 mId = 0;
    bool mRegistered = false;
};

// The hidden root record: `KxObject`'s record is its only child. Not in the id table.
extern KxDTI kxClassRoot;
// Chain heads of the id table; a record lives in chain (id & 0xFF), in
// registration order.
extern KxDTI* kxClassIdTable[KxDTI::ID_CHAIN_COUNT];

// Sorts the whole class tree by name (sortChildren on the hidden root).
void kxSortClassTree();

// How a registrar enters its record: registerClass, unless a handler is
// installed. The class registry installs one before any class registers, so
// that each record takes its fixed place in the class tree.
using KxClassEntryHandler = void (*)(KxDTI& record);
extern KxClassEntryHandler kxClassEntryHandler;

// Enters a record during static initialisation.
struct KxClassRegistrar {
    explicit KxClassRegistrar(KxDTI& record);
};

constexpr KxDTI::KxDTI(const char* name, std::nullptr_t, u32 instanceSize, u32 id, u32 flags,
                       u32 allocatorSlot, CreateFunction create)
    : KxDTI(name, &kxClassRoot, instanceSize, id, flags, allocatorSlot, create) {}
