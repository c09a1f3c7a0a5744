#pragma once
// The binary object format ("KFS", version 16), shared by its writer and its
// reader: the header, the class table records, the object tags and the form
// in which each property type stores one value.
//
//   header          24 bytes: magic, version, type code, object count, 0,
//                   class count, class table size
//   class table     class count offsets (8 bytes each), the class entries
//                   (16 + 48 bytes per property), the name pool padded to 4
//   object records  the root's, with the records of the objects it holds
//                   nested in its body
//
// A tag is the object index in bits 16-31, the class index in bits 1-15 and
// in bit 0 whether a body follows; a body is a u64 size (counted from the
// size's first byte) and, per property of the class entry, a u32 element
// count and the elements.
#include "core/property/KxProperty.h"
#include "platform/types.h"

namespace nKxObjectBinaryForm {

inline constexpr u8 MAGIC[4] = {'K', 'F', 'S', 0};
inline constexpr u16 VERSION = 16;
inline constexpr u32 HEADER_SIZE = 24;
inline constexpr u32 HEADER_OBJECT_COUNT_OFFSET = 8;

inline constexpr u32 CLASS_OFFSET_SIZE = 8;
inline constexpr u32 CLASS_ENTRY_SIZE = 16;
inline constexpr u32 CLASS_PROPERTY_SIZE = 48;
inline constexpr u32 CLASS_PROPERTY_COUNT_MASK = 0x7FFF;
inline constexpr u32 POOL_ALIGNMENT = 4;

// Type word of a class entry's property.
inline constexpr u32 TYPE_CODE_MASK = 0xFF;
inline constexpr u32 TYPE_ATTR_SHIFT = 8;  // attribute bits 16-23 in bits 8-15
inline constexpr u32 TYPE_SIZE_SHIFT = 16;
inline constexpr u32 TYPE_SIZE_MASK = 0x7FFF;

inline constexpr u32 TAG_BODY = 0x1;
inline constexpr u32 TAG_CLASS_SHIFT = 1;
inline constexpr u32 TAG_CLASS_MASK = 0x7FFF;  // all set: the null object
inline constexpr u32 TAG_INDEX_SHIFT = 16;
inline constexpr u32 NULL_TAG = 0xFFFE;
inline constexpr u32 BODY_SIZE_BYTES = 8;

// The largest table indices a tag can carry.
inline constexpr u32 MAX_OBJECTS = 0x10000;
inline constexpr u32 MAX_CLASSES = TAG_CLASS_MASK;  // index 0x7FFF means null

// Nested bodies: the writer opens a scope per body, below its outermost one.
inline constexpr u32 MAX_BODY_DEPTH = 63;

inline bool isNullTag(u32 tag) { return ((tag >> TAG_CLASS_SHIFT) & TAG_CLASS_MASK) == TAG_CLASS_MASK; }
inline u32 tagIndex(u32 tag) { return tag >> TAG_INDEX_SHIFT; }
inline u32 tagClass(u32 tag) { return (tag >> TAG_CLASS_SHIFT) & TAG_CLASS_MASK; }
inline bool tagHasBody(u32 tag) { return (tag & TAG_BODY) != 0; }

inline u32 typeWordCode(u32 word) { return word & TYPE_CODE_MASK; }
inline u32 typeWordSize(u32 word) { return (word >> TYPE_SIZE_SHIFT) & TYPE_SIZE_MASK; }

enum class Shape : u8 {
    FIXED,       // a fixed number of bytes, through the type's element layout
    OBJECT,      // "class", "classref": an object record
    TEXT,        // "string", "cstring": the text and its NUL
    DESCRIPTOR,  // "property", "propertylist": owner tag, type byte, name
    CUSTOM,      // codes 128 and above: a count byte and that many texts
    RAW,         // types without a form of their own: value-size bytes as stored
};

struct Form {
    Shape mShape;
    u8 mSize;  // FIXED: the bytes of one value
    KxProperty::Layout mLayout;  // FIXED: the layout the value is read and written with
};

// The forms of the built-in type codes, by code.
extern const Form kBuiltinForms[KX_PROP_TYPE_BUILTIN_COUNT];

// The form of a type code as stored in a class entry (8 bits). Inline: the
// reader asks it for every value.
inline Form formOf(u16 type) {
    if (type < KX_PROP_TYPE_BUILTIN_COUNT) {
        return kBuiltinForms[type];
    }
    return {type >= KX_PROP_TYPE_CUSTOM ? Shape::CUSTOM : Shape::RAW, 0, KxProperty::KX_LAYOUT_BYTES1};
}

// The fewest bytes one stored element of the type takes, value-size bytes
// for RAW; a count of elements above the bytes left cannot be genuine.
inline u32 smallestElementSize(const Form& form, u32 storedValueSize) {
    switch (form.mShape) {
        case Shape::FIXED:
            return form.mSize;
        case Shape::OBJECT:
            return sizeof(u32);
        case Shape::TEXT:
        case Shape::CUSTOM:
            return 1;
        case Shape::DESCRIPTOR:
            return sizeof(u32) + 2;
        case Shape::RAW:
            return storedValueSize;
    }
    return 0;
}

// The whole-bytes layout of a size, for RAW values; false for sizes without one.
bool rawLayoutOf(u32 size, KxProperty::Layout& layout);

}  // namespace nKxObjectBinaryForm
