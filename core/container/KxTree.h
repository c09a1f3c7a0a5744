#pragma once
// KxTree: a tree of KxTree::Node objects, each holding one object. The
// classes that use a tree link its nodes themselves; the tree fixes the links
// and who deletes what.
//
// Ownership follows the forward links only: a node deletes its payload, its
// next sibling and its first child when the matching flag is set (all are at
// creation), so deleting a root whose flags are all set deletes every node
// and payload of the tree. The backward links (mpBack, mpParent) never own.
#include "core/object/KxObject.h"
#include "platform/types.h"

class KxTree : public KxObject {
    KX_DECLARE_CLASS(KxTree)

public:
    class Node;

    KxTree() = default;
    // Deletes the root when the tree owns it.
    ~KxTree() override;
    KxTree(const KxTree&) = delete;
    KxTree& operator=(const KxTree&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    KxObject* mpRoot = nullptr;  // normally a Node; null when empty
    bool mOwnsRoot = true;
};

class KxTree::Node : public KxObject {
    KX_DECLARE_CLASS(KxTree::Node)

public:
    Node() = default;
    // Deletes, in this order, the payload, the next sibling and the first
    // child, each when its flag is set.
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    KxObject* mpObject = nullptr;  // the payload
    Node* mpNext = nullptr;        // next sibling
    Node* mpBack = nullptr;        // previous sibling
    Node* mpParent = nullptr;
    Node* mpChild = nullptr;       // first child
    bool mOwnsObject = true;
    bool mOwnsChild = true;
    bool mOwnsNext = true;
};
