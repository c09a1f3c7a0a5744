#include "game/gui/story/uDemoGUI.h"

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/setqk/stage/uSceneCtrl.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/stage/uScene.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/unit/sAppUnit.h"
#include "gui/system/sGUI.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setvx/model/uOrnament.h"
#include "model/draw/uBaseModel.h"
#include <cstdio>

KX_DEFINE_CLASS(uDemoGUI, uAppGUI, KxDTI::ABSTRACT);

uDemoGUI::~uDemoGUI() {
    if (uScheduler* scheduler = getScheduler()) scheduler->setScheduler(nullptr);
}

void uDemoGUI::init() {
    uAppGUI::init();
    setDrawView(1);
}

uScheduler* uDemoGUI::getScheduler() const { return static_cast<uScheduler*>(mpScheduler.get()); }

void uDemoGUI::setDemo(rScheduler* timeline, bool pause) {
    uScheduler* scheduler = getScheduler();
    if (scheduler == nullptr) {
        sAppUnit* units = sAppUnit::getInstance();
        if (units == nullptr) return;
        scheduler = kxNew<uScheduler>();
        const u64 noFlags = 0;
        if (!units->addUnit(sAppUnit::LINE_SCHEDULER, scheduler, &noFlags)) {
            kxDelete(scheduler);
            return;
        }
        mpScheduler.set(scheduler);
    }
    scheduler->setScheduler(timeline);
    scheduler->setPause(pause);
    scheduler->mLoop = false;
    scheduler->move();
    takeSceneControllers();
}

void uDemoGUI::start() {
    uScheduler* scheduler = getScheduler();
    if (scheduler == nullptr || scheduler->getScheduler() == nullptr) return;
    scheduler->setPause(false);
    scheduler->setFrameF(0.0f);
}

bool uDemoGUI::isDemoOver() const {
    const uScheduler* scheduler = getScheduler();
    if (scheduler == nullptr) return true;
    return s64(scheduler->getFrameF()) + 1 >= s64(scheduler->getFrameNum());
}

bool uDemoGUI::hasPlayedAfterFirstStep() {
    if (getStepNo() == 0) {
        setStepNo(1);
        return false;
    }
    return isDemoOver();
}

bool uDemoGUI::isBusy() const { return !isDemoOver(); }

void uDemoGUI::requestDelete() {
    if (uScheduler* scheduler = getScheduler()) {
        scheduler->setScheduler(nullptr);
        scheduler->setPause(false);
        scheduler->mLoop = false;
        scheduler->move();
        scheduler->requestDelete();
        mpScheduler.set(nullptr);
    }
    uAppGUI::requestDelete();
}

rScheduler* uDemoGUI::loadDemo(const char* path) {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    char localised[PATH_SIZE] = {};
    if (const sGUI* gui = sGUI::getInstance())
        gui->replaceLanguageCode(localised, path, 0);
    else
        snprintf(localised, sizeof localised, "%s", path);
    return static_cast<rScheduler*>(resources->getResource(&rScheduler::DTI, localised, sResource::OPTION_SYNC));
}

void uDemoGUI::playDemoAt(const char* path) {
    rScheduler* timeline = loadDemo(path);
    setDemo(timeline, false);
    if (timeline != nullptr) {
        if (sResource* resources = sResource::getInstance()) resources->release(timeline);
    }
    start();
}

s32 uDemoGUI::scenePlace() {
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene == nullptr) return -1;
    if (scene->isKindOf(&nQK::uScene::DTI)) return static_cast<const nQK::uScene*>(scene)->getPlace();
    if (scene->isKindOf(&nVX::uScene::DTI)) return static_cast<const nVX::uScene*>(scene)->getPlace();
    return -1;
}

bool uDemoGUI::isSecondCourtroom(s32 set, s32 place) {
    return place == 7 || (place == 23 && set == sLauncher::EPISODE_QK);
}

void uDemoGUI::setFirstOrnamentLightGroup(u32 group) {
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    uBaseModel* ornament = nullptr;
    if (scene != nullptr && scene->isKindOf(&nQK::uScene::DTI)) {
        const nQK::uAppLayout* layout = static_cast<const nQK::uScene*>(scene)->getLayout();
        ornament = layout != nullptr ? layout->getOrnament(0) : nullptr;
    } else if (scene != nullptr && scene->isKindOf(&nVX::uScene::DTI)) {
        const nVX::uAppLayout* layout = static_cast<const nVX::uScene*>(scene)->getLayout();
        ornament = layout != nullptr ? layout->getOrnament(0) : nullptr;
    }
    if (ornament != nullptr) ornament->mLightGroup = group;
}

void uDemoGUI::ignoreSceneEvent(cUnit*, u32, u32, u32) {}

void uDemoGUI::takeSceneControllers() {
    const uScheduler* scheduler = getScheduler();
    const s32 set = sLauncher::currentEpisodeSet();
    if (scheduler == nullptr) return;
    for (u32 n = 0; n < scheduler->getUnitNum(); ++n) {
        cUnit* unit = scheduler->getUnit(n);
        if (unit == nullptr) continue;
        if (set == sLauncher::EPISODE_QK && unit->isKindOf(&nQK::uSceneCtrl::DTI))
            static_cast<nQK::uSceneCtrl*>(unit)->setEventReceiver(this, &uDemoGUI::ignoreSceneEvent);
        else if (set == sLauncher::EPISODE_VX && unit->isKindOf(&nVX::uSceneCtrl::DTI))
            static_cast<nVX::uSceneCtrl*>(unit)->setEventReceiver(this, &uDemoGUI::ignoreSceneEvent);
    }
}
