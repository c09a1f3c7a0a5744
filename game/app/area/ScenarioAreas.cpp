#include "game/app/area/ScenarioAreas.h"

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAppSystems.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sAutoSave.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uLoadingIconGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveIconGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "game/unit/AppStageUnits.h"
#include "game/sound/sAppSound.h"
#include "registry/KxClassRegistry.h"

KX_DEFINE_CLASS_NAMED(nQK::aScenarioPreJump, "aScenarioPreJump", aAppArea, 0);
KX_DEFINE_CLASS_NAMED(nQK::aScenario, "aScenario", aAppArea, 0);
KX_CLASS_VX_COPY(nVX::aScenarioPreJump);
KX_DEFINE_CLASS_NAMED(nVX::aScenarioPreJump, "aScenarioPreJump", aAppArea, 0);
KX_CLASS_VX_COPY(nVX::aScenario);
KX_DEFINE_CLASS_NAMED(nVX::aScenario, "aScenario", aAppArea, 0);

namespace {

using namespace nAreaService;

constexpr f32 kFadeFrames = 8.0f;
constexpr u32 kSoundFlag = 1u << 3;
// The resident sound-effect banks of a game, then the scenario's own bank
// at its number plus this.
constexpr s32 kGameSeBanks[] = {2, 1, 9, 32, 34};
constexpr s32 kScenarioBankOffset = 3;
// Save/load results.
constexpr s32 kResultQuit = 7;
// The sound effect (type 0) of leaving the load screen without loading.
constexpr s32 kSoundForLoad = 3;

sAppSound* sound() { return sAppSound::getInstance(); }
sScenario* scenario() { return sScenario::getCurrent(); }

void pause(bool on) {
    if (sScenario* manager = scenario()) manager->setPause(on);
}

void setOptionOpen(bool on) {
    if (sOption* options = sOption::getInstance()) options->mOptionOpen = on;
}
bool isOptionOpen() {
    const sOption* options = sOption::getInstance();
    return options != nullptr && options->mOptionOpen;
}
// The options screen's request to leave the game for the title; the area
// leaves through its saving screen.
bool isTitleRequested() {
    const sOption* options = sOption::getInstance();
    return options != nullptr && options->mTitleRequest != 0;
}

uSaveLoadGUI* saveLoadGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    return kxCast<uSaveLoadGUI>(gui != nullptr ? gui->getSaveLoadGUI() : nullptr);
}

cUnit* dialogUnit() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? gui->peekGUI(20) : nullptr;
}

uSubPanelCtrlGUI* subPanel() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return kxCast<uSubPanelCtrlGUI>(gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr);
}

void markSubPanel() {
    if (uSubPanelCtrlGUI* panel = subPanel()) panel->mMenuFlag = 1;
}

// A default start of the set keeps the sound; every other request resets it.
bool resetsSoundForRequest() {
    const cJumpRequest* request = sAppArea::getJumpRequest();
    return request == nullptr || request->mKind != cJumpRequest::KIND_BASE;
}

// The page-clear panel's fast states run the game at the main system's
// fast-forward speed; every other frame at the normal speed.
bool isPageClearFast() {
    const uSubPanelCtrlGUI* panel = subPanel();
    const uSubPanelPageClearGUI* pageClear = panel != nullptr ? panel->getPageClearGUI() : nullptr;
    if (pageClear == nullptr) return false;
    return pageClear->mState == 4 || pageClear->mState == 18 || pageClear->mState == 37;
}

void applyGameSpeed() {
    sMain* main = sMain::getInstance();
    if (main == nullptr) return;
    const cAppMainLink* link = cAppMainLink::getInstance();
    const f32 fast = link != nullptr ? link->getFastForwardSpeed() : cAppMainLink::FAST_FORWARD_SPEED;
    main->mGlobalSpeed = isPageClearFast() ? fast : 1.0f;
}

