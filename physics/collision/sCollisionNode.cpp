#include "physics/collision/sCollisionNode.h"

#include <cstdint>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sCollision::Node, nCollision::cCollisionNodeObject, 0);

sCollision::Node::Node(KxGeometry* geometry, u32 attribute, u32 userId, KxObject* userPtr) {
    if (geometry != nullptr) setGeometryAt(geometry, 0, attribute, userId, userPtr, false, false);
    mGroup = static_cast<u32>(reinterpret_cast<uintptr_t>(this));
    mpContactCallback = nullptr;
}

sCollision::Node* sCollision::Node::create(KxGeometry* geometry, u32 attribute, u32 userId, KxObject* userPtr) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(DTI.getSize(), KX_INSTANCE_ALIGNMENT, DTI.getId())
                                       : nullptr;
    return block != nullptr ? ::new (block) Node(geometry, attribute, userId, userPtr) : nullptr;
}

void sCollision::Node::copy(KxObject* source) {
    if (source == nullptr || source == this || !source->isKindOf(&Node::DTI)) return;
    cCollisionNodeObject::copy(source);
    mpContactCallback = static_cast<Node*>(source)->mpContactCallback;
}

void sCollision::Node::callContactCallback(u32 event, nCollision::cCollisionNodeObject* other, u32 ownSlot,
                                           u32 otherSlot, KxContact* contact) {
    if (mpOwner != nullptr && mpContactCallback != nullptr) {
        mpContactCallback(mpOwner, event, this, other, ownSlot, otherSlot, contact);
    }
}
