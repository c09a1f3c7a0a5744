#include "game/gui/story/uBattleHitDemoGUI.h"

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"

KX_DEFINE_CLASS(uBattleHitDemoGUI, uDemoGUI, 0);

const char* uBattleHitDemoGUI::demoPath(s32 juror) {
    static const char* const kBattleHitDemoPaths[JUROR_NUM] = {
        "scene\\demo\\demo_battle_00", "scene\\demo\\demo_battle_01", "scene\\demo\\demo_battle_02",
        "scene\\demo\\demo_battle_03", "scene\\demo\\demo_battle_04", "scene\\demo\\demo_battle_05"};
    return u32(juror) < u32(JUROR_NUM) ? kBattleHitDemoPaths[juror] : "";
}

void uBattleHitDemoGUI::prepare(s32 juror) {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) {
        rScheduler* timeline = loadDemo(demoPath(juror));
        setDemo(timeline, true);
        if (timeline != nullptr) {
            if (sResource* resources = sResource::getInstance()) resources->release(timeline);
        }
    }
    mRno = 1;
}

void uBattleHitDemoGUI::run() {
    if (getRoutineNo() != 1) return;
    uDemoGUI::start();
    mRno = 2;
}

void uBattleHitDemoGUI::move() {
    uDemoGUI::move();
    if (getRoutineNo() != 2) return;
    if (getStepNo() == 0) {
        setStepNo(1);
        return;
    }
    if (!isDemoOver()) return;
    setDemo(nullptr, false);
    mRno = 0;
}
