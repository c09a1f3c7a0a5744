#include "physics/secondary/CoprocessorObject.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(CoprocessorObject, KxObject, KxDTI::ABSTRACT);

CoprocessorObject::CoprocessorObject() : mEntry{}, mBehavior(DEFAULT_BEHAVIOR), mSizeLS(0), mBuffer{} {}

void CoprocessorObject::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mBehavior", KX_PROP_TYPE_U32, &mBehavior));
    list.add(KxProperty::field(this, "mSizeLS", KX_PROP_TYPE_U32, &mSizeLS, KX_PROP_READONLY));
}
