#pragma once
// KxProperty: one typed, named descriptor of a value of an owner object, in a
// field of the owner or behind member functions of the owner.
//
// A descriptor is plain data, copied whole into a list. Member functions are
// held as small thunks generated from member-function pointers at compile
// time; every thunk takes the owner as stored in `mOwner`. Values pass
// through the thunks as bytes: a getter writes `size` bytes at `out` (the
// member's value cut or zero-padded to that size), a setter reads `size` bytes
// at `in`, so field and accessor values share one layout. A setter whose
// parameter is not trivially copyable (a `KxString`) receives the object at
// `in` itself, which must be of that type.
//
// Building a class's list:
//     void cFoo::buildPropertyList(KxPropertyList& list) {
//         cBase::buildPropertyList(list);
//         list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
//         list.add(KxProperty::accessor<&cFoo::getCount>(this, "Count", KX_PROP_TYPE_U32, KX_PROP_READONLY));
//         list.add(KxProperty::accessor<&cFoo::getName, &cFoo::setName>(this, "Name", KX_PROP_TYPE_CSTRING));
//         list.add(KxProperty::event<&cFoo::reload>(this, "Reload"));
//     }
#include <cstring>
#include <tuple>
#include <type_traits>

#include "platform/types.h"

// Flag bits of KxProperty::mAttr (masks of the whole word; the type code is in bits 0-15).
inline constexpr u32 KX_PROP_READONLY = 0x10000;
inline constexpr u32 KX_PROP_TRANSIENT = 0x20000;
inline constexpr u32 KX_PROP_EVENT_MARK = 0x80000;  // set with KX_PROP_TRANSIENT on every event
inline constexpr u32 KX_PROP_REFERENCE = 0x100000;
inline constexpr u32 KX_PROP_ARRAY = 0x200000;
inline constexpr u32 KX_PROP_ACCESSOR = 0x800000;
inline constexpr u32 KX_PROP_CONFIG = 0x1000000;
inline constexpr u32 KX_PROP_HIDDEN = 0x2000000;
inline constexpr u32 KX_PROP_CONFIG_AND_NORMAL = 0x4000000;
inline constexpr u32 KX_PROP_RESOURCE_OPTION = 0x10000000;
inline constexpr u32 KX_PROP_NOWRITE = 0x20000000;
inline constexpr u32 KX_PROP_TYPE_MASK = 0xFFFF;

