#include "game/setqk/stage/BalanceDemoServices.h"

#include "fx/effect/sEffect.h"
#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/sAppSound.h"
#include "render/material/DrawMaterial.h"

namespace nQK::nBalanceDemo {

namespace {
constexpr s32 SE_TYPE = 9;
constexpr u32 ANIMATION_SLOT = 0;
}  // namespace

sScenario* currentScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return current != nullptr && current->isKindOf(&sScenario::DTI) ? static_cast<sScenario*>(current) : nullptr;
}

uScene* currentScene() { return uCharacter::findScene(); }

bool isScalesPlaceOf(const uScene* scene) {
    return scene != nullptr && (scene->getPlace() == 7 || scene->getPlace() == 23);
}

bool flagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

void requestSe(s32 number, cUnit* unit) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (unit != nullptr) {
        sound->requestSeAtQK(SE_TYPE, number, unit);
    } else {
        sound->requestSeQK(SE_TYPE, number, nullptr, true);
    }
}

f32 nextUnit() {
    sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? KxRandom::toRange16(effects->nextEventRandom(), 1.0f) : 0.0f;
}

s16 voteAnimation(s32 vote) { return vote == 0 ? 1 : (vote == 1 ? 2 : 0); }

void setPartAnimation(uOrnament* model, u32 part, s16 animation) {
    if (model == nullptr) return;
    for (u32 m = 0; m < model->getMaterialNum(); ++m) {
        nDraw::Material* material = model->getMaterial(m);
        if (material != nullptr && material->getID() == part) material->setAnimation(ANIMATION_SLOT, animation);
    }
}

s32 witnessVote(u32 n) {
    const sScenario* scenario = currentScenario();
    const s32 state = scenario != nullptr ? scenario->getWitnessState(n) : sScenario::WITNESS_STATE_UNUSED;
    return state >= 0 && state <= 2 ? state : 2;
}

s32 witnessId(u32 n) {
    const sScenario* scenario = currentScenario();
    return scenario != nullptr ? scenario->getWitnessId(n) : 0;
}

void setLod(uCharacter& character, s32 lod) { character.setLODType(lod); }

}  // namespace nQK::nBalanceDemo
