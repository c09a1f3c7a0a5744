#include "game/gui/pairreasoning/PairReasoningRows.h"

#include <string>

#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/pairreasoning/PairReasoningTables.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/stage/uScene.h"
#include "gui/system/sGUI.h"

namespace nPairReasoningRows {

namespace {

constexpr u32 kRowsMsgWndGUI = 0;
constexpr u32 kRowsCutInGUI = 1;
constexpr u32 kRowsCourtRecordGUI = 34;
constexpr u32 kRowsSubPanelGUI = 33;
constexpr u32 kRowsClosePageRoutine = 6;
constexpr s32 kRowsQuakeType = 1;
constexpr f32 kRowsQuakeLength = 8.0f;
constexpr s32 kRowsFadeMode = 2;

template <class Gui>
Gui* rowsGui(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<Gui>(unit);
}

// Calls visit(set) with the running set's tables; false without them.
template <class Visit>
bool visitSet(Visit&& visit) {
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : 0;
    if (tables == nullptr) return false;
    if (set == sLauncher::EPISODE_QK && tables->isKindOf(&nQK::sAppTable::DTI)) {
        visit(*static_cast<const nQK::sAppTable*>(tables));
        return true;
    }
    if (set == sLauncher::EPISODE_VX && tables->isKindOf(&nVX::sAppTable::DTI)) {
        visit(*static_cast<const nVX::sAppTable*>(tables));
        return true;
    }
    return false;
}

// Calls visit(scene) with the running set's stage; false without one.
template <class Visit>
bool visitScene(Visit&& visit) {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* unit = scenario != nullptr ? scenario->getScene() : nullptr;
    const sLauncher* launcher = sLauncher::getInstance();
    const s32 set = launcher != nullptr ? launcher->getEpisodeSet() : 0;
    if (unit == nullptr) return false;
    if (set == sLauncher::EPISODE_QK && unit->isKindOf(&nQK::uScene::DTI)) {
        visit(*static_cast<nQK::uScene*>(unit));
        return true;
    }
    if (set == sLauncher::EPISODE_VX && unit->isKindOf(&nVX::uScene::DTI)) {
        visit(*static_cast<nVX::uScene*>(unit));
        return true;
    }
    return false;
}

const nQK::sScenario* rowsScenario() {
    const ::sScenario* current = ::sScenario::getCurrent();
    // The VX manager shares the QK one's code but not its place in the class tree.
    if (current == nullptr || !(current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI))) {
        return nullptr;
    }
    return static_cast<const nQK::sScenario*>(current);
}

}  // namespace

cRow rowOf(u32 number) {
    cRow out;
    visitSet([&](const auto& set) {
        const auto* row = kxTableRow(set.mPAIR_REASONING, number);
        if (row == nullptr) return;
        out.mValid = true;
        out.mpCollision = row->collision.text();
        out.mpCameraList = row->cameraList.text();
        out.mCut = row->cut;
        out.mMode = row->mode;
        out.mChrId = row->chrId;
        out.mStart = row->start;
        out.mpMsg = row->msg.text();
        out.mRotVUpper = row->rotVUpper;
        out.mRotVLower = row->rotVLower;
        out.mTopicType = row->topicType;
        out.mShowCharacter = row->showCharacter;
    });
    return out;
}

cTopicRow topicRowOf(s32 row) {
    cTopicRow out;
    if (row < 0) return out;
    visitSet([&](const auto& set) {
        const auto* entry = kxTableRow(set.mPR_TOPIC_MSG, u32(row));
        if (entry == nullptr) return;
        out = {true, entry->label, entry->title, entry->message, entry->answer};
    });
    return out;
}

const char* topicTexturePath(s32 row) {
    const char* path = "";
    if (row < 0) return path;
    visitSet([&](const auto& set) {
        if (const auto* entry = kxTableRow(set.mPR_TOPIC_TEX, u32(row))) path = entry->path.text();
    });
    return path;
}

bool hitLine(u32 number, u32 spot, const char*& messagePath, s32& messageId) {
    bool found = false;
    visitSet([&](const auto& set) {
        nPairReasoningTable::cHitLine line;
        if (!nPairReasoningTable::hitLine(set, number, spot, line)) return;
        messagePath = line.mpMessagePath;
        messageId = line.mMessageId;
        found = true;
    });
    return found;
}

bool isAnswer(u32 mode, u32 number, u32 spot) {
    bool answer = false;
    visitSet([&](const auto& set) { answer = nPairReasoningTable::isAnswer(set, mode, number, spot); });
    return answer;
}

bool isAutoZoom(u32 spot) {
    bool zoom = false;
    visitSet([&](const auto& set) { zoom = nPairReasoningTable::isAutoZoom(set, spot); });
    return zoom;
}

const char* languageCode() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0 ? "jpn" : "eng";
}

