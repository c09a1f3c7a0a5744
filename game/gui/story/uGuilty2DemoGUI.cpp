#include "game/gui/story/uGuilty2DemoGUI.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/screen/sAppFade.h"

KX_DEFINE_CLASS(uGuilty2DemoGUI, uDemoGUI, 0);

const char* uGuilty2DemoGUI::demoPath(s32 set, s32 place, u32 scenarioNo) {
    if (set == sLauncher::EPISODE_VX) {
        if (place == 1) return "scene\\demo\\demo030_2";
        return place == 7 ? "scene\\demo\\demo031_2" : "";
    }
    if (set != sLauncher::EPISODE_QK) return "";
    if (place == 1) return "scene\\demo\\demo_guilty_sce00";
    if (!isSecondCourtroom(set, place)) return "";
    return scenarioNo == 4 ? "scene\\demo\\demo_guilty_sce05" : "scene\\demo\\demo_guilty_sce02_sce03_sce04";
}

void uGuilty2DemoGUI::start() {
    const sScenario* scenario = sScenario::getCurrent();
    playDemoAt(demoPath(sLauncher::currentEpisodeSet(), scenePlace(), scenario != nullptr ? scenario->mScenarioNo : 0));
    mRno = 1;
}

void uGuilty2DemoGUI::stop() {
    setDemo(nullptr, false);
    mRno = 0;
}

void uGuilty2DemoGUI::move() {
    uDemoGUI::move();
    sAppFade* fade = sAppFade::getInstance();
    uMasterFader* master = fade != nullptr ? fade->getMasterFader() : nullptr;
    switch (getRoutineNo()) {
        case 1:
            if (!hasPlayedAfterFirstStep()) return;
            if (fade != nullptr) fade->fadeOutMaster(FADE_OUT_FRAMES);
            setRoutineNo(2);
            return;
        case 2:
            if (fade != nullptr && fade->isFading()) return;
            mWaitTime = 0.0f;
            setRoutineNo(3);
            return;
        case 3:
            mWaitTime += mDeltaTime;
            if (mWaitTime < WAIT_TIME) return;
            if (master != nullptr) master->start(1.0f, 0.0f, FADE_IN_FRAMES, master->mColor);
            setRoutineNo(4);
            return;
        case 4:
            if (master == nullptr || !master->isMoving()) setRoutineNo(0);
            return;
        default: return;
    }
}