// Type codes. 0-74 are built in, 75-127 unassigned, 128 + n is the custom type
// of handler slot n. Stored in files: never renumber.
enum KxPropertyType : u16 {
    KX_PROP_TYPE_UNDEFINED = 0,
    KX_PROP_TYPE_CLASS = 1,
    KX_PROP_TYPE_CLASSREF = 2,
    KX_PROP_TYPE_BOOL = 3,
    KX_PROP_TYPE_U8 = 4,
    KX_PROP_TYPE_U16 = 5,
    KX_PROP_TYPE_U32 = 6,
    KX_PROP_TYPE_U64 = 7,
    KX_PROP_TYPE_S8 = 8,
    KX_PROP_TYPE_S16 = 9,
    KX_PROP_TYPE_S32 = 10,
    KX_PROP_TYPE_S64 = 11,
    KX_PROP_TYPE_F32 = 12,
    KX_PROP_TYPE_F64 = 13,
    KX_PROP_TYPE_STRING = 14,
    KX_PROP_TYPE_COLOR = 15,
    KX_PROP_TYPE_POINT = 16,
    KX_PROP_TYPE_SIZE = 17,
    KX_PROP_TYPE_RECT = 18,
    KX_PROP_TYPE_MATRIX44 = 19,
    KX_PROP_TYPE_VECTOR3 = 20,
    KX_PROP_TYPE_VECTOR4 = 21,
    KX_PROP_TYPE_QUATERNION = 22,
    KX_PROP_TYPE_PROPERTY = 23,
    KX_PROP_TYPE_EVENT = 24,
    KX_PROP_TYPE_GROUP = 25,
    KX_PROP_TYPE_PAGEBEGIN = 26,
    KX_PROP_TYPE_PAGEEND = 27,
    KX_PROP_TYPE_EVENT32 = 28,
    KX_PROP_TYPE_ARRAY = 29,
    KX_PROP_TYPE_PROPERTYLIST = 30,
    KX_PROP_TYPE_GROUPEND = 31,
    KX_PROP_TYPE_CSTRING = 32,
    KX_PROP_TYPE_TIME = 33,
    KX_PROP_TYPE_FLOAT2 = 34,
    KX_PROP_TYPE_FLOAT3 = 35,
    KX_PROP_TYPE_FLOAT4 = 36,
    KX_PROP_TYPE_FLOAT3X3 = 37,
    KX_PROP_TYPE_FLOAT4X3 = 38,
    KX_PROP_TYPE_FLOAT4X4 = 39,
    KX_PROP_TYPE_EASECURVE = 40,
    KX_PROP_TYPE_LINE = 41,
    KX_PROP_TYPE_LINESEGMENT = 42,
    KX_PROP_TYPE_RAY = 43,
    KX_PROP_TYPE_PLANE = 44,
    KX_PROP_TYPE_SPHERE = 45,
    KX_PROP_TYPE_CAPSULE = 46,
    KX_PROP_TYPE_AABB = 47,
    KX_PROP_TYPE_OBB = 48,
    KX_PROP_TYPE_CYLINDER = 49,
    KX_PROP_TYPE_TRIANGLE = 50,
    KX_PROP_TYPE_CONE = 51,
    KX_PROP_TYPE_TORUS = 52,
    KX_PROP_TYPE_ELLPSOID = 53,
    KX_PROP_TYPE_RANGE = 54,
    KX_PROP_TYPE_RANGEF = 55,
    KX_PROP_TYPE_RANGEU16 = 56,
    KX_PROP_TYPE_HERMITECURVE = 57,
    KX_PROP_TYPE_ENUMLIST = 58,
    KX_PROP_TYPE_FLOAT3X4 = 59,
    KX_PROP_TYPE_LINESEGMENT4 = 60,
    KX_PROP_TYPE_AABB4 = 61,
    KX_PROP_TYPE_OSCILLATOR = 62,
    KX_PROP_TYPE_VARIABLE = 63,
    KX_PROP_TYPE_VECTOR2 = 64,
    KX_PROP_TYPE_MATRIX33 = 65,
    KX_PROP_TYPE_RECT3D_XZ = 66,
    KX_PROP_TYPE_RECT3D = 67,
    KX_PROP_TYPE_RECT3D_COLLISION = 68,
    KX_PROP_TYPE_PLANE_XZ = 69,
    KX_PROP_TYPE_RAY_Y = 70,
    KX_PROP_TYPE_POINTF = 71,
    KX_PROP_TYPE_SIZEF = 72,
    KX_PROP_TYPE_RECTF = 73,
    KX_PROP_TYPE_EVENT64 = 74,
    KX_PROP_TYPE_BUILTIN_COUNT = 75,
    KX_PROP_TYPE_CUSTOM = 128,
};

// Thunks that reach an owner's member functions (see the top of this file).
using KxPropertyGetter = void (*)(void* owner, u32 index, void* out, u32 size);
using KxPropertySetter = void (*)(void* owner, u32 index, const void* in, u32 size);
using KxPropertyCountGetter = u32 (*)(void* owner);
using KxPropertyResizer = void (*)(void* owner, u32 count);
using KxPropertyEventFunction = void (*)(void* owner, u64 argument);