// The VX set stops the effects the sound front plays on its own account
// when it leaves a game; the QK set stops the voice.
void stopSoundOnLeave(s32 episodeSet) {
    sAppSound* front = sound();
    if (front == nullptr) return;
    episodeSet == sLauncher::EPISODE_QK ? front->stopVoiceNow() : front->stopOwnSe();
}

void stopAllStreams() {
    if (sAppSound* front = sound()) front->stopStreams(~0ull);
}

}  // namespace

// ---- aScenarioPreJump ----

bool cScenarioPreJumpArea::resetsSound() { return resetsSoundForRequest(); }

void cScenarioPreJumpArea::enter() {
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->resetViewports();
    aAppArea::enter();
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* icon = gui != nullptr ? gui->peekLoadingIconGUI() : nullptr;
    if (icon != nullptr && icon->isKindOf(&uLoadingIconGUI::DTI)) static_cast<uLoadingIconGUI*>(icon)->show(false);
    fadeMaster(1.0f, 1.0f, 0.0f);
    mCounter = 0;
}

void cScenarioPreJumpArea::update() {
    ++mCounter;
    if (mCounter <= LAST_UPDATE) return;
    if (sAppArea* areas = sAppArea::getInstance()) areas->requestChange(sAppArea::findSetArea("aScenario", episodeSet()));
}

// ---- aScenario: loading, start and finish ----

bool cScenarioArea::resetsSound() { return resetsSoundForRequest(); }

uVaskOptionGUI* cScenarioArea::optionGUI() const { return kxCast<uVaskOptionGUI>(mpOptionGUI.get()); }

bool cScenarioArea::loadStep() {
    if (!aAppArea::loadStep()) return false;
    const cJumpRequest* request = sAppArea::getJumpRequest();
    const s32 scenarioNo = request != nullptr ? request->mScenarioNo : 0;
    const bool qk = episodeSet() == sLauncher::EPISODE_QK;
    // The VX set keeps its resident banks with its host.
    if (sAppSound* front = sound(); front != nullptr && qk) {
        for (s32 bank : kGameSeBanks) front->loadSeBankQK(bank);
    }
    if (sAppResource* resource = sAppResource::getInstance())
        qk ? resource->requestQKScenarioArchives(scenarioNo) : resource->requestVXScenarioArchives(scenarioNo);
    // A number outside the banks is refused by the bank loader.
    if (sAppSound* front = sound()) {
        qk ? front->loadSeBankQK(scenarioNo + kScenarioBankOffset) : front->loadSeBankVX(scenarioNo + kScenarioBankOffset);
    }
    if (sScenario* manager = scenario()) manager->setWorkValue(0);
    return true;
}

void cScenarioArea::enter() {
    aAppArea::enter();
    goTo(STEP_WAIT_SCENE);
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        mpOptionGUI.set(gui->getVaskOptionGUI());
        for (u32 id : {72u, 73u, 68u}) gui->open(id);
    }
    if (sScenario* manager = scenario()) manager->setup();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        for (u32 id : {19u, 54u, 76u}) gui->open(id);
    }
    if (sAppSound* front = sound()) front->setSeMasterScale(1.0f);
    if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->start();
}

void cScenarioArea::leave() {
    if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->stop();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->closeAll();
    if (sScenario* manager = scenario()) manager->release();
    if (sAppSound* front = sound()) front->releaseScenarioSeBanks();
    if (sAppResource* resource = sAppResource::getInstance()) resource->releaseList(sAppResource::LIST_SCENARIO);
    if (sScenario* manager = scenario(); manager != nullptr && episodeSet() == sLauncher::EPISODE_QK) manager->setStatusA31(false);
    aAppArea::leave();
}

void cScenarioArea::clearSoundFlag() {
    sAppFlag* flags = sAppFlag::getInstance();
    if (u32* word = flags != nullptr ? flags->getEpisodeFlagWord(episodeSet()) : nullptr) *word &= ~kSoundFlag;
}

