#include "fx/filter/PostFilters.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uRadialBlurFilter, uFilter, 0);

// ---- Radial blur ----

void uRadialBlurFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCenter", KX_PROP_TYPE_VECTOR4, &mCenter));
    list.add(KxProperty::field(this, "mSamples", KX_PROP_TYPE_U8, &mSamples));
    list.add(KxProperty::field(this, "mWPos", KX_PROP_TYPE_VECTOR4, &mWPos));
}
