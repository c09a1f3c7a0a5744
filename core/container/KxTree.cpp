#include "core/container/KxTree.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(KxTree, KxObject, 0);
KX_DEFINE_CLASS(KxTree::Node, KxObject, 0);

namespace {

// Carried on the payload descriptor for the object readers; the core reads no such bit.
constexpr u32 kPayloadFlag = 0x40000;

// Deletes what `link` points at when `owned`, and clears the link.
template <class Object>
void deleteOwned(Object*& link, bool owned) {
    if (owned && link != nullptr) {
        Object* object = link;
        link = nullptr;
        kxDelete(object, KX_DELETE_FREE);
    }
}

}  // namespace

KxTree::~KxTree() { deleteOwned(mpRoot, mOwnsRoot); }

void KxTree::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpRoot", KX_PROP_TYPE_CLASSREF, &mpRoot));
}

KxTree::Node::~Node() {
    deleteOwned(mpObject, mOwnsObject);
    deleteOwned(mpNext, mOwnsNext);
    deleteOwned(mpChild, mOwnsChild);
}

void KxTree::Node::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpObject", KX_PROP_TYPE_CLASSREF, &mpObject, kPayloadFlag));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, &mpParent, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpChild", KX_PROP_TYPE_CLASSREF, &mpChild));
    list.add(KxProperty::field(this, "mpBack", KX_PROP_TYPE_CLASSREF, &mpBack, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mpNext", KX_PROP_TYPE_CLASSREF, &mpNext));
}
