#include "game/setqk/stage/BalanceDemoServices.h"

#include <cmath>

#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "game/camera/uAppEffect.h"
#include "game/resource/sAppResource.h"
#include "game/unit/sAppUnit.h"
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

bool fileController(cUnit* ctrl) {
    sAppUnit* units = sAppUnit::getInstance();
    if (ctrl == nullptr) return false;
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_CHARACTER_00, ctrl, nullptr)) {
        kxDelete(ctrl);
        return false;
    }
    return true;
}

cResource* loadList(const char* path) {
    sResource* resources = sResource::getInstance();
    return resources != nullptr ? resources->getResource(&rEffectList::DTI, path, sResource::OPTION_SYNC) : nullptr;
}

void releaseLists(cResource** const* lists, u32 count) {
    sResource* resources = sResource::getInstance();
    for (u32 i = 0; i < count; ++i) {
        if (resources != nullptr && *lists[i] != nullptr) resources->release(*lists[i]);
        *lists[i] = nullptr;
    }
}

uAppEffect* makeEffect(cResource* list, s32 mask) {
    sAppUnit* units = sAppUnit::getInstance();
    auto* effect = kxNew<uAppEffect>();
    if (effect == nullptr) return nullptr;
    if (units == nullptr || !units->addUnit(sAppUnit::LINE_CHARACTER, effect, nullptr)) {
        kxDelete(effect);
        return nullptr;
    }
    effect->startWithList(list, mask, -1);
    effect->setMove(true);
    return effect;
}

bool hasScalesJoints(const uModel* scales) {
    return scales != nullptr && scales->findJoint(0) != nullptr && scales->findJoint(1) != nullptr &&
           scales->findJoint(2) != nullptr;
}

void markDrivenJoints(uModel* scales) {
    for (u32 joint = 0; joint < 3; ++joint) {
        if (uModel::Joint* j = scales != nullptr ? scales->findJoint(joint) : nullptr) j->mAttr = uModel::Joint::ATTR_NOT_ANIMATED;
    }
}

void turnScales(uModel* scales, f32 degrees) {
    if (scales == nullptr) return;
    // Joints take a rotation of half the angle about Z.
    const f32 half = degrees * 3.14159265358979f / 360.0f;
    const KxQuaternion pan{0.0f, 0.0f, std::sin(half), std::cos(half)};
    if (uModel::Joint* beam = scales->findJoint(0)) beam->setQuat({0.0f, 0.0f, -pan.z, pan.w});
    for (u32 joint : {1u, 2u}) {
        if (uModel::Joint* j = scales->findJoint(joint)) j->setQuat(pan);
    }
}

KxVector3 panPoint(const uModel* scales, u32 joint) {
    const uModel::Joint* j = scales != nullptr ? scales->findJoint(joint) : nullptr;
    if (j == nullptr) return {};
    const KxMatrix44& m = j->mWorldMatrix;
    return {m.m[3][0], m.m[3][1] - 108.0f, m.m[3][2] - 5.0f, 0.0f};
}

void placePanEffect(uAppEffect* effect, const uModel* scales, u32 pan, s32 tilt, bool alternative, bool shown,
                    cResource* list, bool restart) {
    // Alternative-layout spots: [pan][0 tilt 0, 1 tilt > 0, 2 tilt < 0].
    static const KxVector3 ALTERNATIVE_SPOTS[2][3] = {
        {{-157.0f, 374.0f, -1218.0f, 0.0f}, {-155.0f, 350.0f, -1218.0f, 0.0f}, {-135.0f, 400.0f, -1218.0f, 0.0f}},
        {{157.0f, 374.0f, -1218.0f, 0.0f}, {135.0f, 400.0f, -1218.0f, 0.0f}, {155.0f, 350.0f, -1218.0f, 0.0f}}};
    constexpr s32 MASK_ALTERNATIVE = 1;
    constexpr s32 MASK_NORMAL = 4;
    if (effect == nullptr) return;
    const u32 row = tilt == 0 ? 0 : (tilt > 0 ? 1 : 2);
    const s32 mask = alternative ? MASK_ALTERNATIVE : MASK_NORMAL;
    effect->mPos = alternative ? ALTERNATIVE_SPOTS[pan & 1][row] : panPoint(scales, (pan & 1) + 1);
    effect->setShown(shown);
    if (restart || (effect->getStartGroupMask() & mask) == 0) effect->startWithList(list, mask, -1);
}

void showTiltLamps(cUnit* level, cUnit* left, cUnit* right, s32 tilt) {
    if (level != nullptr) level->setDraw(tilt == 0);
    if (left != nullptr) left->setDraw(tilt > 0);
    if (right != nullptr) right->setDraw(tilt < 0);
}

bool isMotionRunning(uModel* model) {
    if (model == nullptr) return false;
    const uModel::Motion& layer = model->getMotionLayer(0);
    return layer.mSpeed > 0.0f && (layer.mState & uModel::Motion::STATE_ENDED) == 0;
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
