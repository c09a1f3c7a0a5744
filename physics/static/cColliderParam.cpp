#include "physics/static/cColliderParam.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cColliderNodeParam, nCollision::cAllocaterIntermediate, 0);
KX_DEFINE_CLASS(cColliderGeometryParam, nCollision::cAllocaterIntermediate, 0);

cColliderNodeParam::~cColliderNodeParam() {
    if (mFlgAutoDeleteUserDataPtr && mpUserDataPtr != nullptr) kxDelete(mpUserDataPtr);
    mpUserDataPtr = nullptr;
}

void cColliderNodeParam::buildPropertyList(KxPropertyList& list) {
    using T = cColliderNodeParam;
    constexpr u32 kShown = KX_PROP_TRANSIENT;
    list.add(KxProperty::accessor<&T::getVersion, &T::ignoreVersion>(this, "ver", KX_PROP_TYPE_U16, kShown));
    list.add(KxProperty::field(this, "ColliderType", KX_PROP_TYPE_U32, &mColliderType, kShown));
    list.add(KxProperty::field(this, "mColliderType", KX_PROP_TYPE_U32, &mColliderType));
    list.add(KxProperty::field(this, "mFlgUseActive", KX_PROP_TYPE_BOOL, &mFlgUseActive));
    list.add(KxProperty::field(this, "mFlgUsePassive", KX_PROP_TYPE_BOOL, &mFlgUsePassive));
    list.add(KxProperty::field(this, "mActiveUseFunctionID", KX_PROP_TYPE_U32, &mActiveUseFunctionID));
    list.add(KxProperty::field(this, "mFlgUsePush", KX_PROP_TYPE_BOOL, &mFlgUsePush));
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute, kShown));
    list.add(KxProperty::field(this, "mGroup", KX_PROP_TYPE_U32, &mGroup));
    list.add(KxProperty::field(this, "mAttribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::field(this, "mpUserDataPtr", KX_PROP_TYPE_CLASSREF, &mpUserDataPtr, kShown));
    list.add(KxProperty::field(this, "mFlgAutoDeleteUserDataPtr", KX_PROP_TYPE_BOOL, &mFlgAutoDeleteUserDataPtr,
                               kShown));
    list.add(KxProperty::field(this, "ColliderType", KX_PROP_TYPE_U32, &mColliderType, kShown));
    list.add(KxProperty::field(this, "ColliderActive", KX_PROP_TYPE_BOOL, &mFlgUseActive, kShown));
    list.add(KxProperty::field(this, "ColliderPassive", KX_PROP_TYPE_BOOL, &mFlgUsePassive, kShown));
    list.add(KxProperty::field(this, "ColliderPush", KX_PROP_TYPE_BOOL, &mFlgUsePush, kShown));
    list.add(KxProperty::field(this, "Group    ", KX_PROP_TYPE_U32, &mGroup, kShown));
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute, kShown));
    list.add(KxProperty::field(this, "ActiveFunc", KX_PROP_TYPE_U32, &mActiveUseFunctionID, kShown));
}

void cColliderGeometryParam::buildPropertyList(KxPropertyList& list) {
    using T = cColliderGeometryParam;
    constexpr u32 kShown = KX_PROP_TRANSIENT;
    list.add(KxProperty::accessor<&T::getVersion, &T::ignoreVersion>(this, "ver", KX_PROP_TYPE_U16, kShown));
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute, kShown));
    list.add(KxProperty::field(this, "mAttribute", KX_PROP_TYPE_U32, &mAttribute));
    list.add(KxProperty::field(this, "Attribute", KX_PROP_TYPE_U32, &mAttribute, kShown));
}