// ---- aScenario: the frame ----

void cScenarioArea::update() {
    sScenario* manager = scenario();
    switch (mStep) {
    case STEP_WAIT_SCENE: {
        const cUnit* scene = manager != nullptr ? manager->getScene() : nullptr;
        if (scene != nullptr && scene->getBeFlag() == cUnit::BE_ALIVE) goTo(STEP_RESET_START);
        break;
    }
    case STEP_RESET_START:
        if (manager != nullptr) manager->resetStartStep();
        goTo(STEP_START);
        break;
    case STEP_START:
        if (manager == nullptr) break;
        if (manager->startStep()) {
            if (manager->getJumpRequest() == 3) {
                pause(true);
                goTo(STEP_START_PAUSED);
            }
            break;
        }
        setOptionOpen(false);
        if (sOption* options = sOption::getInstance()) options->mInSpecialContents = false;
        if (const sAppGUI* gui = sAppGUI::getInstance()) {
            if (cUnit* icon = gui->peekLoadingIconGUI(); icon != nullptr && icon->isKindOf(&uLoadingIconGUI::DTI))
                static_cast<uLoadingIconGUI*>(icon)->hide(true);
        }
        if (manager->mPostInitResult == 1) manager->setRunning();
        if (const cAppMainLink* main = cAppMainLink::getInstance(); main != nullptr && main->getAchievement() != nullptr)
            main->getAchievement()->checkProgress();
        goTo(STEP_PLAY);
        break;
    case STEP_PLAY:
        stepPlay();
        break;
    case STEP_MENU:
        runMenuSequence();
        break;
    case STEP_LOAD:
        runLoadSequence();
        break;
    case STEP_SAVE_SCREEN:
        if (nAreaGUI::isIdle(saveLoadGUI())) {
            pause(false);
            goTo(STEP_PLAY);
        }
        break;
    case STEP_START_PAUSED:
    case STEP_PLAY_PAUSED:
        goTo(mStep + 1);
        break;
    case STEP_START_DIALOG:
        stepPausedDialog(STEP_START);
        break;
    case STEP_PLAY_DIALOG:
        stepPausedDialog(STEP_PLAY);
        break;
    default:
        break;
    }
}

void cScenarioArea::stepPausedDialog(s32 resume) {
    if (!nAreaGUI::isIdle(dialogUnit())) return;
    sScenario* manager = scenario();
    if (manager != nullptr && (manager->mStatusEx & BUSY_STATUS) != 0) {
        goTo(mStep - 1);
        return;
    }
    if (manager != nullptr) manager->setJumpRequest(0);
    pause(false);
    mStep = resume;
}

void cScenarioArea::stepPlay() {
    if (!nAreaGUI::isIdle(dialogUnit())) return;
    applyGameSpeed();
    sScenario* manager = scenario();
    const s32 exit = manager != nullptr ? manager->getJumpRequest() : 0;
    const sAutoSave* autoSave = sAutoSave::getInstance();
    if (exit == 1) {
        manager->leaveScenario(true, sAppArea::findArea("aScrnLauncher"));
        goTo(STEP_EXIT);
    } else if (exit >= 3 && exit <= 6) {
        pause(true);
        goTo(STEP_PLAY_PAUSED);
    } else if (manager != nullptr && manager->isSaveRequested()) {
        manager->setSaveRequest(false);
        pause(true);
        if (uSaveLoadGUI* saveLoad = saveLoadGUI()) saveLoad->start(2, 0, true, true, 99, false, true, true);
        goTo(STEP_SAVE_SCREEN);
    } else if (isOptionOpen()) {
        if (autoSave == nullptr || autoSave->getMode() != mAutoSaveMark) goTo(STEP_MENU);
    } else if (exit == 0 && isTrigger(AUTO_PLAY_BUTTON)) {
        toggleAutoPlay();
    }
}

void cScenarioArea::toggleAutoPlay() {
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->toggle();
}

