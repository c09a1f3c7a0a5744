// The VX set's screen-effect commands: the shared quakes, faders and fade
// transition (ScreenEffectCommands.inc), the set's SE requests, quakes and
// flashes and its 2D effect, and their rows.
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uEffect2D.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/commands/CameraCommandSupport.h"
#include "game/script/commands/ScreenEffectSupport.h"
#include "game/sound/sAppSound.h"
#include "game/unit/AppCharacters.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

namespace nVX {

namespace {

constexpr bool kQK = false;
uScene* currentScene() { return nCameraCommands::currentSceneOf<uScene>(); }
bool isCourtScene(const uScene& scene) { return scene.getPlace() == 1 || scene.getPlace() == 7; }

constexpr s32 NO_QUAKE = 8;
constexpr const char* EFFECT_2D_PATH = "effect\\efc018\\efc018_000";
constexpr s32 EFFECT_2D_SE_TYPE = 7;
constexpr s32 EFFECT_2D_SE = 96;

}  // namespace

#include "game/script/commands/ScreenEffectCommands.inc"

void uScriptPlayer::requestEffectSe(s32 type, s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->requestSeVX(type, number, nullptr, false);
}

void uScriptPlayer::playSeQuakeFlash(s32 seType, s32 seNumber, bool flash, s32 power, f32 length) {
    requestEffectSe(seType, seNumber);
    if (power < NO_QUAKE) startScreenQuake(power, length);
    const ::sScenario* scenario = ::sScenario::getCurrent();
    if (flash && scenario != nullptr && scenario->isFlashEnabled()) nScreenEffects::startFlashOnSlot(mID <= 1);
}

void uScriptPlayer::startScreenQuake(s32 power, f32 length) { nScreenEffects::startQuakeOnSlot(mID <= 1, power, length); }

void uScriptPlayer::cmdPlayScreenEffect2D() {
    sAppUnit* units = sAppUnit::getInstance();
    uEffect2D* effect = units != nullptr ? uEffect2D::create(EFFECT_2D_PATH) : nullptr;
    if (effect != nullptr) {
        effect->setPosition(f32(mParam.arg[0]) - effect->mScreenWidth * 0.5f,
                            f32(mParam.arg[1]) - effect->mScreenHeight * 0.5f);
        if (units->addUnit(sAppUnit::LINE_GUI, effect, nullptr)) mUnitRef[1].set(effect);
        else kxDelete(effect);
    }
    if (mParam.arg[2] != 0) requestEffectSe(EFFECT_2D_SE_TYPE, EFFECT_2D_SE);
    startExtendRoutine(0);
}

void registerScreenEffectCommands(uScriptPlayer::Dispatch& d) {
    using P = uScriptPlayer;
    d.setHandler({43}, &P::cmdSeQuake<22, 8, 0>);
    d.setHandler({44}, &P::cmdSeQuake<23, 8, 0>);
    d.setHandler({330}, &P::cmdSeQuake<7, 8, 0>);
    d.setHandler({333}, &P::cmdSeQuake<6, 8, 0>);
    d.setHandler({348}, &P::cmdSeQuake<0, 0, 10>);
    d.setHandler({331}, &P::cmdSeQuake<0, 1, 10>);
    d.setHandler({604}, &P::cmdSeQuake<0, 2, 10>);
    d.setHandler({351}, &P::cmdSeQuake<1, 0, 10>);
    d.setHandler({335}, &P::cmdSeQuake<1, 1, 10>);
    d.setHandler({603}, &P::cmdSeQuake<1, 2, 10>);
    d.setHandler({605}, &P::cmdSeQuake<2, 0, 10>);
    d.setHandler({356}, &P::cmdSeQuake<2, 1, 10>);
    d.setHandler({606}, &P::cmdSeQuake<2, 2, 10>);
    d.setHandler({349}, &P::cmdSeQuake<5, 0, 10>);
    d.setHandler({332}, &P::cmdSeQuake<5, 1, 10>);
    d.setHandler({46}, &P::cmdSeQuake<5, 2, 10>);
    d.setHandler({334}, &P::cmdSeQuake<6, 2, 3>);
    d.setHandler({353}, &P::cmdSeQuake<8, 0, 10>);
    d.setHandler({346}, &P::cmdSeQuake<8, 1, 10>);
    d.setHandler({607}, &P::cmdSeQuake<8, 2, 10>);
    d.setHandler({352}, &P::cmdSeQuake<9, 0, 10>);
    d.setHandler({345}, &P::cmdSeQuake<9, 1, 10>);
    d.setHandler({45}, &P::cmdSeQuake<9, 2, 10>);
    d.setHandler({341}, &P::cmdQuake<0, 10>);
    d.setHandler({342}, &P::cmdQuake<1, 10>);
    d.setHandler({343}, &P::cmdQuake<2, 10>);
    d.setHandler({347}, &P::cmdQuake<4, 10>);
    d.setHandler({602}, &P::cmdQuake<2, 3>);
    d.setHandler({65}, &P::cmdDisplayFade);
    d.setHandler({74}, &P::cmdScreenFade);
    d.setHandler({72}, &P::cmdBackgroundFade);
    d.setHandler({270}, &P::cmdPlayScreenEffect2D);
    d.setHandler({552}, &P::cmdBeginFadeTransition);
    d.setContinuation({552}, &P::runFadeTransition);
}

}  // namespace nVX
