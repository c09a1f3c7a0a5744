#pragma once
// Copies of objects through their property lists, and the version property
// of stored data objects. The collision objects, the property-parameter
// resources and the geometry data loaders share them.
#include "platform/types.h"

class KxObject;

namespace nCollisionUtil {

// Copies `source`'s state into `destination`, property by property, when both
// are of one class (by class id); null, touching nothing, otherwise.
//  - Arrays (the array class itself with `exactArray`, any class derived
//    from it without): an owning source makes the destination own its
//    elements and copies each element into the destination's element of the
//    same class, or places a clone at that index; the destination then has
//    the source's length. A source that does not own its elements gives the
//    destination a copy of its pointer list. The array class itself ends there.
//  - Properties sharing a bit of `skipMask` with the destination property's
//    flags (bits 16-31 of its type word) are left alone.
//  - Objects held by value are copied recursively, missing ones made through
//    the source object's class record where a setter takes them; objects by
//    reference are copied into the destination's object, or the reference
//    itself is copied when the source property is a plain reference
//    (KX_PROP_REFERENCE). Other values, resource references among them, go
//    through the property system's value copy.
// Held objects are followed 64 levels deep at most, so a cyclic graph ends.
KxObject* copyObject(const KxObject* source, KxObject* destination, bool exactArray, u32 skipMask);
// A new object of the source's class, made through its class record and
// filled by copyObject; null for a null source or a class that makes no
// instances. The caller owns the copy.
KxObject* cloneObject(const KxObject* source, bool exactArray, u32 skipMask);
// The value of the object's first property when that is a u16 named "ver";
// otherwise, and for null, 0.
u16 getVersion(KxObject* object);

}  // namespace nCollisionUtil

