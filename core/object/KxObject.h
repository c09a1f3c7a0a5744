#pragma once
// KxObject: the root of every engine and game class.
//
// Objects are created through their class record (`T::DTI.newInstance()`, or
// kxNew<T>() for a typed pointer), which takes the block from the allocator of
// the class's slot; plain `new T` does not compile. Objects on the stack,
// embedded in others or static are fine. Deletion: `delete object` or
// kxDelete(object) frees the block through the allocator of the object's own
// class; kxDelete(object, 0) only destroys. KxObject comes first among the
// bases of a class (GCC warns about `delete` through a base part that does not
// start the object).
#include <cstddef>
#include <new>
#include <type_traits>

#include "core/object/KxDTI.h"
#include "core/object/KxEmptyFunctions.h"
#include "core/math/KxVector.h"
#include "platform/types.h"

class KxPropertyList;

// Flags of kxDelete.
inline constexpr u32 KX_DELETE_FREE = 0x1;         // free the block after destruction
inline constexpr u32 KX_DELETE_KEEP_MEMORY = 0x4;  // with KX_DELETE_FREE: its owner frees the block

// Put first in the body of every class that has a record of its own:
//     class KxFoo : public KxObject {
//         KX_DECLARE_CLASS(KxFoo)
//     public:
//         ...
// and define the record once with KX_DEFINE_CLASS (core/KxDefineClass.h).
// Leaves the access private, as at the start of a class.
#define KX_DECLARE_CLASS(Class)                        \
public:                                                \
    using KxClassType = Class;                         \
    static KxDTI DTI;                                  \
    KxDTI* getDTI() const override { return &DTI; }   \
                                                       \
private:

class KxObject {
public:
    using KxClassType = KxObject;
    static KxDTI DTI;

    KxObject() = default;
    virtual ~KxObject() = default;

    // Answers 0 for every class; an override answers its base class's answer.
    virtual s32 queryInteger() const;
    virtual bool isAlive() const;
    // Appends the class's property descriptors; the root has none.
    virtual void buildPropertyList(KxPropertyList& list);
    // The record of the object's class (a class without a record of its own
    // answers its base class's).
    virtual KxDTI* getDTI() const;

    // Whether the object's class is `record`'s class or derives from it. Records
    // are matched by the address of their name text, so a record with another
    // copy of the same name does not match.
    bool isKindOf(const KxDTI* record) const;

    // Shortcuts to one property by name, for occasional use: each builds and
    // drops the object's whole property list. The newest property of that
    // name and type counts; element `index` of it is read or written.
    // A "vector4" value, or (0, 0, 0, 0) when there is no such property.
    KxVector4 getPropertyVector4(const char* name, u32 index);
    // Writes a "u32" value; nothing happens when there is no such property.
    void setPropertyU32(const char* name, const u32& value, u32 index);

    static void* operator new(std::size_t) = delete;
    static void* operator new[](std::size_t) = delete;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    // `delete object` is kxDelete(object, KX_DELETE_FREE).
    static void operator delete(KxObject* object, std::destroying_delete_t);
};

// The deleting destructor: runs the object's destructor chain, then frees the
// block through the allocator of the object's own class when `flags` has
// KX_DELETE_FREE without KX_DELETE_KEEP_MEMORY (a plain KxObject through slot
// 1). Null does nothing.
void kxDelete(KxObject* object, u32 flags = KX_DELETE_FREE);

// The object as a T when its class is T's or derives from it, else null (null
// stays null). Const is kept: a const object gives a const T.
template <class T, class From>
auto kxCast(From* object) -> std::conditional_t<std::is_const_v<From>, const T*, T*> {
    using Result = std::conditional_t<std::is_const_v<From>, const T*, T*>;
    return object != nullptr && object->isKindOf(&T::DTI) ? static_cast<Result>(object) : nullptr;
}

// Creates an instance of T through T's own record; null when the allocator
// has no memory or the record creates nothing.
template <class T>
T* kxNew() {
    static_assert(std::is_same_v<typename T::KxClassType, T>, "the class has no record of its own");
    return static_cast<T*>(T::DTI.newInstance());
}
