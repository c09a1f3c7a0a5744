#include "game/screen/sAppEffect.h"

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/screen/ScreenEffects.h"
#include "game/unit/sAppUnit.h"
#include "fx/effect/uEffect.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS(sAppEffect, sEffect, 0);

namespace {

// The world matrix of the joint that mirrors joint number `jointNo` of a
// model, or null when the unit is no model or the joint has no mirror.
const KxMatrix44* symmetricModelJoint(uCoord* parent, s32 jointNo) {
    if (parent == nullptr || jointNo < 0 || !parent->isKindOf(&uModel::DTI)) return nullptr;
    const uModel* model = static_cast<const uModel*>(parent);
    const uModel::Joint* joint = model->findJoint(u32(jointNo) & 0xFF);
    if (joint == nullptr || joint->mSymmetry == uModel::NO_JOINT) return nullptr;
    const uModel::Joint* mirror = model->getJoint(joint->mSymmetry);
    return mirror != nullptr ? &mirror->mWorldMatrix : nullptr;
}

}  // namespace

// The effects sit below the models: they reach a model parent's mirrored
// joints through the hook set here.
sAppEffect::sAppEffect() {
    mDefaultScreenSize[0] = DEFAULT_SCREEN_WIDTH;
    mDefaultScreenSize[1] = DEFAULT_SCREEN_HEIGHT;
    uEffect::sSymmetricJointHook = &symmetricModelJoint;
}

sAppEffect::~sAppEffect() {
    if (uEffect::sSymmetricJointHook == &symmetricModelJoint) uEffect::sSymmetricJointHook = nullptr;
}

void sAppEffect::buildPropertyList(KxPropertyList& list) {
    using T = sAppEffect;
    sEffect::buildPropertyList(list);
    list.add(KxProperty::arrayAccessor<&T::getQuakeValue, nullptr, &T::getSlotCount, &T::resizeNothing>(
        this, "mpQuakeEffect", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
    list.add(KxProperty::arrayAccessor<&T::getFlashValue, nullptr, &T::getSlotCount, &T::resizeNothing>(
        this, "mpFlashEffect", KX_PROP_TYPE_CLASSREF, KX_PROP_REFERENCE));
}

uQuakeEffect* sAppEffect::getQuakeEffect(u32 slot) const {
    return slot < QUAKE_SLOT_NUM ? static_cast<uQuakeEffect*>(mpQuakeEffect[slot].get()) : nullptr;
}

uFlashEffect* sAppEffect::getFlashEffect(u32 slot) const {
    return slot < QUAKE_SLOT_NUM ? static_cast<uFlashEffect*>(mpFlashEffect[slot].get()) : nullptr;
}

namespace {

// Files the unit on the effect line; deletes it when it cannot be filed.
template <class Unit>
Unit* fileEffect(Unit* unit) {
    sAppUnit* units = sAppUnit::getInstance();
    const u64 mask = sAppUnit::GROUP_KEEP;
    if (unit != nullptr && (units == nullptr || !units->addUnit(sAppUnit::LINE_EFFECT, unit, &mask))) {
        kxDelete(unit);
        return nullptr;
    }
    return unit;
}

}  // namespace

void sAppEffect::createScreenEffects() {
    for (u32 slot = 0; slot < QUAKE_SLOT_NUM; ++slot) mpQuakeEffect[slot].set(fileEffect(uQuakeEffect::create(s32(slot))));
    for (u32 slot = 0; slot < QUAKE_SLOT_NUM; ++slot) mpFlashEffect[slot].set(fileEffect(uFlashEffect::create(s32(slot))));
}

void sAppEffect::resetQuakeOffsets() {
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->mPause && main->isPausedThisFrame()) return;
    for (KxVector3& offset : mQuakeOffset) offset = {};
}

void sAppEffect::prepareFrame() {
    kxTraceCall("sAppEffect", "prepareFrame");
    resetQuakeOffsets();
}