// ---- The in-game menu ----

void cScenarioArea::runMenuSequence() {
    uVaskOptionGUI* options = optionGUI();
    sAutoSave* autoSave = sAutoSave::getInstance();
    switch (mSubStep) {
    case 0:
        if (autoSave != nullptr && autoSave->getMode() == sAutoSave::MODE_SAVING) {
            mAutoSaveBusy = true;
            return;
        }
        if (isFading()) return;
        if (mAutoSaveBusy) {
            mAutoSaveBusy = false;
            const s32 result = autoSave != nullptr ? autoSave->getStatus() : 0;
            if (result == 2) {
                fadeMaster(0.0f, 1.0f, kFadeFrames);
                pause(true);
                return;
            }
            if (result == 3) {
                markSubPanel();
                goTo(STEP_PLAY);
                return;
            }
        }
        if (options != nullptr) options->setRoutine(uVaskOptionGUI::OPEN);
        pause(true);
        mSubStep = 1;
        break;
    case 1:
        if (options == nullptr || options->getRoutine() == uVaskOptionGUI::SHOWN) {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            mSubStep = 2;
        }
        break;
    case 2:
        if (options != nullptr && options->mLoadChosen != 0) {
            goTo(STEP_LOAD);
        } else if (options == nullptr || options->getRoutine() == uVaskOptionGUI::FINISHED) {
            mSubStep = 3;
        }
        break;
    case 3:
        if (isFading()) return;
        if (isTitleRequested()) {
            stopSoundOnLeave(episodeSet());
            mSubStep = 4;
        } else {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            goTo(STEP_PLAY);
        }
        markSubPanel();
        pause(false);
        setOptionOpen(false);
        break;
    case 4: {
        clearSoundFlag();
        sAppSound* front = sound();
        if (front != nullptr && front->isAnyVoicePlaying()) stopAllStreams();
        if (sAppArea* areas = sAppArea::getInstance()) areas->quitWithSave();
        if (sOption* settings = sOption::getInstance()) settings->mTitleRequest = 0;
        mSubStep = 5;
        break;
    }
    default:
        break;
    }
}

void cScenarioArea::openLoadScreen() {
    fadeMaster(0.0f, 1.0f, kFadeFrames);
    setOptionOpen(true);
    if (sAppSaveData* save = sAppSaveData::getInstance()) save->mLoadScreenOpen = 1;
    if (uSaveLoadGUI* saveLoad = saveLoadGUI()) saveLoad->start(1, 0, true, true, 99, false, false, false);
    goTo(STEP_LOAD);
}

// ---- The in-game load ----

