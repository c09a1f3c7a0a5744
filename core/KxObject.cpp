#include "core/KxObject.h"

#include "core/KxAllocator.h"
#include "core/KxAllocatorSlots.h"
#include "core/KxDefineClass.h"

namespace {

constexpr char kxObjectName[] = "KxObject";

// The root class takes its block from the GLOBAL slot, untagged.
KxObject* createObject(const KxDTI&) {
    void* block = kxAllocatorSlots[KX_SLOT_GLOBAL]->alloc(sizeof(KxObject), KX_INSTANCE_ALIGNMENT);
    return block != nullptr ? ::new (block) KxObject() : nullptr;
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

void KxObject::operator delete(KxObject* object, std::destroying_delete_t) {
    kxDelete(object, KX_DELETE_FREE);
}

void kxDelete(KxObject* object, u32 flags) {
    if (object == nullptr) {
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
