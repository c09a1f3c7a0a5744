#include "geometry/util/KxCollisionFunc.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

// The variants' records hang from KxObject in the class tree.
KX_DEFINE_CLASS(KxCollisionUtil::KxFuncBase, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxFunc, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxFuncPtr, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxFunc32, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxFunc32X2, KxObject, 0);
KX_DEFINE_CLASS(KxCollisionUtil::KxFuncPtr32, KxObject, 0);

namespace KxCollisionUtil {

namespace {

constexpr u32 kNameAlignment = 16;

// One allocator for the text whatever the variant, so the block always goes
// back where it came from.
KxAllocator* nameAllocator() { return kxAllocatorOf(&KxFuncBase::DTI); }

}  // namespace

KxFuncBase::~KxFuncBase() { freeName(); }

void KxFuncBase::freeName() {
    if (mpName != nullptr) {
        if (KxAllocator* allocator = nameAllocator()) {
            allocator->free(mpName);
        }
        mpName = nullptr;
    }
}

void KxFuncBase::setName(const char* text) {
    freeName();
    const u64 length = text != nullptr ? std::strlen(text) : 0;
    KxAllocator* allocator = length != 0 ? nameAllocator() : nullptr;
    if (allocator == nullptr) {
        return;
    }
    mpName = static_cast<char*>(allocator->alloc(length + 1, kNameAlignment));
    if (mpName != nullptr) {
        std::memcpy(mpName, text, length + 1);
    }
}

void KxFuncBase::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::accessor<&KxFuncBase::getName, &KxFuncBase::setNameValue>(this, "name",
                                                                                   KX_PROP_TYPE_STRING));
    list.add(KxProperty::field(this, "mpOwner", KX_PROP_TYPE_CLASSREF, &mpOwner));
}

}  // namespace KxCollisionUtil
