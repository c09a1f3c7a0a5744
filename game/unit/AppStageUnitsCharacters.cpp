// The scenes' character lookups with their sets' id aliases.
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/unit/AppStageUnits.h"

// VX: id 10 stands for 5 while flag 200 of scenario 04's flags is set, and
// 94 for 95 while flag 201 is. The flags are the VX set's own under set 1
// and the QK set's under sets 2 and 3; no other set aliases.
namespace {

constexpr u32 SCENARIO_04_FLAGS = 5;

bool vxAliasFlag(s32 index) {
    const s32 set = sLauncher::currentEpisodeSet();
    const sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr) return false;
    if (set == sLauncher::EPISODE_VX) return flags->getFlagOfSet(sLauncher::EPISODE_VX, SCENARIO_04_FLAGS, index);
    if (set == sLauncher::EPISODE_QK || set == sLauncher::EPISODE_COLLECTION)
        return flags->getFlagOfSet(sLauncher::EPISODE_QK, SCENARIO_04_FLAGS, index);
    return false;
}

}  // namespace

cUnit* nVX::uScene::getCharacter(s32 id) const {
    if (id == 10 && vxAliasFlag(200)) id = 5;
    if (id == 94 && vxAliasFlag(201)) id = 95;
    return id >= 0 ? getCharacterSlot(static_cast<u32>(id)) : nullptr;
}
