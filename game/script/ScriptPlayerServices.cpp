#include "game/script/ScriptPlayerServices.h"

#include <climits>
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "game/app/area/cScriptFileName.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/pairreasoning/cGUIObjPairReasoning.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/app/sAppSaveData.h"
#include "game/app/cAppMainLink.h"
#include "game/resource/sAppResource.h"
#include "game/table/sAppTable.h"
#include "game/script/ScriptPageEnd.h"
#include "game/script/ScriptPlayerCore.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/message/rGUIMessage.h"

namespace nScriptPlayerServices {

namespace {

template <class T>
T* guiOf(u32 id) {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<T>(unit);
}

u32 messageInput(const ::sScenario* scenario) {
    if (scenario == nullptr) return 0;
    // Both managers keep their message input on the script line; the QK one
    // exposes it, the VX one comes with its own.
    const uMsgInput* input = uMsgInput::getCurrent();
    return input != nullptr ? input->mFlags : 0;
}

}  // namespace

bool isStatus(const ::sScenario* scenario, u32 bit) { return scenario != nullptr && (scenario->mStatus >> bit & 1u) != 0; }

bool isOptionOpen() {
    const sOption* option = sOption::getInstance();
    return option != nullptr && option->mOptionOpen;
}

bool skipInputHeld(const ::sScenario* scenario, bool pageRead) {
    const u32 input = messageInput(scenario);
    if (isStatus(scenario, STATUS_EXAMINATION)) return (input & (0x2 | 0x10 | 0x80)) != 0;
    if (!pageRead || !nScriptPageEnd::allowsTextSkip()) return false;
    const sInputAction* actions = sInputAction::getInstance();
    return (input & (0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100)) != 0 || (actions != nullptr && actions->isWheelDown());
}

uMsgWndGUI* msgWnd(u32 id) { return guiOf<uMsgWndGUI>(id); }

uSubPanelCtrlGUI* subPanel() { return guiOf<uSubPanelCtrlGUI>(cScriptPlayerCore::SUB_PANEL_GUI); }

s32 subPanelState() {
    const uSubPanelCtrlGUI* panel = subPanel();
    return panel != nullptr ? panel->mState : 0;
}

void setPageClearMode(s32 mode) {
    const uSubPanelCtrlGUI* panel = subPanel();
    if (uSubPanelPageClearGUI* pageClear = panel != nullptr ? panel->getPageClearGUI() : nullptr) pageClear->setPanelState(mode);
}

s32 getPageClearMode() {
    const uSubPanelCtrlGUI* panel = subPanel();
    const uSubPanelPageClearGUI* pageClear = panel != nullptr ? panel->getPageClearGUI() : nullptr;
    return pageClear != nullptr ? pageClear->mState : 0;
}

uTalkCharGUI* talkCharGUI() { return guiOf<uTalkCharGUI>(cScriptPlayerCore::TALK_CHAR_GUI); }

bool isGaugeAnimating() {
    const uMentalGaugeGUI* gauge = guiOf<uMentalGaugeGUI>(cScriptPlayerCore::MENTAL_GAUGE_GUI);
    return gauge != nullptr && gauge->isAnimating();
}

uBackLogGUI* backLog() { return guiOf<uBackLogGUI>(cScriptPlayerCore::BACKLOG_GUI); }

void placeInstance(cGUIInstance* instance, bool visible, f32 y) {
    if (instance == nullptr) return;
    instance->setVisible(visible);
    if (instance->isKindOf(&cGUIInstNull::DTI)) static_cast<cGUIInstNull*>(instance)->setPosY(y);
}

void followWindow(cScriptPlayerCore& core, const uMsgWndGUI& window) {
    if (core.mpPageNode != nullptr) core.mpPageNode->setPosY(window.mTextOffsetY);
    if (core.mpScriptPos != nullptr) core.mpScriptPos->setPosX(window.mTextOffsetX);
}

void bindLayoutObjects(uAppGUI& gui, cScriptPlayerCore& core, bool qk) {
    auto nullInstance = [&gui](const char* name) -> cGUIInstNull* {
        cGUIInstance* instance = gui.findInstance(name);
        return kxCast<cGUIInstNull>(instance);
    };
    core.mpScriptPos = nullInstance("Null_ScriptPos");
    core.mpPageNode = nullInstance("pg_Null");
    const bool lower = core.mID >= 2;
    core.mpScriptInst = gui.findInstance(lower ? "i_script" : "i_script_up");
    cGUIObject* text = gui.findChild(core.mpScriptInst, lower ? "Script" : "Script_up_sub");
    core.mpScriptObj = kxCast<cGUIObjScript>(text);
    core.mpTogetherText = nullptr;
    if (lower) {
        cGUIObject* together = gui.findChild(core.mpScriptInst, "Together");
        // The QK set asks for the pair-reasoning text class, the VX set for
        // any text object.
        const KxDTI* wanted = qk ? &cGUIObjPairReasoning::DTI : &cGUIObjText::DTI;
        if (together != nullptr && together->isKindOf(wanted)) {
            core.mpTogetherText = static_cast<cGUIObjText*>(together);
            together->setVisible(false);
        }
    }
    if (core.mpScriptObj != nullptr) {
        core.mpScriptObj->raiseTypingFlags(nGUI::MessageText::TYPING_EVENT | nGUI::MessageText::TYPING_REPORT_CHARS);
    }
}

void addSharedProperties(KxPropertyList& list, KxObject* owner, cScriptPlayerCore& core) {
    list.add(KxProperty::field(owner, "mID", KX_PROP_TYPE_S32, &core.mID));
    list.add(KxProperty::field(owner, "mLabelNo", KX_PROP_TYPE_U32, &core.mLabelNo));
    list.add(KxProperty::field(owner, "mPageNo", KX_PROP_TYPE_U32, &core.mPageNo));
    list.add(KxProperty::field(owner, "mReadFlgPageNo", KX_PROP_TYPE_U32, &core.mReadFlgPageNo));
    list.add(KxProperty::field(owner, "mDrawCharNum", KX_PROP_TYPE_U32, &core.mDrawCharNum));
    list.add(KxProperty::field(owner, "mTalkChrID", KX_PROP_TYPE_S32, &core.mTalkChrID));
    list.add(KxProperty::field(owner, "mTalkNameTagID", KX_PROP_TYPE_S32, &core.mTalkNameTagID));
    list.add(KxProperty::field(owner, "mTalkTextSE", KX_PROP_TYPE_S32, &core.mTalkTextSE));
    list.add(KxProperty::field(owner, "mExcelRow", KX_PROP_TYPE_U32, &core.mExcelRow));
    list.add(KxProperty::field(owner, "mMacroFileNo", KX_PROP_TYPE_U32, &core.mMacroFileNo));
    list.add(KxProperty::field(owner, "mMacroLabel", KX_PROP_TYPE_U32, &core.mMacroLabel));
    list.add(KxProperty::field(owner, "mTextColor", KX_PROP_TYPE_COLOR, &core.mTextColor));
    list.add(KxProperty::field(owner, "mExtendRoutine", KX_PROP_TYPE_U32, &core.mExtendRoutine));
    list.add(KxProperty::field(owner, "mPageClearType", KX_PROP_TYPE_U32, &core.mPageClearType));
    list.add(KxProperty::field(owner, "mExtendRoutineLateFrame", KX_PROP_TYPE_S32, &core.mExtendRoutineLateFrame));
    list.add(KxProperty::field(owner, "mParam.id", KX_PROP_TYPE_U32, &core.mParam.id));
    list.add(KxProperty::fieldArray(owner, "mParam.arg", KX_PROP_TYPE_U32, core.mParam.arg, cScriptParam::ARG_NUM));
    list.add(KxProperty::fieldArray(owner, "mWork", KX_PROP_TYPE_U32, core.mWork, cScriptPlayerCore::WORK_NUM));
    list.add(KxProperty::field(owner, "mRoutineNo", KX_PROP_TYPE_U32, &core.mRoutineNo));
    list.add(KxProperty::field(owner, "mRoutineTimer", KX_PROP_TYPE_F32, &core.mRoutineTimer));
    list.add(KxProperty::field(owner, "mReqLabelNo", KX_PROP_TYPE_U32, &core.mReqLabelNo));
    list.add(KxProperty::field(owner, "mSceneJumpNo", KX_PROP_TYPE_U32, &core.mSceneJumpNo));
    list.add(KxProperty::field(owner, "mBranchSceJumpNo", KX_PROP_TYPE_U32, &core.mBranchSceJumpNo));
    list.add(KxProperty::field(owner, "mBgScriptjumpIndex", KX_PROP_TYPE_U32, &core.mBgScriptjumpIndex));
    list.add(KxProperty::field(owner, "mRetryJumpNo", KX_PROP_TYPE_U32, &core.mRetryJumpNo));
}

rGUIMessage* loadScriptMessage(const char* scriptName) {
    if (scriptName == nullptr || scriptName[0] == '\0') return nullptr;
    // A name that is a resource path already (it names a folder) is loaded
    // as it stands; a plain script name through its data path.
    if (std::strchr(scriptName, '\\') != nullptr) return nAppMessageFile::load(scriptName);
    char path[cScriptFileName::PATH_SIZE];
    if (!cScriptFileName::makeDataPathStatic(scriptName, path)) return nullptr;
    return nAppMessageFile::load(path);
}

const char* messageText(const rGUIMessage* messages, u32 label) {
    if (messages == nullptr) return "";
    const char* text = messages->getMessage(label);
    return text != nullptr ? text : "";
}

void setText(cGUIObjText* text, const char* message) {
    if (text == nullptr) return;
    if (message == nullptr || message[0] == '\0') {
        text->clearMessage();
    } else {
        text->setText(message);
    }
}

s32 findLabel(const char* scriptName, const char* name) {
    rGUIMessage* messages = loadScriptMessage(scriptName);
    if (messages == nullptr) return -1;
    char bounded[cScriptPlayerCore::NAME_SIZE] = {};
    for (u32 i = 0; name != nullptr && i < sizeof(bounded) - 1 && name[i] != '\0'; ++i) bounded[i] = name[i];
    const s32 index = messages->getMessageIndex(bounded);
    nAppMessageFile::release(messages);
    return index;
}

s32 typingSeNumber(s32 kind, bool qk) {
    sAppSound* sound = sAppSound::getInstance();
    if (kind == 0 || kind == 1) {
        const bool playing = sound != nullptr && (qk ? sound->isSePlayingQK(0, kind) : sound->isSePlayingVX(0, kind));
        return playing ? SE_SKIP : kind;
    }
    if (kind == 2) return 2;
    if (kind == 3) return SE_SKIP;
    return SE_NONE_SET_BIT;
}

s32 globalFileNo(const ::sScenario& scenario, s32 group, u32 row) {
    return static_cast<s32>(static_cast<u32>(scenario.toGlobalScriptNo(group, 0)) + row);
}

namespace {

struct SceneTarget {
    u32 mScenario = 0;
    u32 mChapter = 0;
    u32 mScene = 0;
};

::sAppTable* gpTables = nullptr;

bool findSceneTarget(u32 row, bool qk, SceneTarget& target) {
    if (row > static_cast<u32>(INT32_MAX)) return false;
    if (qk) {
        nQK::sAppTable* tables = liveTablesOf<nQK::sAppTable>();
        const auto* record = tables != nullptr ? tables->mIdScenario.set(static_cast<s32>(row)) : nullptr;
        if (record == nullptr) return false;
        target = {record->mTableIndex, record->mChapter, record->mScene};
        return true;
    }
    nVX::sAppTable* tables = liveTablesOf<nVX::sAppTable>();
    const auto* record = tables != nullptr ? tables->mIdScenario.set(static_cast<s32>(row)) : nullptr;
    if (record == nullptr || record->mScenario < 0) return false;
    target = {static_cast<u32>(record->mScenario), record->mChapter, record->mScene};
    return true;
}

// The scenario's own SE bank: scenario + 3, in the QK set bank 3 for scenario 7.
s32 scenarioSeBank(u32 scenario, bool qk) { return qk && scenario == 7 ? 3 : static_cast<s32>(scenario) + 3; }

void swapScenarioResources(u32 from, u32 to, bool qk) {
    sAppSound* sound = sAppSound::getInstance();
    sAppResource* resources = sAppResource::getInstance();
    if (sound != nullptr) qk ? sound->releaseSeBankQK(scenarioSeBank(from, qk)) : sound->releaseSeBankVX(scenarioSeBank(from, qk));
    if (resources != nullptr) {
        resources->releaseList(4);
        qk ? resources->requestQKScenarioArchives(static_cast<s32>(to)) : resources->requestVXScenarioArchives(static_cast<s32>(to));
    }
    if (sound != nullptr) qk ? sound->loadSeBankQK(scenarioSeBank(to, qk)) : sound->loadSeBankVX(scenarioSeBank(to, qk));
}

}  // namespace

void sceneJump(::sScenario& scenario, u32 row, bool qk) {
    SceneTarget target;
    if (!findSceneTarget(row, qk, target)) return;
    if (target.mScenario != scenario.mScenarioNo) swapScenarioResources(scenario.mScenarioNo, target.mScenario, qk);
    scenario.mScenarioNo = target.mScenario;
    scenario.mChapterNo = target.mChapter;
    scenario.mSceneNo = target.mScene;
    scenario.mScriptNo = qk ? row : static_cast<u32>(scenario.findScriptNo(target.mScenario, target.mChapter, target.mScene));
    scenario.refreshChapter();
    scenario.startMainScript();
    if (scenario.mSceMode == 0) scenario.takeSnapshot(0);
    scenario.clearChapterStart();
}

void leaveToLauncher(::sScenario& scenario) {
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mEpisodeEndMarks[0] = save->mEpisodeEndMarks[1] = 1;
    scenario.leaveScenario(true, KxObject::DTI.findByName("aScrnLauncher"));
}

void changeArea(const char* className) {
    sAppArea* areas = sAppArea::getInstance();
    KxDTI* record = KxObject::DTI.findByName(className);
    if (areas != nullptr && record != nullptr) areas->requestChange(record);
}

void useTables(::sAppTable* tables) { gpTables = tables; }

::sAppTable* liveTables() {
    if (gpTables != nullptr) return gpTables;
    cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

::sAppTable* liveTablesOfClass(const KxDTI* dti) {
    ::sAppTable* tables = liveTables();
    return tables != nullptr && tables->isKindOf(dti) ? tables : nullptr;
}

s32 closedBackgroundLabel(u32 row, bool qk) {
    if (qk) {
        const nQK::sAppTable* tables = liveTablesOf<nQK::sAppTable>();
        const auto* entry = tables != nullptr ? kxTableRow(tables->mID_BG_CLOSED_SCRIPT, row) : nullptr;
        return entry != nullptr ? static_cast<s32>(entry->labelNo) : 0;
    }
    const nVX::sAppTable* tables = liveTablesOf<nVX::sAppTable>();
    const auto* entry = tables != nullptr ? kxTableRow(tables->mID_BG_CLOSED_SCRIPT, row) : nullptr;
    return entry != nullptr ? static_cast<s32>(entry->labelNo) : 0;
}

s32 nameTagSeType(s32 nameId, bool qk) {
    constexpr s32 kSilent = 12;
    if (nameId < 0) return kSilent;
    const u32 row = static_cast<u32>(nameId);
    if (qk) {
        const nQK::sAppTable* tables = liveTablesOf<nQK::sAppTable>();
        const auto* entry = tables != nullptr ? kxTableRow(tables->mID_NAMETAG, row) : nullptr;
        return entry != nullptr ? entry->seType : kSilent;
    }
    const nVX::sAppTable* tables = liveTablesOf<nVX::sAppTable>();
    const auto* entry = tables != nullptr ? kxTableRow(tables->mID_NAMETAG, row) : nullptr;
    return entry != nullptr ? entry->seType : kSilent;
}

s32 talkCharacterId(s32 characterId, bool qk) {
    if (characterId < 0) return -1;
    const u32 row = static_cast<u32>(characterId);
    if (qk) {
        const nQK::sAppTable* tables = liveTablesOf<nQK::sAppTable>();
        const auto* entry = tables != nullptr ? kxTableRow(tables->mID_CHARACTER, row) : nullptr;
        return entry != nullptr ? static_cast<s32>(entry->id) : -1;
    }
    const nVX::sAppTable* tables = liveTablesOf<nVX::sAppTable>();
    const auto* entry = tables != nullptr ? kxTableRow(tables->mID_CHARACTER, row) : nullptr;
    return entry != nullptr ? static_cast<s32>(entry->id) : -1;
}

// The VX scenario is built on the QK one but its class record derives from
// the plain scenario, so each set is tested by its own record.
bool statementLabel(const ::sScenario* scenario, s32 n, bool qk, u32& label) {
    if (scenario == nullptr || n < 0) return false;
    nQK::sScenario* owner = nullptr;
    if (scenario->isKindOf(&nVX::sScenario::DTI)) {
        owner = const_cast<nVX::sScenario*>(static_cast<const nVX::sScenario*>(scenario));
    } else if (scenario->isKindOf(&nQK::sScenario::DTI)) {
        owner = const_cast<nQK::sScenario*>(static_cast<const nQK::sScenario*>(scenario));
    }
    const nQK::cStatement* entry = owner != nullptr ? owner->getStatement(static_cast<u32>(n)) : nullptr;
    if (entry == nullptr) return false;
    label = qk ? entry->mLabel & 0xFFFFu : entry->mLabel;
    return true;
}

}  // namespace nScriptPlayerServices
