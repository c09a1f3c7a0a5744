#include "game/gui/story/uVerdictDemoGUIs.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sLauncher.h"
#include "game/screen/sAppFade.h"

KX_DEFINE_CLASS(uGuiltyDemoGUI, uDemoGUI, 0);
KX_DEFINE_CLASS(uNotGuiltyDemoGUI, uDemoGUI, 0);

namespace {

uMasterFader* verdictMasterFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getMasterFader() : nullptr;
}

// The place lights its first ornament for the not-guilty demo.
bool verdictLightsOrnament(s32 set, s32 place) {
    return (set == sLauncher::EPISODE_VX || set == sLauncher::EPISODE_QK) && uDemoGUI::isSecondCourtroom(set, place);
}

}  // namespace

// ---- Guilty ----

const char* uGuiltyDemoGUI::demoPath(s32 set, s32 place) {
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return "";
    if (place == 1) return "scene\\demo\\demo030_jpn";
    return isSecondCourtroom(set, place) ? "scene\\demo\\demo031_jpn" : "";
}

void uGuiltyDemoGUI::start() {
    playDemoAt(demoPath(sLauncher::currentEpisodeSet(), scenePlace()));
    mRno = 1;
}

void uGuiltyDemoGUI::move() {
    uDemoGUI::move();
    if (getRoutineNo() != 1 || !hasPlayedAfterFirstStep()) return;
    setDemo(nullptr, false);
    mRno = 0;
}

// ---- Not guilty ----

// A GUI opened by the command's getter is started before its set-up runs:
// the set-up keeps the type of a demo that already plays.
void uNotGuiltyDemoGUI::init() {
    uDemoGUI::init();
    if (getRoutineNo() == 0) mType = 0;
}

const char* uNotGuiltyDemoGUI::demoPath(s32 set, s32 type) {
    if (set == sLauncher::EPISODE_VX) {
        static const char* const kVerdictVXPaths[] = {"scene\\demo\\demo032", "scene\\demo\\demo033", "scene\\demo\\demo034",
                                                      "scene\\demo\\demo035"};
        return type >= 0 && type < 4 ? kVerdictVXPaths[type] : "";
    }
    if (set != sLauncher::EPISODE_QK) return "";
    switch (type) {
        case 0:
        case 8: return "scene\\demo\\demo_not_guilty_sce00";
        case 1: return "scene\\demo\\demo_not_guilty_sce01";
        case 2: return "scene\\demo\\demo_not_guilty_sce02";
        case 4: return "scene\\demo\\demo_not_guilty_sce04";
        default: return "scene\\demo\\demo034";
    }
}

void uNotGuiltyDemoGUI::start(s32 type) {
    const s32 set = sLauncher::currentEpisodeSet();
    playDemoAt(demoPath(set, type));
    if (verdictLightsOrnament(set, scenePlace())) setFirstOrnamentLightGroup(1);
    mType = type;
    mRno = 1;
}

void uNotGuiltyDemoGUI::move() {
    uDemoGUI::move();
    const s32 set = sLauncher::currentEpisodeSet();
    if (getRoutineNo() == 1) {
        if (!isDemoOver()) return;
        if (uMasterFader* fader = verdictMasterFader()) {
            const KxColor white{255, 255, 255, 255}, black{0, 0, 0, 255};
            fader->start(0.0f, 1.0f, FADE_FRAMES, fadesToBlack(set, mType) ? black : white);
        }
        setRoutineNo(2);
        return;
    }
    if (getRoutineNo() != 2) return;
    const uMasterFader* fader = verdictMasterFader();
    if (fader != nullptr && fader->isMoving()) return;
    setDemo(nullptr, false);
    if (verdictLightsOrnament(set, scenePlace())) setFirstOrnamentLightGroup(0);
    mRno = 0;
}
