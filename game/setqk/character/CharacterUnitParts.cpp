#include "game/setqk/character/CharacterUnitParts.h"

#include "app/unit/sUnit.h"

void CharacterUnitParts::fileCompanion(cUnitRef& kept, cUnit* unit, u32 line) {
    sUnit* units = sUnit::getInstance();
    if (units != nullptr && units->addUnit(line, unit, unit->getDefaultUnitGroup())) return;
    kept.set(nullptr);
    kxDelete(unit);
}
