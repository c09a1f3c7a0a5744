#pragma once
// sCollision::Node: the collision node units hand to the collider. Its group
// is taken from its own address, so no two live nodes share one and every
// node may collide with every other of a matching attribute word; its owner
// hears of its contacts through the owner's callback.
#include "physics/collision/nCollisionNode.h"
#include "physics/collision/sCollision.h"

class sCollision::Node : public nCollision::cCollisionNodeObject {
    KX_DECLARE_CLASS(Node)

public:
    // (owner, event code, this node, the other node, this node's slot, the
    // other's slot, the contact record).
    using ContactCallback = void (*)(KxObject* owner, u32 event, Node* node, nCollision::cCollisionNodeObject* other,
                                     u32 ownSlot, u32 otherSlot, KxContact* contact);

    // With a geometry, slot 0 lends it (not copied, not owned) with the
    // attribute, user id and user object.
    explicit Node(KxGeometry* geometry = nullptr, u32 attribute = 0xFFFFFFFF, u32 userId = 0xFFFFFFFF,
                  KxObject* userPtr = nullptr);

    // A node from the class's allocator; null without memory.
    static Node* create(KxGeometry* geometry = nullptr, u32 attribute = 0xFFFFFFFF, u32 userId = 0xFFFFFFFF,
                        KxObject* userPtr = nullptr);

    using cCollisionNodeObject::copy;
    // From another sCollision::Node: the node object's copy and the callback.
    void copy(KxObject* source) override;

    void setOwner(KxObject* owner, ContactCallback callback) {
        mpOwner = owner;
        mpContactCallback = callback;
    }
    // Hands a contact to the owner's callback; nothing without owner or callback.
    void callContactCallback(u32 event, nCollision::cCollisionNodeObject* other, u32 ownSlot, u32 otherSlot,
                             KxContact* contact);

    ContactCallback mpContactCallback = nullptr;
};