namespace nKxPropertyThunk {

template <class Function>
struct Member;
template <class Class, class Result, class... Args>
struct Member<Result (Class::*)(Args...)> {
    using Return = Result;
    static constexpr u32 arity = sizeof...(Args);
    template <u32 N>
    using Arg = std::remove_cvref_t<std::tuple_element_t<N, std::tuple<Args...>>>;
};
template <class Class, class Result, class... Args>
struct Member<Result (Class::*)(Args...) const> : Member<Result (Class::*)(Args...)> {};
template <class Class, class Result, class... Args>
struct Member<Result (Class::*)(Args...) noexcept> : Member<Result (Class::*)(Args...)> {};
template <class Class, class Result, class... Args>
struct Member<Result (Class::*)(Args...) const noexcept> : Member<Result (Class::*)(Args...)> {};

template <class Value>
void store(void* out, u32 size, const Value& value) {
    static_assert(std::is_trivially_copyable_v<Value>, "getters return plain values");
    const u32 copied = size < sizeof(Value) ? size : static_cast<u32>(sizeof(Value));
    std::memcpy(out, &value, copied);
    std::memset(static_cast<char*>(out) + copied, 0, size - copied);
}

template <class Value>
Value load(const void* in, u32 size) {
    if constexpr (std::is_same_v<Value, bool>) {
        return size != 0 && *static_cast<const u8*>(in) != 0;
    } else {
        Value value{};
        std::memcpy(&value, in, size < sizeof(Value) ? size : sizeof(Value));
        return value;
    }
}

template <class Owner, auto Function>
void get(void* owner, u32 index, void* out, u32 size) {
    Owner* object = static_cast<Owner*>(owner);
    if constexpr (Member<decltype(Function)>::arity == 0) {
        store(out, size, (object->*Function)());
    } else {
        store(out, size, (object->*Function)(index));
    }
}

template <class Owner, auto Function>
void set(void* owner, u32 index, const void* in, u32 size) {
    using Value = typename Member<decltype(Function)>::template Arg<0>;
    Owner* object = static_cast<Owner*>(owner);
    if constexpr (!std::is_trivially_copyable_v<Value>) {
        if constexpr (Member<decltype(Function)>::arity == 1) {
            (object->*Function)(*static_cast<const Value*>(in));
        } else {
            (object->*Function)(*static_cast<const Value*>(in), index);
        }
    } else if constexpr (Member<decltype(Function)>::arity == 1) {
        (object->*Function)(load<Value>(in, size));
    } else {
        (object->*Function)(load<Value>(in, size), index);
    }
}

template <class Owner, auto Function>
u32 count(void* owner) {
    return static_cast<u32>((static_cast<Owner*>(owner)->*Function)());
}

template <class Owner, auto Function>
void resize(void* owner, u32 count) {
    (static_cast<Owner*>(owner)->*Function)(count);
}

template <class Owner, auto Function>
void event(void* owner, u64 argument) {
    Owner* object = static_cast<Owner*>(owner);
    if constexpr (Member<decltype(Function)>::arity == 0) {
        (object->*Function)();
    } else {
        using Argument = typename Member<decltype(Function)>::template Arg<0>;
        (object->*Function)(static_cast<Argument>(argument));
    }
}

// The thunks of optional functions: null for a function given as nullptr.
template <class Owner, auto Function>
constexpr KxPropertySetter setterFor() {
    if constexpr (std::is_null_pointer_v<decltype(Function)>) {
        return nullptr;
    } else {
        return set<Owner, Function>;
    }
}

template <class Owner, auto Function>
constexpr KxPropertyResizer resizerFor() {
    if constexpr (std::is_null_pointer_v<decltype(Function)>) {
        return nullptr;
    } else {
        return resize<Owner, Function>;
    }
}

}  // namespace nKxPropertyThunk

struct KxProperty {
    const char* mName = "";  // not owned
    u32 mAttr = 0;           // type code in bits 0-15, flags above
    void* mOwner = nullptr;  // the object whose field or functions are reached
    union {
        void* mTarget = nullptr;           // field form: element 0 ("propertylist": the list)
        KxPropertyGetter mGetter;          // accessor form
        KxPropertyEventFunction mEvent;    // "event", "event32", "event64"
    };
    union {
        u64 mCount = 0;                       // field form: fixed element count; events: the argument
        KxPropertyCountGetter mCountGetter;   // accessor form: null when there is none
    };
    KxPropertySetter mSetter = nullptr;   // accessor form: null for a value that cannot be set
    KxPropertyResizer mResize = nullptr;  // accessor form: sets the element count, or null
    u32 mIndex = 0;                       // the element every typed access applies to
    KxProperty* mNext = nullptr;          // the entry registered after this one in its list
    KxProperty* mPrev = nullptr;          // the entry registered before this one

    u16 getType() const { return static_cast<u16>(mAttr & KX_PROP_TYPE_MASK); }
    void setType(u16 type) { mAttr = (mAttr & ~KX_PROP_TYPE_MASK) | type; }
    bool isAccessor() const { return (mAttr & KX_PROP_ACCESSOR) != 0; }
    bool isArray() const { return (mAttr & KX_PROP_ARRAY) != 0; }
    // The value size of the type code (stored in files).
    u32 valueSize() const;

    // Accessor form: the current element through the owner's functions.
    void callGetter(void* out, u32 size) const { mGetter(mOwner, mIndex, out, size); }
    void callSetter(const void* in, u32 size) const { mSetter(mOwner, mIndex, in, size); }

    // A value in the field `address` of `owner`.
    static KxProperty field(void* owner, const char* name, u16 type, void* address, u32 flags = 0);
    // A fixed array of `count` elements starting at `address`.
    static KxProperty fieldArray(void* owner, const char* name, u16 type, void* address, u32 count,
                                 u32 flags = 0);

