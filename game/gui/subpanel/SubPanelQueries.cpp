#include "game/gui/subpanel/SubPanelQueries.h"

#include <type_traits>

#include "core/math/KxColor.h"

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"

namespace nSubPanel {

namespace {

constexpr u32 SYSTEM_DIALOG_GUI = 20;

// The running player of a scenario manager of class Scenario.
template <class Scenario>
auto* runningPlayerIn(sScenario* current) {
    using Player = std::remove_pointer_t<decltype(static_cast<Scenario*>(current)->getScriptPlayer(0))>;
    if (current == nullptr || !current->isKindOf(&Scenario::DTI)) return static_cast<Player*>(nullptr);
    auto* scenario = static_cast<Scenario*>(current);
    const s32 index = scenario->getRunningPlayerIndex();
    return index >= 0 && index < 4 ? scenario->getScriptPlayer(u32(index)) : static_cast<Player*>(nullptr);
}

}  // namespace

s32 episodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : 0;
}

bool statusBit(u32 bit) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && bit < 32 && (scenario->mStatus >> bit & 1u) != 0;
}

void setStatusBit(u32 bit, bool on) {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr || bit >= 32) return;
    scenario->mStatus = on ? scenario->mStatus | 1u << bit : scenario->mStatus & ~(1u << bit);
}

bool statusExBit(u32 bit) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && bit < 32 && (scenario->mStatusEx >> bit & 1u) != 0;
}

bool atChapterScene(u32 chapterNo, u32 sceneNo) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->mChapterNo == chapterNo && scenario->mSceneNo == sceneNo;
}

bool atScenarioChapter(u32 scenarioNo, u32 chapterNo) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->mScenarioNo == scenarioNo && scenario->mChapterNo == chapterNo;
}

bool panelCommandAvailable() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->isMenuAllowed();
}

bool gameFlag(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

bool atPosition(u32 scenarioNo, u32 chapterNo, u32 sceneNo) {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && scenario->mScenarioNo == scenarioNo && scenario->mChapterNo == chapterNo &&
           scenario->mSceneNo == sceneNo;
}

bool trigger(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && uSubPanelCtrlGUI::isInputAllowed() && pad->isTrigger(button);
}

bool heldAndRepeating(u32 button) {
    const sAppPad::cPad* pad = sAppPad::getReader();
    return pad != nullptr && pad->isOn(button) && pad->isRepeat(button);
}

bool systemDialogShown() {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(SYSTEM_DIALOG_GUI) : nullptr;
    return unit != nullptr && unit->isKindOf(&uSysMsgGUI::DTI) && static_cast<uSysMsgGUI*>(unit)->isBusy();
}

void playSe(s32 number, cUnit* source, s32 type) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (episodeSet() == 1)
        sound->requestSeVX(type, number, source, false);
    else
        sound->requestSeQK(type, number, source, false);
}

cGUIInstAnimation* animationPart(uAppGUI& gui, const char* name) {
    cGUIInstance* part = name != nullptr ? gui.findInstance(name) : nullptr;
    return kxCast<cGUIInstAnimation>(part);
}

s32 guideStyle() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && !input->isPadMode() ? 4 : 3;
}

namespace {

// `read` of the running player of the current set, else `none`.
template <class T, class Read>
T ofRunningPlayer(Read read, T none) {
    sScenario* current = sScenario::getCurrent();
    if (episodeSet() == 1) {
        const auto* player = runningPlayerIn<nVX::sScenario>(current);
        return player != nullptr ? read(*player) : none;
    }
    if (episodeSet() == 2) {
        const auto* player = runningPlayerIn<nQK::sScenario>(current);
        return player != nullptr ? read(*player) : none;
    }
    return none;
}

}  // namespace

bool hasRunningScriptPlayer() {
    return ofRunningPlayer<bool>([](const auto&) { return true; }, false);
}

s32 runningScriptMessageFile(const rGUIMessage** messages) {
    struct cFile {
        s32 mNumber;
        const rGUIMessage* mpMessages;
    };
    const cFile file = ofRunningPlayer<cFile>(
        [](const auto& player) { return cFile{player.mMessageFileNo, player.mpMsgRes}; }, cFile{-1, nullptr});
    if (messages != nullptr) *messages = file.mpMessages;
    return file.mNumber;
}

u32 runningScriptFlags() {
    return ofRunningPlayer<u32>([](const auto& player) { return player.mFlag[0]; }, 0u);
}

u32 runningScriptPageClearType() {
    return ofRunningPlayer<u32>([](const auto& player) { return u32(player.mPageClearType); }, 0u);
}

const char* runningScriptText() {
    return ofRunningPlayer<const char*>([](const auto& player) { return player.getCurrentMessageText(); }, nullptr);
}

s32 runningScriptWindowId() {
    return ofRunningPlayer<s32>([](const auto& player) { return s32(player.mID); }, -1);
}


namespace {

// `act` on the running player of the current set (sets 1 and 2 only).
template <class Act>
void withRunningPlayer(Act act) {
    sScenario* current = sScenario::getCurrent();
    if (episodeSet() == 1) {
        if (auto* player = runningPlayerIn<nVX::sScenario>(current)) act(*player);
    } else if (episodeSet() == 2) {
        if (auto* player = runningPlayerIn<nQK::sScenario>(current)) act(*player);
    }
}

constexpr u32 kRunningScriptJumpBit = 0x80;

}  // namespace

bool runningTalkCharacter(s32* character) {
    bool found = false;
    withRunningPlayer([&](const auto& player) {
        *character = player.mTalkChrID;
        found = true;
    });
    return found;
}

void requestRunningScriptJump(u32 label) {
    withRunningPlayer([label](auto& player) {
        player.mReqLabelNo = label;
        player.mFlag[0] |= kRunningScriptJumpBit;
    });
}

void raiseRunningScriptFlags(u32 bits) {
    withRunningPlayer([bits](auto& player) { player.mFlag[0] |= bits; });
}

void logRunningScriptPage() {
    withRunningPlayer([](auto& player) { player.addBackLogLine(); });
}

nQK::sScenario* setScenario() {
    sScenario* current = sScenario::getCurrent();
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI)))
        return nullptr;
    return static_cast<nQK::sScenario*>(current);
}

f32 pageIconFrame() {
    sScenario* current = sScenario::getCurrent();
    if (current == nullptr || !current->isKindOf(&nQK::sScenario::DTI)) return 0.0f;
    return static_cast<nQK::sScenario*>(current)->mIconFrame;
}

namespace {
uMasterFader* masterFader() {
    sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}
}  // namespace

bool masterFaderMoving() {
    const uMasterFader* fader = masterFader();
    return fader != nullptr && fader->isMoving();
}

void startMasterFade(f32 from, f32 to, f32 frames) {
    if (uMasterFader* fader = masterFader()) fader->start(from, to, frames, KxColor::BLACK);
}

}  // namespace nSubPanel
