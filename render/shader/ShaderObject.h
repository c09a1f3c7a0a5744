#pragma once
// The records of a loaded shader package, as they lie in its image once the
// loader has turned their offsets into pointers (a null pointer wherever the
// file held 0). The loader has checked every count and pointer against the
// image, so readers index these records directly.
#include <cstdint>

#include "platform/types.h"

namespace nShader {

enum ObjectKind : u32 {
    KIND_CONSTANT_BUFFER = 0,
    KIND_PARAMETER = 1,
    KIND_FUNCTION = 2,
    KIND_SAMPLER = 3,
    KIND_BLEND = 4,
    KIND_DEPTH_STENCIL = 5,
    KIND_RASTERIZER = 6,
    KIND_TECHNIQUE = 7,
    KIND_STRUCT = 8,
    KIND_INPUT_LAYOUT = 9,
    KIND_SAMPLER2 = 10,
    KIND_CONSTANT_BUFFER_DESC = 17,
};

inline constexpr u32 BASE_TYPE_STRING = 7;
// The records whose strings the loader turns into text pointers: string
// records of classes 2 to 4.
inline constexpr bool holdsConvertedStrings(u32 classCode, u32 baseType) {
    return classCode >= 2 && classCode <= 4 && baseType == BASE_TYPE_STRING;
}

// A member, annotation or argument (48 bytes).
struct Variable {
    const char* mpName;
    u32 mClassWord;   // bits 19-21 class, 22-31 total size in words
    u32 mTypeWord;    // bits 0-3 base type (0-11 a structure's slot), 20-31 element count
    const char* mpSecond;
    u32 mMemberWord;  // bits 8-17 offset in the parent value (words), 24-31 member count
    u32 mReserved;
    Variable* mpMembers;
    void* mpValue;

    u32 getClass() const { return mClassWord >> 19 & 7; }
    u32 getSizeWords() const { return mClassWord >> 22; }
    u32 getBaseType() const { return mTypeWord & 0xF; }
    u32 getStructSlot() const { return mTypeWord & 0xFFF; }
    u32 getElementCount() const { return mTypeWord >> 20; }
    u32 getMemberOffset() const { return mMemberWord >> 8 & 0x3FF; }
    u32 getMemberCount() const { return mMemberWord >> 24; }
    // The text of a string value (its first string), or null. The loader
    // turns into pointers the strings of string records of classes 2 to 4
    // with at least two words an element, at the record's member offset; any
    // other record's bytes are no text.
    const char* getStringValue() const {
        const u32 elements = getElementCount();
        if (!holdsConvertedStrings(getClass(), getBaseType()) || elements == 0 || mpValue == nullptr) return nullptr;
        if (getSizeWords() / elements < 2) return nullptr;
        return *reinterpret_cast<const char* const*>(static_cast<const u8*>(mpValue) + 4u * getMemberOffset());
    }
};
static_assert(sizeof(Variable) == 48);

// The part every object has (0x28 bytes); the kind's part follows.
struct Object {
    const char* mpName;
    const char* mpSecond;
    u32 mKindWord;  // bits 0-5 kind, 22-31 annotation count
    u16 mUnused0;
    u16 mGroup;
    u32 mStamp;
    u32 mUnused1;
    Variable* mpAnnotations;

    u32 getKind() const { return mKindWord & 0x3F; }
    u32 getAnnotationCount() const { return mKindWord >> 22; }
};
static_assert(sizeof(Object) == 0x28);

struct ConstantBuffer : Object {
    u16 mSize;  // in 32-bit words
    u16 mMemberNum;
    u32 mUnused2;
    Variable* mpMembers;
    void* mpDefault;
};
static_assert(sizeof(ConstantBuffer) == 0x40);

// The parameter description the generator writes and materials read.
struct Parameter : Object {
    u32 mDimension;
    u32 mType;
    u32 mFlags;
    u32 mSizeExponent;
};

struct Function : Object {
    u32 mVariableWord;  // bits 8-19 variable-record count
    u32 mListWord;      // bits 0-9 dependency count, 10-18 child count
    u64 mUnused2;
    Variable* mpVariables;
    void* mpFurther;
    void* mpExpression;
    u16* mpDependencies;
    u16* mpChildren;
    Variable mOwn;  // its members are the function's annotations

