// The QK set's screen-effect commands: the shared quakes, faders and fade
// transition (ScreenEffectCommands.inc), the set's SE requests, background
// fade with the court characters' material pattern, 2D effect and glass,
// and their rows.
#include "game/app/sAppVibration.h"
#include "game/camera/sAppCamera.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "fx/effect2d/uEffect2D.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/script/commands/ScreenEffectSupport.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/character/uCharacter.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nQK {

namespace {

constexpr bool kQK = true;
uScene* currentScene() { return nCameraCommands::currentSceneOf<uScene>(); }

sScenario* qkScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

constexpr s32 NO_QUAKE = 8;
constexpr const char* EFFECT_2D_PATH = "effect\\qk_efc_018\\qk_efc018_000";
constexpr s32 EFFECT_2D_SE_TYPE = 2;
constexpr s32 EFFECT_2D_SE = 95;

// 1920 (1080) over the screen's width (height), as integers; 1 for an empty
// or missing screen rectangle.
s32 screenQuotient(s32 base, s32 size) { return size != 0 ? base / size : 1; }

bool isCourtScene(const uScene& scene) { return scene.isCourtPlace(); }

}  // namespace

#include "game/script/commands/ScreenEffectCommands.inc"

void uScriptPlayer::requestEffectSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeQK(type, number, nullptr, false);
}

void uScriptPlayer::playSeQuakeFlash(s32 seType, s32 seNumber, bool flash, s32 power, f32 length) {
    requestEffectSe(seType, seNumber);
    sScenario* scenario = qkScenario();
    if (scenario == nullptr) return;
    if (power < NO_QUAKE) scenario->startQuake(power, length);
    if (flash) scenario->startFlash(cScriptPlayerCore::WHITE);
}

void uScriptPlayer::startScreenQuake(s32 power, f32 length) {
    if (sScenario* scenario = qkScenario()) scenario->startQuake(power, length);
}

void uScriptPlayer::cmdPlayScreenEffect2D() {
    sAppUnit* units = sAppUnit::getInstance();
    uEffect2D* effect = units != nullptr ? uEffect2D::createPlaying(EFFECT_2D_PATH) : nullptr;
    if (effect != nullptr) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        const KxRect rect = cameras != nullptr ? cameras->mScreenRect : KxRect{};
        const s32 q1 = screenQuotient(1920, rect.right - rect.left);
        const s32 q2 = screenQuotient(1080, rect.bottom - rect.top);
        effect->mScreenPos = {mParam.farg[0] * f32(q1), mParam.farg[1] * f32(q2)};
        if (units->addUnit(sAppUnit::LINE_GUI, effect, nullptr)) mUnitRef[1].set(effect);
        else kxDelete(effect);
    }
    if (mParam.arg[2] != 0) requestEffectSe(EFFECT_2D_SE_TYPE, EFFECT_2D_SE);
    startExtendRoutine(0);
}

// ---- The breaking glass of the scene ----

namespace {

constexpr s32 GLASS_VIBRATION = 2;

bool isGlassBreakingOn(const uScene* scene) { return scene != nullptr && scene->isClashGlassPlaying(); }

}  // namespace

void uScriptPlayer::cmdCreateGlass() {
    if (uScene* scene = currentScene()) scene->createClashGlass();
}

void uScriptPlayer::cmdBreakGlass() {
    uScene* scene = currentScene();
    if (scene == nullptr || scene->getClashGlass() == nullptr) return;
    scene->playClashGlass();
    if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(GLASS_VIBRATION);
}

void uScriptPlayer::cmdRemoveGlass() {
    if (uScene* scene = currentScene()) scene->deleteClashGlass();
}

void uScriptPlayer::cmdWaitGlassBreak() {
    if (isGlassBreakingOn(currentScene())) startExtendRoutine(0);
}

void uScriptPlayer::waitGlassBreak() {
    if (!isGlassBreakingOn(currentScene())) endExtendRoutine();
}

void registerScreenEffectCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    registerSharedScreenEffectRows(d);
    d.setHandler({238}, &P::cmdSeQuake<41, 8, 0>);
    d.setHandler({239}, &P::cmdSeQuake<42, 8, 0>);
    d.setHandler({360}, &P::cmdSeQuake<36, 8, 0>);
    d.setHandler({357}, &P::cmdQuake<5, 10>);
    d.setHandler({358}, &P::cmdQuake<6, 10>);
    d.setHandler({359}, &P::cmdQuake<7, 10>);
    d.setHandler({114}, &P::cmdHoldQuake);
    d.setContinuation({270}, &P::waitScreenEffect2D);
    d.setHandler({415}, &P::cmdCreateGlass);
    d.setHandler({416}, &P::cmdBreakGlass);
    d.setHandler({418}, &P::cmdRemoveGlass);
    d.setHandler({417}, &P::cmdWaitGlassBreak);
    d.setContinuation({417}, &P::waitGlassBreak);
}

}  // namespace nQK
