#include "game/sound/AppSoundServices.h"

#include "game/camera/uAppMotionCamera.h"

#include <type_traits>

#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSystems.h"
#include "game/scenario/sScenario.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"

namespace nAppSoundServices {

namespace {

::sAppTable* gTables = nullptr;
::sScenario* gScenario = nullptr;

constexpr u32 SUB_PANEL_GUI = 33;

template <class Set>
const Set* currentSet() {
    const ::sAppTable* set = tables();
    return kxCast<Set>(set);
}

template <class Set>
const KxString* seBankPath(s32 bank) {
    const Set* set = currentSet<Set>();
    if (set == nullptr || bank < 0) return nullptr;
    const auto* row = kxTableRow(set->mSE_TYPE, static_cast<u32>(bank));
    return row != nullptr ? &row->path : nullptr;
}

template <class Table>
bool readRow(const Table* table, s32 number, s32& bank, s32& request) {
    const auto* row = number >= 0 ? kxTableRow(table, static_cast<u32>(number)) : nullptr;
    if (row == nullptr) return false;
    bank = row->type;
    request = row->no;
    return true;
}

// The ten SE tables in type order; both sets name them alike.
template <class Set>
bool seRow(s32 type, s32 number, s32& bank, s32& request) {
    const Set* set = currentSet<Set>();
    if (set == nullptr) return false;
    switch (type) {
        case 0: return readRow(set->mSE_SYS, number, bank, request);
        case 1: return readRow(set->mSE_COURT, number, bank, request);
        case 2: return readRow(set->mSE_COM, number, bank, request);
        case 3: return readRow(set->mSE1, number, bank, request);
        case 4: return readRow(set->mSE2, number, bank, request);
        case 5: return readRow(set->mSE3, number, bank, request);
        case 6: return readRow(set->mSE4, number, bank, request);
        case 7: return readRow(set->mSE5, number, bank, request);
        case 8: return readRow(set->mSE_PAIR, number, bank, request);
        case 9: return readRow(set->mSE_BATTLE, number, bank, request);
        default: return false;
    }
}

template <class Set>
bool bgmRowOf(const Set* set, s32 type, s32 number, s32& place, s32& request) {
    switch (type) {
        case 0: return readRow(set->mBGM_COURT, number, place, request);
        case 1: return readRow(set->mBGM_DETECTIVE, number, place, request);
        case 3: return readRow(set->mBGM_EVENT, number, place, request);
        default: break;
    }
    if constexpr (!std::is_same_v<Set, nVask::sAppTable>) {
        if (type == 2) return readRow(set->mBGM_CHR, number, place, request);
        if (type == 4) return readRow(set->mBGM_ANIME, number, place, request);
    }
    if constexpr (std::is_same_v<Set, nQK::sAppTable>) {
        if (type == 6) return readRow(set->mBGM_PAIR_REASONING, number, place, request);
    }
    return false;
}

}  // namespace

bool bgmRow(u32 family, s32 type, s32 number, s32& place, s32& request) {
    switch (family) {
        case 0:
            if (const auto* set = currentSet<nVX::sAppTable>()) return bgmRowOf(set, type, number, place, request);
            return false;
        case 1:
            if (const auto* set = currentSet<nQK::sAppTable>()) return bgmRowOf(set, type, number, place, request);
            return false;
        case 2:
            if (const auto* set = currentSet<nVask::sAppTable>()) return bgmRowOf(set, type, number, place, request);
            return false;
        default: return false;
    }
}

bool voiceRow(bool qk, s32 number, s32& file, s32& request) {
    if (qk) {
        const auto* set = currentSet<nQK::sAppTable>();
        return set != nullptr && readRow(set->mVOICE, number, file, request);
    }
    const auto* set = currentSet<nVX::sAppTable>();
    return set != nullptr && readRow(set->mVOICE, number, file, request);
}

void useTables(::sAppTable* set) { gTables = set; }
void useScenario(::sScenario* system) { gScenario = system; }

::sAppTable* tables() {
    if (gTables != nullptr) return gTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

bool tablesLoaded() {
    const ::sAppTable* set = tables();
    return set != nullptr && set->isLoaded();
}

::sScenario* scenario() {
    if (gScenario != nullptr) return gScenario;
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getScenario() : nullptr;
}

const KxString* seBankPathQK(s32 bank) { return seBankPath<nQK::sAppTable>(bank); }
const KxString* seBankPathVX(s32 bank) { return seBankPath<nVX::sAppTable>(bank); }

bool seRowQK(s32 type, s32 number, s32& bank, s32& request) {
    return seRow<nQK::sAppTable>(type, number, bank, request);
}

bool seRowVX(s32 type, s32 number, s32& bank, s32& request) {
    return seRow<nVX::sAppTable>(type, number, bank, request);
}

bool isRestoringSave() {
    const ::sScenario* system = scenario();
    return system != nullptr && system->isLoadedFromSave();
}

bool isSoundRecordOff() {
    const ::sScenario* system = scenario();
    return system != nullptr && system->isStatusA20();
}

bool isGuiOverScene() {
    const ::sScenario* system = scenario();
    return system != nullptr && system->isCourtRecordOpen();
}

bool isCharacterSoundMuted(bool qk) {
    const ::sScenario* system = scenario();
    cUnit* scene = system != nullptr ? system->getScene() : nullptr;
    if (scene == nullptr) return false;
    if (qk) return scene->isKindOf(&nQK::uScene::DTI) && static_cast<nQK::uScene*>(scene)->isCharacterSoundMuted();
    return scene->isKindOf(&nVX::uScene::DTI) && static_cast<nVX::uScene*>(scene)->isCharacterSoundMuted();
}

cUnit* stageCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getStageCamera() : nullptr;
}

cUnit* motionCamera() {
    const sAppCamera* cameras = sAppCamera::getInstance();
    return cameras != nullptr ? cameras->getMotionCamera() : nullptr;
}

bool isBgmOptionOff() {
    const sOption* options = sOption::getInstance();
    return options != nullptr && options->mBgmSetting != 0;
}

bool isSeOptionOff() {
    const sOption* options = sOption::getInstance();
    return options != nullptr && options->mSeSetting != 0;
}

bool subPanelMode(s32& mode) {
    sGUI* gui = sGUI::getInstance();
    if (gui == nullptr || !gui->isKindOf(&sAppGUI::DTI)) return false;
    cUnit* panel = static_cast<sAppGUI*>(gui)->peekGUI(SUB_PANEL_GUI);
    if (panel == nullptr) return false;
    // The controller's "mPanelMode" (s32); read only while it is open.
    KxPropertyList list;
    panel->buildPropertyList(list);
    const KxProperty* property = list.find(KX_PROP_TYPE_S32, "mPanelMode");
    mode = property != nullptr ? static_cast<s32>(property->getU32()) : 0;
    return true;
}

}  // namespace nAppSoundServices
