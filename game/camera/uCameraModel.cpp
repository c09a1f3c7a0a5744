#include "game/camera/uCameraModel.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(uCameraModel, uModel, 0);

void uCameraModel::buildPropertyList(KxPropertyList& list) {
    uModel::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mDepthLevel", KX_PROP_TYPE_F32, &mDepthLevel));
    list.add(KxProperty::field(this, "mDepthBias", KX_PROP_TYPE_F32, &mDepthBias));
    list.add(KxProperty::field(this, "mDepthRange", KX_PROP_TYPE_F32, &mDepthRange));
}
