#include "fx/effect/sEffect.h"

#include "app/main/KxCallTrace.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(sEffect, cSystem, 0);

sEffect* sEffect::mpInstance = nullptr;

sEffect::sEffect() {
    if (const sRender* render = sRender::getInstance()) {
        mDefaultScreenSize[0] = u32(render->mScreenSize[0]);
        mDefaultScreenSize[1] = u32(render->mScreenSize[1]);
    }
    mpInstance = this;
}

sEffect::~sEffect() {
    if (mpInstance == this) mpInstance = nullptr;
}

void sEffect::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::fieldArray(this, "mDefaultScreenSize", KX_PROP_TYPE_U32, mDefaultScreenSize, 2,
                                    KX_PROP_READONLY));
}

u32 sEffect::nextEventRandom() {
    lock();
    const u32 value = mEventRandom.next();
    unlock();
    return value;
}

void sEffect::update() { kxTraceCall("sAppEffect", "update"); }
void sEffect::beginFrame() { kxTraceCall("sAppEffect", "beginFrame"); }
