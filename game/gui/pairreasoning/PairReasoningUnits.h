#pragma once
// The pair-reasoning controller's parts: units it files on a line of the
// unit manager and deletes with itself.
#include "app/unit/cUnitRef.h"
#include "core/object/KxObject.h"
#include "game/unit/sAppUnit.h"

namespace nPairReasoningUnits {

template <class Unit>
Unit* unitOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<Unit>(unit);
}

// `unit` filed on `line`; null (the unit freed) when it cannot be filed.
template <class Unit>
Unit* fileUnit(Unit* unit, u32 line) {
    sAppUnit* units = sAppUnit::getInstance();
    if (unit == nullptr) return nullptr;
    if (units != nullptr && !units->addUnit(line, unit, nullptr)) {
        kxDelete(unit);
        return nullptr;
    }
    return unit;
}

// A new unit filed on `line`; null when it cannot be made or filed.
template <class Unit>
Unit* addUnit(u32 line) {
    return fileUnit(kxNew<Unit>(), line);
}

// Parts made without a unit manager were never filed: they go at once.
// Filed parts are the manager's; once it is gone it has freed them.
inline void deleteUnit(cUnitRef& ref, bool filed) {
    cUnit* unit = ref.get();
    ref.set(nullptr);
    if (unit == nullptr) return;
    if (!filed) {
        kxDelete(unit);
    } else if (sAppUnit::getInstance() != nullptr) {
        unit->requestDelete();
    }
}

}  // namespace nPairReasoningUnits
