#pragma once
// Class-record lookups shared by the collision utility classes: by name from
// the root of the class tree, by id, and the id a reference shows (0 for
// none).
#include "core/object/KxDTI.h"
#include "core/text/KxString.h"

namespace KxCollisionUtil {

inline KxDTI* findClassByName(const KxString& name) {
    return name.isEmpty() ? nullptr : kxClassRoot.findByName(name.text());
}

inline KxDTI* findClassById(u32 id) { return id != 0 ? KxDTI::findById(id) : nullptr; }

inline u32 getClassId(const KxDTI* record) { return record != nullptr ? record->getId() & 0x7FFFFFFF : 0; }

inline const char* getClassName(const KxDTI* record) {
    const char* name = record != nullptr ? record->getName() : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace KxCollisionUtil
