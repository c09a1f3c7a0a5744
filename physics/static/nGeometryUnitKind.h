#pragma once
// The geometry units read objects of data (add-ons, owners, resources) only
// as the classes they expect: anything else is kept and ignored.
#include "core/object/KxObject.h"

// The object as a T when its class is T's or derives from it, else null.
template <class T>
T* kxKindOf(KxObject* object) {
    return object != nullptr && object->isKindOf(&T::DTI) ? static_cast<T*>(object) : nullptr;
}
