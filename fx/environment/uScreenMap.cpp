#include "fx/environment/uScreenMap.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/texture/rRenderTargetTexture.h"

KX_DEFINE_CLASS(uScreenMap, cUnit, 0);

namespace {
constexpr u32 kScreenMapLoadFlags = 1;
}

uScreenMap::uScreenMap() {
    setDrawMode(1);
    if (sResource* manager = sResource::getInstance())
        mpScreenMap = manager->getResource(&rRenderTargetTexture::DTI, SCREEN_TEXTURE, kScreenMapLoadFlags);
}

uScreenMap::~uScreenMap() {
    if (mpScreenMap == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->hold(mpScreenMap, nullptr);
    mpScreenMap = nullptr;
}

void uScreenMap::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_S32, &mPriority));
    KxProperty screenMap;
    list.add(KxProperty::initCustomField(screenMap, this, "mpScreenMap", "resource", &mpScreenMap, 0, 1));
}
