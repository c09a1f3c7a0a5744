// The VX set's screen-effect commands: the shared quakes, faders and fade
// transition (ScreenEffectCommands.inc), the set's SE requests, quakes and
// flashes and its 2D effect, and their rows.
#include "game/scenario/VXScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "fx/effect2d/uEffect2D.h"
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
    uEffect2D* effect = units != nullptr ? uEffect2D::createPlaying(EFFECT_2D_PATH) : nullptr;
    if (effect != nullptr) {
        // Centred on the arguments: less half the effect's design size (the
        // reference screen's when the effect gives none).
        const KxVector2 size = effect->getDesignSize();
        effect->mScreenPos = {f32(mParam.arg[0]) - size.x * 0.5f, f32(mParam.arg[1]) - size.y * 0.5f};
        if (units->addUnit(sAppUnit::LINE_GUI, effect, nullptr)) mUnitRef[1].set(effect);
        else kxDelete(effect);
    }
    if (mParam.arg[2] != 0) requestEffectSe(EFFECT_2D_SE_TYPE, EFFECT_2D_SE);
    startExtendRoutine(0);
}

void registerScreenEffectCommands(uScriptPlayer::Dispatch& d) { registerSharedScreenEffectRows(d); }

}  // namespace nVX
