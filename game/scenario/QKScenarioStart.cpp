// The QK scenario manager's start state machine, script numbers and the
// scripts it starts.
#include "app/main/sMain.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoSave.h"
#include "game/app/sOption.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/QKScenarioTables.h"
#include "game/screen/sAppFade.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/uPreSetScript.h"
#include "game/table/sAppTable.h"

namespace nQK {
namespace {

namespace tables = nScenarioTables;

constexpr u32 FLAG_SYSTEM = 0;
constexpr s32 FLAG_START_STEP = 27;
constexpr f32 CONTINUE_FADE_IN_FRAMES = 16.0f;

enum StartKind : s32 { KIND_NEW = 0, KIND_CONTINUE = 1, KIND_CHAPTER = 2, KIND_RELOAD = 3, KIND_JUMP = 4,
                       KIND_RETRY = 5 };

cJumpRequest* startRequest() {
    sAppSaveData* save = sAppSaveData::getInstance();
    return save != nullptr ? &save->getJumpRequest() : nullptr;
}

// The request's kind 0-5, or -1 for any value outside 0xF0000000-0xF0000005.
s32 requestKind() {
    const cJumpRequest* request = startRequest();
    if (request == nullptr) return -1;
    const s32 kind = request->getKind();
    return kind >= KIND_NEW && kind <= KIND_RETRY ? kind : -1;
}

void setSystemFlag(s32 index, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(FLAG_SYSTEM, index, on);
}

bool getSystemFlag(s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(FLAG_SYSTEM, index);
}

bool isAnyFadeRunning() {
    const sAppFade* fades = sAppFade::getInstance();
    return fades != nullptr && fades->isFading();
}

// A table row's `script` text, or the empty text.
template <class Table>
const char* scriptTextOf(const Table* table, u32 row) {
    const auto* entry = kxTableRow(table, row);
    return entry != nullptr ? entry->script.text() : "";
}

}  // namespace

// ---- Script numbers ----

sAppTable* sScenario::mpTables = nullptr;

sAppTable* sScenario::getQKTables() {
    if (mpTables != nullptr) return mpTables;
    cAppMainLink* main = cAppMainLink::getInstance();
    ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<sAppTable>(tables);
}

s32 sScenario::getScriptCount(s32 table) const { return tables::scriptCount(table); }

s32 sScenario::getScriptCountAlt(u32 table) const {
    return table < static_cast<u32>(tables::SCRIPT_TABLE_COUNT) ? tables::scriptCount(static_cast<s32>(table)) : 0;
}

s32 sScenario::toGlobalScriptNo(s32 table, s32 number) const {
    for (s32 before = 0; before < table && before < tables::SCRIPT_TABLE_COUNT; ++before)
        number += getScriptCount(before);
    return number;
}

s32 sScenario::fromGlobalScriptNo(s32& table, s32& number) const {
    if (table < 0) table = 0;
    while (table < tables::SCRIPT_TABLE_COUNT && number >= getScriptCount(table)) number -= getScriptCount(table++);
    return number;
}

s32 sScenario::getSystemScriptBase() const { return toGlobalScriptNo(tables::SYSTEM_SCRIPT_TABLE, 0); }

s32 sScenario::findScriptNo(u32 scenario, u32 chapter, u32 scene) const {
    sAppTable* set = getQKTables();
    const s32 count = static_cast<s32>(sAppTable::countScenarioIds());
    if (set == nullptr) return count;
    for (s32 number = 0; number < count; ++number) {
        const sAppTable::cIdScenario::cList* record = set->mIdScenario.set(number);
        if (record != nullptr && record->mTableIndex == scenario && record->mChapter == chapter &&
            record->mScene == scene)
            return number;
    }
    return count;
}

s32 sScenario::getScriptNo() const {
    return mScriptNo != NO_SCRIPT ? static_cast<s32>(mScriptNo) : findScriptNo(mScenarioNo, mChapterNo, mSceneNo);
}

void sScenario::setScenarioNumbers(u32 scenario, u32 chapter, u32 scene, s32 script) {
    mScenarioNo = scenario;
    mChapterNo = chapter;
    mSceneNo = scene;
    if (script != -1) {
        mScriptNo = static_cast<u32>(script);
        return;
    }
    const s32 found = findScriptNo(scenario, chapter, scene);
    mScriptNo = found == static_cast<s32>(sAppTable::countScenarioIds()) ? NO_SCRIPT : static_cast<u32>(found);
}

const char* sScenario::getNameText(u32 kind, u32 row) const {
    const sAppTable* set = getQKTables();
    if (set == nullptr) return "";
    if (kind < tables::SCENARIO_COUNT) {
        const char* text = "";
        set->visitScenarioRow(kind, row, [&text](const auto& entry) { text = entry.script.text(); });
        return text;
    }
    switch (kind) {
        case 11: return scriptTextOf(set->mID_BG_SCRIPT, row);
        case 12: return scriptTextOf(set->mID_BG_CLOSED_SCRIPT, row);
        case 13: return scriptTextOf(set->mID_CHR_SCRIPT, row);
        case 14: return scriptTextOf(set->mID_BATTLE_SCRIPT, row);
        case 15: return scriptTextOf(set->mID_SYS_SCRIPT, row);
        case 16: return scriptTextOf(set->mID_SCENARIO_MACRO, row);
        default: return "";
    }
}

const char* sScenario::getScriptNameText(s32 number) const {
    if (number < 0) return "";
    s32 table = 0;
    const s32 row = fromGlobalScriptNo(table, number);
    return getNameText(static_cast<u32>(table), static_cast<u32>(row));
}

s32 sScenario::getChapterCount(u32 scenario) const { return tables::chapterCount(scenario); }

const cChapterRow* sScenario::getChapterRow(u32 scenario, u32 row) const { return tables::chapterRow(scenario, row); }

// ---- Scripts ----

bool sScenario::startMainScript() {
    const s32 number = getScriptNo();
    uScriptPlayer* player = getScriptPlayer(MAIN_PLAYER);
    if (number == static_cast<s32>(sAppTable::countScenarioIds()) || player == nullptr) {
        setJumpRequest(1);
        return false;
    }
    if (sAppTable* set = getQKTables()) set->mIdScenario.set(number);
    if (player->loadMessage(number, 0, false)) return true;
    setJumpRequest(1);
    return false;
}

bool sScenario::startSystemScript() {
    const s32 number = toGlobalScriptNo(tables::SYSTEM_SCRIPT_TABLE, static_cast<s32>(tables::systemScriptRow(mScenarioNo)));
    uScriptPlayer* player = getScriptPlayer(SYSTEM_PLAYER);
    return player != nullptr && player->loadMessage(number, 0, false);
}

bool sScenario::requestCheckMessage() {
    const s32 number = toGlobalScriptNo(tables::SYSTEM_SCRIPT_TABLE, static_cast<s32>(tables::checkMessageRow(mScenarioNo)));
    uScriptPlayer* player = getScriptPlayer(SYSTEM_PLAYER);
    return player != nullptr && player->loadMessage(number, static_cast<s32>(CHECK_LABEL), false);
}

bool sScenario::checkScenarioData() {
    uPreSetScript* check = kxNew<uPreSetScript>();
    const bool loaded = check != nullptr && check->load(tables::checkMessageRow(mScenarioNo));
    kxDelete(check);
    if (!loaded) setJumpRequest(1);
    return loaded;
}

// ---- The start ----

void sScenario::resetStartStep() {
    mPostInitRno = 0;
    mPostInitResult = 0;
}

void sScenario::finishStart() {
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->clearLoadedGameApplied();
    if (cJumpRequest* request = startRequest()) request->mKind = 0;
    if (sAppPad* pad = sAppPad::getInstance()) {
        for (u32 reader = 0; reader < sAppPad::READER_NUM; ++reader) pad->mReaders[reader].mEnable = reader == 0;
    }
    mPostInitResult = 1;
}

// A retry (the game-over menu, the retry jumps) left its mark and the
// restart value of the scenario it left in the save data; the next start
// takes the value back, once.
void sScenario::takeRetryMark() {
    sAppSaveData* save = sAppSaveData::getInstance();
    if (save == nullptr || save->mRetryMark == 0) return;
    setRestartValue(save->mRestartValue);
    save->mRetryMark = 0;
}

void sScenario::clearGameWork() {
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->clearGameWork();
}

void sScenario::applySkipUnread() {
    const sOption* options = sOption::getInstance();
    setSkipUnread(options != nullptr ? options->mSkipUnreadSetting : 0);
}

void sScenario::applyCarriedSkipUnread() {
    cJumpRequest* request = startRequest();
    if (request == nullptr || request->mSkipUnreadCarried == 0) {
        applySkipUnread();
        return;
    }
    setSkipUnread(request->mCarriedSkipUnread);
    request->mSkipUnreadCarried = 0;
}

void sScenario::takeRequestNumbers() {
    const cJumpRequest* request = startRequest();
    if (request == nullptr) {
        setScenarioNumbers(0, 0, 0, -1);
        return;
    }
    setScenarioNumbers(static_cast<u32>(request->mScenarioNo), static_cast<u32>(request->mChapterNo),
                       static_cast<u32>(request->mSceneNo), -1);
}

void sScenario::applyEpisodeFlag() {
    const cJumpRequest* request = startRequest();
    setSystemFlag(mEpisodeFlag, request != nullptr && request->mStartFromBeginning != 0);
}

bool sScenario::finish() {
    if (startMainScript()) finishStart();
    return false;
}

bool sScenario::guardedFinish(bool retryPoint) {
    setStatusA(2, true);
    if (!checkScenarioData()) return false;
    if (retryPoint) {
        loadRetryPoint();
        restoreSnapshot();
    }
    return finish();
}

bool sScenario::startStep() {
    takeRetryMark();
    if (mClearsStartFlag) setSystemFlag(FLAG_START_STEP, false);
    const s32 kind = requestKind();
    if (kind == KIND_CONTINUE) return startContinue();
    if (kind == KIND_RELOAD) return startReload();
    if (kind == KIND_NEW) {
        if (mPostInitRno == 0) {
            clearGameWork();
            reset();
            applySkipUnread();
            mPostInitRno = 1;
            return true;
        }
        if (mPostInitRno != 1) return true;
        setScenarioNumbers(0, 0, 0, -1);
        setSystemFlag(mEpisodeFlag, true);
        loadAddOnNames();
        return finish();
    }
    clearGameWork();
    reset();
    kind == KIND_RETRY ? applyCarriedSkipUnread() : applySkipUnread();
    if (kind != KIND_CHAPTER) clearScreenFades();
    if (kind == KIND_JUMP) {
        const cJumpRequest* request = startRequest();
        setScenarioNumbers(static_cast<u32>(request->mScenarioNo), static_cast<u32>(request->mChapterNo),
                           static_cast<u32>(request->mSceneNo), request->mScriptNo);
    } else if (kind == KIND_CHAPTER || kind == KIND_RETRY) {
        takeRequestNumbers();
    } else {
        setScenarioNumbers(0, 0, 0, -1);
    }
    if (kind == KIND_CHAPTER || kind == KIND_JUMP) applyEpisodeFlag();
    loadAddOnNames();
    if (kind < 0) return finish();
    return guardedFinish(kind == KIND_RETRY);
}

bool sScenario::startContinue() {
    sMain* main = sMain::getInstance();
    if (mPostInitRno == 0) {
        mSavedJobThreads = main != nullptr ? static_cast<s32>(main->getJobThreadNum()) : 0;
        if (main != nullptr) main->setJobThreadNum(1);
        reset();
        applyCarriedSkipUnread();
        takeRequestNumbers();
        if (cJumpRequest* request = startRequest()) request->mStartFromBeginning = getSystemFlag(mEpisodeFlag);
        sAppSaveData* save = sAppSaveData::getInstance();
        loadFromSave(save != nullptr ? save->getGame() + nSaveBlock::game::BODY : nullptr);
        mPostInitRno = 1;
        return true;
    }
    if (mPostInitRno == 1) {
        if (applyLoadedState()) return true;
        if (sOption* options = sOption::getInstance()) options->mOptionOpen = false;
        const sAppFade* fades = sAppFade::getInstance();
        uMasterFader* master = fades != nullptr ? fades->getMasterFader() : nullptr;
        if (getJumpRequest() == 0 && !isStatusA20() && master != nullptr)
            master->start(1.0f, 0.0f, CONTINUE_FADE_IN_FRAMES, master->mColor);
        if (main != nullptr) main->setJobThreadNum(static_cast<u32>(mSavedJobThreads));
        mPostInitRno = 2;
        return true;
    }
    if (mPostInitRno != 2) return true;
    if (isAnyFadeRunning()) return true;
    if (cJumpRequest* request = startRequest(); request != nullptr && request->mContinuedFromLoad != 0) {
        if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->requestSaveOnContinue();
        request->mContinuedFromLoad = 0;
    }
    finishStart();
    return false;
}

bool sScenario::startReload() {
    if (mPostInitRno == 0) {
        reset();
        applySkipUnread();
        sAppSaveData* save = sAppSaveData::getInstance();
        loadFromSave(save != nullptr ? save->getGame() + nSaveBlock::game::BODY : nullptr);
        mPostInitRno = 1;
        return true;
    }
    if (mPostInitRno != 1) return true;
    if (applyLoadedState()) return true;
    finishStart();
    return false;
}

}  // namespace nQK
