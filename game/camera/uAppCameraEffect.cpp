#include "game/camera/uAppCameraEffect.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uAppCameraEffect, uCameraEffect, 0);

void uAppCameraEffect::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mViewKakiwari", KX_PROP_TYPE_BOOL, &mViewKakiwari));
    uCameraEffect::buildPropertyList(list);
}