    u32 getVariableCount() const { return mVariableWord >> 8 & 0xFFF; }
    u32 getDependencyCount() const { return mListWord & 0x3FF; }
    u32 getChildCount() const { return mListWord >> 10 & 0x1FF; }
};
static_assert(sizeof(Function) == 0x90);

// A state description: the packed key of its kind at 0x28.
struct State : Object {
    u8 mKey[56];
};

struct Pass {
    u32 mStages[6];  // vertex, pixel, geometry, hull, domain, compute
    u32 mStateWord;  // bits 0-9 blend slot, 10-19 rasterizer slot, 20-31 depth-stencil slot
    u16 mUnused;
    u16 mAnnotationNum;
    const char* mpName;
    Variable* mpAnnotations;
};
static_assert(sizeof(Pass) == 48);

struct Technique : Object {
    u32 mPassWord;  // bits 0-15 pass count, 16 area bit
    u32 mUnused2;

    u32 getPassCount() const { return mPassWord & 0xFFFF; }
    bool hasAreaBit() const { return (mPassWord >> 16 & 1) != 0; }
    const Pass* getPasses() const { return reinterpret_cast<const Pass*>(reinterpret_cast<const u8*>(this) + 0x30); }
};

struct Struct : Object {
    u32 mMemberWord;  // bits 10-21 member count
    u32 mUnused2;
    Variable* mpMembers;

    u32 getMemberCount() const { return mMemberWord >> 10 & 0xFFF; }
};

// An input-layout element: the name, then the packed description (the
// draw layer's vertex element, nDraw::VertexElement, has this layout).
struct Element {
    const char* mpName;
    u32 mWord;
    u32 mReserved;
};
static_assert(sizeof(Element) == 16);

struct InputLayout : Object {
    u16 mElementNum;

    Element* getElements() { return reinterpret_cast<Element*>(reinterpret_cast<u8*>(this) + 0x38); }
    const Element* getElements() const {
        return reinterpret_cast<const Element*>(reinterpret_cast<const u8*>(this) + 0x38);
    }
};

// A stage's code (16 bytes in compiled packages and cache files): the size
// in bytes in bits 10-31 of the size word, the id the device-object cache
// knows it by, and the code (in a compiled package the device object made
// from it once loaded).
struct CodeRecord {
    u32 mSizeWord;
    u32 mCodeId;
    const void* mpCode;

    u32 getCodeSize() const { return mSizeWord >> 10; }
    bool hasCode() const { return mSizeWord >= 1024; }
};
static_assert(sizeof(CodeRecord) == 16);


// One entry of a program request (16 bytes): the identity of a shader
// object, then by its kind a parameter's value word, the identity of the
// function bound into a function slot, or (once loaded) a constant
// buffer's data.
struct RequestEntry {
    u32 mIdentity;
    u32 mZero;
    u64 mValue;  // low word: parameter value or bound identity; else the data offset or pointer

    u32 getWord() const { return static_cast<u32>(mValue); }
    void setWord(u32 word) { mValue = word; }
    const void* getData() const { return reinterpret_cast<const void*>(static_cast<uintptr_t>(mValue)); }
};
static_assert(sizeof(RequestEntry) == 16);

// A program request: what a draw asked for, reduced to what differs from
// the defaults. The entries follow the 48-byte head.
struct ProgramRequest {
    static constexpr u32 KIND = 9;
    u64 mKey;
    u32 mKind;
    u32 mSize;  // 16 x (entry count + 4)
    u32 mTechnique;
    u32 mLayouts[4];
    u32 mEncoding;  // 4 bits per render target, target 0 lowest
    u32 mZero;
    u16 mPass;
    u16 mEntryNum;

    RequestEntry* getEntries() { return reinterpret_cast<RequestEntry*>(this + 1); }
    const RequestEntry* getEntries() const { return reinterpret_cast<const RequestEntry*>(this + 1); }
    static u32 sizeFor(u32 entries) { return 16u * (entries + 4); }
};
static_assert(sizeof(ProgramRequest) == 0x30);

}  // namespace nShader
