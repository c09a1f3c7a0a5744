#pragma once
// Custom property types. A handler names its type and turns a descriptor's
// value into text pairs and back; the registry has 16 slots, and slot n
// serves type code 128 + n. A handler leaves the registry when it is destroyed.
#include "core/property/KxProperty.h"
#include "platform/types.h"

inline constexpr u32 KX_CUSTOM_PROPERTY_TYPE_SLOTS = 16;
// The pairs a caller of toText provides and a handler fills at most.
inline constexpr u32 KX_PROPERTY_TEXT_PAIR_CAPACITY = 4;

// Both texts stay owned by whoever filled the pair, valid until the caller is done.
struct KxPropertyTextPair {
    const char* mpKey;
    const char* mpValue;
};

class KxPropertyTypeHandler {
public:
    KxPropertyTypeHandler() = default;
    virtual ~KxPropertyTypeHandler();
    KxPropertyTypeHandler(const KxPropertyTypeHandler&) = delete;
    KxPropertyTypeHandler& operator=(const KxPropertyTypeHandler&) = delete;

    // The type name that descriptors give when they are built.
    virtual const char* getName() const = 0;
    // Fills at most KX_PROPERTY_TEXT_PAIR_CAPACITY pairs with the value of the
    // descriptor's current element and returns their number.
    virtual u32 toText(const KxProperty& descriptor, KxPropertyTextPair* pairs) = 0;
    // Sets the descriptor's current element from `count` pairs.
    virtual void fromText(KxProperty& descriptor, const KxPropertyTextPair* pairs, u32 count) = 0;
};

// Stores the handler in the first empty slot; false, storing nothing, when all
// 16 are taken.
bool kxRegisterCustomPropertyType(KxPropertyTypeHandler* handler);
// Empties the handler's slot; other handlers keep their codes.
void kxUnregisterCustomPropertyType(KxPropertyTypeHandler* handler);
// The handler of a custom code; null below 128, past the 16 slots or for an empty slot.
KxPropertyTypeHandler* kxCustomPropertyType(u16 type);
// The registered handler, in slot order, whose name equals `name`; null when none does.
KxPropertyTypeHandler* kxFindCustomPropertyType(const char* name);
// 128 + the slot of the handler named `name`, or 128 when none is.
u16 kxCustomPropertyTypeCode(const char* name);
