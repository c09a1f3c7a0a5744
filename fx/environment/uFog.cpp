#include "fx/environment/uFog.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"
#include "render/scene/SceneDrawSlots.h"

KX_DEFINE_CLASS_NO_CREATE(uFog, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uColorFog, uFog, 0);

uFog::uFog() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uFog::~uFog() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uFog::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFogMask", KX_PROP_TYPE_U32, &mFogMask));
}

void uFog::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_FOG);
    order = 0;
}

void uFog::apply(cDraw&) {}

void uColorFog::buildPropertyList(KxPropertyList& list) {
    uFog::buildPropertyList(list);
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity));
}

void uColorFog::apply(cDraw& context) {
    f32 block[20] = {};
    const f32* defaults = static_cast<const f32*>(context.getDefault(FOG_BLOCK_SLOT));
    const u32 described = nSceneSlots::describedWords(FOG_BLOCK_SLOT);
    for (u32 i = 0; defaults != nullptr && i < 20 && i < described; ++i) block[i] = defaults[i];
    block[0] = mColor.x;
    block[1] = mColor.y;
    block[2] = mColor.z;
    block[17] = mStart;
    block[18] = mEnd;
    block[19] = mDensity;
    context.setConstants(FOG_BLOCK_SLOT, block, 20, true);
}
