#include "fx/light/uLight.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uLight, cUnit, KxDTI::ABSTRACT);
KX_DEFINE_CLASS(uInfiniteLight, uLight, 0);
KX_DEFINE_CLASS(uHemiSphereLight, uLight, 0);

void uInfiniteLight::buildPropertyList(KxPropertyList& list) {
    uLight::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDir", KX_PROP_TYPE_VECTOR4, &mDir));
}
