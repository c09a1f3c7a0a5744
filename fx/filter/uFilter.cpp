#include "fx/filter/uFilter.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NO_CREATE(uFilter, cUnit, KxDTI::ABSTRACT);

void uFilter::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPass", KX_PROP_TYPE_S32, &mPass));
    list.add(KxProperty::field(this, "mPriority", KX_PROP_TYPE_S32, &mPriority));
}
