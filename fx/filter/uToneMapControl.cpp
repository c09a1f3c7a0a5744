#include "fx/filter/uToneMapControl.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS(uToneMapControl, uFilter, 0);

uToneMapControl::uToneMapControl() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uToneMapControl::~uToneMapControl() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uToneMapControl::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mKey", KX_PROP_TYPE_F32, &mKey));
    list.add(KxProperty::field(this, "mWhitePoint", KX_PROP_TYPE_F32, &mWhitePoint));
    list.add(KxProperty::field(this, "mExposure", KX_PROP_TYPE_F32, &mExposure));
    list.add(KxProperty::field(this, "mGamma", KX_PROP_TYPE_F32, &mGamma));
}

void uToneMapControl::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_TONE_MAP);
    order = 0;
}

void uToneMapControl::apply(cDraw& context) {
    const f32 words[4] = {mKey, mWhitePoint, mExposure, mGamma};
    context.setConstants(TONE_MAP_BLOCK_SLOT, words, 4, true);
}
