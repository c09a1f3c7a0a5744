#include "fx/effect/uEffect.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/particle/cParticleManager.h"

KX_DEFINE_CLASS(uEffect, uBaseEffect, 0);

uEffect::~uEffect() {
    setEffectList(nullptr);
    for (cParticleManager* generator : mGenerators) kxDelete(generator);
}

void uEffect::setEffectList(cResource* list) { setResource(list); }

void uEffect::startWithList(cResource* list, s32 groupMask, s32 second) {
    setParent(nullptr, -1);
    mStartParams[0] = groupMask;
    mStartParams[1] = second;
    setEffectList(list);
}

void uEffect::setTransparency(f32 value) {
    for (KxVector4& scale : mColorScale) scale = {value, value, value, value};
}

void uEffect::buildPropertyList(KxPropertyList& list) {
    uBaseEffect::buildPropertyList(list);
    list.add(KxProperty::field(this, "mOfs", KX_PROP_TYPE_VECTOR3, &mOfs));
    list.add(KxProperty::accessor<&uEffect::getTransparency, &uEffect::setTransparency>(this, "mTransparency",
                                                                                        KX_PROP_TYPE_F32));
}

bool uEffect::checkLinks() {
    const bool parentDropped = dropLostParent();
    const bool linkedDropped = isLinkedUnitLost();
    if (linkedDropped) dropLinkedUnit();
    return !parentDropped && !linkedDropped;
}

void uEffect::update() {
    // A linked unit's death ends the effect.
    if (isLinkedUnitLost()) {
        dropLinkedUnit();
        endEffect();
        return;
    }
    updateLocalMatrix();
    updateWorldMatrix();
}

void uEffect::draw(cDraw&) {}

const KxMatrix44* uEffect::getWorldMatrix(s32 joint) {
    return mHasEffectWorld ? &mEffectWorld : uBaseEffect::getWorldMatrix(joint);
}

void uEffect::setForceGeneratorFlag(bool on) {
    mEffectFlags = on ? mEffectFlags | FLAG_FORCE_GENERATORS : mEffectFlags & ~FLAG_FORCE_GENERATORS;
    for (cParticleManager* generator : mGenerators) generator->applyForcedFlag(on);
}

void uEffect::addGenerator(cParticleManager* generator) {
    mGenerators.push_back(generator);
    setForceGeneratorFlag((mEffectFlags & FLAG_FORCE_GENERATORS) != 0);
}