    // A value behind a getter and an optional setter (nullptr: read-only).
    // A getter that takes an index makes an array; give the count getter and
    // resize function through arrayAccessor.
    template <auto Getter, auto Setter = nullptr, class Owner>
    static KxProperty accessor(Owner* owner, const char* name, u16 type, u32 flags = 0);
    template <auto Getter, auto Setter, auto Count, auto Resize = nullptr, class Owner>
    static KxProperty arrayAccessor(Owner* owner, const char* name, u16 type, u32 flags = 0);

    // A member function without argument ("event"), with a 32-bit argument
    // ("event32") or with a 64-bit one ("event64"), called with `argument`.
    template <auto Function, class Owner>
    static KxProperty event(Owner* owner, const char* name, u64 argument = 0);

    // A list marker ("group", "groupend", "pagebegin", ...) or another value-less entry.
    static KxProperty marker(void* owner, const char* name, u16 type, u32 flags = 0);

    // A custom-typed accessor: the type code is that of the registered handler
    // named `typeName` (128 + its slot), or 128 when none is. `flags` is the
    // upper half of the attribute word; KX_PROP_ACCESSOR is added.
    static KxProperty& initCustom(KxProperty& descriptor, void* owner, const char* name,
                                  const char* typeName, KxPropertyGetter getter, KxPropertySetter setter,
                                  u16 flags, KxPropertyCountGetter countGetter, KxPropertyResizer resize);
    template <auto Getter, auto Setter = nullptr, class Owner>
    static KxProperty& initCustom(KxProperty& descriptor, Owner* owner, const char* name,
                                  const char* typeName, u16 flags);
    // A custom-typed field; `flags` as for initCustom, taken unchanged.
    static KxProperty& initCustomField(KxProperty& descriptor, void* owner, const char* name,
                                       const char* typeName, void* address, u16 flags, u32 count);
};

// The first built-in code whose name equals `name` (case-sensitive); 128 for
// "custom"; 0 ("undefined") for anything else.
u16 kxPropertyTypeFromName(const char* name);
// The table name of a built-in code; "custom" for every code from 75 up.
const char* kxPropertyTypeName(u16 type);
const char* kxPropertyTypeName(const KxProperty& descriptor);
// The value size of a type code: the table's for 0-74, 8 for 128, else 0.
u32 kxPropertyValueSize(u16 type);

template <auto Getter, auto Setter, class Owner>
KxProperty KxProperty::accessor(Owner* owner, const char* name, u16 type, u32 flags) {
    using namespace nKxPropertyThunk;
    KxProperty descriptor;
    descriptor.mName = name;
    descriptor.mAttr = type | flags | KX_PROP_ACCESSOR |
                       (Member<decltype(Getter)>::arity == 1 ? KX_PROP_ARRAY : 0);
    descriptor.mOwner = owner;
    descriptor.mGetter = get<Owner, Getter>;
    descriptor.mSetter = setterFor<Owner, Setter>();
    return descriptor;
}

template <auto Getter, auto Setter, auto Count, auto Resize, class Owner>
KxProperty KxProperty::arrayAccessor(Owner* owner, const char* name, u16 type, u32 flags) {
    using namespace nKxPropertyThunk;
    KxProperty descriptor = accessor<Getter, Setter>(owner, name, type, flags | KX_PROP_ARRAY);
    descriptor.mCountGetter = count<Owner, Count>;
    descriptor.mResize = resizerFor<Owner, Resize>();
    return descriptor;
}

template <auto Function, class Owner>
KxProperty KxProperty::event(Owner* owner, const char* name, u64 argument) {
    using namespace nKxPropertyThunk;
    u16 type = KX_PROP_TYPE_EVENT;
    if constexpr (Member<decltype(Function)>::arity == 1) {
        using Argument = typename Member<decltype(Function)>::template Arg<0>;
        type = sizeof(Argument) > 4 ? KX_PROP_TYPE_EVENT64 : KX_PROP_TYPE_EVENT32;
    }
    KxProperty descriptor;
    descriptor.mName = name;
    descriptor.mAttr = type | KX_PROP_TRANSIENT | KX_PROP_EVENT_MARK;
    descriptor.mOwner = owner;
    descriptor.mEvent = nKxPropertyThunk::event<Owner, Function>;
    descriptor.mCount = argument;
    return descriptor;
}

template <auto Getter, auto Setter, class Owner>
KxProperty& KxProperty::initCustom(KxProperty& descriptor, Owner* owner, const char* name,
                                   const char* typeName, u16 flags) {
    using namespace nKxPropertyThunk;
    return initCustom(descriptor, owner, name, typeName, get<Owner, Getter>,
                      setterFor<Owner, Setter>(), flags, nullptr, nullptr);
}
