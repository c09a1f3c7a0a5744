// The VX scenario manager's scripts: the name texts of its 16 script
// blocks, the main script on player 3, the system script on player 0 and
// the scenario's check message, from the VX table set.
#include "game/app/cAppMainLink.h"
#include "game/scenario/VXScenario.h"
#include "game/setvx/uPreSetScript.h"
#include "game/script/VXScriptPlayer.h"
#include "game/table/sAppTable.h"

namespace nVX {
namespace {

constexpr u32 SYSTEM_BLOCK = 14;
constexpr u32 ADD_ON_SCENARIO = 6;
constexpr u32 MAPPED_SCENARIOS = 10;
constexpr u32 ADD_ON_CHAPTERS = 14;
// Rows of the system-script block and of the check messages by scenario
// 0-9; the add-on scenario maps its chapters 0-13 from a first row on.
constexpr u32 SYSTEM_ROWS[MAPPED_SCENARIOS] = {11, 12, 13, 14, 15, 17, 0, 18, 19, 20};
constexpr u32 CHECK_ROWS[MAPPED_SCENARIOS] = {1, 2, 3, 4, 5, 7, 0, 8, 9, 10};
constexpr u32 ADD_ON_SYSTEM_FIRST = 44;
constexpr u32 ADD_ON_CHECK_FIRST = 30;

const sAppTable* vxTables() { return sScenario::getVXTables(); }

template <class Table>
const char* scriptTextOf(const Table* table, u32 row) {
    const auto* entry = kxTableRow(table, row);
    return entry != nullptr ? entry->script.text() : "";
}

// The row of a per-scenario map; row 0 for a scenario or chapter past it.
u32 mappedRow(const u32 (&rows)[MAPPED_SCENARIOS], u32 addOnFirst, u32 scenario, u32 chapter) {
    if (scenario == ADD_ON_SCENARIO) return chapter < ADD_ON_CHAPTERS ? addOnFirst + chapter : 0;
    return scenario < MAPPED_SCENARIOS ? rows[scenario] : 0;
}

}  // namespace

const char* sScenario::getNameText(u32 kind, u32 row) const {
    const sAppTable* set = vxTables();
    if (set == nullptr) return "";
    if (kind < 10) {
        const char* text = "";
        set->visitScenarioRow(kind, row, [&text](const auto& entry) { text = entry.script.text(); });
        return text;
    }
    switch (kind) {
        case 10: return scriptTextOf(set->mID_BG_SCRIPT, row);
        case 11: return scriptTextOf(set->mID_BG_CLOSED_SCRIPT, row);
        case 12: return scriptTextOf(set->mID_CHR_SCRIPT, row);
        case 13: return scriptTextOf(set->mID_BATTLE_SCRIPT, row);
        case 14: return scriptTextOf(set->mID_SYS_SCRIPT, row);
        case 15: return scriptTextOf(set->mID_SCENARIO_MACRO, row);
        default: return "";
    }
}

uScriptPlayer* sScenario::getVXPlayer(u32 index) const {
    cUnit* unit = index < PLAYER_COUNT ? mPlayerRef[index].get() : nullptr;
    return kxCast<uScriptPlayer>(unit);
}

void sScenario::setScriptPlayer(u32 index, uScriptPlayer* player) {
    if (index < PLAYER_COUNT) mPlayerRef[index].set(player);
}

const sAppTable* sScenario::mpVXTables = nullptr;

const sAppTable* sScenario::getVXTables() {
    if (mpVXTables != nullptr) return mpVXTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<sAppTable>(tables);
}

s32 sScenario::getPositionCamera(s32 position) const {
    const sAppTable* set = vxTables();
    if (set == nullptr || position < 0) return 0;
    const auto* row = kxTableRow(set->mPOSITION, static_cast<u32>(position));
    return row != nullptr ? static_cast<s32>(row->camera) : 0;
}

bool sScenario::startMainScript() {
    const s32 number = getScriptNo();
    uScriptPlayer* player = getVXPlayer(MAIN_PLAYER);
    if (number == s32(sAppTable::countScenarioIds()) || player == nullptr) {
        setJumpRequest(1);
        return false;
    }
    const cAppMainLink* main = cAppMainLink::getInstance();
    if (::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr; tables != nullptr && tables->isKindOf(&sAppTable::DTI))
        static_cast<sAppTable*>(tables)->mIdScenario.set(number);
    if (player->loadMessage(number, 0, false)) return true;
    setJumpRequest(1);
    return false;
}

bool sScenario::startSystemScript() {
    const u32 row = mappedRow(SYSTEM_ROWS, ADD_ON_SYSTEM_FIRST, mScenarioNo, mChapterNo);
    uScriptPlayer* player = getVXPlayer(SYSTEM_PLAYER);
    return player != nullptr && player->loadMessage(joinScriptNumber(s32(SYSTEM_BLOCK), s32(row)), 0, false);
}

bool sScenario::requestCheckMessage() {
    const u32 row = mappedRow(CHECK_ROWS, ADD_ON_CHECK_FIRST, mScenarioNo, mChapterNo);
    uScriptPlayer* player = getVXPlayer(SYSTEM_PLAYER);
    return player != nullptr && player->loadMessage(joinScriptNumber(s32(SYSTEM_BLOCK), s32(row)), s32(CHECK_LABEL), false);
}

bool sScenario::checkScenarioData() {
    const u32 row = mappedRow(CHECK_ROWS, ADD_ON_CHECK_FIRST, mScenarioNo, mChapterNo);
    uPreSetScript* check = kxNew<uPreSetScript>();
    const bool loaded = check != nullptr && check->load(getNameText(SYSTEM_BLOCK, row));
    kxDelete(check);
    if (!loaded) setJumpRequest(1);
    return loaded;
}

}  // namespace nVX
