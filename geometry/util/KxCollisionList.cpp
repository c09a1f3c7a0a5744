#include "geometry/util/KxCollisionList.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxCollisionUtil::KxList, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxListElement, KxObject, 0);

namespace KxCollisionUtil {

KxList::~KxList() {
    if (mFlgAutoDelete && mpRoot != nullptr) {
        KxListElement* root = mpRoot;
        mpRoot = nullptr;
        kxDelete(root, KX_DELETE_FREE);
    }
}

void KxList::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpRoot", KX_PROP_TYPE_CLASSREF, &mpRoot));
    list.add(KxProperty::field(this, "mpTail", KX_PROP_TYPE_CLASSREF, &mpTail));
    list.add(KxProperty::field(this, "mFlgAutoDelete", KX_PROP_TYPE_BOOL, &mFlgAutoDelete));
}

// Each element of the chain is cut from its successor before it is deleted,
// so its own destructor deletes only its object; the walk goes on as long as
// the element just reached would have deleted its successor itself.
KxListElement::~KxListElement() {
    if (!mFlgAutoDelete) {
        return;
    }
    KxObject* object = mpObject;
    mpObject = nullptr;
    kxDelete(object, KX_DELETE_FREE);
    KxListElement* next = mpNext;
    mpNext = nullptr;
    while (next != nullptr) {
        KxListElement* after = next->mFlgAutoDelete ? next->mpNext : nullptr;
        next->mpNext = nullptr;
        kxDelete(next, KX_DELETE_FREE);
        next = after;
    }
}

void KxListElement::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpObject", KX_PROP_TYPE_CLASSREF, &mpObject));
    list.add(KxProperty::field(this, "mFlgAutoDelete", KX_PROP_TYPE_BOOL, &mFlgAutoDelete));
    list.add(KxProperty::field(this, "mpNext", KX_PROP_TYPE_CLASSREF, &mpNext));
    list.add(KxProperty::field(this, "mpBack", KX_PROP_TYPE_CLASSREF, &mpBack));
}

}  // namespace KxCollisionUtil
