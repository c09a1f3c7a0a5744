#pragma once
// The definition of a class record: one line in the class's own source file.
//
//     KX_DEFINE_CLASS(KxPropertyList, KxObject, 0);
//     KX_DEFINE_CLASS(nQK::uChr000, nQK::uChrBase, KxDTI::HIDDEN);
//     KX_DEFINE_CLASS_NO_CREATE(KxAllocator, KxObject, KxDTI::ABSTRACT);
//     KX_DEFINE_CLASS_NAMED(nVX::aScenario, "aScenario", aAppArea, 0);
//     KX_DEFINE_CLASS_TEMPLATE(bitset_prop<32>, "bitset_prop<32>", KxObject, 0);
//
// The class declares its record with KX_DECLARE_CLASS. KX_DEFINE_CLASS gives
// the record the class's create function; KX_DEFINE_CLASS_NO_CREATE leaves the
// base behaviour (newInstance answers null), whatever the flags say. The
// record's name is the class name as written, so write the definition outside
// any namespace block, with the qualified name (namespace and enclosing class
// included). The _NAMED forms take the name as text, for classes registered
// under another name; a specialisation of a class template takes
// KX_DEFINE_CLASS_TEMPLATE (see its comment at the end). Each definition
// stores its own copy of the name text, so two records of one name stay apart
// for isKindOf.
//
// The record is constant-initialised (complete before any code runs, the id
// computed from the name), and a static registrar enters it in the class tree
// and the id table during static initialisation, in whatever order the
// translation units run; allocator slot 0 until the application assigns slots.
#include <cstddef>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDTI.h"
#include "core/object/KxObject.h"

inline constexpr u32 KX_INSTANCE_ALIGNMENT = 16;

// The size a record keeps for T: a multiple of 4 below 2^25 bytes.
template <class T>
constexpr u32 kxInstanceSize() {
    static_assert(sizeof(T) % 4 == 0, "instance sizes are kept in units of 4 bytes");
    static_assert(sizeof(T) <= KxDTI::MAX_INSTANCE_SIZE, "instance too large for its record");
    return static_cast<u32>(sizeof(T));
}

// The create function of a class: the instance's block comes from the
// allocator of the record's slot, tagged with the class id.
template <class T>
KxObject* kxCreateInstance(const KxDTI& record) {
    KxAllocator* allocator = kxAllocatorOf(&record);
    if (allocator == nullptr) {
        return nullptr;
    }
    constexpr u32 alignment = alignof(T) > KX_INSTANCE_ALIGNMENT ? alignof(T) : KX_INSTANCE_ALIGNMENT;
    void* block = allocator->allocTagged(record.getSize(), alignment, record.getId());
    if (block == nullptr) {
        return nullptr;
    }
    return ::new (block) T();
}

#define KX_DEFINE_CLASS_CONCAT_INNER(a, b) a##b
#define KX_DEFINE_CLASS_CONCAT(a, b) KX_DEFINE_CLASS_CONCAT_INNER(a, b)

// The record's helper names carry a number of the translation unit's own
// (__COUNTER__), so that several sources compiled as one keep them apart.
#define KX_DEFINE_CLASS_RECORD_AS(prefix, Class, nameText, Parent, flags, create) \
    KX_DEFINE_CLASS_RECORD_AT(prefix, Class, nameText, Parent, flags, create, __COUNTER__)

#define KX_DEFINE_CLASS_RECORD_AT(prefix, Class, nameText, Parent, flags, create, id)               \
    namespace {                                                                                     \
    constexpr char KX_DEFINE_CLASS_CONCAT(kxClassName, id)[] = nameText;                            \
    }                                                                                               \
    prefix constinit KxDTI Class::DTI{KX_DEFINE_CLASS_CONCAT(kxClassName, id), &Parent::DTI,        \
                               kxInstanceSize<Class>(), 0, (flags), KX_SLOT_DEFAULT, (create)};     \
    namespace {                                                                                     \
    const KxClassRegistrar KX_DEFINE_CLASS_CONCAT(kxClassRegistrar, id){Class::DTI};                \
    }                                                                                               \
    static_assert(true, "")

#define KX_DEFINE_CLASS_RECORD(Class, nameText, Parent, flags, create) \
    KX_DEFINE_CLASS_RECORD_AS(, Class, nameText, Parent, flags, create)

#define KX_DEFINE_CLASS(Class, Parent, flags) \
    KX_DEFINE_CLASS_RECORD(Class, #Class, Parent, flags, &kxCreateInstance<Class>)

#define KX_DEFINE_CLASS_NO_CREATE(Class, Parent, flags) \
    KX_DEFINE_CLASS_RECORD(Class, #Class, Parent, flags, nullptr)

#define KX_DEFINE_CLASS_NAMED(Class, nameText, Parent, flags) \
    KX_DEFINE_CLASS_RECORD(Class, nameText, Parent, flags, &kxCreateInstance<Class>)

#define KX_DEFINE_CLASS_NAMED_NO_CREATE(Class, nameText, Parent, flags) \
    KX_DEFINE_CLASS_RECORD(Class, nameText, Parent, flags, nullptr)

// The record of one specialisation of a class template, which the header
// declares after the template:
//     template <> KxDTI bitset_prop<32>::DTI;
//     KX_DEFINE_CLASS_TEMPLATE(bitset_prop<32>, "bitset_prop<32>", KxObject, 0);
#define KX_DEFINE_CLASS_TEMPLATE(Class, nameText, Parent, flags) \
    KX_DEFINE_CLASS_RECORD_AS(template <>, Class, nameText, Parent, flags, &kxCreateInstance<Class>)
