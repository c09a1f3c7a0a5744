#include "game/scenario/VXScenario.h"

#include "game/script/VXScriptPlayer.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(nVX::sScenario, ::sScenario, 0);

namespace nVX {

void sScenario::splitScriptNumber(s32 number, s32& block, s32& row) {
    block = 0;
    row = number;
    while (block < SCRIPT_BLOCK_COUNT && row >= SCRIPT_BLOCK_SIZES[block]) row -= SCRIPT_BLOCK_SIZES[block++];
}

s32 sScenario::joinScriptNumber(s32 block, s32 row) {
    for (s32 before = 0; before < block && before < SCRIPT_BLOCK_COUNT; ++before) row += SCRIPT_BLOCK_SIZES[before];
    return row;
}

// The least answers of the interface's list.
#define KX_SCENARIO_OP(result, name, params, answer) \
    result sScenario::name params { return answer; }
#include "game/scenario/ScenarioOperations.inc"
#undef KX_SCENARIO_OP

}  // namespace nVX

namespace nVX {

uScriptPlayer* sScenario::getScriptPlayer(u32 index) const {
    return index < PLAYER_COUNT ? static_cast<uScriptPlayer*>(mPlayerRef[index].get()) : nullptr;
}

void sScenario::setScriptPlayer(u32 index, uScriptPlayer* player) {
    if (index < PLAYER_COUNT) mPlayerRef[index].set(player);
}

s32 sScenario::findRunningPlayer() const {
    for (u32 i = 0; i + 1 < PLAYER_COUNT; ++i) {
        const uScriptPlayer* player = getScriptPlayer(i);
        if (player != nullptr && player->isRunning()) return static_cast<s32>(i);
    }
    return static_cast<s32>(PLAYER_COUNT - 1);
}

}  // namespace nVX
