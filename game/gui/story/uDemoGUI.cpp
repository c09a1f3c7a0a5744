#include "game/gui/story/uDemoGUI.h"

#include "app/unit/uScheduler.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/setqk/stage/uSceneCtrl.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(uDemoGUI, uAppGUI, KxDTI::ABSTRACT);

uDemoGUI::~uDemoGUI() {
    if (uScheduler* scheduler = getScheduler()) scheduler->setScheduler(nullptr);
}

uScheduler* uDemoGUI::getScheduler() const { return static_cast<uScheduler*>(mpScheduler.get()); }

bool uDemoGUI::startScheduler(rScheduler* timeline, bool pause) {
    uScheduler* scheduler = getScheduler();
    if (scheduler == nullptr) {
        sAppUnit* units = sAppUnit::getInstance();
        if (units == nullptr) return false;
        scheduler = kxNew<uScheduler>();
        const u64 noFlags = 0;
        if (!units->addUnit(sAppUnit::LINE_SCHEDULER, scheduler, &noFlags)) {
            kxDelete(scheduler);
            return false;
        }
        mpScheduler.set(scheduler);
    }
    scheduler->setScheduler(timeline);
    scheduler->setPause(pause);
    scheduler->mLoop = false;
    scheduler->setFrameF(0.0f);
    scheduler->move();
    wireSceneControllers();
    return true;
}

void uDemoGUI::stopScheduler() {
    if (uScheduler* scheduler = getScheduler()) {
        scheduler->setScheduler(nullptr);
        wireSceneControllers();
        scheduler->requestDelete();
        mpScheduler.set(nullptr);
    }
    requestDelete();
}

void uDemoGUI::onSceneEvent(u32, u32, u32) {}

void uDemoGUI::relayEvent(cUnit* receiver, u32 event, u32 first, u32 second) {
    if (receiver != nullptr && receiver->isKindOf(&uDemoGUI::DTI))
        static_cast<uDemoGUI*>(receiver)->onSceneEvent(event, first, second);
}

void uDemoGUI::wireSceneControllers() {
    const uScheduler* scheduler = getScheduler();
    const sLauncher* launcher = sLauncher::getInstance();
    if (scheduler == nullptr || launcher == nullptr) return;
    const s32 set = launcher->getEpisodeSet();
    for (u32 n = 0; n < scheduler->getUnitNum(); ++n) {
        cUnit* unit = scheduler->getUnit(n);
        if (unit == nullptr) continue;
        if (set == sLauncher::EPISODE_QK && unit->isKindOf(&nQK::uSceneCtrl::DTI))
            static_cast<nQK::uSceneCtrl*>(unit)->setEventReceiver(this, &uDemoGUI::relayEvent);
        else if (set == sLauncher::EPISODE_VX && unit->isKindOf(&nVX::uSceneCtrl::DTI))
            static_cast<nVX::uSceneCtrl*>(unit)->setEventReceiver(this, &uDemoGUI::relayEvent);
    }
}
