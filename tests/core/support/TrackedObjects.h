#pragma once
// Test classes whose records create through trackedCreate are tracked, so a
// test can see what a read created and delete what it left behind. Their
// destructors call untrack.
#include <set>

#include "core/object/KxDefineClass.h"

inline std::set<KxObject*>& trackedObjects() {
    static std::set<KxObject*> objects;
    return objects;
}

template <class T>
KxObject* trackedCreate(const KxDTI& record) {
    KxObject* object = kxCreateInstance<T>(record);
    if (object != nullptr) {
        trackedObjects().insert(object);
    }
    return object;
}

inline void untrack(KxObject* object) { trackedObjects().erase(object); }

// Deleting an object untracks it through its destructor.
inline void deleteTrackedObjects() {
    while (!trackedObjects().empty()) {
        kxDelete(*trackedObjects().begin());
    }
}
