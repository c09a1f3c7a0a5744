#include "app/title/ZelClasses.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS_NAMED(zel::interpolate::operation::linear, "zel::interpolate::operation::linear", KxObject, 0);
KX_DEFINE_CLASS_NAMED(zel::interpolate::operation::divide, "zel::interpolate::operation::divide", KxObject, 0);
KX_DEFINE_CLASS_NAMED(zel::interpolate::operation::timer, "zel::interpolate::operation::timer", KxObject, 0);
KX_DEFINE_CLASS_NAMED(zel::system::sZelArea, "zel::system::sZelArea", sArea, 0);
KX_DEFINE_CLASS_NAMED(zel::sZelResource, "zel::sZelResource", sResource, 0);
KX_DEFINE_CLASS_NAMED(zel::sZelTool, "zel::sZelTool", sTool, 0);
KX_DEFINE_CLASS(sMobileSkeletonTool, sTool, 0);

namespace zel::interpolate::operation {

void linear::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mAdd", KX_PROP_TYPE_F32, &mAdd));
}

void divide::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mStart", KX_PROP_TYPE_F32, &mStart));
    list.add(KxProperty::field(this, "mEnd", KX_PROP_TYPE_F32, &mEnd));
    list.add(KxProperty::field(this, "mTimer", KX_PROP_TYPE_F32, &mTimer));
}

void timer::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mTimer", KX_PROP_TYPE_F32, &mTimer));
}

}  // namespace zel::interpolate::operation
