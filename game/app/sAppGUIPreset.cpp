// sAppGUI's preset script codes: the state-setting codes of a preset
// script's text, run while the text is parsed. Code 750 opens or shuts the
// gate that every other code needs, by comparing the scenario position with
// the code's; the gate keeps its value across texts.
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/gui/trial/uStartProductionGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/cScriptParam.h"

namespace {

constexpr u32 CODE_GATE = 750;

// Flag types and indexes from data: negative ones name no flag. A type
// above 9 goes on to the flag store, which ends the program on it.
void changeFlag(s32 type, s32 index, bool on) {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags == nullptr || type < 0 || index < 0) return;
    flags->setFlag(static_cast<u32>(type), index, on);
}

// Codes both sets share; false for a code they do not share.
template <class Scenario>
bool runSharedCode(Scenario& s, u32 op, const s32* a) {
    const u32 id = static_cast<u32>(a[1]);
    switch (op) {
        case 751: a[0] == 0 ? void(s.addEvidence(id)) : void(s.addCast(id)); return true;
        case 752: a[0] == 0 ? s.removeEvidence(id) : s.removeCast(id); return true;
        case 753:
            s.clearCast();
            s.clearEvidence();
            return true;
        case 754: changeFlag(a[0], a[1], true); return true;
        case 755: changeFlag(a[0], a[1], false); return true;
        case 756:
            a[0] == 0 ? s.replaceEvidence(id, static_cast<u32>(a[2])) : s.replaceCast(id, static_cast<u32>(a[2]));
            return true;
        case 761: s.setTopicHeard(a[0], true); return true;
        case 762: s.setPlaceVisited(static_cast<u32>(a[0]), a[1] != 0); return true;
        case 763: s.setMoveAux(a[0]); return true;
        default: return false;
    }
}

// Register numbers from data: only the four registers there are.
u32* registerOf(nQK::sScenario& s, s32 n) { return n >= 0 && n < s32(nQK::sScenario::REG_COUNT) ? &s.mReg[n] : nullptr; }

void runQKCode(nQK::sScenario& s, u32 op, const s32* a) {
    if (runSharedCode(s, op, a)) return;
    switch (op) {
        case 759: s.mPlayer = a[0]; break;
        case 764:
            if (auto* start = static_cast<uStartProductionGUI*>(sAppGUI::getInstance()->getStartProductionGUI()))
                start->setMode(a[0]);
            break;
        case 766:
            if (u32* reg = registerOf(s, a[0])) *reg = static_cast<u32>(a[1]);
            break;
        case 767:
            if (u32* reg = registerOf(s, a[0])) *reg = a[1] != 0 ? *reg | u32(a[2]) : *reg & ~u32(a[2]);
            break;
        case 768: s.clearFlagLinks(); break;
        case 769: s.addFlagLink(u16(a[0]), u16(a[1]), u16(a[2]), u16(a[3])); break;
        case 770: s.replaceFlagLink(u16(a[0]), u16(a[1]), u16(a[2]), u16(a[3]), u16(a[4]), u16(a[5])); break;
        case 771: s.clearWitnessStates(); break;
        case 772: s.setWitness(static_cast<u32>(a[0]), a[1], a[2]); break;
        default: break;
    }
}

// The position as one key: the VX set packs chapters by 100, the QK set by
// 1000; the keys compare unsigned.
u32 positionKey(s32 set, u32 scenario, u32 chapter, u32 scene) {
    return (scenario * (set == sLauncher::EPISODE_VX ? 100u : 1000u) + chapter) * 10000u + scene;
}

}  // namespace

void sAppGUI::runPresetScriptCode(u32 code, const char* argument) {
    const s32 set = sLauncher::currentEpisodeSet();
    ::sScenario* current = ::sScenario::getCurrent();
    if ((set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) || current == nullptr) return;
    const KxDTI& manager = set == sLauncher::EPISODE_VX ? nVX::sScenario::DTI : nQK::sScenario::DTI;
    if (!current->isKindOf(&manager)) return;
    cScriptParam record;
    parseTagArguments(code, argument, record);
    const u32 op = static_cast<u32>(readTagNumber(code));
    const s32* a = record.arg;
    if (op == CODE_GATE) {
        const u32 now = positionKey(set, current->mScenarioNo, current->mChapterNo, current->mSceneNo);
        mPresetGate = now > positionKey(set, u32(a[0]), u32(a[1]), u32(a[2]));
        return;
    }
    if (!mPresetGate) return;
    if (set == sLauncher::EPISODE_VX) {
        runSharedCode(*static_cast<nVX::sScenario*>(current), op, a);
    } else {
        runQKCode(*static_cast<nQK::sScenario*>(current), op, a);
    }
}
