#include "core/object/KxCopyObjectData.h"

#include <cstring>

#include "core/object/KxObject.h"

void kxCopyObjectData(KxObject* destination, const KxObject* source, u64 size, u32, u32) {
    constexpr u64 CLASS_POINTER = sizeof(void*);
    if (size <= CLASS_POINTER || destination == nullptr || source == nullptr) return;
    // Byte pointers: the objects are polymorphic, and their class pointers stay.
    std::memcpy(reinterpret_cast<u8*>(destination) + CLASS_POINTER,
                reinterpret_cast<const u8*>(source) + CLASS_POINTER, size - CLASS_POINTER);
}
