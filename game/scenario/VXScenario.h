#pragma once
// nVX::sScenario: the scenario manager of the VX set. Least form: it keeps
// its two status words, its running state and its five script players;
// every other operation of the interface gives the answer of a manager
// without story state; the numbering of the set's script blocks is in place.
#include "game/scenario/sScenario.h"

namespace nVX {

class uScriptPlayer;

class sScenario : public ::sScenario {
    KX_DECLARE_CLASS(sScenario)

public:
    // Script blocks: 0-9 the scenarios (block 5 is the table ID_SCENARIO_06),
    // then the background, closed background, character, battle, system and
    // macro scripts. Global script numbers run through them in this order.
    static constexpr s32 SCRIPT_BLOCK_COUNT = 16;
    static constexpr s32 SCRIPT_BLOCK_SIZES[SCRIPT_BLOCK_COUNT] = {129, 84, 80, 191, 255, 101, 256, 80,
                                                                   80,  80, 296, 33, 64,  32,  64,  80};

    // Splits a global script number into its block and row: from block 0,
    // while the number is not below the block's size it drops that size and
    // moves on, over at most the 16 blocks.
    static void splitScriptNumber(s32 number, s32& block, s32& row);
    // Row `row` of block `block` as a global script number.
    static s32 joinScriptNumber(s32 block, s32 row);

#define KX_SCENARIO_OP(result, name, params, answer) result name params override;
#include "game/scenario/ScenarioOperations.inc"
#undef KX_SCENARIO_OP

    // ---- Script players (made by the scenario's set-up once it has one) ----
    static constexpr u32 PLAYER_COUNT = 5;
    uScriptPlayer* getScriptPlayer(u32 index) const;
    void setScriptPlayer(u32 index, uScriptPlayer* player);
    // The first of players 0-3 with a label loaded, else 4.
    s32 findRunningPlayer() const;

private:
    cUnitRef mPlayerRef[PLAYER_COUNT];
    // 1 once the scenario runs (setRunning).
    s32 mRunState = 0;
    static bool isBit(u32 word, u32 bit) { return (word >> bit & 1u) != 0; }
    static void setBit(u32& word, u32 bit, bool on) { word = on ? word | 1u << bit : word & ~(1u << bit); }
};

}  // namespace nVX
