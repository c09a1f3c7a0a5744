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

class KxObject;
class KxString;
struct KxFloat3;
struct KxMatrix44;
struct KxVector3;
struct KxVector4;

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

    // ---- Typed access to the element that mIndex selects ----
    //
    // Field form: the element at mTarget + mIndex x the element size (the index
    // applies with or without KX_PROP_ARRAY). Accessor form: the owner's getter
    // and setter, given the index when they take one. The typed operations do
    // not check the type code; the caller picks the one its type calls for.
    //
    // Reads give a zero value, and writes do nothing, where there is no element
    // to reach: a null field address, an index at or past a field array's
    // count, or an accessor without the function needed.
    //
    // Members that are KxVector3 values read and write 0 as their fourth word in
    // the field form and in what getters deliver; setters get their input
    // unchanged. Bytes outside a layout's members are left as they are, in the
    // caller's out-parameter and in the field alike.

    u8 getU8() const;  // "bool", "u8", "s8"
    void setU8(u8 value);
    u16 getU16() const;  // "u16", "s16"
    void setU16(u16 value);
    u32 getU32() const;  // "u32", "s32"
    void setU32(u32 value);
    u64 getU64() const;  // "u64", "s64"
    // Also stores the pointer bits of an object for "class" (accessor form),
    // "classref" and pointer-valued custom types. A field-form "class" holds an
    // embedded object, which this never overwrites.
    void setU64(u64 value);
    // An indexed accessor is read only when its count getter exists and answers
    // a non-zero count; otherwise 0.
    f32 getF32() const;
    f32 getF32Direct() const;  // without that guard
    void setF32(f32 value);
    f64 getF64() const;
    void setF64(f64 value);
    u32 getColor() const;  // "color": bytes R, G, B, A from the low byte up
    void setColor(u32 value);  // "color", "rangeu16"

    // Text of "string" and "cstring"; never null (the empty text for none).
    const char* getText() const;
    // "string": a field slot is assigned with reference counting; a setter
    // receives the KxString itself (its parameter must be a KxString).
    void setString(const KxString& value);
    // The same, handing the buffer over to a field instead of sharing it.
    void setString(KxString&& value);
    // "cstring": a setter receives the characters. Field-form "cstring" values
    // are read-only text pointers and are left alone.
    void setCString(const KxString& value);

    // Values of fixed layout: `Value` is any plain type of the element's size.
    // The comment above each row names the types it serves.
    // "point", "size", "time", "variable"
    template <class Value> void getPoint(Value& out) const { read<KX_LAYOUT_BYTES8>(out); }
    // "point", "size"
    template <class Value> void setPoint(const Value& in) { write<KX_LAYOUT_BYTES8>(in); }
    // "time", "variable", "range"
    template <class Value> void setTime(const Value& in) { write<KX_LAYOUT_BYTES8>(in); }
    // "rect", "quaternion", "rectf"
    template <class Value> void getRect(Value& out) const { read<KX_LAYOUT_BYTES16>(out); }
    template <class Value> void setRect(const Value& in) { write<KX_LAYOUT_BYTES16>(in); }
    // "easecurve"
    template <class Value> void getEaseCurve(Value& out) const { read<KX_LAYOUT_BYTES8>(out); }
    // "easecurve", "rangef"
    template <class Value> void setEaseCurve(const Value& in) { write<KX_LAYOUT_BYTES8>(in); }
    // "pointf", "sizef", "rangef"
    template <class Value> void getRangeF(Value& out) const { read<KX_LAYOUT_BYTES8>(out); }
    // "pointf", "sizef"
    template <class Value> void setPointF(const Value& in) { write<KX_LAYOUT_BYTES8>(in); }
    // "range"
    template <class Value> void getRange(Value& out) const { read<KX_LAYOUT_BYTES8>(out); }
    // "rangeu16"
    template <class Value> void getRangeU16(Value& out) const { read<KX_LAYOUT_BYTES4>(out); }
    // "line", "linesegment", "ray"
    template <class Value> void getLineSegment(Value& out) const { read<KX_LAYOUT_VECTOR3_PAIR>(out); }
    // "aabb", "ellpsoid"
    template <class Value> void getAABB(Value& out) const { read<KX_LAYOUT_VECTOR3_PAIR>(out); }
    // all five above
    template <class Value> void setAABB(const Value& in) { write<KX_LAYOUT_VECTOR3_PAIR>(in); }
    // "Plane", "sphere"
    template <class Value> void getPlane(Value& out) const { read<KX_LAYOUT_BYTES16>(out); }
    // "Plane", "ray_y"
    template <class Value> void setPlane(const Value& in) { write<KX_LAYOUT_BYTES16>(in); }
    // "sphere"
    template <class Value> void setSphere(const Value& in) { write<KX_LAYOUT_BYTES16>(in); }
    // "ray_y"
    template <class Value> void getRayY(Value& out) const { read<KX_LAYOUT_BYTES16>(out); }
    // "capsule", "cylinder"
    template <class Value> void getCapsule(Value& out) const { read<KX_LAYOUT_CAPSULE>(out); }
    template <class Value> void setCapsule(const Value& in) { write<KX_LAYOUT_CAPSULE>(in); }
    // "obb"
    template <class Value> void getOBB(Value& out) const { read<KX_LAYOUT_OBB>(out); }
    template <class Value> void setOBB(const Value& in) { write<KX_LAYOUT_OBB>(in); }
    // "triangle"
    template <class Value> void getTriangle(Value& out) const { read<KX_LAYOUT_TRIANGLE>(out); }
    template <class Value> void setTriangle(const Value& in) { write<KX_LAYOUT_TRIANGLE>(in); }
    // "cone", "torus", "rect3d"
    template <class Value> void getCone(Value& out) const { read<KX_LAYOUT_BYTES32>(out); }
    template <class Value> void setCone(const Value& in) { write<KX_LAYOUT_BYTES32>(in); }
    // "hermitecurve"
    template <class Value> void getHermiteCurve(Value& out) const { read<KX_LAYOUT_BYTES64>(out); }
    template <class Value> void setHermiteCurve(const Value& in) { write<KX_LAYOUT_BYTES64>(in); }
    // "linesegment4", "aabb4"
    template <class Value> void getAABB4(Value& out) const { read<KX_LAYOUT_BYTES96>(out); }
    template <class Value> void setAABB4(const Value& in) { write<KX_LAYOUT_BYTES96>(in); }
    // "oscillator"
    template <class Value> void getOscillator(Value& out) const { read<KX_LAYOUT_BYTES56>(out); }
    template <class Value> void setOscillator(const Value& in) { write<KX_LAYOUT_BYTES56>(in); }
    // "plane_xz"
    template <class Value> void getPlaneXZ(Value& out) const { read<KX_LAYOUT_BYTES4>(out); }
    template <class Value> void setPlaneXZ(const Value& in) { write<KX_LAYOUT_BYTES4>(in); }
    // "rect3d_xz"
    template <class Value> void getRect3dXZ(Value& out) const { read<KX_LAYOUT_RECT3D_XZ>(out); }
    template <class Value> void setRect3dXZ(const Value& in) { write<KX_LAYOUT_RECT3D_XZ>(in); }
    // "rect3d_collision"
    template <class Value> void getRect3dCollision(Value& out) const { read<KX_LAYOUT_RECT3D_COLLISION>(out); }
    template <class Value> void setRect3dCollision(const Value& in) { write<KX_LAYOUT_RECT3D_COLLISION>(in); }

    void getVector3(KxVector3& out) const;  // 16-byte elements, fourth word 0
    void setVector3(const KxVector3& in);
    void getFloat3(KxFloat3& out) const;  // 12-byte elements
    void setFloat3(const KxFloat3& in);
    void getVector4(KxVector4& out) const;  // 16 bytes as they are

    // "property": an array of embedded descriptors, copied whole. "propertylist":
    // the index-th entry of the list at the field (a default descriptor past
    // its end); setting one past the end appends a copy, setting an existing
    // one replaces its contents and keeps its place.
    void getProperty(KxProperty& out) const;
    void setProperty(const KxProperty& in);

    // ---- Conversions; types they do not serve read as 0, the zero vector or
    // the identity and are left alone when written ----

    // Integers as their type extends them, 64-bit ones cut to the low 32 bits,
    // floats truncated toward zero (saturated beyond the 32-bit range, NaN 0).
    s32 getAsInteger() const;
    // Cut or sign-extended to the integer type, rounded to a float type; "bool" 0 or 1.
    void setFromInteger(s32 value);
    f32 getAsFloat() const;  // "f32", "f64"
    void setFromFloat(f32 value);
    // Colours, vectors, float tuples, ease curves, spheres and ranges as four
    // floats; ranges as (start, start + length, 0, 0).
    void getAsVector4(KxVector4& out) const;
    // The inverse. Colour components above 1 count as 1, then x 255 truncated,
    // the low 8 bits kept. Ranges take the smaller of x and y as the start.
    void setFromVector4(const KxVector4& in);
    // Every matrix type and "hermitecurve" as a full 4x4 matrix, and back in
    // the type's own layout.
    void getMatrix(KxMatrix44& out) const;
    void setMatrix(const KxMatrix44& in);

    // "class": the embedded object at the field (for arrays at the stride of the
    // first element's class). "classref" and custom types: the stored pointer.
    // Accessors: the getter's result; indexed ones only under a non-zero count.
    KxObject* getObject() const;

    // Field form: the registered count, which can be lowered but never raised
    // (for the event types the word is the argument and is set as given).
    // Accessor form: the count getter and the resize function.
    u32 getArrayCount() const;
    void setArrayCount(u32 count);

    // Calls the function of an "event", "event32" (low 32 bits of mCount as
    // argument) or "event64" (all of mCount) descriptor; other types: nothing.
    void fireEvent() const;

    // Copies the source's current element into this descriptor's current
    // element when both have the same built-in or first custom type code and
    // this one can be written; otherwise nothing. Strings get a handle of
    // their own; "classref" and value-less types are not copied, nor is a
    // "class" into a field (an embedded object is not replaced).
    void copyValue(const KxProperty& source);

    // Element layouts of the typed access: a size and the members read and written.
    enum Layout : u8 {
        KX_LAYOUT_BYTES1,
        KX_LAYOUT_BYTES2,
        KX_LAYOUT_BYTES4,
        KX_LAYOUT_BYTES8,
        KX_LAYOUT_BYTES12,
        KX_LAYOUT_BYTES16,
        KX_LAYOUT_BYTES32,
        KX_LAYOUT_BYTES36,
        KX_LAYOUT_BYTES48,
        KX_LAYOUT_BYTES56,
        KX_LAYOUT_BYTES64,
        KX_LAYOUT_BYTES80,
        KX_LAYOUT_BYTES96,
        KX_LAYOUT_VECTOR3,            // KxVector3
        KX_LAYOUT_VECTOR3_PAIR,       // two KxVector3
        KX_LAYOUT_CAPSULE,            // two KxVector3, a float, 12 bytes not used
        KX_LAYOUT_OBB,                // 64 bytes, a KxVector3
        KX_LAYOUT_TRIANGLE,           // three KxVector3
        KX_LAYOUT_MATRIX33,           // three rows of three floats at a 16-byte stride
        KX_LAYOUT_RECT3D_XZ,          // nine floats of 48 bytes
        KX_LAYOUT_RECT3D_COLLISION,   // 160 bytes, see KxPropertyAccess.cpp
        KX_LAYOUT_COUNT
    };
    static constexpr u32 layoutSize(Layout layout) {
        constexpr u8 sizes[KX_LAYOUT_COUNT] = {1, 2, 4, 8, 12, 16, 32, 36, 48, 56, 64,
                                               80, 96, 16, 32, 48, 80, 48, 48, 48, 160};
        return sizes[layout];
    }
    // The element under the layout's rules, into `out` (layoutSize bytes), and back.
    void readLayout(Layout layout, void* out) const;
    void writeLayout(Layout layout, const void* in);
    // Field form: `count` elements from the current one on, from `count`
    // consecutive layout images at `in`, as writeLayout would store them one
    // by one (in one copy where the layout copies whole elements). False,
    // with nothing stored, for an accessor or when the field does not hold
    // that many elements from the current one.
    bool writeFieldElements(Layout layout, const void* in, u32 count);