void cScenarioArea::runLoadSequence() {
    uVaskOptionGUI* options = optionGUI();
    uSaveLoadGUI* saveLoad = saveLoadGUI();
    switch (mSubStep) {
    case 0:
        if (isFading()) return;
        if (options != nullptr) {
            options->refreshEntries();
            options->setShown(false);
        }
        mSubStep = 1;
        break;
    case 1:
        if (saveLoad == nullptr || saveLoad->isSettled()) {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            mSubStep = 2;
        }
        break;
    case 2: {
        if (saveLoad != nullptr && !nAreaGUI::isIdle(saveLoad)) return;
        const s32 result = saveLoad != nullptr ? saveLoad->getResult() : uSaveLoadGUI::RESULT_DONE;
        if (result == uSaveLoadGUI::RESULT_LOADED) {
            blockBackButton();
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            if (cJumpRequest* request = sAppArea::getJumpRequest()) request->mContinuedFromLoad = 1;
            if (options != nullptr) options->setRoutine(uVaskOptionGUI::AFTER_LOAD, 0);
            mCounter = 0;
            mSubStep = 6;
        } else if (result == uSaveLoadGUI::RESULT_DONE || result == uSaveLoadGUI::RESULT_CLOSED) {
            mSubStep = 3;
        } else if (result == kResultQuit) {
            if (sAppArea* areas = sAppArea::getInstance()) areas->quitToLauncher();
            goTo(STEP_PLAY);
        }
        break;
    }
    case 3: {
        if (isFading()) return;
        const bool quit = isTitleRequested();
        if (!quit) fadeMaster(1.0f, 0.0f, kFadeFrames);
        const bool qk = episodeSet() == sLauncher::EPISODE_QK;
        if (sAppSound* front = sound()) qk ? front->requestSeQK(0, kSoundForLoad, nullptr, false) : front->requestSeVX(0, kSoundForLoad, nullptr, false);
        if (options != nullptr) {
            options->mLoadChosen = 0;
            options->mOptionBytes[0] = options->mOptionBytes[1] = 0;
            options->setShown(true);
        }
        // The screen goes back to its main step once the list is done.
        if (options != nullptr && (options->getRoutine() == uVaskOptionGUI::SHOWN ||
                                   options->getRoutine() == uVaskOptionGUI::SAVE_LOAD_WAIT)) {
            goTo(STEP_MENU, 2);
        } else {
            goTo(STEP_PLAY);
            setOptionOpen(false);
        }
        if (quit && options != nullptr) options->setRoutine(uVaskOptionGUI::QUIT, 20);
        break;
    }
    case 6: {
        if (mCounter == 0) {
            if (options == nullptr || options->getRoutine() == uVaskOptionGUI::FINISHED) {
                mCounter = 1;
                const sAppGUI* gui = sAppGUI::getInstance();
                const uSaveIconGUI* icon = kxCast<uSaveIconGUI>(gui != nullptr ? gui->peekSaveIconGUI() : nullptr);
                mTimer = icon != nullptr ? icon->mMinTime : 0.0f;
            }
        } else if (mTimer >= 0.0f) {
            mTimer -= frameSeconds();
        } else {
            mSubStep = 4;
            mCounter = 0;
        }
        break;
    }
    case 4: {
        if (isFading()) return;
        clearSoundFlag();
        stopSoundOnLeave(episodeSet());
        if (sAppSound* front = sound()) {
            front->stopStreams(~0ull);
            front->fadeVolume(0.0f, 0.0f);
        }
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->applyLoadedGame();
        if (sAppArea* areas = sAppArea::getInstance()) areas->continueGame();
        if (options != nullptr) options->mOptionBytes[0] = 0;
        if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) autoPlay->mActive = false;
        if (saveLoad != nullptr) saveLoad->resetPanels();
        mSubStep = 5;
        break;
    }
    default:
        break;
    }
}

// ---- The VX set's scenario area: the place-16 texture ----

// Only the court chapter that shows place 16 with its override (scenario 6,
// chapter 5, scene 0) keeps the texture: cleared before each start and
// while another place shows, applied while place 16 shows and it is not
// applied yet.
void nVX::aScenario::update() {
    ::sScenario* current = ::sScenario::getCurrent();
    if (current != nullptr && current->isKindOf(&nVX::sScenario::DTI)) {
        auto* manager = static_cast<nVX::sScenario*>(current);
        const cUnit* scene = manager->getScene();
        const bool placeShown = scene != nullptr && scene->isKindOf(&nVX::uScene::DTI) &&
                                static_cast<const nVX::uScene*>(scene)->mPlaceNo == nVX::sScenario::OVERRIDE_PLACE;
        const bool overrideScene = manager->mScenarioNo == OVERRIDE_SCENARIO && manager->mChapterNo == OVERRIDE_CHAPTER &&
                                   manager->mSceneNo == OVERRIDE_SCENE;
        if (getStep() == STEP_RESET_START || (overrideScene && !placeShown)) {
            manager->clearPlaceOverrideApplied();
        } else if (getStep() >= STEP_START && overrideScene && !manager->isPlaceOverrideApplied()) {
            manager->applyPlaceOverrideTexture();
        }
    }
    cScenarioArea::update();
}
