#include "game/setqk/stage/BalanceDemoServices.h"

#include "fx/effect/sEffect.h"
#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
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

// The VX scenario is a QK one in its code, though not in its class record.
sScenario* currentScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    if (current == nullptr) return nullptr;
    if (current->isKindOf(&nVX::sScenario::DTI)) return static_cast<nVX::sScenario*>(current);
    return current->isKindOf(&sScenario::DTI) ? static_cast<sScenario*>(current) : nullptr;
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

void requestSeVX(s32 number, cUnit* unit) {
    sAppSound* sound = sAppSound::getInstance();
    if (sound == nullptr) return;
    if (unit != nullptr) {
        sound->requestSeAtVX(SE_TYPE, number, unit);
    } else {
        sound->requestSeVX(SE_TYPE, number, nullptr, true);
    }
}

f32 nextUnit() {
    sEffect* effects = sEffect::getInstance();
    return effects != nullptr ? KxRandom::toRange16(effects->nextEventRandom(), 1.0f) : 0.0f;
}

s16 voteAnimation(s32 vote) { return vote == 0 ? 1 : (vote == 1 ? 2 : 0); }

void setPartAnimation(uBaseModel* model, u32 part, s16 animation) {
    if (model == nullptr) return;
    for (u32 m = 0; m < model->getMaterialNum(); ++m) {
        nDraw::Material* material = model->getMaterial(m);
        if (material != nullptr && material->getID() == part) material->setAnimation(ANIMATION_SLOT, animation);
    }
}

KxVector3 arcPoint(const KxVector3& from, const KxVector3& target, f32 t, f32 length, f32 arcHeight) {
    if (t >= length) return from;
    if (t <= 0.0f) return target;
    const f32 k = 0.6f * length;
    const f32 tl = t / length;
    KxVector3 at{};
    at.z = (from.z - target.z) * tl * tl + target.z;
    const f32 xm = 0.4f * target.x + 0.6f * from.x;
    const f32 ym = from.y + arcHeight;
    if (t > k) {
        const f32 rx = (length - t) / (length - k);
        const f32 ry = (t - k) / (length - k);
        at.x = (xm - from.x) * rx * rx + from.x;
        at.y = (from.y - ym) * ry * ry + ym;
    } else {
        const f32 rx = t / k;
        const f32 ry = (k - t) / k;
        at.x = (xm - target.x) * rx * rx + target.x;
        at.y = (target.y - ym) * ry * ry + ym;
    }
    return at;
}

f32 tiltDuration(s32 from, s32 to) {
    const f32 x = 1.0f - f32(to > from ? to - from : from - to) / 12.0f;
    return (1.0f - x * x) * 72.0f + 18.0f;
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