private:
    template <Layout L, class Value>
    void read(Value& out) const {
        static_assert(sizeof(Value) == layoutSize(L) && std::is_trivially_copyable_v<Value>,
                      "the value must be a plain type of the element's size");
        readLayout(L, &out);
    }
    template <Layout L, class Value>
    void write(const Value& in) {
        static_assert(sizeof(Value) == layoutSize(L) && std::is_trivially_copyable_v<Value>,
                      "the value must be a plain type of the element's size");
        writeLayout(L, &in);
    }
    // Field form: the current element's address, or null where there is none.
    u8* fieldElement(u32 elementSize) const;
    // Whether an indexed accessor may be called: its count getter answers non-zero.
    bool hasCountedElements() const;
    void setCStringText(const char* text);
    void copyText(const KxProperty& source);
    void copyCustomValue(const KxProperty& source);
};

// The first built-in code whose name equals `name` (case-sensitive); 128 for
// "custom"; 0 ("undefined") for anything else.
u16 kxPropertyTypeFromName(const char* name);
// The table name of a built-in code; "custom" for every code from 75 up.
const char* kxPropertyTypeName(u16 type);
const char* kxPropertyTypeName(const KxProperty& descriptor);
// The value size of a type code: the table's for 0-74, 8 for 128, else 0.
u32 kxPropertyValueSize(u16 type);
// The layout whose readLayout and writeLayout carry a whole value of the
// type; false for the types whose values take another path (matrices, texts,
// descriptors, objects, custom types) or have none.
bool kxPropertyValueLayout(u16 type, KxProperty::Layout& layout);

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

// In line, so that a list's add can build the entry in place.
inline KxProperty KxProperty::field(void* owner, const char* name, u16 type, void* address, u32 flags) {
    KxProperty descriptor;
    descriptor.mName = name;
    descriptor.mAttr = type | (flags & ~(KX_PROP_ACCESSOR | KX_PROP_TYPE_MASK));
    descriptor.mOwner = owner;
    descriptor.mTarget = address;
    return descriptor;
}

inline KxProperty KxProperty::fieldArray(void* owner, const char* name, u16 type, void* address, u32 count,
                                         u32 flags) {
    KxProperty descriptor = field(owner, name, type, address, flags | KX_PROP_ARRAY);
    descriptor.mCount = count;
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
