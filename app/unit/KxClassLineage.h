#pragma once
// Whether a class record is `base` or lies below it in the class tree; false
// for a null record. Files name classes by id, so the systems that make or
// bind objects from them check the lineage first.
#include "core/object/KxDTI.h"

inline bool kxDerivesFrom(const KxDTI* record, const KxDTI* base) {
    for (; record != nullptr; record = record->getParent()) {
        if (record == base) return true;
    }
    return false;
}
