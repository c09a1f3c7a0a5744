#include "core/object/KxObject.h"

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/object/KxDeleteWatch.h"
#include "core/property/KxPropertyList.h"

namespace {

constexpr char kxObjectName[] = "KxObject";

// The root class takes its block from the GLOBAL slot, untagged.
KxObject* createObject(const KxDTI&) {
    void* block = kxAllocatorSlots[KX_SLOT_GLOBAL]->alloc(sizeof(KxObject), KX_INSTANCE_ALIGNMENT);
    return block != nullptr ? ::new (block) KxObject() : nullptr;
}

// Typed access takes a field's element `index` at that many elements past
// the field, so a single field, which has only element 0, is reached with 0
// alone.
KxProperty* elementOf(KxProperty* property, u32 index) {
    if (property == nullptr || (!property->isAccessor() && !property->isArray() && index != 0)) {
        return nullptr;
    }
    property->mIndex = index;
    return property;
}

}  // namespace

// Abstract, and creatable all the same.
constinit KxDTI KxObject::DTI{kxObjectName, nullptr, kxInstanceSize<KxObject>(), 0, KxDTI::ABSTRACT,
                              KX_SLOT_DEFAULT, createObject};
namespace {
const KxClassRegistrar kxObjectRegistrar{KxObject::DTI};
}

s32 KxObject::queryInteger() const { return 0; }

bool KxObject::isAlive() const { return true; }

void KxObject::buildPropertyList(KxPropertyList&) {}

KxDTI* KxObject::getDTI() const { return &DTI; }

bool KxObject::isKindOf(const KxDTI* record) const {
    for (const KxDTI* own = getDTI(); own != nullptr; own = own->getParent()) {
        if (own->getName() == record->getName()) {
            return true;
        }
    }
    return false;
}

KxVector4 KxObject::getPropertyVector4(const char* name, u32 index) {
    KxPropertyList list;
    buildPropertyList(list);
    KxVector4 value{};
    if (KxProperty* element = elementOf(list.find(KX_PROP_TYPE_VECTOR4, name), index)) {
        element->getRect(value);
    }
    return value;
}

void KxObject::setPropertyU32(const char* name, const u32& value, u32 index) {
    KxPropertyList list;
    buildPropertyList(list);
    if (KxProperty* element = elementOf(list.find(KX_PROP_TYPE_U32, name), index)) {
        element->setU32(value);
    }
}

void KxObject::operator delete(KxObject* object, std::destroying_delete_t) {
    kxDelete(object, KX_DELETE_FREE);
}

void kxDelete(KxObject* object, u32 flags) {
    if (object == nullptr) {
        return;
    }
    if (KxDeleteWatch::takesOver(object)) {
        return;
    }
    KxDTI* record = object->getDTI();
    // The block starts at the most derived object, which need not be where
    // its KxObject part is.
    void* block = dynamic_cast<void*>(object);
    object->~KxObject();
    if ((flags & KX_DELETE_FREE) == 0 || (flags & KX_DELETE_KEEP_MEMORY) != 0) {
        return;
    }
    if (record == &KxObject::DTI) {
        kxGlobalFreeChecked(block);
    } else if (KxAllocator* allocator = kxAllocatorOf(record)) {
        allocator->free(block);
    }
}