rGUIMessage* loadHitMessages(u32 number) {
    const cRow row = rowOf(number);
    if (!row.mValid || row.mpMsg[0] == '\0') return nullptr;
    return nAppMessageFile::load((std::string(row.mpMsg) + "_" + languageCode()).c_str());
}

void loadNames(rGUIMessage*& evidence, rGUIMessage*& cast, bool qk) {
    nAppMessageFile::release(evidence);
    nAppMessageFile::release(cast);
    evidence = nAppMessageFile::load((std::string("msg\\pair_reasoning_evidence_name_") + languageCode()).c_str());
    if (qk) cast = nAppMessageFile::load((std::string("msg\\pair_reasoning_cast_name_") + languageCode()).c_str());
}

bool hasStageLayout() {
    bool layout = false;
    visitScene([&](auto& scene) { layout = scene.getLayout() != nullptr; });
    return layout;
}

cUnit* partnerCharacter(s32 chrId) {
    cUnit* character = nullptr;
    visitScene([&](auto& scene) { character = scene.getCharacter(chrId); });
    return character;
}

bool pollCharacterLoad(s32 chrId) {
    bool loaded = false;
    visitScene([&](auto& scene) { loaded = scene.pollCharacterLoad(chrId, 0); });
    return loaded;
}

void takeSceneSnapshot() {
    visitScene([](auto& scene) { scene.takeSnapshot(); });
}

bool isLoadingSave() {
    const nQK::sScenario* scenario = rowsScenario();
    return scenario != nullptr && scenario->isLoadingSave();
}

bool isCourtRecordOpening() {
    const uCourtRecordGUI* record = rowsGui<uCourtRecordGUI>(kRowsCourtRecordGUI);
    return record != nullptr && record->getState() >= 1 && record->getState() <= 4;
}

bool isMessageWindowShown() {
    const uMsgWndGUI* window = rowsGui<uMsgWndGUI>(kRowsMsgWndGUI);
    return window != nullptr && window->isOpen();
}

void closeMessageWindowPage() {
    if (uMsgWndGUI* window = rowsGui<uMsgWndGUI>(kRowsMsgWndGUI)) window->setRoutine(kRowsClosePageRoutine);
}

void setMessageWindowOpen(bool open) {
    uMsgWndGUI* window = rowsGui<uMsgWndGUI>(kRowsMsgWndGUI);
    if (window == nullptr) return;
    if (open && window->isClosing()) window->open(false);
    if (!open && !window->isClosing()) window->close(false);
}

void startQuake() {
    const ::sScenario* current = ::sScenario::getCurrent();
    if (current != nullptr && (current->isKindOf(&nQK::sScenario::DTI) || current->isKindOf(&nVX::sScenario::DTI))) {
        static_cast<nQK::sScenario*>(const_cast<::sScenario*>(current))->startQuake(kRowsQuakeType, kRowsQuakeLength);
    }
}

bool isBigCutInPlaying() {
    const uObjectionGUI* cutIn = rowsGui<uObjectionGUI>(kRowsCutInGUI);
    return cutIn != nullptr && (cutIn->getRoutine() == 1 || cutIn->getRoutine() == 3);
}

void clearDisplayFader() {
    const sAppFade* fades = sAppFade::getInstance();
    uDispFader* fader = fades != nullptr ? fades->getDispFader() : nullptr;
    if (fader != nullptr) fader->start(1.0f, 0.0f, 0.0f, fader->getDisplayMode());
}

void fadeDisplayIn() {
    const sAppFade* fades = sAppFade::getInstance();
    if (uDispFader* fader = fades != nullptr ? fades->getDispFader() : nullptr) fader->start(0.0f, 1.0f, 0.0f, kRowsFadeMode);
}

bool hasDialLock() { return uDialUnlockCtrl::getInstance() != nullptr; }

bool isDialLockSolved() {
    const uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
    return lock != nullptr && lock->isSolved();
}

s32 subPanelDecisionType() {
    const uSubPanelCtrlGUI* panel = rowsGui<uSubPanelCtrlGUI>(kRowsSubPanelGUI);
    return panel != nullptr ? panel->mButtonDecType : -1;
}

bool isAnySubPanelButtonTouched() {
    const uSubPanelCtrlGUI* panel = rowsGui<uSubPanelCtrlGUI>(kRowsSubPanelGUI);
    return panel != nullptr && panel->isAnyButtonTouched();
}

void preparePointingAutoPlay() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->loadPairStep(sAutoPlay::getCurrentCaption());
}

void setScenarioStatus(u32 bit) {
    if (const nQK::sScenario* scenario = rowsScenario()) const_cast<nQK::sScenario*>(scenario)->setStatusBBit(bit, true);
}

void scenarioNumbers(u32& scenario, u32& chapter, u32& scene) {
    const ::sScenario* current = ::sScenario::getCurrent();
    scenario = current != nullptr ? current->mScenarioNo : 0;
    chapter = current != nullptr ? current->mChapterNo : 0;
    scene = current != nullptr ? current->mSceneNo : 0;
}

}  // namespace nPairReasoningRows
