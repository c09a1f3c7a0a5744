#include "physics/secondary/cSwing.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cSwing, KxObject, 0);

void cSwing::buildPropertyList(KxPropertyList& list) {
    using T = cSwing;
    list.add(KxProperty::accessor<&T::getWindMask, &T::setWindMask>(this, "mWindMask", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getWindGroup, &T::setWindGroup>(this, "mWindGroup", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFrequencyFactor", KX_PROP_TYPE_F32, &mFrequencyFactor));
    list.add(KxProperty::field(this, "mWeight", KX_PROP_TYPE_F32, &mWeight));
}

void cSwing::setupWinds(cDraw& draw, const sScene::Box& box, u32 count) const {
    sScene* scene = sScene::getInstance();
    if (scene == nullptr) return;
    // The weight scales directional and local winds alike.
    const f32 directionScale = getWeight();
    const f32 localScale = getWeight();
    const f32 frequency = getFrequency();
    scene->setupWinds(draw, count, box, mWindMask, mWindGroup, frequency, directionScale, localScale);
}
