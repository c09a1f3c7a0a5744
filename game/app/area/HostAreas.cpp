#include "game/app/area/HostAreas.h"

#include "app/main/sApp.h"
#include "core/object/KxDefineClass.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAutoSave.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"

KX_DEFINE_CLASS(aGame, cArea, 0);
KX_DEFINE_CLASS(aVaskInGame, aAppArea, 0);
KX_DEFINE_CLASS(aLauncherInGame, aAppArea, 0);
KX_DEFINE_CLASS(aQKInGame, aAppArea, 0);
KX_DEFINE_CLASS(aVXInGame, aAppArea, 0);

namespace {


sAppTable* tableSet() {
    const cAppMainLink* main = cAppMainLink::getInstance();
    return main != nullptr ? main->getAppTable() : nullptr;
}

// The system phases of language slots 0 then 1; slot 1 waits for slot 0.
bool loadSystemPhases(sAppResource* resource) {
    return resource == nullptr || (resource->loadSystemPhase(0) && resource->loadSystemPhase(1));
}

// ---- What the three set hosts share ----

// Step 1 of their loading: the host's episode set becomes the launcher's.
void selectSet(s32 set) {
    sLauncher* launcher = sLauncher::getInstance();
    if (launcher != nullptr && launcher->getEpisodeSet() != set) launcher->setEpisodeSet(set);
}

// Steps 3 to 5: a game host first waits until no voice plays, stopping the
// streams every frame; then the title phase, then the tables, the set
// fonts and the set banks side by side.
bool loadSetData(bool waitForSilence) {
    sAppSound* sound = sAppSound::getInstance();
    if (waitForSilence && sound != nullptr && sound->isAnyVoicePlaying()) {
        sound->stopStreams(~0ull);
        return false;
    }
    sAppResource* resource = sAppResource::getInstance();
    if (resource != nullptr && !resource->loadTitlePhase()) return false;
    sAppTable* tables = tableSet();
    sAppGUI* gui = sAppGUI::getInstance();
    const bool tablesDone = tables == nullptr || tables->pollLoad();
    const bool fontsDone = gui == nullptr || gui->updateEpisodeMessageLoad();
    const bool banksDone = sound == nullptr || sound->stepSetBankLoad();
    return tablesDone && fontsDone && banksDone;
}

void enterGameHost() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->applySignatureFont();
    if (sAppCamera* camera = sAppCamera::getInstance()) camera->loadCommonCameraList();
    if (sScenario* scenario = sScenario::getCurrent()) scenario->loadPlaceNames();
}

void releaseTables() {
    if (sAppTable* tables = tableSet()) tables->requestReload();
}
void releaseSetFonts() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->releaseEpisodeMessages();
}
void releaseSetBanks() {
    if (sAppSound* sound = sAppSound::getInstance()) sound->releaseSetBanks();
}
void resetTitlePhase() {
    if (sAppResource* resource = sAppResource::getInstance()) resource->resetTitlePhase();
}
void leaveSet() {
    if (sLauncher* launcher = sLauncher::getInstance()) launcher->leaveEpisodeSet();
}

// The game hosts release in their own order.
void leaveGameHost() {
    resetTitlePhase();
    releaseSetBanks();
    releaseTables();
    releaseSetFonts();
    leaveSet();
}

}  // namespace

// ---- aGame ----

bool aGame::prepare() {
    if (!cArea::prepare()) return false;
    sAppResource* resource = sAppResource::getInstance();
    if (!loadSystemPhases(resource)) return false;
    sAppGUI* gui = sAppGUI::getInstance();
    if (!mLanguageDone) {
        // The system phases switch the language while they request.
        if (gui != nullptr) gui->applyStoredLanguage();
        mLanguageDone = true;
    }
    if (resource != nullptr && !resource->loadSystemGUIPhase()) return false;
    return gui == nullptr || gui->updateFontLoad();
}

void aGame::start() {
    if (sAppCamera* camera = sAppCamera::getInstance()) camera->setupCameras();
    sAppFade* fade = sAppFade::getInstance();
    if (fade != nullptr) fade->createFaders();
    if (sAppEffect* effects = sAppEffect::getInstance()) effects->createScreenEffects();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->prepareTextOptions();
        gui->openSystemGUIs();
        gui->activateFonts();
    }
    if (sAutoSave* autoSave = sAutoSave::getInstance()) autoSave->reset();
    if (sAppFilter* filter = sAppFilter::getInstance()) filter->setup();
    if (fade != nullptr) fade->runPendingStep();
    if (sInputAction* input = sInputAction::getInstance()) input->resetFlick();
    if (sApp* app = sApp::getInstance()) app->setRunInBackground(true);
}

void aGame::finish() {
    cArea::finish();
    if (sAppResource* resource = sAppResource::getInstance()) {
        resource->releaseList(sAppResource::LIST_SYSTEM);
        resource->resetSystemPhases();
    }
}

// ---- aVaskInGame ----

bool aVaskInGame::loadStep() {
    if (!aAppArea::loadStep()) return false;
    sAppResource* resource = sAppResource::getInstance();
    sAppGUI* gui = sAppGUI::getInstance();
    // After a language change the system archives load again in the new one.
    if (gui != nullptr && gui->isLanguageChanged()) {
        if (!loadSystemPhases(resource)) return false;
        if (!mLanguageDone) {
            gui->setLanguage(gui->getLanguage(0), true);
            mLanguageDone = true;
        }
        if (resource != nullptr && !resource->loadSystemGUIPhase()) return false;
    }
    if (resource != nullptr && !resource->loadCommonPhase()) return false;
    sAppSound* sound = sAppSound::getInstance();
    const bool messagesDone = gui == nullptr || gui->loadCommonMessages();
    const bool bankDone = sound == nullptr || sound->stepCommonSeBankLoad();
    return messagesDone && bankDone;
}

void aVaskInGame::enter() {
    aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->clearLanguageChanged();
}

void aVaskInGame::leave() {
    aAppArea::leave();
    sAppGUI* gui = sAppGUI::getInstance();
    if (sAppResource* resource = sAppResource::getInstance()) {
        if (gui != nullptr && gui->isLanguageChanged()) resource->resetSystemPhases();
        resource->resetCommonPhase();
    }
    if (gui != nullptr) gui->releaseCommonMessages();
    if (sAppSound* sound = sAppSound::getInstance()) sound->releaseCommonSeBank();
}

// ---- The set hosts ----

bool aLauncherInGame::loadStep() {
    selectSet(sLauncher::EPISODE_COLLECTION);
    return aAppArea::loadStep() && loadSetData(false);
}

void aLauncherInGame::enter() {
    aAppArea::enter();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->applySignatureFont();
}

void aLauncherInGame::leave() {
    aAppArea::leave();
    releaseTables();
    releaseSetFonts();
    releaseSetBanks();
    resetTitlePhase();
    leaveSet();
}

bool aQKInGame::loadStep() {
    selectSet(sLauncher::EPISODE_QK);
    return aAppArea::loadStep() && loadSetData(true);
}

void aQKInGame::enter() {
    aAppArea::enter();
    enterGameHost();
}

void aQKInGame::leave() {
    aAppArea::leave();
    leaveGameHost();
}

bool aVXInGame::loadStep() {
    selectSet(sLauncher::EPISODE_VX);
    return aAppArea::loadStep() && loadSetData(true);
}

void aVXInGame::enter() {
    aAppArea::enter();
    enterGameHost();
}

void aVXInGame::leave() {
    aAppArea::leave();
    leaveGameHost();
}
