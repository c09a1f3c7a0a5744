#include "physics/secondary/cSwing.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cSwing, KxObject, 0);

void cSwing::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mWindMask", KX_PROP_TYPE_S32, &mWindMask));
    list.add(KxProperty::field(this, "mWindGroup", KX_PROP_TYPE_U32, &mWindGroup));
    list.add(KxProperty::field(this, "mFrequencyFactor", KX_PROP_TYPE_F32, &mFrequencyFactor));
    list.add(KxProperty::field(this, "mWeight", KX_PROP_TYPE_F32, &mWeight));
}

void cSwing::setupWinds(cDraw& draw, const sScene::Box& box, u32 count) const {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return;
    const f32 weight = getWeight();
    scene->setupWinds(draw, count, box, u32(mWindMask), mWindGroup, getFrequencyFactor(), weight, weight);
}
