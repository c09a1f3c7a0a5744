// The scenes' character lookups with their sets' id aliases.
#include "game/app/sAppFlag.h"
#include "game/unit/AppStageUnits.h"

namespace {

bool flagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

}  // namespace

// VX: id 10 stands for 5 while flag 200 of scenario 04's flags is set, and
// 94 for 95 while flag 201 is.
cUnit* nVX::uScene::getCharacter(s32 id) const {
    if (id == 10 && flagSet(4, 200)) id = 5;
    if (id == 94 && flagSet(4, 201)) id = 95;
    return id >= 0 ? getCharacterSlot(static_cast<u32>(id)) : nullptr;
}
