#include "fx/grass/uGrassEffect.h"

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uGrassEffect, cUnit, KxDTI::ABSTRACT);

uGrassEffect::~uGrassEffect() { setResource(nullptr); }

void uGrassEffect::buildPropertyList(KxPropertyList& list) {
    using T = uGrassEffect;
    cUnit::buildPropertyList(list);
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getResourceValue, &T::setResourceValue>(resource, this, "mpResource",
                                                                                "resource", 0));
    list.add(KxProperty::accessor<&T::getPriorityValue, &T::setPriorityValue>(this, "Priority", KX_PROP_TYPE_U32));
}

void uGrassEffect::init() {
    cUnit::init();
    if (mpResource != nullptr) mBinder.bind(this, mpResource);
}

void uGrassEffect::setResource(rGrassWind* resource) {
    sResource* manager = sResource::getInstance();
    // The new reference first, so that setting the held resource again never frees it.
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    rGrassWind* old = mpResource;
    mpResource = nullptr;
    mBinder.clear();
    if (old != nullptr && manager != nullptr) manager->release(old);
    if (resource == nullptr) return;
    mpResource = resource;
    mBinder.bind(this, resource);
    mPriority = resource->mPriority;
}

void uGrassEffect::setResourceValue(cResource* resource) { setResource(dynamic_cast<rGrassWind*>(resource)); }

void uGrassEffect::updateParams() {
    if (mpResource == nullptr) return;
    const sMain* main = sMain::getInstance();
    mBinder.update(mTimeScale * (main != nullptr ? main->mDeltaTime : 1.0f));
}
