#include "physics/secondary/CoprocessorObject.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(CoprocessorObject, KxObject, KxDTI::ABSTRACT);

void CoprocessorObject::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBehavior", KX_PROP_TYPE_U32, &mBehavior));
}
